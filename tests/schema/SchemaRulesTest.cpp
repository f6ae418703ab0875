// The schema tree's rules on an in-memory tree with rowsets the test builds: restrictions per
// folder and setting, TABLE_TYPE and PROCEDURE_TYPE texts, column details, the caption, the
// folders, failures of the loaders, expansion while a query runs, refresh of the connection
// node, and the column lists of the SELECT.
#include "ado/MemoryRecordset.h"
#include "common/SettingsTable.h"
#include "schemacore/SchemaObjectLoaders.h"
#include "schemacore/SchemaRow.h"
#include "SchemaTestHost.h"
#include "schemacore/CatalogReadThread.h"

#include "tests/common/WxStringPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

// Gives an empty variant the marker text "<empty>", so an expected list can tell a restriction
// slot left empty from one holding a value, and passes every other variant through ToString.
std::string Text(const _variant_t& v)
{
    return v.IsEmpty() ? "<empty>" : v.ToString();
}

// Keeps the order and count of the values, so an index such as [1] or [3] still names the same
// restriction slot after conversion.
std::vector<std::string> Texts(const std::vector<_variant_t>& values)
{
    std::vector<std::string> out;
    for (const _variant_t& v : values)
        out.push_back(Text(v));
    return out;
}

// A rowset with text columns named as given and the rows given.
ado::RecordsetPtr Rowset(const std::vector<std::string>& columns, const std::vector<std::vector<_variant_t>>& rows)
{
    // Each column is declared as adVarWChar of size 128, whatever the variants later stored in it
    // hold.
    std::vector<ado::MemoryColumn> cols;
    for (const std::string& name : columns)
        cols.push_back(ado::MemoryColumn::Of(name, ado::adVarWChar, 128));
    auto recordset = ado::MemoryRecordset::Create(cols);
    // Rows are added in the order given, which is the order the code under test reads them back.
    for (const auto& row : rows)
        recordset->AddRow(row);
    return recordset;
}

// The order here matches the positions TableRow fills: catalog, schema, name, type, description.
const std::vector<std::string> kTableColumns = {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE",
                                                "DESCRIPTION"};
// Rows built for this rowset list eleven values in this order, so the column name sits at index 3
// and DATA_TYPE at index 4.
const std::vector<std::string> kColumnColumns = {"TABLE_CATALOG",          "TABLE_SCHEMA",      "TABLE_NAME",
                                                 "COLUMN_NAME",            "DATA_TYPE",         "CHARACTER_OCTET_LENGTH",
                                                 "NUMERIC_PRECISION",      "NUMERIC_SCALE",     "DATETIME_PRECISION",
                                                 "DESCRIPTION",            "IS_NULLABLE"};

std::vector<_variant_t> TableRow(const char* schema, const char* name, const char* type)
{
    // The catalog stays an empty variant and the description is NULL; a null schema pointer gives
    // a NULL schema, which the tree shows without a "(schema)" suffix, as "Accounts" beside
    // "orders (dbo)" in TablesFolderSortsAndFilters.
    return {_variant_t(), schema ? _variant_t(schema) : _variant_t::Null(), _variant_t(name), _variant_t(type),
            _variant_t::Null()};
}

// Traced from the cases: with showAllTables false, user "sa", no Jet and the provider
// "msdasql.dll" in lower case, slot 1 becomes "sa", so the provider matches regardless of case. An
// empty user or the Jet flag leaves slot 1 empty. The Views folder goes by showAllViews rather
// than showAllTables. The system, alias and temporary folders get no schema filter even with both
// flags false.
TEST(SchemaRules, TablesRestrictionsByFolderAndSetting)
{
    const struct {
        int folder;
        bool showAllTables, showAllViews;
        const char* user;
        bool jet;
        const char* provider;
        std::vector<std::string> restrictions;
    } cases[] = {
        {kindTablesFolder, true, true, "sa", false, "MSDASQL.DLL", {"<empty>", "<empty>", "<empty>", "'TABLE'"}},
        {kindTablesFolder, false, true, "sa", false, "msdasql.dll", {"<empty>", "sa", "<empty>", "'TABLE'"}},
        {kindTablesFolder, false, true, "", false, "MSDASQL.DLL", {"<empty>", "<empty>", "<empty>", "'TABLE'"}},
        {kindTablesFolder, false, true, "sa", true, "MSDASQL.DLL", {"<empty>", "<empty>", "<empty>", "'TABLE'"}},
        {kindViewsFolder, true, false, "sa", false, "MSDASQL.DLL", {"<empty>", "sa", "<empty>", "'TABLE','VIEW'"}},
        {kindViewsFolder, false, true, "sa", false, "MSDASQL.DLL", {"<empty>", "<empty>", "<empty>", "'TABLE','VIEW'"}},
        {kindSystemTablesFolder, false, false, "sa", false, "MSDASQL.DLL",
         {"<empty>", "<empty>", "<empty>", "'TABLE','SYSTEM TABLE'"}},
        {kindAliasesFolder, false, false, "sa", false, "MSDASQL.DLL",
         {"<empty>", "<empty>", "<empty>", "'TABLE','ALIAS','SYNONYM'"}},
        {kindTemporaryTablesFolder, false, false, "sa", false, "MSDASQL.DLL",
         {"<empty>", "<empty>", "<empty>", "'TABLE','GLOBAL TEMPORARY','LOCAL TEMPORARY'"}},
        // Another provider filters nothing by type.
        {kindViewsFolder, true, true, "sa", false, "SQLOLEDB.DLL", {"<empty>", "<empty>", "<empty>", "<empty>"}},
    };
    for (const auto& c : cases) {
        // Several cases share a folder, so the trace adds the user and provider to tell them
        // apart.
        SCOPED_TRACE(std::to_string(c.folder) + " " + c.user + " " + c.provider);
        EXPECT_EQ(Texts(TablesRestrictions(c.folder, c.showAllTables, c.showAllViews, c.user, c.jet, c.provider)),
                  c.restrictions);
    }
    // With the first argument false, slot 1 holds the user; with it true, or with the third
    // argument true, no slot is filled.
    EXPECT_EQ(Texts(ProceduresRestrictions(false, "sa", false)),
              (std::vector<std::string>{"<empty>", "sa", "<empty>", "<empty>"}));
    EXPECT_EQ(Texts(ProceduresRestrictions(true, "sa", false)),
              (std::vector<std::string>{"<empty>", "<empty>", "<empty>", "<empty>"}));
    EXPECT_EQ(Texts(ProceduresRestrictions(false, "sa", true))[1], "<empty>");
}

