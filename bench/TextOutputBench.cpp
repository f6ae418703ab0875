// Results in Text benchmark: 1,000,000 lines of text output from a real SQLite query (a recursive
// query through the ODBC driver) run in a query window, its event loop running, against the
// sqlite3 shell writing the same lines to a file, in the same run; and the same values without
// their line ends, which the window writes back to back as one line of text (the shell told to
// end its rows with nothing, so that it writes the same bytes). Prints the ratios the text
// output is held to:
//   - window time / sqlite3 time: from Execute until every line is in the results view
//   - longest event-loop stall while the output arrives   (goal < 100 ms)
//   - the most memory the run adds / the text's size in UTF-8 (goal <= 3)
//
// Environment: TORVANE_BENCH_ROWS overrides the line count. Without a display it runs itself
// under xvfb-run.
#include "BenchSupport.h"
#include "WindowBench.h"
#include "editor/QryView.h"
#include "query/BatchExecution.h"
#include "query/ChildFrame.h"
#include "query/ResultView.h"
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

constexpr int kRuns = 3;

// The lines as a value each: the window shows values one after another, so each brings its
// own line end; the shell ends every row with one itself.
std::string LinesQuery(long lines, bool lineEnds)
{
    return fmt::format("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < {}) "
                       "SELECT 'line ' || i || ' of the text output'{} AS line FROM c",
                       lines, lineEnds ? " || char(10)" : "");
}

struct WindowRun {
    double seconds = 0;
    double runSeconds = 0; // until the run has ended, its last text perhaps still going in
    double longestStallMs = 0;
    long peakAddedKb = 0;
};

// One run of the query in a new query window with Results in Text on, until the last line is
// in the view; checks that every line arrived (outputBytes of them in all) and the result-set
// pane counts them.
WindowRun RunInWindow(const std::string& connectString, long lines, bool lineEnds, size_t outputBytes)
{
    CChildFrame& frame = window_bench::OpenQueryWindow(connectString);
    frame.OutputMode().m_bResultsInText = 1;
    frame.Connection().m_bResultsInTextWarning = 0;
    frame.GetQueryView()->GetEditCtrl()->SetText(LinesQuery(lines, lineEnds));
    CResultsText& text = frame.GetExecution().ResultsText();

    WindowRun run;
    bool started = false;
    const window_bench::MemoryPeak memory;
    const auto start = Clock::now();
    window_bench::ExecuteOnceTheLoopRuns(frame, started);
    run.longestStallMs = window_bench::RunEventLoop(
        [&] {
            if (!started || frame.IsExecuting())
                return false;
            if (run.runSeconds == 0)
                run.runSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            return !text.IsAppending();
        },
        window_bench::DeadlineFor(lines), "the run in the query window");
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakAddedKb = memory.AddedKb();

    // The column name and its dash line, then the lines; the view leaves out the last line end.
    CResultView& view = *frame.GetResultView();
    const CLongLineBreaks* breaks = text.ShownBreaks();
    const long shown = text.GetLineCount();
    const size_t length = static_cast<size_t>(view.GetLength()) - (breaks ? breaks->AddedCount() : 0);
    const int tailFrom = std::max(0, view.GetLength() - 100);
    const wxCharBuffer tailShown = view.GetTextRangeRaw(tailFrom, view.GetLength());
    const std::string_view tailView(tailShown.data(), tailShown.length());
    const std::string tail = breaks ? breaks->Output(tailView, tailFrom) : std::string(tailView);
    const std::string pane = frame.GetExecution().View().m_strResultsPaneText.ToStdString();
    const std::string last = fmt::format("line {} of the text output", lines);
    const size_t expected = outputBytes + std::string("line\n----\n").size() - (lineEnds ? 1 : 0);
    if (shown != (lineEnds ? lines + 2 : 3) || length != expected || tail.size() < last.size() ||
        tail.compare(tail.size() - last.size(), last.size(), last) != 0 ||
        pane != fmt::format("Number of lines of text: {}", shown))
        throw std::runtime_error(
            fmt::format("the window shows {} lines, {} bytes ending in '{}', its pane reads '{}', for {} lines of {} bytes",
                        shown, length, tail, pane, lines, expected));
    window_bench::CloseQueryWindow(frame);
    return run;
}

long CountLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return static_cast<long>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

struct CaseResult {
    Measure shell;
    double textMb = 0;
    WindowRun best;
    double longestStallMs = 0;
    long peakAddedKb = 0;
};

