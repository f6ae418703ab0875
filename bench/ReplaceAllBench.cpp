// Replace All benchmark: query text of up to 16 MB holding the searched word on every ten bytes
// is loaded into a query window's editor, and Replace All runs there with the window's event loop
// running, against sed making the same replacement in a file and a plain pass over the text in
// memory, in the same run. One row each:
//   - the same length: 'select' by 'SELECT' in 16 MB (1,677,721 replacements)
//   - a longer replacement: 'select' by 'SELECT ALL' in 8 MB, all of which fit
//   - near the limit: 'select' by 'SELECT ALL' in 15 MB, which reaches the editor's limit of
//     16,777,215 characters part-way: Replace All stops there, sed and the plain pass go on
//   - no match: 'select' in 16 MB of lines without it, searched to the end, which says so
// and prints for each:
//   - Replace All time / sed time, and / the plain pass's time       (goal: at most 3 s)
//   - the longest event-loop stall during Replace All                 (goal < 100 ms)
//   - the editor control's own floor: the same replacements in the same control with its undo
//     history off, which shows how much of the time goes to keeping every replacement undoable
// and checks the count, the text after it, and that one Undo takes back the last replacement
// (with no match: the text as it was and the message that the search is finished).
//
// Environment: TORVANE_BENCH_REPLACE_MB sets the size in megabytes of the largest text (default
// 16, at most the editor's 16,777,215 characters); the others keep their share of it. Without a
// display it runs itself under xvfb-run.
#include "BenchSupport.h"
#include "WindowBench.h"
#include "common/SettingsTable.h"
#include "editor/QryView.h"
#include "editor/SqlEditCtrl.h"
#include "platform/MessageBox.h"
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
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kLine = "select 1;\n"; // ten bytes
constexpr long kLineLength = 10;
constexpr const char* kFind = "select";

struct Case {
    const char* name;
    long lines;
    std::string replace;
    long count; // the replacements that fit
    const char* line = kLine; // every line of the text, ten bytes
};

struct EditorRun {
    double seconds = 0;
    double longestStallMs = 0;
    int count = 0;
};

std::string ReplacedLine(const Case& c)
{
    return c.replace + std::string(kLine).substr(std::char_traits<char>::length(kFind));
}

EditorRun ReplaceInWindow(const std::string& connectString, const std::string& text, const Case& c)
{
    CChildFrame& frame = window_bench::OpenQueryWindow(connectString);
    CQryView& view = *frame.GetQueryView();
    wxStyledTextCtrl& edit = *view.GetEditCtrl();
    edit.SetTextRaw(text.c_str());
    edit.EmptyUndoBuffer();
    edit.GotoPos(0);
    edit.SetSavePoint();
    // The message of a pass stopped at the limit would wait for an answer.
    CMessageScript answers;
    EditorRun run;
    bool done = false;
    const auto start = Clock::now();
    frame.CallAfter([&] {
        run.count = view.OnReplaceAll(kFind, c.replace, false, false);
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        done = true;
    });
    run.longestStallMs =
        window_bench::RunEventLoop([&] { return done; }, window_bench::DeadlineFor(c.lines), "Replace All");
    if (c.count == 0) {
        if (run.count != 0 || edit.GetModify() || edit.GetLine(static_cast<int>(c.lines) - 1) != c.line ||
            answers.Texts() != std::vector<wxString>{"Finished searching the document."})
            throw std::runtime_error(fmt::format("{}: Replace All counted {} and left '{}' on the last line", c.name,
                                                 run.count, edit.GetLine(static_cast<int>(c.lines) - 1).ToStdString()));
        window_bench::CloseQueryWindow(frame);
        return run;
    }
    const int last = static_cast<int>(c.count) - 1;
    const bool stopped = c.count < c.lines;
    if (run.count != c.count || edit.GetLineCount() != c.lines + 1 || edit.GetLine(last) != ReplacedLine(c) ||
        (stopped && edit.GetLine(last + 1) != kLine) || answers.Texts().size() != (stopped ? 1u : 0u))
        throw std::runtime_error(fmt::format("{}: Replace All counted {} of {} and left '{}' on the last line "
                                             "replaced, after the message(s) '{}'",
                                             c.name, run.count, c.count, edit.GetLine(last).ToStdString(),
                                             answers.Texts().empty() ? "" : answers.Texts()[0].ToStdString()));
    edit.Undo();
    if (edit.GetLine(last) != kLine || (last > 0 && edit.GetLine(last - 1) != ReplacedLine(c)))
        throw std::runtime_error(fmt::format("{}: one Undo did not take back exactly the last replacement", c.name));
    edit.EmptyUndoBuffer();
    edit.SetSavePoint();
    window_bench::CloseQueryWindow(frame);
    return run;
}

// The control's search and replacement alone, in one go with nothing recorded for undo: the
// least the editor can take for these replacements.
double ControlFloor(const std::string& connectString, const std::string& text, const Case& c)
{
    CChildFrame& frame = window_bench::OpenQueryWindow(connectString);
    auto& edit = dynamic_cast<CSqlEditCtrl&>(*frame.GetQueryView()->GetEditCtrl());
    edit.SetTextRaw(text.c_str());
    edit.EmptyUndoBuffer();
    const int eventMask = edit.GetModEventMask();
    edit.SetModEventMask(0);
    edit.SetUndoCollection(false);
    edit.SetSearchFlags(0);
    const std::string find(kFind);
    long count = 0;
    const auto start = Clock::now();
    edit.Freeze();
    {
        const CSqlEditCtrl::CSizeHold size(edit);
        for (long from = 0;; ++count) {
            edit.SetTargetRange(from, edit.GetLength());
            if (edit.SearchInTarget(find) < 0 || count == c.count)
                break;
            edit.ReplaceTargetRaw(c.replace.data(), static_cast<int>(c.replace.size()));
            from = edit.GetTargetEnd();
        }
    }
    edit.Thaw();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    edit.SetUndoCollection(true);
    edit.SetModEventMask(eventMask);
    if (count != c.count)
        throw std::runtime_error(fmt::format("{}: the control's floor replaced {} of {}", c.name, count, c.count));
    edit.SetSavePoint();
    window_bench::CloseQueryWindow(frame);
    return seconds;
}

