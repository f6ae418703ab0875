// The properties sheet of real query windows on SQLite and PostgreSQL under Xvfb: the pages
// each node kind opens, what each page shows of the database, the list pages' sorting, popup
// and copy, the permissions choice, every way of closing, and (one test at a time, since it
// uses the display's keyboard) Alt+Enter and Esc as a person presses them.
#include "app/MainFrame.h"
#include "common/ItemComboBoxEx.h"
#include "common/SettingsTable.h"
#include "query/ChildFrame.h"
#include "query/FieldValueBox.h"
#include "schema/ConnectStringPage.h"
#include "schema/ConstraintsPage.h"
#include "schema/IndexesKeysPage.h"
#include "schema/PermissionsPages.h"
#include "schema/RelationshipsPage.h"
#include "schema/SchemaCommands.h"
#include "schema/SchemaPropertiesSheet.h"
#include "schema/SchemaPropertyPage.h"
#include "schema/SchemaView.h"
#include "schemacore/ConnectionStringMask.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/schema/DisplayInput.h"
#include "tests/schema/TreeTestHelpers.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestTiming.h"
#include "tests/support/WindowManager.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <optional>

using namespace std::chrono_literals;
using namespace torvane::test;
using window_test::Pump;
using window_test::PumpUntil;
using Page = CPropertyPageKind;

namespace {

// The tests run once per driver (TEST_P). Each one gets a fresh schema of two related tables, a
// descending index and a view, plus a role and grants on PostgreSQL, and then opens a real query
// window on that database.
class PropertiesSheetTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // GTEST_SKIP in SetUp keeps the test body from running. TearDown still runs, so it must
        // cope when no window was opened.
        if (!window_test::HaveDisplay())
            GTEST_SKIP() << "no display";
        // The primary key spans two columns, so the foreign key of lines has two column pairs. The
        // relationships combo counts one entry for each pair.
        Exec("CREATE TABLE orders (order_id INTEGER NOT NULL, region VARCHAR(10) NOT NULL, "
             "amount NUMERIC(10,2) CONSTRAINT amount_ok CHECK (amount >= 0), PRIMARY KEY (order_id, region))");
        Exec("CREATE TABLE lines (line_id INTEGER PRIMARY KEY, order_id INTEGER, region VARCHAR(10), "
             "qty INTEGER, CONSTRAINT fk_lines FOREIGN KEY (order_id, region) REFERENCES orders (order_id, region))");
        Exec("CREATE INDEX ix_lines_qty ON lines (qty DESC)");
        Exec("CREATE VIEW big_orders AS SELECT order_id FROM orders WHERE amount > 100");
        if (IsPostgres()) {
            // CREATE ROLE fails if the role already exists on the server. These error names are
            // caught so that later runs against the same server go on.
            Exec("DO $$ BEGIN CREATE ROLE torv_clerk; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
            Exec("GRANT SELECT ON orders TO torv_clerk");
            // The grants give the table permissions list a row for PUBLIC and one for torv_clerk.
            Exec("GRANT SELECT ON orders TO PUBLIC");
        }
        m_frame = window_test::OpenQueryWindow(ConnectionString());
        ASSERT_TRUE(m_frame);
        m_view = dynamic_cast<CSchemaView*>(m_frame->GetSchemaView());
        ASSERT_TRUE(m_view);
    }
    void TearDown() override
    {
        // Get(nullptr, false) is used throughout to look up the sheet's frame, which may be null.
        // The sheet is hidden first so that the next test starts with the main window enabled.
        if (auto* frame = CSchemaPropertiesSheetFrame::Get(nullptr, false); frame && frame->IsShown())
            frame->ClosePropertiesFrame();
        window_test::CloseQueryWindows();
    }