TEST(SchemaRules, TableTypesAndProcedureTypes)
{
    // Matching ignores case ("view", "System Table"), "Synonym" and "alias" share one folder, and
    // an unknown or empty type gives 0.
    const std::pair<const char*, int> types[] = {
        {"TABLE", kindTablesFolder},          {"view", kindViewsFolder},
        {"System Table", kindSystemTablesFolder}, {"Synonym", kindAliasesFolder},
        {"alias", kindAliasesFolder},         {"local temporary", kindTemporaryTablesFolder},
        {"GLOBAL TEMPORARY", kindTemporaryTablesFolder}, {"MATVIEW", 0},
        {"", 0},
    };
    for (const auto& [type, folder] : types)
        EXPECT_EQ(FolderKindOfTableType(type), folder) << type;
    // Only "1", "2" and "3" are translated, and " 3" shows that leading blanks are allowed; any
    // other text, including "0", "4", "" and "x", comes back unchanged.
    const std::pair<const char*, const char*> procedures[] = {
        {"1", "<Unknown>"}, {"2", "Procedure"}, {" 3", "Function"}, {"0", "0"}, {"4", "4"}, {"", ""}, {"x", "x"},
    };
    for (const auto& [type, text] : procedures)
        EXPECT_EQ(ProcedureTypeText(type), text) << type;
}

TEST(SchemaRules, ColumnDetails)
{
    // The row carries no COLUMN_NAME, so the name comes from the data passed in; PARAMETER_TYPE
    // comes last and is read only for parameters.
    const std::vector<std::string> columns = {"DATA_TYPE",        "CHARACTER_OCTET_LENGTH", "NUMERIC_PRECISION",
                                              "NUMERIC_SCALE",    "DATETIME_PRECISION",     "DESCRIPTION",
                                              "IS_NULLABLE",      "PARAMETER_TYPE"};
    // Builds an unsigned 32-bit variant by setting the union member directly, since the cases need
    // exact VT_UI4 and VT_UI2 types.
    auto u32 = [](uint32_t v) {
        _variant_t r = _variant_t::OfType(VT_UI4);
        r.num.ulVal = v;
        return r;
    };
    auto u16 = [](uint16_t v) {
        _variant_t r = _variant_t::OfType(VT_UI2);
        r.num.uiVal = v;
        return r;
    };
    // Traced: type 135 with DATETIME_PRECISION 6 gives precision "6" for a column but "" for a
    // parameter; 131 gives precision 10 and scale 2; 202 gives length 40 only; IS_NULLABLE true
    // and false give "Yes" and "No", a text passes through, and NULL gives "".
    const _variant_t null = _variant_t::Null();
    const struct {
        const char* title;
        std::vector<_variant_t> row;
        bool parameter, result;
        const char* name, *type, *length, *precision, *scale, *nullable;
    } cases[] = {
        {"a time stamp takes the datetime precision", {u16(135), null, u16(19), null, u32(6), null, _variant_t(true), null},
         false, false, "c", "(adDBTimeStamp)", "", "6", "", "Yes"},
        {"a parameter time stamp has none", {u16(135), null, u16(19), null, u32(6), null, _variant_t(false), u16(1)},
         true, false, "c (adParamInput)", "(adDBTimeStamp)", "", "", "", "No"},
        {"a number", {u16(131), null, u16(10), _variant_t(int16_t(2)), null, _variant_t("money"), null, null},
         false, false, "c", "(adNumeric)", "", "10", "2", ""},
        {"text has its length only", {u16(202), u32(40), null, null, null, null, _variant_t(true), null}, false,
         false, "c", "(adVarWChar)", "40", "", "", "Yes"},
        // The rowset's order: 2 input/output, 3 output.
        {"an input/output parameter", {u16(3), null, u16(10), null, null, null, null, u16(2)}, true, false,
         "c (adParamInputOutput)", "(adInteger)", "", "10", "", ""},
        {"an output parameter", {u16(3), null, null, null, null, null, null, u16(3)}, true, false,
         "c (adParamOutput)", "(adInteger)", "", "", "", ""},
        {"a return value", {u16(3), null, null, null, null, null, null, u16(4)}, true, false, "c (adParamReturnValue)",
         "(adInteger)", "", "", "", ""},
        {"an unknown direction", {u16(3), null, null, null, null, null, null, u16(0)}, true, false,
         "c (adParamUnknown)", "(adInteger)", "", "", "", ""},
        {"a result column", {u16(3), null, null, null, null, null, _variant_t("maybe"), null}, false, true,
         "c (Result Column)", "(adInteger)", "", "", "", "maybe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CSchemaRow row(Rowset(columns, {c.row}));
        CSchemaColumnData data;
        // The name is set in advance because ReadColumnDetails appends a suffix such as "
        // (adParamInput)" or " (Result Column)" to the name it finds.
        data.m_strName = "c";
        CSchemaTreeModel::ReadColumnDetails(row, data, c.parameter, c.result);
        EXPECT_EQ(data.m_strName, c.name);
        // Only the start is compared, since the type text may continue after the parenthesized
        // name.
        EXPECT_TRUE(data.m_strDataType.StartsWith(c.type)) << data.m_strDataType;
        EXPECT_EQ(data.m_strLength, c.length);
        EXPECT_EQ(data.m_strPrecision, c.precision);
        EXPECT_EQ(data.m_strScale, c.scale);
        EXPECT_EQ(data.m_strNullable, c.nullable);
        // Only the "a number" case fills DESCRIPTION, so only it checks the description.
        if (std::string(c.title) == "a number") {
            EXPECT_EQ(data.m_strDescription, "money");
        }
    }
}

TEST(SchemaRules, RepeatedTextTellsWhenTheTextChangesFromRowToRow)
{
    // Builds a VT_UI4 variant, so the rows can show a number that has the same text as the string
    // "5" which follows it.
    auto u32 = [](uint32_t v) {
        _variant_t r = _variant_t::OfType(VT_UI4);
        r.num.ulVal = v;
        return r;
    };
    // A text after a number of the same characters is read afresh, and so is one after NULL.
    const struct {
        _variant_t value;
        const char* text;
        bool changed;
    } rows[] = {
        {_variant_t("orders"), "orders", true}, {_variant_t("orders"), "orders", false},
        {_variant_t("items"), "items", true},   {u32(5), "5", true},
        {_variant_t("5"), "5", true},           {_variant_t("5"), "5", false},
        {_variant_t::Null(), "", true},         {_variant_t(""), "", true},
        {_variant_t(""), "", false},            {_variant_t("ä"), "ä", true},
    };
    std::vector<std::vector<_variant_t>> values;
    for (const auto& r : rows)
        values.push_back({r.value, _variant_t("dbo")});
    CSchemaRow row(Rowset({"TABLE_NAME", "TABLE_SCHEMA"}, values));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // The flag starts opposite to the expected value, so a call that never sets it fails the
        // check.
        bool changed = !r.changed, schemaChanged = false;
        // The name is held by reference and compared only after another column is read.
        const wxString& name = row.RepeatedText("TABLE_NAME", changed);
        // A text handed out stays as it is while the row's other columns are read.
        EXPECT_EQ(row.RepeatedText("TABLE_SCHEMA", schemaChanged), "dbo");
        EXPECT_EQ(name, wxString::FromUTF8(r.text));
        EXPECT_EQ(changed, r.changed);
        // Each RepeatedText call compares with what the same column held in the previous row, so
        // the rows must be read in order.
        row.MoveNext();
    }
}

