// Find in Files benchmark: searches a tree of SQL-like text files for a rare word and for a word
// on about one line in twenty, matching case and ignoring it, in a query window whose event loop
// runs, against grep on the same tree (grep -rnF, grep -rniF) writing its output to a file.
// Prints, as ratios:
//   - window time / grep time: from the start of the search until its last line is in the
//     results pane                                                    (goal <= 2)
//   - the longest event-loop stall during the search                  (goal < 100 ms)
//   - the most resident memory the search added to the process (peak), and what it still holds
//     once the report is in (held), each against the report's text: the pane's text in UTF-8
//                                                                     (goal <= 2)
//     The process's resident size once the window is open (base) is not counted: it is what the
//     window holds before the search. Beside it the floor: what a bare styled text control in a
//     frame of its own takes for the same text appended in the same slices, against which held
//     shows what the window holds beyond the control's own needs (text, a style byte a character
//     and its line index): the least this control can hold for the report.
//
// Environment: TORVANE_BENCH_FIND_MB, the size of the tree in megabytes (default 500, in 10,000
// files of equal size); the file count shrinks with it, down to one file per 50 KB.
// TORVANE_BENCH_FIND_FILES sets the file count instead: 1 searches one large file. Without a
// display it runs itself under xvfb-run.
#include "BenchSupport.h"
#include "WindowBench.h"
#include "query/ChildFrame.h"
#include "query/ResultView.h"
#include "querycore/FindInFiles.h"

#include <fmt/format.h>
#include <wx/frame.h>
#include <wx/stc/stc.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;
constexpr const char* kRareWord = "zanzibar";
constexpr const char* kCommonWord = "select";

// Files of lines like a query log: the common word on every twentieth line in one of three
// spellings, the rare word on one line of the whole tree.
void MakeTree(const std::filesystem::path& root, long megabytes, long files)
{
    const long fileBytes = megabytes * 1024 * 1024 / files;
    const char* words[] = {"from", "where", "orders", "customer_id", "amount", "group", "by", "having", "join",
                           "on", "total", "count", "sum", "line", "status", "null", "and", "or", "insert", "values"};
    const char* spellings[] = {"select", "Select", "SELECT"};
    unsigned long seed = 12345;
    auto next = [&seed] { return (seed = seed * 6364136223846793005UL + 1442695040888963407UL) >> 33; };
    long lineNo = 0;
    for (long f = 0; f < files; ++f) {
        const auto folder = root / fmt::format("d{:03}", f / 100);
        std::filesystem::create_directories(folder);
        std::string text;
        text.reserve(static_cast<size_t>(fileBytes) + 128);
        while (static_cast<long>(text.size()) < fileBytes) {
            if (++lineNo % 20 == 0)
                text += spellings[next() % 3], text += ' ';
            if (f == files / 2 && text.empty())
                text += std::string(kRareWord) + ' ';
            for (int w = 0; w < 12; ++w)
                text += words[next() % 20], text += ' ';
            text += "\r\n";
        }
        std::ofstream(folder / fmt::format("q{:05}.sql", f), std::ios::binary) << text;
    }
}

struct WindowRun {
    double seconds = 0;
    double longestStallMs = 0;
    long peakAddedKb = 0;
    long heldAddedKb = 0;
    long baseKb = 0;
    long floorKb = 0;   // a bare control holding the same text
    long textBytes = 0; // the pane's text in UTF-8
    long hitLines = 0;
};

