// Opening a large query file: a file of 16 MB of SQL is opened into a query window as File > Open
// does once its dialog has been answered, until the editor has painted the file's text, with the
// window's event loop running; against the floor in the same run: a bare frame of the same
// toolkit holding a styled text control that reads the same file into it and paints, with
// nobody listening to its changes. Prints:
//   - the time to painted text of the program and of the bare control, and their ratio (goal <= 2)
//   - the longest event-loop stall while the program opens the file               (goal < 100 ms)
// Each is the best of three openings, taken in turns. The program's opening is checked: the
// whole text in the editor, unmodified, and the file's name in the window's title.
//
// Environment: TORVANE_BENCH_OPEN_MB sets the file's size in megabytes (default 16, at most the
// largest file the editor opens). Without a display it runs itself under xvfb-run.
#include "BenchSupport.h"
#include "WindowBench.h"
#include "app/TorvaneApp.h"
#include "editor/QryView.h"
#include "editor/TorvaneDoc.h"
#include "query/ChildFrame.h"

#include <fmt/format.h>
#include <wx/frame.h>
#include <wx/stc/stc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;
constexpr const char* kLine = "select id, name from customers where id = 42 order by name;\n";

struct Opening {
    double seconds = 0;
    double longestStallMs = 0;
};

// Runs the event loop until the control has painted once after start, and returns that moment.
Clock::time_point PaintedAfter(wxStyledTextCtrl& edit, const std::function<void()>& start, Opening& opening,
                               long lines)
{
    bool painted = false;
    Clock::time_point at;
    bool started = false;
    auto onPaint = [&](wxPaintEvent& event) {
        event.Skip();
        // The moment after this paint has been drawn.
        if (started && !painted)
            edit.CallAfter([&] {
                if (!painted) {
                    painted = true;
                    at = Clock::now();
                }
            });
    };
    edit.Bind(wxEVT_PAINT, onPaint);
    edit.CallAfter([&] {
        start();
        started = true;
        edit.Refresh();
    });
    opening.longestStallMs =
        window_bench::RunEventLoop([&] { return painted; }, window_bench::DeadlineFor(lines), "the opening");
    edit.Unbind(wxEVT_PAINT, onPaint);
    return at;
}

Opening OpenInBareControl(const std::string& file, long lines)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare window", wxDefaultPosition, wxSize(1200, 800));
    auto* edit = new wxStyledTextCtrl(frame);
    // Nobody listens to its changes: the control's notices, each with a wide copy of the text,
    // are left out of the floor.
    edit->SetModEventMask(0);
    frame->Show();
    window_bench::RunEventLoop([edit] { return edit->IsShownOnScreen(); }, std::chrono::seconds(30), "the frame");
    Opening opening;
    Clock::time_point start;
    const Clock::time_point painted = PaintedAfter(
        *edit,
        [&] {
            start = Clock::now();
            std::ifstream in(file, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            edit->SetTextRaw(text.c_str());
        },
        opening, lines);
    opening.seconds = std::chrono::duration<double>(painted - start).count();
    if (edit->GetLineCount() != lines + 1)
        throw std::runtime_error("the bare control did not take the whole file");
    frame->Destroy();
    return opening;
}

Opening OpenInQueryWindow(const std::string& connectString, const std::string& file, long lines)
{
    CChildFrame& frame = window_bench::OpenQueryWindow(connectString);
    wxStyledTextCtrl& edit = *frame.GetQueryView()->GetEditCtrl();
    Opening opening;
    Clock::time_point start;
    bool opened = false;
    const Clock::time_point painted = PaintedAfter(
        edit,
        [&] {
            start = Clock::now();
            opened = TheApp().OpenDocumentFile(file) != nullptr;
        },
        opening, lines);
    opening.seconds = std::chrono::duration<double>(painted - start).count();
    CTorvaneDoc& doc = *frame.GetQueryDoc();
    const std::string name = std::filesystem::path(file).filename().string();
    if (!opened || edit.GetLineCount() != lines + 1 || doc.IsModified() ||
        frame.GetTitle().Find(name) == wxNOT_FOUND)
        throw std::runtime_error(fmt::format("the query window opened {} lines of {}, titled '{}'",
                                             edit.GetLineCount() - 1, lines, frame.GetTitle().ToStdString()));
    window_bench::CloseQueryWindow(frame);
    return opening;
}

} // namespace

int main(int argc, char** argv)
try {
    window_bench::EnsureDisplay(argc, argv);
    const char* mbText = std::getenv("TORVANE_BENCH_OPEN_MB");
    const long megabytes = std::clamp(mbText ? std::atol(mbText) : 16L, 1L, 16L);
    const long lineLength = static_cast<long>(std::char_traits<char>::length(kLine));
    const long lines = std::min(megabytes * 1024 * 1024, static_cast<long>(CTorvaneDoc::kMaxFileSize)) / lineLength;
    const std::filesystem::path folder = window_bench::UsePrivateFolders("open");
    window_bench::StartApplication(argc, argv);

    const std::string file = (folder / "large query.sql").string();
    {
        std::ofstream out(file, std::ios::binary);
        for (long i = 0; i < lines; ++i)
            out << kLine;
    }
    const std::string db = (folder / "bench.db").string();
    Run({"sqlite3", db, "CREATE TABLE bench (id INTEGER PRIMARY KEY)"});
    const std::string connectString = "Driver=SQLite3;Database=" + db + ";";

    Opening bare{1e300, 0};
    Opening ours{1e300, 0};
    // Taken in turns, so a passing load weighs on both alike.
    for (int i = 0; i < kRuns; ++i) {
        const Opening b = OpenInBareControl(file, lines);
        const Opening o = OpenInQueryWindow(connectString, file, lines);
        if (b.seconds < bare.seconds)
            bare = b;
        if (o.seconds < ours.seconds)
            ours = o;
    }

    fmt::print("Opening a query file of {:.1f} MB ({} lines) until its text is painted, against a bare styled text "
               "control reading the same file\n\n",
               static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0), lines);
    fmt::print("{:>10} {:>10} {:>12} {:>12}\n", "bare s", "torvane s", "vs bare", "stall ms");
    fmt::print("{:>10} {:>10} {:>12} {:>12}\n", "", "", "<= 2", "< 100");
    fmt::print("{:>10.3f} {:>10.3f} {:>12.2f} {:>12.1f}\n", bare.seconds, ours.seconds, ours.seconds / bare.seconds,
               ours.longestStallMs);
    fmt::print("\ntorvane: File > Open's opening of the file into the active query window; stall: the longest gap "
               "between two 5 ms ticks of the window's event loop meanwhile\n");
    std::filesystem::remove_all(folder);
    std::fflush(stdout);
    // The windows go with the process; their teardown is not part of the measure.
    _exit(0);
} catch (const std::exception& e) {
    fmt::print(stderr, "bench_open_file: {}\n", e.what());
    return 1;
}
