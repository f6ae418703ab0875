// Settings file benchmark: the command-line batch run without a display (torvane -C -i -o) of
// SELECT 1 with an empty settings file against the same run with a large one (15 MB, 386,000
// keys in 3,860 sections, in no particular order), in the same run. The settings are read at
// every start, so the large file should cost about the time of reading 15 MB: the ratio
// large / empty near 1. Prints the best of five runs of each.
//
// Then one write of the store (a changed value, as closing a window writes its placement) on
// the large file, against the floor of any write that replaces the file whole: a plain copy of
// the large file (read, written to a new file beside it, forced to the disk, renamed over a file
// of the same folder); and the same write on an empty file. A write should cost about the copy:
// the ratio write / copy near 1.
//
// Environment: TORVANE_BENCH_ROWS scales the number of keys (default 1,000,000 gives 386,000).
#include "BenchSupport.h"

#include "platform/SettingsStore.h"

#include <fmt/format.h>
#include <wx/init.h>

#include <fcntl.h>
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

constexpr int kRuns = 5;
constexpr long kKeysPerSection = 100;

// A settings file of `keys` keys as the store writes it: escaped blanks in names, nested
// sections, quoted values where they start with a blank, escaped line breaks; the keys of each
// section and the sections in a scattered order.
void WriteSettings(const std::filesystem::path& path, long keys)
{
    std::ofstream out(path, std::ios::binary);
    out << "[Configure]\nCache\\ Size=100\nBatch\\ Separator=GO\n";
    const long sections = std::max(1L, keys / kKeysPerSection);
    for (long s = 0; s < sections; ++s) {
        const long section = (s * 7919) % sections;
        out << fmt::format("[Connections/Server\\ {:05}]\n", section);
        for (long k = 0; k < kKeysPerSection; ++k) {
            const long key = (k * 37) % kKeysPerSection;
            switch (key % 4) {
            case 0: out << fmt::format("Login\\ {:03}={}\n", key, section * kKeysPerSection + key); break;
            case 1: out << fmt::format("Name\\ {:03}=\" leading blank {}\"\n", key, section); break;
            case 2: out << fmt::format("Note\\ {:03}=first line\\nsecond line of the note {}\n", key, section); break;
            default: out << fmt::format("Path\\ {:03}=/home/user/projects/reports/data/file-{:06}.sql\n", key, section); break;
            }
        }
    }
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Replaces `target` with a copy of `path` the way the store replaces the settings file.
void CopyOver(const std::filesystem::path& path, const std::filesystem::path& target)
{
    const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw std::runtime_error("cannot open " + path.string());
    std::string bytes(std::filesystem::file_size(path), '\0');
    const bool read = ::read(in, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(in);
    const std::filesystem::path copy = target.string() + ".copy";
    const int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool written = out >= 0 && ::write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())
        && fsync(out) == 0;
    if (out >= 0)
        close(out);
    if (!read || !written || rename(copy.c_str(), target.c_str()) != 0)
        throw std::runtime_error("cannot copy " + path.string());
    const int folder = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

} // namespace

int main()
try {
    const long keys = BenchRows() * 386 / 1000;
    auto dir = std::filesystem::temp_directory_path() / fmt::format("torvane-settings-bench-{}", getpid());
    const auto emptyHome = dir / "empty";
    const auto largeHome = dir / "large";
    for (const auto& home : {emptyHome, largeHome})
        std::filesystem::create_directories(home / "torvane");
    std::ofstream(emptyHome / "torvane" / "Torvane 5.0.conf");
    const auto largeFile = largeHome / "torvane" / "Torvane 5.0.conf";
    WriteSettings(largeFile, keys);
    const double largeMb = static_cast<double>(std::filesystem::file_size(largeFile)) / (1024.0 * 1024.0);

    const std::string script = (dir / "one.sql").string();
    std::ofstream(script) << "SELECT 1\n";
    const std::string db = (dir / "one.db").string();
    Run({"sqlite3", db, "CREATE TABLE t (n INTEGER)"});
    const std::vector<std::string> program = {TORVANE_PROGRAM, "-C", "Provider=MSDASQL;Driver=SQLite3;Database=" + db,
                                              "-i", script, "-o", (dir / "out.csv").string()};

    Measure empty{1e300, 0, 0, {}};
    Measure large{1e300, 0, 0, {}};
    // Taken in turns, so a passing load weighs on both alike.
    for (int i = 0; i < kRuns; ++i) {
        for (auto [home, best] : {std::pair{&emptyHome, &empty}, std::pair{&largeHome, &large}}) {
            setenv("XDG_CONFIG_HOME", home->c_str(), 1);
            const Measure m = Run(program);
            best->seconds = std::min(best->seconds, m.seconds);
            best->peakKb = std::max(best->peakKb, m.peakKb);
        }
    }

    // The writes, in this process: the store is opened (and the file read) before the clock starts.
    wxInitializer initializer;
    CSettingsStore largeStore(largeFile.string());
    CSettingsStore emptyStore((emptyHome / "torvane" / "Torvane 5.0.conf").string());
    double writeLarge = 1e300;
    double writeEmpty = 1e300;
    double copy = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        const wxString value = wxString::Format("%d,%d,1024,768", 100 + i, 50 + i);
        auto start = std::chrono::steady_clock::now();
        if (!largeStore.WriteProfileString("Connections\\Server 00042", "Login 016", value))
            throw std::runtime_error("the write on the large file failed");
        writeLarge = std::min(writeLarge, Since(start));
        start = std::chrono::steady_clock::now();
        if (!emptyStore.WriteProfileString("Connections\\Server 00042", "Login 016", value))
            throw std::runtime_error("the write on the empty file failed");
        writeEmpty = std::min(writeEmpty, Since(start));
        start = std::chrono::steady_clock::now();
        CopyOver(largeFile, largeHome / "torvane" / "copy.conf");
        copy = std::min(copy, Since(start));
    }

    std::filesystem::remove_all(dir);
    fmt::print("{:<58} {:>9} {:>9}\n", "torvane -C -i -o (no display), SELECT 1", "seconds", "peak MB");
    fmt::print("{:<58} {:>9.3f} {:>9.1f}\n", "empty settings file", empty.seconds, empty.peakKb / 1024.0);
    fmt::print("{:<58} {:>9.3f} {:>9.1f}\n", fmt::format("settings file of {:.1f} MB, {} keys", largeMb, keys),
               large.seconds, large.peakKb / 1024.0);
    fmt::print("large / empty: {:.2f} (best of {} runs each; goal: near 1)\n", large.seconds / empty.seconds, kRuns);
    fmt::print("\n{:<58} {:>9}\n", "one settings write (a changed value)", "seconds");
    fmt::print("{:<58} {:>9.3f}\n", "write, empty settings file", writeEmpty);
    fmt::print("{:<58} {:>9.3f}\n", fmt::format("write, settings file of {:.1f} MB", largeMb), writeLarge);
    fmt::print("{:<58} {:>9.3f}\n", fmt::format("plain copy of the {:.1f} MB file", largeMb), copy);
    fmt::print("write large / copy: {:.2f}, write large / write empty: {:.1f} (best of {} runs each; goal: "
               "write / copy near 1)\n",
               writeLarge / copy, writeLarge / writeEmpty, kRuns);
    return 0;
} catch (const std::exception& e) {
    fmt::print(stderr, "bench_settings_startup: {}\n", e.what());
    return 1;
}