    // On PostgreSQL the tree labels tables with their schema in parentheses.
    std::string Shown(const std::string& name) const { return IsPostgres() ? name + " (public)" : name; }
    CSchemaTreeStore& Tree() const { return m_view->Tree(); }
    // Opens the path's parents and makes the item the one selected.
    void Pick(const std::string& path)
    {
        std::string prefix;
        // Each '|' ends a parent path to expand. For "Tables|orders|amount" this expands "Tables",
        // then "Tables|orders", and then looks up the whole path. An empty path picks the tree's
        // root.
        for (size_t at = path.find('|'); at != std::string::npos; at = path.find('|', at + 1)) {
            const TreeItem parent = Find(Tree(), path.substr(0, at));
            ASSERT_TRUE(parent) << path;
            Tree().Expand(parent);
        }
        const TreeItem item = path.empty() ? Tree().GetRoot() : Find(Tree(), path);
        ASSERT_TRUE(item) << path;
        // The item is selected by a press on its label, as a click would do. Pump then lets the
        // resulting events run before the command.
        m_view->Model().OnLButtonDown(item, CMultiSelectTree::Where::Label, false, false, 0, 0);
        Pump();
    }
    // Runs a command of the pane as its menu does; the sheet, open afterwards.
    CSchemaPropertiesSheet* Command(int id)
    {
        // The command is first checked as enabled. It is then sent as the same wxEVT_MENU event
        // the menu sends, and the result is null if no sheet frame exists afterwards.
        EXPECT_TRUE(m_view->IsCommandEnabled(id)) << id;
        wxCommandEvent command(wxEVT_MENU, id);
        m_view->GetEventHandler()->ProcessEvent(command);
        Pump();
        CSchemaPropertiesSheetFrame* frame = Frame();
        return frame ? frame->GetSheet() : nullptr;
    }
    static CSchemaPropertiesSheetFrame* Frame() { return CSchemaPropertiesSheetFrame::Get(nullptr, false); }
    void Close()
    {
        Frame()->ClosePropertiesFrame();
        Pump();
    }
    static std::vector<wxString> ComboTexts(CItemComboBoxEx& combo)
    {
        std::vector<wxString> texts;
        for (unsigned i = 0; i < combo.GetCount(); ++i)
            texts.push_back(combo.GetString(i));
        return texts;
    }
    static std::vector<std::vector<wxString>> ListRows(wxListCtrl& list)
    {
        std::vector<std::vector<wxString>> rows;
        for (long row = 0; row < list.GetItemCount(); ++row) {
            std::vector<wxString> cells;
            for (int column = 0; column < list.GetColumnCount(); ++column)
                cells.push_back(list.GetItemText(row, column));
            rows.push_back(cells);
        }
        return rows;
    }
    // If the clipboard cannot be opened, this gives an empty string.
    static wxString Clipboard()
    {
        wxTextDataObject text;
        if (wxTheClipboard->Open()) {
            wxTheClipboard->GetData(text);
            wxTheClipboard->Close();
        }
        return text.GetText();
    }

    CChildFrame* m_frame = nullptr;
    CSchemaView* m_view = nullptr;
};

TEST_P(PropertiesSheetTest, EachKindOpensItsPagesAndEveryCloseHidesThem)
{
    wxWindow& main = window_test::Main();
    const std::string table = "Tables|" + Shown("orders");
    const struct {
        std::string path;
        std::vector<Page> pages;
        const char* caption;
    } cases[] = {
        {table, {Page::General, Page::Relationships, Page::Indexes, Page::Constraints, Page::TablePermissions},
         "Database Object Properties"},
        {"Views|" + Shown("big_orders"), {Page::General, Page::Indexes, Page::TablePermissions},
         "Database Object Properties"},
        {table + "|amount", {Page::General, Page::ColumnPermissions}, "Database Object Properties"},
        {"Tables", {Page::General}, "Database Object Properties"},
        {"", {Page::General, Page::ConnectionString}, "Connection Properties"},
    };
    // Every case must reuse the frame found on the first opening.
    CSchemaPropertiesSheetFrame* first = nullptr;
    // closing runs 0, 1, 2, 0, 1 over the five cases, so each of the three ways of closing is used
    // at least once.
    int closing = 0;
    for (const auto& c : cases) {
        Pick(c.path);
        CSchemaPropertiesSheet* sheet = Command(ID_SCHEMA_PROPERTIES);
        ASSERT_TRUE(sheet) << c.path;
        if (!first)
            first = Frame();
        EXPECT_EQ(Frame(), first) << "one frame for the program";
        EXPECT_TRUE(Frame()->IsShown());
        // The main window is disabled while the sheet shows, and enabled again after each kind of
        // close.
        EXPECT_FALSE(main.IsEnabled()) << "the main window waits while the sheet shows";
        EXPECT_EQ(sheet->GetPageKinds(), c.pages) << c.path;
        EXPECT_EQ(sheet->GetActivePageKind(), Page::General);
        EXPECT_EQ(Frame()->GetTitle(), c.caption);
        // A second command while it shows changes nothing.
        sheet->ShowObjectProperties(Tree(), *m_view);
        // Close button, Esc, the window's close box.
        switch (closing++ % 3) {
        case 0: {
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            click.SetEventObject(sheet->GetCloseButton());
            sheet->GetCloseButton()->GetEventHandler()->ProcessEvent(click);
            break;
        }
        case 1: {
            wxKeyEvent esc(wxEVT_CHAR_HOOK);
            esc.m_keyCode = WXK_ESCAPE;
            Frame()->GetEventHandler()->ProcessEvent(esc);
            break;
        }
        default: Frame()->Close(); break;
        }
        Pump();
        EXPECT_FALSE(Frame()->IsShown());
        // Closing leaves only the General page in the sheet.
        EXPECT_EQ(sheet->GetPageKinds(), std::vector<Page>{Page::General});
        EXPECT_TRUE(main.IsEnabled());
    }

    // The general page of a column names it with its table.
    Pick(table + "|amount");
    CSchemaPropertiesSheet* sheet = Command(ID_SCHEMA_PROPERTIES);
    CSchemaPropertyPage& general = *sheet->GetGeneralPage();
    EXPECT_EQ(general.GetLabel(0)->GetLabel(), "Name:");
    // On PostgreSQL the column's name carries its schema and table, each quoted; on SQLite only
    // the table is named.
    EXPECT_EQ(general.GetValue(0)->GetValue(), (IsPostgres() ? "\"public\".\"orders\"" : "\"orders\"") + wxString(".\"amount\""));
    EXPECT_EQ(general.GetLabel(5)->GetLabel(), "Is nullable:");
    EXPECT_TRUE(general.GetValue(5)->IsShown());
    Close();
    // On a folder the last four pairs are hidden.
    Pick("Views");
    sheet = Command(ID_SCHEMA_PROPERTIES);
    // The same general page object is reused when the sheet opens again, so the reference taken
    // before this opening still reads its values.
    EXPECT_EQ(general.GetValue(1)->GetValue(), "All Views");
    EXPECT_FALSE(general.GetValue(2)->IsShown());
    Close();
}

