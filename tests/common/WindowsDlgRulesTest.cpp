/*
 * Table checks of CWindowsDlgRules, the window list's rules kept apart from any window: how a
 * title splits into a connection part and a path part, which buttons a count of selected rows
 * enables, and how the sort direction changes on each call.
 */
#include "common/WindowsDlgRules.h"

#include "WxStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsDlgRules, SplitWindowTitleTable)
{
    const struct {
        const char* what;
        const char* title;
        const char* pathName;
        const char* dataSource;
        const char* path;
    } cases[] = {
        {"untitled window", "/tmp/a.db - Untitled_1 - (New Query)", "", "/tmp/a.db", "Untitled_1 - (New Query)"},
        {"saved window shows its full path", "Sample - q.sql - (select 1)", "/home/ann/q.sql", "Sample",
         "/home/ann/q.sql - (select 1)"},
        {"the modified mark goes with the name", "Sample - q.sql* - (select 1)", "/home/ann/q.sql", "Sample",
         "/home/ann/q.sql - (select 1)"},
        {"a file name holding \" - \"", "S - a - b.sql - (x)", "/d/a - b.sql", "S", "/d/a - b.sql - (x)"},
        {"a file name holding \"|\"", "S - a|b.sql - (x)", "/d/a|b.sql", "S", "/d/a|b.sql - (x)"},
        {"the DBMS prefix stays with the connection", "{PostgreSQL 15} pg.\"shop\".ann - q.sql - (x)", "",
         "{PostgreSQL 15} pg.\"shop\".ann", "q.sql - (x)"},
        {"a path without a query part stays", "S - q.sql", "/home/q.sql", "S", "q.sql"},
        {"no \" - \": all connection, the file as path", "Plain", "/home/q.sql", "Plain", "/home/q.sql"},
        {"no \" - \" and no file", "Plain", "", "Plain", ""},
        {"empty title", "", "", "", ""},
    };
    // Per these rows, the connection part is the text before the first " - ". When a file name is
    // given, the title's name, with any "*" mark, gives way to the full path. The name is matched
    // whole, so one holding " - " or "|" still splits correctly.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CWindowRowTexts texts =
            CWindowsDlgRules::SplitWindowTitle(wxString::FromUTF8(c.title), wxString::FromUTF8(c.pathName));
        EXPECT_EQ(texts.dataSource, wxString::FromUTF8(c.dataSource));
        EXPECT_EQ(texts.path, wxString::FromUTF8(c.path));
    }
}

// One row allows activating but not cascading or tiling; two or more rows reverse those two, and
// no rows disables every button.
TEST(WindowsDlgRules, EnableRulesBySelectedRows)
{
    const struct {
        size_t selected;
        bool activate, save, close, cascade, tile, minimize;
    } cases[] = {
        {0, false, false, false, false, false, false},
        {1, true, true, true, false, false, true},
        {2, false, true, true, true, true, true},
        {5, false, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        const CWindowsDlgEnables e = CWindowsDlgRules::EnablesFor(c.selected);
        EXPECT_EQ(e.activate, c.activate);
        EXPECT_EQ(e.save, c.save);
        EXPECT_EQ(e.closeWindows, c.close);
        EXPECT_EQ(e.cascade, c.cascade);
        EXPECT_EQ(e.tile, c.tile);
        EXPECT_EQ(e.minimize, c.minimize);
    }
}

TEST(WindowsDlgRules, SortDirectionAlternatesFromDescending)
{
    // The same variable goes in on each call; starting from 1, the first answer is descending and
    // the answers then alternate.
    int direction = 1;
    EXPECT_FALSE(CWindowsDlgRules::NextSortAscending(direction));
    EXPECT_TRUE(CWindowsDlgRules::NextSortAscending(direction));
    EXPECT_FALSE(CWindowsDlgRules::NextSortAscending(direction));
}

} // namespace
