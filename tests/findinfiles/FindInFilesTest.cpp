// Find in Files on a tree of real files: what the report says, which files it reads, where each
// hit is, and that it stops. Where the search and grep mean the same, grep's answer is the
// expected one.
#include "querycore/FindInFiles.h"
#include "querycore/FindNoCase.h"
#include "querycore/OccurrenceFinder.h"
#include "querycore/QueryFileCodec.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using torvane::test::FileBytes;
using torvane::test::WriteFile;

namespace {

const std::string kLongLineNeedleTail = " needle at the end";

// One search of the .txt files of a folder.
struct Search {
    // The search text as typed; Request(Search, folder) copies it and the two flags below into the
    // request.
    const char* findWhat;
    bool matchCase;
    bool wholeWord;

    // Builds the label for SCOPED_TRACE. For example, {"needle", false, true} gives "needle word".
    std::string Trace() const
    {
        return std::string(findWhat) + (matchCase ? " case" : "") + (wholeWord ? " word" : "");
    }
};

// One tree of files is built once for the whole suite and shared by every test. Tests that need
// more files add a subfolder under s_root and remove it when they end. The recursive "*.*"
// searches expect exactly 19 hits in 15 files, so a leftover subfolder would change their counts.
class FindInFilesTest : public testing::Test {
protected:
    // Builds files that each test one rule: encodings, line ends, an overlong line, odd names,
    // hidden files and folders, file types the search skips, a symlink loop and a dangling link.
    static void SetUpTestSuite()
    {
        // mkdtemp replaces the six X in place, so the pattern must be a writable array. A null
        // result stops the setup at the ASSERT.
        char pattern[] = "/tmp/torvane-fif-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        s_root = pattern;
        const fs::path r = s_root;
        WriteFile(r / "utf8.sql", "select id from t;\nwhere valid id = 1\n-- Gr\xC3\xB6\xC3\x9F" "e und gr\xC3\xB6\xC3\x9F" "e\nidid\n");
        WriteFile(r / "crlf.sql", "id one\r\nno\r\nID;two\r\n");
        WriteFile(r / "long.sql", std::string(1 << 20, 'x') + kLongLineNeedleTail + "\nsecond id\n");
        WriteFile(r / "odd (1): name [x].sql", "-- id in odd\n");
        WriteFile(r / "UPPER.SQL", "id upper\n");
        WriteFile(r / ".hidden.sql", "id hidden\n");
        // 0xE9 and 0xEF on their own are not valid UTF-8. The report shows the line as
        // "caf\xC3\xA9 id", so the file is read as a single-byte encoding and shown as UTF-8.
        WriteFile(r / "latin1.txt", "caf\xE9 id\r\nna\xEFve\r\n");
        // The length 13 keeps the embedded NUL, which a C string would cut off. The report shows
        // it as a blank ("a b id").
        WriteFile(r / "nul.txt", std::string("a\0b id\nplain\n", 13));
        WriteFile(r / "cr.txt", "first\rid mid\n");
        WriteFile(r / "under.txt", "foo_id = 1\nid id id\n");
        // A line feed inside a file name. The report prints it as a blank ("line break.txt").
        WriteFile(r / "line\nbreak.txt", "id nl\n");
        // Under the default skip list, "*.*" leaves a.exe out, while x.c and README (no extension)
        // are searched.
        WriteFile(r / "a.exe", "id exe\n");
        WriteFile(r / "x.c", "id c\n");
        WriteFile(r / "README", "id readme\n");
        fs::create_directories(r / "sub" / "deeper");
        WriteFile(r / "sub" / "deeper" / "d.sql", "Id deep\n");
        fs::create_directories(r / "sub" / ".hidden");
        WriteFile(r / "sub" / ".hidden" / "h.sql", "id in a hidden folder\n");
        // A link back to the root. The recursive cases expect each file once, so the search must
        // not follow this link back up.
        fs::create_directory_symlink("..", r / "sub" / "loop");
        // Matches "*.sql" but has no target. It yields the "could not be located" error line and
        // is not counted as searched.
        fs::create_symlink("missing-target", r / "dangling.sql");
        fs::create_directories(r / "other");
        WriteFile(r / "other" / "o.sql", "id other\n");
    }

    static void TearDownTestSuite() { fs::remove_all(s_root); }

    // The root as a string, used to build expected paths and to replace "{R}".
    static std::string R() { return s_root.string(); }

    // The defaults every test starts from: the fixture root, no subfolders, and otherwise the
    // request's own defaults.
    static CFindInFilesRequest Request(const std::string& findWhat, const std::string& filesOfType)
    {
        CFindInFilesRequest request;
        request.findWhat = wxString::FromUTF8(findWhat);
        request.filesOfType = wxString::FromUTF8(filesOfType);
        request.lookIn = wxString::FromUTF8(R());
        request.lookInSubfolders = false;
        return request;
    }

    // Searches only the .txt files of one folder. The large-file tests use this so that their
    // files stay apart from the shared .sql files.
    static CFindInFilesRequest Request(const Search& search, const fs::path& folder)
    {
        CFindInFilesRequest request = Request(search.findWhat, "*.txt");
        request.lookIn = wxString::FromUTF8(folder.string());
        request.matchCase = search.matchCase;
        request.matchWholeWord = search.wholeWord;
        return request;
    }

