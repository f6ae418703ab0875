// Printing and print preview of the schema pane in real query windows on SQLite and PostgreSQL
// under Xvfb: the tree prints through the print framework into PostScript files, read back with
// the desktop's own tools; the commands go through the window as its menu items send them, and
// the keys of the menus reach them from the preview as a person types them.
#include "app/MainFrame.h"
#include "common/SettingsTable.h"
#include "editor/QryView.h"
#include "editor/TorvaneDoc.h"
#include "platform/MessageBox.h"
#include "query/ChildFrame.h"
#include "query/PicturePrintout.h"
#include "query/PrintPreviewPane.h"
#include "query/QueryHost.h"
#include "querycore/PageFileUsage.h"
#include "schema/SchemaCommands.h"
#include "schema/SchemaTreePrintout.h"
#include "schema/SchemaView.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/schema/DisplayInput.h"
#include "tests/schema/TreeTestHelpers.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestTiming.h"
#include "tests/window/DialogAnswer.h"
#include "tests/window/PrintedFile.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/stc/stc.h>
#include <wx/toplevel.h>

#include <sstream>

using namespace std::chrono_literals;
using namespace torvane::test;
using window_test::Collapsed;
using window_test::PrintedFile;
using window_test::PrintToPostScript;
using window_test::Pump;
using window_test::PumpUntil;

namespace {

const char* const kExpandQuestion = "An error has occurred. Do you wish to continue with the requested operation?";

std::vector<std::string> NonEmptyLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!(line = Collapsed(line)).empty())
            lines.push_back(line);
    return lines;
}

// Where ink starts along a band of rows: the left edge of every run of inked columns, runs
// closer than three columns counting as one.
std::vector<int> InkRuns(const wxImage& image, const wxRect& band)
{
    std::vector<int> starts;
    int last = -10;
    for (int x = band.GetLeft(); x <= band.GetRight(); ++x) {
        bool inked = false;
        for (int y = band.GetTop(); y <= band.GetBottom() && !inked; ++y)
            inked = image.GetRed(x, y) < 200 || image.GetGreen(x, y) < 200 || image.GetBlue(x, y) < 200;
        if (!inked)
            continue;
        if (x - last >= 3)
            starts.push_back(x - band.GetLeft());
        last = x;
    }
    return starts;
}

class SchemaPrinting : public DatabaseTest {
protected:
    void SetUp() override
    {
        REQUIRE_DISPLAY();
        DatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        WriteInt(settings::SchemaExpandAll, 0);
    }
    void TearDown() override
    {
        if (!window_test::HaveDisplay())
            return;
        WriteInt(settings::SchemaExpandAll, 0);
        for (const settings::IntKey* key : {&settings::ShowAllRoot, &settings::ShowAllTables, &settings::ShowAllViews,
                                            &settings::ShowAllProcs})
            WriteInt(*key, 1);
        window_test::CloseQueryWindows();
    }

    void Open()
    {
        m_frame = window_test::OpenQueryWindow(ConnectionString());
        ASSERT_TRUE(m_frame);
        m_view = dynamic_cast<CSchemaView*>(m_frame->GetSchemaView());
        ASSERT_TRUE(m_view);
        m_frame->Raise();
        m_frame->ActivateSchemaPane();
        Pump();
    }
    // count tables t01 .. of columns c1 .. c<columns> each.
    void CreateTables(int count, int columns)
    {
        for (int t = 1; t <= count; ++t) {
            std::string sql = "CREATE TABLE t" + std::string(t < 10 ? "0" : "") + std::to_string(t) + " (";
            for (int c = 1; c <= columns; ++c)
                sql += (c > 1 ? ", c" : "c") + std::to_string(c) + " INTEGER";
            Exec(sql + ")");
        }
    }
    // The window's command, as its menu item or key sends it.
    void Command(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        m_frame->GetEventHandler()->ProcessEvent(command);
        Pump();
    }
    bool Checked(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(event);
        return event.GetChecked();
    }
    CSchemaTreeStore& Tree() const { return m_view->Tree(); }
    // The labels of the rows as a page shows them: an empty one leaves its line blank.
    std::vector<std::string> RowTexts(int first, int count) const
    {
        const std::vector<TreeItem>& rows = Tree().VisibleRows();
        std::vector<std::string> texts;
        for (int i = first; i < first + count && i < static_cast<int>(rows.size()); ++i) {
            const std::string text = Collapsed(Tree().GetText(rows[static_cast<size_t>(i)]).utf8_string());
            if (!text.empty())
                texts.push_back(text);
        }
        return texts;
    }
    std::string Path(const std::string& name) const { return NewTempPath("-" + name); }

