// The Options menu as a person uses it, on SQLite and PostgreSQL: each dialog chosen from the
// menu and filled with keys through the display; refused values answered with their message and
// the focus back in their field; Reset All and Cancel leaving the settings file as it was; OK
// writing it and changing the open query windows (Editor, Results) or the next one (New
// Connections).
#include "app/MainFrame.h"
#include "common/CommandIds.h"
#include "common/SettingsTable.h"
#include "editor/QryView.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "app/ConnectCommands.h"
#include "app/TorvaneApp.h"
#include "platform/ShellRegistration.h"
#include "query/ChildFrame.h"
#include "query/ConnectPromptDlg.h"
#include "query/DataLinkDlg.h"
#include "querycore/DataLinkFields.h"
#include "query/MSHFlexGrid.h"
#include "query/OptionsDialogs.h"
#include "query/ResultView.h"
#include "query/TVStatusBar.h"
#include "schema/SchemaOptionsDlg.h"
#include "querycore/OptionsSettings.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/grid/GridWindowFixture.h"
#include "tests/support/HeldLock.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestTiming.h"
#include "tests/window/CleanDatabaseWindowTest.h"
#include "tests/window/ModalDialogDriver.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using namespace options_field;
using namespace window_test::dialog_steps;
using window_test::HasFocusIn;
using window_test::Main;
using window_test::Pump;
using window_test::PumpUntil;

namespace {

const auto kWait = torvane::test::Scaled(30s);

// Scripts here find the controls by id.
template <class Dialog>
using CDialogDriver = window_test::CModalDialogDriver<Dialog, wxDialog>;
using Driver = CDialogDriver<wxDialog>;

// Runs the dialog of the menu item through the script; true when the script ran to its end.
bool RunDialog(const wxString& label, int id, const Steps& steps)
{
    Driver driver(steps);
    window_test::ChooseMenuItem("Options", label, id);
    Pump();
    EXPECT_TRUE(driver.Finished()) << label << " closed before its script ended";
    EXPECT_EQ(driver.StuckAt(), -1) << label;
    return driver.Finished() && driver.StuckAt() < 0;
}

wxString Value(wxDialog& dialog, int field)
{
    auto* box = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(field));
    return box ? box->GetValue() : wxString("<no box>");
}

// The check box (or radio button) whose label is given.
bool IsChecked(wxDialog& dialog, const wxString& label)
{
    for (wxWindow* child : dialog.GetChildren()) {
        for (wxWindow* inner : std::vector<wxWindow*>{child}) {
            if (auto* check = dynamic_cast<wxCheckBox*>(inner); check && check->GetLabel() == label)
                return check->GetValue();
        }
        for (wxWindow* grandchild : child->GetChildren()) {
            if (auto* check = dynamic_cast<wxCheckBox*>(grandchild); check && check->GetLabel() == label)
                return check->GetValue();
            if (auto* radio = dynamic_cast<wxRadioButton*>(grandchild); radio && radio->GetLabel() == label)
                return radio->GetValue();
        }
    }
    ADD_FAILURE() << "no check box " << label;
    return false;
}

// Alt with the label's mnemonic toggles (or chooses) it; waits until it shows the state.
Steps Toggle(int letter, const wxString& label, bool checked)
{
    return Join({Press(letter, wxMOD_ALT),
                 Until([label, checked](wxDialog& dialog) { return IsChecked(dialog, label) == checked; })});
}

// One refusal: the fields typed, OK (Enter), then the message and the focus in its field, and
// the dialog left with Escape.
struct Refusal {
    std::vector<std::pair<int, wxString>> typed;
    wxString message;
    int field;
};

void ExpectRefusals(const wxString& label, int id, const std::vector<Refusal>& refusals)
{
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.message + " " + std::to_string(refusal.field));
        CMessageScript answers{wxID_OK};
        Steps steps;
        for (const auto& [field, text] : refusal.typed)
            steps = Join({steps, Fill(field, text)});
        const int field = refusal.field;
        steps = Join({steps, Press(WXK_RETURN), Until([&answers, field](wxDialog& dialog) {
                          return !answers.Texts().empty() && HasFocusIn(dialog.FindWindow(field));
                      }),
                      Press(WXK_ESCAPE)});
        RunDialog(label, id, steps);
        ASSERT_FALSE(answers.Shown().empty());
        EXPECT_EQ(answers.Texts(), std::vector<wxString>{refusal.message});
        EXPECT_EQ(answers.Shown().front().style & wxICON_MASK, wxICON_INFORMATION);
    }
}