    // The report's lines, the header included.
    static std::vector<std::string> Lines(const std::string& report)
    {
        // Splits at each '\n'. Text after the last line feed would be lost, so the check requires
        // the report to end with one. For example, "a\nb\n" gives {"a", "b"} with start equal to
        // 4, the size.
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = report.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(report.substr(start, end - start));
        EXPECT_EQ(start, report.size()) << "the report ends with a line end";
        return lines;
    }

    // Runs the search to its end and returns its report.
    static std::string RunToEnd(CFindInFiles& search)
    {
        // The take before any Step returns the header. Step returns true once the search has
        // ended. The final take collects everything still held, because this search has no clock
        // to hold output back.
        std::string report = search.TakeOutput();
        while (!search.Step()) {
        }
        report += search.TakeOutput();
        return report;
    }

    // The report's lines after the header.
    static std::vector<std::string> Body(const CFindInFilesRequest& request)
    {
        CFindInFiles search(request);
        // HeaderText gives seven label lines and then an empty line (it ends in "\n\n"). That is
        // eight lines to drop before the body.
        std::vector<std::string> lines = Lines(RunToEnd(search));
        lines.erase(lines.begin(), lines.begin() + 8);
        return lines;
    }

    // Declared inline so that the static needs no definition outside the class.
    static inline fs::path s_root;
};

// After each replacement the search restarts past the inserted text, so text that came from `to`
// is never scanned again. For example, each "{R}" becomes the root path once.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(FindInFilesTest, ReportTable)
{
    // The error suffix for dangling.sql, whose link target does not exist.
    const std::string notFound = " (Error): The file could not be located.";
    const struct {
        const char* name;
        CFindInFilesRequest request;
        std::vector<std::string> lines; // "{R}" stands for the fixture's folder
    } cases[] = {
        {"every type: hidden files and skipped types left out, x.c and README searched; one line per hit "
         "whatever control characters the line or the name holds",
         Request("id", "*.*"),
         {"{R}/README (1): id readme", "{R}/UPPER.SQL (1): id upper", "{R}/cr.txt (1): first id mid",
          "{R}/crlf.sql (1): id one", "{R}/crlf.sql (3): ID;two", "{R}/dangling.sql" + notFound,
          "{R}/latin1.txt (1): caf\xC3\xA9 id", "{R}/line break.txt (1): id nl", "{R}/long.sql (2): second id",
          "{R}/nul.txt (1): a b id", "{R}/odd (1): name [x].sql (1): -- id in odd", "{R}/under.txt (1): foo_id = 1",
          "{R}/under.txt (2): id id id", "{R}/utf8.sql (1): select id from t;", "{R}/utf8.sql (2): where valid id = 1",
          "{R}/utf8.sql (4): idid", "{R}/x.c (1): id c",
          "Total occurrences found: 16; Matching files: 12; Total files searched: 12"}},
        {"whole word and case, pattern by pattern: an underscore and a NUL are delimiters",
         [] {
             CFindInFilesRequest r = Request("id", "*.txt;*.c");
             r.matchWholeWord = true;
             r.matchCase = true;
             return r;
         }(),
         {"{R}/cr.txt (1): first id mid", "{R}/latin1.txt (1): caf\xC3\xA9 id", "{R}/line break.txt (1): id nl",
          "{R}/nul.txt (1): a b id", "{R}/under.txt (1): foo_id = 1", "{R}/under.txt (2): id id id",
          "{R}/x.c (1): id c", "Total occurrences found: 7; Matching files: 6; Total files searched: 6"}},
        {"names only: each matching file once; a named pattern searches hidden files",
         [] {
             // Names only: each file appears once, even crlf.sql with its two matching lines.
             // Searching for "ID" finds lower-case text because match case is off. The totals
             // count 6 files, and the dangling link is not among them.
             CFindInFilesRequest r = Request("ID", "*.sql");
             r.fileNamesOnly = true;
             return r;
         }(),
         {"{R}/.hidden.sql", "{R}/UPPER.SQL", "{R}/crlf.sql", "{R}/dangling.sql" + notFound, "{R}/long.sql",
          "{R}/odd (1): name [x].sql", "{R}/utf8.sql",
          "Total occurrences found: 6; Matching files: 6; Total files searched: 6"}},
        {"relative folders resolve each against the working folder; a hidden folder is entered, a link back up "
         "is not",
         [] {
             // The blank after ';' is ignored, and each relative folder is joined to
             // workingFolder. Folders are walked in the order given: sub (its .hidden before
             // deeper), then other.
             CFindInFilesRequest r = Request("id", "*.sql");
             r.lookIn = "sub; other";
             r.workingFolder = wxString::FromUTF8(R());
             r.lookInSubfolders = true;
             return r;
         }(),
         {"{R}/sub/.hidden/h.sql (1): id in a hidden folder", "{R}/sub/deeper/d.sql (1): Id deep",
          "{R}/other/o.sql (1): id other", "Total occurrences found: 3; Matching files: 3; Total files searched: 3"}},
        {"a folder that is not there is an error line and the search goes on",
         [] {
             CFindInFilesRequest r = Request("id", "*.sql");
             // A missing folder produces an error line built from the system's error text. The
             // next folder is still searched.
             r.lookIn = wxString::FromUTF8(R() + "/gone;" + R() + "/other");
             return r;
         }(),
         {"{R}/gone (Error): No such file or directory", "{R}/other/o.sql (1): id other",
          "Total occurrences found: 1; Matching files: 1; Total files searched: 1"}},
        {"a line break in the text finds nothing",
         Request("id\nno", "*.sql"),
         {"{R}/dangling.sql" + notFound, "Total occurrences found: 0; Matching files: 0; Total files searched: 6"}},
    };
    // Counting the "every type" case: its body has 17 lines before the totals. Taking away the
    // dangling link's error leaves 16 hit lines. "id id id" on one line counts as a single
    // occurrence.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected;
        for (const std::string& line : c.lines)
            expected.push_back(Replace(line, "{R}", R()));
        EXPECT_EQ(Body(c.request), expected);
    }
}