    CChildFrame* m_frame = nullptr;
    CSchemaView* m_view = nullptr;
};

} // namespace

TEST(SchemaPrintHeader, TheTitleEndsBeforeItsFirstDash)
{
    EXPECT_EQ(CSchemaTreePrintout::MakeHeader("srv.\"db\" - Query1 - (select 1)"), "srv.\"db\"");
    EXPECT_EQ(CSchemaTreePrintout::MakeHeader("a-b - c"), "a-b");
    EXPECT_EQ(CSchemaTreePrintout::MakeHeader("no dash part"), "no dash part");
}

TEST_P(SchemaPrinting, ExpandAllBeforePrintingThenTheFirst1601LinesPrintAboveTheFooter)
{
    // More lines than a picture of the tree could hold on some systems, and than some printers'
    // rounding would fit on a page.
    // The user's own objects only, not the server's catalogs: on the server, the tables go into
    // the schema of the user's name.
    if (IsPostgres())
        Exec("CREATE SCHEMA AUTHORIZATION CURRENT_USER");
    CreateTables(20, 85);
    for (const settings::IntKey* key : {&settings::ShowAllRoot, &settings::ShowAllTables, &settings::ShowAllViews,
                                        &settings::ShowAllProcs})
        WriteInt(*key, 0);
    Open();
    WriteInt(settings::SchemaExpandAll, 1);
    std::vector<wxString> dialogs;
    {
        CMessageScript messages;
        window_test::CancelModalDialogs cancel;
        Command(ID_FILE_PRINT);
        dialogs = cancel.Titles();
        EXPECT_EQ(messages.Texts(), std::vector<wxString>{});
    }
    EXPECT_EQ(dialogs, std::vector<wxString>{"Print"});
    const int rows = static_cast<int>(Tree().VisibleRows().size());
    ASSERT_GT(rows, 1720) << "the whole tree is expanded before printing";
    const TreeItem last = Find(Tree(), std::string("Tables|") + (IsPostgres() ? "t20 (torvane)" : "t20") + "|c85");
    ASSERT_TRUE(last);
    EXPECT_GE(Tree().RowOf(last), 1700);

    // The printout stops after the 1601st line, as a grid's after its 1701st row.
    const int printedRows = 1601;
    std::unique_ptr<wxPrintout> printout = m_view->CreatePrintout();
    const PrintedFile file(PrintToPostScript(*printout, Path("tree.ps")));
    const CPrintPageLayout& layout = *static_cast<CPicturePrintout&>(*printout).GetLayout();
    int ppiX = 0, ppiY = 0;
    printout->GetPPIPrinter(&ppiX, &ppiY);
    EXPECT_GE(ppiY, 600) << "the rounding of a high resolution is what the footer test is for";
    EXPECT_EQ(layout.GetRows(), printedRows);
    EXPECT_EQ(layout.GetPagesAcross(), 1);
    const int pages = layout.GetPageCount();
    EXPECT_EQ(pages, (printedRows + layout.GetRowsPerPage() - 1) / layout.GetRowsPerPage());
    ASSERT_EQ(file.Pages(), pages);

    // Each page: the title up to " - ", its own rows in order, the date and its number; all of
    // the rows above the footer.
    const std::string header =
        Collapsed(CSchemaTreePrintout::MakeHeader(m_frame->GetQueryDoc()->GetTitle()).utf8_string());
    ASSERT_FALSE(header.empty());
    const std::string today = wxDateTime::Now().FormatDate().utf8_string();
    const std::vector<std::string> texts = file.PageTexts();
    const std::vector<std::vector<window_test::PrintedWord>> pageWords = file.PageWords();
    ASSERT_EQ(texts.size(), static_cast<size_t>(pages));
    ASSERT_EQ(pageWords.size(), static_cast<size_t>(pages));
    std::vector<std::string> printed;
    for (int page = 1; page <= pages; ++page) {
        const std::vector<std::string> lines = NonEmptyLines(texts[static_cast<size_t>(page - 1)]);
        ASSERT_GE(lines.size(), 3u) << "page " << page << ":\n" << texts[static_cast<size_t>(page - 1)];
        // The title, or as much of it as the width takes followed by "...".
        const std::string& top = lines.front();
        EXPECT_TRUE(top == header || (top.size() > 3 && top.compare(top.size() - 3, 3, "...") == 0 &&
                                      header.rfind(top.substr(0, top.size() - 3), 0) == 0))
            << "page " << page << ": " << top << " | " << header;
        EXPECT_EQ(lines.back().rfind(today, 0), 0u) << "page " << page << ": " << lines.back();
        EXPECT_NE(lines.back().find("Page " + std::to_string(page) + " of " + std::to_string(pages)),
                  std::string::npos)
            << lines.back();
        const CPrintPageLayout::Stripe stripe = layout.GetStripe(page);
        const std::vector<std::string> own(lines.begin() + 1, lines.end() - 1);
        EXPECT_EQ(own, RowTexts(stripe.firstRow, stripe.rowCount)) << "page " << page;
        printed.insert(printed.end(), own.begin(), own.end());

        const std::vector<window_test::PrintedWord>& words = pageWords[static_cast<size_t>(page - 1)];
        ASSERT_FALSE(words.empty());
        double footerTop = 0;
        for (const auto& word : words)
            if (word.text == "Page")
                footerTop = word.yMin;
        ASSERT_GT(footerTop, 0) << "page " << page;
        for (const auto& word : words) {
            if (word.yMin < footerTop - 1) {
                EXPECT_LE(word.yMax, footerTop) << "page " << page << ": \"" << word.text << "\" runs into the footer";
            }
        }
    }
    EXPECT_EQ(printed, RowTexts(0, printedRows)) << "each of the first 1601 lines prints once, in order";
}

