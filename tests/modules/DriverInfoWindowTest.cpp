// "&ODBC Driver Information..." in a query window: the sheet shows its eight pages for the
// window's driver on SQLite and PostgreSQL, Save As writes the report and keeps the sheet open,
// Close ends it; a connect string that fails comes back to the caller as the driver's text.
#include "ado/Ado.h"
#include "app/MainFrame.h"
#include "platform/ComRuntime.h"
#include "platform/MessageBox.h"
#include "platform/com/ODBCDriverInfoInterface.h"
#include "query/ChildFrame.h"
#include "query/CompanionCommands.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/modules/ModalSteps.h"
#include "tests/modules/PluginWindowTest.h"
#include "tests/support/TestFiles.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <iterator>

using namespace torvane::test;
using namespace window_test;

namespace {

const char* const kCaptions[] = {"Driver Information", "Functions", "Supported SQL", "Data Types",
                                 "Identifiers",        "Limits",    "Misc. 1",       "Misc. 2"};

wxNotebook* Pages(wxDialog& sheet)
{
    for (wxWindow* child : sheet.GetChildren())
        if (auto* book = dynamic_cast<wxNotebook*>(child))
            return book;
    return nullptr;
}

wxDialog* Sheet()
{
    return ShownModalDialog([](wxDialog& d) { return d.GetTitle() == "ODBC Driver Information" && Pages(d); });
}

// The window that shows while the driver keeps the connect waiting.
wxDialog* ConnectWait()
{
    return ShownModalDialog([](wxDialog& d) {
        auto* stop = wxDynamicCast(d.FindWindow(wxID_CANCEL), wxButton);
        return d.GetTitle() == "ODBC Driver Information" && !Pages(d) && stop && stop->GetLabel() == "&Stop";
    });
}

// Presses the dialog's button id, as a click does.
void Press(wxDialog& dialog, int id)
{
    wxQueueEvent(&dialog, new wxCommandEvent(wxEVT_BUTTON, id));
}

// The step that waits for the sheet and closes it.
bool CloseSheet()
{
    wxDialog* sheet = Sheet();
    if (sheet)
        Press(*sheet, wxID_CANCEL);
    return sheet != nullptr;
}

class DriverInfoWindowTest : public PluginWindowTest {
protected:
    DriverInfoWindowTest() : PluginWindowTest(FERROW_LIBRARY) {}

