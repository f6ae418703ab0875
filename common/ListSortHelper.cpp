/*
 * Sorts a list control by replacing each row's item data with the address of a holder. The holder
 * owns the row's column text or parsed number and the row's original data, and the static
 * comparators cast the data back to holders. The destructor uses the set of holder addresses to
 * restore only rows the constructor tagged. Selection and focus are recorded by holder before a
 * sort and reapplied by finding each holder again afterwards.
 */
#include "ListSortHelper.h"

#include "ListText.h"

#include <wx/listctrl.h>

CListSortHelper::CListSortHelper(wxListCtrl& list, int column, bool numeric)
    : m_list(list), m_nColumn(column), m_bNumeric(numeric)
{
    const long count = m_list.GetItemCount();
    m_items.reserve(static_cast<size_t>(count));
    for (long row = 0; row < count; ++row) {
        wxString text = m_list.GetItemText(row, m_nColumn);
        const uintptr_t data = m_list.GetItemData(row);
        if (m_bNumeric) {
            const int64_t value = ParseListSortNumber(text);
            m_items.push_back(std::make_unique<CListSortNumberItem>(std::move(text), value, data));
        } else {
            m_items.push_back(std::make_unique<CListSortItem>(std::move(text), data));
        }
        // The holder's address becomes the row's item data, so SortItems passes these pointers
        // straight to the comparators.
        const auto holder = reinterpret_cast<uintptr_t>(m_items.back().get());
        m_holders.insert(holder);
        m_list.SetItemPtrData(row, holder);
    }
}

CListSortHelper::~CListSortHelper()
{
    const long count = m_list.GetItemCount();
    for (long row = 0; row < count; ++row) {
        const uintptr_t holder = m_list.GetItemData(row);
        // A row whose data is not a known holder was added or changed after construction and is
        // left untouched.
        if (m_holders.count(holder))
            m_list.SetItemPtrData(row, reinterpret_cast<const CListSortItem*>(holder)->m_data);
    }
}

void CListSortHelper::Sort(bool ascending)
{
    // The toolkit's sort forgets which rows were selected and focused; they keep their states,
    // found again after the sort by their holders.
    std::vector<uintptr_t> selected;
    for (long row = m_list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = m_list.GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(m_list.GetItemData(row));
    const long focusedRow = m_list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    // Focus is recorded as a holder too. Here 0 means none, but it is the focusedRow test, not
    // this value, that decides whether focus is restored.
    const uintptr_t focused = focusedRow >= 0 ? m_list.GetItemData(focusedRow) : 0;

    if (m_bNumeric)
        m_list.SortItems(ascending ? CompareNumberAscending : CompareNumberDescending, 0);
    else
        m_list.SortItems(ascending ? CompareTextAscending : CompareTextDescending, 0);

    // FindItem searches by item data, which identifies one row because each holder has its own
    // address.
    for (uintptr_t holder : selected)
        if (const long row = m_list.FindItem(-1, holder); row >= 0)
            m_list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    if (focusedRow >= 0)
        if (const long row = m_list.FindItem(-1, focused); row >= 0)
            m_list.SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
}

int CListSortHelper::CompareTextAscending(intptr_t first, intptr_t second, intptr_t)
{
    return reinterpret_cast<const CListSortItem*>(first)->m_strText.CmpNoCase(
        reinterpret_cast<const CListSortItem*>(second)->m_strText);
}

int CListSortHelper::CompareTextDescending(intptr_t first, intptr_t second, intptr_t)
{
    // Descending order swaps the arguments instead of negating the result.
    return CompareTextAscending(second, first, 0);
}

int CListSortHelper::CompareNumberAscending(intptr_t first, intptr_t second, intptr_t)
{
    const int64_t a = reinterpret_cast<const CListSortNumberItem*>(first)->m_nValue;
    const int64_t b = reinterpret_cast<const CListSortNumberItem*>(second)->m_nValue;
    // The values are compared rather than subtracted, because the difference of two int64 values
    // can overflow an int.
    return a < b ? -1 : (a > b ? 1 : 0);
}

int CListSortHelper::CompareNumberDescending(intptr_t first, intptr_t second, intptr_t)
{
    return CompareNumberAscending(second, first, 0);
}
