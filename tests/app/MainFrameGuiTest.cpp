// Start-up, the main window and its query windows on a real display, against SQLite databases
// in temporary files through the SQLite ODBC driver.
#include "GuiSupport.h"
#include "OtherClipboardOwner.h"
#include "TempEnvironment.h"

#include "ado/Ado.h"
#include "app/AppStrings.h"
#include "app/CommandLineMessages.h"
#include "app/MainFrame.h"
#include "app/MDIClientWnd.h"
#include "app/TorvaneApp.h"
#include "app/TorvaneDocManager.h"
#include "app/WindowPlacement.h"
#include "common/CommandIds.h"
#include "common/SettingsTable.h"
#include "editor/QryView.h"
#include "editor/TorvaneDoc.h"
#include "platform/InstanceChannel.h"
#include "platform/MessageBox.h"
#include "platform/PrintDestinations.h"
#include "platform/SettingsStore.h"
#include "platform/ShellRegistration.h"
#include "query/ChildFrame.h"
#include "query/ConnectPromptDlg.h"
#include "query/DataLinkDlg.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/HeldLock.h"
#include "tests/support/TestFiles.h"
#include "tests/window/LongQuery.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/process.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

extern CTempEnvironment* g_env;

namespace {

// Adds helpers for opening query windows on the test's database, reading their text and running a
// query that lasts.
class MainFrameTest : public ShellTest {
protected:
    CTorvaneDoc* Open(const std::optional<wxString>& file = std::nullopt)
    {
        // Pumps 50 ms so the new window's creation events have run before the test looks at it;
        // null when no window opened, which tests check with ASSERT_TRUE(Open()).
        CTorvaneDoc* doc = Frame().NewQueryWindow(SqliteConnect(m_db), file);
        Pump(50);
        return doc;
    }

    // The title of a window on the test's database: the database file names the connection.
    wxString Titled(const wxString& name, const wxString& text) const
    {
        // For m_db "/tmp/t/db-3.sqlite", name "Untitled_1" and text "New Query" this gives
        // "/tmp/t/db-3.sqlite - Untitled_1 - (New Query)".
        return wxString::FromUTF8(m_db) + " - " + name + " - (" + text + ")";
    }

    // Puts the long query (LongQuery.h) in the window and executes it; true once it runs at the
    // database.
    bool StartLongQuery(CChildFrame* frame)
    {
        using torvane::test::Driver;
        frame->GetQueryView()->GetEditCtrl()->SetText(window_test::LongQuery(Driver::SQLite));
        // The replaced text is marked unmodified, so the window counts as unchanged.
        frame->GetQueryDoc()->Modify(false);
        // The execute command goes through the frame's event handler as a menu choice does.
        wxCommandEvent execute(wxEVT_MENU, ID_QUERY_EXECUTE);
        frame->GetEventHandler()->ProcessEvent(execute);
        // The check below looks at the database through its own connection with this driver
        // string.
        const std::string connect = "Driver=SQLite3;Database=" + m_db + ";";
        // True only once the window reports executing and the database shows the query running;
        // false after the stretched 15 seconds.
        return Pump(HangMs(15000), [frame, &connect] {
            return frame->IsExecuting() && window_test::LongQueryRunning(Driver::SQLite, connect);
        });
    }

    static wxString TextOf(CChildFrame* frame)
    {
        auto* doc = wxDynamicCast(frame->GetDocument(), CTorvaneDoc);
        return doc && doc->GetQryView() ? doc->GetQryView()->GetText() : wxString("<none>");
    }

    std::string WriteQuery(const std::string& name, const std::string& text)
    {
        std::string path = g_env->Path(name);
        WriteWholeFile(path, text);
        return path;
    }
};

// Builds start-up services that differ from the defaults in one check, picked by name; an
// unrecognised name returns the defaults unchanged.
startup::Services Failing(const char* what)
{
    startup::Services s = startup::Services::Default();
    std::string w = what;
    if (w == "os")
        s.kernelRelease = [] { return wxString("2.6.32"); };
    else if (w == "ado-create")
        s.adoVersion = [](wxString&) { return false; };
    else if (w == "ado-throws")
        s.adoVersion = [](wxString&) -> bool { throw _com_error(REGDB_E_CLASSNOTREG); };
    else if (w == "ado-2.1")
        s.adoVersion = [](wxString& v) {
            // A version reported with spaces around it, still refused with kAdoMissing.
            v = " 2.1 ";
            return true;
        };
    else if (w == "grid")
        s.gridAvailable = [] { return false; };
    return s;
}

} // namespace

TEST_F(MainFrameTest, EachPrerequisiteRefusesTheStartWithItsMessage)
{
    // Each case names the failing check, the message the start must show and an icon bit expected
    // in the box's style.
    struct Case {
        const char* failing;
        const char* message;
        long icon;
    } cases[] = {
        {"os", strings::kSystemRequirements, wxICON_INFORMATION},
        {"ado-create", strings::kAdoMissing, wxICON_STOP},
        {"ado-throws", strings::kAdoMissing, wxICON_STOP},
        {"ado-2.1", strings::kAdoMissing, wxICON_STOP},
        {"grid", strings::kGridNotRegistered, wxICON_STOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // A fresh script per case, so Shown() holds only this start's boxes.
        CMessageScript script;
        TheApp().SetStartupServices(Failing(c.failing));
        EXPECT_FALSE(Start());
        EXPECT_EQ(TheApp().GetMainFrame(), nullptr);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Shown()[0].text, c.message);
        EXPECT_TRUE(script.Shown()[0].style & c.icon);
        // Shut down so that the next case starts without the program's state.
        TheApp().ShutDown();
    }
}