    // Chooses the command while the steps answer the windows it opens; the messages it showed
    // meanwhile.
    static std::vector<wxString> ChooseTheCommand(const Steps& steps)
    {
        CMessageScript messages;
        ChooseToolsMenuItem("ODBC Driver Information...", ID_ODBC_DRIVER_INFO);
        EXPECT_TRUE(steps.Done());
        return messages.Texts();
    }
};

TEST_P(DriverInfoWindowTest, CommandShowsTheEightPagesAndSavesTheReport)
{
    const std::string report = NewTempPath(".txt");
    const std::string prefix = IsPostgres() ? "driver-info-postgresql" : "driver-info-sqlite";
    wxDialog* sheet = nullptr;
    wxNotebook* book = nullptr;
    wxString defaultName;
    ModalDialogWatch modalHook;
    Steps steps(modalHook, {
        [&] {
            sheet = Sheet();
            if (!sheet)
                return false;
            book = Pages(*sheet);
            EXPECT_TRUE(book);
            if (!book) {
                sheet->EndModal(wxID_CANCEL);
                return true;
            }
            std::vector<wxString> captions;
            for (size_t i = 0; i < book->GetPageCount(); ++i)
                captions.push_back(book->GetPageText(i));
            EXPECT_EQ(captions, std::vector<wxString>(std::begin(kCaptions), std::end(kCaptions)));
            auto* label = wxDynamicCast(sheet->FindWindow(103), wxStaticText);
            EXPECT_TRUE(label && label->GetLabel() == "Cursor library is not loaded");
            auto* dbms = wxDynamicCast(book->GetPage(0)->FindWindow(1003), wxStaticText);
            EXPECT_TRUE(dbms && dbms->GetLabel() == (IsPostgres() ? "PostgreSQL" : "SQLite"));
            auto* api = wxDynamicCast(book->GetPage(1)->FindWindow(1001), wxListCtrl);
            EXPECT_TRUE(api && api->GetItemCount() == 56);
            SaveScreenshot(*sheet, prefix + "-driver.png");
            book->SetSelection(3);
            return true;
        },
        [&] {
            // The types are read when their page is first shown.
            auto* types = wxDynamicCast(book->GetPage(3)->FindWindow(1006), wxListBox);
            if (!types || types->GetCount() == 0)
                return false;
            EXPECT_EQ(types->GetSelection(), 0);
            auto* sqlType = wxDynamicCast(book->GetPage(3)->FindWindow(1008), wxStaticText);
            EXPECT_TRUE(sqlType && !sqlType->GetLabel().empty());
            // Save As, as the button does.
            Press(*sheet, wxID_OK);
            return true;
        },
        ProposeFileStep(modalHook, wxString::FromUTF8(report), defaultName),
        ConfirmFileStep(modalHook, wxString::FromUTF8(report)),
        [&] {
            if (!wxFileExists(wxString::FromUTF8(report)))
                return false;
            // Save As leaves the sheet open; Close ends it.
            EXPECT_TRUE(Sheet());
            Press(*sheet, wxID_CANCEL);
            return true;
        },
    });
    const std::vector<wxString> messages = ChooseTheCommand(steps);
    EXPECT_FALSE(Sheet());
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(defaultName, IsPostgres() ? "psqlodbcw.txt" : "sqlite3odbc.txt");

    const std::string bytes = FileBytes(report);
    EXPECT_EQ(bytes.rfind("Cursor Library is Not Loaded\r\n\r\nDriver Info\r\n-----------\r\n", 0), 0u);
    for (const char* header : {"\r\nODBC API Functions\r\n", "\r\nSupported SQL\r\n", "\r\nData Types\r\n",
                               "\r\nIdentifiers\r\n", "\r\nLimits\r\n", "\r\nMiscellaneous\r\n"})
        EXPECT_NE(bytes.find(header), std::string::npos) << header;
    EXPECT_NE(bytes.find(IsPostgres() ? "                 DBMS - PostgreSQL version " : "                 DBMS - SQLite version "),
              std::string::npos);
}

bool FocusIsIn(wxWindow* window)
{
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == window)
            return true;
    return false;
}

// The first step of a test that types into the sheet: once the sheet is up and takes the
// display's keys, sheet and book are set and the functions page is chosen.
std::function<bool()> SheetTakesKeys(ModalDialogWatch& hook, wxDialog*& sheet, wxNotebook*& book)
{
    return [&hook, &sheet, &book] {
        sheet = Sheet();
        if (!sheet || hook.Current() != sheet || !sheet->IsShownOnScreen())
            return false;
        // The display gives the keys to the window under the pointer.
        wxUIActionSimulator().MouseMove(sheet->GetScreenRect().GetPosition() + wxPoint(40, 60));
        book = Pages(*sheet);
        if (!book) {
            ADD_FAILURE() << "no pages";
            sheet->EndModal(wxID_CANCEL);
            return true;
        }
        book->SetSelection(1);
        return true;
    };
}

// The step that types key with the modifiers.
std::function<bool()> PressKey(int key, int modifiers = wxMOD_NONE)
{
    return [key, modifiers] {
        wxUIActionSimulator().Char(key, modifiers);
        return true;
    };
}

// Every text of the list shows whole in its column, and every column in the list; rows, when
// not 0: that many rows show from the first, whole.
void ExpectShownWhole(wxListCtrl& list, int rows, const char* what)
{
    SCOPED_TRACE(what);
    int columns = 0;
    for (int column = 0; column < list.GetColumnCount(); ++column) {
        const int width = list.GetColumnWidth(column);
        columns += width;
        for (long row = 0; row < list.GetItemCount(); ++row) {
            const wxString text = list.GetItemText(row, column);
            // The mark before the first column's text.
            const int needed = list.GetTextExtent(text).GetWidth() + (column == 0 ? 16 : 0);
            EXPECT_GE(width, needed) << text;
        }
    }
    EXPECT_GE(list.GetClientSize().GetWidth(), columns);
    if (rows > 0) {
        wxRect last;
        ASSERT_TRUE(list.GetItemRect(rows - 1, last));
        EXPECT_EQ(list.GetTopItem(), 0);
        EXPECT_LE(last.GetBottom(), list.GetClientSize().GetHeight()) << "row " << rows << " is cut off";
    }
}

// The labels' Alt+letter keys move the focus to their lists; Ctrl+Tab, Ctrl+Shift+Tab,
// Ctrl+PgDn and Ctrl+PgUp change the page from a list too; the lists show their texts whole.
// Keys through the display: one test at a time.
class DriverInfoInputTest : public DriverInfoWindowTest {};

