#include "AdoTestHelpers.h"

#include "ado/OdbcError.h"
#include "ado/Unicode.h"
#include "ado/RowBlock.h"

#include <stdexcept>

using namespace ado;
using namespace adotest;

namespace {

void RequirePostgres()
{
    if (!torvane::test::PostgresConfigured())
        GTEST_FAIL() << "TORVANE_PG_CONNECT is not set: run the tests through scripts/test.sh";
}

} // namespace

// Values at the edges of PostgreSQL's types, read as text by the layer: each keeps its type
// where the variant can hold it, and stays text where it cannot.
TEST(AdoServerTypes, EdgeValuesKeepTheirTypeOrStayText)
{
    RequirePostgres();
    auto cn = Connect(torvane::test::PostgresConnectionString());
    std::string longNumber = "1" + std::string(700, '0') + ".25";
    auto rs = Recordset::Create();
    rs->Open(_variant_t("select 'infinity'::timestamp, 'NaN'::float8, 1e308::float8, "
                        "123456789012345678901234567890.5::numeric, " + longNumber + "::numeric, "
                        "timestamptz '2024-01-02 03:04:05+00', time '10:11:12.25', date '2024-02-29', "
                        "interval '1 day 2 hours', 3000000000::bigint, (-5)::smallint"),
             cn, adOpenForwardOnly, adLockReadOnly, adCmdText);
    struct Expect {
        VARTYPE vt;
        const char* text;
    } expected[] = {
        {VT_BSTR, "infinity"}, // the server's text, not the driver's rendering as a date
        {VT_R8, "NaN"},
        {VT_R8, "1E+308"},
        {VT_BSTR, "123456789012345678901234567890.5"},
        {VT_BSTR, nullptr},
        {VT_DATE, nullptr},
        {VT_DATE, "10:11:12"},
        {VT_DATE, "2024-02-29"},
        {VT_BSTR, "1 day 02:00:00"},
        {VT_I8, "3000000000"},
        {VT_I2, "-5"},
    };
    for (long i = 0; i < static_cast<long>(std::size(expected)); ++i) {
        _variant_t v = rs->GetCollect(i);
        EXPECT_EQ(v.vt, expected[i].vt) << "column " << i;
        if (expected[i].text) {
            EXPECT_EQ(v.ToString(), expected[i].text) << "column " << i;
        }
    }
    EXPECT_EQ(rs->GetCollect(4L).ToString(), longNumber) << "a numeric longer than its buffer arrives whole";
    std::string text;
    rs->AppendCellText(4, text);
    EXPECT_EQ(text, longNumber);
    EXPECT_EQ(rs->GetFields()->GetItem(5L)->GetType(), adDBTimeStamp);
}