// Traced: the catalog comes first, else the data source, followed by the server in parentheses,
// else the DBMS name; with neither, only the data source shows, and with nothing at all
// "<Unknown>".
TEST(SchemaRules, ConnectionCaption)
{
    const struct {
        const char *catalog, *server, *dataSource, *dbms, *caption;
    } cases[] = {
        {"shop", "db1", "dsn", "X", "shop (db1)"},
        {"", "db1", "dsn", "X", "dsn (db1)"},
        {"shop", "", "dsn", "POSTGRESQL", "shop (POSTGRESQL)"},
        {"", "", "/tmp/a.db", "", "/tmp/a.db"},
        {"", "", "", "", "<Unknown>"},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case, with the connection fields set before Build.
        CModelFixture f;
        f.m_host.m_connection.m_strCurrentCatalog = c.catalog;
        f.m_host.m_connection.m_strServerName = c.server;
        f.m_host.m_connection.m_strDataSource = c.dataSource;
        f.m_host.m_connection.m_strDbmsNameUpper = c.dbms;
        EXPECT_EQ(f.Build().GetConnectionCaption(), c.caption);
    }
}

TEST(SchemaRules, FoldersFollowShowAllRoot)
{
    // ShowAllRoot 0 gives three folders, 1 gives six; either way the root ends up expanded,
    // holding the caret and selected.
    for (int showAll : {0, 1}) {
        CModelFixture f;
        // The setting is written before ResetTree, which builds the folders from it.
        settings::WriteInt(settings::ShowAllRoot, showAll, *f.m_store);
        f.Build().ResetTree();
        const TreeItem root = f.m_tree.GetRoot();
        EXPECT_TRUE(f.m_tree.IsExpanded(root));
        EXPECT_EQ(f.m_tree.GetCaret(), root);
        EXPECT_TRUE(f.m_tree.IsSelected(root));
        const std::vector<std::string> expected =
            showAll ? std::vector<std::string>{"Tables", "Views", "System Tables", "Aliases/Synonyms",
                                               "Temporary Tables", "Procedures/Functions"}
                    : std::vector<std::string>{"Tables", "Views", "Procedures/Functions"};
        EXPECT_EQ(ChildTexts(f.m_tree, root), expected);
        // Nothing is read until a folder opens.
        EXPECT_TRUE(f.m_host.m_calls.empty());
    }
}