TEST_F(MainFrameTest, TheDataLayerVersionIsKeptAndTheStartGoesOn)
{
    CMessageScript script;
    ASSERT_TRUE(Start());
    // With the default services the reported version is kept and the start shows no box.
    EXPECT_EQ(TheApp().GetAdoVersion(), "2.8");
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(MainFrameTest, UnregisterSkipsTheChecksAndRemovesRegistrationAndSettings)
{
    // The program is registered first, so the unregister has something to remove.
    ASSERT_TRUE(TheApp().SetDefaultEditor(true));
    settings::WriteInt(settings::DefaultEditor, 1);
    ASSERT_TRUE(CShellRegistration::IsRegistered());

    CMessageScript script;
    // The data layer check fails, yet the only box is kUnregistered: unregistering skips the
    // checks.
    TheApp().SetStartupServices(Failing("ado-create"));
    EXPECT_FALSE(Start({"/Unregister"}));
    EXPECT_EQ(script.Texts(), std::vector<wxString>{strings::kUnregistered});
    EXPECT_FALSE(CShellRegistration::IsRegistered());
    EXPECT_FALSE(CSettingsStore::Get().HasKey("Configure", "Default Editor"));
    EXPECT_FALSE(CSettingsStore::Get().HasKey("Configure", "Startup"));
    // The data link file list is left empty as well.
    EXPECT_EQ(TheApp().GetDataLinkFileManager().GetListCount(), 0u);
}

TEST_F(MainFrameTest, UnregisterInsideAPathOnlySkipsTheChecksAndTheExtraRecentLists)
{
    // A path that holds "-unregister" turns the unregister mode on, but the start goes on: the
    // checks are skipped, the extra recent lists stay empty and the main window opens.
    std::string folder = g_env->Path("-unregister-notes");
    mkdir(folder.c_str(), 0700);
    std::string file = folder + "/x.sql";
    WriteWholeFile(file, "select 1");
    CMessageScript script;
    TheApp().SetStartupServices(Failing("ado-create"));
    // Cancels the data link dialog that opening the -f file brings up.
    CDataLinkAnswer cancel("");
    EXPECT_TRUE(Start({"-f", file}));
    EXPECT_TRUE(TheApp().IsUnregisterMode());
    EXPECT_TRUE(script.Shown().empty()) << "the data layer check was skipped";
    EXPECT_EQ(TheApp().GetDataLinkFileManager().GetListCount(), 0u);
    EXPECT_EQ(TheApp().GetDsnLessLoginManager().GetListCount(), 0u);
    ASSERT_NE(TheApp().GetMainFrame(), nullptr);
}

TEST_F(MainFrameTest, MainWindowWithMenusAndStatusBar)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    EXPECT_TRUE(frame.IsShown());
    wxMenuBar* bar = frame.GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // Without a query window: File, Tools, Options and Help (the query windows bring their own bar).
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Tools");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Options");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Help");
    // Checked by command id, so the items can be found whatever their labels.
    for (int id : {ID_FILE_DATA_LINK, ID_FILE_DATA_LINK_FILE, ID_FILE_OPEN, ID_FILE_PRINT_SETUP, ID_APP_EXIT,
                   ID_OPTIONS_SCHEMA})
        EXPECT_NE(bar->FindItem(id), nullptr) << id;
    wxStatusBar* status = frame.GetStatusBar();
    ASSERT_NE(status, nullptr);
    // Field 1 holds the connection count.
    EXPECT_EQ(status->GetFieldsCount(), 5);
    EXPECT_EQ(status->GetStatusText(1), "Total number of connections: 0");
    EXPECT_TRUE(frame.GetQueryWindows().empty());
    // The first settings of the main window are filled in at creation.
    EXPECT_EQ(CSettingsStore::Get().GetProfileString("Find In Files", "Invalid File Exts"),
              "*.EXE;*.DLL;*.OCX;*.SYS;*.COM;*.DOS;*.CAB;*.ZIP");
}

// The main window greys an item of its menu bar that nothing answers; a popup's items keep the
// states the window that opens it gave them, though their update events climb to the main window.
TEST_F(MainFrameTest, UnansweredMenuBarItemsAreGreyedAndPopupsKeepTheirStates)
{
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    // A fresh id that no handler knows; it is released again at the end.
    const int unanswered = wxWindow::NewControlId();
    wxMenu* file = frame.GetMenuBar()->GetMenu(0);
    wxMenuItem* item = file->Append(unanswered, "Nothing answers");
    // Sends the update events of the File menu; nothing answers the new id, so it is greyed.
    file->UpdateUI();
    EXPECT_FALSE(item->IsEnabled());
    file->Destroy(item);

    auto* opener = new wxPanel(&frame);
    wxMenu popup;
    popup.Append(unanswered, "Enabled by its window")->Enable(true);
    // As a popup menu does before it shows.
    popup.UpdateUI(opener->GetEventHandler());
    EXPECT_TRUE(popup.FindItem(unanswered)->IsEnabled());
    // Destroy rather than delete, as wx windows are ended.
    opener->Destroy();
    wxWindow::UnreserveControlId(unanswered);
}

// What the program put on the clipboard, copied cells or the editor's selected text (the primary
// selection), is deleted when it ends, also when another program has taken the clipboard over and
// the display's notice of it waits among the events.
TEST_F(MainFrameTest, EndingDeletesWhatTheProgramPutOnTheClipboard)
{
    // A text object that marks its own destruction through a shared flag, so the test sees when
    // the clipboard lets go of it.
    class CNotedText : public wxTextDataObject {
    public:
        CNotedText(const wxString& text, std::shared_ptr<bool> deleted)
            : wxTextDataObject(text), m_deleted(std::move(deleted))
        {
        }
        ~CNotedText() override { *m_deleted = true; }

    private:
        std::shared_ptr<bool> m_deleted;
    };
    ASSERT_TRUE(Start());
    // The flags are shared, so they outlive the objects the clipboard owns and deletes.
    auto primaryDeleted = std::make_shared<bool>(false);
    auto clipboardDeleted = std::make_shared<bool>(false);
    // The same text is put on the primary selection first, then on the clipboard.
    for (const auto& [primary, deleted] : {std::pair(true, primaryDeleted), std::pair(false, clipboardDeleted)}) {
        wxTheClipboard->UsePrimarySelection(primary);
        ASSERT_TRUE(wxTheClipboard->Open());
        // SetData hands the object to the clipboard, which deletes it when done.
        wxTheClipboard->SetData(new CNotedText("select 1", deleted));
        wxTheClipboard->Close();
    }
    // Back to the regular clipboard, the one the other owner takes over.
    wxTheClipboard->UsePrimarySelection(false);
    // No Pump follows, so the notice that the clipboard was lost is still among the events at
    // ShutDown.
    COtherClipboardOwner other;
    ASSERT_TRUE(other.OwnsClipboard());

    TheApp().ShutDown();
    EXPECT_TRUE(*primaryDeleted) << "the primary selection, still the program's";
    EXPECT_TRUE(*clipboardDeleted) << "the clipboard, taken over by another program";
}

TEST_F(MainFrameTest, AnUnexpectedFailureIsReportedAndTheProgramGoesOn)
{
    ASSERT_TRUE(Start());
    CMessageScript script;
    // Both throws escape handlers run through CallAfter; a runtime_error must show "Errors
    // occurred." and a bad_alloc "Out-of-Memory.".
    Frame().CallAfter([] { throw std::runtime_error("a fault nobody handled"); });
    Frame().CallAfter([] { throw std::bad_alloc(); });
    // CallAfter runs them only as events are dispatched, so the test waits until both boxes were
    // shown.
    Pump(HangMs(15000), [&script] { return script.Texts().size() == 2; });
    EXPECT_EQ(script.Texts(), (std::vector<wxString>{"Errors occurred.", "Out-of-Memory."}));
    EXPECT_TRUE(Frame().IsShown());
}

TEST_F(MainFrameTest, StartupActionDataLinkDialogCancelledLeavesNoWindow)
{
    CDataLinkAnswer cancel("");
    // Start-up action 0 opens the data link dialog; the others used here are 1 (data link file), 2
    // (none) and 3 (stored DSN-less login).
    ASSERT_TRUE(Start({}, 0));
    EXPECT_EQ(cancel.Answered(), 1);
    EXPECT_TRUE(Frame().GetQueryWindows().empty());
    // Field 0 of the status bar stays empty.
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(0), "");
}

TEST_F(MainFrameTest, StartupActionDataLinkDialogOpensAWindow)
{
    CDataLinkAnswer connect(SqliteConnect(m_db));
    ASSERT_TRUE(Start({}, 0));
    ASSERT_EQ(Frame().GetQueryWindows().size(), 1u);
    CChildFrame* window = Frame().GetQueryWindows()[0];
    EXPECT_EQ(window->GetDocument()->GetTitle(), Titled("Untitled_1", "New Query"));
    // The state is a bitmask, so the open bit is tested with &.
    EXPECT_TRUE(window->Connection().m_pConnection->GetState() & ado::adStateOpen);
    EXPECT_EQ(Frame().GetActiveQueryWindow(), window);
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(1), "Total number of connections: 1");
}