// The driver renders the server's infinities as dates; they arrive as the server's text
// instead, in every row of a block, while a real value that looks like one of those renderings
// keeps its own. Money arrives as the currency type, exact.
TEST(AdoServerTypes, InfinitiesAndMoneyArriveAsTheServerMeansThem)
{
    RequirePostgres();
    auto cn = Connect(torvane::test::PostgresConnectionString());
    auto rs = Recordset::Create();
    rs->Open(_variant_t("select g, "
                        "case g when 2 then 'infinity'::timestamp when 3 then '-infinity'::timestamp "
                        "else '9999-12-31 23:59:59'::timestamp end, "
                        "case g when 2 then 'infinity'::date when 3 then '-infinity'::date else '9999-12-31'::date end, "
                        "case g when 2 then 'infinity'::timestamptz else '2024-01-02 03:04:05+00'::timestamptz end, "
                        "(g * 1234.56)::money "
                        "from generate_series(1, 3) g order by g"),
             cn, adOpenForwardOnly, adLockReadOnly, adCmdText);
    EXPECT_EQ(rs->GetFields()->GetItem(4L)->GetType(), adCurrency);
    struct Cell {
        VARTYPE vt;
        const char* text; // the cell's text, as grids and delimited exports show it
    };
    const std::vector<std::vector<Cell>> rows = {
        // Near the year 9999 a double cannot hold the time of day to the microsecond: the real
        // timestamp keeps its text.
        {{VT_BSTR, "9999-12-31 23:59:59"}, {VT_DATE, "9999-12-31"}, {VT_DATE, "2024-01-02 03:04:05"}, {VT_CY, "$1,234.56"}},
        {{VT_BSTR, "infinity"}, {VT_BSTR, "infinity"}, {VT_BSTR, "infinity"}, {VT_CY, "$2,469.12"}},
        {{VT_BSTR, "-infinity"}, {VT_BSTR, "-infinity"}, {VT_DATE, "2024-01-02 03:04:05"}, {VT_CY, "$3,703.68"}},
    };
    for (size_t r = 0; r < rows.size(); ++r, rs->MoveNext()) {
        ASSERT_FALSE(rs->IsEOF());
        for (size_t c = 0; c < rows[r].size(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r + 1 << " column " << c + 1);
            _variant_t v = rs->GetCollect(static_cast<long>(c + 1));
            EXPECT_EQ(v.vt, rows[r][c].vt);
            std::string text;
            rs->AppendCellText(static_cast<long>(c + 1), text);
            EXPECT_EQ(text, rows[r][c].text);
            if (v.vt == VT_BSTR) {
                EXPECT_EQ(v.str, rows[r][c].text);
            }
        }
    }
    EXPECT_TRUE(rs->IsEOF());
    _variant_t amount = cn->Execute("select 92233720368547.58::money")->GetCollect(0L);
    ASSERT_EQ(amount.vt, VT_CY);
    EXPECT_EQ(amount.num.cyVal.int64, 922337203685475800LL);
}

// Before the year 1 a timestamp keeps its era as the driver renders it, as text. A date loses
// it in the driver itself, in every form the driver hands it over (README lists it among the
// drivers' limits); should a driver version keep it, this says so and the limit can go.
TEST(AdoServerTypes, ValuesBeforeTheYearOneKeepTheEraTheDriverGives)
{
    RequirePostgres();
    auto cn = Connect(torvane::test::PostgresConnectionString());
    auto rs = cn->Execute("select timestamp '4713-01-01 10:00 BC', date '4713-01-01 BC', (date '4713-01-01 BC')::text");
    const char* expected[] = {"4713-01-01 10:00:00 BC", "4713-01-01", "4713-01-01 BC"};
    for (long i = 0; i < 3; ++i) {
        std::string text;
        ASSERT_TRUE(rs->AppendCellText(i, text));
        EXPECT_EQ(text, expected[i]) << "column " << i + 1;
        EXPECT_EQ(rs->GetCollect(i).ToString(), expected[i]) << "column " << i + 1;
    }
}

namespace {

class ThrowingCheck : public ado::detail::StatementCheck {
public:
    explicit ThrowingCheck(SQLHSTMT h) : m_h(h) {}
    void Check(SQLRETURN rc) override
    {
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            Fail(ado::detail::ReadDiagnostics(SQL_HANDLE_STMT, m_h).front().description);
    }
    [[noreturn]] void Fail(std::string description) override { throw std::runtime_error(description); }

private:
    SQLHSTMT m_h;
};

} // namespace

