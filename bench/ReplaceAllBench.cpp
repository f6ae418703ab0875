// Replace All benchmark: a query file of 16 MB holding the searched word on every ten bytes
// (1,677,721 replacements) is loaded into a query window's editor, and Replace All runs there
// with the window's event loop running, against sed making the same replacement in a file and a
// plain pass over the text in memory, in the same run. Prints:
//   - Replace All time / sed time, and / the plain pass's time       (goal: at most 3 s)
//   - the longest event-loop stall during Replace All                 (goal < 100 ms)
//   - the editor control's own floor: the same replacements in the same control with its undo
//     history off, which shows how much of the time goes to keeping every replacement undoable
// and checks the count, the text after it, and that one Undo takes back the last replacement.
//
// Environment: TORVANE_BENCH_REPLACE_MB sets the file's size in megabytes (default 16, at most
// the editor's 16,777,215 characters). Without a display it runs itself under xvfb-run.
#include "BenchSupport.h"
#include "WindowBench.h"
#include "common/SettingsTable.h"
#include "editor/QryView.h"
#include "editor/SqlEditCtrl.h"
#include "query/ChildFrame.h"

#include <fmt/format.h>
#include <wx/stc/stc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kLine = "select 1;\n"; // ten bytes
constexpr const char* kFind = "select";
constexpr const char* kReplace = "SELECT";

struct EditorRun {
    double seconds = 0;
    double longestStallMs = 0;
    int count = 0;
};

EditorRun ReplaceInWindow(const std::string& connectString, const std::string& text, long lines)
{
    CChildFrame& frame = window_bench::OpenQueryWindow(connectString);
    CQryView& view = *frame.GetQueryView();
    wxStyledTextCtrl& edit = *view.GetEditCtrl();
    edit.SetTextRaw(text.c_str());
    edit.EmptyUndoBuffer();
    edit.GotoPos(0);
    EditorRun run;
    bool done = false;
    const auto start = Clock::now();
    frame.CallAfter([&] {
        run.count = view.OnReplaceAll(kFind, kReplace, false, false);
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        done = true;
    });
    run.longestStallMs = window_bench::RunEventLoop([&] { return done; }, window_bench::DeadlineFor(lines), "Replace All");
    if (run.count != lines || edit.GetLineCount() != lines + 1 || edit.GetLine(lines - 1) != "SELECT 1;\n")
        throw std::runtime_error(fmt::format("Replace All counted {} of {} and left '{}' on the last line", run.count,
                                             lines, edit.GetLine(lines - 1).ToStdString()));
    edit.Undo();
    if (edit.GetLine(lines - 1) != "select 1;\n" || edit.GetLine(lines - 2) != "SELECT 1;\n")
        throw std::runtime_error("one Undo did not take back exactly the last replacement");
    edit.EmptyUndoBuffer();
    edit.SetSavePoint();
    window_bench::CloseQueryWindow(frame);
    return run;
}

// The control's search and replacement alone, in one go with nothing recorded for undo: the
// least the editor can take for these replacements.
double ControlFloor(const std::string& connectString, const std::string& text, long lines)
{
    CChildFrame& frame = window_bench::OpenQueryWindow(connectString);
    auto& edit = dynamic_cast<CSqlEditCtrl&>(*frame.GetQueryView()->GetEditCtrl());
    edit.SetTextRaw(text.c_str());
    edit.EmptyUndoBuffer();
    const int eventMask = edit.GetModEventMask();
    edit.SetModEventMask(0);
    edit.SetUndoCollection(false);
    edit.SetSearchFlags(0);
    const std::string find(kFind), replace(kReplace);
    long count = 0;
    const auto start = Clock::now();
    edit.Freeze();
    {
        const CSqlEditCtrl::CSizeHold size(edit);
        for (long from = 0;; ++count) {
            edit.SetTargetRange(from, edit.GetLength());
            if (edit.SearchInTarget(find) < 0)
                break;
            edit.ReplaceTargetRaw(replace.data(), static_cast<int>(replace.size()));
            from = edit.GetTargetEnd();
        }
    }
    edit.Thaw();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    edit.SetUndoCollection(true);
    edit.SetModEventMask(eventMask);
    if (count != lines)
        throw std::runtime_error(fmt::format("the control's floor replaced {} of {}", count, lines));
    edit.SetSavePoint();
    window_bench::CloseQueryWindow(frame);
    return seconds;
}