// What a bare styled text control in a frame of its own holds once it has taken text, appended a
// slice at a time as the window takes it into room made for all of it at once (undo and change
// events off, as in the pane), and painted: its text, a style byte a character and its line index.
long BareControlKb(const wxCharBuffer& text)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare window", wxDefaultPosition, wxSize(1200, 800));
    auto* control = new wxStyledTextCtrl(frame);
    control->SetUndoCollection(false);
    // As the pane: nothing listens to changes of the text.
    control->SetModEventMask(0);
    frame->Show();
    window_bench::RunEventLoop([] { return true; }, std::chrono::seconds(60), "the bare window");
    const window_bench::MemoryPeak memory;
    // A byte more than the text: the control grows (and copies) its buffers once an insertion
    // would fill them exactly.
    control->Allocate(static_cast<int>(text.length() + 1));
    constexpr size_t kSlice = 256 * 1024;
    const std::string_view all(text.data(), text.length());
    for (size_t from = 0; from < all.size();) {
        size_t end = std::min(all.size(), from + kSlice);
        const size_t lineEnd = all.find('\n', end);
        end = lineEnd == std::string_view::npos ? all.size() : lineEnd + 1;
        control->AppendTextRaw(all.data() + from, static_cast<int>(end - from));
        from = end;
    }
    control->DocumentEnd();
    window_bench::RunEventLoop([] { return true; }, std::chrono::seconds(60), "the bare window");
    const long held = memory.HeldKb();
    frame->Destroy();
    window_bench::RunEventLoop([] { return true; }, std::chrono::seconds(60), "the bare window");
    return held;
}

// One search in a new query window, until it has ended and its report is in the results pane;
// checks that the report ends with its totals line.
WindowRun SearchInWindow(const std::string& connectString, const std::string& tree, const char* word, bool matchCase)
{
    CChildFrame& frame = window_bench::OpenQueryWindow(connectString);
    CFindInFilesRequest request;
    request.findWhat = wxString::FromUTF8(word);
    request.filesOfType = "*.*";
    request.lookIn = wxString::FromUTF8(tree);
    request.matchCase = matchCase;

    WindowRun run;
    bool started = false;
    const window_bench::MemoryPeak memory;
    const auto start = Clock::now();
    frame.CallAfter([&frame, &started, request] {
        started = true;
        frame.RunFindInFiles(request);
    });
    run.longestStallMs = window_bench::RunEventLoop([&] { return started && !frame.IsFindInFilesRunning(); },
                                                    std::chrono::seconds(900), "the search in the query window");
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakAddedKb = memory.AddedKb();
    run.heldAddedKb = memory.HeldKb();
    run.baseKb = memory.StartKb();

    CResultView& view = *frame.GetResultView();
    run.textBytes = view.GetLength();
    // The header (8 lines) and the totals line are not hits; the report ends with a line end.
    long shown = view.GetLineCount();
    if (shown > 0 && view.GetLineLength(static_cast<int>(shown - 1)) == 0)
        --shown;
    run.hitLines = shown - 9;
    const std::string last = view.GetLineText(shown - 1).ToStdString();
    if (last.rfind("Total occurrences found: ", 0) != 0)
        throw std::runtime_error(fmt::format("the pane's last line is '{}'", last));
    const wxCharBuffer text = view.GetTextRaw();
    window_bench::CloseQueryWindow(frame);
    run.floorKb = BareControlKb(text);
    return run;
}

long CountLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return static_cast<long>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

} // namespace