// Drivers that do not hand over UTF-8 text get numbers and dates bound in their C types and
// text read as UTF-16; there the fast text equals the variant's text. Neither test driver
// needs that, so the binding is driven here on the PostgreSQL driver's statement.
TEST(AdoServerTypes, TypedBindingForDriversWithoutUtf8Text)
{
    RequirePostgres();
    auto cn = Connect(torvane::test::PostgresConnectionString());
    cn->Execute("drop table if exists typed");
    cn->Execute("create table typed (id integer, bi bigint, r real, d double precision, n numeric(10,2), t text, "
                "b bytea, dt date, ts timestamp, tm time, u uuid, bo boolean)");
    std::string longText = std::string(20000, 'x') + "é𝄞";
    cn->Execute("insert into typed values (1, 3000000000, 1.5, -2.25e-10, 12.34, 'short é', '\\x00ff', "
                "'2024-02-29', '2024-01-02 03:04:05', '13:14:15', 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', true)");
    cn->Execute("insert into typed (id, t) values (2, '" + longText + "'), (3, null)");

    SQLHSTMT h = SQL_NULL_HSTMT;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(cn->GetNativeHandle()), &h)));
    ThrowingCheck check(h);
    std::u16string sql = ado::detail::ToWide("select * from typed order by id");
    check.Check(SQLExecDirectW(h, reinterpret_cast<SQLWCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size())));
    ado::detail::DriverTraits traits;
    traits.getDataBound = true;
    traits.getDataBlock = true;
    ado::detail::RowBlock block;
    block.Bind(h, traits, 12, 10, check);
    ASSERT_TRUE(block.Fetch(h, check));
    ASSERT_EQ(block.RowsInBlock(), 3u);
    EXPECT_GT(block.BlockSize(), 1) << "several rows per block, each long value read again by position";

    struct Expect {
        VARTYPE vt;
        const char* text;
    } expected[] = {
        {VT_I4, "1"},
        {VT_I8, "3000000000"},
        {VT_R4, "1.5"},
        {VT_R8, "-2.25E-10"},
        {VT_DECIMAL, "12.34"},
        {VT_BSTR, "short é"},
        {VT_ARRAY | VT_UI1, nullptr},
        {VT_DATE, "2024-02-29"},
        {VT_DATE, "2024-01-02 03:04:05"},
        {VT_DATE, "13:14:15"},
        {VT_BSTR, "{A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11}"},
        {VT_BSTR, "1"},
    };
    std::string text;
    for (size_t i = 0; i < std::size(expected); ++i) {
        _variant_t v = block.Value(0, i);
        EXPECT_EQ(v.vt, expected[i].vt) << "column " << i;
        if (!expected[i].text)
            continue;
        EXPECT_EQ(v.ToString(), expected[i].text) << "column " << i;
        text.clear();
        EXPECT_TRUE(block.AppendText(0, i, text));
        EXPECT_EQ(text, v.ToString()) << "column " << i;
    }
    EXPECT_EQ(block.Value(0, 6).bytes, (std::vector<uint8_t>{0x00, 0xff}));
    EXPECT_EQ(block.Value(1, 5).ToString(), longText);
    EXPECT_EQ(block.ActualSize(1, 5), 20002);
    EXPECT_TRUE(block.IsNull(2, 5));
    EXPECT_FALSE(block.AppendText(2, 5, text));
    EXPECT_FALSE(block.Fetch(h, check));
    SQLFreeHandle(SQL_HANDLE_STMT, h);
}

// A driver that reads neither a row of a block nor a bound column with SQLGetData: columns
// that may hold long values, and every column after them, are read with SQLGetData alone,
// one row at a time.
TEST(AdoServerTypes, ColumnsReadWithoutBindingWhereTheDriverNeedsIt)
{
    RequirePostgres();
    auto cn = Connect(torvane::test::PostgresConnectionString());
    SQLHSTMT h = SQL_NULL_HSTMT;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(cn->GetNativeHandle()), &h)));
    ThrowingCheck check(h);
    std::string longText(9000, 'y');
    std::u16string sql = ado::detail::ToWide("select i, case when i = 2 then repeat('y', 9000) else 'v' || i end, i * 10 "
                                             "from generate_series(1, 3) i order by i");
    check.Check(SQLExecDirectW(h, reinterpret_cast<SQLWCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size())));
    ado::detail::DriverTraits traits;
    traits.utf8Text = true;
    ado::detail::RowBlock block;
    block.Bind(h, traits, 3, 100, check);
    EXPECT_TRUE(block.Columns()[0].bound);
    EXPECT_FALSE(block.Columns()[1].bound);
    EXPECT_FALSE(block.Columns()[2].bound) << "a column after one read alone is read alone too";
    std::vector<std::string> seen;
    // The driver fetches one row at a time; the block still holds every row.
    while (block.Fetch(h, check))
        for (size_t r = 0; r < block.RowsInBlock(); ++r)
            seen.push_back(block.Value(r, 0).ToString() + "|" + block.Value(r, 1).ToString() + "|"
                           + block.Value(r, 2).ToString());
    EXPECT_EQ(seen, (std::vector<std::string>{"1|v1|10", "2|" + longText + "|20", "3|v3|30"}));
    SQLFreeHandle(SQL_HANDLE_STMT, h);
}