TEST_P(PropertiesSheetTest, ConnectionStringIsShownWithItsPasswordMasked)
{
    Pick("");
    CSchemaPropertiesSheet* sheet = Command(ID_SCHEMA_CONNECTION_STRING);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->GetActivePageKind(), Page::ConnectionString);
    const wxString shown = sheet->GetConnectStringPage()->GetEdit()->GetValue();
    // The page shows the connection string with its passwords masked: it must equal what
    // MaskConnectionPasswords makes of the frame's own string.
    EXPECT_TRUE(shown.StartsWith("Provider=MSDASQL")) << shown;
    EXPECT_EQ(shown, MaskConnectionPasswords(m_frame->GetConnectionString()));
    Close();
    // The connection's own string with a password: never shown.
    sheet->GetConnectStringPage()->SetConnectString("pwd=topsecret;Provider=MSDASQL;Extended Properties=\"PWD={x;y}\"");
    EXPECT_FALSE(sheet->GetConnectStringPage()->GetEdit()->GetValue().Contains("topsecret"));
    EXPECT_FALSE(sheet->GetConnectStringPage()->GetEdit()->GetValue().Contains("x;y"));
}

TEST_P(PropertiesSheetTest, TablePagesShowTheDatabaseAndCopyToTheClipboard)
{
    Pick("Tables|" + Shown("lines"));
    CSchemaPropertiesSheet* sheet = Command(ID_SCHEMA_RELATIONSHIPS);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->GetActivePageKind(), Page::Relationships);
    CRelationshipsPage& relationships = *sheet->GetRelationshipsPage();
    ASSERT_TRUE(relationships.IsLoaded());
    EXPECT_EQ(relationships.GetNameCombo()->GetCount(), 2u); // one entry per column pair
    wxListCtrl& pairs = *relationships.GetList();
    const wxString schema = IsPostgres() ? "\"public\"." : "";
    ASSERT_EQ(pairs.GetItemCount(), 6);
    // Cell texts end in a space, and the tests compare them with that space included.
    EXPECT_EQ(pairs.GetItemText(0, 0), "FK column name ");
    EXPECT_EQ(pairs.GetItemText(0, 1), schema + "\"lines\".\"order_id\"");
    EXPECT_EQ(pairs.GetItemText(1, 1), schema + "\"orders\".\"order_id\"");
    // The first click on a header sorts descending, the next ascending.
    wxListEvent click(wxEVT_LIST_COL_CLICK, pairs.GetId());
    click.SetEventObject(&pairs);
    click.m_col = 0;
    pairs.GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(pairs.GetItemText(0, 0), "Update rule ");
    EXPECT_EQ(pairs.GetItemText(5, 0), "Delete rule ");
    pairs.GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(pairs.GetItemText(0, 0), "Delete rule ");
    // Ctrl+C copies the selected row's cells, tab-separated.
    pairs.SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxCommandEvent copy(wxEVT_MENU, ID_PROPERTIES_COPY);
    relationships.GetEventHandler()->ProcessEvent(copy);
    EXPECT_EQ(Clipboard(), "Delete rule \t" + pairs.GetItemText(0, 1));

    // Indexes: the descending index's column and order.
    ASSERT_TRUE(sheet->SetActivePage(Page::Indexes));
    CIndexesKeysPage& indexes = *sheet->GetIndexesPage();
    ASSERT_TRUE(indexes.IsLoaded());
    const std::vector<wxString> names = ComboTexts(*indexes.GetNameCombo());
    auto qty = std::find(names.begin(), names.end(), "ix_lines_qty");
    ASSERT_NE(qty, names.end());
    // SetSelection raises no event, so the combo's selection event is sent by hand to load the
    // index's columns.
    indexes.GetNameCombo()->SetSelection(static_cast<int>(qty - names.begin()));
    wxCommandEvent selected(wxEVT_COMBOBOX, indexes.GetNameCombo()->GetId());
    selected.SetEventObject(indexes.GetNameCombo());
    indexes.GetNameCombo()->GetEventHandler()->ProcessEvent(selected);
    // The SQLite driver reports every index column as ascending.
    EXPECT_EQ(ListRows(*indexes.GetList()),
              (std::vector<std::vector<wxString>>{{"qty", IsPostgres() ? "Desc" : "Asc"}}));
    EXPECT_EQ(indexes.GetField(0)->GetValue(), "No");
    EXPECT_EQ(indexes.GetField(1)->GetValue(), "No");

    // Constraints: the check clause on PostgreSQL; the driver cannot tell on SQLite.
    ASSERT_TRUE(sheet->SetActivePage(Page::Constraints));
    CConstraintsPage& constraints = *sheet->GetConstraintsPage();
    if (IsSqlite()) {
        // SQLite reports no constraints, so the combo holds a single notice and is disabled.
        EXPECT_EQ(ComboTexts(*constraints.GetNameCombo()), std::vector<wxString>{"<Provider not capable>"});
        EXPECT_FALSE(constraints.GetNameCombo()->IsEnabled());
    } else {
        EXPECT_TRUE(constraints.GetNameCombo()->IsEnabled());
        const std::vector<wxString> texts = ComboTexts(*constraints.GetNameCombo());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "fk_lines (not deferrable)"), texts.end());
    }

    // Permissions: a provider that cannot tell, or the grantees.
    ASSERT_TRUE(sheet->SetActivePage(Page::TablePermissions));
    CPermissionsPage& permissions = *sheet->GetTablePermPage();
    if (IsSqlite()) {
        // Without permission data the list shows a notice row and hides its header. The reset
        // checked after closing has to undo both.
        EXPECT_EQ(ListRows(*permissions.GetList())[0][0], "<Provider not capable> ");
        EXPECT_FALSE(permissions.GetAllUsers()->IsEnabled());
        EXPECT_TRUE(permissions.GetList()->HasFlag(wxLC_NO_HEADER));
    } else {
        EXPECT_TRUE(permissions.GetAllUsers()->IsEnabled());
        // The label names the login of the test connection.
        EXPECT_EQ(permissions.GetThisUser()->GetLabel(), "&This user (torvane)");
    }
    Close();
    // Closing reset the pages: the next opening reads again, with the choice enabled.
    EXPECT_FALSE(relationships.IsLoaded());
    EXPECT_EQ(relationships.GetNameCombo()->GetCount(), 0u);
    EXPECT_TRUE(permissions.GetAllUsers()->IsEnabled());
    EXPECT_FALSE(permissions.GetList()->HasFlag(wxLC_NO_HEADER));
}