TEST(SchemaRules, TablesFolderSortsAndFilters)
{
    CModelFixture f;
    f.m_host.m_connection.m_strProviderFile = "MSDASQL.DLL";
    // The host returns every row whatever the restrictions, so any type filtering seen here is
    // done by the model itself.
    f.m_host.m_openSchema = [](ado::SchemaEnum, const std::vector<_variant_t>&) {
        return Rowset(kTableColumns, {TableRow("dbo", "orders", "TABLE"), TableRow(nullptr, "Accounts", "TABLE"),
                                      TableRow("dbo", "v1", "VIEW"), TableRow("sys", "s1", "SYSTEM TABLE"),
                                      TableRow("dbo", "zeta", "table"), TableRow("x", "m", "MATVIEW")});
    };
    f.Build().ResetTree();
    // Expand takes captions joined by '|', from the root down.
    const TreeItem tables = f.Expand("Tables");
    // Traced: "VIEW", "SYSTEM TABLE" and "MATVIEW" rows are dropped, lower-case "table" is kept,
    // and the three remaining rows appear sorted by name.
    EXPECT_EQ(ChildTexts(f.m_tree, tables), (std::vector<std::string>{"Accounts", "orders (dbo)", "zeta (dbo)"}));
    EXPECT_EQ(ChildKinds(f.m_tree, tables), (std::vector<int>{kindTable, kindTable, kindTable}));
    EXPECT_TRUE(f.m_tree.IsLoaded(tables));
    // Only the rows shown in the folder are kept in the model's table list.
    EXPECT_EQ(f.m_model->GetObjectList(kindTable).size(), 3u);
    const auto* data = dynamic_cast<CSchemaNodeData*>(f.m_tree.GetData(Find(f.m_tree, "Tables|orders (dbo)")));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->m_strName, "orders");
    EXPECT_EQ(data->m_strSchema, "dbo");
    EXPECT_EQ(data->m_strType, "TABLE");
    EXPECT_EQ(data->m_nKind, kindTable);
    // The node key joins type, schema and name with dots.
    EXPECT_EQ(GetNodeKey(*data), "TABLE.dbo.orders");
    // A folder whose rows are all of other types shows one "<No Data>".
    const TreeItem aliases = f.Expand("Aliases/Synonyms");
    EXPECT_EQ(ChildTexts(f.m_tree, aliases), std::vector<std::string>{"<No Data>"});
    EXPECT_EQ(ChildKinds(f.m_tree, aliases), std::vector<int>{kindMarker});
    // The last recorded call is the one for this folder, and slot 3 holds its quoted type list.
    EXPECT_EQ(Texts(f.m_host.m_calls.back().restrictions)[3], "'TABLE','ALIAS','SYNONYM'");
    // Status text while loading, cleared after; redraw back on; the hourglass gone.
    EXPECT_EQ(f.m_host.m_statusTexts.front(), "Please wait...");
    EXPECT_EQ(f.m_host.m_statusTexts.back(), "");
    // Update depth and wait depth back at 0 mean every freeze and hourglass begun during loading
    // was ended.
    EXPECT_EQ(f.m_tree.UpdateDepth(), 0);
    EXPECT_EQ(f.m_host.m_nWaitDepth, 0);
    EXPECT_TRUE(f.m_host.m_messages.empty());
}