std::string SettingsFileBytes()
{
    return torvane::test::FileBytes(CSettingsStore::Get().GetFilePath().utf8_string());
}

wxTreeCtrl& Tree(wxDialog& dialog)
{
    return *static_cast<CCustomizeApplicationStartup&>(dialog).GetTree();
}

wxString SelectedText(wxDialog& dialog)
{
    const wxTreeItemId selected = Tree(dialog).GetSelection();
    return selected.IsOk() ? Tree(dialog).GetItemText(selected) : wxString();
}

// An item is selected, not the hidden root that holds them.
bool HasLoginItemSelected(wxDialog& dialog)
{
    const wxTreeItemId selected = Tree(dialog).GetSelection();
    return selected.IsOk() && selected != Tree(dialog).GetRootItem();
}

// The place of the selected item and of the first item of that text among the tree's visible
// items, from the top; -1 when there is none.
std::pair<int, int> SelectedAndWanted(wxTreeCtrl& tree, const wxString& text)
{
    int selected = -1;
    int wanted = -1;
    int index = 0;
    for (wxTreeItemId item = tree.GetFirstVisibleItem(); item.IsOk(); item = tree.GetNextVisible(item), ++index) {
        if (item == tree.GetSelection())
            selected = index;
        if (wanted < 0 && tree.GetItemText(item) == text)
            wanted = index;
    }
    return {selected, wanted};
}

// Down through the tree from its first item until the item of that text is selected. Each key
// waits until the one before it has moved the selection: on a loaded machine keys sent at every
// tick would queue up and run past the item. A key the display repeats on its own (a release
// that comes late on a loaded machine) can still run past it: then Up leads back.
Steps SelectByKeys(const wxString& text)
{
    auto pressedAt = std::make_shared<wxTreeItemId>();
    // The keys go to the window the display has made active: on a loaded machine the dialog can
    // hold the focus within itself before the display has made it the active window. The dialog
    // puts the focus on OK after it shows when no item is selected, so the tree is reached with
    // Shift+Tab only once the focus is there: focus moved into the tree before that is taken away.
    return Join({Until([](wxDialog& dialog) {
                     return dialog.IsActive() && HasFocusIn(HasLoginItemSelected(dialog)
                                                                ? static_cast<wxWindow*>(&Tree(dialog))
                                                                : dialog.FindWindow(wxID_OK));
                 }),
                 Until([](wxDialog& dialog) {
                     if (!HasFocusIn(&Tree(dialog)))
                         wxUIActionSimulator().Char(WXK_TAB, wxMOD_SHIFT);
                     return true;
                 }),
                 Until([](wxDialog& dialog) { return HasFocusIn(&Tree(dialog)); }),
                 Press(WXK_HOME), Until([](wxDialog& dialog) {
                     wxTreeItemIdValue cookie;
                     return Tree(dialog).GetSelection() == Tree(dialog).GetFirstChild(Tree(dialog).GetRootItem(), cookie);
                 }),
                 Until([text, pressedAt](wxDialog& dialog) {
                     if (SelectedText(dialog) == text)
                         return true;
                     const wxTreeItemId selected = Tree(dialog).GetSelection();
                     if (pressedAt->IsOk() && selected == *pressedAt)
                         return false;
                     *pressedAt = selected;
                     const auto [at, wanted] = SelectedAndWanted(Tree(dialog), text);
                     wxUIActionSimulator().Char(wanted >= 0 && at > wanted ? WXK_UP : WXK_DOWN);
                     return false;
                 })});
}

// From the tree to OK with Tab, then Enter.
Steps PressOK()
{
    return Join({Press(WXK_TAB), Until([](wxDialog& dialog) { return HasFocusIn(dialog.FindWindow(wxID_OK)); }),
                 Press(WXK_RETURN)});
}

bool RunStartupDialog(const Steps& steps)
{
    CDialogDriver<CCustomizeApplicationStartup> driver(steps);
    window_test::ChooseMenuItem("Options", "Application Startup...", ID_OPTIONS_APPLICATION_STARTUP);
    Pump();
    EXPECT_EQ(driver.StuckAt(), -1);
    return driver.Finished() && driver.StuckAt() < 0;
}