TEST_P(PropertiesSheetTest, PermissionsChoiceIsRememberedPerPage)
{
    if (IsSqlite())
        GTEST_SKIP() << "the SQLite driver reports no grantees";
    // The two settings are written before the sheet opens, so each page reads its own starting
    // choice: all users for the table page, this user for the column page.
    settings::WriteInt(settings::TablePermAllUsers, 1);
    settings::WriteInt(settings::ColPermAllUsers, 0);
    Pick("Tables|" + Shown("orders"));
    CSchemaPropertiesSheet* sheet = Command(ID_SCHEMA_TABLE_PERMISSIONS);
    ASSERT_TRUE(sheet);
    CPermissionsPage& page = *sheet->GetTablePermPage();
    EXPECT_TRUE(page.GetAllUsers()->GetValue());
    auto grantees = [&] {
        std::vector<wxString> names;
        for (const auto& row : ListRows(*page.GetList()))
            names.push_back(row[0]);
        return names;
    };
    EXPECT_EQ(grantees(), (std::vector<wxString>{"PUBLIC", "torv_clerk", "torvane"}));
    // torv_clerk was granted only SELECT, so only the first privilege column says YES.
    EXPECT_EQ(ListRows(*page.GetList())[1],
              (std::vector<wxString>{"torv_clerk", "YES", "NO", "NO", "NO", "NO"}));
    // SetValue raises no event, so the radio button's event is sent by hand.
    page.GetThisUser()->SetValue(true);
    wxCommandEvent choose(wxEVT_RADIOBUTTON, page.GetThisUser()->GetId());
    choose.SetEventObject(page.GetThisUser());
    page.GetThisUser()->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(grantees(), std::vector<wxString>{"torvane"});
    // Choosing this user stores 0 for the table page only; the column page's setting is untouched.
    EXPECT_EQ(settings::ReadInt(settings::TablePermAllUsers), 0);
    EXPECT_EQ(settings::ReadInt(settings::ColPermAllUsers), 0);
    Close();

    // The column page keeps its own choice: this user only.
    Pick("Tables|" + Shown("orders") + "|amount");
    sheet = Command(ID_SCHEMA_COLUMN_PERMISSIONS);
    ASSERT_TRUE(sheet);
    CPermissionsPage& column = *sheet->GetColumnPermPage();
    EXPECT_TRUE(column.GetThisUser()->GetValue());
    ASSERT_EQ(column.GetList()->GetItemCount(), 1);
    EXPECT_EQ(column.GetList()->GetItemText(0, 0), "torvane");
    Close();
}

