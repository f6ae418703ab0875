// Sorting a grid's rows on one column without a window: how each column is classified, the
// order each kind gives (numbers, dates, NULLs, text ignoring case, non-ASCII text), sorts of
// a range of rows, and stability; the number and date readers the keys are built from.
#include "querycore/GridSort.h"
#include "tests/support/GermanLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A one-column store holding the texts, row by row.
std::unique_ptr<CGridStore> ColumnStore(const std::vector<std::string>& texts)
{
    // Two columns per row: column 0 holds the text under test and column 1 the row's index as
    // text, which Tags reads to show where rows with equal keys ended up.
    auto store = std::make_unique<CGridStore>(2);
    for (size_t i = 0; i < texts.size(); ++i) {
        store->AppendCell(texts[i]);
        // The second column tells rows with equal keys apart.
        store->AppendCell(std::to_string(i));
        // Each row gets exactly its two cells before EndRow, so row i of the store is texts[i]
        // with tag i.
        store->EndRow();
    }
    return store;
}

// The texts of column 0 in the order the sort leaves.
std::vector<std::string> Sorted(const CGridStore& store, const CGridSort::Order& order)
{
    const CGridStore::Reader reader(store);
    std::vector<std::string> texts;
    // Position i of the sorted view is mapped through the order to the store row it shows; the
    // store itself is never reordered, only the order is.
    for (size_t i = 0; i < reader.GetRowCount(); ++i)
        texts.emplace_back(reader.GetCell(CGridSort::StoreRow(order, i), 0));
    return texts;
}

// Same walk as Sorted but reading column 1, so a test sees the original indexes of the rows and
// can check the order of equal keys.
std::vector<std::string> Tags(const CGridStore& store, const CGridSort::Order& order)
{
    const CGridStore::Reader reader(store);
    std::vector<std::string> tags;
    for (size_t i = 0; i < reader.GetRowCount(); ++i)
        tags.emplace_back(reader.GetCell(CGridSort::StoreRow(order, i), 1));
    return tags;
}

// One row of the table below: the cells of column 0, the column class the query reported, the kind
// Classify should pick, and the order an ascending sort should give.
struct SortCase {
    const char* name;
    GridColumnClass columnClass;
    std::vector<std::string> cells;
    GridSortKind kind;
    std::vector<std::string> ascending;
    // No two keys are equal: descending is ascending reversed.
    bool distinct = true;
};

} // namespace