class OptionsUseTest : public window_test::CleanDatabaseWindowTest {
protected:
    void TearDown() override
    {
        window_test::CleanDatabaseWindowTest::TearDown();
        if (!window_test::HaveDisplay())
            return;
        // Every other test starts from the defaults again.
        for (const settings::IntKey* key : settings::AllIntKeys())
            if (key != &settings::Startup)
                CSettingsStore::Get().DeleteKey(key->section, key->key);
        CSettingsStore::Get().DeleteKey(settings::BatchSeparator.section, settings::BatchSeparator.key);
        settings::WriteInt(settings::Startup, CStartupItem::kNone);
        CSettingsStore::Get().DeleteKey(settings::StartupDsnLessString.section, settings::StartupDsnLessString.key);
        Main().SharedSettings().m_bCopyColNames = true;
    }

    CChildFrame* Open()
    {
        CChildFrame* frame = window_test::OpenQueryWindow(m_connect);
        if (frame)
            Pump();
        return frame;
    }
};

} // namespace

TEST_P(OptionsUseTest, NewConnectionsRefusesResetsAndReachesTheNextWindow)
{
    const std::string before = SettingsFileBytes();
    auto typed = [](const char* timeOut, const char* cache, const char* separator) {
        return std::vector<std::pair<int, wxString>>{{kLoginTimeOut, timeOut}, {kCacheSize, cache},
                                                     {kBatchSeparator, separator}};
    };
    ExpectRefusals("New Connections...", ID_OPTIONS_NEW_CONNECTIONS,
                   {
                       {typed("", "100", "GO"), "<Login Time-out> is a required field. The default value is Zero.",
                        kLoginTimeOut},
                       {typed("100000", "100", "GO"), "Please enter an integer between 0 and 99999.", kLoginTimeOut},
                       // Beyond an int: refused, not wrapped round into the range.
                       {typed("4294967296", "100", "GO"), "Please enter an integer between 0 and 99999.",
                        kLoginTimeOut},
                       {typed("0", "", "GO"), "<Cache size> is a required field. The default value is 100.",
                        kCacheSize},
                       {typed("0", "0", "GO"), "Please enter an integer between 1 and 999999.", kCacheSize},
                       {typed("0", "100", "a b"), "Invalid <Query batch separator>.", kBatchSeparator},
                   });
    EXPECT_EQ(SettingsFileBytes(), before) << "a refusal writes nothing";

    // Reset All puts the defaults into the boxes only; Cancel then keeps the stored values.
    settings::WriteInt(settings::LoginTimeOut, 30);
    settings::WriteInt(settings::CacheSize, 50);
    settings::WriteString(settings::BatchSeparator, "go;");
    settings::WriteInt(settings::AutoCommit, 0);
    const std::string stored = SettingsFileBytes();
    ASSERT_TRUE(RunDialog("New Connections...", ID_OPTIONS_NEW_CONNECTIONS,
                          Join({Until([](wxDialog& dialog) {
                                    return Value(dialog, kLoginTimeOut) == "30" && Value(dialog, kCacheSize) == "50" &&
                                           Value(dialog, kBatchSeparator) == "go;" &&
                                           !IsChecked(dialog, "&Autocommit");
                                }),
                                Press('R', wxMOD_ALT), Until([](wxDialog& dialog) {
                                    return Value(dialog, kLoginTimeOut) == "0" && Value(dialog, kCacheSize) == "100" &&
                                           Value(dialog, kBatchSeparator) == "GO" && IsChecked(dialog, "&Autocommit");
                                }),
                                Press(WXK_ESCAPE)})));
    EXPECT_EQ(SettingsFileBytes(), stored);

    // OK writes; "12x" is read as 12.
    settings::WriteInt(settings::AutoCommit, 1);
    ASSERT_TRUE(RunDialog(
        "New Connections...", ID_OPTIONS_NEW_CONNECTIONS,
        Join({Toggle('W', "&When a query batch fails do not execute subsequent query batches", false),
              Toggle('D', "&Display DBMS name and\nversion info in the title bar", true), Fill(kLoginTimeOut, "12x"),
              Fill(kCacheSize, "50"), Fill(kBatchSeparator, "NEXT"), Press(WXK_RETURN)})));
    CSettingsStore& store = CSettingsStore::Get();
    EXPECT_EQ(store.GetProfileInt("Configure", "LoginTimeOut", -1), 12);
    EXPECT_EQ(store.GetProfileInt("Configure", "Cache Size", -1), 50);
    EXPECT_EQ(store.GetProfileString("Configure", "Batch Separator"), "NEXT");
    EXPECT_EQ(store.GetProfileInt("Configure", "Do Not Exec Continuosly", -1), 0);
    EXPECT_EQ(store.GetProfileInt("Configure", "Display DBMS Ver", -1), 1);
    EXPECT_EQ(store.GetProfileInt("Configure", "Auto Commit", -1), 1);

    // A window opened afterwards: the DBMS and its version in the title, batches split at the new
    // separator, and a failed batch no longer stops the next.
    CChildFrame* first = Open();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->GetTitle().Contains(first->Connection().m_strDbmsVersion)) << first->GetTitle();
    EXPECT_TRUE(first->GetTitle().Contains(first->Connection().m_strDbmsName)) << first->GetTitle();
    grid_test::StartRun(*first, "select * from no_such_table\nNEXT\nselect 7 as n");
    ASSERT_TRUE(grid_test::WaitForRunEnd(*first));
    ASSERT_EQ(first->GetResultView()->GetGridCount(), 1);
    EXPECT_EQ(first->GetResultView()->GetCurrentGrid()->GetTextMatrix(1, 1), "7");

    // Manual commit reaches the next window only; the open one keeps autocommit.
    ASSERT_TRUE(RunDialog("New Connections...", ID_OPTIONS_NEW_CONNECTIONS,
                          Join({Toggle('A', "&Autocommit", false), Fill(kCacheSize, "50"), Press(WXK_RETURN)})));
    EXPECT_EQ(store.GetProfileInt("Configure", "Auto Commit", -1), 0);
    CChildFrame* second = Open();
    ASSERT_TRUE(second);
    for (CChildFrame* frame : {first, second})
        frame->UpdateStatusPanes();
    EXPECT_EQ(first->GetQueryStatusBar()->GetTipText(CTVStatusBar::kAutoCommitPane), "Autocommit mode is on");
    EXPECT_EQ(second->GetQueryStatusBar()->GetTipText(CTVStatusBar::kAutoCommitPane), "Autocommit mode is off");
}