TEST_P(PropertiesSheetTest, TheMenusOfferThePagesOfTheNode)
{
    Pick("Tables|" + Shown("orders"));
    // CreateContextMenu returns a menu the caller owns, so it is held in a unique_ptr and replaced
    // with reset.
    std::unique_ptr<wxMenu> menu(m_view->CreateContextMenu());
    ASSERT_TRUE(menu);
    for (int id : {int(ID_SCHEMA_RELATIONSHIPS), int(ID_SCHEMA_INDEXES), int(ID_SCHEMA_CONSTRAINTS),
                   int(ID_SCHEMA_TABLE_PERMISSIONS), int(ID_SCHEMA_PROPERTIES)}) {
        ASSERT_TRUE(menu->FindItem(id)) << id;
        EXPECT_TRUE(menu->FindItem(id)->IsEnabled()) << id;
    }
    EXPECT_EQ(menu->FindItem(ID_SCHEMA_PROPERTIES)->GetItemLabel(), "&Properties");
    Pick("Views|" + Shown("big_orders"));
    menu.reset(m_view->CreateContextMenu());
    // A view offers Indexes but not Relationships.
    EXPECT_FALSE(menu->FindItem(ID_SCHEMA_RELATIONSHIPS));
    EXPECT_TRUE(menu->FindItem(ID_SCHEMA_INDEXES));
    Pick("");
    menu.reset(m_view->CreateContextMenu());
    EXPECT_TRUE(menu->FindItem(ID_SCHEMA_CONNECTION_STRING));
    // The query window's View menu carries Properties with its key.
    wxMenuItem* item = m_frame->GetMenuBar()->FindItem(ID_SCHEMA_PROPERTIES);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetItemLabel(), "&Properties\tAlt+Enter");
}

TORVANE_INSTANTIATE_FOR_DRIVERS(PropertiesSheetTest);

// Alt+Enter and Esc through the display.
class PropertiesSheetInputTest : public PropertiesSheetTest {};

// These tests use the display's keyboard and pointer, so they form their own suite, separate from
// the tests above that send events by hand.
TEST_P(PropertiesSheetInputTest, AltEnterOpensTheSheetAndEscClosesIt)
{
    ASSERT_TRUE(schema_test::CDisplayInput::Raise(window_test::Main(), *m_view));
    Pick("Tables|" + Shown("orders"));
    m_view->SetFocus();
    m_frame->ActivateSchemaPane();
    // The keys go to the focused window, so the test waits until the schema pane has the focus
    // before typing.
    ASSERT_TRUE(PumpUntil([this] { return wxWindow::FindFocus() == m_view; }, Scaled(10s)));
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN, wxMOD_ALT);
    ASSERT_TRUE(PumpUntil([] { return Frame() && Frame()->IsShown(); }, Scaled(10s))) << "Alt+Enter opened no sheet";
    CSchemaPropertiesSheet& sheet = *Frame()->GetSheet();
    // A table's sheet has five pages: General, Relationships, Indexes, Constraints and Table
    // Permissions.
    EXPECT_EQ(sheet.GetPageKinds().size(), 5u);
    Frame()->Raise();
    // Esc closes whichever page shows, a page whose load disabled its controls too.
    ASSERT_TRUE(sheet.SetActivePage(Page::TablePermissions));
    // The display gives the keys to the window under the pointer.
    schema_test::CDisplayInput input;
    // The pointer is put inside the sheet, 40 and 60 pixels from its top-left corner, so that Esc
    // reaches the sheet.
    ASSERT_TRUE(input.MoveTo(Frame()->GetScreenRect().GetPosition() + wxPoint(40, 60)));
    keys.Char(WXK_ESCAPE);
    EXPECT_TRUE(PumpUntil([] { return !Frame()->IsShown(); }, Scaled(10s))) << "Esc left the sheet open";
    EXPECT_TRUE(window_test::Main().IsEnabled());
    // The keys are back in the schema pane.
    EXPECT_EQ(wxWindow::FindFocus(), m_view);
}