// Traced: the host's errors text is used when it has one, else the HRESULT text; bad_alloc reads
// "Out-of-memory." for tables but "Errors occurred." for procedures; other std exceptions show
// what(); any other thrown value shows "Errors occurred."; CCatalogReadStopped shows the cancel
// text.
TEST(SchemaRules, LoadFailuresAreReportedAndLeaveTheNodeClosedAndUnloaded)
{
    const struct {
        const char* title;
        int folder;
        std::function<void()> fail;
        const char* errorsText;
        const char* message;
    } cases[] = {
        {"a provider error shows the provider's errors", kindTablesFolder,
         [] { throw _com_error(E_FAIL, "boom"); }, "Table 'x' is locked", "Table 'x' is locked"},
        {"without them the COM error", kindTablesFolder, [] { throw _com_error(E_POINTER); }, "",
         "HRESULT: 0x80004003; Error: "},
        {"memory while loading tables", kindTablesFolder, [] { throw std::bad_alloc(); }, "", "Out-of-memory."},
        {"memory while loading procedures", kindProceduresFolder, [] { throw std::bad_alloc(); }, "",
         "Errors occurred."},
        {"another exception shows its text", kindTablesFolder, [] { throw std::runtime_error("disk gone"); }, "",
         "disk gone"},
        {"anything else", kindProceduresFolder, [] { throw 42; }, "", "Errors occurred."},
        {"a read the user stopped", kindTablesFolder, [] { throw CCatalogReadStopped(); }, "",
         "Operation has been cancelled by the user."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        CModelFixture f;
        // Procedure support is switched on, so the procedures folder reaches its loader instead of
        // the "<Provider not capable>" marker.
        f.m_host.m_connection.m_bStoredProcedures = 1;
        f.m_host.m_strErrorsText = c.errorsText;
        // The function captures the case by reference and throws before its return is reached.
        f.m_host.m_openSchema = [&](ado::SchemaEnum, const std::vector<_variant_t>&) -> ado::RecordsetPtr {
            c.fail();
            return nullptr;
        };
        f.Build().ResetTree();
        const TreeItem folder = f.Expand(c.folder == kindTablesFolder ? "Tables" : "Procedures/Functions");
        // Each failure yields exactly one message, compared by prefix because more text may
        // follow.
        ASSERT_EQ(f.m_host.m_messages.size(), 1u);
        EXPECT_TRUE(f.m_host.m_messages[0].StartsWith(c.message)) << f.m_host.m_messages[0];
        // No "<No Data>" after a failure; the folder stays closed and loads when next opened.
        EXPECT_TRUE(ChildTexts(f.m_tree, folder).empty());
        EXPECT_FALSE(f.m_tree.IsLoaded(folder));
        EXPECT_FALSE(f.m_tree.IsExpanded(folder));
        EXPECT_EQ(f.m_tree.UpdateDepth(), 0);
        EXPECT_EQ(f.m_host.m_nWaitDepth, 0);
    }
}

TEST(SchemaRules, ATableWhoseColumnsFailPartwayKeepsNoneAndLoadsWhenNextOpened)
{
    CModelFixture f;
    // Traced: a and b read, c fails on its type, and none of the three columns stays in the tree.
    f.m_host.m_openSchema = [](ado::SchemaEnum schema, const std::vector<_variant_t>&) -> ado::RecordsetPtr {
        if (schema == ado::adSchemaTables)
            return Rowset(kTableColumns, {TableRow(nullptr, "t", "TABLE")});
        if (schema == ado::adSchemaPrimaryKeys)
            throw _com_error(E_NOTIMPL); // no key rowset: no marks, no message
        if (schema == ado::adSchemaForeignKeys)
            return Rowset({"FK_COLUMN_NAME"}, {{_variant_t("b")}});
        // The third row's type is no number: reading it fails.
        auto row = [](const char* name, const char* type) {
            return std::vector<_variant_t>{_variant_t(), _variant_t(), _variant_t("t"), _variant_t(name),
                                           _variant_t(type), _variant_t(), _variant_t(), _variant_t(),
                                           _variant_t(),  _variant_t(), _variant_t()};
        };
        return Rowset(kColumnColumns, {row("a", "3"), row("b", "3"), row("c", "not a number"), row("d", "3")});
    };
    f.Build().ResetTree();
    f.Expand("Tables");
    const TreeItem table = f.Expand("Tables|t");
    EXPECT_TRUE(ChildTexts(f.m_tree, table).empty());
    EXPECT_FALSE(f.m_tree.IsLoaded(table));
    EXPECT_FALSE(f.m_tree.IsExpanded(table));
    ASSERT_EQ(f.m_host.m_messages.size(), 1u);
    // Opened again once the rowset reads, the table loads whole.
    f.m_host.m_openSchema = [inner = f.m_host.m_openSchema](ado::SchemaEnum schema,
                                                          const std::vector<_variant_t>& restrictions) -> ado::RecordsetPtr {
        if (schema != ado::adSchemaColumns)
            return inner(schema, restrictions);
        auto row = [](const char* name) {
            return std::vector<_variant_t>{_variant_t(), _variant_t(), _variant_t("t"), _variant_t(name),
                                           _variant_t("3"), _variant_t(), _variant_t(), _variant_t(),
                                           _variant_t(),    _variant_t(), _variant_t()};
        };
        return Rowset(kColumnColumns, {row("a"), row("b"), row("c")});
    };
    // Expanding the same node again starts a new load, because the failed one left it unloaded.
    f.m_tree.Expand(table);
    EXPECT_EQ(ChildTexts(f.m_tree, table), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ChildKinds(f.m_tree, table), (std::vector<int>{kindColumn, kindForeignKeyColumn, kindColumn}));
    EXPECT_TRUE(f.m_tree.IsLoaded(table));
    EXPECT_TRUE(f.m_tree.IsExpanded(table));
    // The reload adds no message, so the count stays at the one from the failure.
    EXPECT_EQ(f.m_host.m_messages.size(), 1u);
}

TEST(SchemaRules, ProceduresNeedTheProvidersSupport)
{
    CModelFixture f;
    // With support off, the folder shows only a marker and no rowset is requested.
    f.m_host.m_connection.m_bStoredProcedures = 0;
    f.Build().ResetTree();
    const TreeItem folder = f.Expand("Procedures/Functions");
    EXPECT_EQ(ChildTexts(f.m_tree, folder), std::vector<std::string>{"<Provider not capable>"});
    EXPECT_EQ(ChildKinds(f.m_tree, folder), std::vector<int>{kindNotCapable});
    EXPECT_TRUE(f.m_host.m_calls.empty());
}

TEST(SchemaRules, ParametersThenResultColumnsAndASilentResultFailure)
{
    // Each pass uses its own fixture; the second pass makes the result-column rowset fail.
    for (bool resultColumnsFail : {false, true}) {
        SCOPED_TRACE(resultColumnsFail ? "result columns fail" : "result columns listed");
        CModelFixture f;
        f.m_host.m_connection.m_bStoredProcedures = 1;
        const std::vector<std::string> parameterColumns = {"PARAMETER_NAME", "PARAMETER_TYPE", "DATA_TYPE",
                                                           "CHARACTER_OCTET_LENGTH", "NUMERIC_PRECISION",
                                                           "NUMERIC_SCALE", "DESCRIPTION", "IS_NULLABLE"};
        // Any rowset other than procedures and parameters counts as result columns here.
        f.m_host.m_openSchema = [&](ado::SchemaEnum schema, const std::vector<_variant_t>&) -> ado::RecordsetPtr {
            switch (schema) {
            case ado::adSchemaProcedures:
                return Rowset({"PROCEDURE_CATALOG", "PROCEDURE_SCHEMA", "PROCEDURE_NAME", "PROCEDURE_TYPE",
                               "DESCRIPTION"},
                              {{_variant_t(), _variant_t("app"), _variant_t("calc"), _variant_t(int16_t(3)),
                                _variant_t()}});
            case ado::adSchemaProcedureParameters:
                // Parameter @a has type "1" and @b type "3", which give the suffixes adParamInput
                // and adParamOutput.
                return Rowset(parameterColumns,
                              {{_variant_t("@a"), _variant_t("1"), _variant_t("3"), _variant_t(), _variant_t("10"),
                                _variant_t(), _variant_t(), _variant_t()},
                               {_variant_t("@b"), _variant_t("3"), _variant_t("3"), _variant_t(), _variant_t(),
                                _variant_t(), _variant_t(), _variant_t()}});
            default:
                if (resultColumnsFail)
                    throw _com_error(E_NOTIMPL);
                return Rowset({"COLUMN_NAME", "DATA_TYPE", "CHARACTER_OCTET_LENGTH", "NUMERIC_PRECISION",
                               "NUMERIC_SCALE", "DESCRIPTION", "IS_NULLABLE"},
                              {{_variant_t("total"), _variant_t("5"), _variant_t(), _variant_t(), _variant_t(),
                                _variant_t(), _variant_t()}});
            }
        };
        f.Build().ResetTree();
        f.Expand("Procedures/Functions");
        const TreeItem procedure = f.Expand("Procedures/Functions|calc (app)");
        const auto* data = dynamic_cast<CSchemaNodeData*>(f.m_tree.GetData(procedure));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->m_strType, "Function");
        // The restrictions name the procedure, schema and name, the catalog left out.
        EXPECT_EQ(Texts(f.m_host.m_calls.back().restrictions),
                  (std::vector<std::string>{"<empty>", "app", "calc"}));
        const std::vector<std::string> expected =
            resultColumnsFail ? std::vector<std::string>{"@a", "@b"} : std::vector<std::string>{"@a", "@b", "total"};
        EXPECT_EQ(ChildTexts(f.m_tree, procedure), expected);
        std::vector<std::string> names;
        // Parameters come before result columns in the model's column list, and result columns
        // carry the " (Result Column)" suffix.
        for (const CSchemaColumnData& column : f.m_model->GetColumnDataList())
            names.push_back(column.m_strName.utf8_string());
        std::vector<std::string> expectedNames = {"@a (adParamInput)", "@b (adParamOutput)"};
        if (!resultColumnsFail)
            expectedNames.push_back("total (Result Column)");
        EXPECT_EQ(names, expectedNames);
        EXPECT_TRUE(f.m_host.m_messages.empty());
    }
}

