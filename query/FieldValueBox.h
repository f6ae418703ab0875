// A read-only box that shows a value (a field's in View Contents, a connection string), wrapped
// by character (never with a hyphen drawn in) or on lines that scroll sideways. Values of any length show at once and read cleanly: lines too
// long for the control to lay out quickly are cut for the display only (CDisplayBreaks), and
// the value (GetValue), Copy and text dragged out of the box are the value itself.
//
// Keys: the caret moving and selecting keys, Ctrl+C and Ctrl+Insert copy, Ctrl+A selects all,
// Tab and Shift+Tab go on to the dialog's other controls; Escape and the dialog's mnemonics
// are left to the dialog. Window thread only.
#pragma once

#include "querycore/DisplayBreaks.h"

#include <wx/stc/stc.h>

class CFieldValueBox : public wxStyledTextCtrl {
public:
    CFieldValueBox(wxWindow* parent, wxWindowID id, bool wrap, const wxSize& size);

    // Replaces the value shown; the caret goes to its start.
    void ShowText(const wxString& value);

    void Copy() override;

protected:
    wxString DoGetValue() const override;
    // Positions are those of the value, as GetValue holds it (UTF-8 bytes, as the control counts).
    wxPoint DoPositionToCoords(long pos) const override;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnStartDrag(wxStyledTextEvent& event);
    std::string ValueBetween(int from, int to) const;

    CDisplayBreaks m_breaks;
};
