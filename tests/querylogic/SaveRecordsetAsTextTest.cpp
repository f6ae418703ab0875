/*
 * Checks SaveRecordsetAsText, which writes a query's recordset to a file as delimited text,
 * against the exact bytes of each file, once for every driver the instantiation names. The fixture
 * seeds table t with rows holding NULL, an embedded comma, quotes, a CR LF, a tab and an empty
 * string, then opens a connection of its own that the tests query through. Every call takes the
 * fixture's m_stop flag by reference, so one test can ask for a stop before the save begins.
 * Failures are checked too: a stop returns false, while a failed write or a missing folder throws,
 * and neither leaves a partial file.
 */
#include "FileSizeLimit.h"
#include "querycore/DelimitedTextWriter.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFiles.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using torvane::test::DatabaseTest;
using torvane::test::FileBytes;
using torvane::test::NewTempPath;

namespace {

class SaveRecordsetAsTextTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Exec("CREATE TABLE t (id INTEGER, name VARCHAR(40), amount DOUBLE PRECISION, note VARCHAR(40))");
        Exec("INSERT INTO t VALUES (1, 'plain', 2.5, NULL)");
        Exec("INSERT INTO t VALUES (2, 'x,y', -0.25, 'say \"hi\"')");
        // Each dialect names its character-code function differently, so the same statements build
        // a value holding CR LF and one holding a tab.
        const std::string chr = IsPostgres() ? "chr" : "char";
        Exec("INSERT INTO t VALUES (3, 'two' || " + chr + "(13) || " + chr + "(10) || 'lines', 1e3, '')");
        // The row with a NULL id is ordered last by NULLS LAST in the queries below.
        Exec("INSERT INTO t VALUES (NULL, 'blank', 0, 'tab' || " + chr + "(9) || 'bed')");
        // The rows above go in through Exec, and the queries run on this connection of the
        // fixture's own.
        m_connection = ado::Connection::Create();
        m_connection->Open(ConnectionString());
    }
    void TearDown() override
    {
        if (m_connection && m_connection->GetState() != ado::adStateClosed)
            m_connection->Close();
    }
    ado::RecordsetPtr Query(const std::string& sql) { return m_connection->Execute(sql); }

    ado::ConnectionPtr m_connection;
    // A nonzero value makes SaveRecordsetAsText give up and return false without leaving a file.
    std::atomic<int> m_stop{0};
};

TEST_P(SaveRecordsetAsTextTest, WritesHeaderAndRowsQuotedWhereNeeded)
{
    const std::string path = NewTempPath(".csv");
    long columns = -1;
    auto rs = Query("SELECT id, name, amount, note FROM t ORDER BY id NULLS LAST");
    // The last argument receives the number of columns written.
    ASSERT_TRUE(SaveRecordsetAsText(*rs, path, ",", false, m_stop, &columns));
    EXPECT_EQ(columns, 4);
    // Numbers as the results grid shows them: SQLite's own text of its floating-point values.
    EXPECT_EQ(FileBytes(path),
              std::string("id,name,amount,note\r\n"
                          "1,plain,2.5,\r\n"
                          "2,\"x,y\",-0.25,\"say \"\"hi\"\"\"\r\n") +
                  (IsSqlite() ? "3,\"two\r\nlines\",1000.0,\r\n,blank,0.0,tab\tbed\r\n"
                              : "3,\"two\r\nlines\",1000,\r\n,blank,0,tab\tbed\r\n"));
}

TEST_P(SaveRecordsetAsTextTest, NonAsciiTextIsWrittenAsUtf8)
{
    m_connection->Execute("CREATE TABLE u (name VARCHAR(20))");
    m_connection->Execute("INSERT INTO u VALUES ('äöü, 日本')");
    const std::string path = NewTempPath(".csv");
    auto rs = Query("SELECT name AS \"名前\" FROM u");
    ASSERT_TRUE(SaveRecordsetAsText(*rs, path, ",", false, m_stop));
    EXPECT_EQ(FileBytes(path), "名前\r\n\"äöü, 日本\"\r\n");
}

