// Results grid benchmark: 1,000,000 rows x 5 columns from SQLite and from PostgreSQL, read once
// by the data layer's plain fetch (every cell's text into one reused buffer) and once into a
// results grid of a real query window, its event loop running, in the same process and run.
// Prints, per database, the ratios the grid is held to:
//   - fill time / plain fetch time                       (goal <= 1.3)
//   - first rows on screen after the first fetch         (goal < 0.5 s)
//   - grid memory / the same data as CSV                 (goal < 1.5)
//   - longest event-loop stall during the fill           (goal < 100 ms)
// Then a large result (10,000,000 rows x 2 columns, made by the query itself) is executed in a
// query window as a person runs it, run again in the same window, and the window is closed;
// printed per database: run time / plain fetch time and the longest event-loop stall of the
// first run, of the second (which lets the first result go) and of the close (goal < 100 ms).
//
// Environment: TORVANE_PG_CONNECT and TORVANE_PG_PORT (set by scripts/bench.sh);
// TORVANE_BENCH_ROWS overrides the row count, TORVANE_BENCH_LARGE_ROWS the large result's (0
// leaves it out). Without a display it runs itself under xvfb-run.
#include "BenchSupport.h"
#include "WindowBench.h"
#include "ado/Ado.h"
#include "app/MainFrame.h"
#include "editor/QryView.h"
#include "query/BatchExecution.h"
#include "query/ChildFrame.h"
#include "query/MSHFlexGrid.h"
#include "query/ResultTable.h"

#include <fmt/format.h>
#include <wx/eventfilter.h>
#include <wx/stc/stc.h>
#include <wx/weakref.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kSelect = "SELECT id, label, amount, stamp, maybe FROM bench ORDER BY id";

// Bytes of a CSV field: quoted, with doubled quotes, when it holds a delimiter, quote or line break.
size_t CsvFieldBytes(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text.size();
    return text.size() + 2 + static_cast<size_t>(std::count(text.begin(), text.end(), '"'));
}

struct FetchResult {
    double seconds = 0;
    size_t rows = 0;
};

// The data layer's plain fetch: every cell's text appended to one reused buffer.
FetchResult PlainFetch(const std::string& connectString, const std::string& select = kSelect)
{
    ado::ConnectionPtr connection = ado::Connection::Create();
    connection->Open(connectString);
    FetchResult result;
    const auto start = Clock::now();
    _variant_t affected;
    ado::RecordsetPtr rs = connection->Execute(select, &affected, ado::adCmdText);
    const long count = rs->GetFields()->GetCount();
    std::string cell;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        for (long i = 0; i < count; ++i) {
            cell.clear();
            rs->AppendCellText(i, cell);
        }
        ++result.rows;
    }
    result.seconds = Seconds(Clock::now() - start);
    rs->Close();
    connection->Close();
    return result;
}

// The size of the grid's cells written as CSV with a header row and CR LF line ends.
size_t CsvBytes(const CGridStore& store)
{
    size_t bytes = 0;
    const size_t columns = store.GetColumnCount();
    for (size_t c = 0; c < columns; ++c)
        bytes += CsvFieldBytes(store.GetColumnName(c)) + 1;
    bytes += 1; // CR LF instead of the last comma
    for (size_t r = 0; r < store.GetRowCount(); ++r) {
        for (size_t c = 0; c < columns; ++c)
            bytes += CsvFieldBytes(std::string(store.GetCell(r, c))) + 1;
        bytes += 1;
    }
    return bytes;
}

struct FillResult {
    double seconds = 0;
    double firstRowsOnScreen = -1; // seconds after the first fetch
    double longestStallMs = 0;
    size_t rows = 0;
    size_t gridBytes = 0;
    size_t csvBytes = 0;
};