TEST_P(OptionsUseTest, EditorAndResultsChangeEveryOpenWindowAtOnce)
{
    CChildFrame* first = Open();
    ASSERT_TRUE(first);
    CChildFrame* second = Open();
    ASSERT_TRUE(second);
    grid_test::StartRun(*first, "select 1 as n union all select 3 union all select 2");
    ASSERT_TRUE(grid_test::WaitForRunEnd(*first));
    ASSERT_TRUE(grid_test::Pane(*first, 2).Matches("Exec time: 00:00:0?.???")) << grid_test::Pane(*first, 2);

    const wxString tabRange = "Please enter a number between 1 and 64.";
    auto typed = [](const char* tab, const char* undo) {
        return std::vector<std::pair<int, wxString>>{{kTabSize, tab}, {kUndoLimit, undo}};
    };
    ExpectRefusals("Editor...", ID_OPTIONS_EDITOR,
                   {
                       {typed("", "1000"), "<Tab size (in spaces)> is a required field. The default value is 4.",
                        kTabSize},
                       {typed("0", "1000"), tabRange, kTabSize},
                       {typed("65", "1000"), tabRange, kTabSize},
                       {typed("8", ""), "<Maximum undo limit> is a required field. The default value is 1000.",
                        kUndoLimit},
                       {typed("8", "0"), "Please enter a number between 1 and 9999.", kUndoLimit},
                   });
    {
        CMessageScript answers{wxID_OK};
        ASSERT_TRUE(RunDialog("Editor...", ID_OPTIONS_EDITOR,
                              Join({Toggle('W', "&Word wrap", true), Fill(kTabSize, "8x"), Fill(kUndoLimit, "500"),
                                    Press(WXK_RETURN)})));
        EXPECT_EQ(answers.Texts(), std::vector<wxString>{});
    }
    for (CChildFrame* frame : {first, second}) {
        wxStyledTextCtrl* editor = frame->GetQueryView()->GetEditCtrl();
        EXPECT_EQ(editor->GetTabWidth(), 8);
        EXPECT_EQ(editor->GetWrapMode(), wxSTC_WRAP_WORD);
    }
    CSettingsStore& store = CSettingsStore::Get();
    EXPECT_EQ(store.GetProfileInt("Query", "Tab Size", -1), 8);
    EXPECT_EQ(store.GetProfileInt("Query", "Max Undo Limit", -1), 500);
    EXPECT_EQ(store.GetProfileInt("Query", "WrapWord", -1), 1);
    EXPECT_EQ(store.GetProfileInt("Configure", "Default Editor", -1), 0);

    ExpectRefusals("Results...", ID_OPTIONS_RESULTS, {{{{kTabSize, "65"}}, tabRange, kTabSize}});
    ASSERT_TRUE(RunDialog("Results...", ID_OPTIONS_RESULTS,
                          Join({Toggle('W', "&Word wrap", true),
                                Toggle('D', "&Display execution time with one millisecond accuracy", false),
                                Toggle('L', "Se&lect the column", true),
                                Toggle('I', "&Include column name(s) when\ncopying grid data", false),
                                Fill(kTabSize, "6"), Press(WXK_RETURN)})));
    for (CChildFrame* frame : {first, second}) {
        EXPECT_EQ(frame->GetResultView()->GetTabWidth(), 6);
        EXPECT_EQ(frame->GetResultView()->GetWrapMode(), wxSTC_WRAP_WORD);
    }
    EXPECT_TRUE(grid_test::Pane(*first, 2).Matches("Exec time: 00:00:0?")) << grid_test::Pane(*first, 2);
    EXPECT_EQ(store.GetProfileInt("Result", "Sort column", -1), 0);
    EXPECT_EQ(store.GetProfileInt("Result", "Select column", -1), 1);
    EXPECT_EQ(store.GetProfileInt("Result", "CopyColNames", -1), 0);
    EXPECT_EQ(store.GetProfileInt("Configure", "MsAccuracy", -1), 0);

    // A click on the header now selects the column without sorting it.
    CMSHFlexGrid* grid = first->GetResultView()->GetCurrentGrid();
    ASSERT_TRUE(grid);
    wxGridEvent click(grid->GetId(), wxEVT_GRID_LABEL_LEFT_CLICK, grid, -1, 0);
    grid->GetEventHandler()->ProcessEvent(click);
    Pump();
    EXPECT_EQ(grid->GetTextMatrix(0, 1), "n");
    EXPECT_EQ((std::vector<wxString>{grid->GetTextMatrix(1, 1), grid->GetTextMatrix(2, 1), grid->GetTextMatrix(3, 1)}),
              (std::vector<wxString>{"1", "3", "2"}));

    // Copy leaves the column names out.
    grid->SetSelection(1, 1, 3, 1);
    grid_test::Command(*first->GetResultView(), ID_EDIT_COPY);
    EXPECT_EQ(grid_test::ClipboardText(), "1\r\n3\r\n2");
}