// Every fixture file contains "id", so the set of hit file names equals the set of files each
// pattern lets the search read.
TEST_F(FindInFilesTest, FileTypesTable)
{
    const struct {
        const char* filesOfType;
        const char* skipped; // null: the default list
        std::set<std::string> names;
    } cases[] = {
        {"*.exe", nullptr, {"a.exe"}},
        {"*.", nullptr, {"README"}},
        {"?.c", nullptr, {"x.c"}},
        {"*.Sql", nullptr, {".hidden.sql", "UPPER.SQL", "crlf.sql", "long.sql", "odd (1): name [x].sql", "utf8.sql"}},
        {"u*.TXT", nullptr, {"under.txt"}},
        {" *.txt ; x.* ", nullptr, {"cr.txt", "latin1.txt", "line\nbreak.txt", "nul.txt", "under.txt", "x.c"}},
        {"*.*", nullptr, {"README", "UPPER.SQL", "cr.txt", "crlf.sql", "latin1.txt", "line\nbreak.txt", "long.sql",
                          "nul.txt", "odd (1): name [x].sql", "under.txt", "utf8.sql", "x.c"}},
        {"*.*", "*.TXT ; *.;*.sq", {"UPPER.SQL", "a.exe", "crlf.sql", "long.sql", "odd (1): name [x].sql", "utf8.sql", "x.c"}},
    };
    for (const auto& c : cases) {
        // The label names the skip list as well, because the last case swaps the default list for
        // its own.
        SCOPED_TRACE(std::string(c.filesOfType) + " skipping " + (c.skipped ? c.skipped : "the default"));
        CFindInFilesRequest request = Request("id", c.filesOfType);
        request.fileNamesOnly = true;
        // With null, the request keeps its default skip list. That default leaves a.exe out under
        // "*.*", as the seventh case shows.
        if (c.skipped)
            request.skippedFileTypes = c.skipped;
        CFindInFiles search(request);
        RunToEnd(search);
        std::set<std::string> names;
        for (const CFindInFilesHit& hit : search.Hits())
            names.insert(fs::path(hit.Path()).filename().string());
        EXPECT_EQ(names, c.names);
    }
}