// Notes when the window's first grid is first painted on screen with rows. A filter sees every
// paint from the grid's creation on: the grid can be made, shown and painted between two ticks of
// the event loop, before a handler bound on a tick could be.
class FirstRowsWatch : public wxEventFilter {
public:
    explicit FirstRowsWatch(CChildFrame& frame) : m_frame(frame) { wxEvtHandler::AddFilter(this); }
    ~FirstRowsWatch() override { wxEvtHandler::RemoveFilter(this); }
    FirstRowsWatch(const FirstRowsWatch&) = delete;
    FirstRowsWatch& operator=(const FirstRowsWatch&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (m_seen || event.GetEventType() != wxEVT_PAINT)
            return Event_Skip;
        const CMSHFlexGrid* grid = m_frame.GetResultGrid(1);
        if (grid && event.GetEventObject() == grid->GetGridWindow() && grid->IsShownOnScreen() &&
            grid->GetResultTable()->GetShownRows() > 0) {
            m_seen = true;
            m_when = Clock::now();
        }
        return Event_Skip;
    }

    bool Seen() const { return m_seen; }
    Clock::time_point When() const { return m_when; }

private:
    CChildFrame& m_frame;
    bool m_seen = false;
    Clock::time_point m_when{};
};

// A query window on the connection; the grid worker fills its grid on a thread of its own
// while the window's event loop runs, as during an execution.
FillResult GridFill(const std::string& connectString, long rows)
{
    CChildFrame& frame = window_bench::OpenQueryWindow(connectString);
    FillResult result;
    {
        const FirstRowsWatch watch(frame);
        const window_bench::FillTimes times =
            window_bench::FillGrids(frame, kSelect, window_bench::DeadlineFor(rows), [&watch] { return watch.Seen(); },
                                    "the first paint of the grid with rows");
        result.seconds = Seconds(times.end - times.start);
        result.firstRowsOnScreen = Seconds(watch.When() - times.firstFetch);
        result.longestStallMs = times.longestStallMs;
    }
    const CMSHFlexGrid* grid = frame.GetResultGrid(1);
    result.rows = grid ? grid->GetStore()->GetRowCount() : 0;
    result.gridBytes = grid ? grid->GetStore()->GetMemoryUsage() : 0;
    result.csvBytes = grid ? CsvBytes(*grid->GetStore()) : 0;
    window_bench::CloseQueryWindow(frame);
    return result;
}

void PrintRow(const std::string& driver, const FetchResult& fetch, const FillResult& fill)
{
    fmt::print("{:<11} {:>9} {:>9.2f} {:>9.2f} {:>11.2f} {:>15.3f} {:>9.1f} {:>8.1f} {:>10.2f} {:>11.1f}\n", driver,
               fill.rows, fetch.seconds, fill.seconds, fill.seconds / fetch.seconds, fill.firstRowsOnScreen,
               fill.gridBytes / 1048576.0, fill.csvBytes / 1048576.0,
               static_cast<double>(fill.gridBytes) / static_cast<double>(fill.csvBytes), fill.longestStallMs);
}

void MeasureDriver(const std::string& driver, const std::string& connectString, long rows)
{
    // Best of five of each, alternating, so neither side profits from a warm cache or a quiet
    // moment of the machine alone.
    FetchResult fetch = PlainFetch(connectString);
    FillResult fill = GridFill(connectString, rows);
    for (int i = 1; i < 5; ++i) {
        const FetchResult nextFetch = PlainFetch(connectString);
        const FillResult nextFill = GridFill(connectString, rows);
        if (nextFetch.seconds < fetch.seconds)
            fetch = nextFetch;
        if (nextFill.seconds < fill.seconds)
            fill = nextFill;
    }
    if (static_cast<long>(fetch.rows) != rows || static_cast<long>(fill.rows) != rows)
        throw std::runtime_error(fmt::format("{}: {} rows fetched, {} in the grid, {} expected", driver, fetch.rows,
                                             fill.rows, rows));
    PrintRow(driver, fetch, fill);
}