TEST_P(OptionsUseTest, WorkspaceRefusesSizesOutsideTheLists)
{
    const wxString range = "Please enter a number between 1 and 16.";
    auto typed = [](const char* files, const char* dlk, const char* logins) {
        return std::vector<std::pair<int, wxString>>{{kMaxFiles, files}, {kMaxDlkFiles, dlk}, {kMaxDsnLessLogins, logins}};
    };
    ExpectRefusals("Workspace...", ID_OPTIONS_WORKSPACE,
                   {
                       {typed("", "9", "9"),
                        "<Recent file list contains> is a required field. The default value is nine.", kMaxFiles},
                       {typed("0", "9", "9"), range, kMaxFiles},
                       {typed("9", "17", "9"), range, kMaxDlkFiles},
                       {typed("9", "9", ""),
                        "<Recent \"DSN-less\" logins list contains> is a required field. The default value is nine.",
                        kMaxDsnLessLogins},
                   });
    ASSERT_TRUE(RunDialog("Workspace...", ID_OPTIONS_WORKSPACE,
                          Join({Fill(kMaxFiles, "9x"), Fill(kMaxDlkFiles, "16"), Fill(kMaxDsnLessLogins, "1"),
                                Press(WXK_RETURN)})));
    CSettingsStore& store = CSettingsStore::Get();
    EXPECT_EQ(store.GetProfileInt("Workspace", "Max Files", -1), 9);
    EXPECT_EQ(store.GetProfileInt("Workspace", "Max DLK Files", -1), 16);
    EXPECT_EQ(store.GetProfileInt("Workspace", "Max DSN-less Logins", -1), 1);
}