// grep's lines "path:n:text" for a search of the fixture's query files.
std::vector<std::string> GrepLines(const std::string& root, const std::string& flags, const std::string& word)
{
    // -F treats the word as plain text, -r walks folders, and -n and -H give "path:n:text".
    // C.UTF-8 makes -i fold letters outside ASCII such as Ö. Both --include patterns are listed
    // because grep matches them by case, while the search's "*.sql" also takes UPPER.SQL.
    const std::string command = "LC_ALL=C.UTF-8 grep -rnH -F " + flags + " --include='*.sql' --include='*.SQL' -e '"
                                + word + "' '" + root + "'";
    const torvane::test::CommandOutput grep = torvane::test::RunShellCommand(command);
    EXPECT_TRUE(grep.ran) << command;
    const std::string& out = grep.out;
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = out.substr(start, end - start);
        // For crlf.sql grep keeps the CR before the line feed, but the search's line ends at CRLF.
        // The CR is dropped so the lines compare equal.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    // Both lists are sorted, so the order in which folders are walked does not matter.
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(FindInFilesTest, AgreesWithGrepOnTheQueryFiles)
{
    const struct {
        const char* word;
        bool matchCase;
        bool wholeWord;
        const char* grepFlags;
    } cases[] = {
        {"id", false, false, "-i"},
        {"id", true, false, ""},
        {"ID", true, false, ""},
        {"id", false, true, "-i -w"},
        {"gr\xC3\x96\xC3\x9F" "e", false, false, "-i"},
        {"needle", true, true, "-w"},
        {"xX NEEDLE", false, false, "-i"},
        {"absent", false, false, "-i"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.grepFlags);
        CFindInFilesRequest request = Request(c.word, "*.sql");
        request.matchCase = c.matchCase;
        request.matchWholeWord = c.wholeWord;
        // Subfolders are included so that sub/deeper, sub/.hidden and other are matched against
        // grep's recursive walk.
        request.lookInSubfolders = true;
        CFindInFiles search(request);
        const std::vector<std::string> report = Lines(RunToEnd(search));
        std::vector<std::string> ours;
        for (const CFindInFilesHit& hit : search.Hits()) {
            // There is no .sql file with a line feed in its name, so the raw path appears
            // unchanged at the start of the report line.
            const std::string prefix = hit.Path() + " (" + std::to_string(hit.line) + "): ";
            // reportLine counts from the top of the report, header included, because Lines keeps
            // the header.
            const std::string& line = report.at(static_cast<size_t>(hit.reportLine));
            ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line.substr(0, 200);
            ours.push_back(hit.Path() + ":" + std::to_string(hit.line) + ":" + line.substr(prefix.size()));
        }
        std::sort(ours.begin(), ours.end());
        const std::vector<std::string> grep = GrepLines(R(), c.grepFlags, c.word);
        ASSERT_EQ(ours.size(), grep.size());
        // Each line is first compared on its first 300 bytes, so a mismatch on the megabyte line
        // prints a readable message. The full comparison follows.
        for (size_t i = 0; i < ours.size(); ++i)
            EXPECT_EQ(ours[i].substr(0, 300), grep[i].substr(0, 300)) << "line " << i;
        EXPECT_EQ(ours, grep);
    }
}

TEST_F(FindInFilesTest, EachHitNamesItsFileLineAndOccurrence)
{
    for (const bool wholeWord : {false, true}) {
        SCOPED_TRACE(wholeWord ? "whole word" : "anywhere");
        // The mixed-case "iD" relies on case folding. "*.sql" adds hidden .sql files that "*.*"
        // leaves out, and "*.exe" brings back a.exe despite the skip list.
        CFindInFilesRequest request = Request("iD", "*.*;*.sql;*.exe");
        request.matchWholeWord = wholeWord;
        request.lookInSubfolders = true;
        CFindInFiles search(request);
        const std::vector<std::string> report = Lines(RunToEnd(search));
        ASSERT_FALSE(search.Hits().empty());
        for (const CFindInFilesHit& hit : search.Hits()) {
            SCOPED_TRACE(hit.Path() + ":" + std::to_string(hit.line));
            // HitAtReportLine must return the stored hit itself, not a copy, so the pointers are
            // compared.
            EXPECT_EQ(search.HitAtReportLine(hit.reportLine), &hit);
            // The file is decoded as the search decodes it, and the hit's line is found by
            // counting line feeds. position and length are byte offsets into the decoded UTF-8
            // line.
            const std::string text = CQueryFileCodec::Decode(FileBytes(hit.Path())).utf8;
            size_t start = 0;
            for (long n = 1; n < hit.line; ++n)
                start = text.find('\n', start) + 1;
            const std::string line = text.substr(start, text.find('\n', start) - start);
            ASSERT_LE(static_cast<size_t>(hit.position + hit.length), line.size());
            EXPECT_TRUE(EqualsNoCase(line.substr(static_cast<size_t>(hit.position), static_cast<size_t>(hit.length)), "id"));
        }
        for (size_t i = 0; i < report.size(); ++i) {
            const CFindInFilesHit* hit = search.HitAtReportLine(static_cast<long>(i));
            // A report line is a hit exactly when it lies past the 8 header lines, is not an error
            // line, and is not the final totals line.
            const bool isHit = i >= 8 && report[i].find(" (Error): ") == std::string::npos && i + 1 < report.size();
            EXPECT_EQ(hit != nullptr, isHit) << report[i].substr(0, 100);
        }
        const CFindInFilesHit* valid = nullptr;
        const CFindInFilesHit* odd = nullptr;
        for (const CFindInFilesHit& hit : search.Hits()) {
            if (hit.Path() == R() + "/utf8.sql" && hit.line == 2)
                valid = &hit;
            if (hit.Path() == R() + "/odd (1): name [x].sql")
                odd = &hit;
        }
        ASSERT_NE(valid, nullptr);
        // In "where valid id = 1" the first "id" starts at byte 9, inside "valid". As a whole word
        // it starts at 12, after the blank at 11.
        EXPECT_EQ(valid->position, wholeWord ? 12 : 9) << "where valid id = 1";
        ASSERT_NE(odd, nullptr);
        EXPECT_EQ(odd->line, 1);
        EXPECT_EQ(odd->position, 3);
        EXPECT_EQ(search.OccurrencesText(), wxString::Format("%zu occurrence(s) have been found", search.Hits().size()));
        EXPECT_EQ(search.StatusText(), "Find in files completed");
    }
}

// The labels are right-aligned to the longest one, "Output file names only". The values are shown
// as typed, so the blank in "*.sql; *.txt" stays and "sub;other" is not resolved. Flags show as
// Yes or No, and a blank line ends the header.
TEST_F(FindInFilesTest, HeaderShowsTheRequestAsEntered)
{
    CFindInFilesRequest request = Request("Gr\xC3\xB6\xC3\x9F" "e", "*.sql; *.txt");
    request.lookIn = "sub;other";
    request.matchWholeWord = true;
    request.fileNamesOnly = true;
    EXPECT_EQ(CFindInFiles::HeaderText(request).utf8_string(),
              "             Find what: Gr\xC3\xB6\xC3\x9F" "e\n"
              "         Files of type: *.sql; *.txt\n"
              "               Look in: sub;other\n"
              " Match whole word only: Yes\n"
              "    Look in subfolders: No\n"
              "            Match case: No\n"
              "Output file names only: Yes\n\n");
}

// The fixture's megabyte line takes more than one step, so a search of every file is still under
// way after the first step that found something.
TEST_F(FindInFilesTest, OutputComesAtMostEveryIntervalAndStopEndsTheSearch)
{
    using namespace std::chrono;
    // A fake clock, captured by reference. Output timing then moves only when the test advances
    // `now`.
    auto now = steady_clock::now();
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "to the end");
        CFindInFilesRequest request = Request("id", "*.*");
        request.lookInSubfolders = true;
        CFindInFiles search(request, [&now] { return now; });
        std::string report = search.TakeOutput();
        // Before any step, output is handed on at once and holds only the header.
        EXPECT_EQ(report, CFindInFiles::HeaderText(request).utf8_string());
        // Step returns false while the search is running. The ASSERT fails if the search ends
        // without finding anything.
        while (search.Hits().empty())
            ASSERT_FALSE(search.Step());
        EXPECT_EQ(search.StatusText(), "Searching " + R());
        // One millisecond short of kFindOutputInterval nothing is handed on. At exactly the
        // interval the gathered lines come out.
        now += kFindOutputInterval - milliseconds(1);
        EXPECT_EQ(search.TakeOutput(), "");
        now += milliseconds(1);
        const std::string batch = search.TakeOutput();
        // README sorts first among the searched names, so the batch starts with its line.
        EXPECT_EQ(batch.rfind(R() + "/README (1): id readme\n", 0), 0u) << batch;
        report += batch;
        // The clock has not moved since the last take, so nothing more is due.
        EXPECT_EQ(search.TakeOutput(), "");
        if (stop)
            search.Stop();
        // Steps until Step reports the end. After Stop, this happens without searching the rest.
        while (!search.Step()) {
        }
        EXPECT_TRUE(search.IsDone());
        report += search.TakeOutput();
        EXPECT_EQ(search.TakeOutput(), "");
        const std::vector<std::string> lines = Lines(report);
        if (stop) {
            EXPECT_EQ(lines.back(), "Canceled.");
            EXPECT_EQ(search.StatusText(), "Find in files canceled");
            // Stopped partway through, the search has fewer hits than the 19 a full run finds.
            EXPECT_LT(search.Hits().size(), 19u);
        } else {
            // The 16 top-level hits plus sub/.hidden/h.sql, sub/deeper/d.sql and other/o.sql make
            // 19 hits in 15 files. Following the loop link would have added more.
            EXPECT_EQ(lines.back(), "Total occurrences found: 19; Matching files: 15; Total files searched: 15");
            EXPECT_EQ(search.StatusText(), "Find in files completed");
            EXPECT_EQ(search.Hits().size(), 19u);
        }
        // Step on an ended search keeps returning true.
        EXPECT_EQ(search.Step(), true) << "a search that ended stays ended";
    }
}