// A tree with one table (columns a, b, c) and one view (x, y) loaded.
class StatementFixture : public CModelFixture {
public:
    // The table name "t.1" holds a dot and column b"c holds a quote, so quoting of both is tested;
    // both objects are expanded, so their columns are loaded.
    StatementFixture()
    {
        m_host.m_connection.m_strProviderFile = "MSDASQL.DLL";
        m_host.m_openSchema = [](ado::SchemaEnum schema, const std::vector<_variant_t>& r) -> ado::RecordsetPtr {
            if (schema == ado::adSchemaTables)
                return Rowset(kTableColumns, {TableRow("s", "t.1", "TABLE"), TableRow("s", "v", "VIEW")});
            if (schema == ado::adSchemaColumns) {
                std::vector<std::vector<_variant_t>> rows;
                // r[2] is the table-name restriction, which decides which column list is returned.
                for (const char* name : r[2].ToString() == "t.1" ? std::vector<const char*>{"a", "b\"c", "c"}
                                                                  : std::vector<const char*>{"x", "y"})
                    rows.push_back({_variant_t(), _variant_t("s"), r[2], _variant_t(name), _variant_t("3"),
                                    _variant_t(), _variant_t(), _variant_t(), _variant_t(), _variant_t(), _variant_t()});
                return Rowset(kColumnColumns, rows);
            }
            // Any other rowset, such as keys, fails with E_NOTIMPL.
            throw _com_error(E_NOTIMPL);
        };
        Build().ResetTree();
        Expand("Tables");
        Expand("Views");
        Expand("Tables|t.1 (s)");
        Expand("Views|v (s)");
    }
};

TEST(SchemaRules, SelectForObjectsAndColumns)
{
    StatementFixture f;
    // A table: its columns in the provider's order, each name quoted on its own.
    f.Select("Tables|t.1 (s)");
    wxString objectName;
    // Each name is quoted on its own and an embedded quote is doubled, so b"c becomes "b""c"; the
    // dot in "t.1" stays inside its quotes.
    EXPECT_EQ(f.m_model->BuildSelectStatement(5, &objectName), "SELECT \"a\", \"b\"\"c\", \"c\" FROM \"s\".\"t.1\"");
    EXPECT_EQ(objectName, "\"s\".\"t.1\"");
    // Passing 0 appends "WHERE 1 = 2"; 5 and -1 do not in the cases shown.
    EXPECT_EQ(f.m_model->BuildSelectStatement(0), "SELECT \"a\", \"b\"\"c\", \"c\" FROM \"s\".\"t.1\" WHERE 1 = 2");
    // One column: that column; the object name is the qualified column.
    f.Select("Tables|t.1 (s)|c");
    EXPECT_EQ(f.m_model->BuildSelectStatement(-1, &objectName), "SELECT \"c\" FROM \"s\".\"t.1\"");
    EXPECT_EQ(objectName, "\"s\".\"t.1\".\"c\"");
    // Several selected columns: the caret's selected siblings in tree order; selected columns of
    // another object do not count.
    f.m_tree.SetSelected(Find(f.m_tree, "Tables|t.1 (s)|a"), true);
    f.m_tree.SetSelected(Find(f.m_tree, "Views|v (s)|y"), true);
    EXPECT_EQ(f.m_model->BuildSelectStatement(-1, &objectName), "SELECT \"a\", \"c\" FROM \"s\".\"t.1\"");
    // With several columns the object name is the qualified table followed by "._".
    EXPECT_EQ(objectName, "\"s\".\"t.1\"._");
    // Two selected, none of them the caret's siblings: no statement without columns.
    f.m_tree.SetSelected(Find(f.m_tree, "Tables|t.1 (s)|a"), false);
    f.m_tree.SetSelected(Find(f.m_tree, "Tables|t.1 (s)|c"), false);
    f.m_tree.SetSelected(Find(f.m_tree, "Views|v (s)|x"), true);
    // The caret is still on the now unselected c, and x is no sibling of it, so no columns are
    // found and the result is empty.
    EXPECT_EQ(f.m_model->BuildSelectStatement(-1), "");
    // A sorted view lists its columns as the tree shows them.
    const TreeItem view = f.Select("Views|v (s)");
    // The kind is set by hand, and x is moved below y while keeping its data, so the statement is
    // shown to follow the tree's order rather than the rowset's.
    f.m_tree.SetKind(view, kindViewSortedDescending);
    const TreeItem x = Find(f.m_tree, "Views|v (s)|x");
    const TreeItem y = Find(f.m_tree, "Views|v (s)|y");
    CSchemaItemData* xData = f.m_tree.GetData(x);
    f.m_tree.Delete(x);
    f.m_tree.InsertItemAfter(view, y, "x", kindColumn, false, xData);
    EXPECT_EQ(f.m_model->BuildSelectStatement(-1), "SELECT \"y\", \"x\" FROM \"s\".\"v\"");
    // Folders and markers give nothing; neither does a window searching files.
    f.Select("Tables");
    EXPECT_EQ(f.m_model->BuildSelectStatement(-1), "");
    f.Select("Tables|t.1 (s)");
    // With find-in-files set, even a table that gave a statement before gives nothing.
    f.m_host.m_bFindInFiles = true;
    EXPECT_EQ(f.m_model->BuildSelectStatement(-1), "");
}

