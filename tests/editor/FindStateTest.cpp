// The find state every text view shares, on plain strings: the text a new dialog starts with,
// when Find Next repeats a search, and the one round a search makes through a text.
#include "editor/FindState.h"

#include "tests/common/WxStringPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every match a search from `from` finds until its round is over, as a person pressing Find
// Next sees them: each search goes on from the match before (after it down, before it up).
std::vector<long> Round(CFindState& state, const std::string& text, const std::string& find, long from, bool down)
{
    const auto search = [&](long start, long to) -> long {
        if (down) {
            const size_t at = text.find(find, static_cast<size_t>(start));
            return at != std::string::npos && static_cast<long>(at + find.size()) <= to ? static_cast<long>(at) : -1;
        }
        if (start < static_cast<long>(find.size()))
            return -1;
        const size_t at = text.rfind(find, static_cast<size_t>(start) - find.size());
        return at != std::string::npos && static_cast<long>(at) >= to ? static_cast<long>(at) : -1;
    };
    std::vector<long> found;
    const long length = static_cast<long>(text.size());
    for (long at = state.FindInRound(from, length, down, search); at >= 0 && found.size() < 10;
         at = state.FindInRound(down ? at + static_cast<long>(find.size()) : at, length, down, search))
        found.push_back(at);
    return found;
}

TEST(FindState, ARoundGoesToTheEndThenFromTheOtherEndBackToItsStart)
{
    const std::string text = "one two one two one";
    struct {
        const char* name;
        std::string find;
        long from;
        bool down;
        std::vector<long> found;
    } const cases[] = {
        {"down from inside the text", "one", 5, true, {8, 16, 0}},
        {"down from the start: nothing to come back for", "one", 0, true, {0, 8, 16}},
        {"up from the end: nothing to come back for", "two", 19, false, {12, 4}},
        {"up from the middle", "one", 12, false, {8, 0, 16}},
        // A match across the round's start lies in neither part of the round.
        {"up from inside a match", "one", 10, false, {0, 16}},
        {"a text that is not there", "six", 3, true, {}},
    };
    for (const auto& c : cases) {
        CFindState state;
        EXPECT_EQ(Round(state, text, c.find, c.from, c.down), c.found) << c.name;
        // After "nothing more" (the message) a new round begins wherever the caret is.
        state.StartRound();
        EXPECT_EQ(Round(state, text, c.find, c.from, c.down), c.found) << c.name << ", again";
    }
}

TEST(FindState, ANewDialogStartsFromAOneLineSelectionElseTheLastSearch)
{
    EXPECT_EQ(CFindState::Seed("orders", "last"), "orders");
    EXPECT_EQ(CFindState::Seed("a\nb", "last"), "last");
    EXPECT_EQ(CFindState::Seed("a\rb", "last"), "last");
    EXPECT_EQ(CFindState::Seed("", "last"), "last");
}

TEST(FindState, FindNextRepeatsAFindWithAText)
{
    CFindState state;
    EXPECT_FALSE(state.CanRepeatFind()) << "nothing searched yet";
    state.SetSearch("x", false, true, true);
    EXPECT_TRUE(state.CanRepeatFind());
    state.SetLastWasFind(false);
    EXPECT_FALSE(state.CanRepeatFind()) << "the last dialog was a Replace";
    // A search made elsewhere is repeated downwards, with its own options.
    state.SetFindText("orders", false, true);
    EXPECT_TRUE(state.CanRepeatFind());
    EXPECT_EQ(state.GetFindText(), "orders");
    EXPECT_TRUE(state.IsDown());
    EXPECT_FALSE(state.IsMatchCase());
    EXPECT_TRUE(state.IsWholeWord());
}

} // namespace
