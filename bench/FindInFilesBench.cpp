// Find in Files benchmark: searches a tree of SQL-like text files for a rare word and for a word
// on about one line in twenty, matching case and ignoring it, and prints the time and peak memory
// of the search beside grep's on the same tree (grep -rnF, grep -rniF), as ratios to grep.
// The search runs in a child process of this program, stepped to its end as a window steps it,
// its report written to a file as grep's is (grep stops at the first hit when writing to
// /dev/null). The child's peak holds its hit list; its longest step is the longest a window's
// events wait during the search.
// The memory a window keeps for the result, "held", is the report text its pane holds plus the
// hit list gathered as the window gathers it (its capacity, and each file's shared path once),
// shown beside the size of grep's output for the same search and as a ratio to it.
//
// Environment: TORVANE_BENCH_FIND_MB, the size of the tree in megabytes (default 500, in 10,000
// files of equal size); the file count shrinks with it, down to one file per 50 KB.
// TORVANE_BENCH_FIND_FILES sets the file count instead: 1 searches one large file.
#include "BenchSupport.h"
#include "querycore/FindInFiles.h"

#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kRareWord = "zanzibar";
constexpr const char* kCommonWord = "select";

// Bytes of a file's path that its hits share: the block make_shared allocates and the text's
// own buffer when the string is too long to hold it inline.
size_t SharedPathBytes(const std::string& path)
{
    constexpr size_t kControlBlock = 2 * sizeof(long);
    const size_t heap = path.capacity() > std::string().capacity() ? path.capacity() + 1 : 0;
    return kControlBlock + sizeof(std::string) + heap;
}

// The child: searches folder for word and writes the report to standard output, and the
// longest step (the longest the window's events wait during a search) and the bytes that the
// report text and the hit list would hold in a window to gapPath.
int Search(const std::string& folder, const std::string& word, bool matchCase, const std::string& gapPath)
{
    CFindInFilesRequest request;
    request.findWhat = wxString::FromUTF8(word);
    request.filesOfType = "*.*";
    request.lookIn = wxString::FromUTF8(folder);
    request.matchCase = matchCase;
    CFindInFiles search(request);
    bool done = false;
    std::chrono::steady_clock::duration longest{};
    size_t reportBytes = 0;
    std::vector<CFindInFilesHit> hits;
    while (!done) {
        const auto start = std::chrono::steady_clock::now();
        done = search.Step();
        const std::string out = search.TakeOutput();
        fwrite(out.data(), 1, out.size(), stdout);
        reportBytes += out.size();
        std::vector<CFindInFilesHit> fresh = search.TakeNewHits();
        if (hits.empty())
            hits.swap(fresh);
        else
            hits.insert(hits.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
    }
    size_t held = reportBytes + hits.capacity() * sizeof(CFindInFilesHit);
    const std::string* lastPath = nullptr;
    for (const CFindInFilesHit& hit : hits) {
        if (&hit.Path() != lastPath)
            held += SharedPathBytes(hit.Path());
        lastPath = &hit.Path();
    }
    std::ofstream(gapPath, std::ios::app)
        << std::chrono::duration_cast<std::chrono::milliseconds>(longest).count() << ' ' << held << '\n';
    return 0;
}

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

} // namespace

int main(int argc, char** argv)
try {
    if (argc == 6 && std::string(argv[1]) == "--search")
        return Search(argv[2], argv[3], std::string(argv[4]) == "case", argv[5]);

    const char* mbText = std::getenv("TORVANE_BENCH_FIND_MB");
    const long megabytes = std::max(1L, mbText ? std::atol(mbText) : 500L);
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("torvane-bench-fif-{}", getpid());
    const auto tree = dir / "tree";
    const std::string out = (dir / "report.txt").string();
    const std::string gaps = (dir / "gaps.txt").string();
    const char* filesText = std::getenv("TORVANE_BENCH_FIND_FILES");
    const long files = filesText ? std::max(1L, std::atol(filesText)) : std::max(1L, std::min(10000L, megabytes * 20));
    MakeTree(tree, megabytes, files);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

    fmt::print("\nFind in Files over {} MB in {} .sql files (best of 3 runs; peak = resident set)\n\n", megabytes, files);
    fmt::print("Held: the report text and hit list a window keeps (hit: {} bytes), or the size of grep's output\n\n",
               sizeof(CFindInFilesHit));
    fmt::print("{:<10} {:<12} {:<26} {:>9} {:>9} {:>10} {:>13} {:>14} {:>9} {:>13}\n", "word", "case", "searcher",
               "seconds", "peak MB", "lines", "time vs grep", "longest step", "held MB", "held vs grep");
    for (const char* word : {kRareWord, kCommonWord}) {
        for (const bool matchCase : {true, false}) {
            const std::string grepFlags = matchCase ? "-rnF" : "-rniF";
            const Measure grep = Best({"grep", grepFlags, "-e", word, tree.string()}, out);
            const double grepBytes = static_cast<double>(std::filesystem::file_size(out));
            const long grepLines = [&] {
                std::ifstream in(out);
                return static_cast<long>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
            }();
            std::filesystem::remove(gaps);
            const Measure ours =
                Best({self, "--search", tree.string(), word, matchCase ? "case" : "nocase", gaps}, out);
            long longestMs = 0;
            double heldBytes = 0;
            for (std::ifstream in(gaps); in;) {
                long ms = 0;
                double held = 0;
                if (in >> ms >> held) {
                    longestMs = std::max(longestMs, ms);
                    heldBytes = std::max(heldBytes, held);
                }
            }
            std::ifstream in(out);
            // The report's header (8 lines) and totals line are not hits.
            const long ourLines = static_cast<long>(std::count(std::istreambuf_iterator<char>(in), {}, '\n')) - 9;
            const char* caseText = matchCase ? "match case" : "any case";
            constexpr double kMb = 1024.0 * 1024.0;
            fmt::print("{:<10} {:<12} {:<26} {:>9.3f} {:>9.1f} {:>10} {:>13.2f} {:>14} {:>9.1f} {:>13.2f}\n", word,
                       caseText, "grep " + grepFlags, grep.seconds, grep.peakKb / 1024.0, grepLines, 1.0, "",
                       grepBytes / kMb, 1.0);
            fmt::print("{:<10} {:<12} {:<26} {:>9.3f} {:>9.1f} {:>10} {:>13.2f} {:>11} ms {:>9.1f} {:>13.2f}\n", word,
                       caseText, "Find in Files", ours.seconds, ours.peakKb / 1024.0, ourLines,
                       ours.seconds / grep.seconds, longestMs, heldBytes / kMb,
                       grepBytes > 0 ? heldBytes / grepBytes : 0.0);
        }
    }
    std::filesystem::remove_all(dir);
    return 0;
} catch (const std::exception& e) {
    fmt::print(stderr, "bench_find_in_files: {}\n", e.what());
    return 1;
}
