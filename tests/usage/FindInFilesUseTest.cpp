// Find in Files as a person uses it in a query window, on SQLite and PostgreSQL: the dialog
// opened with Ctrl+Shift+F and filled with keys through the display, the report read in the
// results pane and the status panes, Esc and closing the window during a long search, and the
// hits opened with a double click, F4 and Shift+F4.
#include "app/MainFrame.h"
#include "common/CommandIds.h"
#include "common/SettingsTable.h"
#include "editor/QryView.h"
#include "editor/TorvaneDoc.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "query/ChildFrame.h"
#include "query/FindInFilesDlg.h"
#include "query/QueryKeyRouting.h"
#include "query/ResultView.h"
#include "query/TVStatusBar.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestTiming.h"
#include "tests/window/CleanDatabaseWindowTest.h"
#include "tests/window/ModalDialogDriver.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/stc/stc.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using namespace torvane::test;
using window_test::Editor;
using window_test::HasFocusIn;
using window_test::Main;
using window_test::Pump;
using window_test::PumpUntil;
using window_test::Settle;
using namespace window_test::dialog_steps;

namespace fs = std::filesystem;

namespace {

const auto kWait = torvane::test::Scaled(30s);

wxString Pane(CChildFrame* frame, int pane)
{
    frame->UpdateStatusPanes();
    return frame->GetQueryStatusBar()->GetStatusText(pane);
}

std::vector<wxString> Items(const wxComboBox* combo)
{
    std::vector<wxString> items;
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        items.push_back(combo->GetString(i));
    return items;
}

// What the dialog showed when it opened.
struct CDialogSeen {
    wxString findWhat;
    std::vector<wxString> findItems;
    wxString filesOfType;
    std::vector<wxString> typeItems;
    wxString lookIn;
    std::vector<wxString> lookInItems;
};

// The Find in Files dialog driven by a script (ModalDialogDriver.h), noting what it showed as it opened.
class CFindDialogDriver : public window_test::CModalDialogDriver<CFindInFilesDlg, wxDialog> {
public:
    explicit CFindDialogDriver(Steps steps)
        : CModalDialogDriver(std::move(steps), window_test::DialogStepWait(), [this](CFindInFilesDlg& find) {
              m_seen = CDialogSeen{find.m_cboFindWhat->GetValue(),    Items(find.m_cboFindWhat),
                                   find.m_cboFilesOfType->GetValue(), Items(find.m_cboFilesOfType),
                                   find.m_cboLookIn->GetValue(),      Items(find.m_cboLookIn)};
          })
    {
    }
    const std::optional<CDialogSeen>& Seen() const { return m_seen; }

private:
    std::optional<CDialogSeen> m_seen;
};

// The history and options of the dialog as on first use.
void ForgetFindSettings()
{
    CSettingsStore& store = CSettingsStore::Get();
    for (const settings::StringKey* key :
         {&settings::InitialFindWhat, &settings::InitialFilesOfType, &settings::InitialFindFolder}) {
        store.WriteProfileString(key->section, key->key, "");
        for (int n = 1; n <= settings::kFindHistorySize; ++n)
            store.WriteProfileString(key->section, settings::FindHistoryKey(n), "");
    }
    store.WriteProfileInt("Find In Files", "Match Whole Word Only", 0);
    store.WriteProfileInt("Find In Files", "Match Case", 0);
    store.WriteProfileInt("Find In Files", "Look In Sub Folders", 1);
    store.WriteProfileInt("Find In Files", "File Names Only", 0);
}

class FindInFilesUseTest : public window_test::CleanDatabaseWindowTest {
protected:
    void SetUp() override
    {
        window_test::CleanDatabaseWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ForgetFindSettings();
        m_root = fs::temp_directory_path() / ("torvane-fif-" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "sub dir (x)");
        WriteFile(m_root / "a.sql", "select 1;\n-- alpha here\nselect alpha from t;\n");
        WriteFile(m_root / "sub dir (x)" / "b.sql", "nothing\nsome ALPHA too\n");
        WriteFile(m_root / "c.log", "alpha in a log\n");
    }
    void TearDown() override
    {
        window_test::CleanDatabaseWindowTest::TearDown();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    CChildFrame* Open()
    {
        CChildFrame* frame = window_test::OpenQueryWindow(m_connect);
        if (frame) {
            frame->Raise();
            Editor(frame).SetFocus();
            Settle();
        }
        return frame;
    }

    // Ctrl+Shift+F with the script for the dialog; true once the dialog has been through it.
    bool FindInFiles(CChildFrame* frame, CFindDialogDriver& driver)
    {
        frame->Raise();
        Editor(frame).SetFocus();
        Settle();
        wxUIActionSimulator().Char('F', wxMOD_CONTROL | wxMOD_SHIFT);
        const bool finished = PumpUntil([&] { return driver.Finished(); }, kWait);
        EXPECT_EQ(driver.StuckAt(), -1);
        return finished && driver.StuckAt() < 0;
    }

    // A search for text in folder, started through the dialog.
    void Search(CChildFrame* frame, const wxString& text, const wxString& folder)
    {
        CFindDialogDriver driver(Join({Fill(CFindInFilesDlg::ID_FIND_WHAT, text),
                                       Fill(CFindInFilesDlg::ID_LOOK_IN, folder), Press(WXK_RETURN)}));
        ASSERT_TRUE(FindInFiles(frame, driver));
    }

    wxString Root() const { return wxString::FromUTF8(m_root.string()); }

    fs::path m_root;
};

TEST_P(FindInFilesUseTest, TheDialogRefusesWhatItCannotSearchAndRemembersWhatItSearched)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    const wxString missing = Root() + "/missing";
    const struct {
        const char* what;
        wxString find, lookIn;
        wxString message;
        wxComboBox* CFindInFilesDlg::*focus;
    } refusals[] = {
        {"no text", "", Root(), "<Find what> is a required field.", &CFindInFilesDlg::m_cboFindWhat},
        {"no folder", "alpha", "", "<Look in> is a required field.", &CFindInFilesDlg::m_cboLookIn},
        {"a missing folder", "alpha", Root() + ";" + missing, "The folder '" + missing + "' does not exist.",
         &CFindInFilesDlg::m_cboLookIn},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        CMessageScript answers{wxID_OK};
        bool focused = false;
        wxString selected;
        CFindDialogDriver driver(Join({Fill(CFindInFilesDlg::ID_FIND_WHAT, refusal.find),
                                       Fill(CFindInFilesDlg::ID_LOOK_IN, refusal.lookIn), Press(WXK_RETURN),
                                       {[&](wxDialog& base) {
                                           auto& dialog = static_cast<CFindInFilesDlg&>(base);
                                           if (answers.Texts().empty())
                                               return false;
                                           focused = HasFocusIn(dialog.*refusal.focus);
                                           long from = 0, to = 0;
                                           (dialog.*refusal.focus)->GetSelection(&from, &to);
                                           selected = (dialog.*refusal.focus)->GetValue().Mid(from, to - from);
                                           return true;
                                       }},
                                       Press(WXK_ESCAPE)}));
        ASSERT_TRUE(FindInFiles(frame, driver));
        EXPECT_EQ(answers.Texts(), std::vector<wxString>{refusal.message});
        EXPECT_TRUE(focused);
        if (refusal.message.Contains("does not exist")) {
            EXPECT_EQ(selected, missing);
        }
        // Nothing was searched.
        EXPECT_EQ(frame->GetResultView()->GetText(), "");
    }