double PlainPass(const std::string& text, const std::string& replace, long count)
{
    const auto start = Clock::now();
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    const std::string find(kFind);
    size_t from = 0;
    for (size_t at; (at = text.find(find, from)) != std::string::npos; from = at + find.size())
        out.append(text, from, at - from).append(replace);
    out.append(text, from, std::string::npos);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (out.size() != text.size() + static_cast<size_t>(count) * (replace.size() - find.size()))
        throw std::runtime_error("the plain pass missed replacements");
    return seconds;
}

} // namespace

int main(int argc, char** argv)
try {
    window_bench::EnsureDisplay(argc, argv);
    const char* mbText = std::getenv("TORVANE_BENCH_REPLACE_MB");
    const long megabytes = std::clamp(mbText ? std::atol(mbText) : 16L, 1L, 16L);
    const long lines = std::min(megabytes * 1024 * 1024, CQryView::kMaxTextLength) / kLineLength;
    const std::filesystem::path folder = window_bench::UsePrivateFolders("replace");
    window_bench::StartApplication(argc, argv);
    // The count question would wait for an answer.
    settings::WriteInt(settings::ReplaceAllOccsMsg, 0);

    const std::string longer = "SELECT ALL";
    const long growth = static_cast<long>(longer.size() - std::char_traits<char>::length(kFind));
    const long nearLines = lines / 16 * 15;
    const Case cases[] = {
        {"the same length", lines, "SELECT", lines},
        {"longer", lines / 2, longer, lines / 2},
        {"near the limit", nearLines, longer,
         std::min(nearLines, (CQryView::kMaxTextLength - nearLines * kLineLength) / growth)},
        {"no match", lines, "SELECT", 0, "update 1;\n"},
    };

    const std::string db = (folder / "bench.db").string();
    Run({"sqlite3", db, "CREATE TABLE bench (id INTEGER PRIMARY KEY)"});
    const std::string connectString = "Driver=SQLite3;Database=" + db + ";";
    const std::string file = (folder / "query.sql").string();

    fmt::print("Replace All: '{}' in query text of up to {:.1f} MB, against sed and a plain in-memory pass over the "
               "same text\n\n",
               kFind, static_cast<double>(lines * kLineLength) / (1024.0 * 1024.0));
    fmt::print("{:<16} {:>12} {:>8} {:>10} {:>8} {:>8} {:>13} {:>8} {:>8} {:>9} {:>11} {:>8}\n", "case", "replace",
               "MB", "replaced", "sed s", "plain s", "Replace All s", "vs sed", "vs plain", "stall ms", "no undo s",
               "vs floor");
    fmt::print("{:<16} {:>12} {:>8} {:>10} {:>8} {:>8} {:>13} {:>8} {:>8} {:>9} {:>11} {:>8}\n", "", "", "", "", "",
               "", "<= 3", "", "", "< 100", "", "");
    for (const Case& c : cases) {
        // Each row starts from the stored undo limit that the row before raised.
        settings::WriteInt(settings::MaxUndoLimit, 1000);
        std::string text;
        text.reserve(static_cast<size_t>(c.lines * kLineLength));
        for (long i = 0; i < c.lines; ++i)
            text += c.line;
        std::ofstream(file, std::ios::binary) << text;
        const Measure sed = Best({"sed", fmt::format("s/{}/{}/g", kFind, c.replace), file});
        const double plain = PlainPass(text, c.replace, c.count == 0 ? 0 : c.lines);
        const double floor = ControlFloor(connectString, text, c);
        const EditorRun ours = ReplaceInWindow(connectString, text, c);
        fmt::print("{:<16} {:>12} {:>8.1f} {:>10} {:>8.3f} {:>8.3f} {:>13.2f} {:>8.1f} {:>8.1f} {:>9.1f} {:>11.2f} "
                   "{:>8.1f}\n",
                   c.name, "'" + c.replace + "'", static_cast<double>(text.size()) / (1024.0 * 1024.0), ours.count,
                   sed.seconds, plain, ours.seconds, ours.seconds / sed.seconds, ours.seconds / plain,
                   ours.longestStallMs, floor, ours.seconds / floor);
        std::fflush(stdout);
    }
    fmt::print("\nReplace All: from the command until the count is known, every replacement in the editor as one "
               "undo step; near the limit it stops where the next replacement no longer fits, sed and the plain "
               "pass replace them all; stall: the longest gap between two 5 ms ticks of the window's event loop; "
               "no undo: the same replacements in the same control with its undo history off, in one go\n");
    std::filesystem::remove_all(folder);
    std::fflush(stdout);
    // The windows go with the process; their teardown is not part of the measure.
    _exit(0);
} catch (const std::exception& e) {
    fmt::print(stderr, "bench_replace_all: {}\n", e.what());
    return 1;
}
