// Execute and Save As in a query window under Xvfb, on SQLite and PostgreSQL, with the batches
// opened asynchronously and with the worker running them itself.
#include "app/MainFrame.h"
#include "app/TorvaneApp.h"
#include "common/CommandIds.h"
#include "editor/QryView.h"
#include "editor/TorvaneDoc.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "query/BatchExecution.h"
#include "query/ChildFrame.h"
#include "query/ExportDialogs.h"
#include "querycore/ExportOptions.h"
#include "query/ResultView.h"
#include "tests/common/WxStringPrinter.h"
#include "common/ShellOpen.h"
#include "tests/support/OwnDesktop.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestTiming.h"
#include "tests/window/CleanDatabaseWindowTest.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace torvane::test;
using torvane::test::OwnDesktop;
using window_test::Editor;
using window_test::Main;
using window_test::Pump;
using window_test::PumpUntil;

namespace {

class SaveWindowTest : public window_test::CleanDatabaseTest<window_test::RunPath> {
protected:
    void SetUp() override
    {
        CleanDatabaseTest::SetUp();
        // If the base fixture failed fatally or skipped, there is no clean database to build the
        // table in, so setup stops here.
        if (HasFatalFailure() || IsSkipped())
            return;
        ExecDirect(m_connect, "CREATE TABLE pets (id integer, name varchar(20))");
        ExecDirect(m_connect, "INSERT INTO pets VALUES (1, 'cat')");
        // Export choices that an earlier test left in the settings would otherwise pre-fill the
        // dialog and the remembered folder.
        CSettingsStore::Get().DeleteSection("Grid\\Export Options");
        m_folder = NewTempPath("-window");
        // Each test gets its own empty folder, so the directory listings below see only the files
        // this test's runs write.
        fs::create_directory(m_folder);
    }
    CChildFrame* Open()
    {
        CChildFrame* frame = window_test::OpenQueryWindow(m_connect);
        // Each parameterised instance sets the connection's async flag from its run path before
        // any run starts.
        if (frame)
            frame->Connection().m_bAsyncSupported = GetParam().async;
        return frame;
    }
    static wxString Output(CChildFrame* frame) { return frame->GetResultView()->GetText(); }
    static wxString Pane(CChildFrame* frame, int pane) { return frame->GetQueryStatusBar()->GetStatusText(pane); }
    static void WaitForRun(CChildFrame* frame)
    {
        // An ASSERT in a void helper only returns from the helper, so the test still goes on after
        // a timeout and then reports the failures that follow from it.
        ASSERT_TRUE(PumpUntil([frame] { return !frame->IsExecuting(); }, Scaled(20s))) << "the run did not end";
        Pump();
    }
    // `In("")` ends in a separator, because fs::path with "" appended adds one; the InitialDir
    // check relies on that.
    wxString In(const std::string& name) const { return wxString::FromUTF8((m_folder / name).string()); }

    fs::path m_folder;
};

TEST_P(SaveWindowTest, ExecuteAndSaveAsWritesEachResultSetAndReportsIt)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    // The window starts in grid mode, which lets the end of the test show that the save mode hands
    // grid mode back.
    ASSERT_FALSE(frame->OutputMode().m_bResultsInText);
    Editor(frame).SetText("SELECT id, name FROM pets\nGO\nUPDATE pets SET id = 1\nGO\nSELECT 'x,y' AS s\n");

