// The styled text control of the SQL editor. A long series of edits (Replace All) can hold the
// control's client size for its duration: the control asks for it after every change to fit its
// scroll bars, and asking the toolkit each time costs more than the change itself.
// Window thread only.
#pragma once

#include <wx/stc/stc.h>

#include <optional>

class CSqlEditCtrl : public wxStyledTextCtrl {
public:
    using wxStyledTextCtrl::wxStyledTextCtrl;

    // While it lives, the control's client size is the one it had when the hold began; the
    // window must not be resized meanwhile (no events are handled).
    class CSizeHold {
    public:
        explicit CSizeHold(CSqlEditCtrl& edit) : m_edit(edit) { m_edit.m_heldClientSize = m_edit.GetClientSize(); }
        ~CSizeHold() { m_edit.m_heldClientSize.reset(); }
        CSizeHold(const CSizeHold&) = delete;
        CSizeHold& operator=(const CSizeHold&) = delete;

    private:
        CSqlEditCtrl& m_edit;
    };

protected:
    void DoGetClientSize(int* width, int* height) const override
    {
        if (!m_heldClientSize) {
            wxStyledTextCtrl::DoGetClientSize(width, height);
            return;
        }
        if (width)
            *width = m_heldClientSize->x;
        if (height)
            *height = m_heldClientSize->y;
    }

private:
    std::optional<wxSize> m_heldClientSize;
};
