// The query window as a person meets it, on SQLite and PostgreSQL: keys and mouse moves go
// through the display (wxUIActionSimulator), and the checks read what the person sees: the
// window's tab title, status bar texts and tips, the grid's current cell, the menus.
#include "app/ConnectCommands.h"
#include "app/MainFrame.h"
#include "app/MDIClientWnd.h"
#include "app/MruFileManager.h"
#include "app/TorvaneApp.h"
#include "app/TorvaneDocManager.h"
#include "common/CommandIds.h"
#include "common/FlatToolBar.h"
#include "common/ItemComboBoxEx.h"
#include "common/SettingsTable.h"
#include "editor/QryView.h"
#include "editor/SharedFind.h"
#include "editor/TorvaneDoc.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "query/BatchExecution.h"
#include "query/ChildFrame.h"
#include "query/DataLinkDlg.h"
#include "query/MSHFlexGrid.h"
#include "query/QueryKeyRouting.h"
#include "query/ResultCommands.h"
#include "query/ResultView.h"
#include "query/ResultsText.h"
#include "query/TVStatusBar.h"
#include "querycore/OdbcCatalog.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/querylogic/FileSizeLimit.h"
#include "tests/support/SqliteLockHolder.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestTiming.h"
#include "tests/support/WindowManager.h"
#include "tests/window/LongQuery.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/QueryWindowsTest.h"
#include "tests/window/CleanDatabaseWindowTest.h"
#include "tests/window/DialogAnswer.h"
#include "tests/window/WindowTestMain.h"
#include "FileDialogAnswer.h"

#include <gtest/gtest.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/docview.h>
#include <wx/fdrepdlg.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/regex.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stc/stc.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace std::chrono_literals;
using namespace torvane::test;
using window_test::ClipboardText;
using window_test::Editor;
using window_test::Main;
using window_test::Pump;
using window_test::PumpUntil;
using window_test::Settle;

namespace {

const auto kWait = torvane::test::Scaled(15s);

wxString Pane(CChildFrame* frame, int pane)
{
    frame->UpdateStatusPanes();
    return frame->GetQueryStatusBar()->GetStatusText(pane);
}

// The text on the window's tab.
wxString TabText(CChildFrame* frame)
{
    CMDIClientWnd* client = Main().GetMDIClient();
    const int index = client->GetPageIndex(frame);
    return index == wxNOT_FOUND ? wxString("<no tab>") : client->GetPageText(index);
}

void PressKey(int key, int modifiers = wxMOD_NONE)
{
    wxUIActionSimulator().Char(key, modifiers);
    Settle();
}

// Types into the editor, which gets the focus first.
void TypeInEditor(CChildFrame* frame, const wxString& text)
{
    frame->Raise();
    Editor(frame).SetFocus();
    Settle();
    wxUIActionSimulator().Text(text.utf8_str());
    PumpUntil([frame, text] { return Editor(frame).GetText().EndsWith(text); }, kWait);
}

// F5 in the editor, then the end of the run.
void RunWithF5(CChildFrame* frame)
{
    Editor(frame).SetFocus();
    Settle();
    PressKey(WXK_F5);
    ASSERT_TRUE(PumpUntil([frame] { return Pane(frame, 0).StartsWith("Query batch completed"); }, kWait))
        << "the run did not end: " << Pane(frame, 0);
    Pump();
}

// Moves the pointer to the middle of a status bar pane.
void PointAtPane(CChildFrame* frame, int pane)
{
    CTVStatusBar* bar = frame->GetQueryStatusBar();
    wxRect rect;
    ASSERT_TRUE(bar->GetFieldRect(pane, rect));
    wxUIActionSimulator pointer;
    // From outside the bar, so that the move into the pane is seen.
    pointer.MouseMove(bar->ClientToScreen(wxPoint(rect.x + rect.width / 2, -20)));
    Settle();
    pointer.MouseMove(bar->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2)));
    Settle();
}

// Cancels the file dialogs the program opens, before they show, and keeps the file names they
// offered.
class CFileDialogCancel : public window_test::CDialogAnswer<wxFileDialog> {
public:
    CFileDialogCancel()
        : CDialogAnswer([this](wxFileDialog& file) {
              m_offered.push_back(file.GetFilename());
              return wxID_CANCEL;
          })
    {
    }
    const std::vector<wxString>& Offered() const { return m_offered; }

private:
    std::vector<wxString> m_offered;
};

// What the screen shows of a status bar pane, read from the display as it stands now (the
// library's screen DC can hand back what an earlier read found).
wxImage PaneOnScreen(CTVStatusBar& bar, int pane)
{
    using Root = void* (*)();
    using Grab = void* (*)(void*, int, int, int, int);
    using Pixels = unsigned char* (*)(void*);
    using Int = int (*)(void*);
    const auto call = [](const char* name) { return dlsym(RTLD_DEFAULT, name); };
    static const auto root = reinterpret_cast<Root>(call("gdk_get_default_root_window"));
    static const auto grab = reinterpret_cast<Grab>(call("gdk_pixbuf_get_from_window"));
    static const auto pixels = reinterpret_cast<Pixels>(call("gdk_pixbuf_get_pixels"));
    static const auto stride = reinterpret_cast<Int>(call("gdk_pixbuf_get_rowstride"));
    static const auto channels = reinterpret_cast<Int>(call("gdk_pixbuf_get_n_channels"));
    static const auto unref = reinterpret_cast<void (*)(void*)>(call("g_object_unref"));
    wxRect rect;
    if (!bar.GetFieldRect(pane, rect) || rect.IsEmpty())
        return {};
    const wxPoint at = bar.ClientToScreen(rect.GetPosition());
    void* shot = grab(root(), at.x, at.y, rect.width, rect.height);
    if (!shot)
        return {};
    wxImage image(rect.GetSize());
    const unsigned char* data = pixels(shot);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) {
            const unsigned char* p = data + y * stride(shot) + x * channels(shot);
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    unref(shot);
    return image;
}

// Whether the picture stands somewhere in the shot: every pixel that the picture covers whole
// has its colour there.
bool ShowsPicture(const wxImage& shot, const wxImage& picture)
{
    for (int dy = 0; dy + picture.GetHeight() <= shot.GetHeight(); ++dy) {
        for (int dx = 0; dx + picture.GetWidth() <= shot.GetWidth(); ++dx) {
            bool same = true;
            for (int y = 0; same && y < picture.GetHeight(); ++y)
                for (int x = 0; same && x < picture.GetWidth(); ++x)
                    same = (picture.HasAlpha() && picture.GetAlpha(x, y) < 255) ||
                           (shot.GetRed(dx + x, dy + y) == picture.GetRed(x, y) &&
                            shot.GetGreen(dx + x, dy + y) == picture.GetGreen(x, y) &&
                            shot.GetBlue(dx + x, dy + y) == picture.GetBlue(x, y));
            if (same)
                return true;
        }
    }
    return false;
}

class QueryWindowUseTest : public window_test::CleanDatabaseWindowTest {
protected:

    CChildFrame* Open()
    {
        CChildFrame* frame = window_test::OpenQueryWindow(m_connect);
        if (frame) {
            frame->Raise();
            Settle();
        }
        return frame;
    }

