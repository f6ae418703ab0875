// Many result sets benchmark: a script of 1,500 one-row SELECTs (one batch each) run in a query
// window on SQLite, its event loop running, in grid mode (a results grid per result set) against
// the same script in Results in Text, in the same run. Prints the figures grid mode is held to:
//   - grid-mode time / text-mode time                                     (goal <= 10)
//   - the most memory the grid-mode run adds                              (goal <= 150 MB)
//   - time per result set of the last 100 / of the first 100              (goal <= 1)
//
// Environment: TORVANE_BENCH_SETS overrides the number of SELECTs. Without a display it runs
// itself under xvfb-run.
#include "WindowBench.h"
#include "editor/QryView.h"
#include "query/BatchExecution.h"
#include "query/ChildFrame.h"
#include "query/ResultsText.h"

#include <fmt/format.h>
#include <wx/stc/stc.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEdgeSets = 100;

std::string Script(int sets)
{
    std::string script;
    for (int i = 1; i <= sets; ++i)
        script += fmt::format("SELECT {} AS n;\n", i);
    return script;
}

struct ScriptRun {
    double seconds = 0;
    double longestStallMs = 0;
    long peakAddedKb = 0;
    double firstSetsSeconds = 0; // the first kEdgeSets grids
    double lastSetsSeconds = 0;  // the last kEdgeSets grids
};

// One run of the script in a new query window, until the run has ended and its output is in
// view; in grid mode the grids made are counted as they come.
ScriptRun RunScript(const std::string& connectString, int sets, bool text)
{
    CChildFrame& frame = window_bench::OpenQueryWindow(connectString);
    frame.OutputMode().m_bResultsInText = text ? 1 : 0;
    frame.Connection().m_bResultsInTextWarning = 0;
    frame.GetQueryView()->GetEditCtrl()->SetText(Script(sets));
    CBatchExecution& execution = frame.GetExecution();

    ScriptRun run;
    bool started = false;
    Clock::time_point firstGrid{}, edgeFirst{}, edgeLast{};
    const window_bench::MemoryPeak memory;
    const auto start = Clock::now();
    window_bench::ExecuteOnceTheLoopRuns(frame, started);
    run.longestStallMs = window_bench::RunEventLoop(
        [&] {
            const int grids = execution.Grids().Count();
            const auto now = Clock::now();
            if (grids >= 1 && firstGrid == Clock::time_point{})
                firstGrid = now;
            if (grids >= kEdgeSets && edgeFirst == Clock::time_point{})
                edgeFirst = now;
            if (grids >= sets - kEdgeSets && edgeLast == Clock::time_point{})
                edgeLast = now;
            return started && !frame.IsExecuting() && !execution.ResultsText().IsAppending();
        },
        window_bench::DeadlineFor(sets * 1000L), "the script in the query window");
    const auto end = Clock::now();
    run.seconds = Seconds(end - start);
    run.peakAddedKb = memory.AddedKb();
    if (!text) {
        if (execution.Grids().Count() != sets)
            throw std::runtime_error(fmt::format("the run made {} grids for {} result sets", execution.Grids().Count(), sets));
        run.firstSetsSeconds = Seconds(edgeFirst - firstGrid);
        run.lastSetsSeconds = Seconds(end - edgeLast);
    } else if (execution.View().m_strResultsPaneText.Find("Number of lines of text:") != 0) {
        throw std::runtime_error("the text run's pane reads " + execution.View().m_strResultsPaneText.ToStdString());
    }
    window_bench::CloseQueryWindow(frame);
    return run;
}

} // namespace

int main(int argc, char** argv)
try {
    window_bench::EnsureDisplay(argc, argv);
    int sets = 1500;
    if (const char* v = std::getenv("TORVANE_BENCH_SETS"))
        sets = std::max(std::atoi(v), 2 * kEdgeSets);
    const std::filesystem::path folder = window_bench::UsePrivateFolders("result_sets");
    window_bench::StartApplication(argc, argv);

    const std::string file = (folder / "bench.db").string();
    const std::string connect = "Driver=SQLite3;Database=" + file + ";NoCreat=0;StepAPI=1;";
    const ScriptRun textRun = RunScript(connect, sets, true);
    const ScriptRun gridRun = RunScript(connect, sets, false);

    fmt::print("Many result sets: a script of {} one-row SELECTs (a batch each) on SQLite in a query window, in grid "
               "mode against Results in Text\n\n",
               sets);
    fmt::print("{:<8} {:>7} {:>8} {:>8} {:>10} {:>9} {:>15} {:>15} {:>10}\n", "driver", "sets", "text s", "grid s",
               "grid/text", "grid MB", "first 100 ms/set", "last 100 ms/set", "last/first");
    fmt::print("{:<8} {:>7} {:>8} {:>8} {:>10} {:>9} {:>15} {:>15} {:>10}\n", "(goal)", "", "", "", "<= 10", "<= 150",
               "", "", "<= 1");
    const double first = gridRun.firstSetsSeconds * 1000 / (kEdgeSets - 1);
    const double last = gridRun.lastSetsSeconds * 1000 / kEdgeSets;
    fmt::print("{:<8} {:>7} {:>8.2f} {:>8.2f} {:>10.2f} {:>9.1f} {:>15.2f} {:>15.2f} {:>10.2f}\n", "SQLite", sets,
               textRun.seconds, gridRun.seconds, gridRun.seconds / textRun.seconds,
               static_cast<double>(gridRun.peakAddedKb) / 1024.0, first, last, last / first);
    fmt::print("\ntext, grid: from Execute until the run has ended and its output is in view; grid MB: the most "
               "resident memory the grid-mode run added to the process; first/last 100: time per result set while "
               "the first and the last 100 grids were made; longest event-loop stall: text {:.0f} ms, grid {:.0f} ms\n",
               textRun.longestStallMs, gridRun.longestStallMs);
    std::filesystem::remove_all(folder);
    std::fflush(stdout);
    // The windows go with the process; their teardown is not part of the measure.
    _exit(0);
} catch (const std::exception& e) {
    fmt::print(stderr, "bench_result_sets: {}\n", e.what());
    return 1;
}
