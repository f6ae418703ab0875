// Expand All benchmark: a database of 3,000 tables of 6 columns, opened in the schema pane of a
// real query window, and Expand All chosen from the connection node's context menu as a person
// does it (Shift+F10 on the node, then the menu's key), until every node of the tree is open
// and loaded; against the plain ODBC catalog calls that the expanded tree needs (SQLTables once,
// SQLColumns for every table-like object, SQLProcedures once and SQLProcedureColumns for every
// procedure, every row fetched into bound columns) on the same database, in the same run, on
// SQLite and PostgreSQL. Prints per database:
//   - Expand All time / plain ODBC time (goal <= 3)
//   - the longest the window's events waited while the tree was loaded (goal <= 100 ms)
//
// Environment: TORVANE_PG_CONNECT and TORVANE_PG_PORT (set by scripts/bench.sh);
// TORVANE_BENCH_TABLES overrides the count. Without a display it runs itself under xvfb-run.
#include "BenchSupport.h"
#include "PlainOdbc.h"
#include "SchemaDatabases.h"
#include "WindowBench.h"
#include "app/MainFrame.h"
#include "query/ChildFrame.h"
#include "schema/SchemaView.h"
#include "schemacore/SchemaCommandIds.h"

#include <fmt/format.h>

#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace plain_odbc;

constexpr int kColumns = 6;
constexpr int kRuns = 2;

std::string SqliteFill(long tables)
{
    std::string sql = "BEGIN;\n";
    for (long i = 1; i <= tables; ++i) {
        sql += fmt::format("CREATE TABLE t{:05} (c01 INTEGER PRIMARY KEY", i);
        for (int c = 2; c <= kColumns; ++c)
            sql += fmt::format(", c{:02} VARCHAR(20)", c);
        sql += ");\n";
    }
    return sql + "COMMIT;\n";
}

// Made by the server in batches, each a transaction of its own that the lock table can hold.
std::vector<std::string> PostgresFill(long tables)
{
    std::string columns = "c01 integer PRIMARY KEY";
    for (int c = 2; c <= kColumns; ++c)
        columns += fmt::format(", c{:02} varchar(20)", c);
    std::vector<std::string> statements;
    for (long first = 1; first <= tables; first += 500)
        statements.push_back(fmt::format("DO $$ BEGIN FOR i IN {}..{} LOOP EXECUTE format('CREATE TABLE t%s ({})', "
                                         "lpad(i::text, 5, '0')); END LOOP; END $$",
                                         first, std::min(first + 499, tables), columns));
    return statements;
}

struct Floor {
    double seconds = 0;
    size_t objects = 0;    // table-like objects and procedures
    size_t children = 0;   // their columns and parameters
};

// The catalog calls of the expanded tree, as a client that knows what it wants makes them.
Floor PlainCatalogCalls(PlainOdbc& odbc)
{
    static const std::set<std::string> tableLike = {"TABLE",  "VIEW",  "SYSTEM TABLE", "ALIAS",
                                                    "SYNONYM", "GLOBAL TEMPORARY", "LOCAL TEMPORARY"};
    Floor floor;
    size_t rows = 0;
    std::vector<std::vector<std::string>> objects;
    floor.seconds += odbc.Fetch([](SQLHSTMT s) { return SQLTablesW(s, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0); },
                                {4, 2, 3, 1, 5}, rows, nullptr, &objects);
    for (const std::vector<std::string>& object : objects) {
        if (!tableLike.count(object[0]))
            continue;
        std::u16string schema = Wide(object[1]), name = Wide(object[2]);
        const bool hasSchema = !object[1].empty();
        floor.seconds += odbc.Fetch(
            [&](SQLHSTMT s) {
                return SQLColumnsW(s, nullptr, 0, hasSchema ? W(schema) : nullptr, hasSchema ? SQL_NTS : 0, W(name),
                                   SQL_NTS, nullptr, 0);
            },
            {1, 2, 3, 4, 5, 7, 9, 11, 12, 16}, rows);
        floor.children += rows;
        ++floor.objects;
    }
    std::vector<std::vector<std::string>> procedures;
    floor.seconds += odbc.Fetch([](SQLHSTMT s) { return SQLProceduresW(s, nullptr, 0, nullptr, 0, nullptr, 0); },
                                {2, 3, 1, 8}, rows, nullptr, &procedures);
    for (const std::vector<std::string>& procedure : procedures) {
        std::u16string schema = Wide(procedure[0]), name = Wide(procedure[1]);
        const bool hasSchema = !procedure[0].empty();
        floor.seconds += odbc.Fetch(
            [&](SQLHSTMT s) {
                return SQLProcedureColumnsW(s, nullptr, 0, hasSchema ? W(schema) : nullptr, hasSchema ? SQL_NTS : 0,
                                            W(name), SQL_NTS, nullptr, 0);
            },
            {1, 2, 3, 4, 5, 6, 7, 8, 10, 11}, rows);
        floor.children += rows;
        ++floor.objects;
    }
    return floor;
}

struct Timing {
    double plain = 1e9;
    double expand = 1e9;
    double longestStallMs = 0;
    size_t items = 0;
    Floor floor;
};

// Every item of the tree, and whether each one with a button is open and loaded.
bool FullyExpanded(CSchemaTreeStore& tree, size_t& items)
{
    items = 0;
    std::vector<TreeItem> stack;
    for (TreeItem root = tree.GetRoot(); root; root = tree.GetNextSibling(root))
        stack.push_back(root);
    while (!stack.empty()) {
        const TreeItem item = stack.back();
        stack.pop_back();
        ++items;
        if (tree.HasButton(item) && (!tree.IsExpanded(item) || !tree.IsLoaded(item)))
            return false;
        for (TreeItem child = tree.GetFirstChild(item); child; child = tree.GetNextSibling(child))
            stack.push_back(child);
    }
    return true;
}