TEST_P(OptionsUseTest, WhatIsTypedFirstReplacesTheFirstBoxsValue)
{
    // The dialog opens with the focus in its first box and the value selected.
    ASSERT_TRUE(RunDialog("Workspace...", ID_OPTIONS_WORKSPACE,
                          Join({Until([](wxDialog& dialog) {
                                    auto* box = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(kMaxFiles));
                                    long from = 0, to = 0;
                                    box->GetSelection(&from, &to);
                                    return HasFocusIn(box) && from == 0 && to == box->GetLastPosition() && to > 0;
                                }),
                                {[](wxDialog&) {
                                    wxUIActionSimulator().Text("5");
                                    return true;
                                }},
                                Until([](wxDialog& dialog) {
                                    return dynamic_cast<wxTextCtrl*>(dialog.FindWindow(kMaxFiles))->GetValue() == "5";
                                }),
                                Press(WXK_RETURN)})));
    EXPECT_EQ(CSettingsStore::Get().GetProfileInt("Workspace", "Max Files", -1), 5);
}

TEST_P(OptionsUseTest, SchemaOpensWithTheFocusOnItsFirstBox)
{
    CSettingsStore& store = CSettingsStore::Get();
    store.WriteProfileInt("Schema", "Hide", 0);
    // Space toggles the box with the focus; Escape then leaves the setting as it was.
    ASSERT_TRUE(RunDialog("Schema...", ID_OPTIONS_SCHEMA,
                          Join({Until([](wxDialog& dialog) {
                                    return HasFocusIn(dialog.FindWindow(CSchemaOptionsDlg::IDC_HIDE));
                                }),
                                Press(WXK_SPACE),
                                Until([](wxDialog& dialog) {
                                    auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow(CSchemaOptionsDlg::IDC_HIDE));
                                    return box && box->GetValue();
                                }),
                                Press(WXK_ESCAPE)})));
    EXPECT_EQ(store.GetProfileInt("Schema", "Hide", -1), 0);
}

TEST_P(OptionsUseTest, TheStartupChoiceRunsAtTheNextStart)
{
    // The stored choice is selected; the group holds the drivers of the driver menu.
    std::vector<wxString> drivers;
    {
        CDialogDriver<CCustomizeApplicationStartup> driver(
            Join({Until([](wxDialog& dialog) { return SelectedText(dialog) == "<None>"; }), Press(WXK_ESCAPE)}),
            window_test::DialogStepWait(), [&drivers](CCustomizeApplicationStartup& dialog) {
                wxTreeCtrl& tree = *dialog.GetTree();
                wxTreeItemIdValue cookie;
                wxTreeItemId group = tree.GetFirstChild(tree.GetRootItem(), cookie);
                group = tree.GetNextChild(tree.GetRootItem(), cookie);
                group = tree.GetNextChild(tree.GetRootItem(), cookie);
                EXPECT_EQ(tree.GetItemText(group), "\"DSN-less\" logins");
                for (wxTreeItemId item = tree.GetFirstChild(group, cookie); item.IsOk();
                     item = tree.GetNextChild(group, cookie))
                    drivers.push_back(tree.GetItemText(item));
            });
        window_test::ChooseMenuItem("Options", "Application Startup...", ID_OPTIONS_APPLICATION_STARTUP);
        EXPECT_EQ(driver.StuckAt(), -1);
    }
    std::vector<wxString> menu;
    for (const auto& [id, info] : Main().GetConnectCommands()->GetDriverCommands())
        menu.push_back(info.name);
    EXPECT_EQ(drivers, menu);

    // The group is no login item; a stored driver that is no longer installed selects nothing,
    // the focus waits on OK, and OK asks for an item.
    {
        CMessageScript answers{wxID_OK};
        ASSERT_TRUE(RunStartupDialog(Join({SelectByKeys("\"DSN-less\" logins"), PressOK(),
                                           Until([&answers](wxDialog& dialog) {
                                               return answers.Texts().size() == 1 && HasFocusIn(&Tree(dialog));
                                           }),
                                           Press(WXK_ESCAPE)})));
        EXPECT_EQ(answers.Texts(), std::vector<wxString>{"The item you have selected is an invalid login item."});
    }
    settings::WriteInt(settings::Startup, CStartupItem::kDriver);
    settings::WriteString(settings::StartupDsnLessString, "Gone Driver");
    {
        CMessageScript answers{wxID_OK};
        ASSERT_TRUE(RunStartupDialog(Join({Until([](wxDialog& dialog) {
                                               return !HasLoginItemSelected(dialog) &&
                                                      HasFocusIn(dialog.FindWindow(wxID_OK));
                                           }),
                                           Press(WXK_RETURN),
                                           Until([&answers](wxDialog&) { return answers.Texts().size() == 1; }),
                                           Press(WXK_ESCAPE)})));
        EXPECT_EQ(answers.Texts(), std::vector<wxString>{"Please select a login item."});
    }

    // SQLite: its driver's login; PostgreSQL: the data link dialog. Stored, and run at the next
    // start of the program.
    const wxString item = IsPostgres() ? "Data link properties" : "SQLite3";
    ASSERT_TRUE(RunStartupDialog(Join({SelectByKeys(item), PressOK()})));
    EXPECT_EQ(settings::ReadInt(settings::Startup), IsPostgres() ? CStartupItem::kDataLink : CStartupItem::kDriver);
    if (!IsPostgres()) {
        EXPECT_EQ(settings::ReadString(settings::StartupDsnLessString), "SQLite3");
    }

    TheApp().ShutDown();
    Pump();
    const wxString connect = wxString::FromUTF8(m_connect);
    const wxString database = connect.AfterFirst('=').AfterFirst('=').BeforeFirst(';');
    CDialogDriver<CConnectPromptDlg> login(Join({Fill(CConnectPromptDlg::IDC_PROMPT_DATABASE, database),
                                                 Press(WXK_RETURN)}));
    CDialogDriver<CDataLinkDlg> dataLink({[connect](wxDialog& dialog) {
        static_cast<CDataLinkDlg&>(dialog).SetFields(CDataLinkFields::Parse(connect));
        dialog.EndModal(wxID_OK);
        return true;
    }});
    TheApp().SetCommandLine({});
    ASSERT_TRUE(TheApp().InitInstance());
    PumpUntil([] { return Main().GetConnectionCount() == 1; }, kWait);
    ASSERT_EQ(Main().GetConnectionCount(), 1u);
    EXPECT_EQ(Main().GetQueryWindows()[0]->IsDsnLessConnection(), !IsPostgres());
    EXPECT_TRUE(IsPostgres() ? dataLink.Finished() : login.Finished());
}