    // The connection as the title names it: the database file of SQLite; server, database and
    // user of PostgreSQL.
    wxString ConnectionPart(CChildFrame* frame) const
    {
        if (!IsPostgres()) {
            const std::string key = "Database=";
            const size_t at = m_connect.find(key);
            const size_t end = m_connect.find(';', at);
            return wxString::FromUTF8(m_connect.substr(at + key.size(), end - at - key.size()));
        }
        const CWindowConnection& c = frame->Connection();
        EXPECT_FALSE(c.m_strServerName.empty());
        EXPECT_EQ(c.m_strCurrentCatalog, wxString::FromUTF8(PostgresDatabaseName()));
        EXPECT_EQ(c.m_strUserId, "torvane");
        return c.m_strServerName + ".\"" + wxString::FromUTF8(PostgresDatabaseName()) + "\".torvane";
    }

};

TEST_P(QueryWindowUseTest, TheTitleTellsTheConnectionTheWindowAndItsQuery)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    CTorvaneDoc* doc = frame->GetQueryDoc();
    const wxString connection = ConnectionPart(frame);

    wxRegEx untitled("^(.*) - (Untitled_[0-9]+) - \\(New Query\\)$", wxRE_ADVANCED);
    const wxString first = doc->GetTitle();
    ASSERT_TRUE(untitled.Matches(first)) << first;
    EXPECT_EQ(untitled.GetMatch(first, 1), connection);
    const wxString name = untitled.GetMatch(first, 2);
    EXPECT_EQ(TabText(frame), first);

    // The first key typed marks the title, which takes the text as that key left it.
    TypeInEditor(frame, "select 42 as answer");
    EXPECT_EQ(doc->GetTitle(), connection + " - " + name + "* - (s)");
    EXPECT_EQ(TabText(frame), doc->GetTitle());

    // A run puts its query into the title, the first 15 characters of it.
    RunWithF5(frame);
    const wxString ran = connection + " - " + name + "* - (select 42 as an...)";
    EXPECT_EQ(doc->GetTitle(), ran);
    EXPECT_EQ(TabText(frame), ran);

    // Closing asks about the window by its own name and offers that name for the file.
    CMessageScript answers{wxID_YES};
    CFileDialogCancel fileDialog;
    frame->Close();
    EXPECT_EQ(answers.Texts(), std::vector<wxString>{"Save changes to " + name + "?"});
    EXPECT_EQ(fileDialog.Offered(), std::vector<wxString>{name + ".sql"});
    // Nothing saved, the window stays with its full title.
    ASSERT_EQ(Main().GetConnectionCount(), 1u);
    EXPECT_EQ(doc->GetTitle(), ran);
}

TEST_P(QueryWindowUseTest, TheTitleShowsTheDbmsAndItsVersionWhenAsked)
{
    CSettingsStore::Get().WriteProfileInt("Configure", "Display DBMS Ver", 1);
    CChildFrame* frame = Open();
    CSettingsStore::Get().WriteProfileInt("Configure", "Display DBMS Ver", 0);
    ASSERT_TRUE(frame);
    const wxString title = frame->GetQueryDoc()->GetTitle();
    wxRegEx prefix(IsPostgres() ? "^\\{PostgreSQL [0-9][0-9.]*\\} (.*) - Untitled_[0-9]+ - \\(New Query\\)$"
                                : "^\\{SQLite [0-9][0-9.]*\\} (.*) - Untitled_[0-9]+ - \\(New Query\\)$",
                   wxRE_ADVANCED);
    ASSERT_TRUE(prefix.Matches(title)) << title;
    EXPECT_EQ(prefix.GetMatch(title, 1), ConnectionPart(frame));
    EXPECT_EQ(TabText(frame), title);
}

TEST_P(QueryWindowUseTest, TheResultsGridMovesWithTheKeys)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    Editor(frame).SetText("with recursive c(x) as (select 1 union all select x + 1 from c where x < 200) "
                          "select x, x * 2 as y, 'r' || x as z from c");
    RunWithF5(frame);
    CMSHFlexGrid* grid = frame->GetResultView()->GetCurrentGrid();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(frame->GetResultView()->IsGridVisible());
    ASSERT_EQ(grid->GetRows(), 201);
    const wxString editorText = Editor(frame).GetText();

    // A click on the first cell.
    const wxRect cell = grid->CellToRect(0, 0);
    wxUIActionSimulator mouse;
    mouse.MouseMove(grid->GetGridWindow()->ClientToScreen(grid->CalcScrolledPosition(cell.GetPosition()) +
                                                          wxPoint(cell.width / 2, cell.height / 2)));
    Settle();
    mouse.MouseClick();
    ASSERT_TRUE(PumpUntil([frame] { return Pane(frame, 4) == "Ln 1, Col 1"; }, kWait)) << Pane(frame, 4);

    const struct {
        int key;
        int modifiers;
        const char* place;
    } steps[] = {
        {WXK_DOWN, wxMOD_NONE, "Ln 2, Col 1"},      {WXK_DOWN, wxMOD_NONE, "Ln 3, Col 1"},
        {WXK_RIGHT, wxMOD_NONE, "Ln 3, Col 2"},     {WXK_END, wxMOD_NONE, "Ln 3, Col 3"},
        {WXK_LEFT, wxMOD_NONE, "Ln 3, Col 2"},      {WXK_HOME, wxMOD_NONE, "Ln 3, Col 1"},
        {WXK_UP, wxMOD_NONE, "Ln 2, Col 1"},        {WXK_END, wxMOD_CONTROL, "Ln 200, Col 3"},
        {WXK_UP, wxMOD_NONE, "Ln 199, Col 3"},      {WXK_HOME, wxMOD_CONTROL, "Ln 1, Col 1"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.place);
        PressKey(step.key, step.modifiers);
        EXPECT_TRUE(PumpUntil([frame, &step] { return Pane(frame, 4) == step.place; }, kWait)) << Pane(frame, 4);
    }
    EXPECT_TRUE(grid->RowIsVisible(1));

    // A page down moves by the rows in view and keeps the current row in view; a page up comes back.
    PressKey(WXK_PAGEDOWN);
    EXPECT_TRUE(PumpUntil([grid] { return grid->GetRow() > 3; }, kWait)) << grid->GetRow();
    EXPECT_TRUE(grid->RowIsVisible(grid->GetRow()));
    EXPECT_EQ(Pane(frame, 4), wxString::Format("Ln %d, Col 1", grid->GetRow()));
    PressKey(WXK_PAGEUP);
    EXPECT_TRUE(PumpUntil([frame] { return Pane(frame, 4) == "Ln 1, Col 1"; }, kWait)) << Pane(frame, 4);

    // The keys moved the grid only.
    EXPECT_EQ(Editor(frame).GetText(), editorText);
}

TEST_P(QueryWindowUseTest, ARunShowsTheHiddenOutputPane)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    Editor(frame).SetText("select 1 as a");
    RunWithF5(frame);
    ASSERT_TRUE(frame->IsOutputPaneShown());

    PressKey('2', wxMOD_ALT);
    ASSERT_TRUE(PumpUntil([frame] { return !frame->IsOutputPaneShown(); }, kWait));
    EXPECT_FALSE(frame->GetResultView()->IsShownOnScreen());
    EXPECT_EQ(Pane(frame, 3), "");

    Editor(frame).SetText("select 2 as b");
    RunWithF5(frame);
    EXPECT_TRUE(frame->IsOutputPaneShown());
    EXPECT_TRUE(frame->GetResultView()->IsShownOnScreen());
    EXPECT_TRUE(frame->GetResultView()->IsGridVisible());
    EXPECT_EQ(Pane(frame, 3), "Results grid #1 of 1; 1 row(s); 1 col(s)");
}

// Chooses a command of the window's menu bar as a person does, by its item.
void ChooseMenuItem(CChildFrame* frame, int id)
{
    wxMenuItem* item = frame->GetMenuBar()->FindItem(id);
    ASSERT_TRUE(item);
    frame->GetMenuBar()->UpdateMenus();
    ASSERT_TRUE(item->IsEnabled()) << item->GetItemLabelText();
    item->GetMenu()->SendEvent(id);
    Pump();
}

