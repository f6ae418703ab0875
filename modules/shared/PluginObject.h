// What the one creatable object of every plugin library does alike: IUnknown over its interface
// and ISupportErrorInfo, the count of live objects and server locks that tells whether the
// library may be let go, the error information a failed call leaves for its caller, and the
// library's exports (TORVANE_EXPORT_PLUGIN_CLASS).
//
// Class describes the coclass, as its interface header names it:
//   using Interface = ...;                     the interface the object serves
//   static constexpr const IID& iid;           its IID
//   static constexpr const CLSID& clsid;
//   static constexpr const GUID& typeLib;
//   static constexpr const char* progID;       version-independent
//   static constexpr const char* versionedProgID;
//   static constexpr const char* description;  what the registry shows for the class
// Apartment model: an object is used on the thread that created it.
#pragma once

#include "platform/ComModuleExports.h"

#include <atomic>
#include <string>

template <class Class>
class TPluginObject : public Class::Interface, public ISupportErrorInfo {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == Class::iid)
            *object = static_cast<typename Class::Interface*>(this);
        else if (iid == IID_ISupportErrorInfo)
            *object = static_cast<ISupportErrorInfo*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++m_refs; }
    uint32_t Release() override
    {
        const uint32_t refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }

    // Only the class's own interface sets error information on failure.
    HRESULT InterfaceSupportsErrorInfo(const IID& iid) override { return iid == Class::iid ? S_OK : S_FALSE; }

    using PluginClass = Class;

    // Objects alive plus server locks: the library may be unloaded only at zero.
    static inline std::atomic<long> s_lockCount{0};

    // What the library writes into the class registry.
    static const ComClassRegistration& Registration()
    {
        static const ComClassRegistration reg{Class::clsid,           Class::description, Class::versionedProgID,
                                              Class::progID,          "Apartment",        Class::typeLib};
        return reg;
    }

protected:
    TPluginObject() { ++s_lockCount; }
    virtual ~TPluginObject() { --s_lockCount; }

    // Leaves description as the thread's error information, from the class's registered ProgID
    // (the versioned one when it is not registered), and answers DISP_E_EXCEPTION.
    static HRESULT RaiseError(const std::string& description)
    {
        std::string source = ProgIDFromCLSID(Class::clsid);
        if (source.empty())
            source = Class::versionedProgID;
        SetErrorInfo(ErrorInfo{GUID_NULL, source, description});
        return DISP_E_EXCEPTION;
    }

private:
    std::atomic<uint32_t> m_refs{0};
};

// Defines the library's class factory and exports for Object, a TPluginObject. Use once per
// library, at file scope.
#define TORVANE_EXPORT_PLUGIN_CLASS(Object)                                                                \
    TORVANE_EXPORT_COM_CLASS(Object, Object::PluginClass::Interface, Object::PluginClass::clsid, Object::Registration)
