// GO batches benchmark: a script of 1,500 one-row SELECTs, each its own batch (a GO line after
// each), run in a query window on SQLite with its event loop running, in grid mode and in
// Results in Text, against the same script in the command-line run without a display
// (torvane -i -o, start and connect included, its files on a memory file system), in the same run. Prints:
//   - window time / command-line time, per output mode                    (goal <= 1.5)
//   - the longest the status bar's result set pane lagged behind the
//     batches that had ended (grid mode)                                  (goal < 100 ms)
//   - the longest event-loop stall                                        (goal < 100 ms)
//
// Environment: TORVANE_BENCH_SETS overrides the number of batches. Without a display it runs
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
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string Script(int batches)
{
    std::string script;
    for (int i = 1; i <= batches; ++i)
        script += fmt::format("SELECT {} AS n\nGO\n", i);
    return script;
}

// The grid count the result set pane names ("Results grid #n of N; ..."), or -1.
int PaneGridCount(const wxString& text)
{
    const int of = text.Find(" of ");
    long count = -1;
    if (of == wxNOT_FOUND || !text.Mid(of + 4).BeforeFirst(';').ToLong(&count))
        return -1;
    return static_cast<int>(count);
}

struct WindowRun {
    double seconds = 0;
    double longestStallMs = 0;
    double longestPaneLagMs = 0; // grid mode only
};

// One run of the script in a new query window, until the run has ended and its output is in
// view. In grid mode every tick of the loop sets the grids made so far against the count the
// result set pane shows: the pane lags by the time since the first batch it does not show yet
// was seen to have ended.
WindowRun RunInWindow(const std::string& connectString, int batches, bool text)
{
    CChildFrame& frame = window_bench::OpenQueryWindow(connectString);
    frame.OutputMode().m_bResultsInText = text ? 1 : 0;
    frame.Connection().m_bResultsInTextWarning = 0;
    frame.GetQueryView()->GetEditCtrl()->SetText(Script(batches));
    CBatchExecution& execution = frame.GetExecution();
    wxStatusBar& bar = *frame.GetQueryStatusBar();

    WindowRun run;
    bool started = false;
    std::vector<Clock::time_point> gridSeen(static_cast<size_t>(batches) + 2);
    int seenGrids = 0;
    const auto start = Clock::now();
    window_bench::ExecuteOnceTheLoopRuns(frame, started);
    run.longestStallMs = window_bench::RunEventLoop(
        [&] {
            const auto now = Clock::now();
            if (!text) {
                const int grids = std::min(execution.Grids().Count(), batches);
                for (; seenGrids < grids; ++seenGrids)
                    gridSeen[static_cast<size_t>(seenGrids) + 1] = now;
                const int shown = PaneGridCount(bar.GetStatusText(3));
                if (shown >= 0 && shown < grids)
                    run.longestPaneLagMs =
                        std::max(run.longestPaneLagMs,
                                 std::chrono::duration<double, std::milli>(now - gridSeen[static_cast<size_t>(shown) + 1])
                                     .count());
            }
            return started && !frame.IsExecuting() && !execution.ResultsText().IsAppending();
        },
        window_bench::DeadlineFor(batches * 1000L), "the script in the query window");
    run.seconds = Seconds(Clock::now() - start);
    if (!text && (execution.Grids().Count() != batches || PaneGridCount(bar.GetStatusText(3)) != batches))
        throw std::runtime_error(fmt::format("the run made {} grids for {} batches; its pane reads {}",
                                             execution.Grids().Count(), batches, bar.GetStatusText(3).ToStdString()));
    if (text && bar.GetStatusText(3).Find("Number of lines of text:") != 0)
        throw std::runtime_error("the text run's pane reads " + bar.GetStatusText(3).ToStdString());
    window_bench::CloseQueryWindow(frame);
    return run;
}

} // namespace

int main(int argc, char** argv)
try {
    window_bench::EnsureDisplay(argc, argv);
    int batches = 1500;
    if (const char* v = std::getenv("TORVANE_BENCH_SETS"))
        batches = std::max(std::atoi(v), 10);
    const std::filesystem::path folder = window_bench::UsePrivateFolders("go_batches");
    window_bench::StartApplication(argc, argv);

    const std::string file = (folder / "bench.db").string();
    const std::string connect = "Driver=SQLite3;Database=" + file + ";NoCreat=0;StepAPI=1;";
    const std::string script = (folder / "script.sql").string();
    std::ofstream(script) << Script(batches);
    // The command-line run writes a file per result set, each made durable before the next: on a
    // memory file system, where that costs nothing, it is the program's own time that is measured.
    const std::filesystem::path outFolder =
        std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") / folder.filename() : folder;
    std::filesystem::create_directories(outFolder);
    const std::string csv = (outFolder / "out.csv").string();
    // Made before the first run, so that each run finds the file as it is.
    Run({"sqlite3", file, "CREATE TABLE IF NOT EXISTS t (n INTEGER)"});

    // Best of three of each, alternating, so that neither side profits from a quiet moment alone.
    Measure line;
    WindowRun grid, text;
    for (int i = 0; i < 3; ++i) {
        const Measure nextLine = Run({TORVANE_PROGRAM, "-C", "Provider=MSDASQL;" + connect, "-i", script, "-o", csv});
        const WindowRun nextGrid = RunInWindow(connect, batches, false);
        const WindowRun nextText = RunInWindow(connect, batches, true);
        if (i == 0 || nextLine.seconds < line.seconds)
            line = nextLine;
        if (i == 0 || nextGrid.seconds < grid.seconds)
            grid = nextGrid;
        if (i == 0 || nextText.seconds < text.seconds)
            text = nextText;
        grid.longestPaneLagMs = std::max(grid.longestPaneLagMs, nextGrid.longestPaneLagMs);
        grid.longestStallMs = std::max(grid.longestStallMs, nextGrid.longestStallMs);
        text.longestStallMs = std::max(text.longestStallMs, nextText.longestStallMs);
    }

    fmt::print("GO batches: a script of {} one-row SELECTs, a batch each, on SQLite in a query window against the "
               "command-line run without a display (best of 3)\n\n",
               batches);
    fmt::print("{:<18} {:>9} {:>11} {:>13} {:>9}\n", "window output", "seconds", "/ headless", "pane lag ms",
               "stall ms");
    fmt::print("{:<18} {:>9} {:>11} {:>13} {:>9}\n", "(goal)", "", "<= 1.5", "< 100", "< 100");
    fmt::print("{:<18} {:>9.2f} {:>11.2f} {:>13.0f} {:>9.0f}\n", "grids", grid.seconds, grid.seconds / line.seconds,
               grid.longestPaneLagMs, grid.longestStallMs);
    fmt::print("{:<18} {:>9.2f} {:>11.2f} {:>13} {:>9.0f}\n", "Results in Text", text.seconds,
               text.seconds / line.seconds, "", text.longestStallMs);
    fmt::print("{:<18} {:>9.2f}\n", "headless (-i -o)", line.seconds);
    fmt::print("\nwindow: from Execute until the run has ended and its output is in view; headless: the whole "
               "process, start and connect included; pane lag: the longest the result set pane named fewer grids "
               "than the batches seen to have ended (worst of 3); stall: the longest gap between two 5 ms ticks of "
               "the event loop (worst of 3)\n");
    std::filesystem::remove_all(outFolder);
    std::filesystem::remove_all(folder);
    std::fflush(stdout);
    // The windows go with the process; their teardown is not part of the measure.
    _exit(0);
} catch (const std::exception& e) {
    fmt::print(stderr, "bench_go_batches: {}\n", e.what());
    return 1;
}
