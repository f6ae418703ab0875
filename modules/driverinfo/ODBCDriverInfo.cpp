#include "ODBCDriverInfo.h"

#include "DriverInfoSheet.h"
#include "OdbcSession.h"

#include <wx/utils.h>

#include <optional>

HRESULT CODBCDriverInfo::Display(const char* connectString, int32_t loadCursorLib)
{
    try {
        std::optional<wxBusyCursor> wait(std::in_place);
        const std::string text = connectString ? connectString : "";
        ferrow::OdbcSession session;
        if (!session.Open(text, ferrow::PromptModeFor(text), loadCursorLib != 0))
            return S_OK;
        {
            // No owner: the sheet disables every other window of the program while it is up.
            ferrow::CMyPropertySheet sheet(nullptr, session, loadCursorLib != 0);
            wait.reset();
            sheet.ShowModal();
        }
        session.Close();
        return S_OK;
    } catch (const ferrow::DriverError& e) {
        return RaiseError(e.Description().empty() ? ferrow::kErrorsOccurred : e.Description());
    } catch (...) {
        return RaiseError(ferrow::kErrorsOccurred);
    }
}

// The library's class factory, self-registration and whether it can be let go.
TORVANE_EXPORT_PLUGIN_CLASS(CODBCDriverInfo)