    // On first use the fixed types are offered, the first chosen.
    const std::vector<wxString> fixedTypes{"*.sql;*.qry;*.txt;*.tsq;*.ssq", "*.htm;*.html;*.aspx;*.ascx;*.asp;*.xml",
                                           "*.log", "*.*"};
    {
        CFindDialogDriver driver(Press(WXK_ESCAPE));
        ASSERT_TRUE(FindInFiles(frame, driver));
        ASSERT_TRUE(driver.Seen());
        EXPECT_EQ(driver.Seen()->typeItems, fixedTypes);
        EXPECT_EQ(driver.Seen()->filesOfType, fixedTypes[0]);
    }

    // Two searches: the find texts differ in case only, and both stay; the folder's history keeps
    // one entry, and the types list holds the history alone.
    Search(frame, "alpha", Root());
    ASSERT_TRUE(PumpUntil([&] { return Pane(frame, 0) == "Find in files completed"; }, kWait));
    Search(frame, "ALPHA", Root());
    ASSERT_TRUE(PumpUntil([&] { return Pane(frame, 0) == "Find in files completed"; }, kWait));
    CFindDialogDriver driver(Press(WXK_ESCAPE));
    ASSERT_TRUE(FindInFiles(frame, driver));
    ASSERT_TRUE(driver.Seen());
    EXPECT_EQ(driver.Seen()->findItems, (std::vector<wxString>{"ALPHA", "alpha"}));
    EXPECT_EQ(driver.Seen()->findWhat, "ALPHA");
    // The fixed types were items of the list, so the history holds them.
    EXPECT_EQ(driver.Seen()->typeItems, fixedTypes);
    EXPECT_EQ(driver.Seen()->filesOfType, fixedTypes[0]);
    EXPECT_EQ(driver.Seen()->lookInItems, std::vector<wxString>{Root()});
    EXPECT_EQ(driver.Seen()->lookIn, Root());
}

TEST_P(FindInFilesUseTest, ASearchListsItsHitsAndTheKeysAndADoubleClickOpenThem)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    // The menu offers the command while the window is idle.
    wxMenuItem* item = frame->GetMenuBar()->FindItem(ID_FIND_IN_FILES);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetItemLabel(), "Find i&n Files...\tCtrl+Shift+F");

    Search(frame, "alpha", Root());
    ASSERT_TRUE(PumpUntil([&] { return Pane(frame, 0) == "Find in files completed"; }, kWait)) << Pane(frame, 0);
    EXPECT_EQ(Pane(frame, 3), "3 occurrence(s) have been found");
    const wxString a = Root() + "/a.sql", b = Root() + "/sub dir (x)/b.sql";
    wxStyledTextCtrl& results = *frame->GetResultView();
    const wxString report = results.GetText();
    EXPECT_TRUE(report.StartsWith("             Find what: alpha\n")) << report;
    EXPECT_TRUE(report.Contains("\n" + a + " (2): -- alpha here\n" + a + " (3): select alpha from t;\n" + b +
                                " (2): some ALPHA too\n"))
        << report;
    EXPECT_TRUE(report.Contains("Total occurrences found: 3; Matching files: 2; Total files searched: 2")) << report;

    wxStyledTextCtrl& editor = Editor(frame);
    // The occurrence is selected on its line, however the line begins.
    const auto expectOpen = [&](const wxString& text, int line, const wxString& selected) {
        EXPECT_TRUE(PumpUntil([&] { return editor.GetText() == text && editor.GetSelectedText() == selected; }, kWait))
            << editor.GetText() << " / " << editor.GetSelectedText();
        EXPECT_EQ(editor.LineFromPosition(editor.GetSelectionStart()), line - 1);
    };
    const wxString aText = "select 1;\n-- alpha here\nselect alpha from t;\n";
    const wxString bText = "nothing\nsome ALPHA too\n";
    const struct {
        int key, modifiers;
        wxString text;
        int line;
        wxString selected;
    } walk[] = {
        {WXK_F4, wxMOD_NONE, aText, 2, "alpha"},   {WXK_F4, wxMOD_NONE, aText, 3, "alpha"},
        {WXK_F8, wxMOD_NONE, bText, 2, "ALPHA"},   {WXK_F4, wxMOD_NONE, aText, 2, "alpha"},
        {WXK_F4, wxMOD_SHIFT, bText, 2, "ALPHA"},  {WXK_F8, wxMOD_SHIFT, aText, 3, "alpha"},
    };
    for (const auto& step : walk) {
        SCOPED_TRACE(step.line);
        editor.SetFocus();
        Settle();
        editor.SetSelection(0, 0);
        wxUIActionSimulator().Char(step.key, step.modifiers);
        expectOpen(step.text, step.line, step.selected);
    }

    // A double click on a hit of the path with blanks and brackets.
    const int at = results.GetText().Find(b + " (2)");
    ASSERT_GE(at, 0);
    const int position = results.PositionRelative(0, at);
    results.ScrollToLine(results.LineFromPosition(position));
    Settle();
    wxUIActionSimulator mouse;
    mouse.MouseMove(results.ClientToScreen(results.PointFromPosition(position)) +
                    wxPoint(4, results.TextHeight(0) / 2));
    Settle();
    mouse.MouseDblClick();
    expectOpen(bText, 2, "ALPHA");
    // The file opened in the window that searched.
    EXPECT_EQ(frame->GetQueryDoc()->GetFilename(), b);

    // F3 in the editor goes on with the searched text.
    editor.SetFocus();
    Settle();
    editor.SetSelection(0, 0);
    wxUIActionSimulator().Char(WXK_F3);
    EXPECT_TRUE(PumpUntil([&] { return editor.GetSelectedText() == "ALPHA"; }, kWait)) << editor.GetSelectedText();
}

