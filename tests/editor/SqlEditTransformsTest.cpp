/*
 * Checks the editor's text commands apart from any window. It covers line indent, outdent, comment
 * and uncomment as an optional edit applied to a line, tab and blank conversion, case change
 * beyond ASCII, and slash-star comments. It also covers tab expansion on save, which moves the
 * selection, and which characters Shift+Tab deletes.
 */
#include "editor/SqlEditTransforms.h"

#include <gtest/gtest.h>

namespace {

using Op = CSqlEditTransforms::LineOp;

// One line command and the line it must leave; a command that makes no edit must leave the line as
// it was.
struct LineCase {
    Op op;
    wxString line;
    wxString after; // the line after the command
};

TEST(SqlEditTransforms, LineCommands)
{
    // Outdent removes at most one tab stop of leading blanks, and a TAB within that stop ends the
    // removal. Comment adds "--" only when the text after the indentation does not already start
    // with it. Uncomment removes only a "--" that follows the indentation.
    const LineCase cases[] = {
        {Op::Indent, "select 1", "\tselect 1"},
        {Op::Indent, "", "\t"},
        {Op::Outdent, "\tselect", "select"},
        {Op::Outdent, "    select", "select"},
        {Op::Outdent, "     select", " select"},  // five blanks, tab size 4
        {Op::Outdent, "  \tselect", "select"},    // two blanks and a TAB
        {Op::Outdent, "  \t\tselect", "\tselect"},
        {Op::Outdent, "    \tselect", "\tselect"}, // a full tab stop of blanks leaves the TAB
        {Op::Outdent, "select", "select"},
        {Op::Comment, "select 1", "--select 1"},
        {Op::Comment, "  -- done", "  -- done"},  // already commented after its indentation
        {Op::Comment, "\t--x", "\t--x"},
        {Op::Comment, "-x", "---x"},
        {Op::Uncomment, "--select", "select"},
        {Op::Uncomment, "  ----x", "  --x"},       // only the first "--"
        {Op::Uncomment, "\t-- a", "\t a"},
        {Op::Uncomment, "select -- a", "select -- a"},
    };
    for (const auto& c : cases) {
        // EditLine returns no edit when the line needs none. That case is read as the line
        // unchanged, so ApplyLineEdit is never called with an empty optional.
        auto edit = CSqlEditTransforms::EditLine(c.line, c.op, 4);
        wxString after = edit ? CSqlEditTransforms::ApplyLineEdit(c.line, *edit) : c.line;
        EXPECT_EQ(after, c.after) << static_cast<int>(c.op) << " [" << c.line << "]";
    }
}

TEST(SqlEditTransforms, TabifyAndUntabify)
{
    EXPECT_EQ(CSqlEditTransforms::Tabify("        x", 4), "\t\tx");
    EXPECT_EQ(CSqlEditTransforms::Tabify("      x   y", 4), "\t  x   y");
    EXPECT_EQ(CSqlEditTransforms::Tabify("a  b", 2), "a\tb");
    EXPECT_EQ(CSqlEditTransforms::Untabify("\tx\t", 3), "   x   ");
    // Tabify followed by Untabify with the same tab size must give back the original line.
    EXPECT_EQ(CSqlEditTransforms::Untabify(CSqlEditTransforms::Tabify("x        y", 4), 4), "x        y");
}

TEST(SqlEditTransforms, ChangeCaseCoversNonAscii)
{
    // Upper-casing must reach é, not only ASCII letters.
    EXPECT_EQ(CSqlEditTransforms::ChangeCase(wxString::FromUTF8("select café"), true),
              wxString::FromUTF8("SELECT CAFÉ"));
    EXPECT_EQ(CSqlEditTransforms::ChangeCase("SELECT X_1", false), "select x_1");
}

TEST(SqlEditTransforms, SlashStarComment)
{
    EXPECT_EQ(CSqlEditTransforms::ToggleSlashStarComment("select 1", true), wxString("/*select 1*/"));
    // Asking to add a comment to text that is already one, allowing for surrounding blanks, gives
    // no result.
    EXPECT_EQ(CSqlEditTransforms::ToggleSlashStarComment("  /* x */ ", true), std::nullopt);
    EXPECT_EQ(CSqlEditTransforms::ToggleSlashStarComment("/*select 1*/", false), wxString("select 1"));
    // Removing a comment strips only the outer markers, so a star and blanks inside are kept.
    EXPECT_EQ(CSqlEditTransforms::ToggleSlashStarComment("/* a * b */", false), wxString(" a * b "));
    EXPECT_EQ(CSqlEditTransforms::ToggleSlashStarComment("/**/", false), wxString(""));
    // Line breaks and blanks around a comment still count as a comment, while text after the
    // comment does not.
    EXPECT_TRUE(CSqlEditTransforms::IsSlashStarComment("\n /* x */\n"));
    EXPECT_FALSE(CSqlEditTransforms::IsSlashStarComment("/* x */ y"));
}

TEST(SqlEditTransforms, ExpandTabsForSave)
{
    auto sel = CSqlEditTransforms::ExpandTabsForSave("\ta\tb", 4, 1, 3);
    EXPECT_EQ(sel.text, "    a    b");
    EXPECT_EQ(sel.selStart, 1);
    // Two TABs of size 4 add six characters, so the end moves from 3 to 9, while the start stays
    // at 1.
    EXPECT_EQ(sel.selEnd, 9); // the end moves by the whole change in length
    // A caret is an empty selection, so start and end both stay at 2.
    auto caret = CSqlEditTransforms::ExpandTabsForSave("\ta\tb", 2, 2, 2);
    EXPECT_EQ(caret.text, "  a  b");
    EXPECT_EQ(caret.selStart, 2);
    EXPECT_EQ(caret.selEnd, 2);
}

TEST(SqlEditTransforms, ShiftTab)
{
    EXPECT_TRUE(CSqlEditTransforms::ShiftTabDeletes(' '));
    EXPECT_TRUE(CSqlEditTransforms::ShiftTabDeletes('\t'));
    EXPECT_FALSE(CSqlEditTransforms::ShiftTabDeletes('c'));
}

} // namespace
