/*
 * Keeps the Window menu's numbered entries: EntryWindows picks which windows get entries,
 * EntryLabel makes each entry's text, and Update rebuilds the items only when their ids or labels
 * differ, then sets the checks.
 */
#include "WindowListMenu.h"

#include "common/CommandIds.h"

#include <wx/menu.h>

std::vector<size_t> CWindowListMenu::EntryWindows(size_t count, std::optional<size_t> active)
{
    std::vector<size_t> entries;
    for (size_t i = 0; i < count && i < kMaxEntries; ++i)
        entries.push_back(i);
    // With 12 windows and window 10 active, the entries are 0 to 7 and 10; with no windows this
    // test fails, so back() is never read on an empty list.
    if (active && *active < count && *active >= kMaxEntries)
        entries.back() = *active;
    return entries;
}

wxString CWindowListMenu::EntryLabel(size_t entry, const wxString& title)
{
    wxString text = title;
    // A "&" of the title is shown, not taken as the entry's key.
    text.Replace("&", "&&");
    return wxString::Format("&%zu %s", entry + 1, text);
}

void CWindowListMenu::Update(wxMenu& menu, const std::vector<wxString>& titles, std::optional<size_t> activeEntry)
{
    int dialogAt = -1;
    std::vector<wxMenuItem*> shown;
    const wxMenuItemList& items = menu.GetMenuItems();
    int position = 0;
    for (wxMenuItem* item : items) {
        if (item->GetId() == ID_WINDOWS_DIALOG)
            dialogAt = position;
        else if (item->GetId() >= ID_WINDOW_LIST_FIRST && item->GetId() <= ID_WINDOW_LIST_LAST)
            shown.push_back(item);
        ++position;
    }
    if (dialogAt < 0)
        return;
    // Matching ids and labels leave the items in place, so only the checks below change.
    bool same = shown.size() == titles.size();
    for (size_t i = 0; same && i < titles.size(); ++i)
        same = shown[i]->GetId() == ID_WINDOW_LIST_FIRST + static_cast<int>(i) &&
               shown[i]->GetItemLabel() == EntryLabel(i, titles[i]);
    if (!same) {
        for (wxMenuItem* item : shown)
            menu.Destroy(item);
        // The list stands where "Windows..." stood, which then follows it.
        const size_t at = static_cast<size_t>(dialogAt) - shown.size();
        for (size_t i = 0; i < titles.size() && i < kMaxEntries; ++i)
            menu.Insert(at + i, ID_WINDOW_LIST_FIRST + static_cast<int>(i), EntryLabel(i, titles[i]),
                        "Activate this window", wxITEM_CHECK);
    }
    for (size_t i = 0; i < titles.size() && i < kMaxEntries; ++i)
        menu.Check(ID_WINDOW_LIST_FIRST + static_cast<int>(i), activeEntry && *activeEntry == i);
}
