// Schema search benchmark: Find from the connection node of a real query window's schema pane for
// a column name that only the last of 10,000 tables of 20 columns has, so that the search loads
// every table's columns and keys on its way, against the bulk catalog reads Expand All makes for
// the same tables (SQLTables, then SQLColumns once for the whole schema; the keys with one query
// each of the server's catalog on PostgreSQL, and SQLPrimaryKeys and SQLForeignKeys per table
// on SQLite, whose driver answers them only for a named table; every row fetched into bound
// columns through plain ODBC) on the same database, in the same run, each the best of two, on
// SQLite and PostgreSQL.
// Prints per database:
//   - search time / bulk ODBC time (goal <= 1.5)
//   - the longest the window's events waited during the search (goal <= 100 ms), and how long
//     Stop can take to end the search: that wait (a press of Stop waits that long to be seen)
//     plus the time from the press being handled until the search has ended (goal <= 100 ms)
//
// Environment: TORVANE_PG_CONNECT and TORVANE_PG_PORT (set by scripts/bench.sh);
// TORVANE_BENCH_TABLES overrides the count. Without a display it runs itself under xvfb-run.
#include "BenchSupport.h"
#include "PlainOdbc.h"
#include "SchemaDatabases.h"
#include "WindowBench.h"
#include "query/ChildFrame.h"
#include "schema/SchemaFindProgressDlg.h"
#include "schema/SchemaView.h"

#include <fmt/format.h>

#include <wx/button.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace plain_odbc;

constexpr int kColumns = 20;
const char* const kNeedle = "needle_here";

std::string TableName(long i)
{
    return fmt::format("t{:05}", i);
}

// Every table has kColumns columns; the last one's last column is the needle.
std::string SqliteFill(long tables)
{
    std::string sql = "BEGIN;\n";
    for (long i = 1; i <= tables; ++i) {
        sql += "CREATE TABLE " + TableName(i) + " (c01 INTEGER PRIMARY KEY";
        for (int c = 2; c < kColumns; ++c)
            sql += fmt::format(", c{:02} VARCHAR(20)", c);
        sql += i == tables ? std::string(", ") + kNeedle + " INTEGER);\n" : fmt::format(", c{:02} INTEGER);\n", kColumns);
    }
    return sql + "COMMIT;\n";
}

std::vector<std::string> PostgresFill(long tables)
{
    std::string columns = "c01 integer PRIMARY KEY";
    for (int c = 2; c < kColumns; ++c)
        columns += fmt::format(", c{:02} varchar(20)", c);
    std::vector<std::string> statements;
    for (long first = 1; first <= tables - 1; first += 500)
        statements.push_back(fmt::format("DO $$ BEGIN FOR i IN {}..{} LOOP EXECUTE format('CREATE TABLE t%s ({}, "
                                         "c{:02} integer)', lpad(i::text, 5, '0')); END LOOP; END $$",
                                         first, std::min(first + 499, tables - 1), columns, kColumns));
    statements.push_back(fmt::format("CREATE TABLE {} ({}, {} integer)", TableName(tables), columns, kNeedle));
    return statements;
}

// The key columns of every user table with one query each, as the server's catalog gives them:
// its driver answers the key calls only for a named table.
const char* const kPostgresPrimaryKeys =
    "SELECT n.nspname, c.relname, a.attname FROM pg_catalog.pg_constraint con "
    "JOIN pg_catalog.pg_class c ON c.oid = con.conrelid JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "CROSS JOIN LATERAL unnest(con.conkey) AS k(attnum) "
    "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.attnum "
    "WHERE con.contype = 'p' AND n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\\_%'";
const char* const kPostgresForeignKeys =
    "SELECT n.nspname, c.relname, a.attname FROM pg_catalog.pg_constraint con "
    "JOIN pg_catalog.pg_class c ON c.oid = con.conrelid JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "CROSS JOIN LATERAL unnest(con.conkey) AS k(attnum) "
    "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.attnum "
    "WHERE con.contype = 'f' AND n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\\_%'";

// The reads Expand All makes for the Tables folder: the list of tables, then the columns and
// the keys of all of them with one call each; a driver that answers the keys only for a named
// table is asked table by table, as the pane then asks, except the server's, whose keys come
// from its catalog in one query each.
double BulkCatalogCalls(PlainOdbc& odbc, bool postgres, size_t& tables)
{
    size_t rows = 0;
    std::vector<std::vector<std::string>> objects;
    std::u16string types = Wide("'TABLE'");
    double seconds = odbc.Fetch(
        [&](SQLHSTMT s) { return SQLTablesW(s, nullptr, 0, nullptr, 0, nullptr, 0, W(types), SQL_NTS); },
        {3, 2, 1, 4, 5}, rows, nullptr, &objects);
    tables = objects.size();
    const bool hasSchema = !objects.empty() && !objects[0][1].empty();
    std::u16string schema = Wide(hasSchema ? objects[0][1] : "");
    SQLWCHAR* const schemaArg = hasSchema ? W(schema) : nullptr;
    const SQLSMALLINT schemaLength = hasSchema ? SQL_NTS : 0;
    seconds += odbc.Fetch(
        [&](SQLHSTMT s) { return SQLColumnsW(s, nullptr, 0, schemaArg, schemaLength, nullptr, 0, nullptr, 0); },
        {1, 2, 3, 4, 5, 7, 9, 11, 12, 16}, rows);
    if (postgres) {
        for (const char* query : {kPostgresPrimaryKeys, kPostgresForeignKeys}) {
            std::u16string sql = Wide(query);
            seconds += odbc.Fetch([&](SQLHSTMT s) { return SQLExecDirectW(s, W(sql), SQL_NTS); }, {1, 2, 3}, rows);
        }
    } else {
        for (const std::vector<std::string>& table : objects) {
            std::u16string name = Wide(table[0]);
            seconds += odbc.Fetch(
                [&](SQLHSTMT s) { return SQLPrimaryKeysW(s, nullptr, 0, schemaArg, schemaLength, W(name), SQL_NTS); },
                {4}, rows);
            seconds += odbc.Fetch(
                [&](SQLHSTMT s) {
                    return SQLForeignKeysW(s, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, schemaArg, schemaLength,
                                           W(name), SQL_NTS);
                },
                {8}, rows);
        }
    }
    return seconds;
}