// The results text (here a failed statement's messages) saved under the name of an existing file
// replaces it, once the desktop's file dialog has asked about it; a save that fails (a full disk)
// says so and keeps the file as it was.
TEST_P(QueryWindowUseTest, SaveAsOfTheResultsTextReplacesAFileTheDialogAskedAbout)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    Editor(frame).SetText("select * from no_such_table");
    RunWithF5(frame);
    CResultView& results = *frame->GetResultView();
    ASSERT_FALSE(results.IsGridVisible());
    results.SetFocus();
    ASSERT_TRUE(PumpUntil([&results] { return wxWindow::FindFocus() == &results; }, kWait));

    const std::filesystem::path folder = NewTempPath("-saved");
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "results.txt").string();
    torvane::test::WriteFile(path, "the old file");
    CFileDialogAnswer files;
    files.Answer(wxString::FromUTF8(path));
    ChooseMenuItem(frame, ID_FILE_SAVE_AS);
    ASSERT_TRUE(PumpUntil([&files] { return files.Done(); }, kWait));
    EXPECT_TRUE(files.AsksBeforeReplacing());
    EXPECT_EQ(files.Title(), "Save As");
    const std::string saved = torvane::test::FileBytes(path);
    EXPECT_NE(saved.find("no_such_table"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("the old file"), std::string::npos) << saved;

    // A name typed without an extension saves a text file; one that exists under that name is
    // asked about first.
    const std::string typed = (folder / "results").string();
    for (int answer : {wxID_NO, wxID_YES}) {
        torvane::test::WriteFile(path, "the old file");
        CMessageScript replace{answer};
        files.Answer(wxString::FromUTF8(typed));
        ChooseMenuItem(frame, ID_FILE_SAVE_AS);
        ASSERT_TRUE(PumpUntil([&files] { return files.Done(); }, kWait));
        Pump();
        EXPECT_EQ(replace.Texts(),
                  std::vector<wxString>{wxString::FromUTF8(path) + " already exists.\nDo you want to replace it?"});
        EXPECT_EQ(torvane::test::FileBytes(path), answer == wxID_YES ? saved : "the old file");
    }
    EXPECT_EQ(torvane::test::Names(folder), std::vector<std::string>{"results.txt"});

    {
        CMessageScript error{wxID_OK};
        const FileSizeLimit full(16);
        files.Answer(wxString::FromUTF8(path));
        ChooseMenuItem(frame, ID_FILE_SAVE_AS);
        ASSERT_TRUE(PumpUntil([&files] { return files.Done(); }, kWait));
        // The settings file cannot be written either, and says so after the save's own message.
        ASSERT_FALSE(error.Texts().empty());
        EXPECT_EQ(error.Texts()[0], "'" + wxString::FromUTF8(path) + "'\nThe disk is full.");
    }
    EXPECT_EQ(torvane::test::FileBytes(path), saved);
    EXPECT_EQ(torvane::test::Names(folder), std::vector<std::string>{"results.txt"});
}

// Values that bring no line end of their own run on in Results in Text as one line, longer than
// the pane shows on one line of its own. What a person takes out of the pane is that text as it
// was written: the line count, Copy of all of it or of a part across the long line, Save As,
// and Find of a text wherever it stands.
TEST_P(QueryWindowUseTest, ValuesWithoutLineEndsComeOutOfThePaneAsWritten)
{
    settings::WriteInt(settings::ResultsInTextWarning, 0);
    CChildFrame* frame = Open();
    settings::WriteInt(settings::ResultsInTextWarning, 1);
    ASSERT_TRUE(frame);
    Editor(frame).SetFocus();
    Settle();
    PressKey('r', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([frame] { return frame->OutputMode().m_bResultsInText != 0; }, kWait));

    constexpr int kValues = 30000;
    Editor(frame).SetText(IsPostgres() ? wxString::Format("SELECT generate_series(1, %d) || ',' AS n", kValues)
                                       : wxString::Format("with recursive c(x) as (select 1 union all select x + 1 "
                                                          "from c where x < %d) select x || ',' as n from c",
                                                          kValues));
    RunWithF5(frame);
    CResultView& results = *frame->GetResultView();
    ASSERT_TRUE(PumpUntil([frame] { return !frame->GetExecution().ResultsText().IsAppending(); }, kWait));
    std::string values;
    for (int i = 1; i <= kValues; ++i)
        values += std::to_string(i) + ",";
    const std::string expected = "n\n-\n" + values;
    EXPECT_EQ(Pane(frame, 3), "Number of lines of text: 3");

    results.SetFocus();
    ASSERT_TRUE(PumpUntil([&results] { return wxWindow::FindFocus() == &results; }, kWait));
    PressKey('a', wxMOD_CONTROL);
    PressKey('c', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), expected);
    // A part from the middle of the long line, well across what one line of the pane holds.
    const size_t from = values.find("20000,"), to = values.find("25000,");
    results.SetSelection(results.PositionFromLine(2), results.PositionFromLine(2));
    ASSERT_TRUE(results.FindNext("20000,", wxFR_DOWN | wxFR_MATCHCASE));
    const int start = results.GetSelectionStart();
    ASSERT_TRUE(results.FindNext("25000,", wxFR_DOWN | wxFR_MATCHCASE));
    results.SetSelection(start, results.GetSelectionStart());
    PressKey(WXK_INSERT, wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), values.substr(from, to - from));
    // Texts that stand across where the pane's own lines of the long line meet: every such
    // place is found, from its start, and copies as it was written.
    const CLongLineBreaks* breaks = frame->GetExecution().ResultsText().ShownBreaks();
    ASSERT_TRUE(breaks);
    ASSERT_GT(breaks->AddedCount(), 10u);
    for (size_t n : {size_t(0), breaks->AddedCount() / 2, breaks->AddedCount() - 1}) {
        const size_t cut = breaks->ToOutput(breaks->AddedAt(n)) - 4; // in the values
        for (size_t before : {size_t(1), size_t(4)}) {
            const std::string find = values.substr(cut - before, 7);
            SCOPED_TRACE(find);
            results.SetSelection(results.PositionFromLine(2), results.PositionFromLine(2));
            CSharedFind::Get().State().StartRound();
            ASSERT_TRUE(results.FindNext(find, wxFR_DOWN | wxFR_MATCHCASE));
            EXPECT_EQ(breaks->ToOutput(results.GetSelectionStart()) - 4, values.find(find));
            PressKey('c', wxMOD_CONTROL);
            EXPECT_EQ(ClipboardText(), find);
        }
    }

    const std::filesystem::path folder = NewTempPath("-values");
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "values.txt").string();
    CFileDialogAnswer files;
    files.Answer(wxString::FromUTF8(path));
    ChooseMenuItem(frame, ID_FILE_SAVE_AS);
    ASSERT_TRUE(PumpUntil([&files] { return files.Done(); }, kWait));
    EXPECT_EQ(torvane::test::FileBytes(path), "n\r\n-\r\n" + values);
    std::filesystem::remove_all(folder);
}