// A report that gathers faster than the interval (short lines that all match) is handed on a batch
// at a time as it gathers, each step bringing at most about a batch, so that the window never holds
// much of it twice; the batches make the same report as a search taken only at its end.
TEST_F(FindInFilesTest, ALongReportIsHandedOnInBatchesAsItGathers)
{
    // A folder of its own, so these 200000 hits stay out of the shared tree's counts.
    char pattern[] = "/tmp/torvane-fif-batches-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    std::string lines;
    for (int i = 0; i < 100000; ++i)
        lines += "id\n";
    for (const char* name : {"a.sql", "b.sql"})
        WriteFile(root / name, lines);
    CFindInFilesRequest request = Request("id", "*.sql");
    request.lookIn = wxString::FromUTF8(root.string());

    // The clock is frozen, so the interval never passes. Output is handed on only because of batch
    // size.
    const auto now = std::chrono::steady_clock::now();
    CFindInFiles search(request, [now] { return now; });
    std::string report = search.TakeOutput();
    std::vector<size_t> batches;
    for (bool done = false; !done;) {
        const size_t hitsBefore = search.Hits().size();
        done = search.Step();
        // A hit's line is a little over 60 bytes here.
        EXPECT_LT((search.Hits().size() - hitsBefore) * 60, 2 * kFindOutputBatchBytes) << "one step's report";
        const std::string batch = search.TakeOutput();
        // Takes the step's hits as a window would, so Hits() holds only those not yet handed on.
        search.TakeNewHits();
        if (!batch.empty())
            batches.push_back(batch.size());
        report += batch;
    }
    ASSERT_GT(batches.size(), 2u);
    // Every batch except the last is between kFindOutputBatchBytes and twice that. The last one
    // holds what is left.
    for (size_t i = 0; i + 1 < batches.size(); ++i) {
        EXPECT_GE(batches[i], kFindOutputBatchBytes) << "batch " << i;
        EXPECT_LT(batches[i], 2 * kFindOutputBatchBytes) << "batch " << i;
    }
    // A search with no clock, run to the end, must give exactly the same bytes as the batches
    // joined together.
    CFindInFiles whole(request);
    EXPECT_EQ(report, RunToEnd(whole));
    EXPECT_EQ(Lines(report).back(), "Total occurrences found: 200000; Matching files: 2; Total files searched: 2");
    fs::remove_all(root);
}

