// Start-up benchmark: the program started with a display on the sample database, running a
// one-line script in its query window and ending (torvane -C -i -o), against a bare window of the
// same toolkit (a frame holding a styled text control, ending once it painted), in the same run.
// Both are whole processes, library loading included: what a person waits for. Prints the best of
// five runs of each and their ratio (goal: at most 1.5).
//
// Without a display it runs itself under xvfb-run.
#include "BenchSupport.h"

#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 5;

} // namespace

int main(int argc, char** argv)
try {
    window_bench::EnsureDisplay(argc, argv);
    auto dir = std::filesystem::temp_directory_path() / fmt::format("torvane-startup-bench-{}", getpid());
    for (const char* sub : {"config", "data"})
        std::filesystem::create_directories(dir / sub);
    // The program's settings start empty, as on a first start, and stay out of the user's.
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    const std::string script = (dir / "one.sql").string();
    std::ofstream(script) << "SELECT 1\n";
    const std::vector<std::string> program = {TORVANE_PROGRAM, "-C",
                                              std::string("Provider=MSDASQL;Driver=SQLite3;Database=") + TORVANE_SAMPLE_DB,
                                              "-i", script, "-o", (dir / "out.csv").string()};
    const std::vector<std::string> bare = {TORVANE_BARE_WINDOW};

    double programBest = 1e300;
    double bareBest = 1e300;
    long programKb = 0;
    long bareKb = 0;
    // Taken in turns, so a passing load weighs on both alike.
    for (int i = 0; i < kRuns; ++i) {
        Measure b = RunOnDisplay(bare);
        Measure p = RunOnDisplay(program);
        bareBest = std::min(bareBest, b.seconds);
        programBest = std::min(programBest, p.seconds);
        bareKb = std::max(bareKb, b.peakKb);
        programKb = std::max(programKb, p.peakKb);
    }
    std::filesystem::remove_all(dir);
    fmt::print("{:<52} {:>9} {:>9}\n", "start", "seconds", "peak MB");
    fmt::print("{:<52} {:>9.3f} {:>9.1f}\n", "bare window (frame + styled text, first paint)", bareBest,
               bareKb / 1024.0);
    fmt::print("{:<52} {:>9.3f} {:>9.1f}\n", "torvane: query window on the sample, SELECT 1, end", programBest,
               programKb / 1024.0);
    fmt::print("program / bare window: {:.2f} (goal <= 1.5)\n", programBest / bareBest);
    return 0;
} catch (const std::exception& e) {
    fmt::print(stderr, "bench_startup: {}\n", e.what());
    return 1;
}