TEST_P(FindInFilesUseTest, NamesOnlyListsEachFileOnceAndTheContextMenuOpensTheLineClicked)
{
    CSettingsStore::Get().WriteProfileInt("Find In Files", "File Names Only", 1);
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    Search(frame, "alpha", Root());
    ASSERT_TRUE(PumpUntil([&] { return Pane(frame, 0) == "Find in files completed"; }, kWait)) << Pane(frame, 0);
    const wxString a = Root() + "/a.sql", b = Root() + "/sub dir (x)/b.sql";
    wxStyledTextCtrl& results = *frame->GetResultView();
    const wxString report = results.GetText();
    EXPECT_TRUE(report.Contains("Output file names only: Yes\n\n" + a + "\n" + b + "\nTotal occurrences found: 2;"))
        << report;

    // Everything selected, then a right click on the second file's line: Go to Error Batch/Tag
    // opens the file clicked, not the one under the caret, at its first hit.
    results.SetFocus();
    Settle();
    wxUIActionSimulator().Char('A', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return results.GetSelectedText() == results.GetText(); }, kWait));
    const int at = results.GetText().Find(b);
    ASSERT_GE(at, 0);
    const int position = results.PositionRelative(0, at);
    bool opened = false;
    const auto onOpen = [&opened](wxMenuEvent& event) {
        event.Skip();
        if (event.GetMenu() && !opened) {
            opened = true;
            wxTheApp->CallAfter([] { wxUIActionSimulator().Char('g'); });
        }
    };
    results.Bind(wxEVT_MENU_OPEN, onOpen);
    wxUIActionSimulator mouse;
    mouse.MouseMove(results.ClientToScreen(results.PointFromPosition(position)) +
                    wxPoint(4, results.TextHeight(0) / 2));
    Settle();
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    wxStyledTextCtrl& editor = Editor(frame);
    EXPECT_TRUE(PumpUntil([&] { return editor.GetText() == "nothing\nsome ALPHA too\n"; }, kWait)) << editor.GetText();
    results.Unbind(wxEVT_MENU_OPEN, onOpen);
    EXPECT_TRUE(opened);
    EXPECT_EQ(editor.GetSelectedText(), "ALPHA");
    EXPECT_EQ(editor.LineFromPosition(editor.GetSelectionStart()), 1);
    // The pane shows which hit is open.
    EXPECT_EQ(results.GetSelectedText(), b);
}