// A window opens a hit from the line it shows as soon as the line is in its pane: the hits handed
// with each take are those of the lines taken so far and no others, each at the line showing it.
TEST_F(FindInFilesTest, HitsComeWithTheLinesThatShowThem)
{
    using namespace std::chrono;
    auto now = steady_clock::now();
    CFindInFilesRequest request = Request("id", "*.*");
    request.lookInSubfolders = true;
    // Same fake clock as above. Lines and their hits come out only when the test moves `now` past
    // the interval.
    CFindInFiles search(request, [&now] { return now; });
    std::string report;
    std::vector<CFindInFilesHit> taken;
    // Takes the hits whose lines have come, and checks them against the report.
    const auto takeHits = [&] {
        // Every hit handed on must point at a line already in the report. Its text must start with
        // the hit's path and line number.
        const std::vector<CFindInFilesHit> fresh = search.TakeNewHits();
        const std::vector<std::string> lines = Lines(report);
        for (const CFindInFilesHit& hit : fresh) {
            ASSERT_LT(hit.reportLine, static_cast<long>(lines.size()));
            const std::string& shown = lines[static_cast<size_t>(hit.reportLine)];
            // The report shows a line break of a name as a blank.
            std::string path = hit.Path();
            // The report shows a line feed in a name as a blank, so the path is changed the same
            // way before comparing.
            std::replace(path.begin(), path.end(), '\n', ' ');
            EXPECT_EQ(shown.rfind(path + " (" + std::to_string(hit.line) + "): ", 0), 0u) << shown;
        }
        // Hits still held back must point at lines that have not been taken yet.
        for (const CFindInFilesHit& hit : search.Hits())
            EXPECT_GE(hit.reportLine, static_cast<long>(lines.size())) << "a hit held back whose line was taken";
        if (!taken.empty() && !fresh.empty()) {
            // Hits of later takes come after earlier ones in report order.
            EXPECT_LT(taken.back().reportLine, fresh.front().reportLine);
        }
        taken.insert(taken.end(), fresh.begin(), fresh.end());
    };
    const auto take = [&] {
        report += search.TakeOutput();
        takeHits();
    };
    // The first take brings the header alone, with no hits.
    take();
    while (search.Hits().empty())
        ASSERT_FALSE(search.Step());
    // Found, but the output is not due yet: neither the lines nor their hits come.
    take();
    EXPECT_TRUE(taken.empty());
    EXPECT_FALSE(search.Hits().empty());
    // The hits of a step between the two takes wait for their lines.
    for (bool done = false; !done;) {
        // The output is taken before the step, so the hits found by that step wait for the next
        // round, when their lines come out.
        now += kFindOutputInterval;
        report += search.TakeOutput();
        done = search.Step();
        takeHits();
    }
    take();
    // Once the search has ended and the last take is done, no hits remain, and all 19 have been
    // handed on.
    EXPECT_TRUE(search.TakeNewHits().empty());
    EXPECT_TRUE(search.Hits().empty());
    EXPECT_EQ(taken.size(), 19u);
}

// Lines of many lengths with the search texts at many places, a few of them far longer than the
// windows of WindowsGiveTheReportOfTheWholeFile, CRLF on some and no break after the last.
std::string WindowedText()
{
    // The words mix whole needles, "xneedle" (not a whole word), café in both cases, the same
    // followed by ';', and separators.
    const std::string words[] = {"ab", "needle", "xneedle", "caf\xC3\xA9", "CAF\xC3\x89;", "gr\xC3\xB6\xC3\x9F" "e", "-"};
    unsigned seed = 7;
    // A linear congruential generator with a fixed seed, so the text is the same on every run.
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    std::string text = "needle first\n";
    for (int n = 0; n < 300; ++n) {
        std::string line;
        // Every tenth line (n = 5, 15, …) is 801 bytes of filler with one occurrence at a shifting
        // place. For n = 5, at = 185 and the line holds " needle". For n = 15, at = 555 and the
        // line holds " Caf\xC3\xA9".
        if (n % 10 == 5) {
            // One needle somewhere in a long line of filler, so that the cuts fall everywhere near it.
            const size_t at = static_cast<size_t>(n) * 37 % 600;
            line = std::string(at, 'a') + (n % 20 == 5 ? " needle" : " Caf\xC3\xA9") + std::string(800 - at, 'b');
        } else {
            const size_t length = next() % 90;
            while (line.size() < length)
                line += words[next() % std::size(words)] + " ";
        }
        // Every third line ends with CRLF.
        text += line + (n % 3 == 0 ? "\r\n" : "\n");
    }
    // Needles that are no whole word for the letter before them alone, near the first cuts.
    for (size_t at = 96; at < 152; ++at)
        text += std::string(at, 'a') + "needle " + std::string(300, 'b') + "\n";
    // No line end after the last line.
    return text + "last needle";
}

