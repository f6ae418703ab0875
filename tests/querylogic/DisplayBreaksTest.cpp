/*
 * Tests CDisplayBreaks, which adds line breaks to a long text so it can be shown, and maps between
 * the text and what is shown. Insert cuts the text after each run of characters and returns the
 * shown text. ShownPosition maps a text offset to its shown offset, and Remove takes a stretch of
 * shown text plus its shown start and strips the added breaks. The table cases fix where cuts
 * fall: whole UTF-8 characters are counted, line ends restart the count, and a blank just before
 * the cut moves the cut after it. A generated 800000-character value checks the default run kRun.
 */
#include "querycore/DisplayBreaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <cctype>
#include <string>

namespace {

// name labels the case, run is the run length passed to Insert, and shown is the exact text Insert
// must return.
struct BreakCase {
    const char* name;
    size_t run;
    std::string text;
    std::string shown;
};

// gtest prints a parameter through PrintTo. Printing only the name keeps raw multibyte text out of
// failure messages.
void PrintTo(const BreakCase& c, std::ostream* os)
{
    *os << c.name;
}

class DisplayBreaksTable : public ::testing::TestWithParam<BreakCase> {};

// Every character of the text stands at its shown position, and any stretch of the shown text
// between two text positions gives back the text between them.
void ExpectPositionsAndStretches(const CDisplayBreaks& breaks, const std::string& text, const std::string& shown)
{
    // Only offsets that start a UTF-8 character, meaning bytes not of the form 10xxxxxx, plus the
    // end offset are collected. For "\xC3\xA9" the starts are 0 and 2, never 1.
    std::vector<size_t> starts;
    for (size_t t = 0; t <= text.size(); ++t)
        if (t == text.size() || (static_cast<unsigned char>(text[t]) & 0xC0) != 0x80)
            starts.push_back(t);
    for (size_t t : starts) {
        const size_t s = breaks.ShownPosition(t);
        if (t < text.size())
            ASSERT_EQ(shown.at(s), text[t]) << "text position " << t;
        else
            ASSERT_EQ(s, shown.size());
    }
    // Every pair with a <= b is tried, including empty stretches where a equals b. Remove needs
    // the shown start `from` so it knows which added breaks fall inside the stretch.
    for (size_t a : starts)
        for (size_t b : starts) {
            if (b < a)
                continue;
            const size_t from = breaks.ShownPosition(a), to = breaks.ShownPosition(b);
            ASSERT_EQ(breaks.Remove(std::string_view(shown).substr(from, to - from), from), text.substr(a, b - a))
                << "text " << a << ".." << b;
        }
}

TEST_P(DisplayBreaksTable, ShowsAndGivesBackTheText)
{
    const BreakCase& c = GetParam();
    CDisplayBreaks breaks;
    const std::string shown = breaks.Insert(c.text, c.run);
    EXPECT_EQ(shown, c.shown);
    // HasBreaks must be true exactly when Insert changed the text.
    EXPECT_EQ(breaks.HasBreaks(), shown != c.text);
    EXPECT_EQ(breaks.Remove(shown, 0), c.text);
    ExpectPositionsAndStretches(breaks, c.text, shown);
}

// Worked cuts with run 4: "abc\n" restarts the count, so "defgh" is cut after "defg", and "\r\n"
// and a lone "\r" also restart it. Five "é" (2 bytes each) are cut after the fourth, at byte 8.
// With run 16, a blank at index 13 moves the cut after it, giving a 14-character line. A blank at
// index 2 is too far back, so that cut stays at 16. After the tab cut, the next line again holds a
// full 16 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayBreaksTable,
    ::testing::Values(
        BreakCase{"empty", 4, "", ""},
        BreakCase{"a full run stays whole", 4, "abcd", "abcd"},
        BreakCase{"cut after every run", 4, "abcdefghij", "abcd\nefgh\nij"},
        BreakCase{"line ends start the count again", 4, "abc\ndefgh\r\nijklm\rn", "abc\ndefg\nh\r\nijkl\nm\rn"},
        BreakCase{"a text's own breaks stay", 4, "abcd\nefgh", "abcd\nefgh"},
        BreakCase{"characters counted whole", 4, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x82\xAC",
                  "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n\xC3\xA9\xE2\x82\xAC"},
        BreakCase{"after a blank near the cut", 16, "abcdefghijklm nopqrstuvwxyz", "abcdefghijklm \nnopqrstuvwxyz"},
        BreakCase{"a blank far before the cut does not count", 16, "ab cdefghijklmnopqrs", "ab cdefghijklmno\npqrs"},
        BreakCase{"a blank at the cut", 16, "abcdefghijklmno pqrs", "abcdefghijklmno \npqrs"},
        BreakCase{"the count goes on after a blank", 16, "abcdefghijklm\tnopqrstuvwxyzABCDEFGH",
                  "abcdefghijklm\t\nnopqrstuvwxyzABC\nDEFGH"}),
    [](const ::testing::TestParamInfo<BreakCase>& info) {
        // Test names may hold only letters, digits and '_', so every other character becomes '_'.
        std::string name = info.param.name;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST(DisplayBreaks, AValueOfHundredsOfThousandsOfCharactersGetsShortLines)
{
    std::string text;
    // Only hex digits are used, so the value has no blanks or line ends and every cut falls
    // exactly after kRun characters.
    for (int i = 0; i < 800000; ++i)
        text += "0123456789ABCDEF"[(i * 7 + i / 13) % 16];
    CDisplayBreaks breaks;
    const std::string shown = breaks.Insert(text);
    size_t longest = 0, line = 0;
    for (const char c : shown) {
        line = c == '\n' ? 0 : line + 1;
        longest = std::max(longest, line);
    }
    EXPECT_EQ(longest, CDisplayBreaks::kRun);
    // One break follows each full run but the last. The expected size/kRun - 1 breaks holds when
    // kRun divides 800000.
    EXPECT_EQ(shown.size(), text.size() + text.size() / CDisplayBreaks::kRun - 1);
    EXPECT_EQ(breaks.Remove(shown, 0), text);
    // A stretch across the first break.
    const size_t from = CDisplayBreaks::kRun - 10;
    EXPECT_EQ(breaks.Remove(std::string_view(shown).substr(from, 40), from), text.substr(from, 39));
    // The last text character maps to the last shown byte, so no break trails the shown text.
    EXPECT_EQ(breaks.ShownPosition(text.size() - 1), shown.size() - 1);
}

} // namespace