// The list pages' popup offers Copy once a row is chosen, whichever page it is on.
TEST_P(PropertiesSheetInputTest, ListPopupsOfferCopyForTheChosenRow)
{
    ASSERT_TRUE(schema_test::CDisplayInput::Raise(window_test::Main(), *m_view));
    const std::string table = "Tables|" + Shown("lines");
    const struct {
        std::string path;
        int command;
        Page page;
    } cases[] = {
        {table, ID_SCHEMA_RELATIONSHIPS, Page::Relationships},
        {table, ID_SCHEMA_INDEXES, Page::Indexes},
        {table, ID_SCHEMA_TABLE_PERMISSIONS, Page::TablePermissions},
        {table + "|qty", ID_SCHEMA_COLUMN_PERMISSIONS, Page::ColumnPermissions},
    };
    schema_test::CDisplayInput input;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Pick(c.path);
        CSchemaPropertiesSheet* sheet = Command(c.command);
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->GetActivePageKind(), c.page);
        // The page is picked by its kind, and the column permissions page is the last choice. All
        // four are used through the CSchemaListPage base class.
        CSchemaListPage* page = c.page == Page::Relationships ? static_cast<CSchemaListPage*>(sheet->GetRelationshipsPage())
                                : c.page == Page::Indexes    ? static_cast<CSchemaListPage*>(sheet->GetIndexesPage())
                                : c.page == Page::TablePermissions ? static_cast<CSchemaListPage*>(sheet->GetTablePermPage())
                                                                   : static_cast<CSchemaListPage*>(sheet->GetColumnPermPage());
        wxListCtrl& list = *page->GetList();
        ASSERT_GT(list.GetItemCount(), 0);
        // This waits until the sheet is active and the list shows on screen, so the click lands on
        // the list.
        ASSERT_TRUE(schema_test::CDisplayInput::Raise(*Frame(), list));
        const auto menuKey = [] { wxUIActionSimulator().Char(WXK_MENU); };
        wxRect row;
        ASSERT_TRUE(list.GetItemRect(0, row));
        // The point is 10 pixels into row 0 and halfway down it, in the list's client coordinates,
        // turned into screen coordinates.
        ASSERT_TRUE(input.MoveTo(list.ClientToScreen(row.GetPosition() + wxPoint(10, row.height / 2))));
        ASSERT_TRUE(input.Click());
        ASSERT_TRUE(PumpUntil([&list] { return list.GetItemState(0, wxLIST_STATE_SELECTED) != 0; }, Scaled(10s)));
        // The Menu key opens the popup, and the Copy item is expected to be offered.
        EXPECT_EQ(window_test::ContextMenuOffers(list, ID_PROPERTIES_COPY, menuKey, Scaled(10s)), std::optional<bool>(true));
        Close();
    }
}

// A click on a column heading sorts the rows and keeps the chosen one chosen, so that Ctrl+C
// copies it.
TEST_P(PropertiesSheetInputTest, SortingKeepsTheChosenRowForCtrlC)
{
    ASSERT_TRUE(schema_test::CDisplayInput::Raise(window_test::Main(), *m_view));
    Pick("Tables|" + Shown("lines"));
    CSchemaPropertiesSheet* sheet = Command(ID_SCHEMA_RELATIONSHIPS);
    ASSERT_TRUE(sheet);
    wxListCtrl& list = *sheet->GetRelationshipsPage()->GetList();
    ASSERT_EQ(list.GetItemCount(), 6);
    ASSERT_TRUE(schema_test::CDisplayInput::Raise(*Frame(), list));
    schema_test::CDisplayInput input;
    wxRect row;
    // Row 1 is chosen so that sorting has to move it; the check below that its index is no longer
    // 1 depends on this.
    ASSERT_TRUE(list.GetItemRect(1, row));
    ASSERT_TRUE(input.MoveTo(list.ClientToScreen(row.GetPosition() + wxPoint(10, row.height / 2))));
    ASSERT_TRUE(input.Click());
    ASSERT_TRUE(PumpUntil([&list] { return list.GetItemState(1, wxLIST_STATE_SELECTED) != 0; }, Scaled(10s)));
    const wxString chosen = list.GetItemText(1, 0);
    const wxString copied = chosen + "\t" + list.GetItemText(1, 1);

    // The heading of the first column; the first click sorts descending.
    ASSERT_TRUE(input.MoveTo(list.ClientToScreen(wxPoint(10, row.y / 2))));
    ASSERT_TRUE(input.Click());
    ASSERT_TRUE(PumpUntil([&list] { return list.GetItemText(0, 0) == "Update rule "; }, Scaled(10s)))
        << "the heading's click did not sort";
    // The sort must keep the same row selected and focused, now at a new index, for Ctrl+C to copy
    // it.
    const long selected = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    ASSERT_GE(selected, 0) << "the sort lost the chosen row";
    EXPECT_NE(selected, 1) << "the chosen row did not move";
    EXPECT_EQ(list.GetItemText(selected, 0), chosen);
    EXPECT_EQ(list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), selected);

    wxTheClipboard->Open();
    // The clipboard is filled with other text first, so the check below can only pass once Ctrl+C
    // has copied the row.
    wxTheClipboard->SetData(new wxTextDataObject("before"));
    wxTheClipboard->Close();
    ASSERT_TRUE(input.Key('C', wxMOD_CONTROL));
    EXPECT_TRUE(PumpUntil([&copied] { return Clipboard() == copied; }, Scaled(10s))) << Clipboard();
    Close();
}

