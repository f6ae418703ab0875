/*
 * Handles the editor's keyboard, mouse and context-menu input and the control's change notices.
 * OnKeyDown sends Ctrl+Z, Alt+Backspace and Ctrl+Y straight to the control's undo and redo, then
 * passes every other key to HandleKey and lets the control see the key only when HandleKey returns
 * false. ShowContextMenu builds a popup whose items get their enabled state from
 * IsContextCommandEnabled. OnEditChange passes each insertion or deletion on to the document, and
 * OnEditInsertCheck cuts an insertion down to what kMaxTextLength leaves room for.
 */
#include "editor/QryView.h"
#include "editor/EditorHost.h"

#include "common/CommandIds.h"
#include "common/EditHelpers.h"
#include "common/TextPositions.h"
#include "editor/SqlEditTransforms.h"
#include "editor/TorvaneDoc.h"

#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/utils.h>

#include <algorithm>
#include <string>

bool CQryView::HandleKey(int keyCode, bool ctrl, bool shift)
{
    if (!m_pEdit)
        return false;
    const bool hasSelection = GetEditSelLength(*m_pEdit) != 0;
    if (ctrl) {
        switch (keyCode) {
        case 'I':
            return true;
        case 'L':
            // Only Ctrl+Shift+L is consumed; plain Ctrl+L goes on to the control.
            return shift;
        case 'F':
            // The dialog opens only when there is text, but the key is consumed either way.
            if (m_pEdit->GetTextLength() > 0)
                ShowFindReplaceDialog(true);
            return true;
        case 'B':
            // Ctrl+B tabifies and Ctrl+Shift+B untabifies.
            if (hasSelection)
                TabifySelection(!shift);
            return true;
        case 'U':
            // Ctrl+Shift+U makes the selection upper case and Ctrl+U lower case.
            if (hasSelection)
                ChangeSelectionCase(shift);
            return true;
        case ']':
            // The busy cursor is shown only when the caret is at a brace to match.
            if (IsBraceAtCaret(*m_pEdit)) {
                wxBusyCursor wait;
                MatchBrace(*m_pEdit);
            }
            return true;
        case 'K':
            if (hasSelection) {
                // Ctrl+K adds "--" to the selected lines and Ctrl+Shift+K uncomments them.
                if (shift)
                    Uncomment();
                else
                    ProcessSelectedLines(true, true);
            }
            return true;
        case WXK_NUMPAD_MULTIPLY:
            if (hasSelection)
                ToggleSlashStarComment(GetSelectedText(), true);
            return true;
        default:
            return false;
        }
    }
    switch (keyCode) {
    case WXK_F3:
        FindNextAgain();
        return true;
    case WXK_F7:
        SetWordWrap(!GetWordWrap());
        return true;
    case WXK_TAB:
        // With a selection, Tab indents the selected lines and Shift+Tab outdents them.
        if (hasSelection) {
            ProcessSelectedLines(false, !shift);
            return true;
        }
        if (shift) {
            // Shift+Tab without a selection deletes at most the one character before the caret,
            // and only one that ShiftTabDeletes accepts; it is consumed even when nothing is
            // deleted. A plain Tab returns false, so the control inserts it.
            const long caret = m_pEdit->GetCurrentPos();
            if (caret > 0 && CSqlEditTransforms::ShiftTabDeletes(m_pEdit->GetCharAt(m_pEdit->PositionBefore(caret))))
                m_pEdit->DeleteBack();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CQryView::OnKeyDown(wxKeyEvent& event)
{
    // Undo and Redo go through the control's own, which takes back a Replace All step by step.
    const int key = event.GetKeyCode(), modifiers = event.GetModifiers();
    // The modifiers must match exactly, so a combination such as Ctrl+Shift+Z is not an undo here
    // and goes on to HandleKey.
    if ((key == 'Z' && modifiers == wxMOD_CONTROL) || (key == WXK_BACK && modifiers == wxMOD_ALT)) {
        m_pEdit->Undo();
        return;
    }
    if (key == 'Y' && modifiers == wxMOD_CONTROL) {
        m_pEdit->Redo();
        return;
    }
    // HandleKey gets only the Ctrl and Shift flags, so a key pressed with Alt as well is handled
    // like the same key without it.
    if (!HandleKey(event.GetKeyCode(), event.ControlDown(), event.ShiftDown()))
        event.Skip();
}

// ---------------------------------------------------------------------------------------------
// Context menu

bool CQryView::IsContextCommandEnabled(int id) const
{
    if (!m_pEdit)
        return false;
    switch (id) {
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
        // Cut and Copy need a non-empty selection.
        return m_pEdit->GetSelectionStart() != m_pEdit->GetSelectionEnd();
    case ID_EDIT_PASTE: {
        bool text = false;
        // The clipboard is opened only to check its formats; when it cannot be opened, Paste stays
        // disabled.
        if (wxTheClipboard->Open()) {
            text = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
            wxTheClipboard->Close();
        }
        return text;
    }
    case ID_EDIT_SELECT_ALL:
        return m_pEdit->GetTextLength() > 0;
    default:
        // Execution needs an open connection, which only a query window has.
        return false;
    }
}

void CQryView::ShowContextMenu(const wxPoint& clientPoint, bool byMouse)
{
    if (!m_pEdit)
        return;
    // The editor becomes the active pane, so that the menu's commands are the editor's.
    m_pEdit->SetFocus();
    wxPoint at = clientPoint;
    if (byMouse) {
        const long pos = m_pEdit->PositionFromPoint(clientPoint);
        const long start = m_pEdit->GetSelectionStart(), end = m_pEdit->GetSelectionEnd();
        // A click outside the selection, or with none, moves the caret to the click; a click
        // inside keeps the selection for Cut and Copy.
        if (start == end || pos < start || pos > end)
            m_pEdit->GotoPos(pos);
    } else {
        // Opened from the keyboard, the menu appears at the end of the selection.
        at = m_pEdit->PointFromPosition(m_pEdit->GetSelectionEnd());
    }
    wxMenu menu;
    menu.Append(ID_EDIT_CUT, "Cu&t");
    menu.Append(ID_EDIT_COPY, "&Copy");
    menu.Append(ID_EDIT_PASTE, "&Paste");
    menu.AppendSeparator();
    menu.Append(ID_EDIT_SELECT_ALL, "&Select All");
    menu.AppendSeparator();
    menu.Append(ID_QUERY_EXECUTE, "&Execute");
    menu.Append(ID_QUERY_EXECUTE_SAVE_AS, "Execute and Sa&ve As...");
    menu.Append(ID_QUERY_CANCEL, "C&ancel Executing Query");
    menu.Append(ID_QUERY_CONNECTION_OPTIONS, "Current Connection &Options...");
    for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL, ID_QUERY_EXECUTE,
                   ID_QUERY_EXECUTE_SAVE_AS, ID_QUERY_CANCEL, ID_QUERY_CONNECTION_OPTIONS})
        menu.Enable(id, IsContextCommandEnabled(id));
    // The popup's commands travel up from the editor like any other command; in a query window
    // its items take the states that the window's update rules give them as it opens.
    m_pEdit->PopupMenu(&menu, at);
}

// The mouse gives the click's position; the keyboard's menu key gives none.
void CQryView::OnContextMenu(wxContextMenuEvent& event)
{
    const wxPoint screen = event.GetPosition();
    if (screen == wxDefaultPosition)
        ShowContextMenu(wxDefaultPosition, false);
    else
        ShowContextMenu(m_pEdit->ScreenToClient(screen), true);
}

void CQryView::OnDoubleClick(wxMouseEvent& event)
{
    // Default handling follows only when SelectWordAtCaret selects nothing.
    if (!SelectWordAtCaret(*m_pEdit))
        event.Skip();
}

void CQryView::OnEditChange(wxStyledTextEvent& event)
{
    event.Skip();
    // Notices other than insertions and deletions do not concern the document.
    if (!(event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)))
        return;
    if (m_pQueryDoc)
        m_pQueryDoc->OnEditorChange();
}