// Collapse All, then Expand All from the connection node's context menu: Shift+F10 on the
// node, and the menu's key for Expand All once the menu shows. Seconds from the key until the
// tree is open and loaded, and the longest the window's events waited meanwhile.
double ExpandAllFromMenu(CSchemaView& view, double& longestStallMs)
{
    view.ResetTree();
    view.Update();
    // The window on top with the display's focus, laid out, so that the click reaches the node.
    window_bench::Main().Raise();
    window_bench::RunEventLoop([&] { return window_bench::Main().IsActive() && view.IsShownOnScreen(); },
                               std::chrono::seconds(10), "raising the window");
    const TreeItem root = view.Tree().GetRoot();
    const wxRect label = view.GetItemRect(root, true);
    if (label.IsEmpty() || !view.IsShownOnScreen())
        throw std::runtime_error("the connection node is not on the screen");
    wxUIActionSimulator input;

    std::optional<Clock::time_point> chosen, ended;
    bool commanded = false, clicked = false;
    Clock::time_point lastTick = Clock::now();
    const auto onOpen = [&chosen, &commanded, &input, &lastTick](wxMenuEvent& event) {
        event.Skip();
        if (!event.GetMenu() || chosen)
            return;
        wxTheApp->CallAfter([&chosen, &commanded, &input, &lastTick] {
            chosen = Clock::now();
            input.Char('e');
            // The simulator sleeps on this thread once the key is up (a new one sleeps on being
            // made as well): the window waited on the bench's input there, not on the program.
            if (!commanded)
                lastTick = Clock::now();
        });
    };
    const auto onCommand = [&commanded](wxCommandEvent& event) {
        event.Skip();
        commanded = true;
    };
    view.Bind(wxEVT_MENU_OPEN, onOpen);
    view.Bind(wxEVT_MENU, onCommand, ID_SCHEMA_EXPAND_ALL);
    longestStallMs = 0;
    try {
    window_bench::RunEventLoop(
        [&] {
            const Clock::time_point now = Clock::now();
            if (chosen && !ended)
                longestStallMs = std::max(longestStallMs, std::chrono::duration<double, std::milli>(now - lastTick).count());
            lastTick = now;
            if (!clicked) {
                // Shift+F10 once the pane has the focus.
                if (wxWindow::FindFocus() != &view) {
                    view.SetFocus();
                    return false;
                }
                clicked = true;
                input.Char(WXK_F10, wxMOD_SHIFT);
            } else if (commanded && !ended && !view.Model().m_bExpandAllRunning) {
                ended = now;
            }
            return ended.has_value();
        },
        std::chrono::seconds(std::getenv("TORVANE_BENCH_LIMIT") ? std::atol(std::getenv("TORVANE_BENCH_LIMIT")) : 1800), "Expand All");
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(e.what()) + (chosen ? (commanded ? "" : ": the menu's key chose nothing")
                                                                  : ": no context menu opened"));
    }
    view.Unbind(wxEVT_MENU_OPEN, onOpen);
    view.Unbind(wxEVT_MENU, onCommand, ID_SCHEMA_EXPAND_ALL);
    return Seconds(*ended - *chosen);
}

void MeasureDriver(const std::string& driver, const std::string& connect, Timing& t)
{
    PlainOdbc odbc(connect);
    CChildFrame& frame = window_bench::OpenQueryWindow(connect);
    auto* view = dynamic_cast<CSchemaView*>(frame.GetSchemaView());
    if (!view)
        throw std::runtime_error("no schema pane");
    // Alternating, best of each, so that neither side profits from a warm cache alone.
    for (int run = 0; run < kRuns; ++run) {
        t.floor = PlainCatalogCalls(odbc);
        t.plain = std::min(t.plain, t.floor.seconds);
        double stall = 0;
        t.expand = std::min(t.expand, ExpandAllFromMenu(*view, stall));
        t.longestStallMs = std::max(t.longestStallMs, stall);
        if (!FullyExpanded(view->Tree(), t.items))
            throw std::runtime_error(driver + ": Expand All left nodes closed or unloaded");
    }
    window_bench::CloseQueryWindow(frame);
    // The root, its folders, the objects and what they hold (a marker leaf under empty ones).
    if (t.items < t.floor.objects + t.floor.children)
        throw std::runtime_error(fmt::format("{}: {} items in the tree, {} objects and {} columns from the catalog",
                                             driver, t.items, t.floor.objects, t.floor.children));
}

void PrintRow(const std::string& driver, const Timing& t)
{
    fmt::print("{:<11} {:>8} {:>8} {:>9.2f} {:>12.2f} {:>13.2f} {:>10.0f}\n", driver, t.floor.objects, t.items,
               t.plain, t.expand, t.expand / t.plain, t.longestStallMs);
}

} // namespace

int main(int argc, char** argv)
try {
    window_bench::EnsureDisplay(argc, argv);
    const long tables = window_bench::SchemaBenchTables(3000, 1);
    window_bench::OnSchemaDatabases(
        argc, argv, "schema-expand", SqliteFill(tables), PostgresFill(tables),
        fmt::format("{:<11} {:>8} {:>8} {:>9} {:>12} {:>13} {:>10}", "driver", "objects", "items", "ODBC s",
                    "Expand All s", "Expand / ODBC", "stall ms"),
        [](const std::string& driver, const std::string& connect) {
            Timing t;
            MeasureDriver(driver, connect, t);
            PrintRow(driver, t);
        });
    return 0;
} catch (const std::exception& e) {
    fmt::print(stderr, "Expand All benchmark: {}\n", e.what());
    return 1;
}