TEST_P(QueryWindowUseTest, ProviderKeywordsAndLiteralsShowInAGridEvenInTextMode)
{
    // Results in Text without its one-time warning.
    settings::WriteInt(settings::ResultsInTextWarning, 0);
    CChildFrame* frame = Open();
    settings::WriteInt(settings::ResultsInTextWarning, 1);
    ASSERT_TRUE(frame);
    // One database per file or per connection: the list has nothing to switch to.
    EXPECT_EQ(frame->GetDatabaseList()->GetStringSelection(), "<Not supported>");
    EXPECT_FALSE(frame->GetDatabaseList()->IsEnabled());

    Editor(frame).SetFocus();
    Settle();
    PressKey('r', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([frame] { return frame->OutputMode().m_bResultsInText != 0; }, kWait));

    const struct {
        int id;
        const char* note;
        const char* column;
        const char* row; // a row the list holds
    } lists[] = {
        {ID_DUMP_KEYWORDS, "Provider-specific keywords // IDBInfo::GetKeywords*", "Keyword", nullptr},
        {ID_DUMP_LITERALS, "Provider-specific literals // IDBInfo::GetLiteralInfo*", "LiteralName", "QUOTE"},
    };
    for (const auto& list : lists) {
        ChooseMenuItem(frame, list.id);
        ASSERT_TRUE(PumpUntil([frame] { return !frame->IsExecuting(); }, kWait));
        EXPECT_TRUE(Editor(frame).GetText().Contains(list.note)) << Editor(frame).GetText();
        ASSERT_TRUE(frame->GetResultView()->IsGridVisible()) << list.note;
        CMSHFlexGrid* grid = frame->GetResultGrid(1);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->GetTextMatrix(0, 1), list.column);
        EXPECT_GT(grid->GetRows(), 2) << list.note;
        if (list.row) {
            bool found = false;
            for (int r = 1; r < grid->GetRows(); ++r)
                found = found || grid->GetTextMatrix(r, 1) == list.row;
            EXPECT_TRUE(found) << list.row;
        }
        EXPECT_EQ(Pane(frame, 0), "Query batch completed");
        // Text output comes back for the window's own runs.
        EXPECT_TRUE(frame->OutputMode().m_bResultsInText);
    }
}

TEST_P(QueryWindowUseTest, GeneratedSqlLeavesTheEditorAtTheStartOfItsLines)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    wxStyledTextCtrl& edit = Editor(frame);
    // A line wider than the editor, with the caret at its end: the view is scrolled sideways.
    edit.SetText("select 1 as " + wxString('x', 400));
    edit.DocumentEnd();
    Settle();
    ASSERT_GT(edit.GetXOffset(), 0);
    ChooseMenuItem(frame, ID_DUMP_KEYWORDS);
    ASSERT_TRUE(PumpUntil([frame] { return !frame->IsExecuting(); }, kWait));
    Settle();
    EXPECT_EQ(edit.GetXOffset(), 0) << edit.GetText();
}

TEST_P(QueryWindowUseTest, ASashMovedWithTheMouseKeepsItsShareThroughResizes)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    wxWindow& upper = *frame->GetEditorPane()->GetParent(); // the schema and editor row
    wxWindow& results = *frame->GetResultView();
    const auto editorShare = [&] {
        const int above = upper.GetScreenRect().height, below = results.GetScreenRect().height;
        return double(above) / (above + below);
    };
    const auto resize = [frame](const wxSize& size) {
        const wxSize before = frame->GetSize();
        Main().SetSize(size);
        PumpUntil([frame, before] { return frame->GetSize() != before; }, kWait);
        Settle();
    };
    // The window in use for a while: its first sizes, which set the default panes, are past.
    const wxSize original = Main().GetSize();
    for (const wxSize& size : {wxSize(800, 600), wxSize(900, 650), original})
        resize(size);
    // The sash between the editor row and the results, dragged up to about a third.
    const wxRect top = upper.GetScreenRect(), bottom = results.GetScreenRect();
    const int x = bottom.x + bottom.width / 2;
    const int sash = (top.GetBottom() + bottom.GetTop()) / 2;
    const int to = top.y + (bottom.GetBottom() - top.y) / 3;
    wxUIActionSimulator mouse;
    mouse.MouseMove(x, sash);
    Settle();
    mouse.MouseDown();
    Settle();
    mouse.MouseMove(x, (sash + to) / 2);
    Settle();
    mouse.MouseMove(x, to);
    Settle();
    mouse.MouseUp();
    Settle();
    const double dragged = editorShare();
    EXPECT_NEAR(dragged, 1.0 / 3, 0.05);

    for (const wxSize& size : {wxSize(600, 420), original}) {
        resize(size);
        EXPECT_NEAR(editorShare(), dragged, 0.02) << size.x << "x" << size.y;
    }
}

TEST_P(QueryWindowUseTest, TheElapsedTimePaneHoldsTheLongestTimeFromTheStart)
{
    for (const int ms : {1, 0}) {
        CSettingsStore::Get().WriteProfileInt("Configure", "MsAccuracy", ms);
        CChildFrame* frame = Open();
        ASSERT_TRUE(frame);
        CTVStatusBar* bar = frame->GetQueryStatusBar();
        wxRect pane;
        ASSERT_TRUE(bar->GetFieldRect(2, pane));
        EXPECT_GE(pane.width, bar->GetTextExtent(ms ? "Exec time: 88:88:88.888" : "Exec time: 88:88:88").GetWidth())
            << "milliseconds " << ms;
        if (!ms) {
            EXPECT_LT(pane.width, bar->GetTextExtent("Exec time: 88:88:88.888").GetWidth());
        }
        frame->GetQueryDoc()->Modify(false);
        frame->Close(true);
        Pump();
    }
    CSettingsStore::Get().WriteProfileInt("Configure", "MsAccuracy", 1);
}

TEST_P(QueryWindowUseTest, StatusPanesShowTheirTipsUnderThePointer)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    CTVStatusBar* bar = frame->GetQueryStatusBar();
    PointAtPane(frame, CTVStatusBar::kAutoCommitPane);
    EXPECT_TRUE(PumpUntil([bar] { return bar->GetToolTipText() == "Autocommit mode is on"; }, kWait))
        << bar->GetToolTipText();

    Editor(frame).SetText("select 1 as a");
    RunWithF5(frame);
    PointAtPane(frame, 0);
    EXPECT_TRUE(PumpUntil([bar] { return bar->GetToolTipText() == "Query batch completed"; }, kWait))
        << bar->GetToolTipText();
    window_test::CloseQueryWindows();

    // A window that keeps its transactions open says so.
    CSettingsStore::Get().WriteProfileInt("Configure", "Auto Commit", 0);
    frame = Open();
    CSettingsStore::Get().WriteProfileInt("Configure", "Auto Commit", 1);
    ASSERT_TRUE(frame);
    const wxString mode = frame->Connection().m_bAutoCommit ? "Autocommit mode is on" : "Autocommit mode is off";
    if (IsPostgres()) {
        EXPECT_EQ(mode, "Autocommit mode is off");
    }
    bar = frame->GetQueryStatusBar();
    PointAtPane(frame, CTVStatusBar::kAutoCommitPane);
    EXPECT_TRUE(PumpUntil([bar, mode] { return bar->GetToolTipText() == mode; }, kWait)) << bar->GetToolTipText();
}