double PlainPass(const std::string& text)
{
    const auto start = Clock::now();
    std::string out;
    out.reserve(text.size());
    const std::string find(kFind);
    size_t from = 0;
    for (size_t at; (at = text.find(find, from)) != std::string::npos; from = at + find.size())
        out.append(text, from, at - from).append(kReplace);
    out.append(text, from, std::string::npos);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (out.size() != text.size())
        throw std::runtime_error("the plain pass changed the text's length");
    return seconds;
}

} // namespace

int main(int argc, char** argv)
try {
    window_bench::EnsureDisplay(argc, argv);
    const char* mbText = std::getenv("TORVANE_BENCH_REPLACE_MB");
    const long megabytes = std::clamp(mbText ? std::atol(mbText) : 16L, 1L, 16L);
    const long lines = std::min(megabytes * 1024 * 1024, CQryView::kMaxTextLength) / 10;
    const std::filesystem::path folder = window_bench::UsePrivateFolders("replace");
    window_bench::StartApplication(argc, argv);
    // The count question would wait for an answer.
    settings::WriteInt(settings::ReplaceAllOccsMsg, 0);

    std::string text;
    text.reserve(static_cast<size_t>(lines) * 10);
    for (long i = 0; i < lines; ++i)
        text += kLine;
    const std::string file = (folder / "query.sql").string();
    std::ofstream(file, std::ios::binary) << text;
    const Measure sed = Best({"sed", fmt::format("s/{}/{}/g", kFind, kReplace), file});
    const double plain = PlainPass(text);

    const std::string db = (folder / "bench.db").string();
    Run({"sqlite3", db, "CREATE TABLE bench (id INTEGER PRIMARY KEY)"});
    const std::string connectString = "Driver=SQLite3;Database=" + db + ";";
    const double floor = ControlFloor(connectString, text, lines);
    const EditorRun ours = ReplaceInWindow(connectString, text, lines);

    fmt::print("Replace All: '{}' by '{}' in {:.1f} MB of query text ({} replacements), against sed and a plain "
               "in-memory pass over the same text\n\n",
               kFind, kReplace, static_cast<double>(text.size()) / (1024.0 * 1024.0), lines);
    fmt::print("{:>10} {:>10} {:>13} {:>10} {:>12} {:>12} {:>14} {:>10}\n", "sed s", "plain s", "Replace All s",
               "vs sed", "vs plain", "stall ms", "no undo s", "vs floor");
    fmt::print("{:>10} {:>10} {:>13} {:>10} {:>12} {:>12} {:>14} {:>10}\n", "", "", "<= 3", "", "", "< 100", "", "");
    fmt::print("{:>10.3f} {:>10.3f} {:>13.2f} {:>10.1f} {:>12.1f} {:>12.1f} {:>14.2f} {:>10.1f}\n", sed.seconds, plain,
               ours.seconds, ours.seconds / sed.seconds, ours.seconds / plain, ours.longestStallMs, floor,
               ours.seconds / floor);
    fmt::print("\nReplace All: from the command until the count is known, every replacement in the editor as one "
               "undo step; stall: the longest gap between two 5 ms ticks of the window's event loop; no undo: the "
               "same replacements in the same control with its undo history off, in one go\n");
    std::filesystem::remove_all(folder);
    std::fflush(stdout);
    // The windows go with the process; their teardown is not part of the measure.
    _exit(0);
} catch (const std::exception& e) {
    fmt::print(stderr, "bench_replace_all: {}\n", e.what());
    return 1;
}
