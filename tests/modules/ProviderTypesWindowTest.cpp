// "&Types..." in a query window: the provider types dialog lists the connection's types on
// SQLite and PostgreSQL, sorts on a header click, saves its report without closing, and the
// command says so when the plugin cannot be had, is refused or cannot read the types.
#include "ado/ConnectionObject.h"
#include "app/MainFrame.h"
#include "platform/ComRuntime.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "platform/com/ProviderTypesInterface.h"
#include "query/ChildFrame.h"
#include "query/CompanionCommands.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/modules/ModalSteps.h"
#include "tests/modules/PluginWindowTest.h"
#include "tests/support/TestFiles.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <sql.h>
#include <sqlext.h>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>
#include <set>
#include <thread>

using namespace std::chrono_literals;
using namespace torvane::test;
using namespace window_test;

namespace {

// Type names and local names as SQLGetTypeInfo gives them, first row of each name.
std::map<std::string, std::string> DriverTypeNames(const std::string& connect)
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    // Opens its own ODBC 3 environment and connection, apart from the plugin, so the expected
    // names come straight from the driver; ODBC 3 needs the version attribute set before a
    // connection handle is allocated from the environment.
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::map<std::string, std::string> names;
    // If the connection fails the map comes back empty, which the caller's
    // ASSERT_FALSE(expected.empty()) turns into a failure.
    if (SQL_SUCCEEDED(SQLDriverConnectA(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                       SQL_DRIVER_NOPROMPT))) {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        if (SQL_SUCCEEDED(SQLGetTypeInfo(stmt, SQL_ALL_TYPES))) {
            while (SQL_SUCCEEDED(SQLFetch(stmt))) {
                char name[256] = "", local[256] = "";
                SQLLEN len = 0;
                // In the result set of SQLGetTypeInfo, column 1 is TYPE_NAME and column 13 is
                // LOCAL_TYPE_NAME.
                SQLGetData(stmt, 1, SQL_C_CHAR, name, sizeof name, &len);
                // A local name that is missing or SQL NULL is kept as an empty string, which is
                // what the dialog's Local type name box is then compared with.
                if (!SQL_SUCCEEDED(SQLGetData(stmt, 13, SQL_C_CHAR, local, sizeof local, &len)) ||
                    len == SQL_NULL_DATA)
                    local[0] = 0;
                // emplace never replaces an existing key, so a name the driver lists on several
                // rows keeps its first row; std::map orders the keys by bytes, the order the
                // dialog's list is expected to have.
                names.emplace(name, local);
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLDisconnect(dbc);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

// The first column's text of every row, in the order the list shows them now.
std::vector<wxString> ListTexts(wxListCtrl& list)
{
    std::vector<wxString> texts;
    for (long i = 0; i < list.GetItemCount(); ++i)
        texts.push_back(list.GetItemText(i));
    return texts;
}

class ProviderTypesWindowTest : public PluginWindowTest {
protected:
    // The fixture's SetUp registers this library before the query window opens, so the Types
    // command can create the plugin.
    ProviderTypesWindowTest() : PluginWindowTest(TAMSEL_LIBRARY) {}
};

TEST_P(ProviderTypesWindowTest, TypesCommandShowsTheConnectionsTypesAndSavesTheReport)
{
    const auto expected = DriverTypeNames(ConnectionString());
    ASSERT_FALSE(expected.empty());
    const wxString dbms = IsPostgres() ? "POSTGRESQL" : "SQLITE";
    // The report's path, handed to the file chooser by ProposeFileStep and ConfirmFileStep further
    // down.
    const std::string report = NewTempPath(".txt");

    wxDialog* types = nullptr;
    wxListCtrl* list = nullptr;
    wxString defaultName;
    ModalDialogWatch modalHook;
    // The steps run in order while the Types dialog and then its file chooser are modal; a step
    // that returns false has not found what it waits for yet.
    Steps steps(modalHook, {
        [&] {
            types = ShownModalDialog([](wxDialog& d) { return d.GetTitle() == "Provider Types"; });
            if (!types)
                return false;
            // Wholly on the screen, in the middle of the program's window as far as the screen allows.
            const wxRect screen = wxDisplay(types).GetClientArea();
            EXPECT_TRUE(screen.Contains(types->GetScreenRect()))
                << types->GetScreenRect().GetBottom() << " beyond " << screen.GetBottom();
            const wxRect owner = wxTheApp->GetTopWindow()->GetScreenRect();
            EXPECT_NEAR(types->GetScreenRect().x + types->GetSize().x / 2, owner.x + owner.width / 2, 2);
            // 201 is the id of the types list; without it the dialog is closed at once so the test
            // does not hang.
            list = wxDynamicCast(types->FindWindow(201), wxListCtrl);
            EXPECT_TRUE(list);
            if (!list) {
                types->EndModal(wxID_CANCEL);
                return true;
            }
            std::vector<wxString> names;
            for (const auto& [name, local] : expected)
                names.push_back(wxString::FromUTF8(name));
            EXPECT_EQ(ListTexts(*list), names) << "the driver's types, in byte order";
            // On opening, the first row is selected and its details are filled in.
            EXPECT_EQ(list->GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
            auto* local = wxDynamicCast(types->FindWindow(203), wxTextCtrl);
            auto* adoType = wxDynamicCast(types->FindWindow(204), wxTextCtrl);
            EXPECT_TRUE(local && adoType);
            if (local && adoType) {
                // The first row is the map's first key, so its local name is
                // expected.begin()->second.
                EXPECT_EQ(local->GetValue(), wxString::FromUTF8(expected.begin()->second));
                EXPECT_TRUE(adoType->GetValue().StartsWith("(ad")) << adoType->GetValue();
                // Another type selected shows its own details.
                const long last = list->GetItemCount() - 1;
                // Selecting the last row must refill the detail boxes from that row, which matches
                // the map's last entry.
                list->SetItemState(last, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
                EXPECT_EQ(local->GetValue(), wxString::FromUTF8(expected.rbegin()->second));
            }
            SaveScreenshot(*types, IsPostgres() ? "provider-types-postgresql.png" : "provider-types-sqlite.png");

            // A header click sorts descending first, then ascending, ignoring case.
            auto sorted = [&](bool ascending) {
                std::vector<wxString> v = names;
                std::stable_sort(v.begin(), v.end(), [ascending](const wxString& a, const wxString& b) {
                    return ascending ? a.CmpNoCase(b) < 0 : b.CmpNoCase(a) < 0;
                });
                return v;
            };
            for (bool ascending : {false, true}) {
                // A column-0 header click is built and processed at once, so the list is already
                // sorted when ListTexts reads it.
                wxListEvent click(wxEVT_LIST_COL_CLICK, list->GetId());
                click.SetEventObject(list);
                click.m_col = 0;
                list->GetEventHandler()->ProcessEvent(click);
                const std::vector<wxString> shown = ListTexts(*list);
                const std::vector<wxString> want = sorted(ascending);
                // Compared ignoring case, since names that differ only in case can come in either
                // order.
                for (size_t i = 0; i < shown.size() && i < want.size(); ++i)
                    EXPECT_EQ(shown[i].CmpNoCase(want[i]), 0) << (ascending ? "ascending " : "descending ") << i;
            }
            // Save As, as the button does.
            wxQueueEvent(types, new wxCommandEvent(wxEVT_BUTTON, wxID_OK));
            return true;
        },
        ProposeFileStep(modalHook, wxString::FromUTF8(report), defaultName),
        ConfirmFileStep(modalHook, wxString::FromUTF8(report)),
        [&] {
            // Waits until the file is written, then checks that saving did not end the Types
            // dialog.
            if (!wxFileExists(wxString::FromUTF8(report)))
                return false;
            // Save As leaves the dialog open; Close ends it.
            EXPECT_TRUE(types->IsShown());
            EXPECT_TRUE(ShownModalDialog([](wxDialog& d) { return d.GetTitle() == "Provider Types"; }));
            types->EndModal(wxID_CANCEL);
            return true;
        },
    });
    CMessageScript messages;
    // The program's window low on the screen, where the middle of it leaves too little room below
    // for the dialog.
    wxWindow* main = wxTheApp->GetTopWindow();
    // Kept so the main window's size and place can be put back once the command returns.
    const wxRect mainRect = main->GetRect();
    const wxRect area = wxDisplay(main).GetClientArea();
    // With y at the bottom minus 400 and a height of 380, the window ends 21 pixels above the
    // bottom of the work area, and its middle is about 210 pixels above it, so a dialog taller
    // than about 420 pixels cannot be centred there.
    main->SetSize(area.x + 100, area.GetBottom() - 400, 900, 380);
    // Returns once the Types dialog has ended, after every step has run inside its modal loop.
    ChooseToolsMenuItem("Types...", ID_PROVIDER_TYPES);
    main->SetSize(mainRect);
    EXPECT_TRUE(steps.Done());
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    // The name proposed for the report is made from the provider and the DBMS, for example
    // [MSDASQL_SQLITE_Types].txt.
    EXPECT_EQ(defaultName, "[MSDASQL_" + dbms + "_Types].txt");

    const std::string bytes = FileBytes(report);
    EXPECT_EQ(bytes.rfind("Provider Types\r\n--------------\r\n Provider Name: MSDASQL.DLL", 0), 0u);
    EXPECT_NE(bytes.find("     DBMS Name: " + dbms.utf8_string() + " "), std::string::npos);
    // Each type has its own section: its name, a line of as many dashes as the name has bytes, and
    // then its local type name, all with CR LF line ends.
    for (const auto& [name, local] : expected)
        EXPECT_NE(bytes.find("\r\n" + name + "\r\n" + std::string(name.size(), '-') + "\r\n       Local type name: " +
                             local + "\r\n"),
                  std::string::npos)
            << name;
}

// Keys through the display: these tests run alone, since the display's focus is shared by every
// test process.
class ProviderTypesInputTest : public ProviderTypesWindowTest {};

TEST_P(ProviderTypesInputTest, SaveAsAddsTxtAndAsksBeforeReplacingAFile)
{
    if (IsPostgres())
        GTEST_SKIP() << "the file chooser does not depend on the driver";
    // Chosen without its extension, under the report filter: saved as report.txt, where an
    // earlier report lies.
    const std::string folder = NewTempPath("-reports");
    std::filesystem::create_directories(folder);
    const wxString chosen = wxString::FromUTF8(folder + "/report");
    const std::string report = folder + "/report.txt";
    const std::string earlier = "the earlier report\r\n";
    // An earlier report stands at the name the chooser will end up with, so the dialog has to ask
    // before replacing it.
    WriteFile(report, earlier);

    wxDialog* types = nullptr;
    wxString defaultName;
    wxString wildcard;
    ModalDialogWatch modalHook;
    // The two replace questions are answered No and then Yes, in the order they are asked.
    CMessageScript messages{wxID_NO, wxID_YES};
    wxUIActionSimulator keys;
    // Alt+A, the "Save &As..." button's key, with the pointer over the dialog so that the
    // display gives it the keys.
    auto pressSaveAs = [&] {
        types = ShownModalDialog([](wxDialog& d) { return d.GetTitle() == "Provider Types"; });
        if (!types || modalHook.Current() != types)
            return false;
        keys.MouseMove(types->GetScreenRect().GetPosition() + wxPoint(40, 60));
        keys.Char('a', wxMOD_ALT);
        return true;
    };
    // Waits for the file chooser, records its wildcard, checks that the report filter is chosen,
    // and then proposes the name without its extension.
    auto chooseWithoutExtension = [&] {
        auto* files = dynamic_cast<wxFileDialog*>(modalHook.Current());
        if (!files || !files->IsShown())
            return false;
        wildcard = files->GetWildcard();
        EXPECT_EQ(files->GetFilterIndex(), 0);
        // The step from ProposeFileStep is called here, inside this step, and its result is passed
        // on.
        return ProposeFileStep(modalHook, chosen, defaultName)();
    };
    // A name with an extension of its own is saved under that name as it stands.
    const wxString withExtension = wxString::FromUTF8(folder + "/rep.log");
    Steps steps(modalHook, {
        pressSaveAs,
        chooseWithoutExtension,
        ConfirmFileStep(modalHook, chosen),
        [&] {
            // Asked, answered No: the earlier report stays.
            if (messages.Texts().empty() || modalHook.Current() != types)
                return false;
            EXPECT_EQ(FileBytes(report), earlier);
            return true;
        },
        pressSaveAs,
        chooseWithoutExtension,
        ConfirmFileStep(modalHook, chosen),
        [&] {
            // Asked again, answered Yes: replaced by the report; the dialog stays open.
            return FileBytes(report) != earlier && modalHook.Current() == types;
        },
        pressSaveAs,
        ProposeFileStep(modalHook, withExtension, defaultName),
        ConfirmFileStep(modalHook, withExtension),
        [&] {
            // The name with its own extension is saved as it stands; Escape then closes the Types
            // dialog.
            if (!wxFileExists(withExtension) || modalHook.Current() != types)
                return false;
            keys.Char(WXK_ESCAPE);
            return true;
        },
    });
    ChooseToolsMenuItem("Types...", ID_PROVIDER_TYPES);
    EXPECT_TRUE(steps.Done());
    // Both questions name report.txt, the name with the extension added, not the name typed.
    const wxString question = wxString::FromUTF8(report) + " already exists.\nDo you want to replace it?";
    EXPECT_EQ(messages.Texts(), std::vector<wxString>({question, question}));
    EXPECT_EQ(FileBytes(report).rfind("Provider Types\r\n", 0), 0u);
    EXPECT_EQ(FileBytes(folder + "/rep.log").rfind("Provider Types\r\n", 0), 0u);
    // Only these two files: no file named report was written without its extension.
    EXPECT_EQ(Names(folder), std::vector<std::string>({"rep.log", "report.txt"}));
    // Every file shows under "All Files", names without a dot too.
    EXPECT_EQ(wildcard, "Provider Types Info Files (*.txt)|*.txt|All Files (*.*)|*");
}

// A header click keeps the chosen type chosen, focused and in view; Enter is Save As, which
// leaves the dialog open.
TEST_P(ProviderTypesInputTest, SortingKeepsTheChosenTypeAndEnterSavesTheReport)
{
    const std::string report = NewTempPath(".txt");
    wxDialog* types = nullptr;
    wxListCtrl* list = nullptr;
    wxString chosen;
    wxString defaultName;
    ModalDialogWatch modalHook;
    wxUIActionSimulator keys;
    Steps steps(modalHook, {
        [&] {
            types = ShownModalDialog([](wxDialog& d) { return d.GetTitle() == "Provider Types"; });
            // Also waits until the dialog is drawn on the screen, so the simulated keys and clicks
            // reach it.
            if (!types || modalHook.Current() != types || !types->IsShownOnScreen())
                return false;
            list = wxDynamicCast(types->FindWindow(201), wxListCtrl);
            if (!list) {
                ADD_FAILURE() << "no list";
                types->EndModal(wxID_CANCEL);
                return true;
            }
            // The display gives the keys to the window under the pointer; End chooses the last type.
            keys.MouseMove(list->GetScreenRect().GetPosition() + wxPoint(40, 60));
            keys.Char(WXK_END);
            return true;
        },
        [&] {
            // Waits until End has selected the last row; a list of one row or none never gets past
            // this step.
            const long last = list->GetItemCount() - 1;
            if (last <= 0 || !list->GetItemState(last, wxLIST_STATE_SELECTED))
                return false;
            // The name of the chosen type, looked for again after sorting.
            chosen = list->GetItemText(last);
            // The heading of the list's one column: the first click sorts descending.
            keys.MouseMove(list->ClientToScreen(wxPoint(20, 8)));
            keys.MouseClick();
            return true;
        },
        [&] {
            const long selected = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
            // While the chosen type is still last with the same text, the click has not sorted the
            // list yet.
            if (selected == list->GetItemCount() - 1 && list->GetItemText(selected) == chosen)
                return false; // not sorted yet
            EXPECT_GE(selected, 0) << "the sort lost the chosen type";
            if (selected < 0)
                return true;
            EXPECT_EQ(list->GetItemText(selected), chosen);
            // The sort must move the focus together with the selection to the type's new row.
            EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), selected);
            wxRect row, first;
            EXPECT_TRUE(list->GetItemRect(selected, row));
            // The row must be in view: not above the top row shown and not below the list's client
            // height.
            EXPECT_TRUE(list->GetItemRect(list->GetTopItem(), first));
            EXPECT_GE(row.y, first.y) << "the chosen type is above the rows shown";
            EXPECT_LE(row.GetBottom(), list->GetClientSize().GetHeight()) << "the chosen type is below the rows shown";
            // Enter works as Save As, and the dialog stays open.
            keys.Char(WXK_RETURN);
            return true;
        },
        ProposeFileStep(modalHook, wxString::FromUTF8(report), defaultName),
        ConfirmFileStep(modalHook, wxString::FromUTF8(report)),
        [&] {
            // Waits until the report is written and the Types dialog is current again; Escape then
            // closes it.
            if (!wxFileExists(wxString::FromUTF8(report)) || modalHook.Current() != types)
                return false;
            keys.Char(WXK_ESCAPE);
            return true;
        },
    });
    ChooseToolsMenuItem("Types...", ID_PROVIDER_TYPES);
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(FileBytes(report).rfind("Provider Types\r\n", 0), 0u);
}

TORVANE_INSTANTIATE_FOR_DRIVERS(ProviderTypesInputTest);

TEST_P(ProviderTypesWindowTest, ALibraryRegisteredByAnotherInstallationGivesWayToThisOnesOwn)
{
    // Skipped for PostgreSQL, since the test is about which library is loaded, not about the
    // driver.
    if (IsPostgres())
        GTEST_SKIP() << "the loader does not depend on the driver";
    // Another installation's library, which marks that it ran, registered for the class.
    const std::filesystem::path folder = NewTempPath("-elsewhere");
    std::filesystem::create_directories(folder);
    const std::string planted = (folder / "libTamsel.so").string();
    // A copy of the marker library, placed in another folder, stands for another installation's
    // library; TORVANE_TEST_MARKER tells it where to write its mark if it is loaded.
    std::filesystem::copy_file(MARKER_LIBRARY, planted);
    const std::filesystem::path marker = folder / "loaded";
    setenv("TORVANE_TEST_MARKER", marker.c_str(), 1);
    const wxString registration = "Classes\\CLSID\\" + CLSID_ProviderTypes.ToString() + "\\InprocServer32";
    // Registers the planted copy as the default value ("@") of the class's InprocServer32 key.
    CSettingsStore::Get().WriteProfileString(registration, "@", planted);

    ModalDialogWatch modalHook;
    Steps steps(modalHook, {
        [] {
            wxDialog* types = ShownModalDialog([](wxDialog& d) { return d.GetTitle() == "Provider Types"; });
            if (!types)
                return false;
            types->EndModal(wxID_CANCEL);
            return true;
        },
    });
    CMessageScript messages;
    ChooseToolsMenuItem("Types...", ID_PROVIDER_TYPES);
    // Unset once the command returns, so no later test hands the path to a library it loads.
    unsetenv("TORVANE_TEST_MARKER");
    EXPECT_TRUE(steps.Done()) << "the Provider Types dialog did not open";
    EXPECT_TRUE(messages.Texts().empty()) << ::testing::PrintToString(messages.Texts());
    // No mark means the planted library was never loaded.
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the other installation's library ran";
    // The registration now names the canonical path of this build's library in place of the
    // planted one.
    EXPECT_EQ(CSettingsStore::Get().GetProfileString(registration, "@"),
              std::filesystem::canonical(TAMSEL_LIBRARY).string());
}

TEST_P(ProviderTypesWindowTest, DisplayShowsTheDialogAndGivesBackItsReference)
{
    if (IsPostgres())
        GTEST_SKIP() << "the reference counting does not depend on the driver";
    // Created by its class id, unlike CreateByProgID, which goes through the registry's ProgID.
    ComPtr<IProviderTypes> types;
    ASSERT_EQ(CoCreateInstance(CLSID_ProviderTypes, nullptr, IID_IProviderTypes, types.AsOut()), S_OK);
    ComPtr<ado::_Connection> object = ado::MakeConnectionObject(m_frame->Connection().m_pConnection);
    object->AddRef();
    // AddRef and then Release returns the count as it was, so before holds the reference count
    // with nothing borrowed.
    const uint32_t before = object->Release();

    ModalDialogWatch modalHook;
    wxDialog* shown = nullptr;
    Steps steps(modalHook, {
        [&] {
            shown = ShownModalDialog([](wxDialog& d) { return d.GetTitle() == "Provider Types"; });
            if (!shown)
                return false;
            // The Close button.
            wxQueueEvent(shown, new wxCommandEvent(wxEVT_BUTTON, wxID_CANCEL));
            return true;
        },
    });
    // Display returns only when its modal dialog has ended; the step closes it with the Close
    // button.
    EXPECT_EQ(types->Display(object.Get()), S_OK);
    EXPECT_TRUE(steps.Done());
    EXPECT_FALSE(GetErrorInfo());
    object->AddRef();
    // The same count again: Display gave back every reference it took on the connection object.
    EXPECT_EQ(object->Release(), before);
}

TEST_P(ProviderTypesWindowTest, DisplayErrorsReachTheCaller)
{
    if (IsPostgres())
        GTEST_SKIP() << "the error path does not depend on the driver";
    ComPtr<IProviderTypes> types;
    // CreateByProgID fails through ASSERT, which only returns from the helper, so
    // ASSERT_NO_FATAL_FAILURE is needed to stop the test here.
    ASSERT_NO_FATAL_FAILURE(CreateByProgID(kProviderTypesProgID, IID_IProviderTypes, types));

    // A closed connection: the types cannot be read, no dialog, error information with the
    // plugin's ProgID; the caller's object has its references as before.
    ado::ConnectionPtr closed = ado::Connection::Create();
    // Opened and then closed, so the object is a real connection in the closed state.
    closed->Open(ConnectionString());
    closed->Close();
    ComPtr<ado::_Connection> object = ado::MakeConnectionObject(closed);
    object->AddRef();
    const uint32_t before = object->Release();
    EXPECT_EQ(types->Display(object.Get()), DISP_E_EXCEPTION);
    object->AddRef();
    EXPECT_EQ(object->Release(), before);
    auto info = GetErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->source, kProviderTypesVersionedProgID);
    EXPECT_FALSE(info->description.empty());

    // An object that is not a connection: the text of E_POINTER.
    struct NotAConnection final : IDispatch {
        HRESULT QueryInterface(const IID& iid, void** out) override
        {
            *out = nullptr;
            if (iid == IID_IUnknown || iid == IID_IDispatch) {
                *out = this;
                return S_OK;
            }
            return E_NOINTERFACE;
        }
        uint32_t AddRef() override { return 1; }
        uint32_t Release() override { return 1; }
    } other;
    // The plugin finds no connection in the object, and its error information carries the text of
    // E_POINTER.
    EXPECT_EQ(types->Display(&other), DISP_E_EXCEPTION);
    info = GetErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description, "HRESULT: 0x80004003; Error: Invalid pointer");

    // Through the command: the window's connection closed under it.
    m_frame->Connection().m_pConnection->Close();
    CMessageScript messages;
    // The command goes straight to the frame's event handler, not through the menu bar.
    wxCommandEvent command(wxEVT_MENU, ID_PROVIDER_TYPES);
    m_frame->GetEventHandler()->ProcessEvent(command);
    ASSERT_EQ(messages.Texts().size(), 1u);
    // 0x80020009 is DISP_E_EXCEPTION, the result Display returned above, followed by the error
    // information's source and description.
    EXPECT_TRUE(messages.Texts()[0].StartsWith("HRESULT: 0x80020009; Error: "))
        << messages.Texts()[0];
    EXPECT_NE(messages.Texts()[0].Find("\nSource: Tamsel.ProviderTypes.1; Description: "), wxNOT_FOUND)
        << messages.Texts()[0];
}

TORVANE_INSTANTIATE_FOR_DRIVERS(ProviderTypesWindowTest);

} // namespace
