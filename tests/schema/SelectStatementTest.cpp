// The row-limited SELECT per dialect, the T-SQL row count, the Save As file name and the text
// handed to the editor, as tables.
#include "schemacore/SelectStatement.h"

#include "tests/common/WxStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// An unknown name, including "", leaves every flag off, which is the generic rule; "tsql+mysql"
// turns on both flags, Informix is recognised by its DBMS name and OLAP by an MSOLAP provider in
// the connection string.
CSelectDialect Dialect(const char* which)
{
    CSelectDialect d;
    const std::string w = which;
    d.oracle = w == "oracle";
    d.db2 = w == "db2";
    d.jet = w == "jet";
    d.foxPro = w == "foxpro";
    d.mySql = w == "mysql";
    d.tSql = w == "tsql" || w == "tsql+mysql";
    if (w == "tsql+mysql")
        d.mySql = true;
    if (w == "informix")
        d.dbmsNameUpper = "INFORMIX";
    if (w == "olap")
        d.connectionString = "Provider=MSOLAP;Data Source=cube";
    return d;
}

// Rows -1 means no limit, 0 means columns only, and a positive count means that many rows; for
// example Oracle with 10 rows gets ROWNUM < 11, since the count plus one bounds it.
TEST(RowLimitedSelect, EachDialectAsTheRulesSay)
{
    const struct {
        const char* dialect;
        bool columnNode;
        int rows;
        const char* sql;
    } cases[] = {
        // The generic rule: SQLite and PostgreSQL, where the row limit is the run's maximum.
        {"", false, -1, "SELECT [OrderID], [Total] FROM [dbo].[Orders]"},
        {"", false, 10, "SELECT [OrderID], [Total] FROM [dbo].[Orders]"},
        {"", false, 0, "SELECT [OrderID], [Total] FROM [dbo].[Orders] WHERE 1 = 2"},
        {"", true, 0, "SELECT [OrderID], [Total] FROM [dbo].[Orders] WHERE 1 = 2"},
        {"olap", false, 0, "SELECT [OrderID], [Total] FROM [dbo].[Orders]"},
        {"olap", true, 0, "SELECT [OrderID], [Total] FROM [dbo].[Orders] WHERE 1 = 2"},
        {"oracle", false, 10, "SELECT [OrderID], [Total] FROM [dbo].[Orders] WHERE ROWNUM < 11"},
        {"oracle", false, 0, "SELECT [OrderID], [Total] FROM [dbo].[Orders] WHERE ROWNUM < 1"},
        {"oracle", false, -1, "SELECT [OrderID], [Total] FROM [dbo].[Orders]"},
        {"db2", false, 10, "SELECT [OrderID], [Total] FROM [dbo].[Orders] FETCH FIRST 10 ROWS ONLY"},
        {"db2", true, 0, "SELECT [OrderID], [Total] FROM [dbo].[Orders] WHERE 1 = 2"},
        {"jet", false, 10, "SELECT TOP 10 [OrderID], [Total] FROM [dbo].[Orders]"},
        {"jet", false, 0, "SELECT [OrderID], [Total] FROM [dbo].[Orders] WHERE 1 = 2"},
        {"foxpro", false, 5, "SELECT TOP 5 [OrderID], [Total] FROM [dbo].[Orders] ORDER BY 1"},
        {"foxpro", false, 0, "SELECT [OrderID], [Total] FROM [dbo].[Orders] WHERE 1 = 2"},
        {"informix", false, 10, "SELECT FIRST 10 [OrderID], [Total] FROM [dbo].[Orders]"},
        {"informix", false, 0, "SELECT [OrderID], [Total] FROM [dbo].[Orders] WHERE 1 = 2"},
        {"mysql", false, 10, "SELECT [OrderID], [Total] FROM [dbo].[Orders] LIMIT 10"},
        {"mysql", false, 0, "SELECT [OrderID], [Total] FROM [dbo].[Orders] LIMIT 0"},
        // The worked example of a T-SQL server.
        {"tsql", false, 10, "SET ROWCOUNT 10\nSELECT [OrderID], [Total] FROM [dbo].[Orders]\nSET ROWCOUNT 0"},
        {"tsql", false, -1, "SET ROWCOUNT 0\nSELECT [OrderID], [Total] FROM [dbo].[Orders]"},
        {"tsql", false, 0, "SELECT [OrderID], [Total] FROM [dbo].[Orders] WHERE 1 = 2"},
        // Both flags: the dialect's rule, then the row count around it.
        {"tsql+mysql", false, 3, "SET ROWCOUNT 3\nSELECT [OrderID], [Total] FROM [dbo].[Orders] LIMIT 3\nSET ROWCOUNT 0"},
    };
    // Each case is traced as its dialect, row count and "columns", so "oracle 10" names a failing
    // row.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialect) + " " + std::to_string(c.rows) + (c.columnNode ? " columns" : ""));
        // The generic dialect adds no limit for 10 rows; only 0 becomes WHERE 1 = 2, and for OLAP
        // only on a column node.
        EXPECT_EQ(BuildRowLimitedSelect(Dialect(c.dialect), "[dbo].[Orders]", "[OrderID], [Total]", c.columnNode,
                                        c.rows),
                  c.sql);
    }
    // The Jet example: no schema.
    EXPECT_EQ(BuildRowLimitedSelect(Dialect("jet"), "[Orders]", "[OrderID], [Total]", false, 10),
              "SELECT TOP 10 [OrderID], [Total] FROM [Orders]");
}