    window_test::DialogScript script;
    wxString offered;
    script.Expect<CExportDialogEx>([&](CExportDialogEx& dlg) {
        offered = dlg.GetBasePath();
        dlg.SetBasePath(In("result"));
        dlg.SetFileType(2);
        // The delimiter is set to a comma so that the value 'x,y' in the last batch has to be
        // quoted in its file.
        dlg.GetDelimiterBox()->SetValue(",");
        dlg.GetExcelBox()->SetValue(false);
        return dlg.OnFileNameOK() ? wxID_CANCEL : wxID_OK;
    });
    wxCommandEvent command(wxEVT_MENU, ID_QUERY_EXECUTE_SAVE_AS);
    frame->GetEventHandler()->ProcessEvent(command);
    ASSERT_EQ(script.Answered(), 1);
    // The dialog offers a name made from the text, in the temporary folder at first.
    EXPECT_EQ(offered, TheApp().GetTempFolder() + "SELECT_id__name");
    WaitForRun(frame);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder))
        names.push_back(entry.path().filename().string());
    // Sorting makes the checks independent of directory iteration order. The UPDATE batch has no
    // result set, so three batches give two files.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "result.csv");
    EXPECT_EQ(FileBytes(m_folder / "result.csv"), "id,name\r\n1,cat\r\n");
    EXPECT_EQ(FileBytes(m_folder / names[1]), "s\r\n\"x,y\"\r\n");
    // The UPDATE's row count is reported between the two save lines, in batch order.
    EXPECT_EQ(Output(frame), "Saved " + In("result.csv") + " successfully.\n\n(1 row(s) affected)\n\nSaved " +
                                 In(names[1]) + " successfully.");
    EXPECT_EQ(Pane(frame, 3), "Number of result sets saved: 2");
    EXPECT_EQ(Pane(frame, 0), "Query batch completed");
    // The save mode ends with the run, and the window is back in grid mode.
    EXPECT_FALSE(frame->OutputMode().m_bSaveMode);
    EXPECT_FALSE(frame->OutputMode().m_bResultsInText);
    EXPECT_FALSE(frame->OutputMode().m_bTextModeForced);
    // The folder chosen in the dialog is remembered with a trailing separator.
    EXPECT_EQ(CSettingsStore::Get().GetProfileString("Grid\\Export Options", "InitialDir", ""), In("") );

    // The next run is an ordinary one again.
    Editor(frame).SetText("SELECT 5 AS five");
    wxCommandEvent execute(wxEVT_MENU, ID_QUERY_EXECUTE);
    frame->GetEventHandler()->ProcessEvent(execute);
    WaitForRun(frame);
    EXPECT_EQ(fs::directory_iterator(m_folder) == fs::directory_iterator(), false);
    // After the plain execute the folder still holds exactly the two files, so the ordinary run
    // saved nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 2);
}

TEST_P(SaveWindowTest, AFailedSaveIsAnErrorOfTheRunAndCancelTakesNothing)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    // Text mode is set first so the end of the test can show that a save run keeps it.
    window_test::SetResultsInText(*frame, true);
    Editor(frame).SetText("SELECT id FROM pets");

    // Cancel in the dialog: no run.
    {
        window_test::DialogScript script;
        script.Expect<CExportDialogEx>([](CExportDialogEx&) { return wxID_CANCEL; });
        // A cancelled dialog returns false and leaves the window neither running nor in save mode.
        EXPECT_FALSE(frame->GetSaveAs().PromptSaveAsFile("x", "Execute and Save As"));
        EXPECT_FALSE(frame->IsExecuting());
        EXPECT_FALSE(frame->OutputMode().m_bSaveMode);
    }

    // The folder goes away between the dialog and the run: the run fails and says why.
    CSaveOptions options;
    options.format = export_options::XML;
    // The "gone" subfolder is never created, so the path is accepted here and the failure only
    // appears while the run writes the file.
    options.path = (m_folder / "gone" / "r.xml").string();
    frame->GetSaveAs().SetSaveOptions(options);
    EXPECT_FALSE(frame->OutputMode().m_bTextModeForced);
    frame->GetExecution().ExecuteQuery();
    WaitForRun(frame);
    EXPECT_EQ(Pane(frame, 0), "Query batch completed with errors");
    EXPECT_TRUE(Output(frame).StartsWith("<eb1>")) << Output(frame);
    EXPECT_FALSE(Output(frame).Contains("successfully")) << Output(frame);
    // The failed save is not counted, so the pane reports zero saved.
    EXPECT_EQ(Pane(frame, 3), "Number of result sets saved: 0");
    // A window that was in text mode stays so.
    EXPECT_TRUE(frame->OutputMode().m_bResultsInText);
}