// The Connection String page's popup offers Select All over its text and Copy over a selection.
TEST_P(PropertiesSheetInputTest, ConnectionStringPopupOffersSelectAll)
{
    ASSERT_TRUE(schema_test::CDisplayInput::Raise(window_test::Main(), *m_view));
    Pick("");
    CSchemaPropertiesSheet* sheet = Command(ID_SCHEMA_CONNECTION_STRING);
    ASSERT_TRUE(sheet);
    CFieldValueBox& edit = *sheet->GetConnectStringPage()->GetEdit();
    ASSERT_FALSE(edit.GetValue().empty());
    ASSERT_TRUE(schema_test::CDisplayInput::Raise(*Frame(), edit));
    schema_test::CDisplayInput input;
    ASSERT_TRUE(input.MoveTo(edit.GetScreenRect().GetPosition() + wxPoint(20, 10)));
    ASSERT_TRUE(input.Click());
    ASSERT_TRUE(PumpUntil([&edit] { return edit.HasFocus(); }, Scaled(10s)));
    // With an empty selection Select All is offered but Copy is not. Selecting the first 8
    // characters makes Copy offered.
    edit.SetSelection(0, 0);
    const auto menuKey = [] { wxUIActionSimulator().Char(WXK_MENU); };
    EXPECT_EQ(window_test::ContextMenuOffers(edit, wxID_SELECTALL, menuKey, Scaled(10s)), std::optional<bool>(true));
    EXPECT_EQ(window_test::ContextMenuOffers(edit, wxID_COPY, menuKey, Scaled(10s)), std::optional<bool>(false));
    edit.SetSelection(0, 8);
    EXPECT_EQ(window_test::ContextMenuOffers(edit, wxID_COPY, menuKey, Scaled(10s)), std::optional<bool>(true));
    Close();
}

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp change pages with the keys in a page's list;
// Ctrl+Break closes the sheet as Esc does.
TEST_P(PropertiesSheetInputTest, CtrlKeysChangePagesFromAListAndCtrlBreakCloses)
{
    ASSERT_TRUE(schema_test::CDisplayInput::Raise(window_test::Main(), *m_view));
    Pick("Tables|" + Shown("lines"));
    CSchemaPropertiesSheet* sheet = Command(ID_SCHEMA_RELATIONSHIPS);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->GetPageKinds(), std::vector<Page>({Page::General, Page::Relationships, Page::Indexes,
                                                        Page::Constraints, Page::TablePermissions}));
    const struct {
        Page from;
        int key;
        int modifiers;
        Page to;
    } cases[] = {
        {Page::Relationships, WXK_TAB, wxMOD_CONTROL, Page::Indexes},
        {Page::Indexes, WXK_PAGEDOWN, wxMOD_CONTROL, Page::Constraints},
        {Page::Indexes, WXK_PAGEUP, wxMOD_CONTROL, Page::Relationships},
        {Page::Relationships, WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT, Page::General},
        // Round from the last page to the first.
        {Page::TablePermissions, WXK_TAB, wxMOD_CONTROL, Page::General},
    };
    schema_test::CDisplayInput input;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.modifiers);
        ASSERT_TRUE(sheet->SetActivePage(c.from));
        wxListCtrl& list = *(c.from == Page::Relationships ? static_cast<CSchemaListPage*>(sheet->GetRelationshipsPage())
                             : c.from == Page::Indexes     ? static_cast<CSchemaListPage*>(sheet->GetIndexesPage())
                                                           : static_cast<CSchemaListPage*>(sheet->GetTablePermPage()))
                                  ->GetList();
        ASSERT_TRUE(schema_test::CDisplayInput::Raise(*Frame(), list));
        // If the list is empty, no row rectangle is read and the click lands at (10,30) in the
        // list's client area.
        wxRect row(0, 20, 10, 20);
        if (list.GetItemCount() > 0) {
            ASSERT_TRUE(list.GetItemRect(0, row));
        }
        ASSERT_TRUE(input.MoveTo(list.ClientToScreen(row.GetPosition() + wxPoint(10, row.height / 2))));
        ASSERT_TRUE(input.Click());
        ASSERT_TRUE(PumpUntil([&list] { return list.HasFocus(); }, Scaled(10s))) << "the list has not the keys";
        // Key returns once the program has had the key's release. The page change is then awaited
        // on its own.
        ASSERT_TRUE(input.Key(c.key, c.modifiers));
        EXPECT_TRUE(PumpUntil([&] { return sheet->GetActivePageKind() == c.to; }, Scaled(10s)))
            << "on page " << static_cast<int>(sheet->GetActivePageKind());
    }
    EXPECT_TRUE(Frame()->IsShown());
    // Ctrl+Break, the Pause key with Ctrl.
    wxUIActionSimulator().Char(WXK_PAUSE, wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([] { return !Frame()->IsShown(); }, Scaled(10s))) << "Ctrl+Break left the sheet open";
    EXPECT_TRUE(window_test::Main().IsEnabled());
}

