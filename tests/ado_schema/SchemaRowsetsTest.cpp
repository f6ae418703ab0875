/*
 * Checks the schema rowsets that Connection::OpenSchema and ReadSchema return, against a fixture
 * database. The same tests run against both the SQLite and PostgreSQL drivers. SetUp creates
 * tables, an index, a view, quoted tables whose names differ only at an underscore, and, on
 * PostgreSQL only, functions and a role with grants. After that it opens m_cn, which every test
 * queries. The file-level helpers read a whole rowset into a list of name-to-value maps and reduce
 * one column to text, so the assertions compare plain strings with NULL spelled "<null>".
 * Restrictions are positional: an empty variant (None) leaves a slot unrestricted, and each rowset
 * checks how many slots it accepts.
 */
#include "ado/Ado.h"

#include "tests/support/TestDatabases.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

using namespace ado;
using torvane::test::DatabaseTest;

namespace {

// Wraps text as a restriction value.
_variant_t S(const char* text) { return _variant_t(text); }
// A default-constructed variant, used to leave a restriction slot unrestricted.
const _variant_t None;

using Row = std::map<std::string, _variant_t>;

// Column names in the order the Fields collection lists them.
std::vector<std::string> FieldNames(const RecordsetPtr& rs)
{
    std::vector<std::string> names;
    auto fields = rs->GetFields();
    for (long i = 0; i < fields->GetCount(); ++i)
        names.push_back(fields->GetItem(i)->GetName());
    return names;
}

// Reads from the current row to EOF, so the recordset is used up afterwards. Each value is taken
// by field index and stored under the field's name.
std::vector<Row> ReadAll(const RecordsetPtr& rs)
{
    std::vector<Row> rows;
    auto fields = rs->GetFields();
    for (; !rs->IsEOF(); rs->MoveNext()) {
        Row row;
        for (long i = 0; i < fields->GetCount(); ++i)
            row[fields->GetItem(i)->GetName()] = fields->GetItem(i)->GetValue();
        rows.push_back(std::move(row));
    }
    return rows;
}

// One column of the rows as text; NULL as "<null>".
std::vector<std::string> Values(const std::vector<Row>& rows, const std::string& column)
{
    std::vector<std::string> out;
    for (const Row& r : rows)
        out.push_back(r.at(column).IsNull() ? "<null>" : r.at(column).ToString());
    return out;
}

// Deduplicates and sorts, dropping both order and repeats. Use Values when either one matters.
std::set<std::string> ValueSet(const std::vector<Row>& rows, const std::string& column)
{
    auto v = Values(rows, column);
    return {v.begin(), v.end()};
}

// Returns the first row whose column holds the text value, skipping NULLs. It throws when no row
// matches, and the test then fails.
const Row& Find(const std::vector<Row>& rows, const std::string& column, const std::string& value)
{
    for (const Row& r : rows)
        if (!r.at(column).IsNull() && r.at(column).ToString() == value)
            return r;
    throw std::runtime_error("no row with " + column + " = " + value);
}

} // namespace

class SchemaRowsetsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Stops when the base fixture already failed, so no objects are created against a database
        // that is not there.
        if (HasFatalFailure())
            return;
        // The CHECK constraint, the default of 0 and the NOT NULL columns feed the constraint and
        // column-default tests.
        Exec("CREATE TABLE customers (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40) NOT NULL, "
             "balance NUMERIC(10,2) DEFAULT 0, created TIMESTAMP, CONSTRAINT ck_balance CHECK (balance >= 0))");
        // A unique descending index on one column; the index test expects COLLATION 2 for it on
        // PostgreSQL.
        Exec("CREATE UNIQUE INDEX ix_customers_name ON customers (name DESC)");
        Exec(std::string("CREATE TABLE orders (order_id INTEGER NOT NULL, line_no INTEGER NOT NULL, "
                         "customer_id INTEGER, note VARCHAR(20), PRIMARY KEY (order_id, line_no), "
                         "CONSTRAINT fk_orders_customer FOREIGN KEY (customer_id) REFERENCES customers (id) "
                         "ON DELETE CASCADE") +
             (IsPostgres() ? " DEFERRABLE INITIALLY DEFERRED)" : ")"));
        Exec("CREATE VIEW big_customers AS SELECT id, name FROM customers WHERE balance > 1000");
        // A_B and AXB differ only where A_B has an underscore. A restriction treated as a LIKE
        // pattern would therefore wrongly match both.
        Exec("CREATE TABLE \"A_B\" (x INTEGER)");
        Exec("CREATE TABLE \"AXB\" (y INTEGER, z INTEGER)");
        if (IsPostgres()) {
            // Has one parameter of each direction: IN, INOUT and OUT. They come back with
            // PARAMETER_TYPE 1, 2 and 3.
            Exec("CREATE FUNCTION add_tax(amount NUMERIC, INOUT total NUMERIC, OUT rate INTEGER) "
                 "AS 'SELECT amount * 1.2, 20' LANGUAGE sql");
            // A table-returning function: p_order is its parameter, and line_no and note are its
            // result columns.
            Exec("CREATE FUNCTION order_notes(p_order INTEGER) RETURNS TABLE(line_no INTEGER, note VARCHAR) "
                 "AS 'SELECT line_no, note FROM orders WHERE order_id = p_order' LANGUAGE sql");
            // Roles belong to the whole cluster: the name follows this process's database.
            m_role = torvane::test::PostgresDatabaseName() + "_clerk";
            // Drops a role of the same name left behind by an earlier run, because CREATE ROLE
            // fails if the role already exists.
            Exec(fmt::format("DROP ROLE IF EXISTS {}", m_role));
            Exec(fmt::format("CREATE ROLE {}", m_role));
            Exec("GRANT SELECT ON customers TO PUBLIC");
            Exec(fmt::format("GRANT INSERT ON customers TO {}", m_role));
            // This is a column grant, so the role appears with UPDATE only in the column
            // privileges rowset, not the table one.
            Exec(fmt::format("GRANT UPDATE (name) ON customers TO {}", m_role));
        }
        // The connection is opened only after every fixture object exists.
        m_cn = Connection::Create();
        m_cn->Open(ConnectionString());
    }

    void TearDown() override
    {
        if (m_cn && m_cn->GetState() == adStateOpen)
            m_cn->Close();
        // m_role is set only on PostgreSQL. DROP OWNED BY removes the role's privileges first,
        // since PostgreSQL will not drop a role that still holds grants.
        if (!m_role.empty()) {
            Exec(fmt::format("DROP OWNED BY {}", m_role));
            Exec(fmt::format("DROP ROLE {}", m_role));
        }
    }

    // Opens a schema rowset and reads all of it. Trailing empty restrictions may be left out.
    std::vector<Row> Rows(SchemaEnum schema, const std::vector<_variant_t>& restrictions = {})
    {
        return ReadAll(m_cn->OpenSchema(schema, restrictions));
    }

    // The catalog and schema the driver reports for the fixture's objects.
    std::string Catalog() const { return IsPostgres() ? torvane::test::PostgresDatabaseName() : "<null>"; }
    // "<null>" matches how Values prints a NULL column, because the SQLite driver reports no
    // catalog or schema.
    std::string Schema() const { return IsPostgres() ? "public" : "<null>"; }

    // Runs f and returns the HRESULT of the _com_error it throws (0 when none).
    HRESULT Failure(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const _com_error& e) {
            return e.Error();
        }
        return 0;
    }

    ConnectionPtr m_cn;
    std::string m_role;
};