// A tree big enough that a search is still under way when the keys reach it; made once, and
// removed when the tests end.
struct CBigTree {
    CBigTree() : root(fs::temp_directory_path() / ("torvane-fif-big-" + std::to_string(::getpid())))
    {
        fs::remove_all(root);
        std::string content;
        for (int line = 0; line < 40000; ++line)
            content += line % 400 == 0 ? "select alpha from generated_table where n = 1;\n"
                                       : "select column_one, column_two from generated_table;\n";
        for (int n = 0; n < 120; ++n) {
            const fs::path sub = root / ("part" + std::to_string(n % 12));
            fs::create_directories(sub);
            std::ofstream(sub / ("q" + std::to_string(n) + ".sql"), std::ios::binary) << content;
        }
    }
    ~CBigTree()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    const fs::path root;
};

fs::path BigTree()
{
    static const CBigTree tree;
    return tree.root;
}

// Runs act once a search of the window is under way, from a timer tick inside its loop.
class CWhileSearching {
public:
    CWhileSearching(CChildFrame* frame, std::function<void()> act) : m_frame(frame), m_act(std::move(act))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            // The report's header is in the pane while the search goes on.
            if (m_done || !m_frame->IsFindInFilesRunning() || m_frame->GetResultView()->GetLength() == 0)
                return;
            m_done = true;
            m_act();
        });
        m_timer.Start(20);
    }
    bool Done() const { return m_done; }