TEST(SchemaRules, ColumnListsFallBackToAllColumns)
{
    StatementFixture f;
    f.Select("Tables|t.1 (s)");
    // The column rowset fails now: every column by name.*; no message.
    f.m_host.m_openSchema = [](ado::SchemaEnum, const std::vector<_variant_t>&) -> ado::RecordsetPtr {
        throw _com_error(E_FAIL);
    };
    EXPECT_EQ(f.m_model->BuildSelectStatement(-1), "SELECT \"s\".\"t.1\".* FROM \"s\".\"t.1\"");
    EXPECT_TRUE(f.m_host.m_messages.empty());
    EXPECT_EQ(f.m_host.m_statusTexts.back(), "");
    // Without quote characters the names go as they are.
    f.m_host.m_strQuotePrefix = f.m_host.m_strQuoteSuffix = "";
    f.m_host.m_openSchema = [](ado::SchemaEnum, const std::vector<_variant_t>&) {
        return Rowset(kColumnColumns, {{_variant_t(), _variant_t("s"), _variant_t("t.1"), _variant_t("only"),
                                        _variant_t("3"), _variant_t(), _variant_t(), _variant_t(), _variant_t(),
                                        _variant_t(), _variant_t()}});
    };
    EXPECT_EQ(f.m_model->BuildSelectStatement(-1), "SELECT only FROM s.t.1");
}

