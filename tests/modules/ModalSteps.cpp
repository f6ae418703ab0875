/*
 * Helpers for modal-dialog test steps: finding a shown modal dialog, saving a screenshot, and two
 * steps that answer a file dialog. The propose step records the dialog's filename and sets the
 * path. The confirm step then closes the dialog with OK once that path shows.
 */
#include "ModalSteps.h"

#include "tests/window/Screenshot.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>

#include <thread>

using namespace std::chrono_literals;

namespace window_test {

wxDialog* ShownModalDialog(const std::function<bool(wxDialog&)>& match)
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal() && dialog->IsShown() && match(*dialog))
            return dialog;
    }
    return nullptr;
}

void SaveScreenshot(wxWindow& window, const wxString& name)
{
    // Twenty rounds of yield plus 10 ms, about 200 ms, let pending paints run before the capture.
    for (int i = 0; i < 20; ++i) {
        wxYield();
        std::this_thread::sleep_for(10ms);
    }
    const wxString path = wxString(TORVANE_ARTIFACTS_DIR) + "/" + name;
    EXPECT_TRUE(window_test::WriteScreenshot(window, path)) << path;
}

std::function<bool()> ProposeFileStep(ModalDialogWatch& hook, const wxString& path, wxString& proposedName)
{
    return [&hook, path, &proposedName] {
        auto* files = dynamic_cast<wxFileDialog*>(hook.Current());
        if (!files || !files->IsShown())
            return false;
        proposedName = files->GetFilename();
        files->SetPath(path);
        return true;
    };
}

std::function<bool()> ConfirmFileStep(ModalDialogWatch& hook, const wxString& path)
{
    return [&hook, path] {
        auto* files = dynamic_cast<wxFileDialog*>(hook.Current());
        // Waits until the propose step's SetPath has taken effect.
        if (!files || files->GetPath() != path)
            return false;
        files->EndModal(wxID_OK);
        return true;
    };
}

} // namespace window_test
