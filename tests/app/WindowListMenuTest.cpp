// Which windows the Window menu lists, and the text of an entry.
#include "app/WindowListMenu.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowListMenu, NineEntriesAtMostAndTheActiveWindowAlwaysAmongThem)
{
    using V = std::vector<size_t>;
    const struct {
        size_t count;
        std::optional<size_t> active;
        V entries;
    } cases[] = {
        {0, std::nullopt, {}},
        {1, 0, {0}},
        {3, 1, {0, 1, 2}},
        {9, 8, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {12, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {12, std::nullopt, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        // An active window beyond the ninth takes the ninth entry.
        {12, 9, {0, 1, 2, 3, 4, 5, 6, 7, 9}},
        {12, 11, {0, 1, 2, 3, 4, 5, 6, 7, 11}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CWindowListMenu::EntryWindows(c.count, c.active), c.entries)
            << c.count << " windows, active " << (c.active ? static_cast<long>(*c.active) : -1L);
}

TEST(WindowListMenu, AnEntryIsItsNumberAsItsKeyThenTheTitleAsItStands)
{
    EXPECT_EQ(CWindowListMenu::EntryLabel(0, "db - Untitled_1 - (New Query)"), "&1 db - Untitled_1 - (New Query)");
    EXPECT_EQ(CWindowListMenu::EntryLabel(8, "R&D - q.sql"), "&9 R&&D - q.sql");
}

} // namespace