TEST_P(DriverInfoInputTest, KeysReachTheListsAndChangeThePagesAndTheListsShowTheirTexts)
{
    wxDialog* sheet = nullptr;
    wxNotebook* book = nullptr;
    ModalDialogWatch modalHook;
    const auto control = [&book](int page, int id) { return book->GetPage(page)->FindWindow(id); };
    const auto focusIn = [&control](int page, int id) -> std::function<bool()> {
        return [&control, page, id] { return FocusIsIn(control(page, id)); };
    };
    const auto onPage = [&book](int page) -> std::function<bool()> {
        return [&book, page] { return book->GetSelection() == page; };
    };
    const auto choose = [&book](int page) -> std::function<bool()> {
        return [&book, page] {
            book->SetSelection(page);
            return true;
        };
    };
    Steps steps(modalHook, {
        SheetTakesKeys(modalHook, sheet, book),
        [&] {
            ExpectShownWhole(*wxDynamicCast(control(1, 1001), wxListCtrl), 0, "ODBC API functions");
            ExpectShownWhole(*wxDynamicCast(control(1, 1002), wxListCtrl), 0, "SQL functions");
            SaveScreenshot(*sheet, "driver-info-functions.png");
            return true;
        },
        PressKey('s', wxMOD_ALT), focusIn(1, 1002),
        PressKey('o', wxMOD_ALT), focusIn(1, 1001),
        PressKey(WXK_TAB, wxMOD_CONTROL), onPage(2),
        PressKey(WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT), onPage(1),
        PressKey(WXK_PAGEDOWN, wxMOD_CONTROL), onPage(2),
        PressKey(WXK_PAGEDOWN, wxMOD_CONTROL), onPage(3),
        [&] { return wxDynamicCast(control(3, 1006), wxListBox)->GetCount() > 0; },
        PressKey('c', wxMOD_ALT), focusIn(3, 1020),
        PressKey('d', wxMOD_ALT), focusIn(3, 1006),
        PressKey(WXK_PAGEUP, wxMOD_CONTROL), onPage(2),
        choose(4),
        PressKey('d', wxMOD_ALT), focusIn(4, 1068),
        PressKey('o', wxMOD_ALT), focusIn(4, 1066),
        choose(5),
        [&] {
            // Nine intervals, or "<n/a>" for a driver without the function (SQLite's).
            for (int id : {1063, 1064}) {
                wxListCtrl& intervals = *wxDynamicCast(control(5, id), wxListCtrl);
                EXPECT_EQ(intervals.GetItemCount(), IsPostgres() ? 9 : 1);
                ExpectShownWhole(intervals, intervals.GetItemCount(), id == 1063 ? "add intervals" : "diff intervals");
            }
            SaveScreenshot(*sheet, "driver-info-limits.png");
            return true;
        },
        PressKey('d', wxMOD_ALT), focusIn(5, 1064),
        PressKey('t', wxMOD_ALT), focusIn(5, 1063),
        PressKey(WXK_TAB, wxMOD_CONTROL), onPage(6),
        CloseSheet,
    });
    ChooseTheCommand(steps);
    EXPECT_FALSE(Sheet());
}

// Enter with the focus in a list is the sheet's default button, Save As, which keeps the sheet
// open; the list does not take the key.
TEST_P(DriverInfoInputTest, EnterInAListSavesTheReport)
{
    const std::string report = NewTempPath(".txt");
    wxDialog* sheet = nullptr;
    wxNotebook* book = nullptr;
    wxString defaultName;
    ModalDialogWatch modalHook;
    const auto functions = [&book] { return wxDynamicCast(book->GetPage(1)->FindWindow(1001), wxListCtrl); };
    Steps steps(modalHook, {
        SheetTakesKeys(modalHook, sheet, book),
        PressKey('o', wxMOD_ALT),
        [&] { return FocusIsIn(functions()); },
        // A row of the list is chosen: Enter would be the row's.
        PressKey(WXK_HOME),
        [&] { return functions()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) == 0; },
        PressKey(WXK_RETURN),
        ProposeFileStep(modalHook, wxString::FromUTF8(report), defaultName),
        ConfirmFileStep(modalHook, wxString::FromUTF8(report)),
        [&] {
            if (!wxFileExists(wxString::FromUTF8(report)) || modalHook.Current() != sheet)
                return false;
            Press(*sheet, wxID_CANCEL);
            return true;
        },
    });
    ChooseTheCommand(steps);
    EXPECT_FALSE(Sheet());
    EXPECT_EQ(FileBytes(report).rfind("Cursor Library is Not Loaded\r\n", 0), 0u);
}