TEST_P(SaveRecordsetAsTextTest, TabDelimiterAndSpreadsheetPlaceholders)
{
    const std::string tabbed = NewTempPath(".txt");
    auto rs = Query("SELECT id, note FROM t WHERE id IN (1, 2) OR id IS NULL ORDER BY id NULLS LAST");
    ASSERT_TRUE(SaveRecordsetAsText(*rs, tabbed, "\t", false, m_stop));
    // With a tab as the delimiter, a value holding a tab is quoted, while the same value was left
    // bare with a comma delimiter.
    EXPECT_EQ(FileBytes(tabbed), "id\tnote\r\n1\t\r\n2\t\"say \"\"hi\"\"\"\r\n\t\"tab\tbed\"\r\n");

    const std::string excel = NewTempPath(".csv");
    // PostgreSQL has no empty column names; SQLite shows the name placeholder too.
    rs = Query(std::string("SELECT id, note AS ") + (IsSqlite() ? "\"\"" : "n") + ", name FROM t WHERE id IN (1, 3) ORDER BY id");
    // True writes NULL as "<NULL>" and an empty column name as a placeholder; the delimiter may be
    // more than one character.
    ASSERT_TRUE(SaveRecordsetAsText(*rs, excel, "||", true, m_stop));
    EXPECT_EQ(FileBytes(excel), std::string("id||") + (IsSqlite() ? "<No coumn name>" : "n") +
                                    "||name\r\n1||<NULL>||plain\r\n3||<NULL>||\"two\r\nlines\"\r\n");
}

TEST_P(SaveRecordsetAsTextTest, EmptyResultSetGivesTheHeaderOnly)
{
    const std::string path = NewTempPath(".csv");
    auto rs = Query("SELECT id, name FROM t WHERE id > 100");
    ASSERT_TRUE(SaveRecordsetAsText(*rs, path, ";", false, m_stop));
    EXPECT_EQ(FileBytes(path), "id;name\r\n");
}

TEST_P(SaveRecordsetAsTextTest, StopLeavesNoFileAndKeepsAnOldOne)
{
    const std::string path = NewTempPath(".csv");
    // The stop is set before the call, so no file is made, and a file that was already there keeps
    // its bytes.
    m_stop = 1;
    auto rs = Query("SELECT id, name FROM t");
    EXPECT_FALSE(SaveRecordsetAsText(*rs, path, ",", false, m_stop));
    EXPECT_FALSE(fs::exists(path));

    { std::ofstream(path) << "old"; }
    rs = Query("SELECT id, name FROM t");
    EXPECT_FALSE(SaveRecordsetAsText(*rs, path, ",", false, m_stop));
    EXPECT_EQ(FileBytes(path), "old");
}

TEST_P(SaveRecordsetAsTextTest, WriteErrorIsAnErrorAndLeavesNoPartialFile)
{
    const std::string path = NewTempPath(".csv");
    { std::ofstream(path) << "old"; }
    // Enough rows to pass the writer's buffer, so the failure comes from a write, not the close.
    auto rs = Query(IsPostgres()
                        ? "SELECT g, repeat('x', 100) FROM generate_series(1, 20000) g"
                        : "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 20000) "
                          "SELECT n, printf('%.100c', 'x') FROM g");
    {
        // While this object lives, the save of about 2 MB (20000 rows of some 105 bytes each) must
        // throw against a 64 KiB limit.
        FileSizeLimit full(64 * 1024);
        EXPECT_THROW(SaveRecordsetAsText(*rs, path, ",", false, m_stop), fs::filesystem_error);
    }
    EXPECT_EQ(FileBytes(path), "old");
    // Nothing named after the target plus a dot may remain, so any temporary file beside it must
    // have been removed.
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        EXPECT_EQ(entry.path().string().find(path + "."), std::string::npos) << entry.path();

    // A folder that does not exist is an error too.
    rs = Query("SELECT id FROM t");
    EXPECT_THROW(SaveRecordsetAsText(*rs, path + ".missing/x.csv", ",", false, m_stop), fs::filesystem_error);
}

