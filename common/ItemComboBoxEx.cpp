/*
 * Wraps a bitmap combo box with index-checked item access. Out-of-range indexes give -1, null or
 * false instead of reaching the toolkit, and item images come from an image list set beforehand.
 */
#include "ItemComboBoxEx.h"

#include <wx/imaglist.h>

CItemComboBoxEx::CItemComboBoxEx(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxBitmapComboBox(parent, id, wxString(), pos, size, 0, nullptr, style)
{
}

int CItemComboBoxEx::InsertItem(const wxString& text, int image, int position, void* data)
{
    const int count = static_cast<int>(GetCount());
    // A position equal to the count is accepted and inserts at the end; a position below -1 or
    // above the count is refused with -1.
    if (position < -1 || position > count)
        return -1;
    wxBitmap bitmap;
    // If there is no image list, or the index is outside it, the item gets an empty bitmap and the
    // insert still goes ahead.
    if (m_images && image >= 0 && image < m_images->GetImageCount())
        bitmap = m_images->GetBitmap(image);
    // A sorted box ignores the requested position, so the item is appended and the returned index
    // is wherever the box placed it.
    if (position == -1 || IsSorted())
        return Append(text, bitmap, data);
    return Insert(text, bitmap, static_cast<unsigned>(position), data);
}

void* CItemComboBoxEx::GetItemData(int index) const
{
    if (index < 0 || index >= static_cast<int>(GetCount()))
        return nullptr;
    return GetClientData(static_cast<unsigned>(index));
}

bool CItemComboBoxEx::GetItemText(int index, wxString& text) const
{
    if (index < 0 || index >= static_cast<int>(GetCount()))
        return false;
    text = GetString(static_cast<unsigned>(index));
    return true;
}

int CItemComboBoxEx::FindItemText(const wxString& text) const
{
    const int count = static_cast<int>(GetCount());
    for (int i = 0; i < count; ++i) {
        if (GetString(static_cast<unsigned>(i)).IsSameAs(text, false))
            return i;
    }
    return -1;
}

int CItemComboBoxEx::SelectNextByFirstChar(const wxString& ch)
{
    if (ch.empty())
        return -1;
    const wxString first = ch.Left(1);
    const int count = static_cast<int>(GetCount());
    const int current = GetSelection();
    // The scan starts one past the selection and takes count steps, so it visits every item once
    // and the selection itself last. With no selection (-1) it starts at 0. For example, with 4
    // items and item 2 selected it tries 3, 0, 1, 2. With no items the loop never runs, so there
    // is no modulo by zero.
    for (int step = 1; step <= count; ++step) {
        const int i = (current + step) % count;
        if (GetString(static_cast<unsigned>(i)).Left(1).IsSameAs(first, false)) {
            SetSelection(i);
            return i;
        }
    }
    return -1;
}