TEST_P(SchemaRowsetsTest, RowsetsHaveTheirColumnsInOrder)
{
    struct Case {
        SchemaEnum schema;
        std::vector<std::string> columns;
        // The rowsets marked false fail with adErrFeatureNotAvailable on SQLite, as the constraint
        // and privilege tests show, so they are skipped there.
        bool everywhere; // false: only where the database has the rowset (PostgreSQL)
    };
    const std::vector<Case> cases = {
        {adSchemaCatalogs, {"CATALOG_NAME", "DESCRIPTION"}, true},
        {adSchemaTables,
         {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE", "TABLE_GUID", "DESCRIPTION", "TABLE_PROPID",
          "DATE_CREATED", "DATE_MODIFIED"},
         true},
        {adSchemaColumns,
         {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "COLUMN_GUID", "COLUMN_PROPID",
          "ORDINAL_POSITION", "COLUMN_HASDEFAULT", "COLUMN_DEFAULT", "COLUMN_FLAGS", "IS_NULLABLE", "DATA_TYPE",
          "TYPE_GUID", "CHARACTER_MAXIMUM_LENGTH", "CHARACTER_OCTET_LENGTH", "NUMERIC_PRECISION", "NUMERIC_SCALE",
          "DATETIME_PRECISION", "CHARACTER_SET_CATALOG", "CHARACTER_SET_SCHEMA", "CHARACTER_SET_NAME",
          "COLLATION_CATALOG", "COLLATION_SCHEMA", "COLLATION_NAME", "DOMAIN_CATALOG", "DOMAIN_SCHEMA",
          "DOMAIN_NAME", "DESCRIPTION"},
         true},
        {adSchemaPrimaryKeys,
         {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "COLUMN_GUID", "COLUMN_PROPID", "ORDINAL",
          "PK_NAME"},
         true},
        {adSchemaForeignKeys,
         {"PK_TABLE_CATALOG", "PK_TABLE_SCHEMA", "PK_TABLE_NAME", "PK_COLUMN_NAME", "PK_COLUMN_GUID",
          "PK_COLUMN_PROPID", "FK_TABLE_CATALOG", "FK_TABLE_SCHEMA", "FK_TABLE_NAME", "FK_COLUMN_NAME",
          "FK_COLUMN_GUID", "FK_COLUMN_PROPID", "ORDINAL", "UPDATE_RULE", "DELETE_RULE", "PK_NAME", "FK_NAME",
          "DEFERRABILITY"},
         true},
        {adSchemaIndexes,
         {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "INDEX_CATALOG", "INDEX_SCHEMA", "INDEX_NAME",
          "PRIMARY_KEY", "UNIQUE", "CLUSTERED", "TYPE", "FILL_FACTOR", "INITIAL_SIZE", "NULLS", "SORT_BOOKMARKS",
          "AUTO_UPDATE", "NULL_COLLATION", "ORDINAL_POSITION", "COLUMN_NAME", "COLUMN_GUID", "COLUMN_PROPID",
          "COLLATION", "CARDINALITY", "PAGES", "FILTER_CONDITION", "INTEGRATED"},
         true},
        {adSchemaProcedures,
         {"PROCEDURE_CATALOG", "PROCEDURE_SCHEMA", "PROCEDURE_NAME", "PROCEDURE_TYPE", "PROCEDURE_DEFINITION",
          "DESCRIPTION", "DATE_CREATED", "DATE_MODIFIED"},
         true},
        {adSchemaProcedureParameters,
         {"PROCEDURE_CATALOG", "PROCEDURE_SCHEMA", "PROCEDURE_NAME", "PARAMETER_NAME", "ORDINAL_POSITION",
          "PARAMETER_TYPE", "PARAMETER_HASDEFAULT", "PARAMETER_DEFAULT", "IS_NULLABLE", "DATA_TYPE",
          "CHARACTER_MAXIMUM_LENGTH", "CHARACTER_OCTET_LENGTH", "NUMERIC_PRECISION", "NUMERIC_SCALE",
          "DESCRIPTION", "TYPE_NAME", "LOCAL_TYPE_NAME"},
         true},
        {adSchemaProcedureColumns,
         {"PROCEDURE_CATALOG", "PROCEDURE_SCHEMA", "PROCEDURE_NAME", "COLUMN_NAME", "COLUMN_GUID", "COLUMN_PROPID",
          "ROWSET_NUMBER", "ORDINAL_POSITION", "IS_NULLABLE", "DATA_TYPE", "TYPE_GUID",
          "CHARACTER_MAXIMUM_LENGTH", "CHARACTER_OCTET_LENGTH", "NUMERIC_PRECISION", "NUMERIC_SCALE",
          "DESCRIPTION"},
         true},
        {adSchemaTablePrivileges,
         {"GRANTOR", "GRANTEE", "TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "PRIVILEGE_TYPE", "IS_GRANTABLE"},
         false},
        {adSchemaColumnPrivileges,
         {"GRANTOR", "GRANTEE", "TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "COLUMN_GUID",
          "COLUMN_PROPID", "PRIVILEGE_TYPE", "IS_GRANTABLE"},
         false},
        {adSchemaTableConstraints,
         {"CONSTRAINT_CATALOG", "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME", "TABLE_CATALOG", "TABLE_SCHEMA",
          "TABLE_NAME", "CONSTRAINT_TYPE", "IS_DEFERRABLE", "INITIALLY_DEFERRED", "DESCRIPTION"},
         false},
        {adSchemaCheckConstraints,
         {"CONSTRAINT_CATALOG", "CONSTRAINT_SCHEMA", "CONSTRAINT_NAME", "CHECK_CLAUSE", "DESCRIPTION"}, false},
        {adSchemaProviderTypes,
         {"TYPE_NAME", "DATA_TYPE", "COLUMN_SIZE", "LITERAL_PREFIX", "LITERAL_SUFFIX", "CREATE_PARAMS",
          "IS_NULLABLE", "CASE_SENSITIVE", "SEARCHABLE", "UNSIGNED_ATTRIBUTE", "FIXED_PREC_SCALE",
          "AUTO_UNIQUE_VALUE", "LOCAL_TYPE_NAME", "MINIMUM_SCALE", "MAXIMUM_SCALE", "GUID", "TYPELIB", "VERSION",
          "IS_LONG", "BEST_MATCH", "IS_FIXEDLENGTH"},
         true},
        {adSchemaDBInfoKeywords, {"Keyword"}, true},
        {adSchemaDBInfoLiterals,
         {"LiteralName", "LiteralValue", "InvalidChars", "InvalidStartingChars", "Literal", "Supported", "Maxlen"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        // SCOPED_TRACE names the rowset in any failure message.
        if (!c.everywhere && IsSqlite())
            continue;
        // The key rowsets need a table where the driver cannot list all tables' keys at once.
        std::vector<_variant_t> restrictions;
        // For the index rowset the table name is the fifth restriction.
        if (c.schema == adSchemaIndexes)
            restrictions = {None, None, None, None, S("orders")};
        // Compares the whole list, so a column out of place fails as surely as a missing one.
        EXPECT_EQ(FieldNames(m_cn->OpenSchema(c.schema, restrictions)), c.columns);
    }
}

TEST_P(SchemaRowsetsTest, TablesAreListedByType)
{
    // The fourth restriction is TABLE_TYPE. Here it is a single quoted type.
    auto tables = Rows(adSchemaTables, {None, None, None, S("'TABLE'")});
    EXPECT_EQ(ValueSet(tables, "TABLE_NAME"), (std::set<std::string>{"A_B", "AXB", "customers", "orders"}));
    EXPECT_EQ(ValueSet(tables, "TABLE_TYPE"), std::set<std::string>{"TABLE"});
    EXPECT_EQ(ValueSet(tables, "TABLE_CATALOG"), std::set<std::string>{Catalog()});
    EXPECT_EQ(ValueSet(tables, "TABLE_SCHEMA"), std::set<std::string>{Schema()});

    // The form the schema browser passes: every type it wants, each quoted.
    auto both = Rows(adSchemaTables, {None, None, None, S("'TABLE','VIEW'")});
    EXPECT_EQ(Find(both, "TABLE_NAME", "big_customers").at("TABLE_TYPE").ToString(), "VIEW");
    // Four tables plus the one view.
    EXPECT_EQ(both.size(), 5u);

    // An unquoted type is accepted too.
    auto views = Rows(adSchemaTables, {None, None, None, S("VIEW")});
    EXPECT_EQ(Values(views, "TABLE_NAME"), std::vector<std::string>{"big_customers"});

    auto rs = m_cn->OpenSchema(adSchemaTables);
    EXPECT_EQ(rs->GetState(), adStateOpen);
    // The rowset reports the connection it was opened on.
    EXPECT_EQ(rs->GetActiveConnection(), m_cn);
}

// Restriction values are names, not patterns: "_" and "%" match only themselves.
TEST_P(SchemaRowsetsTest, RestrictionsMatchNamesExactly)
{
    // A non-ASCII name whose UTF-8 form is longer than its character count, used to check that
    // restrictions are matched as text.
    Exec("CREATE TABLE \"Größe\" (\"maß\" INTEGER)");
    // Characters beyond 16 bits take two UTF-16 units and four UTF-8 bytes.
    Exec("CREATE TABLE \"𝄞 Noten\" (\"Schlüssel 🎼\" INTEGER)");
    struct Case {
        SchemaEnum schema;
        std::vector<_variant_t> restrictions;
        const char* column;
        std::set<std::string> expected;
    };
    // Each case gives the rowset, its restrictions, the column to read and the set of values
    // expected. An empty set means the restriction matched nothing. Lowercase "a_b" finds nothing,
    // so matching is case-sensitive. Empty text is also a real value that matches no table, unlike
    // None.
    const std::vector<Case> cases = {
        {adSchemaTables, {None, None, S("A_B")}, "TABLE_NAME", {"A_B"}},
        {adSchemaTables, {None, None, S("A%")}, "TABLE_NAME", {}},
        {adSchemaTables, {None, None, S("a_b")}, "TABLE_NAME", {}},
        {adSchemaTables, {None, None, S("")}, "TABLE_NAME", {}},
        {adSchemaColumns, {None, None, S("A_B")}, "COLUMN_NAME", {"x"}},
        {adSchemaColumns, {None, None, S("AXB"), S("_")}, "COLUMN_NAME", {}},
        {adSchemaColumns, {None, None, S("AXB"), S("z")}, "COLUMN_NAME", {"z"}},
        {adSchemaColumns, {None, None, S("A%B")}, "COLUMN_NAME", {}},
        {adSchemaColumns, {None, None, S("Größe")}, "COLUMN_NAME", {"maß"}},
        {adSchemaTables, {None, None, S("Größe")}, "TABLE_NAME", {"Größe"}},
        {adSchemaColumns, {None, None, S("𝄞 Noten")}, "COLUMN_NAME", {"Schlüssel 🎼"}},
        {adSchemaColumns, {None, None, S("𝄞 Noten"), S("Schlüssel 🎼")}, "TABLE_NAME", {"𝄞 Noten"}},
        {adSchemaPrimaryKeys, {None, None, S("A_B")}, "COLUMN_NAME", {}},
        {adSchemaIndexes, {None, None, None, None, S("A_B")}, "INDEX_NAME", {}},
        {adSchemaForeignKeys, {None, None, None, None, None, S("orders")}, "FK_COLUMN_NAME", {"customer_id"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("schema {} restriction {}", static_cast<int>(c.schema),
                                 c.restrictions.back().ToString()));
        EXPECT_EQ(ValueSet(Rows(c.schema, c.restrictions), c.column), c.expected);
    }
    if (IsPostgres()) {
        // An underscore would match the final x of add_tax only as a pattern character.
        EXPECT_EQ(ValueSet(Rows(adSchemaProcedures, {None, None, S("add_ta_")}), "PROCEDURE_NAME"),
                  std::set<std::string>{});
        EXPECT_EQ(ValueSet(Rows(adSchemaProcedures, {None, None, S("add_tax")}), "PROCEDURE_NAME"),
                  std::set<std::string>{"add_tax"});
        // A wrong catalog or schema empties the result even when the table name alone would match.
        EXPECT_EQ(ValueSet(Rows(adSchemaTables, {S("no_such_catalog")}), "TABLE_NAME"), std::set<std::string>{});
        EXPECT_EQ(ValueSet(Rows(adSchemaTables, {None, S("pub_ic"), S("orders")}), "TABLE_NAME"),
                  std::set<std::string>{});
    }
}

// The schema browser restricts by the catalog and schema the TABLES rowset reported for a
// node (empty ones left out) and its name; every rowset must find the node's objects that way.
TEST_P(SchemaRowsetsTest, NodeRestrictionsFindTheNodesObjects)
{
    const std::string catalog = Catalog(), schema = Schema();
    // On SQLite the reported catalog and schema are NULL and are left out as None, as the schema
    // browser does with empty ones.
    const _variant_t c = IsPostgres() ? S(catalog.c_str()) : None;
    const _variant_t s = IsPostgres() ? S(schema.c_str()) : None;
    struct Case {
        SchemaEnum schema;
        std::vector<_variant_t> restrictions;
        const char* column;
        std::set<std::string> expected;
    };
    std::vector<Case> cases = {
        {adSchemaTables, {c, s, S("orders")}, "TABLE_NAME", {"orders"}},
        {adSchemaColumns, {c, s, S("AXB")}, "COLUMN_NAME", {"y", "z"}},
        {adSchemaPrimaryKeys, {c, s, S("orders")}, "COLUMN_NAME", {"order_id", "line_no"}},
        {adSchemaForeignKeys, {c, s, S("customers"), None, None, None}, "FK_COLUMN_NAME", {"customer_id"}},
        {adSchemaForeignKeys, {None, None, None, c, s, S("orders")}, "PK_COLUMN_NAME", {"id"}},
        {adSchemaIndexes, {c, s, None, None, S("orders")}, "COLUMN_NAME", {"order_id", "line_no"}},
    };
    if (IsPostgres()) {
        // The fifth restriction is GRANTEE. The expected seven privileges assume that grantee
        // holds every table privilege on orders.
        cases.push_back({adSchemaTablePrivileges, {c, s, S("orders"), None, S("torvane")}, "PRIVILEGE_TYPE",
                         {"SELECT", "INSERT", "UPDATE", "DELETE", "TRUNCATE", "REFERENCES", "TRIGGER"}});
        // The role has a table-wide INSERT and an UPDATE on name, so name shows both.
        cases.push_back({adSchemaColumnPrivileges, {c, s, S("customers"), S("name"), None, S(m_role.c_str())},
                         "PRIVILEGE_TYPE", {"INSERT", "UPDATE"}});
        // Table constraints carry the table's catalog, schema and name in the fourth to sixth
        // slots.
        cases.push_back({adSchemaTableConstraints, {c, s, None, c, s, S("customers"), None}, "CONSTRAINT_NAME",
                         {"customers_pkey", "ck_balance"}});
        // Only schema and name are given, with the catalog left unrestricted.
        cases.push_back({adSchemaProcedureParameters, {None, s, S("order_notes")}, "PARAMETER_NAME", {"p_order"}});
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.schema);
        auto names = ValueSet(Rows(k.schema, k.restrictions), k.column);
        // PostgreSQL also lists its NOT NULL checks as constraints.
        if (k.schema == adSchemaTableConstraints)
            std::erase_if(names, [](const std::string& n) { return n.ends_with("_not_null"); });
        EXPECT_EQ(names, k.expected);
    }
}

TEST_P(SchemaRowsetsTest, ColumnsDescribeTypesSizesAndNullability)
{
    // ORDINAL_POSITION order is expected below, not just the set of columns.
    auto columns = Rows(adSchemaColumns, {None, None, S("customers")});
    EXPECT_EQ(Values(columns, "COLUMN_NAME"), (std::vector<std::string>{"id", "name", "balance", "created"}));
    EXPECT_EQ(Values(columns, "ORDINAL_POSITION"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(Values(columns, "TABLE_CATALOG"), std::vector<std::string>(4, Catalog()));

    const Row& id = columns[0];
    // DATA_TYPE arrives as an unsigned 16-bit variant holding the ADO type number.
    EXPECT_EQ(id.at("DATA_TYPE").vt, VT_UI2);
    EXPECT_EQ(id.at("DATA_TYPE").ToLong(), adInteger);
    EXPECT_FALSE(id.at("NUMERIC_PRECISION").IsNull());
    // Character length is NULL for a numeric column, and numeric precision is NULL for a text one.
    EXPECT_TRUE(id.at("CHARACTER_MAXIMUM_LENGTH").IsNull());
    EXPECT_EQ(id.at("IS_NULLABLE").vt, VT_BOOL);
    EXPECT_FALSE(id.at("IS_NULLABLE").ToBool());

    const Row& name = columns[1];
    // The narrow or wide string type, as the driver reports the column.
    EXPECT_EQ(name.at("DATA_TYPE").ToLong(), IsPostgres() ? adWChar : adChar);
    EXPECT_EQ(name.at("CHARACTER_MAXIMUM_LENGTH").ToLong(), 40);
    EXPECT_FALSE(name.at("CHARACTER_OCTET_LENGTH").IsNull());
    EXPECT_TRUE(name.at("NUMERIC_PRECISION").IsNull());
    EXPECT_FALSE(name.at("IS_NULLABLE").ToBool());
    EXPECT_EQ(name.at("COLUMN_FLAGS").ToLong() & 0x10, 0); // not fixed length

    const Row& balance = columns[2];
    EXPECT_TRUE(balance.at("IS_NULLABLE").ToBool());
    EXPECT_TRUE(balance.at("COLUMN_HASDEFAULT").ToBool());
    // The default expression's exact text varies by driver, so only the presence of the digit is
    // checked.
    EXPECT_NE(balance.at("COLUMN_DEFAULT").ToString().find('0'), std::string::npos);
    // No default: the SQLite driver says "NULL", PostgreSQL's says nothing.
    EXPECT_FALSE(name.at("COLUMN_HASDEFAULT").ToBool());
    EXPECT_TRUE(name.at("COLUMN_DEFAULT").IsNull());
    if (IsPostgres()) {
        EXPECT_EQ(balance.at("DATA_TYPE").ToLong(), adNumeric);
        // These come from the NUMERIC(10,2) declaration.
        EXPECT_EQ(balance.at("NUMERIC_PRECISION").ToLong(), 10);
        EXPECT_EQ(balance.at("NUMERIC_SCALE").ToLong(), 2);
    }

    const Row& created = columns[3];
    EXPECT_EQ(created.at("DATA_TYPE").ToLong(), adDBTimeStamp);
    // A timestamp reports a datetime precision but no numeric precision.
    EXPECT_FALSE(created.at("DATETIME_PRECISION").IsNull());
    EXPECT_TRUE(created.at("NUMERIC_PRECISION").IsNull());

    // The view's columns too, in the view's order.
    EXPECT_EQ(Values(Rows(adSchemaColumns, {None, None, S("big_customers")}), "COLUMN_NAME"),
              (std::vector<std::string>{"id", "name"}));
}

// Catalog texts arrive whole and as the database keeps them, whatever their length: shorter and
// longer than the room a catalog row is read into, with characters of several bytes across any
// byte boundary, NULL apart from empty text, on every row of the result and not only its first.
TEST_P(SchemaRowsetsTest, CatalogTextsArriveWholeWhateverTheirLength)
{
    // The accent cases depend on this taking two bytes. 200 of them make 400 bytes, and a leading
    // "x" shifts every character boundary by one byte.
    const std::string e = "\u00e9"; // two bytes in UTF-8
    auto repeat = [](const std::string& unit, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i)
            out += unit;
        return out;
    };
    struct Case {
        std::string column;
        std::optional<std::string> value; // the column's default; nullopt: none
    };
    const std::vector<Case> cases = {
        {"first", "1"},
        {"no_default", std::nullopt},
        {"empty", ""},
        {"short_text", "abc"},
        {"x253", repeat("x", 253)},
        {"x254", repeat("x", 254)},
        {"x255", repeat("x", 255)},
        {"x256", repeat("x", 256)},
        {"x300", repeat("x", 300)},
        {"accents_even", repeat(e, 200)},
        {"accents_odd", "x" + repeat(e, 200)},
        {"long_text", repeat("0123456789", 1000)},
        {"gr\u00f6\u00dfe_" + repeat(e, 20), "\u65e5\u672c" + repeat(e, 130)},
        {"last", "z"},
    };
    std::string create = "CREATE TABLE texts (";
    for (const Case& c : cases) {
        // The first column gets no leading comma. Which column is first is found by comparing its
        // address with cases.front().
        create += (&c == &cases.front() ? "\"" : ", \"") + c.column + "\" TEXT";
        if (c.value)
            create += " DEFAULT '" + *c.value + "'";
        // The server's driver gives no long default, but check clauses of any length.
        if (c.value && IsPostgres())
            create += " CONSTRAINT \"ck_" + c.column + "\" CHECK (\"" + c.column + "\" <> '" + *c.value + "')";
    }
    Exec(create + ")");

    const auto columns = Rows(adSchemaColumns, {None, None, S("texts")});
    // Rows come back in ordinal order, so row i belongs to case i.
    ASSERT_EQ(columns.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Row& r = columns[i];
        SCOPED_TRACE(c.column);
        EXPECT_EQ(r.at("COLUMN_NAME").ToString(), c.column);
        EXPECT_EQ(r.at("TABLE_NAME").ToString(), "texts");
        EXPECT_EQ(r.at("ORDINAL_POSITION").ToLong(), static_cast<long>(i + 1));
        if (!c.value) {
            EXPECT_TRUE(r.at("COLUMN_DEFAULT").IsNull());
            continue;
        }
        // SQLite keeps the default's value (an empty default is empty text, not NULL), the
        // server the expression, which its driver gives as "TRUNCATE" past some length.
        ASSERT_FALSE(r.at("COLUMN_DEFAULT").IsNull());
        if (!IsPostgres()) {
            EXPECT_EQ(r.at("COLUMN_DEFAULT").ToString(), *c.value);
        } else if (c.value->size() < 200) {
            EXPECT_EQ(r.at("COLUMN_DEFAULT").ToString(), "'" + *c.value + "'::text");
        }
    }
    if (!IsPostgres())
        return;
    std::map<std::string, std::string> clauses;
    // The second restriction is the constraint schema, public.
    for (const Row& r : Rows(adSchemaCheckConstraints, {None, S("public")}))
        clauses[r.at("CONSTRAINT_NAME").ToString()] = r.at("CHECK_CLAUSE").ToString();
    for (const Case& c : cases) {
        if (!c.value)
            continue;
        SCOPED_TRACE(c.column);
        ASSERT_EQ(clauses.count("ck_" + c.column), 1u);
        // The clause must contain the whole value, followed by the cast and closing parenthesis,
        // so a cut-off value fails.
        EXPECT_NE(clauses["ck_" + c.column].find("'" + *c.value + "'::text)"), std::string::npos);
    }
}

TEST_P(SchemaRowsetsTest, PrimaryKeysComeInKeyOrder)
{
    auto keys = Rows(adSchemaPrimaryKeys, {None, None, S("orders")});
    // Column order follows the key definition, not the table, even where the two agree.
    EXPECT_EQ(Values(keys, "COLUMN_NAME"), (std::vector<std::string>{"order_id", "line_no"}));
    EXPECT_EQ(Values(keys, "ORDINAL"), (std::vector<std::string>{"1", "2"}));
    if (IsPostgres()) {
        EXPECT_EQ(ValueSet(keys, "PK_NAME"), std::set<std::string>{"orders_pkey"});
    }

    // Without a table every table's key is listed, though the driver needs a table per call.
    auto all = Rows(adSchemaPrimaryKeys);
    EXPECT_EQ(ValueSet(all, "TABLE_NAME"), (std::set<std::string>{"customers", "orders"}));
    // customers has one key column and orders two. A_B and AXB have none.
    EXPECT_EQ(all.size(), 3u);
}

TEST_P(SchemaRowsetsTest, ForeignKeysFromEitherSide)
{
    // Referencing side (the Relationships page's second read) and referenced side (its first).
    for (const auto& restrictions : {std::vector<_variant_t>{None, None, None, None, None, S("orders")},
                                     std::vector<_variant_t>{None, None, S("customers")}}) {
        // Both restriction forms must produce the same single key row.
        auto keys = Rows(adSchemaForeignKeys, restrictions);
        ASSERT_EQ(keys.size(), 1u);
        const Row& k = keys[0];
        EXPECT_EQ(k.at("PK_TABLE_NAME").ToString(), "customers");
        EXPECT_EQ(k.at("PK_COLUMN_NAME").ToString(), "id");
        EXPECT_EQ(k.at("FK_TABLE_NAME").ToString(), "orders");
        EXPECT_EQ(k.at("FK_COLUMN_NAME").ToString(), "customer_id");
        // The schema is printed as "<null>" when NULL, so it compares with Schema() on both
        // drivers.
        EXPECT_EQ(k.at("FK_TABLE_SCHEMA").IsNull() ? "<null>" : k.at("FK_TABLE_SCHEMA").ToString(), Schema());
        EXPECT_EQ(k.at("ORDINAL").ToLong(), 1);
        EXPECT_EQ(k.at("DELETE_RULE").ToString(), "CASCADE");
        EXPECT_EQ(k.at("UPDATE_RULE").ToString(), "NO ACTION");
        if (IsPostgres()) {
            EXPECT_EQ(k.at("FK_NAME").ToString(), "fk_orders_customer");
            EXPECT_EQ(k.at("PK_NAME").ToString(), "customers_pkey");
            EXPECT_EQ(k.at("DEFERRABILITY").ToLong(), 1); // initially deferred
        }
    }
    // The third slot restricts the referenced table, and nothing references orders.
    EXPECT_TRUE(Rows(adSchemaForeignKeys, {None, None, S("orders")}).empty());
    // Unrestricted, every table is asked.
    EXPECT_EQ(Rows(adSchemaForeignKeys).size(), 1u);
}

TEST_P(SchemaRowsetsTest, KeysOfEveryTableReadAsEachTablesKeys)
{
    // Without a table name the keys of a whole database are read at once; every field reads as
    // when the tables are asked one at a time, also for a table of the same name in another schema.
    if (IsPostgres()) {
        Exec("CREATE SCHEMA other");
        // Its key columns are listed as (b, a), and its foreign key rules differ from the public
        // one. Both make rows that would show up if the bulk read mixed up the two tables named
        // orders.
        Exec("CREATE TABLE other.orders (a INTEGER, b INTEGER, PRIMARY KEY (b, a), CONSTRAINT fk_other FOREIGN KEY "
             "(a) REFERENCES public.customers (id) ON UPDATE SET NULL ON DELETE RESTRICT)");
    }
    // Turns each row into one "name=value;" line in Row's alphabetical column order, then sorts
    // the lines. The two reads may therefore return rows in different orders.
    const auto text = [](const std::vector<Row>& rows) {
        std::vector<std::string> out;
        for (const Row& row : rows) {
            std::string line;
            for (const auto& [name, value] : row)
                line += name + "=" + (value.IsNull() ? "<null>" : value.ToString()) + ";";
            out.push_back(line);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    struct Case {
        SchemaEnum schema;
        size_t tableRestriction;
        size_t rows;
    };
    // PostgreSQL adds other.orders, with two key columns and one foreign key, to the 3 key rows
    // and 1 foreign key.
    for (const Case& c : {Case{adSchemaPrimaryKeys, 2, IsPostgres() ? 5u : 3u},
                          Case{adSchemaForeignKeys, 5, IsPostgres() ? 2u : 1u}}) {
        std::vector<Row> byTable;
        std::vector<std::pair<const char*, const char*>> tables = {
            {"public", "customers"}, {"public", "orders"}, {"public", "A_B"}, {"public", "AXB"}};
        if (IsPostgres())
            tables.push_back({"other", "orders"});
        for (const auto& [schema, table] : tables) {
            // The extra slots stay empty and are therefore unrestricted.
            std::vector<_variant_t> restrictions(c.tableRestriction + 1);
            // The schema slot sits just before the table name. It is set only on PostgreSQL,
            // because SQLite reports no schema to match.
            if (IsPostgres())
                restrictions[c.tableRestriction - 1] = S(schema);
            restrictions[c.tableRestriction] = S(table);
            for (Row& row : Rows(c.schema, restrictions))
                byTable.push_back(std::move(row));
        }
        const std::vector<Row> all = Rows(c.schema);
        EXPECT_EQ(all.size(), c.rows) << c.schema;
        EXPECT_EQ(text(all), text(byTable)) << c.schema;
    }
}

// A rowset handed over row by row as it is read gives the rows OpenSchema keeps, in the same
// order; a failure of the taker ends the read and leaves the connection free for the next one.
TEST_P(SchemaRowsetsTest, RowsHandedOverAsTheyAreReadMatchTheRowset)
{
    struct Case {
        SchemaEnum schema;
        std::vector<_variant_t> restrictions;
    };
    // Both unrestricted and restricted reads are covered, including the key rowsets that are
    // gathered table by table.
    for (const Case& c : {Case{adSchemaColumns, {}}, Case{adSchemaColumns, {None, None, S("orders")}},
                          Case{adSchemaTables, {None, None, None, S("TABLE")}}, Case{adSchemaPrimaryKeys, {}},
                          Case{adSchemaForeignKeys, {}}}) {
        std::vector<Row> handed;
        RecordsetPtr first;
        m_cn->ReadSchema(c.schema, c.restrictions, [&](const RecordsetPtr& row) {
            if (!first)
                first = row;
            // The callback receives the same recordset every time, refilled with the current row.
            EXPECT_EQ(row, first) << "every row comes in the same recordset";
            std::vector<Row> one = ReadAll(row);
            ASSERT_EQ(one.size(), 1u) << "the recordset holds the row handed over alone";
            handed.push_back(std::move(one.front()));
        });
        const std::vector<Row> kept = Rows(c.schema, c.restrictions);
        EXPECT_FALSE(kept.empty()) << c.schema;
        // Row equality here also requires the same order as OpenSchema.
        EXPECT_EQ(handed, kept) << c.schema;
    }

    int taken = 0;
    // A throwing callback stops the read after the second row, and the exception reaches the
    // caller unchanged.
    EXPECT_THROW(m_cn->ReadSchema(adSchemaColumns, {}, [&](const RecordsetPtr&) {
        if (++taken == 2)
            throw std::runtime_error("enough");
    }),
                 std::runtime_error);
    EXPECT_EQ(taken, 2);
    // The connection answers the next schema request normally after the aborted read.
    EXPECT_EQ(Values(Rows(adSchemaColumns, {None, None, S("AXB")}), "COLUMN_NAME"),
              (std::vector<std::string>{"y", "z"}));
    // A null callback is rejected as an invalid argument.
    EXPECT_EQ(Failure([&] { m_cn->ReadSchema(adSchemaColumns, {}, nullptr); }),
              MakeControlHResult(adErrInvalidArgument));
}

TEST_P(SchemaRowsetsTest, IndexesFlagKeysUniquenessAndOrder)
{
    auto indexes = Rows(adSchemaIndexes, {None, None, None, None, S("customers")});
    EXPECT_EQ(ValueSet(indexes, "TABLE_NAME"), std::set<std::string>{"customers"});
    // The index rows carry the table's catalog and schema, which the Indexes page compares.
    EXPECT_EQ(ValueSet(indexes, "INDEX_SCHEMA"), std::set<std::string>{Schema()});
    const Row& byName = Find(indexes, "INDEX_NAME", "ix_customers_name");
    EXPECT_EQ(byName.at("COLUMN_NAME").ToString(), "name");
    EXPECT_TRUE(byName.at("UNIQUE").ToBool());
    EXPECT_FALSE(byName.at("PRIMARY_KEY").ToBool());
    EXPECT_FALSE(byName.at("CLUSTERED").ToBool());
    // COLLATION arrives as a 16-bit signed variant.
    EXPECT_EQ(byName.at("COLLATION").vt, VT_I2);
    if (IsPostgres()) {
        // Descending; the SQLite driver reports every index column as ascending.
        EXPECT_EQ(byName.at("COLLATION").ToLong(), 2);
    }

    // The composite key's index is recognised as the primary key: by name on PostgreSQL, by
    // its columns on SQLite, whose key indexes have no key name.
    auto orderIndexes = Rows(adSchemaIndexes, {None, None, None, None, S("orders")});
    std::vector<std::string> keyColumns;
    for (const Row& r : orderIndexes)
        if (r.at("PRIMARY_KEY").ToBool())
            keyColumns.push_back(r.at("COLUMN_NAME").ToString());
    EXPECT_EQ(keyColumns, (std::vector<std::string>{"order_id", "line_no"}));

    // INDEX_NAME restriction.
    EXPECT_EQ(Rows(adSchemaIndexes, {None, None, S("ix_customers_name"), None, S("customers")}).size(), 1u);
}

TEST_P(SchemaRowsetsTest, ProceduresParametersAndResultColumns)
{
    if (IsSqlite()) {
        // No stored procedures: empty rowsets, not errors.
        for (SchemaEnum s : {adSchemaProcedures, adSchemaProcedureParameters, adSchemaProcedureColumns}) {
            auto rs = m_cn->OpenSchema(s);
            // An empty rowset is at BOF and EOF at once.
            EXPECT_TRUE(rs->IsBOF() && rs->IsEOF());
        }
        return;
    }
    auto procedures = Rows(adSchemaProcedures, {None, S("public")});
    EXPECT_EQ(ValueSet(procedures, "PROCEDURE_NAME"), (std::set<std::string>{"add_tax", "order_notes"}));
    const Row& addTax = Find(procedures, "PROCEDURE_NAME", "add_tax");
    EXPECT_EQ(addTax.at("PROCEDURE_TYPE").vt, VT_I2);
    EXPECT_EQ(addTax.at("PROCEDURE_TYPE").ToLong(), 3); // a function
    EXPECT_EQ(addTax.at("PROCEDURE_SCHEMA").ToString(), "public");

    // Parameters with their directions (input, input/output, output), in order.
    auto parameters = Rows(adSchemaProcedureParameters, {None, S("public"), S("add_tax")});
    EXPECT_EQ(Values(parameters, "PARAMETER_NAME"), (std::vector<std::string>{"amount", "total", "rate"}));
    EXPECT_EQ(Values(parameters, "PARAMETER_TYPE"), (std::vector<std::string>{"1", "2", "3"}));
    // Values gives text, so the expected ADO type numbers are converted to strings.
    EXPECT_EQ(Values(parameters, "DATA_TYPE"),
              (std::vector<std::string>{std::to_string(adNumeric), std::to_string(adNumeric),
                                        std::to_string(adInteger)}));
    // OUT parameters of add_tax count as parameters, not result columns, so this rowset is empty.
    EXPECT_TRUE(Rows(adSchemaProcedureColumns, {None, S("public"), S("add_tax")}).empty());

    // A function returning a table: its argument is a parameter, its columns result columns.
    EXPECT_EQ(Values(Rows(adSchemaProcedureParameters, {None, S("public"), S("order_notes")}), "PARAMETER_NAME"),
              std::vector<std::string>{"p_order"});
    auto result = Rows(adSchemaProcedureColumns, {None, S("public"), S("order_notes")});
    EXPECT_EQ(Values(result, "COLUMN_NAME"), (std::vector<std::string>{"line_no", "note"}));
    EXPECT_EQ(Values(result, "ROWSET_NUMBER"), (std::vector<std::string>{"1", "1"}));

    // The fourth restriction names one parameter.
    EXPECT_EQ(Values(Rows(adSchemaProcedureParameters, {None, None, S("add_tax"), S("total")}), "PARAMETER_TYPE"),
              std::vector<std::string>{"2"});
}

TEST_P(SchemaRowsetsTest, ConstraintsComeFromTheInformationSchema)
{
    if (IsSqlite()) {
        for (SchemaEnum s : {adSchemaTableConstraints, adSchemaCheckConstraints}) {
            EXPECT_EQ(Failure([&] { m_cn->OpenSchema(s); }), MakeControlHResult(adErrFeatureNotAvailable));
            // The Errors collection holds just the one error for this call. This holds on the
            // second pass too, so earlier errors do not pile up.
            ASSERT_EQ(m_cn->GetErrors()->GetCount(), 1);
            EXPECT_EQ(m_cn->GetErrors()->GetItem(0)->GetNumber(), MakeControlHResult(adErrFeatureNotAvailable));
        }
        return;
    }
    const std::string db = Catalog();
    // The Constraints page's restrictions: the table's catalog and schema twice, and its name.
    auto constraints = Rows(adSchemaTableConstraints, {S(db.c_str()), S("public"), None, S(db.c_str()),
                                                       S("public"), S("orders"), None});
    EXPECT_EQ(ValueSet(constraints, "TABLE_NAME"), std::set<std::string>{"orders"});
    const Row& fk = Find(constraints, "CONSTRAINT_NAME", "fk_orders_customer");
    EXPECT_EQ(fk.at("CONSTRAINT_TYPE").ToString(), "FOREIGN KEY");
    EXPECT_EQ(fk.at("IS_DEFERRABLE").vt, VT_BOOL);
    EXPECT_TRUE(fk.at("IS_DEFERRABLE").ToBool());
    EXPECT_TRUE(fk.at("INITIALLY_DEFERRED").ToBool());
    // The primary key constraint is not deferrable.
    EXPECT_FALSE(Find(constraints, "CONSTRAINT_TYPE", "PRIMARY KEY").at("IS_DEFERRABLE").ToBool());

    auto checks = Rows(adSchemaCheckConstraints, {S(db.c_str()), S("public"), S("ck_balance")});
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_NE(checks[0].at("CHECK_CLAUSE").ToString().find("balance >= "), std::string::npos);
    // A catalog that does not exist gives no rows, not an error.
    EXPECT_TRUE(Rows(adSchemaCheckConstraints, {S("elsewhere")}).empty());

    // A clause longer than one read of the driver's data arrives whole.
    std::string values;
    for (int i = 0; i < 300; ++i)
        values += fmt::format("{}'code{:04}'", i ? ", " : "", i);
    Exec(fmt::format("CREATE TABLE codes (code VARCHAR(8) CONSTRAINT ck_code CHECK (code IN ({})))", values));
    auto longCheck = Rows(adSchemaCheckConstraints, {None, None, S("ck_code")});
    ASSERT_EQ(longCheck.size(), 1u);
    const std::string clause = longCheck[0].at("CHECK_CLAUSE").ToString();
    // More than 4000 characters requires what the server adds when it prints the clause on top of
    // the 3,598 in the list. Finding both ends then shows that nothing was cut off.
    EXPECT_GT(clause.size(), 4000u);
    EXPECT_NE(clause.find("code0000"), std::string::npos);
    EXPECT_NE(clause.find("code0299"), std::string::npos);
}

// The driver's ANSI build reaches the same catalog as its Unicode one: the same constraints of
// a table whose name is not ASCII, with their check clause.
TEST_P(SchemaRowsetsTest, ConstraintsReadAlikeThroughEitherBuildOfTheDriver)
{
    if (!IsPostgres())
        GTEST_SKIP() << "only the server's driver comes in two builds";
    Exec("CREATE TABLE \"Größe\" (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers (id), "
         "\"maß\" INTEGER CONSTRAINT \"ck_maß\" CHECK (\"maß\" > 0))");
    const std::string unicode = torvane::test::PostgresConnectionString();
    // The ANSI connection string is the Unicode one with only the driver name swapped.
    const size_t driver = unicode.find("PostgreSQL Unicode");
    ASSERT_NE(driver, std::string::npos) << unicode;
    std::string ansi = unicode;
    ansi.replace(driver, std::string("PostgreSQL Unicode").size(), "PostgreSQL ANSI");
    for (const std::string& connect : {unicode, ansi}) {
        SCOPED_TRACE(connect);
        ConnectionPtr cn = Connection::Create();
        cn->Open(connect);
        // The fifth and sixth slots restrict the table's schema and name.
        auto constraints = ReadAll(cn->OpenSchema(adSchemaTableConstraints, {None, None, None, None, S("public"), S("Größe"), None}));
        EXPECT_EQ(ValueSet(constraints, "CONSTRAINT_TYPE"), (std::set<std::string>{"PRIMARY KEY", "FOREIGN KEY", "CHECK"}));
        auto checks = ReadAll(cn->OpenSchema(adSchemaCheckConstraints, {None, S("public"), S("ck_maß")}));
        ASSERT_EQ(checks.size(), 1u);
        EXPECT_NE(checks[0].at("CHECK_CLAUSE").ToString().find("maß"), std::string::npos);
    }
}

TEST_P(SchemaRowsetsTest, PrivilegesListEveryGrantee)
{
    if (IsSqlite()) {
        // The driver makes privilege rows up, so they are not offered at all.
        for (SchemaEnum s : {adSchemaTablePrivileges, adSchemaColumnPrivileges})
            EXPECT_EQ(Failure([&] { m_cn->OpenSchema(s, {None, None, S("customers")}); }),
                      MakeControlHResult(adErrFeatureNotAvailable));
        return;
    }
    auto table = Rows(adSchemaTablePrivileges, {None, None, S("customers")});
    // Three grantees hold privileges on customers: PUBLIC through the SELECT grant, the role, and
    // the grantee named torvane.
    EXPECT_EQ(ValueSet(table, "GRANTEE"), (std::set<std::string>{"PUBLIC", "torvane", m_role}));
    std::set<std::string> publicPrivileges, rolePrivileges;
    for (const Row& r : table) {
        if (r.at("GRANTEE").ToString() == "PUBLIC")
            publicPrivileges.insert(r.at("PRIVILEGE_TYPE").ToString());
        if (r.at("GRANTEE").ToString() == m_role)
            rolePrivileges.insert(r.at("PRIVILEGE_TYPE").ToString());
    }
    EXPECT_EQ(publicPrivileges, std::set<std::string>{"SELECT"});
    // UPDATE on name is a column grant and so is absent from table privileges.
    EXPECT_EQ(rolePrivileges, std::set<std::string>{"INSERT"});
    EXPECT_EQ(Find(table, "GRANTEE", m_role).at("IS_GRANTABLE").vt, VT_BOOL);

    // GRANTEE (fifth) is a restriction the database applies; "" is a real value.
    EXPECT_EQ(ValueSet(Rows(adSchemaTablePrivileges, {None, None, S("customers"), None, S(m_role.c_str())}), "GRANTEE"),
              std::set<std::string>{m_role});
    // Empty text restricts to a grantee with an empty name and matches none, unlike None.
    EXPECT_TRUE(Rows(adSchemaTablePrivileges, {None, None, S("customers"), None, S("")}).empty());

    auto column = Rows(adSchemaColumnPrivileges, {None, None, S("customers"), S("name"), None, S(m_role.c_str())});
    EXPECT_EQ(ValueSet(column, "PRIVILEGE_TYPE"), (std::set<std::string>{"INSERT", "UPDATE"}));
    EXPECT_EQ(ValueSet(column, "COLUMN_NAME"), std::set<std::string>{"name"});
    EXPECT_TRUE(Rows(adSchemaColumnPrivileges, {None, None, S("customers"), S("id"), None, S(m_role.c_str())})
                    .size() == 1u); // the table-wide INSERT only
}

TEST_P(SchemaRowsetsTest, ProviderTypesMarkOneBestMatchPerType)
{
    auto types = Rows(adSchemaProviderTypes);
    ASSERT_FALSE(types.empty());
    std::map<long, int> bestMatches;
    for (const Row& r : types) {
        SCOPED_TRACE(r.at("TYPE_NAME").ToString());
        ASSERT_EQ(r.at("DATA_TYPE").vt, VT_UI2);
        long searchable = r.at("SEARCHABLE").ToLong();
        EXPECT_GE(searchable, 1);
        EXPECT_LE(searchable, 4);
        if (r.at("BEST_MATCH").ToBool())
            ++bestMatches[r.at("DATA_TYPE").ToLong()];
        // Adds a zero count only for a type not seen yet. A type with no best match therefore
        // stays at 0 and fails the check below.
        bestMatches.emplace(r.at("DATA_TYPE").ToLong(), 0);
    }
    for (auto [type, count] : bestMatches)
        EXPECT_EQ(count, 1) << "DATA_TYPE " << type;

    const Row& integer = Find(types, "DATA_TYPE", std::to_string(adInteger));
    EXPECT_TRUE(integer.at("IS_FIXEDLENGTH").ToBool());
    EXPECT_FALSE(integer.at("IS_LONG").ToBool());
    const Row& varchar = Find(types, "TYPE_NAME", "varchar");
    EXPECT_FALSE(varchar.at("IS_FIXEDLENGTH").ToBool());
    EXPECT_EQ(varchar.at("LITERAL_PREFIX").ToString(), "'");

    // DATA_TYPE restriction.
    auto integers = Rows(adSchemaProviderTypes, {_variant_t(static_cast<int16_t>(adInteger))});
    EXPECT_EQ(ValueSet(integers, "DATA_TYPE"), std::set<std::string>{std::to_string(adInteger)});
    // The second slot restricts BEST_MATCH. With exactly one best match per type, the row count
    // equals the number of distinct types.
    auto best = Rows(adSchemaProviderTypes, {None, _variant_t(true)});
    EXPECT_EQ(best.size(), bestMatches.size());
}

TEST_P(SchemaRowsetsTest, KeywordsAndLiterals)
{
    auto keywords = Values(Rows(adSchemaDBInfoKeywords), "Keyword");
    std::set<std::string> unique(keywords.begin(), keywords.end());
    // Duplicate keywords would make the set smaller than the list.
    EXPECT_EQ(unique.size(), keywords.size());
    for (const char* word : {"SELECT", "ROWS", "SCHEMA", "END-EXEC", "ZONE"})
        EXPECT_TRUE(unique.count(word)) << word;

    // The query window finds the quote characters as the field after "QUOTE" / "QUOTE_SUFFIX".
    auto literals = Rows(adSchemaDBInfoLiterals);
    EXPECT_EQ(Find(literals, "LiteralName", "QUOTE").at("LiteralValue").ToString(), "\"");
    EXPECT_EQ(Find(literals, "LiteralName", "QUOTE_SUFFIX").at("LiteralValue").ToString(), "\"");
    EXPECT_EQ(Find(literals, "LiteralName", "LIKE_PERCENT").at("LiteralValue").ToString(), "%");
    EXPECT_EQ(Find(literals, "LiteralName", "QUOTE").at("Literal").ToLong(), 15);
    // Catalog literals only where the database has catalogs.
    EXPECT_EQ(ValueSet(literals, "LiteralName").count("CATALOG_NAME"), IsPostgres() ? 1u : 0u);
    EXPECT_EQ(ValueSet(Rows(adSchemaCatalogs), "CATALOG_NAME"),
              IsPostgres() ? std::set<std::string>{Catalog()} : std::set<std::string>{});
}

TEST_P(SchemaRowsetsTest, UnsupportedRowsetsAndBadRestrictionsFail)
{
    struct Case {
        SchemaEnum schema;
        std::vector<_variant_t> restrictions;
        long number;
    };
    // The tables rowset accepts four restrictions and the keywords rowset none. The provider types
    // rowset's first slot must be numeric.
    const std::vector<Case> cases = {
        {adSchemaAsserts, {}, adErrFeatureNotAvailable},
        {adSchemaViews, {}, adErrFeatureNotAvailable},
        {adSchemaProviderSpecific, {}, adErrFeatureNotAvailable},
        {adSchemaTables, {None, None, None, None, S("fifth")}, adErrInvalidArgument},
        {adSchemaDBInfoKeywords, {S("any")}, adErrInvalidArgument},
        {adSchemaProviderTypes, {S("not a number")}, adErrInvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        EXPECT_EQ(Failure([&] { m_cn->OpenSchema(c.schema, c.restrictions); }), MakeControlHResult(c.number));
        // Each failure leaves exactly one error, with the same number, in the connection's Errors
        // collection.
        ASSERT_EQ(m_cn->GetErrors()->GetCount(), 1);
        EXPECT_EQ(m_cn->GetErrors()->GetItem(0)->GetNumber(), MakeControlHResult(c.number));
    }
    // Trailing empty restrictions are no restrictions.
    EXPECT_EQ(Rows(adSchemaTables, {None, None, S("orders"), None, None, None}).size(), 1u);
}

TEST_P(SchemaRowsetsTest, DriverFailuresFillErrors)
{
    // Ends every other session on the test database, which includes m_cn's, but not the admin
    // connection's own session.
    if (IsPostgres()) {
        // The server ends the session under the connection.
        torvane::test::ExecDirect(torvane::test::PostgresAdminConnectionString(),
                                  fmt::format("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                              "WHERE datname = '{}' AND pid <> pg_backend_pid()",
                                              torvane::test::PostgresDatabaseName()));
    } else {
        // The database file is overwritten with text under the connection.
        const std::string& cs = ConnectionString();
        // "Database=" is 9 characters long. The path runs up to the next ';', or to the end of the
        // string when there is none.
        std::string path = cs.substr(cs.find("Database=") + 9);
        path = path.substr(0, path.find(';'));
        FILE* f = fopen(path.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::string junk(4096, 'x');
        // Overwrites the first 4096 bytes, which keeps the file present but unreadable as a
        // database.
        fwrite(junk.data(), 1, junk.size(), f);
        fclose(f);
    }
    // A failure inside the driver surfaces as E_FAIL, with the driver's message and a
    // five-character SQLSTATE recorded in Errors.
    EXPECT_EQ(Failure([&] { m_cn->OpenSchema(adSchemaColumns, {None, None, S("customers")}); }), E_FAIL);
    ASSERT_GE(m_cn->GetErrors()->GetCount(), 1);
    auto error = m_cn->GetErrors()->GetItem(0);
    EXPECT_FALSE(error->GetDescription().empty());
    EXPECT_EQ(error->GetSQLState().size(), 5u);
}

// The rowset is read to its end and its statement freed before OpenSchema returns, so the
// connection can run its next statement at once, even on a driver that allows one at a time.
TEST_P(SchemaRowsetsTest, ConnectionIsFreeWhileARowsetIsOpen)
{
    auto tables = m_cn->OpenSchema(adSchemaTables);
    auto columns = m_cn->OpenSchema(adSchemaColumns, {None, None, S("AXB")});
    // The drop succeeds even though two rowsets are still open.
    m_cn->Execute("DROP TABLE \"AXB\"");
    EXPECT_TRUE(Rows(adSchemaTables, {None, None, S("AXB")}).empty());
    EXPECT_EQ(ReadAll(columns).size(), 2u);
    // Both rowsets were filled before the drop: the tables rowset still holds its 5 rows (four
    // tables and the view), including AXB.
    EXPECT_EQ(ReadAll(tables).size(), 5u);
}

// Whether a driver reports catalogs and schemas is the open connection's: opened again on the
// other driver, the same connection object describes the new database's tables as that driver does.
TEST_P(SchemaRowsetsTest, AConnectionOpenedAgainOnTheOtherDriverReadsItsCatalogsAnew)
{
    if (!torvane::test::PostgresConfigured())
        GTEST_SKIP() << "needs the PostgreSQL server as well";
    EXPECT_EQ(Values(Rows(adSchemaColumns, {None, None, S("AXB")}), "TABLE_SCHEMA"),
              std::vector<std::string>(2, Schema()));
    const std::string other = torvane::test::CleanDatabaseConnectionString(
        IsPostgres() ? torvane::test::Driver::SQLite : torvane::test::Driver::PostgreSQL);
    // The table is created through a separate connection on the other driver's clean database.
    torvane::test::ExecDirect(other, "CREATE TABLE reopened (a INTEGER, b INTEGER)");
    m_cn->Close();
    m_cn->Open(other);
    const auto columns = Rows(adSchemaColumns, {None, None, S("reopened")});
    EXPECT_EQ(Values(columns, "COLUMN_NAME"), (std::vector<std::string>{"a", "b"}));
    // Schemas swap with the driver: SQLite's NULL is printed as "<null>", and PostgreSQL's shows
    // as public.
    EXPECT_EQ(Values(columns, "TABLE_SCHEMA"), std::vector<std::string>(2, IsPostgres() ? "<null>" : "public"));
}

TORVANE_INSTANTIATE_FOR_DRIVERS(SchemaRowsetsTest);