TEST_P(SaveWindowTest, PublishingAndTheWorkbookEndTheRunByOpeningTheirFiles)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    Editor(frame).SetText("SELECT id, name FROM pets\nGO\nSELECT 'last' AS what\n");
    // The desktop's opener is a process of its own, which notes what it opens once it has
    // started: the run may end before the note is there.
    std::vector<std::string> opened = window_test::OpenedFiles();
    // openedNext waits until the list has grown past its size on entry and the newest entry passes
    // `wanted`. It refreshes `opened` as it goes, so the failure messages print the latest list.
    const auto openedNext = [&opened](const std::function<bool(const std::string&)>& wanted) {
        const size_t before = opened.size();
        return PumpUntil(
            [&] {
                opened = window_test::OpenedFiles();
                return opened.size() > before && wanted(opened.back());
            },
            Scaled(20s));
    };

    // The dialog's choice: XML, published.
    window_test::DialogScript script;
    script.Expect<CExportDialogEx>([&](CExportDialogEx& dlg) {
        dlg.SetBasePath(In("pub"));
        dlg.SetFileType(3);
        EXPECT_TRUE(dlg.GetPublishBox()->GetValue());
        return dlg.OnFileNameOK() ? wxID_CANCEL : wxID_OK;
    });
    wxCommandEvent command(wxEVT_MENU, ID_QUERY_EXECUTE_SAVE_AS);
    frame->GetEventHandler()->ProcessEvent(command);
    ASSERT_EQ(script.Answered(), 1);
    WaitForRun(frame);
    wxString output = Output(frame);
    EXPECT_EQ(Pane(frame, 0), "Query batch completed") << output;
    EXPECT_TRUE(fs::exists(m_folder / "pub.xsl"));
    // The last line of the output is the report for the last result set, which is the one that
    // gets published.
    const wxString published = output.AfterLast('\n');
    // The published file's name starts with "pub_" in the test folder, so the test checks only the
    // prefix and the ".xml" ending.
    EXPECT_TRUE(published.StartsWith("Published " + In("pub_")) && published.EndsWith(".xml successfully."))
        << output;
    // The browser is handed the page made from the last file.
    ASSERT_TRUE(openedNext([](const std::string& path) { return path.ends_with(".html"); }))
        << "the page was not opened; opened so far: " << ::testing::PrintToString(opened);
    EXPECT_NE(FileBytes(opened.back()).find("<td>last</td>"), std::string::npos);
    // The page is written outside the test folder, so the test deletes it itself.
    fs::remove(opened.back());

    // Delimited text with the workbook step, as the command line hands it over.
    CSaveOptions options;
    options.format = export_options::Delimited;
    options.path = (m_folder / "book.csv").string();
    options.delimiter = ";";
    // exportToExcel adds the workbook step after the delimited file, and its report is expected as
    // the last output line.
    options.exportToExcel = true;
    frame->GetSaveAs().SetSaveOptions(options);
    Editor(frame).SetText("SELECT id, name FROM pets");
    frame->GetExecution().ExecuteQuery();
    WaitForRun(frame);
    output = Output(frame);
    EXPECT_TRUE(output.EndsWith("\n\nExported " + In("book.xlsx") + " to Excel successfully.")) << output;
    const std::string book = (m_folder / "book.xlsx").string();
    EXPECT_TRUE(openedNext([&book](const std::string& path) { return path == book; }))
        << "the workbook was not opened; opened so far: " << ::testing::PrintToString(opened);
    EXPECT_EQ(FileBytes(m_folder / "book.csv"), "id;name\r\n1;cat\r\n");
}