TEST_F(MainFrameTest, ANewWindowGetsItsTabOnlyOnceItsConnectionIsOpen)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open());
    CChildFrame* first = Frame().GetQueryWindows()[0];
    CMDIClientWnd* client = Frame().GetMDIClient();
    ASSERT_EQ(client->GetPageCount(), 1u);

    // What the main window shows while the data link dialog is up.
    struct Seen {
        // Number of tabs while the dialog is up.
        size_t tabs = 0;
        wxString selectedTab;
        CChildFrame* active = nullptr;
    };
    // Makes the action of a data link answerer: it records what the main window shows while the
    // dialog is up, then cancels on an empty string or fills the dialog from it.
    auto dataLinkAnswer = [this, client](Seen& seen, const wxString& connect) {
        // seen is captured by reference; in each block below it is declared before the answerer
        // and outlives it.
        return [this, client, &seen, connect](wxDialog& dialog) {
            seen.tabs = client->GetPageCount();
            const int selected = client->GetSelection();
            seen.selectedTab = selected >= 0 ? client->GetPageText(selected) : wxString();
            seen.active = Frame().GetActiveQueryWindow();
            if (connect.empty())
                return static_cast<int>(wxID_CANCEL);
            static_cast<CDataLinkDlg&>(dialog).SetFields(CDataLinkFields::Parse(connect));
            return static_cast<int>(wxID_OK);
        };
    };
    auto isDataLink = [](wxDialog& dialog) { return dynamic_cast<CDataLinkDlg*>(&dialog) != nullptr; };
    auto dataLinkCommand = [this] {
        wxCommandEvent command(wxEVT_MENU, ID_FILE_DATA_LINK);
        Frame().GetEventHandler()->ProcessEvent(command);
        Pump(50);
    };

    {
        Seen seen;
        CDialogAnswerer cancel(isDataLink, dataLinkAnswer(seen, ""));
        dataLinkCommand();
        ASSERT_EQ(cancel.Answered(), 1);
        // While the dialog is up, the new window has no tab yet: one tab, the first window
        // selected and active.
        EXPECT_EQ(seen.tabs, 1u);
        EXPECT_EQ(seen.selectedTab, first->GetTitle());
        EXPECT_EQ(seen.active, first);
        EXPECT_EQ(client->GetPageCount(), 1u);
        EXPECT_EQ(Frame().GetActiveQueryWindow(), first);
        EXPECT_EQ(Frame().GetQueryWindows().size(), 1u);
    }
    {
        Seen seen;
        CDialogAnswerer connect(isDataLink, dataLinkAnswer(seen, SqliteConnect(m_db)));
        dataLinkCommand();
        ASSERT_EQ(connect.Answered(), 1);
        // Also when the connection succeeds, the new tab appears only after the dialog has closed.
        EXPECT_EQ(seen.tabs, 1u);
        EXPECT_EQ(seen.active, first);
        ASSERT_EQ(Frame().GetQueryWindows().size(), 2u);
        CChildFrame* second = Frame().GetQueryWindows()[1];
        EXPECT_EQ(client->GetPageCount(), 2u);
        EXPECT_EQ(Frame().GetActiveQueryWindow(), second);
        EXPECT_EQ(client->GetPageText(client->GetSelection()), second->GetTitle());
        // The new window's tab is selected and the window is shown.
        EXPECT_TRUE(second->IsShownOnScreen());
    }
}

TEST_F(MainFrameTest, AFirstWindowCancelledAtTheDataLinkDialogLeavesTheMainMenus)
{
    ASSERT_TRUE(Start());
    wxMenuBar* own = Frame().GetMenuBar();
    // Starts at a value the check below cannot mistake for zero.
    size_t tabsSeen = 99;
    CDialogAnswerer cancel([](wxDialog& dialog) { return dynamic_cast<CDataLinkDlg*>(&dialog) != nullptr; },
                           [this, &tabsSeen](wxDialog&) {
                               tabsSeen = Frame().GetMDIClient()->GetPageCount();
                               return static_cast<int>(wxID_CANCEL);
                           });
    wxCommandEvent command(wxEVT_MENU, ID_FILE_DATA_LINK);
    Frame().GetEventHandler()->ProcessEvent(command);
    Pump(50);
    ASSERT_EQ(cancel.Answered(), 1);
    // Even the first window has no tab while the dialog is up.
    EXPECT_EQ(tabsSeen, 0u);
    EXPECT_EQ(Frame().GetMDIClient()->GetPageCount(), 0u);
    // The main window keeps its own menu bar; a query window would have brought its own.
    EXPECT_EQ(Frame().GetMenuBar(), own);
    EXPECT_EQ(Frame().GetActiveQueryWindow(), nullptr);
    // The program goes on: the next window opens as usual.
    ASSERT_TRUE(Open());
    EXPECT_EQ(Frame().GetMDIClient()->GetPageCount(), 1u);
}

TEST_F(MainFrameTest, StartupActionDataLinkFileShowsItsOpenDialog)
{
    // Points the open dialog at the temporary root with a trailing slash; the check compares
    // through DirName, so the slash makes no difference.
    settings::WriteString(settings::FromUdlFile, wxString::FromUTF8(g_env->Root() + "/"));
    wxString title;
    wxString folder;
    CDialogAnswerer cancel([](wxDialog& d) { return dynamic_cast<wxFileDialog*>(&d) != nullptr; },
                           [&](wxDialog& d) {
                               // The dialog's message is its title.
                               title = static_cast<wxFileDialog&>(d).GetMessage();
                               folder = static_cast<wxFileDialog&>(d).GetDirectory();
                               return static_cast<int>(wxID_CANCEL);
                           });
    ASSERT_TRUE(Start({}, 1));
    EXPECT_EQ(cancel.Answered(), 1);
    EXPECT_EQ(title, "Open Microsoft Data Link File");
    EXPECT_EQ(wxFileName::DirName(folder), wxFileName::DirName(wxString::FromUTF8(g_env->Root())));
    EXPECT_TRUE(Frame().GetQueryWindows().empty());
}

TEST_F(MainFrameTest, StartupActionStoredDsnLessLogin)
{
    // The driver alone: its login asks for the database file, and the login joins the recent list.
    settings::WriteString(settings::StartupDsnLessString, "SQLite3");
    // Any message box is cancelled; its text, if one was shown, explains a failed login in the
    // assert below.
    CMessageScript script{wxID_CANCEL};
    const wxString database = wxString::FromUTF8(m_db);
    CDialogAnswerer login([](wxDialog& dialog) { return dynamic_cast<CConnectPromptDlg*>(&dialog) != nullptr; },
                          [&database](wxDialog& dialog) {
                              // The prompt's database field gets the test's file; ChangeValue sets
                              // it without a change event.
                              auto* file = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CConnectPromptDlg::IDC_PROMPT_DATABASE));
                              file->ChangeValue(database);
                              return static_cast<int>(wxID_OK);
                          });
    ASSERT_TRUE(Start({}, 3));
    EXPECT_EQ(login.Answered(), 1);
    ASSERT_EQ(Frame().GetQueryWindows().size(), 1u) << (script.Texts().empty() ? "" : script.Texts()[0]);
    EXPECT_TRUE(Frame().GetQueryWindows()[0]->IsDsnLessConnection());
    CMruFileList* logins = TheApp().GetDsnLessLoginManager().GetList(0);
    ASSERT_NE(logins, nullptr);
    ASSERT_EQ(logins->GetCount(), 1u);
    // The login is kept as the temp folder path followed by the driver string.
    EXPECT_EQ((*logins)[0], TheApp().GetTempFolder() + "SQLite3");
    EXPECT_TRUE(Frame().m_strDsnLessLogin.empty()) << "cleared when the window is open";

    // The extra recent lists are written when the program ends.
    TheApp().ShutDown();
    // Read after ShutDown, when the list is written.
    EXPECT_EQ(CSettingsStore::Get().GetProfileString("Recent DSN-less Logins", "DSNLessLogin1"),
              TheApp().GetTempFolder() + "SQLite3");
}

