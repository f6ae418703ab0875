/*
 * Helpers over a report list control, built on finding the first selected row. The popup point and
 * the row text both start from that row, and the clipboard copy uses the row text.
 */
#include "ListHelpers.h"

#include <wx/clipbrd.h>
#include <wx/listctrl.h>

long GetSelectedListItem(wxListCtrl& list, bool orFocused)
{
    long row = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row == -1 && orFocused)
        row = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    return row;
}

void GetListPopupPoint(wxListCtrl& list, wxPoint& point)
{
    if (point != wxDefaultPosition)
        return;
    const wxSize client = list.GetClientSize();
    const wxRect clientRect(client);
    wxPoint centre(client.x / 2, client.y / 2);
    const long row = GetSelectedListItem(list, false);
    wxRect rect;
    if (row != -1 && list.GetItemRect(row, rect)) {
        // A row wider than the client area is cut to the client width so that its centre stays in
        // view. If the centre still lies outside the client area, for example because the row is
        // scrolled away, the client centre is kept.
        rect.width = std::min(rect.GetRight() + 1, client.x) - rect.x;
        const wxPoint rowCentre(rect.x + rect.width / 2, rect.y + rect.height / 2);
        if (clientRect.Contains(rowCentre))
            centre = rowCentre;
    }
    point = list.ClientToScreen(centre);
}

wxString GetListRowText(wxListCtrl& list)
{
    wxString text;
    const long row = GetSelectedListItem(list, false);
    if (row != -1) {
        const int columns = std::max(list.GetColumnCount(), 1);
        for (int column = 0; column < columns; ++column)
            text << list.GetItemText(row, column) << '\t';
    }
    // Trimming removes the TAB left after the last column.
    return text.Trim(true);
}

bool CopyListRowToClipboard(wxListCtrl& list)
{
    const wxString text = GetListRowText(list);
    wxClipboardLocker locker;
    if (!locker)
        return false;
    return wxTheClipboard->SetData(new wxTextDataObject(text));
}
