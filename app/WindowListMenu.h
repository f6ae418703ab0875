// The Window menu's list of the open query windows: after the arrangement commands up to nine
// numbered entries, in the order the windows were opened, the active window's checked; the
// "Windows..." item that ends the menu reaches all of them. Choosing an entry activates its
// window. Called on the window thread only.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <optional>
#include <vector>

class wxMenu;

class CWindowListMenu {
public:
    static constexpr size_t kMaxEntries = 9;

    // The windows the entries stand for, as indexes into the windows in their order: the first
    // nine; an active window beyond them takes the ninth entry, so that the active window is
    // always listed.
    static std::vector<size_t> EntryWindows(size_t count, std::optional<size_t> active);
    // The entry's text: its number as its key, then the window's title.
    static wxString EntryLabel(size_t entry, const wxString& title);

    // Puts the entries for the titles in front of the menu's "Windows..." item, replacing the
    // ones there when they differ; checks the active entry. A menu without "Windows..." is left
    // alone.
    static void Update(wxMenu& menu, const std::vector<wxString>& titles, std::optional<size_t> activeEntry);
};
