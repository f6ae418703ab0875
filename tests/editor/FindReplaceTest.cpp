#include "EditorFixture.h"

#include "common/SettingsTable.h"
#include "common/TextPositions.h"
#include "tests/common/WxStringPrinter.h"

#include <wx/evtloop.h>
#include <wx/stc/stc.h>
#include <wx/timer.h>

#include <string>
#include <vector>

namespace {

class FindReplace : public NewDocumentFixture {};

TEST_F(FindReplace, ReplaceAllEndsWhenTheReplacementHoldsTheSearchedText)
{
    struct {
        wxString text, find, replace;
        bool matchCase, wholeWord;
        int count;
        wxString after;
    } const cases[] = {
        {"a a a", "a", "aa", false, false, 3, "aa aa aa"},
        {"x", "x", "xxx", false, false, 1, "xxx"},
        {"Id id ID idx", "id", "[id]", false, true, 3, "[id] [id] [id] idx"},
        {"Id id ID", "id", "key", true, false, 1, "Id key ID"},
        {wxString::FromUTF8("é-é"), wxString::FromUTF8("é"), wxString::FromUTF8("éé"), false, false, 2,
         wxString::FromUTF8("éé-éé")},
        {"aaaa", "aa", "a", false, false, 2, "aa"},
        // Whether a whole word starts right after a replaced one depends on the replacement.
        {"a-a-", "a-", "xx", false, true, 1, "xxa-"},
        {"a-a-", "a-", "x-", false, true, 2, "x-x-"},
    };
    for (const auto& c : cases) {
        m_messages->Clear();
        m_edit->SetText(c.text);
        m_edit->GotoPos(m_edit->GetLength()); // Replace All covers the whole text wherever the caret is
        EXPECT_EQ(m_view->OnReplaceAll(c.find, c.replace, c.matchCase, c.wholeWord), c.count) << c.text;
        EXPECT_EQ(m_edit->GetText(), c.after) << c.text;
        ASSERT_EQ(m_messages->Texts().size(), 1u);
        EXPECT_EQ(m_messages->Texts()[0], wxString::Format("%d occurrence(s) have been replaced.\n\n"
                                                           "Do you want this message box to be displayed again?",
                                                           c.count));
    }
}

TEST_F(FindReplace, ReplaceAllIsUndoneStepByStepAndRaisesTheUndoLimit)
{
    settings::WriteInt(settings::MaxUndoLimit, 2);
    m_edit->SetText("t t t");
    m_edit->EmptyUndoBuffer();
    EXPECT_EQ(m_view->OnReplaceAll("t", "u", false, false), 3);
    EXPECT_EQ(settings::ReadInt(settings::MaxUndoLimit), 3);
    m_edit->Undo();
    EXPECT_EQ(m_edit->GetText(), "u u t");
    m_edit->Undo();
    EXPECT_EQ(m_edit->GetText(), "u t t");
    settings::WriteInt(settings::MaxUndoLimit, 1000);
}

// The stored limit holds at most 9999: a Replace All of more keeps every undo step in the editor
// but stores the largest limit the setting takes, so the next start reads it without a complaint.
TEST_F(FindReplace, ReplaceAllBeyondTheStoredRangeKeepsALimitTheNextStartTakes)
{
    settings::WriteInt(settings::MaxUndoLimit, 9998);
    wxString text;
    for (int i = 0; i < 10001; ++i)
        text += "t ";
    m_edit->SetText(text);
    m_edit->EmptyUndoBuffer();
    EXPECT_EQ(m_view->OnReplaceAll("t", "u", false, false), 10001);
    EXPECT_EQ(settings::ReadInt(settings::MaxUndoLimit), 9999);
    m_edit->Undo();
    EXPECT_TRUE(m_edit->GetText().EndsWith("u t "));
    settings::WriteInt(settings::MaxUndoLimit, 1000);
}

// A Replace All long enough to be felt lets the window handle its paint and timer events while it
// goes on, and still leaves one undo step per replacement.
TEST_F(FindReplace, LongReplaceAllLetsTheWindowRunAndIsUndoneStepByStep)
{
    constexpr long kLines = 300000;
    std::string text;
    for (long i = 0; i < kLines; ++i)
        text += "select 1;\n";
    m_edit->SetTextRaw(text.c_str());
    m_edit->EmptyUndoBuffer();
    m_messages->Queue(wxID_YES);

    wxGUIEventLoop loop;
    wxTimer timer;
    long ticks = 0;
    timer.Bind(wxEVT_TIMER, [&ticks](wxTimerEvent&) { ++ticks; });
    long ticksDuring = -1;
    int count = 0;
    m_view->CallAfter([&] {
        timer.Start(5);
        const long before = ticks;
        count = m_view->OnReplaceAll("SELECT", "Update", false, false);
        ticksDuring = ticks - before;
        timer.Stop();
        loop.Exit();
    });
    loop.Run();

    EXPECT_EQ(count, kLines);
    EXPECT_GT(ticksDuring, 0);
    EXPECT_TRUE(m_doc->IsModified());
    ASSERT_EQ(m_messages->Texts().size(), 1u);
    EXPECT_EQ(m_messages->Texts()[0], wxString::Format("%ld occurrence(s) have been replaced.\n\n"
                                                       "Do you want this message box to be displayed again?",
                                                       kLines));
    EXPECT_EQ(m_edit->GetLine(0), "Update 1;\n");
    EXPECT_EQ(m_edit->GetLine(kLines - 1), "Update 1;\n");
    m_edit->Undo();
    EXPECT_EQ(m_edit->GetLine(kLines - 1), "select 1;\n");
    EXPECT_EQ(m_edit->GetLine(kLines - 2), "Update 1;\n");
    m_edit->Undo();
    EXPECT_EQ(m_edit->GetLine(kLines - 2), "select 1;\n");
    EXPECT_EQ(m_edit->GetLine(kLines - 3), "Update 1;\n");
    m_edit->EmptyUndoBuffer();
    settings::WriteInt(settings::MaxUndoLimit, 1000);
}

// A text is searched a stretch at a time: matches far apart, and matches across or at the edge
// of such a stretch, are all replaced, in either kind of search; a long text without a match
// says so.
TEST_F(FindReplace, ReplaceAllFindsMatchesFarApart)
{
    std::string text;
    std::vector<size_t> at;
    for (const size_t gap : {0, 524282, 524283, 524285, 524287, 524288, 524289, 524300}) {
        text.append(gap, '.');
        at.push_back(text.size());
        text += at.size() % 2 ? "Select" : "select";
    }
    text += ".";
    std::string after = text;
    for (auto p = at.rbegin(); p != at.rend(); ++p)
        after.replace(*p, 6, "update!");
    for (const bool wholeWord : {false, true}) {
        SCOPED_TRACE(wholeWord);
        m_edit->SetTextRaw(text.c_str());
        m_edit->EmptyUndoBuffer();
        m_messages->Queue(wxID_YES);
        EXPECT_EQ(m_view->OnReplaceAll("SELECT", "update!", false, wholeWord), static_cast<int>(at.size()));
        EXPECT_TRUE(m_edit->GetTextRaw().data() == after);
        m_edit->Undo();
        // Each replacement before the last made the text one longer.
        const long last = static_cast<long>(at.back() + at.size() - 1);
        EXPECT_EQ(m_edit->GetTextRange(last - 1, last + 7), ".select.");
    }
    m_messages->Clear();
    m_edit->SetTextRaw(std::string(size_t(16) << 20, '.').c_str());
    EXPECT_EQ(m_view->OnReplaceAll("select", "update", false, false), 0);
    EXPECT_EQ(m_messages->Texts(), std::vector<wxString>{"Finished searching the document."});
    m_edit->EmptyUndoBuffer();
    settings::WriteInt(settings::MaxUndoLimit, 1000);
}

// The lines in view stay where they are while the replacements go in above them and across
// them, up to the last one, in view.
TEST_F(FindReplace, ReplaceAllKeepsTheViewOnTheLinesShown)
{
    constexpr int kSelects = 20000;
    std::string text;
    for (int i = 0; i < kSelects; ++i)
        text += "select 1;\n";
    for (int i = 0; i < kSelects; ++i)
        text += "go\n";
    m_edit->SetTextRaw(text.c_str());
    m_edit->EmptyUndoBuffer();
    ASSERT_GT(m_edit->LinesOnScreen(), 5);
    const int shown = kSelects - 5;
    m_edit->SetFirstVisibleLine(shown);
    m_edit->GotoPos(m_edit->PositionFromLine(shown + 1));
    ASSERT_EQ(m_edit->GetFirstVisibleLine(), shown);
    m_messages->Queue(wxID_YES);
    ASSERT_EQ(m_view->OnReplaceAll("select", "SELECT", true, false), kSelects);
    EXPECT_EQ(m_edit->GetFirstVisibleLine(), shown);
    EXPECT_EQ(m_edit->GetCurrentLine(), kSelects - 1);
    m_edit->EmptyUndoBuffer();
    settings::WriteInt(settings::MaxUndoLimit, 1000);
}

// Every replacement of a Replace All is its own step for Undo and Redo (the keys and the
// commands), among the steps before and after it.
TEST_F(FindReplace, ReplaceAllStepsAreUndoneAndRedoneOneByOne)
{
    m_edit->SetText("a a a");
    m_edit->AppendText(" c"); // a step before the Replace All
    m_edit->SetSavePoint();
    m_messages->Queue(wxID_YES);
    EXPECT_EQ(m_view->OnReplaceAll("a", "bb", false, false), 3);
    EXPECT_TRUE(m_edit->GetModify());
    m_edit->SetSavePoint();

    PressKey(m_edit, 'Z', true);
    EXPECT_EQ(m_edit->GetText(), "bb bb a c");
    EXPECT_TRUE(m_edit->GetModify());
    m_edit->Undo();
    EXPECT_EQ(m_edit->GetText(), "bb a a c");
    ASSERT_TRUE(m_edit->CanRedo());
    PressKey(m_edit, 'Y', true);
    EXPECT_EQ(m_edit->GetText(), "bb bb a c");
    m_edit->Redo();
    EXPECT_EQ(m_edit->GetText(), "bb bb bb c");
    EXPECT_FALSE(m_edit->CanRedo());

    for (int i = 0; i < 3; ++i)
        m_edit->Undo();
    EXPECT_EQ(m_edit->GetText(), "a a a c");
    m_edit->Undo(); // the step before the Replace All
    EXPECT_EQ(m_edit->GetText(), "a a a");
    m_edit->Redo();
    m_edit->Redo();
    EXPECT_EQ(m_edit->GetText(), "bb a a c");

    // A new edit ends what can be redone; what stays of the Replace All is still undone step by step.
    m_edit->GotoPos(0);
    m_edit->AddText("x");
    EXPECT_FALSE(m_edit->CanRedo());
    m_edit->Undo();
    EXPECT_EQ(m_edit->GetText(), "bb a a c");
    m_edit->Undo();
    EXPECT_EQ(m_edit->GetText(), "a a a c");
    m_edit->Redo();
    m_edit->Redo();
    EXPECT_EQ(m_edit->GetText(), "xbb a a c");
    EXPECT_FALSE(m_edit->CanRedo());

    // So does a second Replace All.
    m_edit->SetText("a a");
    m_messages->Queue(wxID_YES);
    m_view->OnReplaceAll("a", "b", false, false);
    m_edit->Undo();
    EXPECT_EQ(m_edit->GetText(), "b a");
    m_messages->Queue(wxID_YES);
    m_view->OnReplaceAll("b", "c", false, false);
    EXPECT_FALSE(m_edit->CanRedo());
    m_edit->Redo();
    EXPECT_EQ(m_edit->GetText(), "c a");
    m_edit->Undo();
    EXPECT_EQ(m_edit->GetText(), "b a");
    m_edit->Undo();
    EXPECT_EQ(m_edit->GetText(), "a a");
}

// A replacement that would take the text beyond the editor's limit ends Replace All before it,
// whole replacements only: the rest of the text stays as it was and a message says why. The
// limit counts characters, a CR LF once, whatever the bytes.
TEST_F(FindReplace, ReplaceAllStopsBeforeTheEditorsLimit)
{
    const long limit = CQryView::kMaxTextLength;
    const auto filler = [](long chars) { return std::string(static_cast<size_t>(chars), 'a'); };
    // In a Windows-1252 file each of them is one byte, in the editor two.
    const std::string accents(1000, '\xE9');
    const struct {
        const char* name;
        std::string before, tail; // the file's text: before holds no match
        std::string find, replace;
        int count;
        std::string tailAfter;
        bool stopped;
    } cases[] = {
        {"none fits", filler(limit - 4), " q q", "q", "0123456789", 0, " q q", true},
        {"two of three fit", filler(limit - 8), " q q q", "q", "qq", 2, " qq qq q", true},
        {"more bytes than the limit", accents + filler(limit - 1005), " q q", "q", "qq", 1, " qq q", true},
        {"a CR LF joined counts once", filler(limit - 2), "\rx", "x", "\n", 1, "\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages->Clear();
        // As a person has such a text: from a file.
        const wxString path = TempPath("near the limit.sql");
        WriteFile(path, c.before + c.tail);
        ASSERT_TRUE(m_doc->OpenQueryFile(path, true));
        const long before = m_edit->GetLength() - static_cast<long>(c.tail.size());
        EXPECT_EQ(m_view->OnReplaceAll(wxString::FromUTF8(c.find), wxString::FromUTF8(c.replace), true, false),
                  c.count);
        const long length = m_edit->GetLength();
        EXPECT_LE(CTextPositions::ByteToChar(*m_edit, length), limit);
        EXPECT_EQ(length, before + static_cast<long>(c.tailAfter.size()));
        EXPECT_EQ(m_edit->GetTextRange(before, length).utf8_string(), c.tailAfter);
        const wxString countQuestion = wxString::Format("%d occurrence(s) have been replaced.\n\n"
                                                        "Do you want this message box to be displayed again?",
                                                        c.count);
        std::vector<wxString> expected{countQuestion};
        if (c.stopped)
            expected.insert(expected.begin(),
                            wxString::Format("The text reached the editor's limit of 16,777,215 characters, so "
                                             "Replace All stopped.\n%d occurrence(s) have been replaced; the rest "
                                             "of the text is unchanged.",
                                             c.count));
        EXPECT_EQ(m_messages->Texts(), expected);
    }
}

TEST_F(FindReplace, ReplaceAllMessageCanBeTurnedOff)
{
    m_edit->SetText("a b");
    m_messages->Queue(wxID_NO);
    m_view->OnReplaceAll("a", "c", false, false);
    EXPECT_EQ(settings::ReadInt(settings::ReplaceAllOccsMsg), 0);
    EXPECT_FALSE(m_view->GetReplaceAllMessage());
    m_messages->Clear();
    m_view->OnReplaceAll("b", "d", false, false);
    EXPECT_TRUE(m_messages->Texts().empty());
    EXPECT_EQ(m_edit->GetText(), "c d");
    settings::WriteInt(settings::ReplaceAllOccsMsg, 1);
}

TEST_F(FindReplace, NothingToReplace)
{
    m_edit->SetText("select 1");
    EXPECT_EQ(m_view->OnReplaceAll("zzz", "y", false, false), 0);
    ASSERT_EQ(m_messages->Texts().size(), 1u);
    EXPECT_EQ(m_messages->Texts()[0], "Finished searching the document.");
}

TEST_F(FindReplace, FindGoesRoundOnceThenReportsTheEnd)
{
    m_edit->SetText("one two one two one");
    m_edit->GotoPos(5); // inside the first "two"
    std::vector<long> found;
    while (m_view->FindText("one", false, false, true))
        found.push_back(m_edit->GetSelectionStart());
    EXPECT_EQ(found, (std::vector<long>{8, 16, 0}));
    // Backwards from the end.
    m_view->OnTextNotFound("one");
    m_edit->GotoPos(m_edit->GetLength());
    found.clear();
    while (m_view->FindText("two", false, false, false))
        found.push_back(m_edit->GetSelectionStart());
    EXPECT_EQ(found, (std::vector<long>{12, 4}));
}

TEST_F(FindReplace, ReplaceTheSelectionThenFindTheNext)
{
    m_edit->SetText("a.b a.b");
    m_edit->SetSelection(0, 3);
    m_view->OnReplaceSel("a.b", true, false, false, "a.b.c");
    EXPECT_EQ(m_edit->GetText(), "a.b.c a.b");
    EXPECT_EQ(m_edit->GetSelectedText(), "a.b");
    EXPECT_EQ(m_edit->GetSelectionStart(), 6);
}

TEST_F(FindReplace, FindDialogSeedsAndF3RepeatsAFind)
{
    m_edit->SetText("select x from x");
    m_edit->SetSelection(7, 8);
    m_view->ShowFindReplaceDialog(true);
    m_edit->GotoPos(0);
    PressKey(m_edit, WXK_F3);
    EXPECT_EQ(m_edit->GetSelectionStart(), 7);
    PressKey(m_edit, WXK_F3);
    EXPECT_EQ(m_edit->GetSelectionStart(), 14);
    // A selection with a line break does not become the search text.
    m_edit->SetText("a\nb x");
    m_edit->SelectAll();
    m_view->ShowFindReplaceDialog(false);
    m_view->ShowFindReplaceDialog(true);
    m_edit->GotoPos(0);
    PressKey(m_edit, WXK_F3);
    EXPECT_EQ(m_edit->GetSelectedText(), "x");
}

} // namespace