private:
    CChildFrame* m_frame;
    std::function<void()> m_act;
    wxTimer m_timer;
    bool m_done = false;
};

TEST_P(FindInFilesUseTest, EscStopsALongSearch)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    const wxString tree = wxString::FromUTF8(BigTree().string());
    // Clear All of the pane waits for the search: its hits point at the lines being appended.
    bool clearAllOffered = true;
    CWhileSearching escape(frame, [frame, &clearAllOffered] {
        wxUpdateUIEvent clearAll(ID_EDIT_CLEAR_ALL);
        frame->GetResultView()->ProcessWindowEvent(clearAll);
        clearAllOffered = clearAll.GetEnabled();
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    Search(frame, "alpha", tree);
    ASSERT_TRUE(PumpUntil([&] { return Pane(frame, 0).StartsWith("Find in files c"); }, kWait)) << Pane(frame, 0);
    ASSERT_TRUE(escape.Done()) << "the search ended before it was seen under way: " << Pane(frame, 2) << " " << Pane(frame, 3);
    EXPECT_EQ(Pane(frame, 0), "Find in files canceled") << Pane(frame, 2);
    EXPECT_FALSE(clearAllOffered);
    wxString report = frame->GetResultView()->GetText();
    EXPECT_TRUE(report.Trim().EndsWith("\nCanceled.")) << report.Right(200);
    EXPECT_FALSE(report.Contains("Total occurrences found:"));
    // The window takes the command again.
    CFindDialogDriver again(Press(WXK_ESCAPE));
    EXPECT_TRUE(FindInFiles(frame, again));
}

// The hits the pane shows open while the search goes on: a double click on the first one, then
// F4 to the next, both before Esc ends the search. The tree is searched several times over so
// that the search outlasts the first output interval and the opening of the file.
TEST_P(FindInFilesUseTest, HitsInThePaneOpenWhileTheSearchGoesOn)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    const wxString tree = wxString::FromUTF8(BigTree().string());
    wxString lookIn = tree;
    for (int n = 0; n < 9; ++n)
        lookIn += ";" + tree;
    wxStyledTextCtrl& results = *frame->GetResultView();
    wxStyledTextCtrl& editor = Editor(frame);
    const wxString firstHit = " (1): select alpha from generated_table where n = 1;";
    wxString file; // the file of the first hit in the pane
    // Double-clicks the first line in the pane that shows a file's first hit; its file.
    const auto openFirstHit = [&]() -> wxString {
        const int at = results.GetText().Find(firstHit);
        if (at < 0)
            return {};
        const int lineStart = results.PositionFromLine(results.LineFromPosition(results.PositionRelative(0, at)));
        // A click puts the caret on the line, which keeps the view there as lines come.
        results.SetFocus();
        results.GotoPos(lineStart);
        wxUIActionSimulator mouse;
        mouse.MouseMove(results.ClientToScreen(results.PointFromPosition(lineStart)) +
                        wxPoint(4, results.TextHeight(0) / 2));
        mouse.MouseDblClick();
        return results.GetLine(results.LineFromPosition(lineStart)).BeforeFirst('(').Trim();
    };
    const auto opened = [&](const wxString& path, int line) {
        return frame->GetQueryDoc()->GetFilename() == path && editor.GetSelectedText() == "alpha" &&
               editor.LineFromPosition(editor.GetSelectionStart()) == line;
    };
    int stage = 0; // the steps below are seen done only while the search runs
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!frame->IsFindInFilesRunning())
            return;
        switch (stage) {
        case 0:
            file = openFirstHit();
            if (!file.empty())
                stage = 1;
            break;
        case 1:
            if (!opened(file, 0))
                return;
            editor.SetFocus();
            wxUIActionSimulator().Char(WXK_F4);
            stage = 2;
            break;
        case 2:
            if (!opened(file, 400))
                return;
            // The pane shows which hit is open.
            EXPECT_EQ(results.GetSelectedText(), file + " (401): select alpha from generated_table where n = 1;");
            wxUIActionSimulator().Char(WXK_ESCAPE);
            stage = 3;
            break;
        default: break;
        }
    });
    timer.Start(20);
    Search(frame, "alpha", lookIn);
    ASSERT_TRUE(PumpUntil([&] { return Pane(frame, 0).StartsWith("Find in files c"); }, kWait)) << Pane(frame, 0);
    timer.Stop();
    EXPECT_EQ(stage, 3) << "the search ended before the hits were opened: " << Pane(frame, 3);
    EXPECT_EQ(Pane(frame, 0), "Find in files canceled");
}