TEST_P(SchemaPrinting, APagePrintsAsThePaneDrawsIt)
{
    CreateTables(3, 4);
    Open();
    Tree().Expand(Find(Tree(), "Tables"));
    for (TreeItem table = Tree().GetFirstChild(Find(Tree(), "Tables")); table; table = Tree().GetNextSibling(table))
        Tree().Expand(table);
    Pump();
    m_view->Scroll(0, 0);
    std::unique_ptr<wxPrintout> printout = m_view->CreatePrintout();
    auto& picture = static_cast<CPicturePrintout&>(*printout);
    const PrintedFile file(PrintToPostScript(*printout, Path("page.ps")));
    ASSERT_EQ(file.Pages(), 1);
    int ppiX = 0, ppiY = 0;
    printout->GetPPIScreen(&ppiX, &ppiY);
    const wxImage page = file.Picture(1, ppiX);
    ASSERT_TRUE(page.IsOk());

    const CPrintPageLayout& layout = *picture.GetLayout();
    const CPrintPageLayout::Stripe stripe = layout.GetStripe(1);
    const int height = layout.GetRowHeight();
    ASSERT_EQ(stripe.rowCount, static_cast<int>(Tree().VisibleRows().size()));
    const wxPoint origin = picture.GetPageArea().GetTopLeft() + layout.GetPictureOrigin();
    ASSERT_TRUE(wxRect(page.GetSize()).Contains(wxRect(origin, wxSize(stripe.width, stripe.rowCount * height))));

    // The same rows painted by the pane's painter off screen.
    wxBitmap bitmap(stripe.width, stripe.rowCount * height);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        m_view->PaintRows(dc, 0, stripe.rowCount, wxPoint(0, 0));
    }
    const wxImage drawn = bitmap.ConvertToImage();
    const auto list = [](const std::vector<int>& v) {
        std::string s;
        for (int x : v)
            s += std::to_string(x) + " ";
        return s;
    };
    for (int row = 0; row < stripe.rowCount; ++row) {
        const TreeItem item = Tree().VisibleRows()[static_cast<size_t>(row)];
        // The lines, the button and the image end where the label begins.
        const int labelX = m_view->GetItemRect(item, true).x + 2;
        const std::vector<int> printedRuns =
            InkRuns(page, wxRect(origin.x, origin.y + row * height, stripe.width, height));
        const std::vector<int> drawnRuns = InkRuns(drawn, wxRect(0, row * height, stripe.width, height));
        const auto labelStart = [labelX](const std::vector<int>& runs) {
            for (int x : runs)
                if (x >= labelX - 2)
                    return x;
            return -1;
        };
        const std::string context = "row " + std::to_string(row) + " (" + Tree().GetText(item).utf8_string() +
                                    "): " + list(printedRuns) + "| " + list(drawnRuns);
        // The lines and the button start where the pane draws them; the label too.
        ASSERT_FALSE(printedRuns.empty() || drawnRuns.empty()) << context;
        EXPECT_NEAR(printedRuns.front(), drawnRuns.front(), 1) << context;
        EXPECT_NEAR(labelStart(printedRuns), labelStart(drawnRuns), 2) << context;
    }
}