TEST_F(MainFrameTest, CommandLineConnectsWithTheGivenString)
{
    ASSERT_TRUE(Start({"-C", SqliteConnect(m_db)}));
    ASSERT_EQ(Frame().GetQueryWindows().size(), 1u);
    EXPECT_TRUE(Frame().GetQueryWindows()[0]->Connection().m_pConnection->GetState() & ado::adStateOpen);
}

TEST_F(MainFrameTest, CommandLineUsesTheFirstFileOptionInTheFixedOrder)
{
    std::string x = WriteQuery("x.sql", "select 'x'");
    std::string a = WriteQuery("a.sql", "select 'a'");
    std::string b = WriteQuery("b.sql", "select 'b'");
    // Both -F and -f are given; -f comes first in the fixed order, so only x.sql opens.
    ASSERT_TRUE(Start({"-C", SqliteConnect(m_db), "-F", wxString::FromUTF8(a + "|" + b), "-f", wxString::FromUTF8(x)}));
    const auto& windows = Frame().GetQueryWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(TextOf(windows[0]), "select 'x'");
}

TEST_F(MainFrameTest, CommandLineFileListOpensEveryFileAndGathersTheTabs)
{
    std::string a = WriteQuery("a.sql", "select 'a'");
    std::string b = WriteQuery("b.sql", "select 'b'");
    // "/F" acts as "-F"; the empty entry between "||" and the one after the last "|" are skipped,
    // so exactly two files open.
    ASSERT_TRUE(Start({"-C", SqliteConnect(m_db), "/F", wxString::FromUTF8(a + "||" + b + "|")}));
    const auto& windows = Frame().GetQueryWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(TextOf(windows[0]), "select 'a'");
    EXPECT_EQ(TextOf(windows[1]), "select 'b'");
    // The title holds the file name and the start of its text.
    EXPECT_EQ(windows[0]->GetDocument()->GetTitle(), Titled("a.sql", "select 'a'"));
    // The second file uses the first one's connection.
    EXPECT_EQ(windows[1]->GetConnectionString(), windows[0]->GetConnectionString());
    // Both windows are gathered in one tab set.
    EXPECT_EQ(Frame().GetMDIClient()->GetTabSetCount(), 1);
}

TEST_F(MainFrameTest, CommandLineWithoutAProviderAsksForTheConnection)
{
    std::string a = WriteQuery("a.sql", "select 1");
    CDataLinkAnswer cancel("");
    // A connect string without a Provider part brings up the data link dialog; cancelling it opens
    // no window, though -f gave a file.
    ASSERT_TRUE(Start({"-C", "Driver=SQLite3;Database=" + wxString::FromUTF8(m_db), "-f", wxString::FromUTF8(a)}));
    EXPECT_EQ(cancel.Answered(), 1);
    EXPECT_TRUE(Frame().GetQueryWindows().empty());
}

TEST_F(MainFrameTest, CommandLineDataLinkFileConnectsAndJoinsTheRecentList)
{
    std::string udl = g_env->Path("Sample Links/sample.udl");
    mkdir(g_env->Path("Sample Links").c_str(), 0700);
    // A data link file: a header line, a comment line, then the init string.
    WriteWholeFile(udl, "[oledb]\n; Everything after this line is an OLE DB initstring\n" +
                            std::string(SqliteConnect(m_db).utf8_str()) + "\n");
    // "File Name=" refers the connection to the data link file.
    ASSERT_TRUE(Start({"-C", wxString::FromUTF8("File Name=" + udl)}));
    ASSERT_EQ(Frame().GetQueryWindows().size(), 1u);
    CMruFileList* links = TheApp().GetDataLinkFileManager().GetList(0);
    ASSERT_NE(links, nullptr);
    ASSERT_EQ(links->GetCount(), 1u);
    EXPECT_EQ((*links)[0], wxString::FromUTF8(udl)) << "the path keeps its letter case";
}

TEST_F(MainFrameTest, CommandLineWithOnlyFlagsShowsTheUsage)
{
    CMessageScript script;
    // A flag alone names neither a connection nor a file: the usage box shows and the start is
    // refused.
    EXPECT_FALSE(Start({"-q"}));
    EXPECT_EQ(script.Texts(), std::vector<wxString>{command_line::UsageText()});
}

TEST_F(MainFrameTest, AnExistingFileArgumentOpensThroughTheDataLinkDialog)
{
    std::string a = WriteQuery("shell.sql", "select 42");
    CDataLinkAnswer connect(SqliteConnect(m_db));
    // A leading file that exists wins over -C: "ignored" is never used, and the data link dialog
    // asks for the connection.
    ASSERT_TRUE(Start({wxString::FromUTF8(a), "-C", "ignored"}));
    EXPECT_EQ(connect.Answered(), 1);
    ASSERT_EQ(Frame().GetQueryWindows().size(), 1u);
    EXPECT_EQ(TextOf(Frame().GetQueryWindows()[0]), "select 42");
    wxFileHistory* history = TheApp().GetDocManager()->GetFileHistory();
    ASSERT_GE(history->GetCount(), 1u);
    // The opened file is the newest in the file history.
    EXPECT_EQ(history->GetHistoryFile(0), wxString::FromUTF8(a));
}

TEST_F(MainFrameTest, UntitledWindowsCountUpOverTheWholeRun)
{
    ASSERT_TRUE(Start());
    CTorvaneDoc* first = Open();
    CTorvaneDoc* second = Open();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTitle(), Titled("Untitled_1", "New Query"));
    EXPECT_EQ(second->GetTitle(), Titled("Untitled_2", "New Query"));
    // The count text reads the same as status field 1.
    EXPECT_EQ(Frame().GetConnectionCountText(), "Total number of connections: 2");
    Frame().GetQueryWindows()[0]->Close();
    Pump(50);
    // Closing a window lowers the count but not the untitled number, so the next window is
    // Untitled_3.
    EXPECT_EQ(Frame().GetConnectionCountText(), "Total number of connections: 1");
    CTorvaneDoc* third = Open();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->GetTitle(), Titled("Untitled_3", "New Query"));
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(1), "Total number of connections: 2");
}

TEST_F(MainFrameTest, SchemaPaneStartsHiddenOnlyWhenTheSettingSaysSo)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Frame().GetQueryWindows()[0]->IsSchemaPaneShown());
    // The setting is read as each window opens, so only the second one starts with the pane
    // hidden.
    settings::WriteInt(settings::SchemaHide, 1);
    ASSERT_TRUE(Open());
    EXPECT_FALSE(Frame().GetQueryWindows()[1]->IsSchemaPaneShown());
}