// Only -1 gets a bare SET ROWCOUNT 0 in front; a positive count is set before the statement and
// reset to 0 after it; 0 and other negative counts leave the text as it was.
TEST(RowLimitedSelect, SetRowcountWrapping)
{
    const struct {
        int rows;
        const char* sql;
    } cases[] = {
        {-1, "SET ROWCOUNT 0\nSELECT 1"},
        {1, "SET ROWCOUNT 1\nSELECT 1\nSET ROWCOUNT 0"},
        {999999999, "SET ROWCOUNT 999999999\nSELECT 1\nSET ROWCOUNT 0"},
        {0, "SELECT 1"},
        {-5, "SELECT 1"},
    };
    for (const auto& c : cases) {
        wxString sql = "SELECT 1";
        WrapSetRowcount(sql, c.rows);
        EXPECT_EQ(sql, c.sql) << c.rows;
    }
}

// The quote prefix and suffix are removed, and dots and spaces become underscores;
// "[dbo].[Orders]._" keeps its unquoted "_" after the dot's "_", giving "dbo_Orders__".
TEST(RowLimitedSelect, SaveAsFileNames)
{
    const struct {
        const char* objectName;
        const char* prefix;
        const char* suffix;
        const char* fileName;
    } cases[] = {
        {"[dbo].[Orders]", "[", "]", "dbo_Orders"},
        {"[dbo].[Orders].[Total]", "[", "]", "dbo_Orders_Total"},
        {"[dbo].[Orders]._", "[", "]", "dbo_Orders__"},
        {"\"public\".\"order lines\"", "\"", "\"", "public_order_lines"},
        {"orders", "", "", "orders"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveAsFileName(c.objectName, c.prefix, c.suffix), c.fileName) << c.objectName;
}

// Existing editor text gets two line ends in front, and the separator, if any, goes on its own
// line after; with "\n" after text, "SELECT 1" starts at 2 and ends at 10, and with CR LF at 4 and
// 12.
TEST(RowLimitedSelect, EditorTextAndSelection)
{
    // The selection is the statement with its ";", without the separator line after it.
    const struct {
        const char* title;
        bool hasText;
        bool terminate;
        const char* separator;
        const char* lineEnd;
        const char* text;
        size_t selectFrom;
        size_t selectTo;
    } cases[] = {
        {"an empty editor", false, false, "GO", "\n", "SELECT 1\nGO", 0, 8},
        {"after text", true, false, "GO", "\n", "\n\nSELECT 1\nGO", 2, 10},
        {"CR LF lines", true, false, "GO", "\r\n", "\r\n\r\nSELECT 1\r\nGO", 4, 12},
        {"no separator", true, false, "", "\n", "\n\nSELECT 1", 2, 10},
        {"a terminating dialect", false, true, "GO", "\n", "SELECT 1;\nGO", 0, 9},
        {"a terminating dialect without separator", true, true, "", "\n", "\n\nSELECT 1;", 2, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const CEditorAppend append = ComposeEditorAppend("SELECT 1", c.hasText, c.terminate, c.separator, c.lineEnd);
        EXPECT_EQ(append.text, c.text);
        EXPECT_EQ(append.selectFrom, c.selectFrom);
        EXPECT_EQ(append.selectTo, c.selectTo);
        // The selected range must be exactly the batch the append reports, so selection and batch
        // cannot drift apart.
        EXPECT_EQ(append.text.Mid(append.selectFrom, append.selectTo - append.selectFrom), append.batch);
    }
}

// True only when a line inside the statement, trimmed of blanks and tabs and in any letter case,
// equals the window's separator; with an empty separator the answer is always false.
TEST(RowLimitedSelect, AStatementIsRefusedExactlyWhenTheSplitterWouldCutIt)
{
    const struct {
        const char* sql;
        bool terminate;
        const char* separator;
        bool splits;
    } cases[] = {
        {"SELECT \"x\" FROM \"plain\"", false, "GO", false},
        {"SELECT \"x\" FROM \"evil\nGO\ndelete from victim\nGO\n\"", false, "GO", true},
        // The splitter's own reading of a separator line: any letter case, blanks and tabs around
        // it, CR LF and lone CR line ends.
        {"SELECT * FROM \"a\n  go\t\nb\"", false, "GO", true},
        {"SELECT * FROM \"a\r\nGo\r\nb\"", false, "GO", true},
        {"SELECT * FROM \"a\rGO\rb\"", false, "GO", true},
        // The separator among other words of a line, or glued to the quote, is no separator line.
        {"SELECT * FROM \"a\nGO on\nb\"", false, "GO", false},
        {"SELECT * FROM \"a\nGO\"", false, "GO", false},
        {"SELECT * FROM \"a\nGO\"", true, "GO", false},
        {"SELECT * FROM \"GOLD\nGOTO\"", false, "GO", false},
        // The window's own separator decides; none means no splitting at all.
        {"SELECT * FROM \"a\nGO\nb\"", false, "RUN", false},
        {"SELECT * FROM \"a\nrun\nb\"", false, "RUN", true},
        {"SELECT * FROM \"a\nGO\nb\"", false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sql << " / " << c.separator);
        EXPECT_EQ(StatementSplitsIntoBatches(c.sql, c.terminate, c.separator), c.splits);
    }
    // The refusal message names the separator in double quotes.
    EXPECT_TRUE(SplittingStatementRefusal("GO").Contains("\"GO\"")) << SplittingStatementRefusal("GO");
}

} // namespace
