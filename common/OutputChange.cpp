/*
 * Brackets a batch of writes to a styled text control. The constructor lifts read-only, stops undo
 * collection and, unless the view follows the end, saves selection and scroll and freezes
 * painting. The destructor restores these settings, then empties the undo buffer.
 */
#include "OutputChange.h"

#include <wx/stc/stc.h>

#include <algorithm>
#include <string>

COutputChange::COutputChange(wxStyledTextCtrl& edit)
    : m_edit(edit), m_bReadOnly(edit.GetReadOnly()), m_bUndo(edit.GetUndoCollection())
{
    // Output goes into read-only panes and is never undone.
    if (m_bReadOnly)
        m_edit.SetReadOnly(false);
    m_edit.SetUndoCollection(false);
    // The view follows only when the selection is empty and the caret is at the very end; only
    // then does the destructor move the caret to the new end.
    m_bFollowing = m_edit.GetSelectionStart() == m_edit.GetSelectionEnd() && m_edit.GetCurrentPos() == m_edit.GetLength();
    if (!m_bFollowing) {
        m_nAnchor = m_edit.GetAnchor();
        m_nCaret = m_edit.GetCurrentPos();
        m_nFirstVisible = m_edit.GetFirstVisibleLine();
        m_nXOffset = m_edit.GetXOffset();
        m_edit.Freeze();
    }
}

COutputChange::~COutputChange()
{
    const int length = m_edit.GetLength();
    if (m_bFollowing) {
        m_edit.GotoPos(length);
    } else {
        // The saved positions are clamped because Replace may have made the text shorter.
        m_edit.SetAnchor(std::min(m_nAnchor, length));
        m_edit.SetCurrentPos(std::min(m_nCaret, length));
        m_edit.SetFirstVisibleLine(m_nFirstVisible);
        m_edit.SetXOffset(m_nXOffset);
        m_edit.Thaw();
    }
    m_edit.EmptyUndoBuffer();
    m_edit.SetUndoCollection(m_bUndo);
    m_edit.Refresh();
    if (m_bReadOnly)
        m_edit.SetReadOnly(true);
}

void COutputChange::Append(std::string_view text)
{
    // The control holds UTF-8: the raw calls spare a round trip through wide characters.
    if (!text.empty())
        m_edit.AppendTextRaw(text.data(), static_cast<int>(text.size()));
}

void COutputChange::Replace(std::string_view text)
{
    // When following, painting is not yet frozen, so it is frozen here for the length of the
    // whole-text swap.
    if (m_bFollowing)
        m_edit.Freeze();
    m_edit.SetTextRaw(std::string(text).c_str());
    if (m_bFollowing)
        m_edit.Thaw();
}