// The autocommit pane shows the autocommit picture, a database in the colour of the window's
// mode: green while each statement commits at once, red while a transaction stays open.
TEST_P(QueryWindowUseTest, TheAutocommitPaneShowsItsPictureInTheModesColour)
{
    for (const int autoCommit : {1, 0}) {
        CSettingsStore::Get().WriteProfileInt("Configure", "Auto Commit", autoCommit);
        CChildFrame* frame = Open();
        CSettingsStore::Get().WriteProfileInt("Configure", "Auto Commit", 1);
        ASSERT_TRUE(frame);
        CTVStatusBar& bar = *frame->GetQueryStatusBar();
        const wxColour colour = frame->Connection().m_bAutoCommit ? wxColour(0, 128, 0) : wxColour(128, 0, 0);
        if (!autoCommit && IsPostgres()) {
            EXPECT_EQ(colour, wxColour(128, 0, 0));
        }
        const wxImage picture = bar.GetAutoCommitImage().ConvertToImage();
        ASSERT_EQ(picture.GetSize(), wxSize(16, 16));
        bar.Refresh();
        EXPECT_TRUE(PumpUntil([&] { return ShowsPicture(PaneOnScreen(bar, CTVStatusBar::kAutoCommitPane), picture); },
                              kWait))
            << "autocommit setting " << autoCommit;
        // The mode's colour is the picture's, and the picture is more than a block of it.
        const wxImage shown = PaneOnScreen(bar, CTVStatusBar::kAutoCommitPane);
        std::set<std::tuple<int, int, int>> colours;
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x)
                colours.insert({shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y)});
        EXPECT_TRUE(colours.count({colour.Red(), colour.Green(), colour.Blue()})) << "autocommit setting " << autoCommit;
        EXPECT_TRUE(colours.count({255, 255, 255})) << "no white arrow; autocommit setting " << autoCommit;
        EXPECT_GT(colours.size(), 4u) << "autocommit setting " << autoCommit;
        window_test::CloseQueryWindows();
    }
}

// A script of one-row batches, each ended by a GO line.
wxString OneRowBatches(int count)
{
    wxString script;
    for (int i = 1; i <= count; ++i)
        script += wxString::Format("SELECT %d AS n\nGO\n", i);
    return script;
}

// The panes as the status bar shows them now, read without asking the window to update them.
wxString ShownPane(CChildFrame* frame, int pane)
{
    return frame->GetQueryStatusBar()->GetStatusText(pane);
}

// The batches of a long script end faster than the panes are redrawn; once the run has ended the
// panes show its end exactly, in grid mode and in Results in Text.
TEST_P(QueryWindowUseTest, AfterAScriptOfManyBatchesThePanesShowItsEnd)
{
    constexpr int kBatches = 150;
    for (const bool text : {false, true}) {
        CChildFrame* frame = Open();
        ASSERT_TRUE(frame);
        frame->OutputMode().m_bResultsInText = text ? 1 : 0;
        frame->Connection().m_bResultsInTextWarning = 0;
        Editor(frame).SetText(OneRowBatches(kBatches));
        Editor(frame).SetFocus();
        Settle();
        PressKey(WXK_F5);
        ASSERT_TRUE(window_test::RunLoopUntil([frame] { return !frame->IsExecuting(); }, kWait)) << "text " << text;
        EXPECT_EQ(ShownPane(frame, 0), "Query batch completed") << "text " << text;
        EXPECT_TRUE(ShownPane(frame, 2).StartsWith("Exec time: 00:")) << ShownPane(frame, 2);
        if (text) {
            // Each batch writes its column name, a rule, its value, a blank line and the row
            // count, and a blank line after that.
            EXPECT_EQ(ShownPane(frame, 3),
                      wxString::Format("Number of lines of text: %d", frame->GetResultView()->GetLineCount()));
            EXPECT_GT(frame->GetResultView()->GetLineCount(), kBatches * 3);
        } else {
            EXPECT_EQ(ShownPane(frame, 3), wxString::Format("Results grid #1 of %d; 1 row(s); 1 col(s)", kBatches));
        }
        frame->GetQueryDoc()->Modify(false);
        window_test::CloseQueryWindows();
    }
}

// A second process holds the database for itself, so the last batch of the script waits in the
// driver: meanwhile the panes show the end of the batch before it, however soon that came after
// the one before.
TEST_P(QueryWindowUseTest, WhileABatchWaitsForALockThePanesShowTheBatchBeforeIt)
{
    if (IsPostgres())
        GTEST_SKIP() << "the lock is a second SQLite process's";
    constexpr int kBatches = 40;
    torvane::test::ExecDirect(m_connect, "CREATE TABLE waited (n INTEGER)");

    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    frame->Connection().m_bResultsInTextWarning = 0;
    // The window's connection knows the table before the lock is taken: the SELECTs without a
    // table then never wait for it.
    Editor(frame).SetText("SELECT count(*) AS c FROM waited");
    RunWithF5(frame);

    std::optional<torvane::test::SqliteLockHolder> holder;
    ASSERT_NO_THROW(holder.emplace(torvane::test::SqliteDatabasePath(m_connect)));

    Editor(frame).SetText(OneRowBatches(kBatches) + "SELECT count(*) AS c FROM waited\n");
    Editor(frame).SetFocus();
    Settle();
    PressKey(WXK_F5);
    const wxString before = wxString::Format("Results grid #1 of %d; 1 row(s); 1 col(s)", kBatches);
    EXPECT_TRUE(window_test::RunLoopUntil([&] { return ShownPane(frame, 3) == before; }, kWait))
        << ShownPane(frame, 3);
    EXPECT_TRUE(frame->IsExecuting());
    EXPECT_EQ(ShownPane(frame, 0), "Executing query batch...");

    holder->Release();
    ASSERT_TRUE(window_test::RunLoopUntil([frame] { return !frame->IsExecuting(); }, kWait));
    EXPECT_EQ(ShownPane(frame, 0), "Query batch completed");
    EXPECT_EQ(ShownPane(frame, 3), wxString::Format("Results grid #1 of %d; 1 row(s); 1 col(s)", kBatches + 1));
    frame->GetQueryDoc()->Modify(false);
}

INSTANTIATE_TEST_SUITE_P(Drivers, QueryWindowUseTest, ::testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         [](const ::testing::TestParamInfo<Driver>& info) { return DriverName(info.param); });

// What does not depend on the database: on SQLite.
class QueryWindowLookTest : public window_test::QueryWindowsTest {};

TEST_F(QueryWindowLookTest, EveryToolbarButtonHasAPictureOfItsOwn)
{
    CChildFrame* frame = window_test::OpenQueryWindow(NewSqliteConnectionString());
    ASSERT_TRUE(frame);
    CFlatToolBar* toolbar = window_test::ToolBarOf(*frame);
    ASSERT_TRUE(toolbar);

    const auto pixels = [](const wxBitmap& bitmap) {
        wxImage image = bitmap.ConvertToImage();
        if (!image.HasAlpha())
            image.InitAlpha();
        const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
        return std::string(reinterpret_cast<const char*>(image.GetData()), count * 3) +
               std::string(reinterpret_cast<const char*>(image.GetAlpha()), count);
    };
    const std::string missing =
        pixels(wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_TOOLBAR, wxSize(16, 16)));
    std::set<std::string> seen;
    std::vector<int> ids;
    for (const wxToolBarToolBase* tool : toolbar->Tools()) {
        if (!tool->IsButton())
            continue;
        SCOPED_TRACE(tool->GetLabel().utf8_string());
        ids.push_back(tool->GetId());
        const wxBitmap bitmap = tool->GetNormalBitmap();
        ASSERT_TRUE(bitmap.IsOk());
        EXPECT_EQ(bitmap.GetSize(), wxSize(16, 16));
        const std::string picture = pixels(bitmap);
        EXPECT_NE(picture, missing);
        // Something is drawn: opaque pixels make up a fair part of the picture.
        const std::string alpha = picture.substr(16 * 16 * 3);
        EXPECT_GT(std::count_if(alpha.begin(), alpha.end(), [](char a) { return static_cast<unsigned char>(a) > 128; }),
                  30);
        EXPECT_TRUE(seen.insert(picture).second) << "shares its picture with another button";
    }
    EXPECT_EQ(ids, (std::vector<int>{ID_QUERY_EXECUTE, ID_QUERY_CANCEL, ID_RESULTS_IN_TEXT, ID_MESSAGES_MODE,
                                     ID_VIEW_SCHEMA, ID_VIEW_OUTPUT, ID_PREVIOUS_GRID, ID_NEXT_GRID}));
}

