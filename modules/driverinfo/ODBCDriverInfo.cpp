#include "ODBCDriverInfo.h"

#include "ConnectAttempt.h"
#include "DriverInfoSheet.h"

#include "common/StopWaitDlg.h"

#include <wx/utils.h>

#include <optional>

namespace {

// An open that ends within this long shows no wait window; the caller's windows do not miss
// a repaint meanwhile.
constexpr std::chrono::milliseconds kOpenWithoutWindow{50};

} // namespace

HRESULT CODBCDriverInfo::Display(const char* connectString, int32_t loadCursorLib)
{
    try {
        std::optional<wxBusyCursor> wait(std::in_place);
        const std::string text = connectString ? connectString : "";
        // The open runs on a thread of its own: a driver may keep it waiting for long (a locked
        // database file, a server that does not answer) and the program's windows must go on
        // answering. An open left running keeps the library loaded until it ends.
        ++s_lockCount;
        std::shared_ptr<ferrow::ConnectAttempt> attempt;
        try {
            attempt = ferrow::ConnectAttempt::Start(text, ferrow::PromptModeFor(text), loadCursorLib != 0,
                                                    [] { --s_lockCount; });
        } catch (...) {
            --s_lockCount;
            throw;
        }
        if (!attempt->WaitFor(kOpenWithoutWindow)) {
            wait.reset();
            // Its text is short: the width comes from the caption, shown whole in the title bar.
            CStopWaitDlg waiting(
                nullptr, ferrow::kSheetCaption, ferrow::kConnectingText, ferrow::kStopButton,
                [attempt] { return attempt->WaitFor(std::chrono::milliseconds(0)); }, CStopWaitDlg::Width::WholeCaption);
            if (waiting.ShowModal() != wxID_OK) {
                // Stopped: as a login the user cancelled, nothing is shown.
                attempt->Abandon();
                return S_OK;
            }
            wait.emplace();
        }
        const std::unique_ptr<ferrow::OdbcSession> session = attempt->Take();
        if (!session)
            return S_OK;
        {
            // No owner: the sheet disables every other window of the program while it is up.
            ferrow::CMyPropertySheet sheet(nullptr, *session, loadCursorLib != 0);
            wait.reset();
            sheet.ShowModal();
        }
        session->Close();
        return S_OK;
    } catch (const ferrow::DriverError& e) {
        return RaiseError(e.Description().empty() ? ferrow::kErrorsOccurred : e.Description());
    } catch (...) {
        return RaiseError(ferrow::kErrorsOccurred);
    }
}

// The library's class factory, self-registration and whether it can be let go.
TORVANE_EXPORT_PLUGIN_CLASS(CODBCDriverInfo)
