// Where a report line of Find in Files leads once the window keeps only the hit index: every hit
// line of a real search over files with odd names (blanks, colons, brackets, a name that reads like
// a hit line, Unicode, a line break) names its file and line, no other line names anything, Next
// and Previous walk the hits in report order, and the occurrence found again in the file's line is
// the one the search found.
#include "querycore/FindInFiles.h"
#include "querycore/FindInFilesHitIndex.h"
#include "querycore/OccurrenceFinder.h"
#include "querycore/QueryFileCodec.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using torvane::test::FileBytes;
using torvane::test::WriteFile;

namespace {

class FindInFilesHitIndexTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/torvane-fif-index-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        WriteFile(m_root / "plain.sql", "id 1\nnone\nid 3\n");
        WriteFile(m_root / "with blank (2): and colon.sql", "x\nid here (7): too\n");
        WriteFile(m_root / "a.sql", "none\nid\n");
        // Sorted right after a.sql, its report lines begin with a.sql's name and " (5): ".
        WriteFile(m_root / "a.sql (5): x.sql", "id looks like a.sql line 5\n");
        WriteFile(m_root / "\xC3\x9Cnic\xC3\xB6" "de \xE2\x80\x93 \xE5\x90\x8D.sql", "caf\xC3\xA9 Id\n");
        WriteFile(m_root / "line\nbreak.sql", "no\nid nl\n");
        // Line numbers that take two and three bytes in the index, and a line far longer than the
        // search holds whole, whose report line shows the piece with the occurrence.
        std::string many;
        for (int n = 1; n <= 20000; ++n)
            many += n % 150 == 0 || n == 19999 ? "where id = " + std::to_string(n) + "\n" : "filler\n";
        many += std::string(kFindWholeTextBytes + 10, 'x') + " id at the end\n";
        WriteFile(m_root / "many lines.sql", many);
    }

    void TearDown() override { fs::remove_all(m_root); }

    CFindInFilesRequest Request(const char* findWhat) const
    {
        CFindInFilesRequest request;
        request.findWhat = wxString::FromUTF8(findWhat);
        request.filesOfType = "*.sql";
        // A missing folder first: its error line stands before the hits.
        request.lookIn = wxString::FromUTF8((m_root / "missing").string() + ";" + m_root.string());
        request.lookInSubfolders = false;
        return request;
    }

    static std::vector<std::string> ReportLines(CFindInFiles& search)
    {
        std::string report = search.TakeOutput();
        while (!search.Step()) {
        }
        report += search.TakeOutput();
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = report.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(report.substr(start, end - start));
        return lines;
    }

    // The 1-based line of a file as the search reads it (lines end at a line feed).
    static std::string FileLine(const std::string& path, long line)
    {
        const std::string text = CQueryFileCodec::Decode(FileBytes(path)).utf8;
        size_t start = 0;
        for (long n = 1; n < line; ++n)
            start = text.find('\n', start) + 1;
        return text.substr(start, text.find('\n', start) - start);
    }

    fs::path m_root;
};