TEST_P(OptionsUseTest, AFailedDefaultEditorRegistrationIsReportedAndStoredOff)
{
    // The data folder lies under a plain file: nothing can be written there.
    wxString dataHome;
    wxGetEnv("XDG_DATA_HOME", &dataHome);
    const std::string blocker = torvane::test::NewTempPath("-not-a-folder");
    std::ofstream(blocker) << "x";
    wxSetEnv("XDG_DATA_HOME", wxString::FromUTF8(blocker + "/data"));

    CMessageScript answers{wxID_OK};
    RunDialog("Editor...", ID_OPTIONS_EDITOR,
              Join({Toggle('U', "&Use Torvane as the default editor\nfor files with .sql extension", true),
                    Fill(kTabSize, "4"), Press(WXK_RETURN)}));
    wxSetEnv("XDG_DATA_HOME", dataHome);

    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_TRUE(answers.Texts()[0].StartsWith("Torvane could not be made the default editor")) << answers.Texts()[0];
    EXPECT_EQ(answers.Shown()[0].style & wxICON_MASK, wxICON_STOP);
    EXPECT_EQ(settings::ReadInt(settings::DefaultEditor), 0);
    EXPECT_FALSE(CShellRegistration::IsRegistered());

    // Where it can be written, the box registers the file type, and clearing it removes it.
    RunDialog("Editor...", ID_OPTIONS_EDITOR,
              Join({Toggle('U', "&Use Torvane as the default editor\nfor files with .sql extension", true),
                    Fill(kTabSize, "4"), Press(WXK_RETURN)}));
    EXPECT_EQ(settings::ReadInt(settings::DefaultEditor), 1);
    EXPECT_TRUE(CShellRegistration::IsRegistered());
    RunDialog("Editor...", ID_OPTIONS_EDITOR,
              Join({Toggle('U', "&Use Torvane as the default editor\nfor files with .sql extension", false),
                    Fill(kTabSize, "4"), Press(WXK_RETURN)}));
    EXPECT_EQ(settings::ReadInt(settings::DefaultEditor), 0);
    EXPECT_FALSE(CShellRegistration::IsRegistered());
    EXPECT_EQ(answers.Texts().size(), 1u) << answers.Texts().back();
}