struct LargeRun {
    double seconds = 0;        // from Execute until the run has ended with every row in the grid
    double firstStallMs = 0;   // longest event-loop stall of the first run
    double rerunStallMs = 0;   // of the second run, which lets the first result go
    double closeStallMs = 0;   // of closing the window
};

// Executes select in the window as Execute does and waits until the run has ended with every
// row in its grid; returns the run's time and the longest stall of the event loop meanwhile.
std::pair<double, double> ExecuteInWindow(CChildFrame& frame, long rows, const std::string& what)
{
    bool started = false;
    const auto start = Clock::now();
    window_bench::ExecuteOnceTheLoopRuns(frame, started);
    const double stall = window_bench::RunEventLoop(
        [&] {
            if (!started || frame.IsExecuting())
                return false;
            const CMSHFlexGrid* grid = frame.GetResultGrid(1);
            return grid && grid->GetRows() - 1 == rows;
        },
        window_bench::DeadlineFor(rows), what);
    return {Seconds(Clock::now() - start), stall};
}

// The large result in a new query window: run, run again, close.
LargeRun RunLarge(const std::string& connectString, const std::string& select, long rows)
{
    CChildFrame& frame = window_bench::OpenQueryWindow(connectString);
    frame.GetQueryView()->GetEditCtrl()->SetText(wxString::FromUTF8(select));
    LargeRun run;
    std::tie(run.seconds, run.firstStallMs) = ExecuteInWindow(frame, rows, "the large result's first run");
    run.rerunStallMs = ExecuteInWindow(frame, rows, "the large result's second run").second;
    // Until the window is gone with its connection, grids and their rows.
    const wxWeakRef<CChildFrame> window(&frame);
    bool closed = false;
    run.closeStallMs = window_bench::RunEventLoop(
        [&] {
            if (!closed) {
                frame.GetQueryDoc()->Modify(false);
                frame.Close(true);
                closed = true;
                return false;
            }
            return !window && window_bench::Main().GetConnectionCount() == 0;
        },
        std::chrono::seconds(120), "the close of the window");
    return run;
}

void MeasureLarge(const std::string& driver, const std::string& connectString, const std::string& select, long rows)
{
    const FetchResult fetch = PlainFetch(connectString, select);
    const LargeRun run = RunLarge(connectString, select, rows);
    if (static_cast<long>(fetch.rows) != rows)
        throw std::runtime_error(fmt::format("{}: {} rows fetched, {} expected", driver, fetch.rows, rows));
    fmt::print("{:<11} {:>9} {:>9.2f} {:>9.2f} {:>9.2f} {:>13.1f} {:>11.1f} {:>10.1f}\n", driver, rows, fetch.seconds,
               run.seconds, run.seconds / fetch.seconds, run.firstStallMs, run.rerunStallMs, run.closeStallMs);
}

long LargeRows()
{
    const char* rows = std::getenv("TORVANE_BENCH_LARGE_ROWS");
    return rows ? std::atol(rows) : 10000000;
}

} // namespace

