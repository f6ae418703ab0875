// The message box itself: a modal dialog of the toolkit, shown for TVMessageBox once this, the
// window half of the platform library, is loaded.
#include "MessageBox.h"

#include <wx/app.h>
#include <wx/font.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/utils.h>

namespace {

int ShowDialog(const wxString& text, long style, wxWindow* parent, const wxString& caption)
{
    const bool retry = (style & TV_RETRY_CANCEL) != 0;
    long dlgStyle = style & ~(TV_RETRY_CANCEL | TV_ESCAPE_CANCELS);
    if (retry)
        dlgStyle = (dlgStyle & ~(wxYES_NO | wxOK)) | wxOK | wxCANCEL;
    if (!(dlgStyle & (wxYES_NO | wxOK)))
        dlgStyle |= wxOK;
    wxBusyCursorSuspender normalCursor;
    // GTK's own message dialog shows no picture for its kind; the generic one shows the icon
    // theme's stop, question, information or exclamation sign beside the text.
    wxGenericMessageDialog dlg(parent, text,
                               caption.empty() ? wxAppConsole::GetInstance()->GetAppDisplayName() : caption,
                               dlgStyle | wxCENTRE);
    if (retry)
        dlg.SetOKCancelLabels(_("&Retry"), _("Cancel"));
    if (style & TV_ESCAPE_CANCELS)
        dlg.Bind(wxEVT_CHAR_HOOK, [&dlg](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE)
                dlg.EndModal(wxID_CANCEL);
            else
                event.Skip();
        });
    // A short text leaves the box narrower than its caption, which the title bar then cuts short
    // in the middle: the box is widened to show the caption whole, in the bold face of title
    // bars and beside the bar's icon and Close button.
    dlg.Bind(wxEVT_INIT_DIALOG, [&dlg](wxInitDialogEvent& event) {
        event.Skip();
        const wxFont bold = dlg.GetFont().Bold();
        int caption = 0;
        dlg.GetTextExtent(dlg.GetTitle(), &caption, nullptr, nullptr, nullptr, &bold);
        const wxSize client = dlg.GetClientSize();
        if (client.x < caption + dlg.FromDIP(110)) {
            dlg.SetClientSize(caption + dlg.FromDIP(110), client.y);
            dlg.CentreOnParent();
        }
    });
    int id = dlg.ShowModal();
    if (retry && id == wxID_OK)
        return wxID_RETRY;
    return id;
}

// Registered when the library is loaded, before any code of the program runs.
const bool g_registered = [] {
    TVSetMessagePresenter(ShowDialog);
    return true;
}();

} // namespace