struct Timing {
    size_t tables = 0;
    double plain = 1e9;
    double search = 1e9;
    Clock::duration searchTook = Clock::duration::max();
    double stopWaitMs = 0;   // the longest wait of an event during the search
    double stopUnwindMs = 0; // from Stop handled to the search's end
};

struct SearchRun {
    Clock::time_point start, end;
    double longestWaitMs = 0;
};

// Find from the connection node with the needle as the text, as Find Next runs it, inside the
// window's event loop; onTick is called every 5 ms while the search lets events through.
SearchRun RunSearch(CSchemaView& view, const std::function<void()>& onTick)
{
    view.ResetTree();
    view.Update();
    view.FindOptions() = CSchemaFindOptions{kNeedle, false, false};
    bool started = false, done = false;
    SearchRun run;
    run.longestWaitMs = window_bench::RunEventLoop(
        [&] {
            if (!started) {
                started = true;
                view.CallAfter([&] {
                    run.start = Clock::now();
                    view.FindInTree();
                    run.end = Clock::now();
                    done = true;
                });
            } else if (!done) {
                onTick();
            }
            return done;
        },
        std::chrono::seconds(3600), "the search");
    return run;
}

void MeasureDriver(const std::string& driver, const std::string& connect, Timing& t)
{
    const bool postgres = driver == "PostgreSQL";
    PlainOdbc odbc(connect);
    CChildFrame& frame = window_bench::OpenQueryWindow(connect);
    auto* view = dynamic_cast<CSchemaView*>(frame.GetSchemaView());
    if (!view)
        throw std::runtime_error("no schema pane");

    // Plain calls and searches in turn, the best of each, so that neither side wins by a cold
    // cache or by a moment when the rest of the machine was busy.
    t.plain = BulkCatalogCalls(odbc, postgres, t.tables);
    for (int round = 0; round < 2; ++round) {
        const SearchRun full = RunSearch(*view, [] {});
        const Clock::duration took = full.end - full.start;
        t.search = std::min(t.search, Seconds(took));
        t.searchTook = std::min(t.searchTook, took);
        t.stopWaitMs = std::max(t.stopWaitMs, full.longestWaitMs);
        const TreeItem caret = view->Tree().GetCaret();
        if (!caret || view->Tree().GetText(caret) != kNeedle)
            throw std::runtime_error(fmt::format("{}: the search did not find {}", driver, kNeedle));
        size_t again = 0;
        t.plain = std::min(t.plain, BulkCatalogCalls(odbc, postgres, again));
    }

    // Stop pressed a third into a search, handled when the search next lets events through.
    const auto pressAfter = t.searchTook / 3;
    std::optional<Clock::time_point> stopped;
    const Clock::time_point begin = Clock::now();
    const SearchRun halted = RunSearch(*view, [&] {
        CSchemaFindProgressDlg* progress = view->GetFindProgress();
        if (!stopped && progress && Clock::now() - begin > pressAfter) {
            stopped = Clock::now();
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            progress->GetEventHandler()->ProcessEvent(click);
        }
    });
    if (!stopped)
        throw std::runtime_error(driver + ": the search ended before Stop");
    t.stopUnwindMs = std::chrono::duration<double, std::milli>(halted.end - *stopped).count();
    t.stopWaitMs = std::max(t.stopWaitMs, halted.longestWaitMs);
    window_bench::CloseQueryWindow(frame);
}

void PrintRow(const std::string& driver, const Timing& t)
{
    fmt::print("{:<11} {:>7} {:>12.2f} {:>10.2f} {:>13.2f} {:>15.0f} {:>16.0f}\n", driver, t.tables, t.plain, t.search,
               t.search / t.plain, t.stopWaitMs, t.stopWaitMs + t.stopUnwindMs);
}

} // namespace

int main(int argc, char** argv)
try {
    window_bench::EnsureDisplay(argc, argv);
    const long tables = window_bench::SchemaBenchTables(10000, 2);
    window_bench::OnSchemaDatabases(
        argc, argv, "schema-find", SqliteFill(tables), PostgresFill(tables),
        fmt::format("{:<11} {:>7} {:>12} {:>10} {:>13} {:>15} {:>16}", "driver", "tables", "bulk ODBC s", "search s",
                    "search/bulk", "events wait ms", "Stop ends in ms"),
        [](const std::string& driver, const std::string& connect) {
            Timing t;
            MeasureDriver(driver, connect, t);
            PrintRow(driver, t);
        });
    return 0;
} catch (const std::exception& e) {
    fmt::print(stderr, "schema find benchmark: {}\n", e.what());
    return 1;
}