TEST_F(QueryWindowLookTest, InANarrowWindowTheToolbarWrapsAndEveryToolStaysInSightAndWorks)
{
    CChildFrame* frame = window_test::OpenQueryWindow(NewSqliteConnectionString());
    ASSERT_TRUE(frame);
    CFlatToolBar* toolbar = window_test::ToolBarOf(*frame);
    ASSERT_TRUE(toolbar);
    const wxRect oldRect = Main().GetRect();
    const int oneRow = toolbar->GetSize().y;

    Main().SetSize(wxSize(520, oldRect.height));
    ASSERT_TRUE(PumpUntil([frame] { return frame->GetSize().x <= 520; }, kWait)) << frame->GetSize().x;
    Settle();
    const wxRect client(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
    const wxRect list = frame->GetDatabaseList()->GetScreenRect();
    EXPECT_TRUE(client.Contains(list)) << "list at " << list.x << "," << list.y << " " << list.width << "x"
                                       << list.height << ", window " << client.width << "x" << client.height;
    EXPECT_GE(list.width, 205) << "the list was squeezed";
    const wxRect bar = toolbar->GetScreenRect();
    EXPECT_TRUE(bar.Contains(list));
    EXPECT_GT(bar.height, oneRow) << "the bar kept one row";
    // The panes start below the bar's last row.
    EXPECT_GE(frame->GetQueryView()->GetEditCtrl()->GetScreenRect().y, bar.GetBottom());
    for (const wxToolBarToolBase* tool : toolbar->Tools()) {
        const wxRect group = toolbar->ToolBarOf(tool->GetId())->GetScreenRect();
        EXPECT_TRUE(client.Contains(group)) << tool->GetShortHelp();
        EXPECT_FALSE(group.Intersects(list)) << tool->GetShortHelp();
    }

    // A click on the Schema button hides the schema pane and a second shows it again.
    wxToolBar* group = toolbar->ToolBarOf(ID_VIEW_SCHEMA);
    ASSERT_TRUE(group);
    // The button leads its group, and the toolkit lays tool buttons out about as wide as the
    // bar is high.
    ASSERT_EQ(group->GetToolPos(ID_VIEW_SCHEMA), 0);
    const int middle = group->GetClientSize().y / 2;
    const wxPoint target = group->ClientToScreen(wxPoint(middle, middle));
    ASSERT_TRUE(frame->IsSchemaPaneShown());
    frame->Raise();
    Settle();
    for (bool shown : {false, true}) {
        wxUIActionSimulator sim;
        sim.MouseMove(target);
        Settle();
        sim.MouseClick();
        EXPECT_TRUE(PumpUntil([frame, shown] { return frame->IsSchemaPaneShown() == shown; }, kWait));
        EXPECT_TRUE(PumpUntil([group, shown] { return group->GetToolState(ID_VIEW_SCHEMA) == shown; }, kWait));
    }

    Main().SetSize(oldRect);
    EXPECT_TRUE(PumpUntil([toolbar, oneRow] { return toolbar->GetSize().y == oneRow; }, kWait))
        << "back in one row: " << toolbar->GetSize().y << " against " << oneRow;
}

TEST_F(QueryWindowLookTest, TheEditorTakesNoMoreThanItsLimit)
{
    CChildFrame* frame = window_test::OpenQueryWindow(NewSqliteConnectionString());
    ASSERT_TRUE(frame);
    wxStyledTextCtrl& edit = Editor(frame);
    // Two characters short of the limit, a thousand of them two bytes long: more bytes than the
    // limit, so the characters are what is counted. In lines of 100, as a long script would be.
    const long limit = CQryView::kMaxTextLength;
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "\xC3\xA9";
    text.reserve(static_cast<size_t>(limit) + 1000);
    for (long chars = 1000; chars < limit - 2; ++chars)
        text += chars % 100 == 99 ? '\n' : 'a';
    text.back() = 'a';
    edit.AddTextRaw(text.data(), static_cast<int>(text.size()));
    ASSERT_EQ(edit.GetTextLength(), static_cast<int>(text.size()));

    edit.DocumentEnd();
    frame->Raise();
    edit.SetFocus();
    Settle();
    wxUIActionSimulator().Text("xyz");
    PumpUntil([&edit, &text] { return edit.GetTextLength() >= static_cast<int>(text.size()) + 2; }, kWait);
    Settle();
    EXPECT_EQ(edit.GetTextLength(), static_cast<int>(text.size()) + 2);
    EXPECT_EQ(edit.GetTextRange(edit.GetTextLength() - 3, edit.GetTextLength()), "axy");

    // Nothing more goes in, however it comes; a CR LF line break counts as one character.
    edit.DocumentEnd();
    edit.AddText("more text");
    EXPECT_EQ(edit.GetTextLength(), static_cast<int>(text.size()) + 2);
    edit.DeleteRange(edit.GetTextLength() - 2, 2);
    edit.DocumentEnd();
    edit.AddText("\r\nzz");
    EXPECT_EQ(edit.GetTextRange(edit.GetTextLength() - 4, edit.GetTextLength()), "a\r\nz");
    frame->GetQueryDoc()->Modify(false);
}

TEST_F(QueryWindowLookTest, DialogsHaveTheirNaturalSizeInTheMiddleOfTheMainWindow)
{
    // A parent not yet on screen, as a query window is while its connection is asked for.
    auto* hidden = new wxFrame(&Main(), wxID_ANY, "hidden");
    CDataLinkDlg dialog(hidden);
    dialog.Show();
    Settle();
    PumpUntil([&dialog] { return dialog.IsShownOnScreen(); }, kWait);
    const wxSize need = dialog.GetSizer()->GetMinSize();
    EXPECT_GE(dialog.GetClientSize().x, need.x);
    EXPECT_GE(dialog.GetClientSize().y, need.y);
    std::vector<wxWindow*> pending{&dialog};
    int buttons = 0;
    while (!pending.empty()) {
        wxWindow* window = pending.back();
        pending.pop_back();
        for (wxWindow* child : window->GetChildren())
            pending.push_back(child);
        if (auto* button = dynamic_cast<wxButton*>(window)) {
            ++buttons;
            SCOPED_TRACE(button->GetLabel().utf8_string());
            EXPECT_GE(button->GetSize().y, button->GetBestSize().y);
            EXPECT_GE(button->GetSize().x, button->GetBestSize().x);
        }
    }
    EXPECT_GE(buttons, 4);
    const wxPoint centre = dialog.GetScreenRect().GetPosition() + dialog.GetSize() / 2;
    const wxPoint mainCentre = Main().GetScreenRect().GetPosition() + Main().GetSize() / 2;
    EXPECT_NEAR(centre.x, mainCentre.x, 2);
    EXPECT_NEAR(centre.y, mainCentre.y, 2);
    dialog.Hide();
    hidden->Destroy();
}

TEST_F(QueryWindowLookTest, ConnectSubmenusShowTheirItemsTheFirstTimeTheyOpen)
{
    CMruFileList* logins = TheApp().GetDsnLessLoginManager().GetList(0);
    ASSERT_TRUE(logins);
    logins->Add(TheApp().GetTempFolder() + "SQLite3");
    CConnectCommands& commands = *Main().GetConnectCommands();
    ASSERT_EQ(commands.GetDriverMenu()->GetMenuItemCount(), 1u) << "only its placeholder so far";
    const size_t drivers = commands.GetDriverCommands().size();
    ASSERT_GT(drivers, 0u);

    // The File menu opened from the keyboard fills its submenus before they are shown.
    Main().Raise();
    Main().SetFocus();
    Settle();
    PressKey('F', wxMOD_ALT);
    const bool filled = PumpUntil(
        [&commands, drivers] {
            return commands.GetDriverMenu()->GetMenuItemCount() == drivers &&
                   commands.GetRecentDsnLessMenu()->FindItemByPosition(0)->GetItemLabelText() == "1 SQLite3";
        },
        kWait);
    PressKey(WXK_ESCAPE);
    EXPECT_TRUE(filled);
    const wxMenuItemList& items = commands.GetDriverMenu()->GetMenuItems();
    ASSERT_EQ(items.size(), drivers);
    EXPECT_EQ(items.front()->GetItemLabelText(), commands.GetDriverCommands().begin()->second.name + "...");
}

TEST_F(QueryWindowLookTest, AQuerySavedUnderANewNameJoinsTheRecentFiles)
{
    CChildFrame* frame = window_test::OpenQueryWindow(NewSqliteConnectionString());
    ASSERT_TRUE(frame);
    Editor(frame).SetText("select 1");
    CFileDialogAnswer files;
    // File > Recent Files as the menu lists it.
    const auto recentFiles = [frame] {
        std::vector<wxString> labels;
        wxMenuItem* recent = frame->GetMenuBar()->FindItem(ID_MENU_RECENT_FILES);
        for (wxMenuItem* item : recent->GetSubMenu()->GetMenuItems())
            labels.push_back(item->GetItemLabelText());
        return labels;
    };
    const std::vector<wxString> before = recentFiles();

    // Save of an untitled window asks for a name; the file then heads the list.
    const wxString first = wxString::FromUTF8(NewTempPath("-first save.sql"));
    files.Answer(first);
    ChooseMenuItem(frame, ID_FILE_SAVE);
    ASSERT_TRUE(PumpUntil([&files] { return files.Done(); }, kWait));
    EXPECT_EQ(torvane::test::FileBytes(first.utf8_string()), "select 1");
    std::vector<wxString> recent = recentFiles();
    ASSERT_FALSE(recent.empty());
    // The menu names a file; the list keeps its whole path.
    EXPECT_EQ(recent[0], "1 " + wxFileName(first).GetFullName());
    wxFileHistory* history = TheApp().GetDocManager()->GetFileHistory();
    EXPECT_EQ(history->GetHistoryFile(0), first);

    // Save As under another name puts that one on top, the first below it.
    const wxString second = wxString::FromUTF8(NewTempPath("-saved as.sql"));
    files.Answer(second);
    ChooseMenuItem(frame, ID_FILE_SAVE_AS);
    ASSERT_TRUE(PumpUntil([&files] { return files.Done(); }, kWait));
    EXPECT_EQ(torvane::test::FileBytes(second.utf8_string()), "select 1");
    recent = recentFiles();
    ASSERT_GE(recent.size(), 2u);
    EXPECT_EQ(recent[0], "1 " + wxFileName(second).GetFullName());
    EXPECT_EQ(recent[1], "2 " + wxFileName(first).GetFullName());
    EXPECT_EQ(history->GetHistoryFile(0), second);
    EXPECT_EQ(recent.size(), std::min<size_t>(before.size() + 2, 9));
}

// Takes the picture a message box shows beside its text once the box is up, and closes it.
class CMessageBoxPicture : public wxModalDialogHook {
public:
    CMessageBoxPicture()
    {
        Register();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
        m_timer.Start(20);
    }
    ~CMessageBoxPicture() override
    {
        m_timer.Stop();
        Unregister();
    }
    std::vector<wxImage> pictures;

protected:
    int Enter(wxDialog* dialog) override
    {
        m_box = dialog;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { m_box = nullptr; }

private:
    void Poll()
    {
        if (!m_box || !m_box->IsShown())
            return;
        wxImage picture;
        for (wxWindow* child : m_box->GetChildren())
            if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(child))
                picture = bitmap->GetBitmap().ConvertToImage();
        pictures.push_back(picture);
        m_box->EndModal(wxID_OK);
        m_box = nullptr;
    }

    int m_key;
    wxTimer m_timer;
    wxDialog* m_box = nullptr;
};

TEST_F(QueryWindowLookTest, MessageBoxesShowTheSignOfTheirKind)
{
    struct Case {
        long style;
        wxArtID sign;
    };
    const Case cases[] = {
        {wxOK | wxICON_STOP, wxART_ERROR},
        {wxYES_NO | wxICON_QUESTION, wxART_QUESTION},
        {wxOK | wxICON_INFORMATION, wxART_INFORMATION},
        {wxOK | wxICON_EXCLAMATION, wxART_WARNING},
    };
    for (const Case& c : cases) {
        CMessageBoxPicture box;
        TVMessageBox("A message", c.style);
        ASSERT_EQ(box.pictures.size(), 1u) << c.sign;
        const wxImage& shown = box.pictures.front();
        ASSERT_TRUE(shown.IsOk()) << c.sign << ": the box shows no picture";
        const wxImage sign = wxArtProvider::GetBitmap(c.sign, wxART_MESSAGE_BOX).ConvertToImage();
        ASSERT_TRUE(sign.IsOk()) << c.sign;
        ASSERT_EQ(shown.GetSize(), sign.GetSize()) << c.sign;
        EXPECT_EQ(0, memcmp(shown.GetData(), sign.GetData(), static_cast<size_t>(sign.GetWidth()) * sign.GetHeight() * 3))
            << c.sign;
    }
}

// A box with a short text and a long caption (a plugin's name): the title bar shows the whole
// caption, in its bold face, beside its icon and Close button.
TEST_F(QueryWindowLookTest, MessageBoxesAreWideEnoughForTheirCaptions)
{
    struct Shown : wxModalDialogHook {
        Shown()
        {
            Register();
            timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
                if (!box || !box->IsShown())
                    return;
                const wxFont bold = box->GetFont().Bold();
                box->GetTextExtent(box->GetTitle(), &caption, nullptr, nullptr, nullptr, &bold);
                caption += box->FromDIP(100);
                width = box->GetClientSize().x;
                box->EndModal(wxID_OK);
                box = nullptr;
            });
            timer.Start(20);
        }
        ~Shown() override
        {
            timer.Stop();
            Unregister();
        }
        int Enter(wxDialog* dialog) override
        {
            box = dialog;
            return wxID_NONE;
        }
        void Exit(wxDialog*) override { box = nullptr; }
        wxTimer timer;
        wxDialog* box = nullptr;
        int caption = 0;
        int width = 0;
    } shown;
    TVMessageBox("Saved.", wxOK | wxICON_INFORMATION, nullptr, "ODBC Driver Info Component");
    ASSERT_GT(shown.width, 0) << "no box showed";
    EXPECT_GE(shown.width, shown.caption);
}

