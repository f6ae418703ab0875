// Output put into a text control as one change: appended in any number of pieces, or replacing
// the whole text. While the caret stands at the end with nothing selected the view follows the
// output; otherwise the user's selection, first visible line and horizontal scroll position are
// kept. The control's caret, scroll bars and undo history are dealt with once, when the change
// ends, rather than for each piece: that work costs the window more than taking in a piece of
// text does.
//
// Thread: the window's. The control outlives the object; no event is processed while it lives,
// so the user sees only the whole change.
#pragma once

#include <string_view>

class wxStyledTextCtrl;

class COutputChange {
public:
    explicit COutputChange(wxStyledTextCtrl& edit);
    ~COutputChange();
    COutputChange(const COutputChange&) = delete;
    COutputChange& operator=(const COutputChange&) = delete;

    // UTF-8 text added at the end.
    void Append(std::string_view text);
    // UTF-8 text in place of the whole text, up to a NUL character.
    void Replace(std::string_view text);

private:
    wxStyledTextCtrl& m_edit;
    bool m_bReadOnly;
    bool m_bUndo;
    bool m_bFollowing;
    int m_nAnchor = 0;
    int m_nCaret = 0;
    int m_nFirstVisible = 0;
    int m_nXOffset = 0;
};