TEST_F(MainFrameTest, AFailedConnectionOffersRetryAndCancel)
{
    ASSERT_TRUE(Start());
    {
        CMessageScript script{wxID_CANCEL};
        // An unknown provider fails; the box offers retry and cancel, and cancel leaves no window
        // and a null result.
        EXPECT_EQ(Frame().NewQueryWindow(wxString("Provider=NoSuchProvider;Data Source=x")), nullptr);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_TRUE(script.Shown()[0].style & TV_RETRY_CANCEL);
        EXPECT_TRUE(script.Shown()[0].style & wxICON_QUESTION);
        EXPECT_TRUE(script.Shown()[0].text.Contains("Provider cannot be found")) << script.Shown()[0].text;
        Pump(50);
        EXPECT_TRUE(Frame().GetQueryWindows().empty());
        EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(0), "");
    }
    {
        // Retry asks again with the failed string and connects with the corrected one.
        CMessageScript script{wxID_RETRY};
        // The retried data link dialog gets the working SQLite string.
        CDataLinkAnswer fix(SqliteConnect(m_db));
        CTorvaneDoc* doc = Frame().NewQueryWindow(wxString("Provider=NoSuchProvider;Data Source=x"));
        EXPECT_EQ(fix.Answered(), 1);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(Frame().GetQueryWindows().size(), 1u);
    }
}

TEST_F(MainFrameTest, TileAndCascadeArrangeTheQueryWindows)
{
    ASSERT_TRUE(Start());
    // A size at which three tiled windows each get a width the checks below can measure.
    Frame().SetSize(0, 0, 1200, 800);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Open());
    Pump(100);
    CMDIClientWnd* client = Frame().GetMDIClient();
    const auto windows = Frame().GetQueryWindows();
    EXPECT_EQ(client->GetTabSetCount(), 1);

    // wxVERTICAL tiling puts the windows side by side, each in a tab set of its own.
    Frame().TileWindows(wxVERTICAL);
    Pump(200);

    EXPECT_EQ(client->GetTabSetCount(), 3);
    const int clientWidth = client->GetClientSize().x;
    for (size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(i);
        wxRect r = windows[i]->GetScreenRect();
        EXPECT_TRUE(windows[i]->IsShownOnScreen());
        // Each of three windows gets about a third: with a client 1200 wide, between 300 and 600.
        EXPECT_GT(r.width, clientWidth / 4);
        EXPECT_LT(r.width, clientWidth / 2);
        if (i > 0) {
            wxRect left = windows[i - 1]->GetScreenRect();
            EXPECT_GE(r.x, left.GetRight()) << "side by side, in the order they were opened";
            EXPECT_EQ(r.y, left.y);
        }
    }

    // wxHORIZONTAL tiling stacks them one above the other, still three tab sets.
    Frame().TileWindows(wxHORIZONTAL);
    Pump(200);
    EXPECT_EQ(client->GetTabSetCount(), 3);
    for (size_t i = 1; i < windows.size(); ++i) {
        wxRect above = windows[i - 1]->GetScreenRect();
        wxRect r = windows[i]->GetScreenRect();
        EXPECT_TRUE(windows[i]->IsShownOnScreen());
        EXPECT_GE(r.y, above.GetBottom()) << "one above the other";
        EXPECT_EQ(r.x, above.x);
    }

    // Cascading gathers them back into one tab set, the pages in the order the windows were
    // opened.
    Frame().CascadeWindows();
    Pump(200);
    EXPECT_EQ(client->GetTabSetCount(), 1);
    int shown = 0;
    for (CChildFrame* w : windows)
        shown += w->IsShownOnScreen() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "one set of tabs shows one window at a time";
    for (size_t i = 0; i < windows.size(); ++i)
        EXPECT_EQ(client->GetPage(i), windows[i]);
}

TEST_F(MainFrameTest, ArrangeIconsAndNextPrevious)
{
    ASSERT_TRUE(Start());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Open());
    CMDIClientWnd* client = Frame().GetMDIClient();
    const auto windows = Frame().GetQueryWindows();
    // Reversed, so that arranging has an order to restore.
    client->OrderTabs({windows[2], windows[1], windows[0]});
    EXPECT_EQ(client->GetPage(0), windows[2]);
    Frame().ArrangeWindows();
    for (size_t i = 0; i < windows.size(); ++i)
        EXPECT_EQ(client->GetPage(i), windows[i]);

    // With the first tab selected windows[0] is active; next moves to windows[1], and two steps
    // back wrap from windows[1] past windows[0] to windows[2].
    client->SetSelection(0);
    Pump(50);
    Frame().ActivateNextWindow(true);
    Pump(50);
    EXPECT_EQ(Frame().GetActiveQueryWindow(), windows[1]);
    Frame().ActivateNextWindow(false);
    Frame().ActivateNextWindow(false);
    Pump(50);
    EXPECT_EQ(Frame().GetActiveQueryWindow(), windows[2]);
}

TEST_F(MainFrameTest, OpenDocumentFileReplacesTheActiveWindowsText)
{
    ASSERT_TRUE(Start());
    CTorvaneDoc* doc = Open();
    ASSERT_TRUE(doc);
    std::string path = WriteQuery("replace.sql", "select 'replaced'");
    // The file's text goes into the active window, so the same document comes back.
    EXPECT_EQ(TheApp().OpenDocumentFile(wxString::FromUTF8(path)), doc);
    EXPECT_EQ(Frame().GetQueryWindows().size(), 1u);
    EXPECT_EQ(TextOf(Frame().GetQueryWindows()[0]), "select 'replaced'");
    // The text in the title is cut after 15 characters: "select 'replaced'" becomes "select
    // 'replace...".
    EXPECT_EQ(doc->GetTitle(), Titled("replace.sql", "select 'replace..."));
    // Entry 0 of the file history is the newest.
    EXPECT_EQ(TheApp().GetDocManager()->GetFileHistory()->GetHistoryFile(0), wxString::FromUTF8(path));

    // A file that cannot be read leaves the window and its title as they were.
    EXPECT_EQ(TheApp().OpenDocumentFile(wxString::FromUTF8(g_env->Path("missing.sql"))), nullptr);
    EXPECT_EQ(doc->GetTitle(), Titled("replace.sql", "select 'replace..."));
}