// Answers each message box, shown on the display, with a key (Enter unless another is given)
// typed once it is up.
class CMessageBoxKey : public wxModalDialogHook {
public:
    explicit CMessageBoxKey(int key = WXK_RETURN) : m_key(key)
    {
        Register();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
        m_timer.Start(100);
    }
    ~CMessageBoxKey() override
    {
        m_timer.Stop();
        Unregister();
    }
    int Answered() const { return m_answered; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<wxMessageDialogBase*>(dialog)) {
            m_box = dialog;
            m_ticks = 0;
        }
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == m_box) {
            m_box = nullptr;
            ++m_answered;
        }
    }

private:
    void Poll()
    {
        // A few ticks for the box to come up and take the keys.
        if (m_box && ++m_ticks % 5 == 0)
            wxUIActionSimulator().Char(m_key);
    }

    int m_key;
    wxTimer m_timer;
    wxDialog* m_box = nullptr;
    int m_ticks = 0;
    int m_answered = 0;
};

// The program's find dialog while it shows.
wxFindReplaceDialog* ShownFindDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxFindReplaceDialog*>(window); dialog && dialog->IsShown())
            return dialog;
    return nullptr;
}

TEST_F(QueryWindowLookTest, AfterItsMessageTheFindDialogTakesTheKeysAgain)
{
    // Where the focus goes when a box closes is the desktop's decision.
    torvane::test::CWindowManager desktop;
    if (!desktop.Running())
        GTEST_SKIP() << "no window manager (openbox)";
    CChildFrame* frame = window_test::OpenQueryWindow(NewSqliteConnectionString());
    ASSERT_TRUE(frame);
    Editor(frame).SetText("select 1");
    frame->GetQueryDoc()->Modify(false);
    CMessageBoxKey boxes;
    for (const int key : {'F', 'H'}) {
        SCOPED_TRACE(key == 'F' ? "Find" : "Replace");
        frame->Raise();
        Editor(frame).SetFocus();
        Settle();
        PressKey(key, wxMOD_CONTROL);
        ASSERT_TRUE(PumpUntil([] { return ShownFindDialog() != nullptr; }, kWait));
        Settle();
        // A text the editor does not hold: Enter (Find Next) finds nothing, the message says so.
        PressKey('a', wxMOD_CONTROL);
        wxUIActionSimulator().Text("zzz");
        Settle();
        const int before = boxes.Answered();
        PressKey(WXK_RETURN);
        ASSERT_TRUE(PumpUntil([&boxes, before] { return boxes.Answered() == before + 1; }, kWait));
        Settle();
        // Enter reaches the dialog again, and then Escape closes it.
        PressKey(WXK_RETURN);
        EXPECT_TRUE(PumpUntil([&boxes, before] { return boxes.Answered() == before + 2; }, kWait))
            << "Enter did not reach the dialog";
        Settle();
        PressKey(WXK_ESCAPE);
        EXPECT_TRUE(PumpUntil([] { return ShownFindDialog() == nullptr; }, kWait)) << "Escape did not reach the dialog";
        if (wxFindReplaceDialog* dialog = ShownFindDialog())
            dialog->Close();
        Pump();
    }
}