// Under a desktop that activates the window clicked on, a click on the disabled main window (on
// its tree) brings the sheet forward with the keys, so that the keys typed next are not lost.
TEST_P(PropertiesSheetInputTest, AClickOnTheMainWindowGivesTheKeysBackToTheSheet)
{
    // The test needs a running window manager. Without one it fails here, because activation on
    // click is what it checks.
    CWindowManager desktop;
    ASSERT_TRUE(desktop.Running()) << "no window manager";
    ASSERT_TRUE(schema_test::CDisplayInput::Raise(window_test::Main(), *m_view));
    Pick("Tables|" + Shown("lines"));
    CSchemaPropertiesSheet* sheet = Command(ID_SCHEMA_RELATIONSHIPS);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(PumpUntil([] { return Frame()->IsActive(); }, Scaled(10s))) << "the sheet did not get the keys";
    bool mainActivated = false;
    // The handler calls Skip so the window still handles its activation. It records whether any
    // activation event turned the main window on.
    auto noteActivation = [&mainActivated](wxActivateEvent& event) {
        event.Skip();
        mainActivated = mainActivated || event.GetActive();
    };
    window_test::Main().Bind(wxEVT_ACTIVATE, noteActivation);
    // A point of the tree that the sheet does not cover.
    const wxRect covered = Frame()->GetScreenRect();
    const wxRect tree = m_view->GetScreenRect();
    std::optional<wxPoint> spot;
    // Starting 5 pixels above the tree's bottom and moving up in 10-pixel steps, 10 pixels in from
    // its left edge, this looks for the first point outside the sheet's rectangle.
    for (int y = tree.GetBottom() - 5; y > tree.GetTop() && !spot; y -= 10)
        if (!covered.Contains(wxPoint(tree.GetLeft() + 10, y)))
            spot = wxPoint(tree.GetLeft() + 10, y);
    ASSERT_TRUE(spot) << "the sheet covers the whole tree";
    schema_test::CDisplayInput input;
    ASSERT_TRUE(input.MoveTo(*spot));
    // The disabled window gets no button events: the desktop's activation is what is awaited.
    wxUIActionSimulator().MouseClick();
    const bool activated = PumpUntil([&] { return mainActivated && Frame()->IsActive(); }, Scaled(10s));
    // The handler is unbound before the assertion, so an early return cannot leave a handler bound
    // that refers to the local flag.
    window_test::Main().Unbind(wxEVT_ACTIVATE, noteActivation);
    ASSERT_TRUE(activated) << (mainActivated ? "the sheet did not take the keys back" : "the click activated nothing");
    // The pointer stays over the main window; the keys go to the sheet all the same.
    ASSERT_TRUE(input.Key(WXK_PAGEDOWN, wxMOD_CONTROL));
    EXPECT_TRUE(PumpUntil([&] { return sheet->GetActivePageKind() == Page::Indexes; }, Scaled(10s)))
        << "Ctrl+PgDn was lost: on page " << static_cast<int>(sheet->GetActivePageKind());
    // Esc hides the sheet at its press: its release goes to the main window.
    wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(PumpUntil([] { return !Frame()->IsShown(); }, Scaled(10s))) << "Esc was lost";
    EXPECT_TRUE(window_test::Main().IsEnabled());
}

TORVANE_INSTANTIATE_FOR_DRIVERS(PropertiesSheetInputTest);

} // namespace