// Shown, such a file would look like SQL that runs whole; sent, the driver would stop at the
// NUL: "DELETE FROM t<NUL> WHERE id = 1" would delete every row.
TEST_F(MainFrameTest, AFileHoldingANulCharacterIsNotOpened)
{
    ASSERT_TRUE(Start());
    CTorvaneDoc* doc = Open();
    ASSERT_TRUE(doc);
    const std::string path = WriteQuery("nul.sql", std::string("SELECT 1\r\nGO\r\nDELETE FROM t") + '\0' + " WHERE id = 1");
    CMessageScript script;
    EXPECT_EQ(TheApp().OpenDocumentFile(wxString::FromUTF8(path)), nullptr);
    EXPECT_EQ(script.Texts(), std::vector<wxString>{wxString::FromUTF8(
                                  "'" + path +
                                  "'.\nLine 3 holds a NUL character (byte 0), which SQL text cannot contain.\n"
                                  "The file was not opened.")});
    ASSERT_EQ(Frame().GetQueryWindows().size(), 1u);
    // The window keeps its empty text.
    EXPECT_EQ(TextOf(Frame().GetQueryWindows()[0]), "");

    // UTF-16 with a code unit that is no character says so.
    const std::string bad =
        WriteQuery("bad.sql", "\xFE\xFF" + torvane::test::Utf16Bytes(u"SELECT 1\xDC00", true));
    CMessageScript badScript;
    EXPECT_EQ(TheApp().OpenDocumentFile(wxString::FromUTF8(bad)), nullptr);
    EXPECT_EQ(badScript.Texts(), std::vector<wxString>{wxString::FromUTF8(
                                     "'" + bad +
                                     "'.\nThe file is UTF-16 text (byte order mark FE FF), but its code unit DC00 at "
                                     "byte 19 is half of a surrogate pair without its other half, which is no "
                                     "character.\nThe file was not opened.")});
    ASSERT_EQ(Frame().GetQueryWindows().size(), 1u);
    EXPECT_EQ(TextOf(Frame().GetQueryWindows()[0]), "");
}

TEST_F(MainFrameTest, CommandLineExecuteOfAFileHoldingANulCharacterRunsNothing)
{
    // Counts the rows of t through a connection of its own.
    const auto rows = [this] {
        auto cn = ado::Connection::Create();
        cn->Open(SqliteConnect(m_db).utf8_string());
        return cn->Execute("SELECT count(*) FROM t")->GetCollect(0L).ToString();
    };
    {
        // The table and its two rows are made through a separate connection before the program
        // starts.
        auto cn = ado::Connection::Create();
        cn->Open(SqliteConnect(m_db).utf8_string());
        cn->Execute("CREATE TABLE t (id integer)");
        cn->Execute("INSERT INTO t VALUES (1)");
        cn->Execute("INSERT INTO t VALUES (2)");
    }
    const std::string path = WriteQuery("nul.sql", std::string("DELETE FROM t") + '\0' + " WHERE id = 1");
    CMessageScript script;
    // -e executes the file once connected.
    ASSERT_TRUE(Start({"-C", SqliteConnect(m_db), "-e", wxString::FromUTF8(path)}));
    EXPECT_EQ(script.Texts(), std::vector<wxString>{wxString::FromUTF8(
                                  "'" + path +
                                  "'.\nLine 1 holds a NUL character (byte 0), which SQL text cannot contain.\n"
                                  "The file was not opened.")});
    // The connected window stays, as for a file that cannot be read, without the text.
    for (CChildFrame* window : Frame().GetQueryWindows())
        EXPECT_EQ(TextOf(window), "");
    // Gives any run that did start time to end before the rows are counted; both rows must remain.
    Pump(200);
    EXPECT_EQ(rows(), "2");
}

TEST_F(MainFrameTest, OpenDocumentFileWithoutAWindowAsksForTheConnectionFirst)
{
    ASSERT_TRUE(Start());
    std::string path = WriteQuery("first.sql", "select 'first'");
    {
        // Without a query window the connection is asked for first; cancelling it opens nothing
        // and returns null.
        CDataLinkAnswer cancel("");
        EXPECT_EQ(TheApp().OpenDocumentFile(wxString::FromUTF8(path)), nullptr);
        EXPECT_EQ(cancel.Answered(), 1);
    }
    CDataLinkAnswer connect(SqliteConnect(m_db));
    // Answered with a connection, the same file opens in the new window.
    ASSERT_NE(TheApp().OpenDocumentFile(wxString::FromUTF8(path)), nullptr);
    EXPECT_EQ(TextOf(Frame().GetQueryWindows()[0]), "select 'first'");
}

TEST_F(MainFrameTest, ShellOpenCommands)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open());
    std::string path = WriteQuery("dde.sql", "select 'dde'");
    {
        CMessageScript script;
        // The upper-case command is refused with the usage box.
        EXPECT_FALSE(TheApp().OnDDECommand("[OPEN(\"" + wxString::FromUTF8(path) + "\")]"));
        EXPECT_EQ(script.Texts(), std::vector<wxString>{command_line::UsageText()});
    }
    // An empty name and a command without its end are refused and open no window.
    EXPECT_FALSE(TheApp().OnDDECommand("[open(\"\")]"));
    EXPECT_FALSE(TheApp().OnDDECommand("[open(\"" + wxString::FromUTF8(path)));
    EXPECT_EQ(Frame().GetQueryWindows().size(), 1u);

    // Opens the file in a new window on the active window's connection and returns true.
    EXPECT_TRUE(TheApp().OnDDECommand("[open(\"" + wxString::FromUTF8(path) + "\")]"));
    const auto& windows = Frame().GetQueryWindows();
    ASSERT_EQ(windows.size(), 2u) << "a new window on the active window's connection";
    EXPECT_EQ(TextOf(windows[1]), "select 'dde'");
    EXPECT_EQ(windows[1]->GetConnectionString(), windows[0]->GetConnectionString());

    // A file name may itself hold a double quote.
    std::string quoted = WriteQuery("say \"hi\".sql", "select 'quoted'");
    // The name holds quotes of its own, yet only the final "\")]" ends it.
    EXPECT_TRUE(TheApp().OnDDECommand("[open(\"" + wxString::FromUTF8(quoted) + "\")]"));
    // windows refers to the frame's list, so it sees the third window.
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(TextOf(windows[2]), "select 'quoted'");
}

TEST_F(MainFrameTest, ASecondStartHandsItsFileToTheFirst)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open());
    ASSERT_TRUE(TheApp().GetInstanceChannel().IsListening());
    struct stat st{};
    // The channel's private folder is open to its owner only.
    ASSERT_EQ(stat(CInstanceChannel::PrivateFolder().utf8_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string path = WriteQuery("handed over.sql", "select 'second start'");
    int exitCode = -1;
    bool ended = false;
    // Made on the heap because a process object that is not handled at its end deletes itself.
    auto* process = new wxProcess;
    process->Bind(wxEVT_END_PROCESS, [&](wxProcessEvent& e) {
        exitCode = e.GetExitCode();
        ended = true;
        // Left unhandled, the process object deletes itself.
        e.Skip();
    });
    // A second copy of the program, given only the file.
    const char* argv[] = {TORVANE_EXE, path.c_str(), nullptr};
    ASSERT_GT(wxExecute(argv, wxEXEC_ASYNC, process), 0);
    // The second copy must end and the first must have gained a second window; exit code 0 follows
    // below.
    ASSERT_TRUE(Pump(HangMs(20000), [&] { return ended && Frame().GetQueryWindows().size() == 2; }));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(TextOf(Frame().GetQueryWindows()[1]), "select 'second start'");
}

TEST_F(MainFrameTest, DisconnectAllAsksWhileQueriesRun)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Open());
    CChildFrame* running = Frame().GetQueryWindows()[0];
    ASSERT_TRUE(StartLongQuery(running));
    {
        // Answered No, nothing closes: CloseAll returns false, both windows stay and the query
        // still runs.
        CMessageScript script{wxID_NO};
        EXPECT_FALSE(Frame().CloseAll());
        EXPECT_EQ(script.Texts(), std::vector<wxString>{strings::kCancelAllQuestion});
        EXPECT_EQ(Frame().GetQueryWindows().size(), 2u);
        EXPECT_TRUE(running->IsExecuting());
    }
    // True while the running window is still listed and executing.
    const auto stillRunning = [&] {
        const auto& windows = Frame().GetQueryWindows();
        return std::find(windows.begin(), windows.end(), running) != windows.end() && running->IsExecuting();
    };
    {
        // A window whose cancelled run has not ended yet stays, and the command stops there.
        CMessageScript script{wxID_YES};
        Frame().CloseAll();
        EXPECT_EQ(script.Texts(), std::vector<wxString>{strings::kCancelAllQuestion});
        // Answered Yes, the run is cancelled; the wait ends once the window is gone or no longer
        // executing.
        ASSERT_TRUE(Pump(HangMs(15000), [&] { return !stillRunning(); })) << "the cancelled run did not end";
    }
    CMessageScript script;
    // With nothing running, CloseAll asks nothing and closes every window.
    EXPECT_TRUE(Frame().CloseAll());
    Pump(50);
    EXPECT_TRUE(script.Texts().empty());
    EXPECT_TRUE(Frame().GetQueryWindows().empty());
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(1), "Total number of connections: 0");
}