TEST_P(SchemaPrinting, AFontTallerThanAPageAllowsStillPrintsALinePerPage)
{
    Open();
    IQueryHost* host = m_frame->GetHost();
    ASSERT_TRUE(host);
    const wxFont before = host->SharedSettings().m_fontSchema;
    host->SharedSettings().m_fontSchema = wxFont(wxFontInfo(wxSize(0, 150)).Family(wxFONTFAMILY_SWISS));
    m_view->ApplyFont();
    std::unique_ptr<wxPrintout> printout = m_view->CreatePrintout();
    const PrintedFile file(PrintToPostScript(*printout, Path("tall.ps")));
    host->SharedSettings().m_fontSchema = before;
    m_view->ApplyFont();
    const CPrintPageLayout& layout = *static_cast<CPicturePrintout&>(*printout).GetLayout();
    EXPECT_EQ(layout.GetRowsPerPage(), 1);
    EXPECT_EQ(layout.GetBands(), layout.GetRows());
    EXPECT_EQ(file.Pages(), layout.GetPageCount());
}

TEST_P(SchemaPrinting, ExpandAllWithAFailingLoaderAsksWhetherToGoOn)
{
    if (!IsPostgres())
        GTEST_SKIP() << "a SQLite file cannot be taken from the window's connection while it is open";
    Exec("CREATE TABLE kept (a INTEGER)");
    Open();
    Tree().Expand(Find(Tree(), "Tables"));
    Pump();
    // The window's session ends, so loading the columns fails.
    Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
         "pid <> pg_backend_pid()");
    WriteInt(settings::SchemaExpandAll, 1);
    for (int answer : {wxID_NO, wxID_YES}) {
        CMessageScript messages({wxID_OK, answer});
        window_test::CancelModalDialogs cancel;
        Command(ID_FILE_PRINT);
        const std::vector<TVShownMessage> shown = messages.Shown();
        ASSERT_EQ(shown.size(), 2u) << (shown.empty() ? wxString() : shown.front().text);
        EXPECT_TRUE(shown[0].style & wxICON_STOP) << shown[0].text;
        EXPECT_EQ(shown[1].text, kExpandQuestion);
        EXPECT_EQ(shown[1].style & (wxYES_NO | wxICON_QUESTION), wxYES_NO | wxICON_QUESTION);
        // No stops; Yes goes on to the print dialog.
        EXPECT_EQ(cancel.Titles(), answer == wxID_YES ? std::vector<wxString>{"Print"} : std::vector<wxString>{});
    }
}

TEST_P(SchemaPrinting, FileOpenClosesThePreviewBeforeItsDialog)
{
    CreateTables(2, 2);
    Open();
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(m_frame->IsPrintPreviewActive());
    // The file dialog finds the preview closed already; it is cancelled before it shows.
    bool previewAtDialog = true;
    window_test::CDialogAnswer<wxFileDialog> seen([this, &previewAtDialog](wxFileDialog&) {
        previewAtDialog = m_frame->IsPrintPreviewActive();
        return wxID_CANCEL;
    });
    Command(ID_FILE_OPEN);
    EXPECT_EQ(seen.Asked(), 1);
    EXPECT_FALSE(previewAtDialog);
    EXPECT_FALSE(m_frame->IsPrintPreviewActive());
    EXPECT_FALSE(Checked(ID_FILE_PRINT_PREVIEW));
    EXPECT_TRUE(m_frame->GetQueryView()->GetEditCtrl()->IsShownOnScreen());
}