// A file larger than the whole-text limit is read in windows and decoded as the editor decodes
// it, and the windows change none of the report: the hits are where the whole file puts them, and
// each report line is the line's text, or for a line too long to hold whole the piece of it that
// holds the occurrence.
TEST_F(FindInFilesTest, WindowsGiveTheReportOfTheWholeFile)
{
    const fs::path folder = s_root / "windows";
    fs::create_directories(folder);
    const std::string text = WindowedText();
    // For each encoding, the test checks that decoding the bytes alone detects it. The file name
    // carries the encoding's number.
    const QueryFileEncoding encodings[] = {QueryFileEncoding::Utf8, QueryFileEncoding::Utf8Bom,
                                           QueryFileEncoding::Windows1252, QueryFileEncoding::Utf16LEBom,
                                           QueryFileEncoding::Utf16BE};
    for (const QueryFileEncoding encoding : encodings) {
        std::string bytes;
        ASSERT_TRUE(CQueryFileCodec::Encode(text, encoding, bytes));
        ASSERT_EQ(CQueryFileCodec::Decode(bytes).encoding, encoding);
        WriteFile(folder / ("e" + std::to_string(static_cast<int>(encoding)) + ".txt"), bytes);
    }
    // UTF-16 that is none: a high surrogate without its pair, and a NUL character without a mark.
    std::string utf16;
    ASSERT_TRUE(CQueryFileCodec::Encode(text, QueryFileEncoding::Utf16LEBom, utf16));
    // Two bytes are inserted into the UTF-16 LE text, and the rest of the text follows unchanged.
    WriteFile(folder / "unpaired.txt", utf16.substr(0, 5000) + std::string("\x00\xD8", 2) + utf16.substr(5000));
    // Starting at 2 drops the byte-order mark. A NUL code unit is then inserted.
    WriteFile(folder / "nul.txt", utf16.substr(2, 5000) + std::string(2, '\0') + utf16.substr(5002));
    const Search searches[] = {
        {"needle", false, false}, {"NEEDLE", false, true}, {"needle", true, true}, {"caf\xC3\xA9", true, false},
        {"CAF\xC3\x89", false, true}, {"b\nb", false, false},
    };
    for (const auto& s : searches) {
        SCOPED_TRACE(s.Trace());
        CFindInFilesRequest request = Request(s, folder);
        CFindInFiles whole(request);
        const std::vector<std::string> wholeReport = Lines(RunToEnd(whole));
        // Two limits put the window cuts at different places. The trace shows half the limit as
        // the window size.
        for (const size_t limit : {size_t{256}, size_t{301}}) {
            SCOPED_TRACE("windows of " + std::to_string(limit / 2) + " bytes");
            request.wholeTextBytes = limit;
            CFindInFiles windowed(request);
            const std::vector<std::string> report = Lines(RunToEnd(windowed));
            ASSERT_EQ(report.size(), wholeReport.size());
            ASSERT_EQ(windowed.Hits().size(), whole.Hits().size());
            for (size_t i = 0; i < whole.Hits().size(); ++i) {
                const CFindInFilesHit& expected = whole.Hits()[i];
                const CFindInFilesHit& hit = windowed.Hits()[i];
                SCOPED_TRACE(expected.Path() + ":" + std::to_string(expected.line));
                EXPECT_EQ(hit.Path(), expected.Path());
                EXPECT_EQ(hit.line, expected.line);
                EXPECT_EQ(hit.position, expected.position);
                EXPECT_EQ(hit.length, expected.length);
                // A window must not move a hit's report line either. Otherwise the totals and the
                // hit lines would drift apart.
                EXPECT_EQ(hit.reportLine, expected.reportLine);
                const std::string& wholeLine = wholeReport[static_cast<size_t>(expected.reportLine)];
                const std::string& line = report[static_cast<size_t>(hit.reportLine)];
                const size_t prefix = wholeLine.find("): ") + 3;
                // Short lines must be identical. With limit 256 that means lines whose text is
                // under 64 bytes. Longer lines only need the same prefix, a piece taken from the
                // whole line, and the occurrence inside that piece.
                if (wholeLine.size() - prefix < limit / 4) {
                    EXPECT_EQ(line, wholeLine);
                } else {
                    const std::string occurrence = wholeLine.substr(prefix + static_cast<size_t>(expected.position),
                                                                    static_cast<size_t>(expected.length));
                    EXPECT_EQ(line.compare(0, prefix, wholeLine, 0, prefix), 0);
                    EXPECT_NE(wholeLine.find(line.substr(prefix), prefix), std::string::npos) << line;
                    EXPECT_NE(line.find(occurrence, prefix), std::string::npos) << line;
                }
            }
            // The totals line must be equal as well.
            EXPECT_EQ(report.back(), wholeReport.back());
        }
    }
    fs::remove_all(folder);
}

