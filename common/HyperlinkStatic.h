// A link label: underlined, with the hand pointer, blue, and purple once it has been opened. A
// click opens its address (a file with the desktop's application for it, an address in the
// browser); a failure is shown with the stop icon and leaves the link as it was. The toolkit's
// own link widget keeps its theme's colours, so the link draws itself. Window thread only.
#pragma once

#include <wx/hyperlink.h>
#include <wx/generic/hyperlink.h>

class CHyperlinkStatic : public wxGenericHyperlinkCtrl {
public:
    // The colours of a link not yet opened and of one opened.
    static const wxColour kNormalColour;
    static const wxColour kVisitedColour;

    CHyperlinkStatic(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& url);

    // The colour the link shows in now.
    wxColour GetShownColour() const { return GetForegroundColour(); }

private:
    void OnClick(wxHyperlinkEvent& event);
};