TEST(GridSort, EachColumnSortsByWhatItHolds)
{
    // In the big-integer case 9007199254740993 is 2^53 + 1, which a double rounds to 2^53, so only
    // an exact comparison of the texts can put it after 9007199254740992.
    const SortCase cases[] = {
        {"integers by value, NULL as 0", GridColumnClass::Integer, {"10", "", "-3", "2", "0"}, GridSortKind::Number,
         {"-3", "", "0", "2", "10"}, false},
        {"decimals with fractions and exponents", GridColumnClass::Decimal, {"1.5", "1e+2", "-0.25", "1.25"},
         GridSortKind::Number, {"-0.25", "1.25", "1.5", "1e+2"}},
        {"big integers beyond a double's digits", GridColumnClass::Decimal,
         {"9007199254740993", "9007199254740992", "-9007199254740993", "9007199254740994"}, GridSortKind::Number,
         {"-9007199254740993", "9007199254740992", "9007199254740993", "9007199254740994"}},
        {"numbers as text", GridColumnClass::Text, {"100", "9", "25.5", "", "1,000"}, GridSortKind::Number,
         {"", "1,000", "9", "25.5", "100"}},
        {"numbers with a zero and negatives, as an expression gives them", GridColumnClass::Text,
         {"10", "2", "30", "-1", "0"}, GridSortKind::Number, {"-1", "0", "2", "10", "30"}},
        {"signed numbers with fractions, exponents and blanks", GridColumnClass::Text,
         {"-2.5", " 7 ", "+3", "-1e2", "0.0", ""}, GridSortKind::Number, {"-1e2", "-2.5", "0.0", "", "+3", " 7 "},
         false},
        {"a sign or text after a number makes text", GridColumnClass::Text, {"10", "-", "9", "3 apples"},
         GridSortKind::Text, {"-", "10", "3 apples", "9"}},
        {"dates as text", GridColumnClass::Text, {"2024-03-01", "1999-12-31 23:59:59", "2024-02-29 10:00"},
         GridSortKind::Date, {"1999-12-31 23:59:59", "2024-02-29 10:00", "2024-03-01"}},
        {"date fields with times, fractions and NULL", GridColumnClass::Date,
         {"2024-01-02 10:00:00.5", "2024-01-02 10:00:00.25", "", "1899-12-29", "2024-01-02"}, GridSortKind::Date,
         {"1899-12-29", "", "2024-01-02", "2024-01-02 10:00:00.25", "2024-01-02 10:00:00.5"}},
        {"US dates and times of day", GridColumnClass::Text, {"12/31/2023", "01/15/2024", "06/01/2023 08:30"},
         GridSortKind::Date, {"06/01/2023 08:30", "12/31/2023", "01/15/2024"}},
        {"mixed text ignoring case", GridColumnClass::Text, {"beta", "Alpha", "2024-01-01", "10", "alpha"},
         GridSortKind::Text, {"10", "2024-01-01", "Alpha", "alpha", "beta"}, false},
        {"non-ASCII text ignoring case", GridColumnClass::Text, {"émile", "Zoë", "Éa", "ZOË", "zoe"},
         GridSortKind::Text, {"zoe", "Zoë", "ZOË", "Éa", "émile"}, false},
        {"long texts equal in their first bytes", GridColumnClass::Text,
         {"row \"1000002\", x", "ROW \"1000001\", x", "row \"100000\", x"}, GridSortKind::Text,
         {"row \"100000\", x", "ROW \"1000001\", x", "row \"1000002\", x"}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto store = ColumnStore(c.cells);
        const CGridStore::Reader reader(*store);
        CGridSort::Order order;
        // The row range is inclusive, so cells.size() - 1 names the last row; every case has at
        // least one cell, so the subtraction cannot wrap.
        const GridSortKind kind =
            CGridSort::Classify(reader, order, c.columnClass, 0, 0, c.cells.size() - 1);
        // In the first case the NULL "" counts as 0 and so ties with "0", landing between -3 and 0
        // in input order, which is why that case sets distinct to false.
        EXPECT_EQ(kind, c.kind);
        CGridSort::Sort(reader, order, 0, kind, true, 0, c.cells.size() - 1);
        // In "numbers as text" the cell "1,000" sorts as 1, just after "" as 0 and before "9", so
        // the comma ends the number there.
        EXPECT_EQ(Sorted(*store, order), c.ascending);
        // The same Order is sorted again, now descending; true in the call above meant ascending.
        CGridSort::Sort(reader, order, 0, kind, false, 0, c.cells.size() - 1);
        const std::vector<std::string> descending = Sorted(*store, order);
        // With ties a stable sort keeps input order in both directions, e.g. "Alpha" before
        // "alpha" both ways, so the descending result is not the ascending one reversed.
        if (c.distinct) {
            EXPECT_EQ(std::vector<std::string>(descending.rbegin(), descending.rend()), c.ascending);
        }
    }
}

TEST(GridSort, EqualKeysKeepTheirOrderBothWays)
{
    // Three groups; the second column numbers the rows as they came.
    const auto store = ColumnStore({"b", "A", "a", "B", "", "a", "0", "b"});
    const CGridStore::Reader reader(*store);
    CGridSort::Order order;
    // Ascending text keys: "" (tag 4) and "0" (tag 6) come before the letters, then the A group 1,
    // 2, 5 and the B group 0, 3, 7, each in input order because case is ignored.
    CGridSort::Sort(reader, order, 0, GridSortKind::Text, true, 0, 7);
    EXPECT_EQ(Tags(*store, order), (std::vector<std::string>{"4", "6", "1", "2", "5", "0", "3", "7"}));
    // A fresh Order, so the descending sort is checked from the store's own row order and not from
    // the ascending result.
    CGridSort::Order fresh;
    CGridSort::Sort(reader, fresh, 0, GridSortKind::Text, false, 0, 7);
    // Descending reverses the groups but not the rows within one: the b group is still 0, 3, 7,
    // and "" (tag 4) comes last.
    EXPECT_EQ(Tags(*store, fresh), (std::vector<std::string>{"0", "3", "7", "1", "2", "5", "6", "4"}));

    // Unreadable dates all count as day 0 and stay together in their order.
    const auto dates = ColumnStore({"2001-01-01", "soon", "1899-12-30", "later", "1899-12-29"});
    const CGridStore::Reader dateReader(*dates);
    CGridSort::Order dateOrder;
    // "soon" and "later" read as 0 seconds, the same key as "1899-12-30", so the three keep
    // positions 1, 2, 3, after "1899-12-29" at -86400 and before the 2001 date.
    CGridSort::Sort(dateReader, dateOrder, 0, GridSortKind::Date, true, 0, 4);
    EXPECT_EQ(Sorted(*dates, dateOrder),
              (std::vector<std::string>{"1899-12-29", "soon", "1899-12-30", "later", "2001-01-01"}));
}

TEST(GridSort, ASelectionSortsOnlyItsRowsAndKeysOnTheirCells)
{
    const auto store = ColumnStore({"5", "4", "3", "2", "1", "0"});
    const CGridStore::Reader reader(*store);
    CGridSort::Order order;
    // Rows 2..4 (0-based 1..3) of the grid's current order.
    EXPECT_EQ(CGridSort::Classify(reader, order, GridColumnClass::Text, 0, 1, 3), GridSortKind::Number)
        << "the zero outside the selection does not count";
    // Only positions 1 to 3 ("4", "3", "2") are sorted, giving "2", "3", "4" and leaving "5", "1"
    // and "0" where they were.
    CGridSort::Sort(reader, order, 0, GridSortKind::Number, true, 1, 3);
    EXPECT_EQ(Sorted(*store, order), (std::vector<std::string>{"5", "2", "3", "4", "1", "0"}));
    // A later sort of another range works on the order the first left.
    CGridSort::Sort(reader, order, 0, GridSortKind::Number, false, 0, 2);
    // Positions 0 to 2 now hold "5", "2", "3" from the first sort; sorting them descending gives
    // "5", "3", "2".
    EXPECT_EQ(Sorted(*store, order), (std::vector<std::string>{"5", "3", "2", "4", "1", "0"}));
}

TEST(GridSortTexts, NumericTextAndLeadingNumbers)
{
    // IsNumericText and IsNumberText differ: "-5" and " 7" are numbers but not numeric text, while
    // "" and "1,2.3" are numeric text but no number; LeadingNumber reads the number at the start,
    // so "3.5abc" gives 3.5, "1e" gives 1, and "- 1" or "inf" give 0.
    const struct {
        const char* text;
        bool numeric;
        bool number;
        double leading;
    } cases[] = {
        {"", true, false, 0},          {"12", true, true, 12},        {"-5", false, true, -5},
        {"1e5", false, true, 1e5},     {"1e+5", true, true, 1e5},     {"1,2.3", true, false, 1},
        {"1.2.3", true, false, 1.2},   {" 7", false, true, 7},        {"3.5abc", false, false, 3.5},
        {"abc", false, false, 0},      {"0.00", true, true, 0},       {"+2.5e-1x", false, false, 0.25},
        {"inf", false, false, 0},      {"0x1A", false, false, 0},     {".5", true, true, 0.5},
        {"1e", false, false, 1},       {"-", false, false, 0},        {"- 1", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gridsort::IsNumericText(c.text), c.numeric);
        EXPECT_EQ(gridsort::IsNumberText(c.text), c.number);
        EXPECT_DOUBLE_EQ(gridsort::LeadingNumber(c.text), c.leading);
    }
    // Decimal texts compare by value: trailing zeros and the sign of zero make no difference, and
    // 20-digit values that a double cannot hold apart still order exactly.
    EXPECT_EQ(gridsort::CompareDecimalTexts("-0.10", "-0.1"), 0);
    EXPECT_EQ(gridsort::CompareDecimalTexts("0", "-0"), 0);
    EXPECT_LT(gridsort::CompareDecimalTexts("-12345678901234567890", "-12345678901234567889"), 0);
    EXPECT_GT(gridsort::CompareDecimalTexts("100000000000000000001", "99999999999999999999"), 0);
}

TEST(GridSortTexts, DatesAreReadOnOneContinuousScale)
{
    // Seconds count from 1899-12-30 00:00, which reads as 0; a time of day is added to the date's
    // days, so "1899-12-29 18:00:00" is -86400 + 64800 = -21600, and "12:30:15" alone is 45015 on
    // day 0; "12/31/99" gives 36525 days, so 99 reads as 1999.
    const struct {
        const char* text;
        bool ok;
        double seconds;
    } cases[] = {
        {"1899-12-30", true, 0},
        {"1899-12-31 06:00", true, 86400 + 21600},
        {"1899-12-29 18:00:00", true, -86400 + 64800},
        {"12:30:15", true, 45015},
        {"2024-02-29T01:02:03", true, (45351.0) * 86400 + 3723},
        {"02/29/2024", true, 45351.0 * 86400},
        // The C locale's own date form, with a two-digit year, and its month names.
        {"12/31/99", true, 36525.0 * 86400},
        {"12/31/99 10:30 PM", true, 36525.0 * 86400 + 81000},
        {"31 Dec 1999", true, 36525.0 * 86400},
        {"December 31, 1999 22:30:15", true, 36525.0 * 86400 + 81015},
        {"02/30/2024", false, 0},
        {"31/12/1999", false, 0},
        {"2023-02-29", false, 0},
        {"2024-13-01", false, 0},
        {"2024-01-01 25:00", false, 0},
        {"2024-01-01x", false, 0},
        {"20240101", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // -1 is only a starting value; seconds is compared only when the parse succeeds, so what a
        // failed parse leaves in it is not checked.
        double seconds = -1;
        EXPECT_EQ(gridsort::ParseDateText(c.text, seconds), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(seconds, c.seconds);
        }
    }
    // DateKeyOf keeps whole seconds and the fraction apart: 45293 days plus 10 hours (36000 s),
    // and 0.125 on its own.
    const gridsort::DateKey key = gridsort::DateKeyOf("2024-01-02 10:00:00.125");
    EXPECT_DOUBLE_EQ(key.seconds, 45293.0 * 86400 + 36000);
    EXPECT_DOUBLE_EQ(key.fraction, 0.125);
    // Text that is no date gives 0 for both parts, even though it ends in ".5".
    EXPECT_EQ(gridsort::DateKeyOf("no date.5").seconds, 0);
    EXPECT_EQ(gridsort::DateKeyOf("no date.5").fraction, 0) << "an unreadable date has no fraction either";
}

// The German locale the build compiles for the tests, for the time of the test: LC_TIME only, as
// the program's other categories stay as they are.
class LocaleDates : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_environment = std::make_unique<torvane::test::GermanLocaleEnvironmentScope>();
        // Passing nullptr queries the current LC_TIME without changing it; the name is copied into
        // a string because a later setlocale call may overwrite the returned text.
        m_saved = std::setlocale(LC_TIME, nullptr);
        // A fatal failure here ends the test before its body runs.
        ASSERT_NE(std::setlocale(LC_TIME, "de_DE.UTF-8"), nullptr) << "the compiled locale does not load";
    }
    void TearDown() override
    {
        // LC_TIME is restored before the environment scope is reset, the reverse of the order
        // SetUp made them in.
        if (!m_saved.empty())
            std::setlocale(LC_TIME, m_saved.c_str());
        m_environment.reset();
    }

    std::unique_ptr<torvane::test::GermanLocaleEnvironmentScope> m_environment;
    std::string m_saved;
};