TEST_P(SchemaPrinting, PreviewShowsThePagesAndGivesThePaneBack)
{
    CreateTables(12, 6);
    Exec("CREATE TABLE wide (a_column_whose_name_runs_far_wider_than_the_schema_pane_shows_it INTEGER)");
    Open();
    Tree().Expand(Find(Tree(), "Tables"));
    for (TreeItem table = Tree().GetFirstChild(Find(Tree(), "Tables")); table; table = Tree().GetNextSibling(table))
        Tree().Expand(table);
    Pump();
    // The focus on a column of the fourth table, the pane scrolled away from it and sideways.
    const TreeItem focus = Find(Tree(), std::string("Tables|") + (IsPostgres() ? "t04 (public)" : "t04") + "|c3");
    ASSERT_TRUE(focus);
    m_view->Model().OnLButtonDown(focus, CMultiSelectTree::Where::Label, false, false, 0, 0);
    m_view->Scroll(5, 0);
    int scrolledX = 0;
    m_view->GetViewStart(&scrolledX, nullptr);
    ASSERT_GT(scrolledX, 0);

    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(m_frame->IsPrintPreviewActive());
    EXPECT_TRUE(Checked(ID_FILE_PRINT_PREVIEW));
    CPrintPreviewPane* pane = m_frame->GetPrintPreviewPane();
    ASSERT_TRUE(pane);
    EXPECT_FALSE(m_view->IsShownOnScreen());
    const auto* printout = static_cast<CPicturePrintout*>(pane->GetPreview()->GetPrintout());
    ASSERT_TRUE(printout->GetLayout());
    EXPECT_EQ(printout->GetLayout()->GetRows(), static_cast<int>(Tree().VisibleRows().size()));
    ASSERT_GE(pane->GetPreview()->GetMaxPage(), 2);
    EXPECT_EQ(pane->GetPreview()->GetMaxPage(), printout->GetPageCount());

    // The preview's Print goes to the tree's print, which closes the preview first.
    {
        window_test::CancelModalDialogs cancel;
        wxCommandEvent print(wxEVT_BUTTON, wxID_PREVIEW_PRINT);
        print.SetEventObject(pane->GetControlBar());
        pane->GetControlBar()->GetEventHandler()->ProcessEvent(print);
        ASSERT_TRUE(PumpUntil([&cancel] { return !cancel.Titles().empty(); }, Scaled(10s)));
        EXPECT_EQ(cancel.Titles(), std::vector<wxString>{"Print"});
    }
    EXPECT_FALSE(m_frame->IsPrintPreviewActive());

    // In and out again with the menu item; the pane comes back with its focused item in view,
    // scrolled fully left.
    m_view->Scroll(5, 0);
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(m_frame->IsPrintPreviewActive());
    Command(ID_FILE_PRINT_PREVIEW);
    EXPECT_FALSE(m_frame->IsPrintPreviewActive());
    EXPECT_FALSE(Checked(ID_FILE_PRINT_PREVIEW));
    Pump();
    EXPECT_TRUE(m_view->IsShownOnScreen());
    int x = -1, y = -1;
    m_view->GetViewStart(&x, &y);
    EXPECT_EQ(x, 0);
    const wxRect caret = m_view->GetItemRect(focus, false);
    EXPECT_TRUE(m_view->GetClientRect().Contains(caret.GetTopLeft())) << caret.y;
    // The toolkit hands the focus over when its own events come round. Tests run side by side on
    // one display: a window another test opens meanwhile takes the display's focus from the
    // program's window, which keeps the tree as its focus and gives it back when brought up again.
    auto* top = static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(m_view));
    EXPECT_TRUE(PumpUntil(
        [this, top] {
            if (!top->IsActive())
                top->Raise();
            return m_view->HasFocus();
        },
        Scaled(10s)));
}