// Hits far apart in long files, lines ended by CRLF, LF or nothing, lone CRs inside lines, an
// empty file and a hit on a last line without a line end: each hit's line number, occurrence and
// report line are those a search of one line at a time gives.
TEST_F(FindInFilesTest, HitsAreThoseOfALineByLineSearch)
{
    const fs::path folder = s_root / "lines";
    fs::create_directories(folder);
    unsigned seed = 5;
    // A fixed-seed generator, as in WindowedText, so the files are the same on every run.
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    // The words include a lone CR inside "x\ry" and a variant of "select". Whether a word counts
    // as a hit is decided only by the reference finder below.
    const std::string words[] = {"ab", "seLect", "id", "x\ry", "caf\xC3\xA9", "s", "e", "-", "\xC5\xBF" "elect"};
    for (int f = 0; f < 4; ++f) {
        std::string text;
        // Long stretches without a hit between a few lines that have one.
        const int lines = f == 0 ? 0 : 3000 * f;
        for (int n = 0; n < lines; ++n) {
            std::string line;
            const size_t length = next() % (n % 500 == 7 ? 3000 : 70);
            while (line.size() < length)
                line += (next() % 40 == 0 ? words[next() % std::size(words)] : std::string(1 + next() % 9, 'a')) + " ";
            text += line + (n % 4 == 0 ? "\r\n" : "\n");
        }
        // f3 ends with a hit on a last line that has no line end.
        if (f == 3)
            text += "last select";
        WriteFile(folder / ("f" + std::to_string(f) + ".txt"), text);
    }
    const Search searches[] = {{"select", false, false}, {"seLect", true, false}, {"id", false, true}, {"caf\xC3\xA9", false, false},
                    {"x\ry", true, false}};
    for (const auto& s : searches) {
        SCOPED_TRACE(s.Trace());
        CFindInFilesRequest request = Request(s, folder);
        CFindInFiles search(request);
        const std::vector<std::string> report = Lines(RunToEnd(search));
        // The reference finder has the same settings as the search.
        const COccurrenceFinder finder(s.findWhat, s.matchCase, s.wholeWord);
        std::vector<CFindInFilesHit> expected;
        std::vector<std::string> expectedLines;
        for (int f = 0; f < 4; ++f) {
            const std::string path = (folder / ("f" + std::to_string(f) + ".txt")).string();
            const std::string bytes = FileBytes(path);
            long number = 0;
            for (size_t start = 0; start < bytes.size();) {
                size_t end = bytes.find('\n', start);
                // For a last line without a line feed, `next` is the end of the bytes. "last
                // select" is therefore still counted as a line.
                const size_t next = end == std::string::npos ? bytes.size() : end + 1;
                if (end == std::string::npos)
                    end = bytes.size();
                std::string line = bytes.substr(start, end - start);
                // Only a CR right before the line feed is removed. A CR inside the line, as in
                // "x\ry", stays part of the line.
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                ++number;
                start = next;
                size_t matchEnd = 0;
                const size_t at = finder.FindInLine(line, matchEnd);
                if (at == COccurrenceFinder::npos)
                    continue;
                // The path is left null because only the line, position and length are compared.
                expected.push_back({nullptr, number, static_cast<long>(at), static_cast<int>(matchEnd - at), 0});
                // The expected report line is built with ShownText, the same display conversion
                // the report applies to the line's text.
                expectedLines.push_back(path + " (" + std::to_string(number) + "): " + CFindInFiles::ShownText(line));
            }
        }
        // The files are read in name order f0 to f3, so the hits can be compared pairwise.
        ASSERT_EQ(search.Hits().size(), expected.size());
        ASSERT_FALSE(expected.empty());
        for (size_t i = 0; i < expected.size(); ++i) {
            const CFindInFilesHit& hit = search.Hits()[i];
            EXPECT_EQ(hit.line, expected[i].line) << expectedLines[i];
            EXPECT_EQ(hit.position, expected[i].position) << expectedLines[i];
            EXPECT_EQ(hit.length, expected[i].length) << expectedLines[i];
            EXPECT_EQ(report.at(static_cast<size_t>(hit.reportLine)), expectedLines[i]);
        }
    }
    fs::remove_all(folder);
}

// A large file is read a bounded piece per step: finding its name takes a step per piece read,
// though the first line holds the text; its hits, down to the last line, are where they are in a
// small file.
TEST_F(FindInFilesTest, LargeFileIsReadAPiecePerStep)
{
    const fs::path folder = s_root / "large";
    fs::create_directories(folder);
    std::string text = "needle at the start\n";
    const std::string filler = "select caf\xE9 from orders where id = 1\n";
    // The file grows to at least three times the whole-text limit.
    while (text.size() < 3 * kFindWholeTextBytes)
        text += filler;
    // Lines counted before the long line. The long line is number lines+1, and "needle at the end"
    // is lines+2.
    const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    // The long line is longer than kFindWholeTextBytes and ends in " needle". The file has no line
    // end after its last line.
    text += std::string(kFindWholeTextBytes + 100, 'x') + " needle in a long line\nneedle at the end";
    WriteFile(folder / "big.txt", text);
    const std::string path = (folder / "big.txt").string();
    for (const bool namesOnly : {true, false}) {
        SCOPED_TRACE(namesOnly ? "names only" : "every line");
        CFindInFilesRequest request = Request("needle", "*.txt");
        request.lookIn = wxString::FromUTF8(folder.string());
        request.fileNamesOnly = namesOnly;
        CFindInFiles search(request);
        // Starts at 1 to count the final Step that returns true.
        long steps = 1;
        while (!search.Step())
            ++steps;
        EXPECT_GE(steps, static_cast<long>(text.size() / kFindWholeTextBytes));
        std::vector<long> hitLines;
        for (const CFindInFilesHit& hit : search.Hits())
            hitLines.push_back(hit.line);
        const std::vector<long> expected = namesOnly ? std::vector<long>{1} : std::vector<long>{1, lines + 1, lines + 2};
        EXPECT_EQ(hitLines, expected);
        if (!namesOnly) {
            // kFindWholeTextBytes + 100 x's and then a blank put the needle at byte
            // kFindWholeTextBytes + 101.
            EXPECT_EQ(search.Hits()[1].position, static_cast<long>(kFindWholeTextBytes + 101));
        }
    }
    fs::remove_all(folder);
}

} // namespace