int main(int argc, char** argv)
try {
    window_bench::EnsureDisplay(argc, argv);
    const char* mbText = std::getenv("TORVANE_BENCH_FIND_MB");
    const long megabytes = std::max(1L, mbText ? std::atol(mbText) : 500L);
    const char* filesText = std::getenv("TORVANE_BENCH_FIND_FILES");
    const long files = filesText ? std::max(1L, std::atol(filesText)) : std::max(1L, std::min(10000L, megabytes * 20));
    const std::filesystem::path folder = window_bench::UsePrivateFolders("fif");
    window_bench::StartApplication(argc, argv);

    const auto tree = folder / "tree";
    MakeTree(tree, megabytes, files);
    const std::string db = (folder / "bench.db").string();
    Run({"sqlite3", db, "CREATE TABLE bench (id INTEGER PRIMARY KEY)"});
    const std::string connect = "Driver=SQLite3;Database=" + db + ";";
    const std::string out = (folder / "grep.txt").string();

    fmt::print("\nFind in Files over {} MB in {} .sql files in a query window, against grep writing to a file "
               "(best time of {} runs; stall and memory the largest of them)\n\n",
               megabytes, files, kRuns);
    fmt::print("{:<9} {:<11} {:>8} {:>9} {:>9} {:>10} {:>9} {:>9} {:>8} {:>8} {:>10} {:>10} {:>8} {:>9} {:>11}\n",
               "word", "case", "lines", "grep s", "window s", "time/grep", "stall ms", "text MB", "peak MB", "held MB",
               "peak/text", "held/text", "base MB", "floor MB", "floor/text");
    fmt::print("{:<9} {:<11} {:>8} {:>9} {:>9} {:>10} {:>9} {:>9} {:>8} {:>8} {:>10} {:>10}\n", "(goal)", "", "", "",
               "", "<= 2", "< 100", "", "", "", "<= 2", "<= 2");
    for (const char* word : {kRareWord, kCommonWord}) {
        for (const bool matchCase : {true, false}) {
            const Measure grep = Best({"grep", matchCase ? "-rnF" : "-rniF", "-e", word, tree.string()}, out);
            const long grepLines = CountLines(out);
            WindowRun best;
            for (int i = 0; i < kRuns; ++i) {
                const WindowRun next = SearchInWindow(connect, tree.string(), word, matchCase);
                if (next.hitLines != grepLines)
                    throw std::runtime_error(
                        fmt::format("the window shows {} hits for {}, grep {}", next.hitLines, word, grepLines));
                if (i == 0 || next.seconds < best.seconds)
                    best.seconds = next.seconds;
                best.longestStallMs = std::max(best.longestStallMs, next.longestStallMs);
                best.peakAddedKb = std::max(best.peakAddedKb, next.peakAddedKb);
                best.heldAddedKb = std::max(best.heldAddedKb, next.heldAddedKb);
                best.baseKb = std::max(best.baseKb, next.baseKb);
                best.floorKb = std::max(best.floorKb, next.floorKb);
                best.textBytes = next.textBytes;
            }
            constexpr double kMb = 1024.0 * 1024.0;
            const double textMb = static_cast<double>(best.textBytes) / kMb;
            const double peakMb = static_cast<double>(best.peakAddedKb) / 1024.0;
            const double heldMb = static_cast<double>(best.heldAddedKb) / 1024.0;
            const double floorMb = static_cast<double>(best.floorKb) / 1024.0;
            // Against a report of a few lines the window's own memory is all there is to see.
            const auto ratio = [textMb](double mb) { return textMb >= 1 ? fmt::format("{:.2f}", mb / textMb) : "-"; };
            fmt::print("{:<9} {:<11} {:>8} {:>9.3f} {:>9.3f} {:>10.2f} {:>9.1f} {:>9.1f} {:>8.1f} {:>8.1f} {:>10} {:>10} "
                       "{:>8.1f} {:>9.1f} {:>11}\n",
                       word, matchCase ? "match case" : "any case", grepLines, grep.seconds, best.seconds,
                       best.seconds / grep.seconds, best.longestStallMs, textMb, peakMb, heldMb, ratio(peakMb),
                       ratio(heldMb), static_cast<double>(best.baseKb) / 1024.0, floorMb, ratio(floorMb));
        }
    }
    fmt::print("\nwindow: from the start of the search until its last line is in the results pane; stall: the "
               "longest gap between two 5 ms ticks of the window's event loop; text: the report in the pane in "
               "UTF-8; peak: the most resident memory a search added to the process; held: what it still held "
               "once the report was in; base: the process's resident size before the search, not counted; floor: "
               "what a bare styled text control in a frame of its own holds for the same text\n");
    std::filesystem::remove_all(folder);
    std::fflush(stdout);
    // The windows go with the process; their teardown is not part of the measure.
    _exit(0);
} catch (const std::exception& e) {
    fmt::print(stderr, "bench_find_in_files: {}\n", e.what());
    return 1;
}
