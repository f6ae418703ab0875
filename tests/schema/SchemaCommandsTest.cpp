// The schema pane's commands without a window: the context menus' and the window menus' rules
// as tables, Design's query per DBMS, and on SQLite and PostgreSQL Copy's texts, column sorting
// with its undo (also across a Refresh), and Expand All.
#include "SchemaTestHost.h"

#include "common/SettingsTable.h"
#include "schemacore/ObjectSourceQuery.h"
#include "schemacore/SchemaCommandIds.h"
#include "schemacore/SchemaContextMenu.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/TestDatabases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace torvane::test;

namespace {

// ---- The menus' rules ----

TEST(SchemaMenuRules, ContextMenuGreying)
{
    // The six commands that read rows, open a designer or save them; the closed, executing and
    // Find in Files cases below all grey these, so each of those cases starts from this set.
    const std::set<int> returnAndDesign = {ID_SCHEMA_RETURN_ALL,         ID_SCHEMA_RETURN_TOP, ID_SCHEMA_RETURN_ALL_COLUMNS,
                                           ID_SCHEMA_RETURN_TOP_COLUMNS, ID_SCHEMA_DESIGN,     ID_FILE_SAVE_AS};
    // Takes the base set by value and adds the extra IDs to that copy, so returnAndDesign stays
    // the same for every case that uses it. Because it is a std::set, an ID given twice counts
    // once.
    auto with = [](std::set<int> a, std::initializer_list<int> more) {
        a.insert(more);
        return a;
    };
    // One row per menu state: the name is printed when the row fails, and greyed is the exact set
    // GreyedPopupItems must return. The state's first three fields are kind, selection count and
    // open. The later flags change between the rows named executing, Find in Files, and never
    // loaded or loaded.
    const struct {
        const char* name;
        CSchemaMenuState state;
        std::set<int> greyed;
    } cases[] = {
        {"root, idle", {kindConnection, 1, true}, {}},
        {"root, closed", {kindConnection, 1, false},
         with(returnAndDesign, {ID_SCHEMA_CONNECTION_STRING, ID_SCHEMA_PROPERTIES})},
        {"root, executing", {kindConnection, 1, true, true, true},
         with(returnAndDesign, {ID_SCHEMA_EXPAND_ALL, ID_SCHEMA_SHOW_ALL, ID_EDIT_FIND, ID_REFRESH})},
        {"table, idle", {kindTable, 1, true}, {ID_SCHEMA_RESTORE_ORDER}},
        {"system table, Find in Files", {kindSystemTable, 1, true, true, false, true},
         with(returnAndDesign, {ID_SCHEMA_RESTORE_ORDER, ID_EDIT_FIND})},
        {"table sorted ascending", {kindTableSortedAscending, 1, true}, {ID_SCHEMA_SORT_ASCENDING}},
        {"table sorted descending", {kindTableSortedDescending, 1, true}, {ID_SCHEMA_SORT_DESCENDING}},
        {"table never loaded, executing", {kindTable, 1, true, true, true, false, false},
         with(returnAndDesign,
              {ID_SCHEMA_RELATIONSHIPS, ID_SCHEMA_INDEXES, ID_SCHEMA_CONSTRAINTS, ID_SCHEMA_TABLE_PERMISSIONS,
               ID_SCHEMA_COLUMN_PERMISSIONS, ID_SCHEMA_PROPERTIES, ID_SCHEMA_SORT_ASCENDING, ID_SCHEMA_SORT_DESCENDING,
               ID_SCHEMA_RESTORE_ORDER, ID_SCHEMA_EXPAND_ALL, ID_SCHEMA_SHOW_ALL, ID_EDIT_FIND, ID_REFRESH})},
        {"table loaded, executing", {kindTable, 1, true, true, true, false, true},
         with(returnAndDesign,
              {ID_SCHEMA_RELATIONSHIPS, ID_SCHEMA_INDEXES, ID_SCHEMA_CONSTRAINTS, ID_SCHEMA_TABLE_PERMISSIONS,
               ID_SCHEMA_COLUMN_PERMISSIONS, ID_SCHEMA_PROPERTIES, ID_SCHEMA_RESTORE_ORDER, ID_SCHEMA_EXPAND_ALL,
               ID_SCHEMA_SHOW_ALL, ID_EDIT_FIND, ID_REFRESH})},
        {"view, idle", {kindView, 1, true}, {ID_SCHEMA_RESTORE_VIEW_ORDER}},
        {"view sorted descending", {kindViewSortedDescending, 1, true}, {ID_SCHEMA_SORT_VIEW_DESCENDING}},
        {"view never loaded, executing", {kindView, 1, true, true, true, false, false},
         with(returnAndDesign,
              {ID_SCHEMA_RELATIONSHIPS, ID_SCHEMA_INDEXES, ID_SCHEMA_CONSTRAINTS, ID_SCHEMA_TABLE_PERMISSIONS,
               ID_SCHEMA_COLUMN_PERMISSIONS, ID_SCHEMA_PROPERTIES, ID_SCHEMA_SORT_VIEW_ASCENDING,
               ID_SCHEMA_SORT_VIEW_DESCENDING, ID_SCHEMA_RESTORE_VIEW_ORDER, ID_SCHEMA_EXPAND_ALL, ID_SCHEMA_SHOW_ALL,
               ID_EDIT_FIND, ID_REFRESH})},
        {"column, none selected", {kindColumn, 0, true},
         {ID_EDIT_FIND, ID_SCHEMA_COLUMN_PERMISSIONS, ID_SCHEMA_PROPERTIES, ID_SCHEMA_RETURN_ALL_COLUMNS,
          ID_SCHEMA_RETURN_TOP_COLUMNS, ID_EDIT_COPY, ID_FILE_SAVE_AS}},
        {"key column, one selected", {kindPrimaryKeyColumn, 1, true}, {}},
        {"column, several selected", {kindForeignKeyColumn, 2, true},
         {ID_EDIT_FIND, ID_SCHEMA_COLUMN_PERMISSIONS, ID_SCHEMA_PROPERTIES}},
        {"procedure, idle", {kindProcedure, 1, true}, {}},
        {"procedure, closed", {kindProcedure, 1, false}, returnAndDesign},
    };
    // Whole sets are compared, so a row fails on an item greyed too many as well as one greyed too
    // few.
    for (const auto& c : cases)
        EXPECT_EQ(GreyedPopupItems(c.state), c.greyed) << c.name;

    // Show All's check mark follows the folder's showAll flag alone; the two checks differ only in
    // that flag.
    CSchemaMenuState folder{kindViewsFolder, 1, true};
    folder.showAll = true;
    EXPECT_TRUE(IsPopupItemChecked(ID_SCHEMA_SHOW_ALL, folder));
    folder.showAll = false;
    EXPECT_FALSE(IsPopupItemChecked(ID_SCHEMA_SHOW_ALL, folder));
}

// Enabling of the window menu's commands for one selected tree node, given as a table.
TEST(SchemaMenuRules, WindowMenuCommands)
{
    // Each row gives a state and the expected enabling of Copy, Refresh, Save As and Properties. A
    // kind of -1 with nothing selected still expects Copy enabled and the other three disabled.
    const struct {
        int kind;
        unsigned selected;
        bool open, shown, executing;
        bool copy, refresh, saveAs, properties;
    } cases[] = {
        {-1, 0, true, true, false, true, false, false, false},
        {kindConnection, 1, true, true, false, false, true, false, true},
        {kindTablesFolder, 1, true, true, false, false, true, false, true},
        {kindTemporaryTablesFolder, 1, true, true, true, false, false, false, true},
        {kindAliasesFolder, 1, true, false, false, false, false, false, false},
        {kindTable, 1, true, true, false, true, false, true, true},
        {kindTableSortedDescending, 1, true, true, false, true, false, true, true},
        {kindViewSortedAscending, 1, false, true, false, true, false, false, false},
        {kindView, 1, true, true, true, true, false, false, false},
        {kindColumn, 0, true, true, false, false, false, false, false},
        {kindColumn, 1, true, true, false, true, false, true, true},
        {kindColumn, 1, true, true, true, true, false, false, false},
        {kindColumn, 2, true, true, false, true, false, true, false},
        {kindProcedure, 1, true, true, false, true, false, false, true},
        {kindParameter, 1, true, true, true, true, false, false, true},
        {kindMarker, 1, true, true, false, false, false, false, false},
        {kindNotCapable, 1, true, true, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        // Only the first five fields are set; the rest of CSchemaMenuState takes its default
        // member values or zero, as aggregate initialization does.
        CSchemaMenuState state{c.kind, c.selected, c.open, c.shown, c.executing};
        EXPECT_EQ(IsSchemaMenuCommandEnabled(ID_EDIT_COPY, state), c.copy) << c.kind;
        EXPECT_EQ(IsSchemaMenuCommandEnabled(ID_REFRESH, state), c.refresh) << c.kind;
        EXPECT_EQ(IsSchemaMenuCommandEnabled(ID_FILE_SAVE_AS, state), c.saveAs) << c.kind;
        // Several rows share kindColumn, so this message also prints the selection count and
        // executing flag to tell them apart.
        EXPECT_EQ(IsSchemaMenuCommandEnabled(ID_SCHEMA_PROPERTIES, state), c.properties)
            << c.kind << " " << c.selected << " " << c.executing;
        // These three hold for every row: Font is always on, and Save and Save All are always off
        // in the schema pane.
        EXPECT_TRUE(IsSchemaMenuCommandEnabled(ID_FORMAT_FONT, state));
        EXPECT_FALSE(IsSchemaMenuCommandEnabled(ID_FILE_SAVE, state));
        EXPECT_FALSE(IsSchemaMenuCommandEnabled(ID_FILE_SAVE_ALL, state));
    }
}

// ---- Design's query ----

TEST(ObjectSourceQuery, FirstFittingRulePerDbms)
{
    // One call to ComposeObjectSourceQuery: a dialect, the identifier quote pair, the object's
    // name and schema, the procedure-or-view flag, and the exact query expected.
    struct Case {
        const char* name;
        CSelectDialect dialect;
        const char* prefix;
        const char* suffix;
        const char* object;
        const char* schema;
        bool procedure;
        const char* expected;
    };
    // Dialects are flags plus an upper-cased DBMS name. sybase copies tSql and then sets a name,
    // and pervasiveJet copies pervasive and sets jet. This lets the cases show that a name rule
    // wins over a flag rule.
    CSelectDialect tSql;
    tSql.tSql = true;
    CSelectDialect sybase = tSql;
    sybase.dbmsNameUpper = "ADAPTIVE SERVER ANYWHERE";
    CSelectDialect anywhere;
    anywhere.dbmsNameUpper = "SYBASE SQL ANYWHERE";
    CSelectDialect oracle;
    oracle.oracle = true;
    CSelectDialect db2;
    db2.db2 = true;
    CSelectDialect jet;
    jet.jet = true;
    CSelectDialect mySql;
    mySql.mySql = true;
    mySql.dbmsNameUpper = "MYSQL";
    CSelectDialect pervasive;
    pervasive.dbmsNameUpper = "PERVASIVE.SQL";
    CSelectDialect pervasiveJet = pervasive;
    pervasiveJet.jet = true;
    CSelectDialect sqlite;
    sqlite.dbmsNameUpper = "SQLITE";
    CSelectDialect postgres;
    postgres.dbmsNameUpper = "POSTGRESQL";
    // Rules seen below: T-SQL cuts a ";n" group number ("OrderProc;1" becomes [OrderProc]) and
    // doubles a closing bracket inside the name. Catalog queries double single quotes ("it's"
    // becomes 'it''s'). Oracle keeps only the part before a dot ("A.B" becomes 'A'). Names with no
    // rule come back quoted, followed by a note.
    const Case cases[] = {
        {"T-SQL, group number cut", tSql, "[", "]", "OrderProc;1", "dbo", true, "sp_helptext [OrderProc]"},
        {"T-SQL, no quotes", tSql, "", "", "OrderProc", "dbo", true, "sp_helptext OrderProc"},
        {"T-SQL view, cut too", tSql, "[", "]", "V;2", "dbo", false, "sp_helptext [V]"},
        {"T-SQL, closing quote doubled", tSql, "[", "]", "a]b", "dbo", false, "sp_helptext [a]]b]"},
        {"Sybase beats T-SQL", sybase, "[", "]", "P1", "dbo", true,
         "SELECT text FROM syscomments WHERE id = OBJECT_ID('P1') ORDER BY number, colid2, colid"},
        {"SQL Anywhere view", anywhere, "", "", "it's", "", false,
         "SELECT text FROM syscomments WHERE id = OBJECT_ID('it''s') ORDER BY number, colid2, colid"},
        {"Oracle procedure", oracle, "\"", "\"", "P1", "SCOTT", true,
         "SELECT TEXT FROM ALL_SOURCE WHERE type = 'PROCEDURE' AND NAME = 'P1'"},
        {"Oracle package member", oracle, "\"", "\"", "A.B", "SCOTT", true,
         "SELECT TEXT FROM ALL_SOURCE WHERE type = 'PROCEDURE' AND NAME = 'A'"},
        {"Oracle view", oracle, "\"", "\"", "V1", "SCOTT", false,
         "SELECT text FROM user_views WHERE view_name = 'V1'"},
        {"DB2 view", db2, "\"", "\"", "V1", "ADMIN", false,
         "SELECT TEXT FROM SYSIBM.SYSVIEWS WHERE NAME = 'V1' AND CREATOR = 'ADMIN'"},
        {"DB2 procedure", db2, "\"", "\"", "P'1", "O'NEIL", true,
         "SELECT TEXT FROM SYSIBM.SYSPROCEDURES WHERE PROCNAME = 'P''1' AND PROCSCHEMA = 'O''NEIL'"},
        {"Jet", jet, "[", "]", "Q1", "", false, "Q1 // Using DAO"},
        {"MySQL view", mySql, "`", "`", "V1", "", false, "`V1` // View text not supported"},
        {"SQLite view", sqlite, "\"", "\"", "item_labels", "", false, "\"item_labels\" // View text not supported"},
        {"PostgreSQL function", postgres, "\"", "\"", "add_one", "public", true,
         "\"add_one\" // Procedure text not supported"},
        // A name that is SQL stays one quoted token, however it is quoted.
        {"statements in a name", sqlite, "\"", "\"", "select 1; drop table t; --\"", "", false,
         "\"select 1; drop table t; --\"\"\" // View text not supported"},
        {"statements in a name, no quote characters", mySql, "", "", "select 1; drop table t; --'", "", false,
         "'select 1; drop table t; --''' // View text not supported"},
        {"Pervasive procedure", pervasive, "\"", "\"", "P1", "", true,
         "SELECT Xp$Misc FROM X$Proc WHERE Xp$Name = 'P1'"},
        {"Pervasive view, Jet flag or not", pervasiveJet, "\"", "\"", "V'1", "", false,
         "SELECT Xv$Misc FROM X$View WHERE Xv$Name = 'V''1'"},
    };
    // Every case gives the node the type text "Procedure". Whether it is treated as a procedure
    // comes only from the flag, so a view case shows the flag rules and not the type.
    for (const Case& c : cases) {
        CSchemaNodeData object;
        object.m_strName = c.object;
        object.m_strSchema = c.schema;
        object.m_strType = "Procedure";
        EXPECT_EQ(ComposeObjectSourceQuery(c.dialect, c.prefix, c.suffix, object, c.procedure), c.expected) << c.name;
    }
    // The Oracle rule upper-cases the object's own type text, and with it its node key.
    CSchemaNodeData function;
    // A second Oracle call, with the type text "Function", shows that the rule reads the node's
    // own type and not a fixed word.
    function.m_strName = "F1";
    function.m_strSchema = "SCOTT";
    function.m_strType = "Function";
    EXPECT_EQ(ComposeObjectSourceQuery(oracle, "\"", "\"", function, true),
              "SELECT TEXT FROM ALL_SOURCE WHERE type = 'FUNCTION' AND NAME = 'F1'");
    // The call changes the object passed in: its type text is now upper case, and GetNodeKey,
    // which builds type.schema.name, changes with it.
    EXPECT_EQ(function.m_strType, "FUNCTION");
    EXPECT_EQ(GetNodeKey(function), "FUNCTION.SCOTT.F1");
}

// ---- On the databases ----

class SchemaCommandsTest : public DatabaseTest {
protected:
    // Each test gets the same tables and view, and a tree already built with Tables and Views
    // open.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // orders.customer_id references customers, so the tree has a foreign key column as well as
        // primary key columns.
        Exec("CREATE TABLE customers (customer_id INTEGER PRIMARY KEY, name VARCHAR(20))");
        Exec("CREATE TABLE orders (order_id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES "
             "customers(customer_id), note VARCHAR(40))");
        // Names whose orders differ by letter case.
        Exec("CREATE TABLE mixed (beta INTEGER, \"Alpha\" INTEGER, gamma INTEGER, \"Delta\" INTEGER)");
        // The view lists name before customer_id, so an ascending sort visibly changes its order.
        Exec("CREATE VIEW customer_names AS SELECT name, customer_id FROM customers");
        // Only PostgreSQL gets a function. Its IN and OUT parameters give the procedure node two
        // children, a and b.
        if (IsPostgres())
            Exec("CREATE FUNCTION add_one(IN a integer, OUT b integer) AS 'SELECT a + 1' LANGUAGE sql");
        // The three extra folders would only add the server's own catalog here.
        settings::WriteInt(settings::ShowAllRoot, 0, *m_f.m_store);
        m_f.m_host.Open(ConnectionString());
        // The tree is built and reset first; the two folders are then opened, which lists their
        // tables and views but not their columns.
        m_f.Build().ResetTree();
        m_f.Expand("Tables");
        m_f.Expand("Views");
    }

    // On PostgreSQL a node shows its schema after the name, e.g. "orders (public)"; elsewhere it
    // shows the bare name.
    std::string Shown(const std::string& name) const { return IsPostgres() ? name + " (public)" : name; }
    // The tree paths that Find takes join levels with "|", e.g. "Tables|orders (public)" on
    // PostgreSQL.
    std::string Path(const std::string& folder, const std::string& name) const { return folder + "|" + Shown(name); }
    // The qualified, quoted name of a public object.
    std::string Qualified(const std::string& name) const
    {
        // e.g. "\"public\".\"orders\"" on PostgreSQL and "\"orders\"" elsewhere; the copy and
        // SELECT checks compare against this text.
        return IsPostgres() ? "\"public\".\"" + name + "\"" : "\"" + name + "\"";
    }
    // Texts of the node's direct children, in tree order.
    std::vector<std::string> Children(const std::string& path) const
    {
        return ChildTexts(m_f.m_tree, Find(m_f.m_tree, path));
    }
    int Kind(const std::string& path) const { return m_f.m_tree.GetKind(Find(m_f.m_tree, path)); }
    CSchemaTreeModel& Model() { return *m_f.m_model; }

    // Owns the host, store, tree and model for this test's tree; SetUp fills it.
    CModelFixture m_f;
};

// Copy text for each kind of node, and the cases where Copy gives nothing.
TEST_P(SchemaCommandsTest, CopyTextByKind)
{
    CSchemaTreeModel& model = Model();
    // Select makes this node the only selection; a table's copy text is its qualified, quoted
    // name.
    m_f.Select(Path("Tables", "orders"));
    EXPECT_EQ(model.GetCopyText(), Qualified("orders"));
    m_f.Select(Path("Views", "customer_names"));
    EXPECT_EQ(model.GetCopyText(), Qualified("customer_names"));
    // Three selected columns: each qualified, joined by ", ".
    m_f.Expand(Path("Tables", "orders"));
    const std::string orders = Path("Tables", "orders") + "|";
    m_f.Select(orders + "order_id");
    // SetSelected adds to the selection that Select made, and the caret follows the last column
    // added.
    for (const char* column : {"customer_id", "note"}) {
        const TreeItem item = Find(m_f.m_tree, orders + column);
        m_f.m_tree.SetSelected(item, true);
        m_f.m_tree.SetCaret(item);
    }
    const std::string q = Qualified("orders");
    // On SQLite this is "\"orders\".\"order_id\", \"orders\".\"customer_id\",
    // \"orders\".\"note\"", in tree order.
    EXPECT_EQ(model.GetCopyText(), q + ".\"order_id\", " + q + ".\"customer_id\", " + q + ".\"note\"");
    // Select drops the other two columns, so only note is copied.
    m_f.Select(orders + "note");
    EXPECT_EQ(model.GetCopyText(), q + ".\"note\"");
    // A DBMS named TEXT: columns copy as an empty text.
    const wxString dbms = m_f.m_host.m_connection.m_strDbmsNameUpper;
    m_f.m_host.m_connection.m_strDbmsNameUpper = "TEXT";
    EXPECT_EQ(model.GetCopyText(), "");
    m_f.m_host.m_connection.m_strDbmsNameUpper = dbms;
    // Folders and the connection node copy nothing.
    m_f.Select("Tables");
    EXPECT_EQ(model.GetCopyText(), "");
    // An empty path is the root, the connection node.
    m_f.Select("");
    EXPECT_EQ(model.GetCopyText(), "");
    if (IsPostgres()) {
        m_f.Expand("Procedures/Functions");
        m_f.Select(Path("Procedures/Functions", "add_one"));
        // A procedure copies its bare name, neither quoted nor qualified, unlike tables and views.
        EXPECT_EQ(model.GetCopyText(), "add_one");
        m_f.Expand(Path("Procedures/Functions", "add_one"));
        // A parameter copies with its direction.
        m_f.Select(Path("Procedures/Functions", "add_one") + "|a");
        // Parameter a was declared IN, so its copy text shows the direction adParamInput.
        EXPECT_EQ(model.GetCopyText(), "a (adParamInput)");
    }
}

TEST_P(SchemaCommandsTest, SortingLoadsKeepsTheLoadedOrderAndRestoresIt)
{
    // Sorting a table loads it, keeps its loaded order, and Restore puts that order back; views
    // are checked the same way.
    CSchemaTreeModel& model = Model();
    const std::string mixed = Path("Tables", "mixed");
    const TreeItem node = m_f.Select(mixed);
    // Precondition: the table has never been opened, so the sort itself must load the columns.
    ASSERT_FALSE(m_f.m_tree.IsLoaded(node));
    // Cleared so that front and back below show only the texts this sort set.
    m_f.m_host.m_statusTexts.clear();
    // Sorting a table never opened loads its columns and opens it.
    model.OnSortColumns(false, false);
    EXPECT_TRUE(m_f.m_tree.IsExpanded(node));
    // Descending ignores case: gamma > beta > Delta > Alpha, compared as g, b, d, a.
    EXPECT_EQ(Children(mixed), (std::vector<std::string>{"gamma", "beta", "Delta", "Alpha"}));
    EXPECT_EQ(Kind(mixed), kindTableSortedDescending);
    // The wait text is shown first and cleared last, and the wait depth goes back to zero, so each
    // wait started was ended.
    EXPECT_EQ(m_f.m_host.m_statusTexts.front(), "Please wait...");
    EXPECT_EQ(m_f.m_host.m_statusTexts.back(), "");
    EXPECT_EQ(m_f.m_host.m_nWaitDepth, 0);
    // Ascending is the tree's own order, which ignores case.
    model.OnSortColumns(true, false);
    EXPECT_EQ(Children(mixed), (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma"}));
    EXPECT_EQ(Kind(mixed), kindTableSortedAscending);
    // The order kept is the first, as loaded.
    model.OnSortColumns(false, false);
    model.RestoreOriginalOrder();
    EXPECT_EQ(Children(mixed), (std::vector<std::string>{"beta", "Alpha", "gamma", "Delta"}));
    EXPECT_EQ(Kind(mixed), kindTable);
    // Each node carries its own column again.
    for (TreeItem child = m_f.m_tree.GetFirstChild(node); child; child = m_f.m_tree.GetNextSibling(child)) {
        const auto* data = dynamic_cast<const CSchemaColumnData*>(m_f.m_tree.GetData(child));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->m_strName, m_f.m_tree.GetText(child));
    }
    // The SELECT of a sorted table lists its columns as shown.
    model.OnSortColumns(true, false);
    // The SELECT lists columns in the order shown, quoting each one; kAllRows asks for no row
    // limit.
    EXPECT_EQ(model.BuildSelectStatement(kAllRows),
              "SELECT \"Alpha\", \"beta\", \"Delta\", \"gamma\" FROM " + Qualified("mixed"));
    // A view sorts as a view; Restore without a kept order only gives the node its kind back.
    const std::string view = Path("Views", "customer_names");
    m_f.Select(view);
    // true, true is the view's ascending sort, which gives the view's sorted kind.
    model.OnSortColumns(true, true);
    EXPECT_EQ(Kind(view), kindViewSortedAscending);
    EXPECT_EQ(Children(view), (std::vector<std::string>{"customer_id", "name"}));
    model.RestoreOriginalOrder();
    EXPECT_EQ(Children(view), (std::vector<std::string>{"name", "customer_id"}));
    // The first Restore used up the kept order. Setting a sorted kind by hand then shows that
    // Restore with nothing kept only resets the kind and leaves the children as they are.
    m_f.m_tree.SetKind(Find(m_f.m_tree, view), kindViewSortedDescending);
    model.RestoreOriginalOrder();
    EXPECT_EQ(Kind(view), kindView);
    EXPECT_EQ(Children(view), (std::vector<std::string>{"name", "customer_id"}));
    // None of these steps showed a message to the user.
    EXPECT_TRUE(m_f.m_host.m_messages.empty());
}

// A Refresh that reloads the folder keeps each table's sort and expanded state and rebuilds the
// kept order from the new load.
TEST_P(SchemaCommandsTest, RefreshSortsAgainWithTheColumnsAsTheyAreNow)
{
    CSchemaTreeModel& model = Model();
    const std::string mixed = Path("Tables", "mixed");
    m_f.Select(mixed);
    model.OnSortColumns(false, false);
    // Collapsed before the Refresh, to check that the reload does not open the table again.
    m_f.m_tree.Collapse(Find(m_f.m_tree, mixed));
    // A new column is added behind the tree's back; only a reload can show it.
    Exec("ALTER TABLE mixed ADD COLUMN epsilon INTEGER");
    m_f.Select("Tables");
    // The Tables folder is refreshed, not the table, so the table is rebuilt by the reload.
    model.OnRefresh();
    // Sorted the same way, closed as it was.
    EXPECT_EQ(Kind(mixed), kindTableSortedDescending);
    EXPECT_FALSE(m_f.m_tree.IsExpanded(Find(m_f.m_tree, mixed)));
    // epsilon is sorted into place: g > e > b > d > a, ignoring case.
    EXPECT_EQ(Children(mixed), (std::vector<std::string>{"gamma", "epsilon", "beta", "Delta", "Alpha"}));
    // Restore gives the order as loaded now, the new column included.
    m_f.Select(mixed);
    model.RestoreOriginalOrder();
    // The kept order is the new load order, in which the added column comes last.
    EXPECT_EQ(Children(mixed), (std::vector<std::string>{"beta", "Alpha", "gamma", "Delta", "epsilon"}));
    EXPECT_EQ(Kind(mixed), kindTable);
}

// One Expand All opens and loads every node and reads each catalog list at most once; a second one
// reads nothing.
TEST_P(SchemaCommandsTest, ExpandAllLoadsEveryLevelOnce)
{
    CSchemaTreeModel& model = Model();
    // The catalog reads and status texts from SetUp are cleared, so only Expand All's own reads
    // are counted.
    m_f.m_host.m_calls.clear();
    m_f.m_host.m_statusTexts.clear();
    ASSERT_TRUE(model.ExpandAll());
    // Exactly one wait for the whole expansion: set once and cleared once, not once per node.
    EXPECT_EQ(m_f.m_host.m_statusTexts, (std::vector<wxString>{"Please wait...", ""}));
    // Every node with a button is open and loaded: tables, views, procedures and what they hold.
    for (TreeItem item : AllItems(m_f.m_tree)) {
        if (m_f.m_tree.HasButton(item)) {
            EXPECT_TRUE(m_f.m_tree.IsExpanded(item)) << m_f.m_tree.GetText(item);
            EXPECT_TRUE(m_f.m_tree.IsLoaded(item)) << m_f.m_tree.GetText(item);
        }
    }
    EXPECT_EQ(Children(Path("Tables", "orders")), (std::vector<std::string>{"order_id", "customer_id", "note"}));
    EXPECT_EQ(Children(Path("Views", "customer_names")), (std::vector<std::string>{"name", "customer_id"}));
    if (IsPostgres()) {
        EXPECT_EQ(Children(Path("Procedures/Functions", "add_one")), (std::vector<std::string>{"a", "b"}));
    }
    // Each object's children were read once: the columns of the three tables in one read of their
    // folder, those of the one view alone, one parameter list per procedure (overloaded functions
    // share a name, so the lists are counted, not told apart); a second Expand All reads nothing.
    std::map<int, size_t> objects, reads;
    // Nodes counted per kind, so the expected number of reads can be derived from the tree itself.
    for (TreeItem item : AllItems(m_f.m_tree))
        ++objects[m_f.m_tree.GetKind(item)];
    size_t columnReadsByTable = 0;
    for (const auto& call : m_f.m_host.m_calls) {
        ++reads[call.schema];
        // In ADO's column restrictions, index 2 is the table name. A read that sets it reads a
        // single object; one that leaves it empty reads the folder's columns in one go.
        if (call.schema == ado::adSchemaColumns && call.restrictions.at(2).vt != VT_EMPTY)
            ++columnReadsByTable;
    }
    // Two reads of columns: one for the whole Tables folder, with no table name, and one for the
    // view by name.
    EXPECT_EQ(reads[ado::adSchemaColumns], 2u);
    EXPECT_EQ(columnReadsByTable, 1u);
    EXPECT_EQ(reads[ado::adSchemaProcedureParameters], objects[kindProcedure]);
    // The procedure list is read only where the tree has a procedure to load, the PostgreSQL
    // function.
    EXPECT_EQ(reads[ado::adSchemaProcedures], IsPostgres() ? 1u : 0u);
    // customers, orders and mixed, plus the one view.
    EXPECT_EQ(objects[kindTable] + objects[kindView], 4u);
    m_f.m_host.m_calls.clear();
    ASSERT_TRUE(model.ExpandAll());
    // Everything is already loaded, so the second pass makes no catalog call at all.
    EXPECT_TRUE(m_f.m_host.m_calls.empty());
    EXPECT_TRUE(m_f.m_host.m_messages.empty());
}

// The tree Expand All builds must match the tree built by opening each node by hand, even with
// duplicate names across schemas and a foreign key.
TEST_P(SchemaCommandsTest, ExpandAllShowsWhatOpeningEachNodeShows)
{
    // Tables of one name in two schemas, a table without columns' keys, and an empty folder.
    if (IsPostgres()) {
        // A second schema holds a table also named orders, whose order_id references
        // public.orders.
        Exec("CREATE SCHEMA other");
        Exec("CREATE TABLE other.orders (line INTEGER PRIMARY KEY, order_id INTEGER REFERENCES public.orders(order_id))");
        Exec("CREATE TABLE other.\"Zeta_1\" (z INTEGER)");
    } else {
        // Off PostgreSQL, Zeta_1 gets a foreign key so that key marks appear outside the first two
        // tables too.
        Exec("CREATE TABLE \"Zeta_1\" (z INTEGER, customer_id INTEGER REFERENCES customers(customer_id))");
    }
    std::vector<std::string> outlines[2];
    size_t columnReads[2] = {0, 0};
    // Pass 0 uses Expand All and pass 1 opens each node by hand. Each pass has its own fixture, so
    // its reads and messages are counted alone.
    for (int byHand = 0; byHand < 2; ++byHand) {
        CModelFixture f;
        settings::WriteInt(settings::ShowAllRoot, 0, *f.m_store);
        // The server's own functions would only make the tree longer.
        settings::WriteInt(settings::ShowAllProcs, 0, *f.m_store);
        f.m_host.Open(ConnectionString());
        f.Build().ResetTree();
        if (byHand)
            OpenOneByOne(f.m_tree, f.m_tree.GetRoot());
        else
            ASSERT_TRUE(f.m_model->ExpandAll());
        outlines[byHand] = Outline(f.m_tree);
        for (const auto& call : f.m_host.m_calls)
            columnReads[byHand] += call.schema == ado::adSchemaColumns;
        EXPECT_TRUE(f.m_host.m_messages.empty());
    }
    // The same texts, icons and order, key columns marked; the columns of a folder's tables were
    // read at once.
    EXPECT_EQ(outlines[0], outlines[1]);
    const std::vector<std::string>& tree = outlines[0];
    // Both key columns must appear in exactly these outline lines, with the marks the outline
    // writes for them.
    EXPECT_NE(std::find(tree.begin(), tree.end(), "      16 order_id"), tree.end());
    EXPECT_NE(std::find(tree.begin(), tree.end(), "      17 customer_id"), tree.end());
    // Expand All reads columns twice: once for the Tables folder and once for the view.
    EXPECT_EQ(columnReads[0], 2u);
    // By hand there is one read per table or view. SQLite has customers, orders, mixed, Zeta_1 and
    // the view, which is 5. PostgreSQL adds other.orders, and Zeta_1 lies in other, which is 6.
    EXPECT_EQ(columnReads[1], IsPostgres() ? 6u : 5u);
}

TEST_P(SchemaCommandsTest, ExpandAllStopsAtTheFirstFailingLoad)
{
    CSchemaTreeModel& model = Model();
    CTestSchemaHost& host = m_f.m_host;
    // The host fails the column read of mixed with this message text.
    host.FailColumnsOf("mixed", "no columns");
    // Expand All returns false and shows the load's message exactly once.
    EXPECT_FALSE(model.ExpandAll());
    EXPECT_EQ(host.m_messages, std::vector<wxString>{"no columns"});
    // The tables before it were loaded; those after it, and the Views folder's objects, were not.
    EXPECT_TRUE(m_f.m_tree.IsLoaded(Find(m_f.m_tree, Path("Tables", "customers"))));
    EXPECT_FALSE(m_f.m_tree.IsLoaded(Find(m_f.m_tree, Path("Tables", "orders"))));
    EXPECT_FALSE(m_f.m_tree.IsLoaded(Find(m_f.m_tree, Path("Views", "customer_names"))));
    // Even on failure the wait text is cleared and the wait depth goes back to zero.
    EXPECT_EQ(host.m_statusTexts.back(), "");
    EXPECT_EQ(host.m_nWaitDepth, 0);
}

// Design builds a query only for a selected view or procedure, and not while Find in Files is
// active.
TEST_P(SchemaCommandsTest, DesignQueryOnlyForViewsAndProcedures)
{
    CSchemaTreeModel& model = Model();
    m_f.Select(Path("Views", "customer_names"));
    EXPECT_EQ(model.BuildObjectSourceQuery(), "\"customer_names\" // View text not supported");
    // A sorted view is still a view to Design, so the query is the same.
    model.OnSortColumns(false, true);
    EXPECT_EQ(model.BuildObjectSourceQuery(), "\"customer_names\" // View text not supported");
    m_f.Select(Path("Tables", "orders"));
    EXPECT_EQ(model.BuildObjectSourceQuery(), "");
    m_f.Select("Views");
    EXPECT_EQ(model.BuildObjectSourceQuery(), "");
    m_f.Select(Path("Views", "customer_names"));
    // Find in Files on the host blocks the query even for a view. The flag is turned off again so
    // the PostgreSQL check below is unaffected.
    m_f.m_host.m_bFindInFiles = true;
    EXPECT_EQ(model.BuildObjectSourceQuery(), "");
    m_f.m_host.m_bFindInFiles = false;
    if (IsPostgres()) {
        m_f.Expand("Procedures/Functions");
        m_f.Select(Path("Procedures/Functions", "add_one"));
        EXPECT_EQ(model.BuildObjectSourceQuery(), "\"add_one\" // Procedure text not supported");
    }
}

// Runs each TEST_P once per test database driver; IsPostgres chooses the branches inside the
// tests.
TORVANE_INSTANTIATE_FOR_DRIVERS(SchemaCommandsTest);

} // namespace