// Another program holding the settings file's lock (a copy stopped inside a settings write): OK
// in Options > Editor still changes the open window, says once, naming the file, that changes
// are not kept, and no OK waits for the lock.
TEST_P(OptionsUseTest, EditorOkWhileAnotherProgramHoldsTheSettingsLockSaysSoOnce)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    const wxString file = CSettingsStore::Get().GetFilePath();
    const std::string before = SettingsFileBytes();
    torvane::test::CHeldLock other((file + ".lock").utf8_string());
    ASSERT_TRUE(other.Held());
    // Far beyond the program's own wait: only an OK that waits for good gets this far.
    other.ReleaseAfter(30s);
    CMessageScript answers{wxID_OK};
    for (const char* tab : {"6", "7"}) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(RunDialog("Editor...", ID_OPTIONS_EDITOR, Join({Fill(kTabSize, tab), Press(WXK_RETURN)})));
        // The message comes once the program is idle again.
        PumpUntil([&answers] { return !answers.Texts().empty(); }, kWait);
    }
    EXPECT_FALSE(other.Rescued()) << "OK waited until the other program let go of the lock";
    EXPECT_EQ(answers.Texts(), std::vector<wxString>{"The settings file '" + file +
                                                     "' is locked by another program, which holds '" + file +
                                                     ".lock'; changes to the settings are not kept while it "
                                                     "stays locked."});
    EXPECT_EQ(frame->GetQueryView()->GetEditCtrl()->GetTabWidth(), 7);
    EXPECT_EQ(SettingsFileBytes(), before);
}

// A settings folder that cannot be written (here a plain file stands in its place, which stops
// root too): OK in Options > Editor still changes the open window, and says once, naming the
// file, that changes are not kept.
TEST_P(OptionsUseTest, EditorOkWhereTheSettingsCannotBeWrittenSaysSoOnce)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    const wxString file = CSettingsStore::Get().GetFilePath();
    const std::string before = SettingsFileBytes();
    const std::filesystem::path folder = std::filesystem::path(file.utf8_string()).parent_path();
    const std::filesystem::path aside = folder.string() + "-aside";
    std::filesystem::rename(folder, aside);
    torvane::test::WriteFile(folder, "not a folder");
    struct Restore {
        std::filesystem::path folder, aside;
        ~Restore()
        {
            std::filesystem::remove(folder);
            std::filesystem::rename(aside, folder);
        }
    } restore{folder, aside};
    CMessageScript answers{wxID_OK};
    for (const char* tab : {"6", "7"}) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(RunDialog("Editor...", ID_OPTIONS_EDITOR, Join({Fill(kTabSize, tab), Press(WXK_RETURN)})));
        // The message comes once the program is idle again.
        PumpUntil([&answers] { return !answers.Texts().empty(); }, kWait);
    }
    EXPECT_EQ(answers.Texts(), std::vector<wxString>{"The settings file '" + file +
                                                     "' cannot be written (Not a directory); changes to the "
                                                     "settings are not kept."});
    EXPECT_EQ(frame->GetQueryView()->GetEditCtrl()->GetTabWidth(), 7);
    EXPECT_EQ(torvane::test::FileBytes(aside / std::filesystem::path(file.utf8_string()).filename()), before);
}

TEST_P(OptionsUseTest, AnotherCopysNewConnectionsStayWhenThisCopyConfirmsWorkspace)
{
    // Both copies started with the same settings; the other one confirms Options > New
    // Connections with a cache size of 77 (tests/app/SettingsWriter.cpp) and ends.
    const char* other[] = {SETTINGS_WRITER, "cache-size", "77", nullptr};
    ASSERT_EQ(wxExecute(other, wxEXEC_SYNC), 0);
    ASSERT_TRUE(RunDialog("Workspace...", ID_OPTIONS_WORKSPACE, Join({Fill(kMaxFiles, "5"), Press(WXK_RETURN)})));
    const std::string file = SettingsFileBytes();
    // Blanks in key names are escaped in the file.
    EXPECT_NE(file.find(R"(Cache\ Size=77)"), std::string::npos) << file;
    EXPECT_NE(file.find(R"(Max\ Files=5)"), std::string::npos) << file;
    // This copy's New Connections shows what the other one stored.
    ASSERT_TRUE(RunDialog("New Connections...", ID_OPTIONS_NEW_CONNECTIONS,
                          Join({Until([](wxDialog& dialog) { return Value(dialog, kCacheSize) == "77"; }),
                                Press(WXK_ESCAPE)})));
}

INSTANTIATE_TEST_SUITE_P(Drivers, OptionsUseTest, ::testing::Values(torvane::test::Driver::SQLite,
                                                                    torvane::test::Driver::PostgreSQL),
                         [](const auto& info) { return torvane::test::DriverName(info.param); });