int main(int argc, char** argv)
try {
    window_bench::EnsureDisplay(argc, argv);
    const long rows = BenchRows();
    const std::filesystem::path folder = window_bench::UsePrivateFolders("grid");
    window_bench::StartApplication(argc, argv);

    // The table of the fetch benchmark: integer, text with quotes and commas, double,
    // timestamp, integer with NULLs.
    const std::string file = (folder / "bench.db").string();
    Run({"sqlite3", file,
         fmt::format("CREATE TABLE bench (id INTEGER PRIMARY KEY, label TEXT, amount DOUBLE, stamp TIMESTAMP, "
                     "maybe INTEGER);"
                     "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < {}) "
                     "INSERT INTO bench SELECT i, 'row \"' || i || '\", with, commas', i * 1.5 / 7, "
                     "datetime(1700000000 + i, 'unixepoch'), CASE WHEN i % 3 = 0 THEN NULL ELSE i END FROM c;",
                     rows)});

    fmt::print("Results grid: {} rows x 5 columns, the data layer's plain fetch against the fill of a results grid "
               "in a query window (best of 5)\n\n",
               rows);
    fmt::print("{:<11} {:>9} {:>9} {:>9} {:>11} {:>15} {:>9} {:>8} {:>10} {:>11}\n", "driver", "rows", "fetch s",
               "fill s", "fill/fetch", "first rows s", "grid MB", "CSV MB", "grid/CSV", "stall ms");
    fmt::print("{:<11} {:>9} {:>9} {:>9} {:>11} {:>15} {:>9} {:>8} {:>10} {:>11}\n", "(goal)", "", "", "", "<= 1.3",
               "< 0.5", "", "", "< 1.5", "< 100");
    MeasureDriver("SQLite", "Driver=SQLite3;Database=" + file + ";StepAPI=1;", rows);

    if (const char* pg = std::getenv("TORVANE_PG_CONNECT")) {
        const ScratchPostgres db(
            pg, fmt::format("torvane_bench_grid_{}", getpid()),
            {"CREATE TABLE bench (id integer PRIMARY KEY, label text, amount double precision, stamp timestamp, "
             "maybe integer)",
             fmt::format("INSERT INTO bench SELECT i, 'row \"' || i || '\", with, commas', i * 1.5 / 7, "
                         "to_timestamp(1700000000 + i) AT TIME ZONE 'UTC', "
                         "CASE WHEN i % 3 = 0 THEN NULL ELSE i END FROM generate_series(1, {}) i",
                         rows),
             "VACUUM ANALYZE bench"});
        MeasureDriver("PostgreSQL", db.ConnectString() + "UseDeclareFetch=1;Fetch=1000;", rows);
    } else {
        fmt::print(stderr, "TORVANE_PG_CONNECT is not set: PostgreSQL is left out (scripts/bench.sh sets it)\n");
    }
    fmt::print("\nfirst rows: from the first fetch to the first paint of the grid with rows; grid memory: the "
               "grid's store; stall: the longest gap between two 5 ms ticks of the window's event loop\n");

    if (const long large = LargeRows(); large > 0) {
        fmt::print("\nLarge result: {} rows x 2 columns made by the query, the plain fetch against Execute in a query "
                   "window, run twice in the window, which is then closed (one pass each)\n\n",
                   large);
        fmt::print("{:<11} {:>9} {:>9} {:>9} {:>9} {:>13} {:>11} {:>10}\n", "driver", "rows", "fetch s", "run s",
                   "run/fetch", "run stall ms", "rerun stall", "close ms");
        fmt::print("{:<11} {:>9} {:>9} {:>9} {:>9} {:>13} {:>11} {:>10}\n", "(goal)", "", "", "", "", "< 100",
                   "< 100", "< 100");
        MeasureLarge("SQLite", "Driver=SQLite3;Database=" + file + ";StepAPI=1;",
                     fmt::format("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < {}) "
                                 "SELECT i AS g, hex(randomblob(16)) AS h FROM c",
                                 large),
                     large);
        if (const char* pg = std::getenv("TORVANE_PG_CONNECT")) {
            MeasureLarge("PostgreSQL", std::string(pg) + "UseDeclareFetch=1;Fetch=1000;",
                         fmt::format("select g, md5(g::text) as h from generate_series(1, {}) g", large), large);
        }
        fmt::print("\nrun: from Execute until the run has ended with every row in the grid; rerun: Execute again in "
                   "the same window, which lets the first result go; close: closing the window after it\n");
    }
    std::filesystem::remove_all(folder);
    std::fflush(stdout);
    // The windows go with the process; their teardown is not part of the measure.
    _exit(0);
} catch (const std::exception& e) {
    std::fflush(stdout);
    fmt::print(stderr, "bench_grid: {}\n", e.what());
    std::fflush(stderr);
    // A worker that would not stop goes with the process, as the windows do.
    _exit(1);
}