TEST_P(SaveWindowTest, APublishedPageOrWorkbookThatNothingOpensIsKeptAndSaysSo)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    // Each case runs both saves under a desktop whose handler behaves as named, and ends the
    // expected message with the text that case produces.
    const struct {
        const char* name;
        OwnDesktop::Handler handler;
        const char* told;
    } cases[] = {
        {"HandlerFails", OwnDesktop::Handler::Fails, kHandlerFailed},
        {"NoneRegistered", OwnDesktop::Handler::None, kNoAssociation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The desktop is scoped to one iteration, so the next case starts with its own handler.
        OwnDesktop desktop(c.handler);
        CMessageScript messages;
        // `told` waits up to a scaled 60 s for the first message box, which can come after the run
        // has already ended.
        const auto told = [&messages] {
            return PumpUntil([&messages] { return !messages.Shown().empty(); }, Scaled(60s));
        };

        CSaveOptions options;
        options.format = export_options::XML;
        options.path = (m_folder / (std::string(c.name) + ".xml")).string();
        options.publish = true;
        frame->GetSaveAs().SetSaveOptions(options);
        Editor(frame).SetText("SELECT id, name FROM pets");
        frame->GetExecution().ExecuteQuery();
        WaitForRun(frame);
        const wxString output = Output(frame);
        EXPECT_EQ(Pane(frame, 0), "Query batch completed") << output;
        const wxString published = output.AfterLast('\n');
        ASSERT_TRUE(published.StartsWith("Published ") && published.EndsWith(" successfully.")) << output;
        // "Published " is 10 characters and BeforeLast(' ') drops " successfully.", so "Published
        // /t/a.xml successfully." yields "/t/a.xml".
        EXPECT_TRUE(fs::exists(published.Mid(10).BeforeLast(' ').utf8_string()));
        ASSERT_TRUE(told()) << "nothing was said about the page of " << published;
        // The page rendered from it is what the browser is handed.
        const wxString text = messages.Shown()[0].text;
        const wxString ending = ".html' was saved, but nothing could open it.\n" + wxString(c.told);
        ASSERT_TRUE(text.StartsWith("'") && text.EndsWith(ending)) << text;
        // The text is "'" + page + the ending minus its leading ".html" (5 characters). The page
        // length is therefore length − ending + 4. For example, a 9-character page with a
        // 50-character ending gives a 55-character text, and 55 − 50 + 4 = 9.
        const std::string page = text.Mid(1, text.length() - ending.length() + 4).utf8_string();
        EXPECT_TRUE(fs::exists(page)) << text;
        // The page is kept for a browser, in the system's temporary folder: the test takes it away.
        fs::remove(page);
        EXPECT_EQ(messages.Shown()[0].style & wxICON_STOP, wxICON_STOP);
        // Clearing the messages lets the workbook's message be checked as entry 0 below.
        messages.Clear();

        // Resetting the options keeps `publish` from the XML save out of the delimited one.
        options = CSaveOptions();
        options.format = export_options::Delimited;
        options.path = (m_folder / (std::string(c.name) + ".csv")).string();
        options.delimiter = ";";
        options.exportToExcel = true;
        frame->GetSaveAs().SetSaveOptions(options);
        frame->GetExecution().ExecuteQuery();
        WaitForRun(frame);
        const wxString book = In(std::string(c.name) + ".xlsx");
        EXPECT_TRUE(Output(frame).EndsWith("Exported " + book + " to Excel successfully.")) << Output(frame);
        EXPECT_TRUE(fs::exists(book.utf8_string()));
        ASSERT_TRUE(told()) << "nothing was said about " << book;
        EXPECT_EQ(messages.Shown()[0].text, "'" + book + "' was saved, but nothing could open it.\n" + c.told);
    }
}

// The suite runs once per run path, with test names built from the path by RunPathName.
INSTANTIATE_TEST_SUITE_P(Paths, SaveWindowTest,
                         window_test::AllRunPaths(),
                         window_test::RunPathName);

} // namespace