TEST(SchemaRules, SelectionRulesAllowSiblingColumnsOnly)
{
    StatementFixture f;
    using Where = CMultiSelectTree::Where;
    CSchemaTreeModel& m = *f.m_model;
    const TreeItem a = Find(f.m_tree, "Tables|t.1 (s)|a");
    const TreeItem c = Find(f.m_tree, "Tables|t.1 (s)|c");
    const TreeItem x = Find(f.m_tree, "Views|v (s)|x");
    const TreeItem table = Find(f.m_tree, "Tables|t.1 (s)");
    // The first press on a column selects it alone and remembers its parent.
    m.OnLButtonDown(a, Where::Label, false, false, 0, 0);
    // Ctrl+click on c, a sibling of the remembered a, adds it to the selection.
    m.OnLButtonDown(c, Where::Label, false, true, 0, 0);
    EXPECT_EQ(SelectedTexts(f.m_tree), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(m.GetLastSelectionParent(), table);
    // Ctrl+click on a column of another object, or on the table, replaces the selection.
    m.OnLButtonDown(x, Where::Label, false, true, 0, 0);
    EXPECT_EQ(SelectedTexts(f.m_tree), std::vector<std::string>{"x"});
    m.OnLButtonDown(table, Where::Label, false, true, 0, 0);
    EXPECT_EQ(SelectedTexts(f.m_tree), std::vector<std::string>{"t.1 (s)"});
    // Keys: Down from the table onto its first column selects that column alone; Shift+Down
    // then extends among its siblings.
    m.OnKeyDown(CMultiSelectTree::Key::Down, false);
    EXPECT_EQ(SelectedTexts(f.m_tree), std::vector<std::string>{"a"});
    m.OnKeyDown(CMultiSelectTree::Key::Down, true);
    EXPECT_EQ(SelectedTexts(f.m_tree), (std::vector<std::string>{"a", "b\"c"}));
    // Collapsing the table clears the selection inside it.
    f.m_tree.Collapse(table);
    EXPECT_TRUE(SelectedTexts(f.m_tree).empty());
    EXPECT_EQ(f.m_selection.GetSelectedCount(false), 0u);
}

TEST(SchemaRules, DeletedItemsLeaveNoReferences)
{
    StatementFixture f;
    using Where = CMultiSelectTree::Where;
    CSchemaTreeModel& m = *f.m_model;
    const TreeItem table = Find(f.m_tree, "Tables|t.1 (s)");
    // A plain click on a column records its table as the parent of the last selection.
    m.OnLButtonDown(Find(f.m_tree, "Tables|t.1 (s)|a"), Where::Label, false, false, 0, 0);
    ASSERT_EQ(m.GetLastSelectionParent(), table);
    // Refresh of the folder deletes the table and its columns; their addresses are reused.
    f.Select("Tables");
    m.OnRefresh();
    // The remembered parent is cleared when its item is deleted, so a new item at the same address
    // is never taken for it.
    EXPECT_FALSE(m.GetLastSelectionParent());
    // The reloaded table's column is not taken for a sibling of the old selection.
    const TreeItem newTable = f.Expand("Tables|t.1 (s)");
    const TreeItem newA = Find(f.m_tree, "Tables|t.1 (s)|a");
    // Ctrl+click here selects only a, since no earlier selection survives the refresh.
    m.OnLButtonDown(newA, Where::Label, false, true, 0, 0);
    EXPECT_EQ(SelectedTexts(f.m_tree), std::vector<std::string>{"a"});
    EXPECT_EQ(m.GetLastSelectionParent(), newTable);
}

TEST(SchemaRules, RefreshOfTheConnectionKeepsNoStaleData)
{
    StatementFixture f;
    CSchemaTreeModel& m = *f.m_model;
    // The view is collapsed but loaded before the refresh, to test that both states come back.
    f.m_tree.Collapse(Find(f.m_tree, "Views|v (s)"));
    f.Select("");
    f.m_tree.SetCaret(f.m_tree.GetRoot());
    m.OnRefresh();
    // Refresh of the connection updates the title exactly once.
    EXPECT_EQ(f.m_host.m_nTitleUpdates, 1);
    // The shape comes back: the table open with its columns, the view loaded but closed.
    const TreeItem table = Find(f.m_tree, "Tables|t.1 (s)");
    ASSERT_TRUE(table);
    EXPECT_TRUE(f.m_tree.IsExpanded(table));
    EXPECT_EQ(ChildTexts(f.m_tree, table).size(), 3u);
    const TreeItem view = Find(f.m_tree, "Views|v (s)");
    EXPECT_TRUE(f.m_tree.IsLoaded(view));
    EXPECT_FALSE(f.m_tree.IsExpanded(view));
    // Every item's data is an element the model lists now.
    for (TreeItem item : AllItems(f.m_tree)) {
        CSchemaItemData* data = f.m_tree.GetData(item);
        if (!data)
            continue;
        bool listed = false;
        for (int kind : {kindTable, kindView}) {
            for (const CSchemaNodeData& d : m.GetObjectList(kind))
                listed = listed || &d == data;
        }
        for (const CSchemaColumnData& d : m.GetColumnDataList())
            listed = listed || &d == data;
        EXPECT_TRUE(listed) << f.m_tree.GetText(item);
    }
    EXPECT_EQ(f.m_host.m_statusTexts.back(), "");
    EXPECT_EQ(f.m_tree.UpdateDepth(), 0);
}

TEST(SchemaRules, ShowAllObjectsSwitchesFoldersAndSettings)
{
    StatementFixture f;
    CSchemaTreeModel& m = *f.m_model;
    const TreeItem root = f.m_tree.GetRoot();
    f.m_tree.SetCaret(root);
    // The root's state here is the value of ShowAllRoot; a table node gives an empty optional.
    EXPECT_EQ(m.GetShowAllState(), std::optional<bool>(true));
    m.OnShowAllObjects();
    // Toggling on the root rebuilds the folders and writes ShowAllRoot, ShowAllTables and
    // ShowAllViews together.
    EXPECT_EQ(ChildTexts(f.m_tree, root), (std::vector<std::string>{"Tables", "Views", "Procedures/Functions"}));
    EXPECT_EQ(settings::ReadInt(settings::ShowAllRoot, *f.m_store), 0);
    EXPECT_EQ(settings::ReadInt(settings::ShowAllTables, *f.m_store), 0);
    m.OnShowAllObjects();
    EXPECT_EQ(ChildTexts(f.m_tree, root),
              (std::vector<std::string>{"Tables", "Views", "System Tables", "Aliases/Synonyms", "Temporary Tables",
                                        "Procedures/Functions"}));
    EXPECT_EQ(settings::ReadInt(settings::ShowAllViews, *f.m_store), 1);
    // The Tables folder: its own flag, and the folder reloaded with the user's schema.
    f.m_host.m_connection.m_strUserId = "s";
    f.Select("Tables");
    // On the Tables folder only ShowAllTables is written, and ShowAllViews stays 1.
    m.OnShowAllObjects();
    EXPECT_EQ(settings::ReadInt(settings::ShowAllTables, *f.m_store), 0);
    EXPECT_EQ(settings::ReadInt(settings::ShowAllViews, *f.m_store), 1);
    // The newest tables call is searched from the end, since key and column calls may follow it.
    const auto tablesCall = std::find_if(f.m_host.m_calls.rbegin(), f.m_host.m_calls.rend(),
                                         [](const auto& call) { return call.schema == ado::adSchemaTables; });
    ASSERT_NE(tablesCall, f.m_host.m_calls.rend());
    // With ShowAllTables 0 the user "s" becomes the schema restriction, as in TablesRestrictions.
    EXPECT_EQ(Texts(tablesCall->restrictions), (std::vector<std::string>{"<empty>", "s", "<empty>", "'TABLE'"}));
    // A table node: nothing changes, nothing is written.
    f.Select("Tables|t.1 (s)");
    EXPECT_FALSE(m.GetShowAllState());
    // On a table node nothing is written, so ShowAllTables stays 0.
    m.OnShowAllObjects();
    EXPECT_EQ(settings::ReadInt(settings::ShowAllTables, *f.m_store), 0);
}

} // namespace
