// The plugin's one creatable object, coclass ProviderTypes: IProviderTypes::Display shows the
// provider types of the caller's connection; failures come back as DISP_E_EXCEPTION with the
// thread's error information set (ISupportErrorInfo says so for IProviderTypes).
// Apartment model: used on the thread that created it, which owns the caller's connection.
#pragma once

#include "TamselStrings.h"

#include "modules/shared/PluginObject.h"
#include "platform/com/ProviderTypesInterface.h"

struct ProviderTypesClass {
    using Interface = IProviderTypes;
    static constexpr const IID& iid = IID_IProviderTypes;
    static constexpr const CLSID& clsid = CLSID_ProviderTypes;
    static constexpr const GUID& typeLib = LIBID_TamselLib;
    static constexpr const char* progID = kProviderTypesProgID;
    static constexpr const char* versionedProgID = kProviderTypesVersionedProgID;
    static constexpr const char* description = tamsel::kClassDescription;
};

class CProviderTypes final : public TPluginObject<ProviderTypesClass> {
public:
    HRESULT Display(IDispatch* conn) override;

private:
    ~CProviderTypes() override = default;
};
