// The schema search in real query windows on SQLite and PostgreSQL under Xvfb, driven through
// the display as a person does it: Ctrl+F, the "Schema Find" dialog typed into, the hit in a
// table never opened, F3 for the next ones, the message at the end, and Esc in the progress
// window; the editor's Find, open when the pane is clicked, making way for the pane's own; and
// Options > Schema showing and hiding the pane of every open window.
#include "app/MainFrame.h"
#include "editor/QryView.h"
#include "common/CommandIds.h"
#include "common/SettingsTable.h"
#include "platform/MessageBox.h"
#include "query/ChildFrame.h"
#include "query/QueryHost.h"
#include "schema/EditDatabaseObjFindDlg.h"
#include "schema/SchemaFindProgressDlg.h"
#include "schema/SchemaOptionsDlg.h"
#include "schema/SchemaView.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/schema/DisplayInput.h"
#include "tests/schema/SchemaWindowTest.h"
#include "tests/schema/TimedSteps.h"
#include "tests/schema/TreeTestHelpers.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestTiming.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/fdrepdlg.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>

using namespace std::chrono_literals;
using namespace torvane::test;
using schema_test::CTimedSteps;
using window_test::DialogScript;
using window_test::Pump;
using window_test::PumpUntil;

namespace {

template <class Window>
Window* ShownWindow()
{
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* typed = dynamic_cast<Window*>(window); typed && typed->IsShown())
            return typed;
    }
    return nullptr;
}

class SchemaFindInputTest : public schema_test::SchemaWindowTest {
protected:
    void SetUp() override
    {
        SchemaWindowTest::SetUp();
        if (SetUpStopped())
            return;
        Exec("CREATE TABLE parts (part_id INTEGER PRIMARY KEY, item_id INTEGER)");
        Exec("CREATE VIEW item_labels AS SELECT label FROM items");
        // Without the server's own system tables and functions, which hold names like these.
        settings::WriteInt(settings::ShowAllRoot, 0);
        settings::WriteInt(settings::ShowAllProcs, 0);
    }

    std::string CaretText() const
    {
        const TreeItem caret = Tree().GetCaret();
        return caret ? Tree().GetText(caret).utf8_string() : std::string();
    }
    // Clicks the connection node: the pane is the active one, with its focus.
    void ClickRoot()
    {
        ASSERT_TRUE(schema_test::CDisplayInput::Raise(window_test::Main(), *m_view));
        const wxRect rect = m_view->GetItemRect(Tree().GetRoot(), true);
        // The connection's caption (a file's path) runs on past the pane: a little into it.
        ASSERT_TRUE(m_input.MoveTo(m_view->ClientToScreen(rect.GetPosition() + wxPoint(12, rect.height / 2))));
        ASSERT_TRUE(m_input.Click());
        ASSERT_EQ(Tree().GetCaret(), Tree().GetRoot());
        ASSERT_TRUE(PumpUntil([this] { return wxWindow::FindFocus() == m_view; }, Scaled(5s)))
            << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"none");
    }
    void Key(int key, int modifiers = wxMOD_NONE) { ASSERT_TRUE(m_input.Key(key, modifiers)) << key; }
    // F3, and what it is to bring: the key's release may come while the search holds the
    // progress window's focus, so the outcome is awaited rather than the release.
    void PressF3(const std::function<bool()>& until)
    {
        wxUIActionSimulator().Char(WXK_F3);
        ASSERT_TRUE(PumpUntil(until, Scaled(30s))) << "F3 did not bring it";
        ASSERT_TRUE(PumpUntil([this] { return m_view->GetFindProgress() == nullptr; }, Scaled(30s)));
    }

    schema_test::CDisplayInput m_input;
};

