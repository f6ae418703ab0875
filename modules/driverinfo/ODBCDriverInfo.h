// The plugin's one creatable object, coclass ODBCDriverInfo: IODBCDriverInfo::Display opens its
// own ODBC connection from the caller's connect string and shows the driver information sheet
// on it; failures come back as DISP_E_EXCEPTION with the thread's error information set
// (ISupportErrorInfo says so for IODBCDriverInfo). The object keeps no state between calls.
// Apartment model: used on the thread that created it (the UI thread).
#pragma once

#include "FerrowStrings.h"

#include "modules/shared/PluginObject.h"
#include "platform/com/ODBCDriverInfoInterface.h"

struct ODBCDriverInfoClass {
    using Interface = IODBCDriverInfo;
    static constexpr const IID& iid = IID_IODBCDriverInfo;
    static constexpr const CLSID& clsid = CLSID_ODBCDriverInfo;
    static constexpr const GUID& typeLib = LIBID_FerrowLib;
    static constexpr const char* progID = kODBCDriverInfoProgID;
    static constexpr const char* versionedProgID = kODBCDriverInfoVersionedProgID;
    static constexpr const char* description = ferrow::kClassDescription;
};

class CODBCDriverInfo final : public TPluginObject<ODBCDriverInfoClass> {
public:
    HRESULT Display(const char* connectString, int32_t loadCursorLib) override;

private:
    ~CODBCDriverInfo() override = default;
};