TEST_F(FindInFilesHitIndexTest, EachReportLineLeadsToItsFileAndLine)
{
    const std::string r = m_root.string() + "/";
    const struct {
        std::string file;
        long line;
    } expected[] = {
        {"a.sql", 2},
        {"a.sql (5): x.sql", 1},
        {"line\nbreak.sql", 2},
        {"many lines.sql", 150}, // then every 150th line to 19950
        {"many lines.sql", 19999},
        {"many lines.sql", 20001},
        {"plain.sql", 1},
        {"plain.sql", 3},
        {"with blank (2): and colon.sql", 2},
        {"\xC3\x9Cnic\xC3\xB6" "de \xE2\x80\x93 \xE5\x90\x8D.sql", 1},
    };
    for (const bool namesOnly : {false, true}) {
        for (const bool oneAtATime : {false, true}) {
            SCOPED_TRACE(std::string(namesOnly ? "names only" : "every line") + (oneAtATime ? ", hits one at a time" : ""));
            CFindInFilesRequest request = Request("ID");
            request.fileNamesOnly = namesOnly;
            CFindInFiles search(request);
            const std::vector<std::string> report = ReportLines(search);
            CFindInFilesHitIndex index;
            if (oneAtATime) {
                for (const CFindInFilesHit& hit : search.Hits())
                    index.Add({hit});
            } else {
                index.Add(search.Hits());
            }
            std::vector<long> hitLines;
            std::vector<std::pair<std::string, long>> found;
            for (size_t i = 0; i < report.size(); ++i) {
                const std::optional<CFindInFilesHitIndex::Location> at = index.At(static_cast<long>(i));
                const bool shown = i >= 8 && report[i].find(" (Error): ") == std::string::npos && i + 1 < report.size();
                ASSERT_EQ(at.has_value(), shown) << report[i].substr(0, 120);
                if (!at)
                    continue;
                hitLines.push_back(static_cast<long>(i));
                // The line shows the path and line number it leads to.
                const std::string prefix =
                    CFindInFiles::ShownText(at->path) + (namesOnly ? "" : " (" + std::to_string(at->line) + "): ");
                EXPECT_EQ(report[i].substr(0, prefix.size()), prefix);
                if (namesOnly) {
                    EXPECT_EQ(report[i].size(), prefix.size());
                }
                ASSERT_EQ(at->path.rfind(r, 0), 0u) << at->path;
                found.emplace_back(at->path.substr(r.size()), at->line);
            }
            std::vector<std::pair<std::string, long>> wanted;
            for (const auto& e : expected) {
                if (namesOnly && !wanted.empty() && wanted.back().first == e.file)
                    continue;
                wanted.emplace_back(e.file, e.line);
                for (long line = 300; !namesOnly && e.line == 150 && line <= 19950; line += 150)
                    wanted.emplace_back(e.file, line);
            }
            EXPECT_EQ(found, wanted);

            // Next and Previous go through the hit lines in order and wrap round at both ends,
            // from before the first (-1) and from past the end alike.
            ASSERT_FALSE(hitLines.empty());
            long cursor = -1;
            for (const long line : hitLines)
                EXPECT_EQ(cursor = index.Next(cursor), line);
            EXPECT_EQ(index.Next(cursor), hitLines.front());
            EXPECT_EQ(index.Next(LONG_MAX), hitLines.front());
            cursor = -1;
            for (auto line = hitLines.rbegin(); line != hitLines.rend(); ++line)
                EXPECT_EQ(cursor = index.Previous(cursor), *line);
            EXPECT_EQ(index.Previous(cursor), hitLines.back());
            EXPECT_EQ(index.Previous(LONG_MAX), hitLines.back());
            EXPECT_EQ(index.Next(0), hitLines.front()) << "from a header line";
        }
    }
    CFindInFilesHitIndex empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.Next(-1), -1);
    EXPECT_EQ(empty.Previous(-1), -1);
    EXPECT_FALSE(empty.At(0).has_value());
}

// Opening a hit selects the occurrence found again in the file's line: the one the search found,
// for every way of matching.
TEST_F(FindInFilesHitIndexTest, TheOccurrenceFoundAgainInTheLineIsTheSearchs)
{
    WriteFile(m_root / "words.sql", "valid id = 1 and ID\nfoo_id, Id\ncaf\xC3\xA9 CAF\xC3\x89\n");
    const struct {
        const char* findWhat;
        bool matchCase;
        bool wholeWord;
    } cases[] = {
        {"id", false, false}, {"id", true, false}, {"ID", true, true}, {"id", false, true},
        {"Caf\xC3\xA9", false, true}, {"CAF\xC3\x89", true, false}, {"at the end", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.findWhat) + (c.matchCase ? " case" : "") + (c.wholeWord ? " word" : ""));
        CFindInFilesRequest request = Request(c.findWhat);
        request.matchCase = c.matchCase;
        request.matchWholeWord = c.wholeWord;
        CFindInFiles search(request);
        ReportLines(search);
        ASSERT_FALSE(search.Hits().empty());
        const COccurrenceFinder& finder = *search.Finder();
        for (const CFindInFilesHit& hit : search.Hits()) {
            SCOPED_TRACE(hit.Path() + ":" + std::to_string(hit.line));
            size_t end = 0;
            const size_t at = finder.FindInLine(FileLine(hit.Path(), hit.line), end);
            EXPECT_EQ(at, static_cast<size_t>(hit.position));
            EXPECT_EQ(end - at, static_cast<size_t>(hit.length));
        }
    }
    size_t end = 0;
    EXPECT_EQ(COccurrenceFinder("id", false, true).FindInLine("valid idx", end), COccurrenceFinder::npos);
    EXPECT_EQ(COccurrenceFinder("", false, false).FindInLine("any", end), COccurrenceFinder::npos);
}

} // namespace