TEST_F(MainFrameTest, DroppedFilesShareTheFirstWindowsConnection)
{
    ASSERT_TRUE(Start());
    std::vector<wxString> files;
    for (const char* name : {"d1.sql", "d2.sql", "d3.sql"})
        files.push_back(wxString::FromUTF8(WriteQuery(name, std::string("select '") + name + "'")));
    {
        // Cancelled at the data link dialog, none of the files opens.
        CDataLinkAnswer cancel("");
        Frame().OpenDroppedFiles(files);
        EXPECT_EQ(cancel.Answered(), 1);
        EXPECT_TRUE(Frame().GetQueryWindows().empty());
    }
    CDataLinkAnswer connect(SqliteConnect(m_db));
    Frame().OpenDroppedFiles(files);
    Pump(50);
    EXPECT_EQ(connect.Answered(), 1) << "the data link dialog comes once";
    const auto& windows = Frame().GetQueryWindows();
    ASSERT_EQ(windows.size(), 3u);
    // Each file opens in a window of its own, in the dropped order.
    EXPECT_EQ(TextOf(windows[2]), "select 'd3.sql'");
    EXPECT_EQ(Frame().GetMDIClient()->GetTabSetCount(), 1);
}

TEST_F(MainFrameTest, WindowPlacementSurvivesARestart)
{
    ASSERT_TRUE(Start());
    // Pumped after the move so the window has taken its new place before it is read.
    Frame().SetSize(40, 30, 900, 640);
    Pump(200);
    const wxRect before = Frame().GetRect();
    // Closing the main window writes its placement.
    Frame().Close();
    Pump(100);
    EXPECT_EQ(TheApp().GetMainFrame(), nullptr);
    WindowPlacement wp;
    ASSERT_TRUE(ReadWindowPlacement(wp));
    // The placement is stored as a normal window, neither minimized nor maximized.
    EXPECT_EQ(wp.showCmd, static_cast<unsigned>(SW_SHOWNORMAL));
    // Left and right are kept, so the stored width matches.
    EXPECT_EQ(wp.right - wp.left, before.width);
    TheApp().ShutDown();

    // The second start restores the same place and size.
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame().GetRect(), before);
}

TEST_F(MainFrameTest, ClosingTheMainWindowStopsWhenAWindowRefuses)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open());
    CChildFrame* running = Frame().GetQueryWindows()[0];
    ASSERT_TRUE(StartLongQuery(running));
    {
        CMessageScript script{wxID_NO};
        // Answered No, the main window stays and its placement is not written.
        EXPECT_FALSE(Frame().Close());
        Pump(50);
        EXPECT_EQ(script.Texts(), std::vector<wxString>{strings::kCancelAllQuestion});
        ASSERT_NE(TheApp().GetMainFrame(), nullptr);
        EXPECT_EQ(Frame().GetQueryWindows().size(), 1u);
        EXPECT_TRUE(running->IsExecuting());
        EXPECT_FALSE(CSettingsStore::Get().HasKey("Settings", "WindowPos"));
    }
    // The run is cancelled and waited for before the test ends.
    wxCommandEvent cancel(wxEVT_MENU, ID_QUERY_CANCEL);
    running->GetEventHandler()->ProcessEvent(cancel);
    ASSERT_TRUE(Pump(HangMs(15000), [running] { return !running->IsExecuting(); }));
}

TEST_F(MainFrameTest, PrinterCheckPassesWithTheFilePrinterAlone)
{
    // A print server that is not there offers no queue; the print dialog still prints to a file.
    setenv("CUPS_SERVER", g_env->Path("no-cups.sock").c_str(), 1);
    ASSERT_TRUE(Start());
    CMessageScript script;
    // No queue is found, yet the check passes without a box.
    EXPECT_FALSE(CPrintDestinations::HasQueue());
    EXPECT_TRUE(TheApp().CheckPrinterAvailable());
    EXPECT_EQ(script.Texts(), std::vector<wxString>{});
    unsetenv("CUPS_SERVER");
}

TEST_F(MainFrameTest, DefaultEditorRegistrationFollowsTheSetting)
{
    settings::WriteInt(settings::DefaultEditor, 1);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(CShellRegistration::IsRegistered());
    // The registration writes a desktop entry with an Exec= line in the private XDG data folder.
    std::string entry = ReadWholeFile(g_env->DataHome() + "/applications/torvane.desktop");
    EXPECT_NE(entry.find("Exec="), std::string::npos);
    EXPECT_TRUE(TheApp().SetDefaultEditor(false));
    EXPECT_FALSE(CShellRegistration::IsRegistered());
}

TEST_F(MainFrameTest, FoldersOfTheProgram)
{
    ASSERT_TRUE(Start());
    // The program folder has no trailing slash and the temp folder has one, so names are appended
    // to it directly, as "SQLite3" in the DSN-less login test.
    const wxString program = TheApp().GetProgramFolder();
    EXPECT_FALSE(program.EndsWith("/"));
    EXPECT_TRUE(wxDirExists(program));
    EXPECT_TRUE(TheApp().GetTempFolder().EndsWith("/"));
    EXPECT_TRUE(wxDirExists(TheApp().GetTempFolder()));
}

TEST_F(MainFrameTest, RelativeFilesAreKeptWithTheirFullPathAndTheWorkingFolderStays)
{
    const std::string folder = g_env->Path("work");
    mkdir(folder.c_str(), 0700);
    WriteWholeFile(folder + "/rel.sql", "select 'relative'");
    WriteWholeFile(folder + "/other.sql", "select 'other'");
    const std::filesystem::path before = std::filesystem::current_path();
    // Relative names resolve in this folder; the test restores the old one at its end.
    std::filesystem::current_path(folder);
    ASSERT_TRUE(Start({"-C", SqliteConnect(m_db), "-f", "rel.sql"}));
    ASSERT_EQ(Frame().GetQueryWindows().size(), 1u);
    ASSERT_NE(TheApp().OpenDocumentFile("other.sql"), nullptr);
    // Opening files leaves the working folder as it was.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder));
    wxFileHistory* history = TheApp().GetDocManager()->GetFileHistory();
    ASSERT_EQ(history->GetCount(), 2u);
    // The history holds full paths, the newest first.
    EXPECT_EQ(history->GetHistoryFile(0), wxString::FromUTF8(folder + "/other.sql"));
    EXPECT_EQ(history->GetHistoryFile(1), wxString::FromUTF8(folder + "/rel.sql"));
    std::filesystem::current_path(before);
}