TEST_F(QueryWindowLookTest, TheDatabaseListTellsWhatItIsForAndItsKeyWorks)
{
    CChildFrame* frame = window_test::OpenQueryWindow(NewSqliteConnectionString());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetDatabaseList()->GetToolTipText(), "Change Database Context (Alt+D)");
    frame->Raise();
    Editor(frame).SetFocus();
    Settle();
    PressKey('d', wxMOD_ALT);
    EXPECT_TRUE(PumpUntil([frame] { return frame->GetDatabaseList()->HasFocus(); }, kWait));
}

} // namespace

namespace {

// Results in Text as the Query menu shows it, opened with Alt+Q: whether it is checked.
std::optional<bool> ResultsInTextChecked()
{
    const auto shown =
        window_test::MenuAsShown(Main(), [] { wxUIActionSimulator().Char('Q', wxMOD_ALT); }, kWait);
    if (!shown)
        return std::nullopt;
    for (const window_test::ShownMenuItem& item : *shown)
        if (item.id == ID_RESULTS_IN_TEXT)
            return item.checked;
    return std::nullopt;
}

// Whether the Results in Text button of the window's toolbar shows pressed.
bool ResultsInTextPressed(CFlatToolBar& toolbar)
{
    wxToolBar* group = toolbar.ToolBarOf(ID_RESULTS_IN_TEXT);
    return group && group->GetToolState(ID_RESULTS_IN_TEXT);
}

// Runs a one-row query with F5 and tells how its result showed: "grid" or "text".
std::string NextRunShows(CChildFrame* frame)
{
    Editor(frame).SetText("select 1 as a");
    RunWithF5(frame);
    const wxString pane = Pane(frame, 3);
    if (pane.StartsWith("Results grid #1 of 1"))
        return "grid";
    if (pane.StartsWith("Number of lines of text:"))
        return "text";
    return pane.utf8_string();
}

TEST_P(QueryWindowUseTest, CtrlRDuringARunLeavesTheModeItsMarkAndItsButtonInStep)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    CFlatToolBar* toolbar = window_test::ToolBarOf(*frame);
    ASSERT_TRUE(toolbar);
    Editor(frame).SetText(wxString::FromUTF8(window_test::LongQuery(GetParam())));
    Editor(frame).SetFocus();
    Settle();
    PressKey(WXK_F5);
    ASSERT_TRUE(window_test::WaitForLongQuery(*frame, GetParam(), m_connect));

    // Refused while the run goes: nothing changes, now or for the next run.
    PressKey('R', wxMOD_CONTROL);
    PressKey(WXK_PAUSE, wxMOD_ALT);
    ASSERT_TRUE(PumpUntil([frame] { return !frame->IsExecuting(); }, kWait));
    Pump();
    EXPECT_EQ(ResultsInTextChecked(), std::optional<bool>(false));
    EXPECT_FALSE(ResultsInTextPressed(*toolbar));
    EXPECT_EQ(NextRunShows(frame), "grid");

    // Once the run has ended the key switches, and the three agree again.
    CMessageScript noWarning{wxID_YES};
    Editor(frame).SetFocus();
    Settle();
    PressKey('R', wxMOD_CONTROL);
    EXPECT_EQ(ResultsInTextChecked(), std::optional<bool>(true));
    EXPECT_TRUE(PumpUntil([toolbar] { return ResultsInTextPressed(*toolbar); }, kWait));
    EXPECT_EQ(NextRunShows(frame), "text");
}

TEST_P(QueryWindowUseTest, EscapeAtTheResultsInTextWarningLeavesTheModeAndTheWarning)
{
    settings::WriteInt(settings::ResultsInTextWarning, 1);
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    CFlatToolBar* toolbar = window_test::ToolBarOf(*frame);
    ASSERT_TRUE(toolbar);
    {
        CMessageBoxKey escape(WXK_ESCAPE);
        Editor(frame).SetFocus();
        Settle();
        PressKey('R', wxMOD_CONTROL);
        ASSERT_TRUE(PumpUntil([&escape] { return escape.Answered() == 1; }, kWait)) << "no warning came";
    }
    Pump();
    EXPECT_EQ(ResultsInTextChecked(), std::optional<bool>(false));
    EXPECT_FALSE(ResultsInTextPressed(*toolbar));
    EXPECT_EQ(NextRunShows(frame), "grid");
    // Nothing was answered: the warning still comes.
    EXPECT_EQ(settings::ReadInt(settings::ResultsInTextWarning), 1);
    CMessageScript answers{wxID_YES};
    Editor(frame).SetFocus();
    Settle();
    PressKey('R', wxMOD_CONTROL);
    ASSERT_EQ(answers.Texts().size(), 1u);
    EXPECT_TRUE(answers.Texts()[0].StartsWith("Warning: The <Results in Text> option")) << answers.Texts()[0];
    EXPECT_EQ(NextRunShows(frame), "text");
}

} // namespace