// The shell and then the window, each best of kRuns, for the values with or without line ends.
CaseResult MeasureCase(const std::filesystem::path& folder, const std::string& file, long lines, bool lineEnds)
{
    CaseResult result;
    const std::string shellOutput = (folder / "lines.txt").string();
    std::vector<std::string> shellArgs{"sqlite3"};
    if (!lineEnds)
        shellArgs.insert(shellArgs.end(), {"-newline", ""});
    shellArgs.insert(shellArgs.end(), {file, LinesQuery(lines, false)});
    result.shell = Best(shellArgs, shellOutput);
    if (CountLines(shellOutput) != (lineEnds ? lines : 0))
        throw std::runtime_error("sqlite3 wrote " + std::to_string(CountLines(shellOutput)) + " lines");
    const size_t bytes = std::filesystem::file_size(shellOutput);
    result.textMb = static_cast<double>(bytes) / (1024.0 * 1024.0);

    const std::string connect = "Driver=SQLite3;Database=" + file + ";StepAPI=1;";
    result.best = RunInWindow(connect, lines, lineEnds, bytes);
    result.longestStallMs = result.best.longestStallMs;
    result.peakAddedKb = result.best.peakAddedKb;
    for (int i = 1; i < kRuns; ++i) {
        const WindowRun next = RunInWindow(connect, lines, lineEnds, bytes);
        if (next.seconds < result.best.seconds) {
            result.best.seconds = next.seconds;
            result.best.runSeconds = next.runSeconds;
        }
        result.longestStallMs = std::max(result.longestStallMs, next.longestStallMs);
        result.peakAddedKb = std::max(result.peakAddedKb, next.peakAddedKb);
    }
    return result;
}

void PrintRow(const char* name, long lines, const CaseResult& row)
{
    const double peakMb = static_cast<double>(row.peakAddedKb) / 1024.0;
    fmt::print("{:<15} {:>9} {:>11.2f} {:>8.2f} {:>10.2f} {:>16.2f} {:>11.1f} {:>9.1f} {:>9.1f} {:>11.2f}\n", name,
               lines, row.shell.seconds, row.best.runSeconds, row.best.seconds, row.best.seconds / row.shell.seconds,
               row.longestStallMs, row.textMb, peakMb, peakMb / row.textMb);
}

} // namespace

int main(int argc, char** argv)
try {
    window_bench::EnsureDisplay(argc, argv);
    const long lines = BenchRows();
    const std::filesystem::path folder = window_bench::UsePrivateFolders("text");
    window_bench::StartApplication(argc, argv);

    const std::string file = (folder / "bench.db").string();
    Run({"sqlite3", file, "CREATE TABLE bench (id INTEGER PRIMARY KEY)"});
    const CaseResult lineEnded = MeasureCase(folder, file, lines, true);
    const CaseResult backToBack = MeasureCase(folder, file, lines, false);

    fmt::print("Results in Text: {} lines from a recursive query on SQLite into a query window, against the sqlite3 "
               "shell writing them to a file (best of {})\n\n",
               lines, kRuns);
    fmt::print("{:<15} {:>9} {:>11} {:>8} {:>10} {:>16} {:>11} {:>9} {:>9} {:>11}\n", "values", "lines",
               "sqlite3 s", "run s", "window s", "window/sqlite3", "stall ms", "text MB", "peak MB", "peak/text");
    fmt::print("{:<15} {:>9} {:>11} {:>8} {:>10} {:>16} {:>11} {:>9} {:>9} {:>11}\n", "(goal)", "", "", "", "",
               "<= 2", "< 100", "", "", "<= 3");
    PrintRow("line ends", lines, lineEnded);
    PrintRow("no line ends", lines, backToBack);
    fmt::print("\nline ends: each value ends with its own line end; no line ends: the values run on as one line "
               "of text; run: from Execute until the run has ended (the worker has fetched every row); "
               "window: from Execute until the last line is in the results view; stall: the longest gap between "
               "two 5 ms ticks of the window's event loop in any of the runs; text: the lines in UTF-8 as sqlite3 "
               "wrote them; peak: the most resident memory a run added to the process\n");
    std::filesystem::remove_all(folder);
    std::fflush(stdout);
    // The windows go with the process; their teardown is not part of the measure.
    _exit(0);
} catch (const std::exception& e) {
    fmt::print(stderr, "bench_text_output: {}\n", e.what());
    return 1;
}