TEST_F(LocaleDates, AGermanLocaleReadsItsOwnDatesAndTheirFullStops)
{
    double seconds = 0;
    // "31.12.1999" gives the same 36525 days as the C locale's "12/31/99" in the test above.
    EXPECT_TRUE(gridsort::ParseDateText("31.12.1999", seconds));
    EXPECT_DOUBLE_EQ(seconds, 36525.0 * 86400);
    EXPECT_TRUE(gridsort::ParseDateText("31.12.1999 22:30", seconds));
    EXPECT_DOUBLE_EQ(seconds, 36525.0 * 86400 + 81000);
    EXPECT_TRUE(gridsort::ParseDateText("31 Dez 1999", seconds));
    // A form that the C locale reads is refused here, so which dates parse depends on LC_TIME,
    // while ISO dates parse under both.
    EXPECT_FALSE(gridsort::ParseDateText("12/31/1999", seconds)) << "the US order is no German date";
    EXPECT_TRUE(gridsort::ParseDateText("1999-12-31", seconds)) << "ISO dates in every locale";

    // A text column of German dates sorts by date: the full stops of a date are no fraction of a
    // second; the one after the seconds is.
    const auto store = ColumnStore({"01.02.2024", "31.12.1999 22:30:00.5", "15.01.2024", "31.12.1999 22:30:00.25"});
    const CGridStore::Reader reader(*store);
    CGridSort::Order order;
    // Classify picks Date because each of the four texts parses under this locale.
    const GridSortKind kind = CGridSort::Classify(reader, order, GridColumnClass::Text, 0, 0, 3);
    ASSERT_EQ(kind, GridSortKind::Date);
    // "15.01.2024" sorts before "01.02.2024" by date, not by its characters, and the two 1999
    // times differ only in the fraction after the seconds, 0.25 before 0.5.
    CGridSort::Sort(reader, order, 0, kind, true, 0, 3);
    EXPECT_EQ(Sorted(*store, order), (std::vector<std::string>{"31.12.1999 22:30:00.25", "31.12.1999 22:30:00.5",
                                                                "15.01.2024", "01.02.2024"}));
}