TEST_P(SchemaFindInputTest, CtrlFFindsAColumnNeverOpenedAndF3GoesOnToTheEnd)
{
    OpenWindow();
    ClickRoot();
    bool greyedWhileEmpty = false, enabledWithText = false;
    CEditDatabaseObjFindDlg* dialog = nullptr;
    // The dialog as it opens: "&Find Next" greyed while the text is empty; the text typed; Enter.
    CTimedSteps steps({
        [&] {
            dialog = ShownWindow<CEditDatabaseObjFindDlg>();
            if (!dialog || wxWindow::FindFocus() != dialog->GetFindEdit())
                return false;
            greyedWhileEmpty = !dialog->FindWindow(wxID_OK)->IsEnabled();
            wxUIActionSimulator().Text("LABEL");
            return true;
        },
        [&] {
            if (dialog->GetFindEdit()->GetValue() != "LABEL")
                return false;
            enabledWithText = dialog->FindWindow(wxID_OK)->IsEnabled();
            wxUIActionSimulator().Char(WXK_RETURN);
            return true;
        },
    });
    Key('F', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return steps.Done() && !ShownWindow<CEditDatabaseObjFindDlg>(); }, Scaled(20s)))
        << "dialog " << (dialog != nullptr) << " shown " << (ShownWindow<CEditDatabaseObjFindDlg>() != nullptr)
        << " active " << (dialog && dialog->IsActive()) << " focus "
        << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"none");
    ASSERT_TRUE(PumpUntil([&] { return m_view->GetFindProgress() == nullptr; }, Scaled(20s)));
    EXPECT_TRUE(greyedWhileEmpty);
    EXPECT_TRUE(enabledWithText);

    // The column of the table nobody opened, found without regard to case, focused, selected
    // and shown.
    const std::string items = "Tables|" + Shown("items");
    EXPECT_EQ(Tree().GetCaret(), Item(items + "|label"));
    EXPECT_EQ(SelectedTexts(Tree()), std::vector<std::string>{"label"});
    EXPECT_TRUE(Tree().IsExpanded(Item(items)));
    EXPECT_EQ(ChildTexts(Tree(), Item(items)), (std::vector<std::string>{"id", "label"}));
    EXPECT_TRUE(window_test::Main().IsEnabled());

    // F3 goes on: the view, whose name holds the text, past the table parts, read on the way
    // but left closed.
    PressF3([this] { return CaretText() == Shown("item_labels"); });
    const TreeItem parts = Item("Tables|" + Shown("parts"));
    EXPECT_TRUE(Tree().IsLoaded(parts));
    EXPECT_FALSE(Tree().IsExpanded(parts));
    // Opening it shows the columns read then; none is read again.
    auto children = [this, parts] {
        std::vector<void*> ids;
        for (TreeItem child = Tree().GetFirstChild(parts); child; child = Tree().GetNextSibling(child))
            ids.push_back(child.id);
        return ids;
    };
    const std::vector<void*> before = children();
    Tree().Expand(parts);
    Pump();
    EXPECT_EQ(children(), before);
    EXPECT_EQ(ChildTexts(Tree(), parts), (std::vector<std::string>{"part_id", "item_id"}));

    // Then the view's column, then the end.
    Tree().Collapse(parts);
    const std::string viewColumn = "Views|" + Shown("item_labels") + "|label";
    PressF3([&] { return Tree().GetCaret() == Item(viewColumn); });
    CMessageScript messages;
    PressF3([&] { return !messages.Texts().empty(); });
    EXPECT_EQ(messages.Texts(), std::vector<wxString>{"Finished searching through the schema browser."});
    EXPECT_EQ(Tree().GetCaret(), Item(viewColumn));
    EXPECT_TRUE(window_test::Main().IsEnabled());
    m_frame->GetQueryDoc()->Modify(false);
}