TEST_F(MainFrameTest, TheRecentFileListSurvivesARestart)
{
    std::string a = WriteQuery("recent-a.sql", "select 1");
    std::string b = WriteQuery("recent-b.sql", "select 2");
    // b opens after a, so it becomes File1.
    ASSERT_TRUE(Start({"-C", SqliteConnect(m_db), "-F", wxString::FromUTF8(a + "|" + b)}));
    // The list is written as the program ends.
    EXPECT_EQ(TheApp().ExitInstance(), 0);
    TheApp().ShutDown();
    EXPECT_EQ(CSettingsStore::Get().GetProfileString("Recent File List", "File1"), wxString::FromUTF8(b));
    EXPECT_EQ(CSettingsStore::Get().GetProfileString("Recent File List", "File2"), wxString::FromUTF8(a));

    // The list read at the next start is cut to the one newest entry.
    settings::WriteInt(settings::MaxFiles, 1);
    ASSERT_TRUE(Start());
    wxFileHistory* history = TheApp().GetDocManager()->GetFileHistory();
    ASSERT_EQ(history->GetCount(), 1u) << "the list is as long as \"Max Files\"";
    EXPECT_EQ(history->GetHistoryFile(0), wxString::FromUTF8(b));
}

TEST_F(MainFrameTest, RecentFilesOfTwoCopiesAreMergedWhenTheyEnd)
{
    std::string mine = WriteQuery("this-copy.sql", "select 1");
    std::string theirs = WriteQuery("other-copy.sql", "select 2");
    ASSERT_TRUE(Start({"-C", SqliteConnect(m_db), "-f", wxString::FromUTF8(mine)}));
    // Another copy, started with the same settings, opened its own file and ended first.
    const char* other[] = {SETTINGS_WRITER, "recent-file", theirs.c_str(), nullptr};
    ASSERT_EQ(wxExecute(other, wxEXEC_SYNC), 0);
    EXPECT_EQ(TheApp().ExitInstance(), 0);
    TheApp().ShutDown();
    CSettingsStore& store = CSettingsStore::Get();
    // This copy's file comes first and the other copy's after it.
    EXPECT_EQ(store.GetProfileString("Recent File List", "File1"), wxString::FromUTF8(mine));
    EXPECT_EQ(store.GetProfileString("Recent File List", "File2"), wxString::FromUTF8(theirs));
}

TEST_F(MainFrameTest, RefusedSettingsAreToldOnce)
{
    // Three values that are refused: a tab size of 0, the smallest int as cache size, and a
    // separator holding a literal backslash and n.
    WriteWholeFile(CSettingsStore::Get().GetFilePath().utf8_string(),
                   "[Query]\nTab Size=0\n[Configure]\nCache Size=-2147483648\nBatch Separator=G\\nO\n");
    CMessageScript script;
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Open());
    // Each message begins with the settings file's path.
    const wxString file = "file '" + CSettingsStore::Get().GetFilePath() + "': ";
    const std::vector<wxString> told = {
        file + "[Query] Tab Size=0 refused; 4 is used in its place.",
        file + "[Configure] Cache Size=-2147483648 refused; 100 is used in its place.",
        file + "[Configure] Batch Separator=G\\nO refused; GO is used in its place.",
    };
    // Joins every shown text, one per line, so a message is found whatever box it came in.
    const auto all = [&script] {
        wxString text;
        for (const wxString& shown : script.Texts())
            text += shown + "\n";
        return text;
    };
    ASSERT_TRUE(Pump(HangMs(10000), [&] {
        return std::all_of(told.begin(), told.end(), [&](const wxString& line) { return all().Contains(line); });
    })) << all();
    // A third window opens after the messages; each line must still have been told once.
    ASSERT_TRUE(Open());
    Pump(100);
    for (const wxString& line : told) {
        const wxString text = all();
        size_t count = 0;
        // Counts the occurrences by searching again from one past each match.
        for (size_t at = text.find(line); at != wxString::npos; at = text.find(line, at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << line;
    }
}

// Another program holding the settings file's lock (a copy stopped inside a settings write)
// holds the start up a bounded time only: the main window shows and says once which file is
// locked, and the writes of the running program (a repair written back by each query window)
// wait no more.
TEST_F(MainFrameTest, ASettingsLockHeldElsewhereStopsNeitherTheStartNorTheWindows)
{
    const wxString file = CSettingsStore::Get().GetFilePath();
    // No file types to skip are stored yet: the main window writes them as it is made.
    WriteWholeFile(file.utf8_string(), "[Configure]\nStartup=2\n[Query]\nTab Size=0\n");
    // Holds the settings file's lock as another program would.
    torvane::test::CHeldLock other((file + ".lock").utf8_string());
    ASSERT_TRUE(other.Held());
    // Far beyond the program's own wait: only a start that waits for good gets this far.
    other.ReleaseAfter(std::chrono::seconds(30));
    CMessageScript script;
    TheApp().SetCommandLine({});
    // Called directly rather than through Start, which writes the Startup setting first.
    const bool started = TheApp().InitInstance();
    // Rescued would mean the lock was released after the 30 seconds while the start still waited.
    EXPECT_FALSE(other.Rescued()) << "the start waited until the other program let go of the lock";
    ASSERT_TRUE(started);
    ASSERT_TRUE(Frame().IsShown());
    const wxString locked = "The settings file '" + file + "' is locked by another program, which holds '" + file +
                            ".lock'; changes to the settings are not kept while it stays locked.";
    const auto told = [&script, &locked] {
        const std::vector<wxString> texts = script.Texts();
        return std::count_if(texts.begin(), texts.end(), [&locked](const wxString& text) { return text.Contains(locked); });
    };
    ASSERT_TRUE(Pump(HangMs(10000), [&] { return told() > 0; }));
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Open());
    Pump(100);
    EXPECT_FALSE(other.Rescued()) << "a query window waited until the other program let go of the lock";
    // Told once, though two query windows opened since.
    EXPECT_EQ(told(), 1) << script.Texts().back();
    // The file is as it was written: no write got through while the lock was held, not even the
    // repair of Tab Size=0.
    EXPECT_EQ(ReadWholeFile(file.utf8_string()), "[Configure]\nStartup=2\n[Query]\nTab Size=0\n");
}

TEST_F(MainFrameTest, AWindowStoredLargerThanTheDisplayOpensInsideIt)
{
    // A stored placement whose extents are the largest int, far beyond any display.
    settings::WriteString(settings::WindowPos, "0,1,-1,-1,-1,-1,0,0,2147483647,2147483647");
    ASSERT_TRUE(Start());
    Pump(200);
    // The usable area of the first display, which must contain the whole window.
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect rect = Frame().GetRect();
    EXPECT_TRUE(area.Contains(rect)) << "window " << rect.x << "," << rect.y << " " << rect.width << "x"
                                     << rect.height << " on " << area.width << "x" << area.height;
}
