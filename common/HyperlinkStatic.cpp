/*
 * Gives the generic link control fixed colours and handles its click itself: the link shows as not
 * visited while its address is being opened. Only a callback reporting success marks it visited,
 * and a failure goes to a stop box.
 */
#include "HyperlinkStatic.h"

#include "OpenAddress.h"
#include "platform/MessageBox.h"

#include <wx/weakref.h>

const wxColour CHyperlinkStatic::kNormalColour(0, 0, 255);
const wxColour CHyperlinkStatic::kVisitedColour(128, 0, 128);

CHyperlinkStatic::CHyperlinkStatic(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& url)
    : wxGenericHyperlinkCtrl(parent, id, label, url, wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE)
{
    SetNormalColour(kNormalColour);
    SetVisitedColour(kVisitedColour);
    Bind(wxEVT_HYPERLINK, &CHyperlinkStatic::OnClick, this);
}

void CHyperlinkStatic::OnClick(wxHyperlinkEvent&)
{
    // The control has taken the visited colour as the click ended; it keeps it only once the
    // address has opened.
    SetVisited(false);
    SetForegroundColour(kNormalColour);
    Refresh();
    // The weak reference shows the callback whether the link was destroyed before the opener
    // answered. If it was, get() is null, so the error box has no parent and the visited step is
    // skipped.
    OpenAddress(GetURL(), [link = wxWeakRef<CHyperlinkStatic>(this)](const wxString& error) {
        if (!error.empty()) {
            TVMessageBox(error, wxOK | wxICON_STOP, link.get());
            return;
        }
        if (!link)
            return;
        link->SetVisited(true);
        link->SetForegroundColour(kVisitedColour);
        link->Refresh();
    });
}