TEST_P(SchemaFindInputTest, EscInTheProgressWindowStopsTheSearch)
{
    // Enough tables that reading them all takes many times the search's one-second pump interval.
    {
        ado::ConnectionPtr connection = ado::Connection::Create();
        connection->Open(ConnectionString());
        connection->BeginTrans();
        for (int i = 0; i < 3000; ++i)
            connection->Execute("CREATE TABLE t" + std::to_string(10000 + i) + " (a INTEGER, b INTEGER, c INTEGER)");
        connection->CommitTrans();
        connection->Close();
    }
    OpenWindow();
    ClickRoot();
    m_view->FindOptions() = CSchemaFindOptions{"no such name", false, false};
    CSchemaFindProgressDlg* progress = nullptr;
    CTimedSteps steps({
        [&] {
            // Once the search is under way among the tables.
            progress = ShownWindow<CSchemaFindProgressDlg>();
            const TreeItem tables = Item("Tables");
            if (!progress || !progress->IsActive() || !tables || !Tree().IsLoaded(tables))
                return false;
            EXPECT_FALSE(window_test::Main().IsEnabled());
            EXPECT_TRUE(progress->GetTimeText().StartsWith("Elapsed time (mm:ss): 00:0")) << progress->GetTimeText();
            wxUIActionSimulator().Char(WXK_ESCAPE);
            return true;
        },
        [&] { return m_view->GetFindProgress() == nullptr; },
    });
    CMessageScript messages;
    PressF3([&] { return steps.Done(); });
    // Stopped silently: no message, the focus where it was, the main window usable again, and
    // the tables after the stop still unread.
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(Tree().GetCaret(), Tree().GetRoot());
    EXPECT_TRUE(window_test::Main().IsEnabled());
    const TreeItem last = Item("Tables|" + Shown("t12999"));
    ASSERT_TRUE(last);
    EXPECT_FALSE(Tree().IsLoaded(last));
    EXPECT_FALSE(Tree().IsLoaded(Item("Views")));
    m_frame->GetQueryDoc()->Modify(false);
}

TEST_P(SchemaFindInputTest, ClickingThePaneWhileTheEditorsFindIsOpenOpensTheSchemaFind)
{
    OpenWindow();
    // Ctrl+F in the editor with a statement typed: its Find dialog, which stays open beside the
    // window.
    wxStyledTextCtrl* editor = m_frame->GetQueryView()->GetEditCtrl();
    ASSERT_TRUE(schema_test::CDisplayInput::Raise(window_test::Main(), *editor));
    ASSERT_TRUE(m_input.MoveTo(editor->GetScreenRect().GetPosition() + wxPoint(20, 20)));
    ASSERT_TRUE(m_input.Click());
    ASSERT_TRUE(PumpUntil([editor] { return wxWindow::FindFocus() == editor; }, Scaled(5s)));
    wxUIActionSimulator().Text("select 1");
    ASSERT_TRUE(PumpUntil([editor] { return editor->GetText() == "select 1"; }, Scaled(10s)));
    Key('F', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([] { return ShownWindow<wxFindReplaceDialog>() != nullptr; }, Scaled(10s)));
    EXPECT_EQ(ShownWindow<wxFindReplaceDialog>()->GetTitle(), "Find");

    // A click on the tree: the editor's dialog goes and "Schema Find" shows in its place; Esc
    // closes it.
    bool editorFindGone = false;
    wxString title;
    CTimedSteps steps({
        [&] {
            auto* dialog = ShownWindow<CEditDatabaseObjFindDlg>();
            if (!dialog || wxWindow::FindFocus() != dialog->GetFindEdit())
                return false;
            title = dialog->GetTitle();
            editorFindGone = ShownWindow<wxFindReplaceDialog>() == nullptr;
            wxUIActionSimulator().Char(WXK_ESCAPE);
            return true;
        },
    });
    ClickRoot();
    ASSERT_TRUE(PumpUntil([&] { return steps.Done() && !ShownWindow<CEditDatabaseObjFindDlg>(); }, Scaled(20s)));
    EXPECT_EQ(title, "Schema Find");
    EXPECT_TRUE(editorFindGone);

    // The pane has the focus back and nothing opens again: no Find is open any more.
    ASSERT_TRUE(PumpUntil([this] { return wxWindow::FindFocus() == m_view; }, Scaled(5s)));
    Pump();
    EXPECT_FALSE(ShownWindow<CEditDatabaseObjFindDlg>());
    EXPECT_FALSE(ShownWindow<wxFindReplaceDialog>());
    EXPECT_TRUE(window_test::Main().IsEnabled());
    m_frame->GetQueryDoc()->Modify(false);
}

TORVANE_INSTANTIATE_FOR_DRIVERS(SchemaFindInputTest);

// Options > Schema on two open windows.
using SchemaOptionsTest = SchemaFindInputTest;