TEST_P(SchemaPrinting, TheChecksSayWhyNothingPrints)
{
    Open();
    m_view->m_fnPageFileUsage = [] { return 99; };
    {
        CMessageScript messages;
        window_test::CancelModalDialogs cancel;
        for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
            Command(id);
        EXPECT_EQ(messages.Texts(), std::vector<wxString>(3, kPageFileUsageMessage));
        for (const TVShownMessage& shown : messages.Shown())
            EXPECT_TRUE(shown.style & wxICON_STOP);
        EXPECT_EQ(cancel.Titles(), std::vector<wxString>{});
        EXPECT_FALSE(m_frame->IsPrintPreviewActive());
    }
    // A measure that failed lets printing go on: without a printer queue, Print Direct asks too.
    m_view->m_fnPageFileUsage = [] { return -1; };
    setenv("CUPS_SERVER", (NewTempPath("-cups") + ".sock").c_str(), 1);
    std::vector<wxString> dialogs;
    {
        CMessageScript messages;
        window_test::CancelModalDialogs cancel;
        for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT})
            Command(id);
        dialogs = cancel.Titles();
        EXPECT_EQ(messages.Texts(), std::vector<wxString>{});
    }
    unsetenv("CUPS_SERVER");
    EXPECT_EQ(dialogs, std::vector<wxString>(2, "Print"));
    m_view->m_fnPageFileUsage = nullptr;
}

TORVANE_INSTANTIATE_FOR_DRIVERS(SchemaPrinting);

// Keys typed while the preview shows, through the display; these run alone.
using SchemaPrintingInputTest = SchemaPrinting;

TEST_P(SchemaPrintingInputTest, KeysThePreviewLeavesReachTheMenus)
{
    CreateTables(12, 6);
    Open();
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(m_frame->IsPrintPreviewActive());
    wxWindow* canvas = m_frame->GetPrintPreviewPane()->GetCanvas();
    ASSERT_TRUE(schema_test::CDisplayInput::Raise(window_test::Main(), *canvas));
    ASSERT_TRUE(PumpUntil([canvas] { return wxWindow::FindFocus() == canvas; }, Scaled(5s)));
    schema_test::CDisplayInput input;

    // A key neither the preview nor a menu has: nothing happens.
    ASSERT_TRUE(input.Key('X'));
    Pump();
    EXPECT_TRUE(m_frame->IsPrintPreviewActive());

    // Alt+F drops the File menu down; Esc closes it, and the preview is still there.
    wxMenu* opened = nullptr;
    const auto onOpen = [&opened](wxMenuEvent& event) {
        event.Skip();
        opened = event.GetMenu();
    };
    window_test::Main().Bind(wxEVT_MENU_OPEN, onOpen);
    wxMenu* file = window_test::Main().GetMenuBar()->GetMenu(0);
    // The open menu holds the display's keys: the release is not the program's to see.
    wxUIActionSimulator().Char('F', wxMOD_ALT);
    const bool fileOpened = PumpUntil([&] { return opened == file; }, Scaled(10s));
    window_test::Main().Unbind(wxEVT_MENU_OPEN, onOpen);
    ASSERT_TRUE(fileOpened) << "Alt+F opened no menu";
    ASSERT_TRUE(input.Key(WXK_ESCAPE));
    ASSERT_TRUE(PumpUntil([canvas] { return wxWindow::FindFocus() == canvas; }, Scaled(5s)));
    EXPECT_TRUE(m_frame->IsPrintPreviewActive());

    // Ctrl+P: the preview closes and the print dialog asks.
    window_test::CancelModalDialogs cancel;
    ASSERT_TRUE(input.Key('P', wxMOD_CONTROL));
    ASSERT_TRUE(PumpUntil([&cancel] { return !cancel.Titles().empty(); }, Scaled(10s)));
    EXPECT_EQ(cancel.Titles(), std::vector<wxString>{"Print"});
    EXPECT_FALSE(m_frame->IsPrintPreviewActive());
}

TORVANE_INSTANTIATE_FOR_DRIVERS(SchemaPrintingInputTest);