void CQryView::OnEditInsertCheck(wxStyledTextEvent& event)
{
    event.Skip();
    if (!(event.GetModificationType() & wxSTC_MOD_INSERTCHECK))
        return;
    const std::string inserted = event.GetText().utf8_string();
    const long length = m_pEdit->GetLength();
    // A text never holds more characters than bytes: below the limit in bytes it fits.
    if (length + static_cast<long>(inserted.size()) <= kMaxTextLength)
        return;
    // The room is counted in characters and never drops below zero.
    const long room = std::max(0L, kMaxTextLength - CTextPositions::ByteToChar(*m_pEdit, length));
    // keep is the byte length of the first room characters of the insertion; with a room of 100
    // and a 300-byte ASCII insertion, keep is 100.
    const long keep = CTextPositions::CharToByte(inserted, room);
    // Multi-byte text can be over the limit in bytes yet fit in characters; it is then inserted
    // whole.
    if (keep >= static_cast<long>(inserted.size()))
        return;
    // The insertion is cut to its first keep bytes, and the bell tells the user that part of it
    // was dropped.
    m_pEdit->ChangeInsertion(static_cast<int>(keep), wxString::FromUTF8(inserted.data(), static_cast<size_t>(keep)));
    wxBell();
}

void CQryView::OnEditSize(wxSizeEvent& event)
{
    event.Skip();
    m_pEdit->Refresh();
}