TEST_P(SchemaOptionsTest, HideShowsOrHidesThePaneOfEveryWindowAndIsKept)
{
    OpenWindow();
    CChildFrame* first = m_frame;
    OpenWindow();
    CChildFrame* second = m_frame;
    CSettingsStore& store = CSettingsStore::Get();
    // Chosen on the menu bar the main window shows, the active query window's.
    auto choose = [] {
        wxMenuItem* item = window_test::Main().GetMenuBar()->FindItem(ID_OPTIONS_SCHEMA);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->GetItemLabelText(), "Schema...");
        item->GetMenu()->SendEvent(item->GetId());
        Pump();
    };
    // Both boxes as the settings hold them; Hide and Expand All on, then OK.
    {
        DialogScript script;
        script.Expect<CSchemaOptionsDlg>([](CSchemaOptionsDlg& dialog) {
            auto* hide = dynamic_cast<wxCheckBox*>(dialog.FindWindow(CSchemaOptionsDlg::IDC_HIDE));
            auto* expand = dynamic_cast<wxCheckBox*>(dialog.FindWindow(CSchemaOptionsDlg::IDC_EXPAND_ALL));
            EXPECT_EQ(dialog.GetTitle(), "Schema");
            EXPECT_EQ(hide->GetLabel(), "&Hide");
            EXPECT_EQ(expand->GetLabel(), "&Expand all items when printing\nand print previewing");
            EXPECT_FALSE(hide->GetValue());
            EXPECT_FALSE(expand->GetValue());
            hide->SetValue(true);
            expand->SetValue(true);
            return wxID_OK;
        });
        choose();
        ASSERT_TRUE(PumpUntil([&script] { return script.Done(); }, Scaled(10s)));
    }
    EXPECT_FALSE(first->IsSchemaPaneShown());
    EXPECT_FALSE(second->IsSchemaPaneShown());
    EXPECT_FALSE(first->GetSchemaView()->IsShown());
    EXPECT_EQ(settings::ReadInt(settings::SchemaHide, store), 1);
    EXPECT_EQ(settings::ReadInt(settings::SchemaExpandAll, store), 1);
    // A window opened now starts with its pane hidden.
    OpenWindow();
    EXPECT_FALSE(m_frame->IsSchemaPaneShown());

    // One window's pane shown by hand; Cancel changes nothing.
    first->ShowSchemaPane(true);
    {
        DialogScript script;
        script.Expect<CSchemaOptionsDlg>([](CSchemaOptionsDlg& dialog) {
            EXPECT_TRUE(dynamic_cast<wxCheckBox*>(dialog.FindWindow(CSchemaOptionsDlg::IDC_HIDE))->GetValue());
            dynamic_cast<wxCheckBox*>(dialog.FindWindow(CSchemaOptionsDlg::IDC_HIDE))->SetValue(false);
            return wxID_CANCEL;
        });
        choose();
        ASSERT_TRUE(PumpUntil([&script] { return script.Done(); }, Scaled(10s)));
    }
    EXPECT_TRUE(first->IsSchemaPaneShown());
    EXPECT_FALSE(second->IsSchemaPaneShown());
    EXPECT_EQ(settings::ReadInt(settings::SchemaHide, store), 1);

    // Hide off: every pane shows, the shown one stays.
    {
        DialogScript script;
        script.Expect<CSchemaOptionsDlg>([](CSchemaOptionsDlg& dialog) {
            dynamic_cast<wxCheckBox*>(dialog.FindWindow(CSchemaOptionsDlg::IDC_HIDE))->SetValue(false);
            dynamic_cast<wxCheckBox*>(dialog.FindWindow(CSchemaOptionsDlg::IDC_EXPAND_ALL))->SetValue(false);
            return wxID_OK;
        });
        choose();
        ASSERT_TRUE(PumpUntil([&script] { return script.Done(); }, Scaled(10s)));
    }
    for (CChildFrame* frame : window_test::Main().GetQueryWindows()) {
        EXPECT_TRUE(frame->IsSchemaPaneShown());
        EXPECT_TRUE(frame->GetSchemaView()->IsShown());
    }
    EXPECT_EQ(settings::ReadInt(settings::SchemaHide, store), 0);
    EXPECT_EQ(settings::ReadInt(settings::SchemaExpandAll, store), 0);
}

TORVANE_INSTANTIATE_FOR_DRIVERS(SchemaOptionsTest);

} // namespace