// A database path with braces in it: the sheet opens on the file the window has open.
TEST_P(DriverInfoWindowTest, ADatabasePathWithBracesOpensTheSheet)
{
    if (IsPostgres())
        GTEST_SKIP() << "database paths are the SQLite driver's";
    const std::string folder = NewTempPath("-{braces}");
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(folder)));
    const std::string connect = "Driver=SQLite3;Database=" + folder + "/{x}.db";
    ExecDirect(connect, "CREATE TABLE t(i INTEGER)");
    ASSERT_TRUE(OpenQueryWindow(connect));

    ModalDialogWatch modalHook;
    Steps steps(modalHook, {CloseSheet});
    const std::vector<wxString> messages = ChooseTheCommand(steps);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_FALSE(Sheet());
}

// Another connection holds the window's database file locked, and the driver waits for the
// lock: meanwhile the program answers and a wait window shows. Stop gives the wait up at once
// with nothing shown; once the lock goes, the sheet follows by itself.
TEST_P(DriverInfoWindowTest, ALockedDatabaseKeepsTheProgramAnswering)
{
    if (IsPostgres())
        GTEST_SKIP() << "the file lock is SQLite's";
    auto holder = ado::Connection::Create();
    holder->Open(ConnectionString());
    holder->Execute("BEGIN EXCLUSIVE");
    holder->Execute("CREATE TABLE held(i INTEGER)");

    {
        ModalDialogWatch modalHook;
        Steps steps(modalHook, {[&] {
                        wxDialog* wait = ConnectWait();
                        if (!wait)
                            return false;
                        // Wide enough for the title bar to show "ODBC Driver Information" whole.
                        const wxFont bold = wait->GetFont().Bold();
                        int caption = 0;
                        wait->GetTextExtent(wait->GetTitle(), &caption, nullptr, nullptr, nullptr, &bold);
                        EXPECT_GE(wait->GetClientSize().x, caption + wait->FromDIP(100));
                        Press(*wait, wxID_CANCEL);
                        return true;
                    }});
        const std::vector<wxString> messages = ChooseTheCommand(steps);
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_FALSE(Sheet());
    }

    ModalDialogWatch modalHook;
    Steps steps(modalHook, {[&] {
                                if (!ConnectWait())
                                    return false;
                                holder->Execute("ROLLBACK");
                                return true;
                            },
                            [&] {
                                if (!Sheet())
                                    return false;
                                EXPECT_FALSE(ConnectWait());
                                return CloseSheet();
                            }});
    const std::vector<wxString> messages = ChooseTheCommand(steps);
    EXPECT_TRUE(messages.empty()) << messages.front();
    holder->Close();
}

TEST_P(DriverInfoWindowTest, FailingConnectStringComesBackAsTheDriversText)
{
    if (IsPostgres())
        GTEST_SKIP() << "the error path does not depend on the window's driver";
    ComPtr<IODBCDriverInfo> info;
    ASSERT_NO_FATAL_FAILURE(CreateByProgID(kODBCDriverInfoProgID, IID_IODBCDriverInfo, info));
    const std::string connect = "DSN=NoSuchTorvaneSource;UID=u";
    const HRESULT hr = info->Display(connect.c_str(), 0);
    ASSERT_EQ(hr, DISP_E_EXCEPTION);
    EXPECT_EQ(connect, "DSN=NoSuchTorvaneSource;UID=u");
    const wxString text = GetComErrorText(MakeComError(hr));
    EXPECT_TRUE(text.StartsWith("HRESULT: 0x80020009; Error: ")) << text;
    EXPECT_NE(text.Find("\nSource: Ferrow.ODBCDriverInfo.1; Description: Data source name not found"), wxNOT_FOUND)
        << text;
    EXPECT_NE(text.Find("State:IM002,Native:"), wxNOT_FOUND) << text;
    EXPECT_FALSE(Sheet());
}

TORVANE_INSTANTIATE_FOR_DRIVERS(DriverInfoWindowTest);
TORVANE_INSTANTIATE_FOR_DRIVERS(DriverInfoInputTest);

} // namespace
