#include "common/LongLineBreaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Output put into a pane in the given pieces: what the pane then shows.
std::string ShapeInPieces(CLongLineBreaks& breaks, const std::string& output, size_t piece)
{
    std::string shown;
    for (size_t from = 0; from < output.size(); from += piece)
        shown += breaks.Shape(output.substr(from, piece));
    return shown;
}

TEST(LongLineBreaks, LongLinesShowInPiecesAndComeOutAsWritten)
{
    const std::string e = "\xC3\xA9"; // two bytes of one character
    const struct {
        const char* what;
        std::string output;
        std::string shown; // with pieces of at most 4 bytes
    } cases[] = {
        {"short lines stay", "abc\ndef\r\ngh", "abc\ndef\r\ngh"},
        {"a line of the limit stays", "abcd\nefgh", "abcd\nefgh"},
        {"a long line is cut", "abcdefghij", "abcd\nefgh\nij"},
        {"the count starts again at each line end", "abc\nabcdefg\rabcde", "abc\nabcd\nefg\rabcd\ne"},
        {"no cut before a line end", "abcd\r\nefgh\n", "abcd\r\nefgh\n"},
        {"no cut inside a character", "abc" + e + e + "x", "abc" + e + "\n" + e + "x"},
        {"values back to back", "12345678910111213", "1234\n5678\n9101\n1121\n3"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // However the output is cut into the pieces that reach the pane.
        for (size_t piece : {size_t(1), size_t(3), size_t(64)}) {
            SCOPED_TRACE(piece);
            CLongLineBreaks breaks(4);
            const std::string shown = ShapeInPieces(breaks, c.output, piece);
            EXPECT_EQ(shown, c.shown);
            EXPECT_EQ(breaks.ShownLength(), shown.size());
            EXPECT_EQ(breaks.AddedCount(), shown.size() - c.output.size());
            EXPECT_EQ(breaks.Output(shown), c.output);
        }
    }
}

TEST(LongLineBreaks, PartsOfThePaneAndPositionsMapToTheOutput)
{
    CLongLineBreaks breaks(4);
    // Shown: "ab\nabcd\nefgh\nij": added line ends at 7 and 12.
    const std::string shown = breaks.Shape("ab\nabcdefghij");
    ASSERT_EQ(shown, "ab\nabcd\nefgh\nij");
    const struct {
        size_t from, to;
        const char* output;
    } parts[] = {
        {0, 3, "ab\n"}, {5, 10, "cdef"}, {7, 8, ""}, {6, 14, "defghi"}, {12, 13, ""}, {13, 15, "ij"},
    };
    for (const auto& p : parts) {
        SCOPED_TRACE(::testing::Message() << p.from << ".." << p.to);
        EXPECT_EQ(breaks.Output(std::string_view(shown).substr(p.from, p.to - p.from), p.from), p.output);
        EXPECT_EQ(breaks.AddedBetween(p.from, p.to), (p.to - p.from) - std::string(p.output).size());
    }
    // Every output position maps to the pane's byte that shows it, and back.
    const std::string output = "ab\nabcdefghij";
    for (size_t at = 0; at < output.size(); ++at) {
        SCOPED_TRACE(at);
        const size_t inPane = breaks.ToShown(at);
        EXPECT_EQ(shown[inPane], output[at]);
        EXPECT_EQ(breaks.ToOutput(inPane), at);
    }
    EXPECT_EQ(breaks.ToShown(output.size()), shown.size());
    // An added line end stands for the output byte after it.
    EXPECT_EQ(breaks.ToOutput(7), 7u);
}

TEST(LongLineBreaks, ATextPutInAsItStandsCountsItsLastLine)
{
    CLongLineBreaks breaks(4);
    // The pane holds "x\nab" as it stands: its last line has room for two bytes more.
    breaks.Reset(4, 2);
    EXPECT_EQ(breaks.Shape("cdef"), "cd\nef");
    EXPECT_EQ(breaks.ShownLength(), 9u);
    EXPECT_EQ(breaks.Output("x\nabcd\nef"), "x\nabcdef");
    breaks.Reset();
    EXPECT_FALSE(breaks.HasBreaks());
    EXPECT_EQ(breaks.Shape("abc"), "abc");
}

} // namespace
