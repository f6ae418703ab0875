#include "FieldValueBox.h"

#include "common/EditHelpers.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

CFieldValueBox::CFieldValueBox(wxWindow* parent, wxWindowID id, bool wrap, const wxSize& size)
    : wxStyledTextCtrl(parent, id, wxDefaultPosition, size, wxBORDER_SUNKEN)
{
    SetMarginWidth(1, 0);
    SetUndoCollection(false);
    // No one listens to changes of the text: a value of megabytes then goes in without a copy
    // of it for an event.
    SetModEventMask(0);
    UsePopUp(wxSTC_POPUP_NEVER);
    // By character: a word-wrapping line cannot break a word longer than the box, and cuts it off.
    SetWrapMode(wrap ? wxSTC_WRAP_CHAR : wxSTC_WRAP_NONE);
    SetUseHorizontalScrollBar(!wrap);
    SetScrollWidthTracking(true);
    SetReadOnly(true);

    CmdKeyClearAll();
    AssignCaretMovingKeys(*this);
    CmdKeyAssign('A', wxSTC_KEYMOD_CTRL, wxSTC_CMD_SELECTALL);
    Bind(wxEVT_KEY_DOWN, &CFieldValueBox::OnKeyDown, this);
    Bind(wxEVT_STC_START_DRAG, &CFieldValueBox::OnStartDrag, this);
}

void CFieldValueBox::ShowText(const wxString& value)
{
    const wxScopedCharBuffer utf8 = value.utf8_str();
    const std::string shown = m_breaks.Insert(std::string_view(utf8.data(), utf8.length()));
    SetReadOnly(false);
    ClearAll();
    AddTextRaw(shown.data(), static_cast<int>(shown.size()));
    SetReadOnly(true);
    // The sideways scroll fits the widest line of this value, as its lines are laid out.
    SetScrollWidth(1);
    GotoPos(0);
}

std::string CFieldValueBox::ValueBetween(int from, int to) const
{
    if (to <= from)
        return {};
    const wxCharBuffer shown = const_cast<CFieldValueBox*>(this)->GetTextRangeRaw(from, to);
    return m_breaks.Remove(std::string_view(shown.data(), static_cast<size_t>(to - from)), from);
}

wxString CFieldValueBox::DoGetValue() const
{
    return wxString::FromUTF8(ValueBetween(0, GetLength()));
}

wxPoint CFieldValueBox::DoPositionToCoords(long pos) const
{
    return const_cast<CFieldValueBox*>(this)->PointFromPosition(
        static_cast<int>(m_breaks.ShownPosition(static_cast<size_t>(pos))));
}

void CFieldValueBox::Copy()
{
    const std::string text = ValueBetween(GetSelectionStart(), GetSelectionEnd());
    if (text.empty())
        return;
    wxClipboardLocker lock;
    if (!!lock)
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
}

void CFieldValueBox::OnKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    const int mods = event.GetModifiers();
    if ((code == 'C' || code == WXK_INSERT) && mods == wxMOD_CONTROL) {
        Copy();
        return;
    }
    if (code == WXK_TAB && (mods == wxMOD_NONE || mods == wxMOD_SHIFT)) {
        Navigate(mods == wxMOD_SHIFT ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    }
    event.Skip();
}

void CFieldValueBox::OnStartDrag(wxStyledTextEvent& event)
{
    event.SetDragText(wxString::FromUTF8(ValueBetween(GetSelectionStart(), GetSelectionEnd())));
}
