// Schema printing benchmark: the expanded schema tree of a database of 10,000 lines printed to a
// PostScript file, against the results grid of 10,000 rows printed the same way, the printout a
// user already has for the same amount of data, in the same run. Prints:
//   - tree print time / grid print time (goal <= 1.5)
//   - the peak memory each print adds to the process, so that a tree printed page by page shows
//     flat against a grid (no picture of the whole tree)
//
// Environment: TORVANE_BENCH_LINES overrides the line count. Without a display it runs itself
// under xvfb-run.
#include "BenchSupport.h"
#include "common/ProfileFont.h"
#include "WindowBench.h"
#include "query/ChildFrame.h"
#include "query/GridPrintout.h"
#include "query/MSHFlexGrid.h"
#include "schema/SchemaView.h"

#include <fmt/format.h>
#include <wx/generic/printps.h>
#include <wx/print.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;
constexpr int kColumnsPerTable = 99;

// The resident memory of the process now (VmRSS) or at its peak since the last reset (VmHWM), in kB.
long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::string(field).size() + 1);
    return 0;
}

// Starts a new peak at the present resident memory.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct PrintMeasure {
    double seconds = 1e9;
    long peakAddedKb = 0;
    int pages = 0;
};

// Prints into a PostScript file on A4, as a print to a file does; the best time of the runs and
// the most memory any of them added.
PrintMeasure PrintToFile(const std::function<std::unique_ptr<wxPrintout>()>& make, const std::filesystem::path& file)
{
    PrintMeasure measure;
    for (int run = 0; run < kRuns; ++run) {
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        const auto start = Clock::now();
        std::unique_ptr<wxPrintout> printout = make();
        wxPrintData data;
        data.SetPrintMode(wxPRINT_MODE_FILE);
        data.SetFilename(file.string());
        data.SetPaperId(wxPAPER_A4);
        wxPrintDialogData dialogData(data);
        dialogData.SetAllPages(true);
        dialogData.SetFromPage(1);
        dialogData.SetToPage(99999);
        wxPostScriptPrinter printer(&dialogData);
        if (!printer.Print(nullptr, printout.get(), false))
            throw std::runtime_error("printing to " + file.string() + " failed");
        measure.seconds = std::min(measure.seconds, std::chrono::duration<double>(Clock::now() - start).count());
        measure.peakAddedKb = std::max(measure.peakAddedKb, StatusKb("VmHWM:") - before);
        measure.pages = static_cast<CPicturePrintout&>(*printout).GetPageCount();
        if (std::filesystem::file_size(file) < static_cast<uintmax_t>(measure.pages) * 1000)
            throw std::runtime_error(file.string() + " holds too little for its pages");
    }
    return measure;
}

} // namespace

int main(int argc, char** argv)
try {
    window_bench::EnsureDisplay(argc, argv);
    long lines = 10000;
    if (const char* v = std::getenv("TORVANE_BENCH_LINES"))
        lines = std::atol(v);
    const std::filesystem::path dir = window_bench::UsePrivateFolders("schema_print");
    // Tables of 99 columns: with its table, each gives 100 lines of the expanded tree.
    const long tables = std::max(1L, lines / (kColumnsPerTable + 1));
    const std::string file = (dir / "print.db").string();
    {
        std::ofstream script(dir / "fill.sql");
        script << "BEGIN;\n";
        for (long t = 1; t <= tables; ++t) {
            script << fmt::format("CREATE TABLE t{:04} (c01 INTEGER", t);
            for (int c = 2; c <= kColumnsPerTable; ++c)
                script << fmt::format(", c{:02} INTEGER", c);
            script << ");\n";
        }
        script << "COMMIT;\n";
    }
    Run({"sqlite3", file}, "/dev/null", (dir / "fill.sql").string());
    window_bench::StartApplication(argc, argv);

    CChildFrame& frame = window_bench::OpenQueryWindow("Driver=SQLite3;Database=" + file + ";");
    auto* view = dynamic_cast<CSchemaView*>(frame.GetSchemaView());
    if (!view)
        throw std::runtime_error("no schema pane");
    // Expand All lets the window's events through as it goes, so it runs inside the event loop,
    // as the menu command does.
    bool started = false, finished = false, expanded = false;
    window_bench::RunEventLoop(
        [&] {
            if (!started) {
                started = true;
                view->CallAfter([&] {
                    expanded = view->Model().ExpandAll();
                    finished = true;
                });
            }
            return finished;
        },
        std::chrono::seconds(600), "Expand All");
    if (!expanded)
        throw std::runtime_error("the tree did not expand");
    const long treeLines = static_cast<long>(view->Tree().VisibleRows().size());

    // A grid of as many rows, three numbers each.
    window_bench::FillGrids(frame,
                            fmt::format("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < {}) "
                                        "SELECT n AS a, n * 2 AS b, n * 3 AS c FROM r",
                                        treeLines),
                            window_bench::DeadlineFor(treeLines));
    CMSHFlexGrid* grid = frame.GetResultGrid(1);
    if (!grid)
        throw std::runtime_error("no results grid");
    const wxFont title = CPicturePrintout::TitleFont(LogFont()), footer = CPicturePrintout::FooterFont(LogFont());

    // Alternating, so that neither side profits from a warm cache alone.
    PrintMeasure tree, table;
    for (int round = 0; round < 2; ++round) {
        const PrintMeasure t = PrintToFile([view] { return view->CreatePrintout(); }, dir / "tree.ps");
        const PrintMeasure g = PrintToFile(
            [&] { return std::make_unique<CGridPrintout>(*grid, "grid", title, footer); }, dir / "grid.ps");
        if (t.seconds < tree.seconds)
            tree = t;
        if (g.seconds < table.seconds)
            table = g;
    }
    window_bench::CloseQueryWindow(frame);

    fmt::print("{:<8} {:>7} {:>6} {:>9} {:>15}\n", "print", "lines", "pages", "ms", "peak added MB");
    fmt::print("{:<8} {:>7} {:>6} {:>9.1f} {:>15.1f}\n", "tree", treeLines, tree.pages, tree.seconds * 1000,
               tree.peakAddedKb / 1024.0);
    fmt::print("{:<8} {:>7} {:>6} {:>9.1f} {:>15.1f}\n", "grid", treeLines, table.pages, table.seconds * 1000,
               table.peakAddedKb / 1024.0);
    fmt::print("tree print vs grid print: {:.2f} (goal <= 1.5)\n", tree.seconds / table.seconds);
    std::filesystem::remove_all(dir);
    return 0;
} catch (const std::exception& e) {
    fmt::print(stderr, "schema print benchmark: {}\n", e.what());
    return 1;
}