// Values around every buffer size of the data layer (a driver that pads its buffers, a block's
// cell, a row read on its own), over enough rows for many blocks: NULL and empty values,
// multi-byte text, quotes and line breaks in long values, text in an integer column (SQLite
// keeps what it is given) and byte values. The file holds each value whole and in order.
TEST_P(SaveRecordsetAsTextTest, ValuesOfEveryLengthAreWrittenWholeInEveryBlock)
{
    const auto repeat = [](std::string_view unit, size_t times) {
        std::string s;
        for (size_t i = 0; i < times; ++i)
            s += unit;
        return s;
    };
    // The lengths straddle 64, 256 and 4096 bytes: é is two bytes, so 127 to 129 copies give 254
    // to 258 bytes; the four-byte character times 70 gives 280; and the quoted unit times 700
    // gives 4900.
    const std::vector<std::optional<std::string>> texts = {
        std::nullopt,
        "",
        "short",
        repeat("a", 63), repeat("a", 64), repeat("a", 65),
        repeat("a", 255), repeat("a", 256), repeat("a", 257),
        repeat("\xC3\xA9", 127), repeat("\xC3\xA9", 128), repeat("\xC3\xA9", 129),
        repeat("\xF0\x9D\x84\x9E", 70),
        repeat("x,\"y\"\r\n", 700),
        repeat("b", 4095), repeat("b", 4096), repeat("b", 4097),
    };
    // This value is 9 bytes repeated 25000 times, or 225000 bytes.
    const std::string huge = repeat("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 25000);
    // Mirrors the writer's rule for a comma delimiter: quote when a value holds a comma, a quote,
    // a CR or an LF, and double each quote inside.
    const auto quote = [](const std::string& v) {
        if (v.find_first_of(",\"\r\n") == std::string::npos)
            return v;
        std::string q = "\"";
        for (char c : v)
            q += c == '"' ? std::string("\"\"") : std::string(1, c);
        return q + "\"";
    };
    const auto literal = [](const std::string& v) {
        std::string l = "'";
        for (char c : v)
            l += c == '\'' ? std::string("''") : std::string(1, c);
        return l + "'";
    };
    // Builds a byte literal in each dialect's own syntax.
    const auto hex = [&](const std::string& bytes) {
        std::string h;
        for (unsigned char c : bytes)
            h += fmt::format("{:02x}", c);
        return IsSqlite() ? "x'" + h + "'" : "'\\x" + h + "'::bytea";
    };

    m_connection->Execute(IsSqlite() ? "CREATE TABLE w (id INTEGER, t TEXT, k INTEGER, b BLOB)"
                                     : "CREATE TABLE w (id INTEGER, t TEXT, k BIGINT, b BYTEA)");
    std::string expected = "id,t,k,b\r\n";
    std::string values;
    const int rows = 3000;
    for (int i = 1; i <= rows; ++i) {
        // Rows 997, 1994 and 2991 take the huge value; every other row cycles through the 17 texts
        // by i % 17.
        const std::optional<std::string>& t = i % 997 == 0 ? std::optional<std::string>(huge) : texts[i % texts.size()];
        std::string kSql = "NULL", kText;
        // Column k holds i * 1000003 (beyond 32 bits near row 3000, hence BIGINT), then -i, then
        // on SQLite the row's text, or else NULL, which is written empty.
        if (i % 4 == 1)
            kSql = kText = std::to_string(i * 1000003LL);
        else if (i % 4 == 2)
            kSql = kText = std::to_string(-i);
        else if (i % 4 == 3 && IsSqlite() && t) {
            kSql = literal(*t);
            kText = *t;
        }
        // Bytes that end in a zero read as text; others as a placeholder.
        std::string bSql = "NULL", bText;
        // Every sixth row stores i % 300 'c' bytes and a trailing zero, with 70000 more on rows
        // 1002 and 2004; the file holds them without the zero.
        if (i % 6 == 0) {
            const std::string chars(static_cast<size_t>(i % 300) + (i % 1002 == 0 ? 70000 : 0), 'c');
            bSql = hex(chars + std::string(1, '\0'));
            bText = chars;
        } else if (i % 6 == 1) {
            bSql = hex("\x01\x02");
            bText = "<Binary/Raw>";
        }
        values += fmt::format("{}({}, {}, {}, {})", values.empty() ? "" : ",", i, t ? literal(*t) : "NULL", kSql, bSql);
        expected += fmt::format("{},{},{},{}\r\n", i, quote(t.value_or("")), quote(kText), quote(bText));
        // Rows go in 200 at a time; the i == rows check flushes a last, partial group.
        if (i % 200 == 0 || i == rows) {
            m_connection->Execute("INSERT INTO w VALUES " + values);
            values.clear();
        }
    }

    const std::string path = NewTempPath(".csv");
    auto rs = Query("SELECT id, t, k, b FROM w ORDER BY id");
    ASSERT_TRUE(SaveRecordsetAsText(*rs, path, ",", false, m_stop));
    const std::string written = FileBytes(path);
    // A size mismatch stops the test here, before the byte-by-byte scan.
    ASSERT_EQ(written.size(), expected.size());
    // The first line that differs, rather than megabytes of both.
    size_t at = 0;
    while (at < written.size() && written[at] == expected[at])
        ++at;
    // Starts the message at the beginning of the first differing line, or at 0 when no earlier
    // newline exists.
    const size_t line = expected.rfind('\n', at) == std::string::npos ? 0 : expected.rfind('\n', at) + 1;
    EXPECT_EQ(at, written.size()) << "first difference in the line starting: " << expected.substr(line, 80);
}

TORVANE_INSTANTIATE_FOR_DRIVERS(SaveRecordsetAsTextTest);

} // namespace