TEST_P(FindInFilesUseTest, ClosingTheWindowDuringASearchStopsItAndTheWindowGoes)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    const wxString tree = wxString::FromUTF8(BigTree().string());
    CMessageScript answers{wxID_YES, wxID_NO};
    CWhileSearching close(frame, [frame] { frame->Close(); });
    Search(frame, "alpha", tree);
    ASSERT_TRUE(PumpUntil([&] { return close.Done() && Main().GetConnectionCount() == 0; }, kWait))
        << Main().GetConnectionCount();
    ASSERT_FALSE(answers.Texts().empty());
    EXPECT_EQ(answers.Texts()[0], "Are you sure you wish to stop this Find in Files operation?");
}

TEST(FindInFilesHistory, NewTextsGoOnTopAndTheListKeepsSixteen)
{
    std::vector<wxString> full;
    for (int n = 16; n >= 1; --n)
        full.push_back(wxString::Format("t%d", n));
    const struct {
        const char* what;
        std::vector<wxString> before;
        wxString text;
        bool caseSensitive;
        std::vector<wxString> after;
    } cases[] = {
        {"new on top", {"b", "c"}, "a", true, {"a", "b", "c"}},
        {"known keeps its place", {"b", "c"}, "c", true, {"b", "c"}},
        {"case counts for the text", {"Alpha"}, "alpha", true, {"alpha", "Alpha"}},
        {"case does not count for folders", {"/Data"}, "/data", false, {"/Data"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<wxString> items = c.before;
        AddToFindHistory(items, c.text, c.caseSensitive);
        EXPECT_EQ(items, c.after);
    }
    std::vector<wxString> items = full;
    AddToFindHistory(items, "new", true);
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items.front(), "new");
    EXPECT_EQ(items.back(), "t2");
}

INSTANTIATE_TEST_SUITE_P(Drivers, FindInFilesUseTest, ::testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         [](const ::testing::TestParamInfo<Driver>& info) { return DriverName(info.param); });

} // namespace
