// Find in Files: searches the text files under one or more folders for a string and writes the
// report a query window shows in its results pane, one "path (n): text" line per matching line.
//
// Threads: the search runs on the thread of the window that shows it, a bounded piece at a time
// (Step), so that the window handles its events between the pieces; every member is called on
// that thread, except Stop, which may be called from any thread.
//
// Errors: a folder that cannot be read or a file that cannot be opened is a "(Error)" line of the
// report and the search goes on; no member throws, except std::bad_alloc from the report itself.
//
// The process's current folder is never changed: relative folders of the request are resolved
// against the working folder when the search is created. Folders reached through a symbolic link
// are not entered. Files are decoded as the editor decodes query files (QueryFileCodec.h); a file
// too large to hold whole is read and decoded a window at a time (LargeTextFile.h), so that
// neither a step's time nor the memory taken grows with the file.
#pragma once

#include "OccurrenceFinder.h"

#include <wx/string.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The types that a "*.*" search skips unless the settings hold others.
inline constexpr const char* kDefaultSkippedFileTypes = "*.exe;*.dll;*.ocx;*.sys;*.com;*.dos;*.cab;*.zip";

// Output is handed to the window at most this often, so a long list is not repainted per line,
// unless this much of it is waiting: then at once, so that a long report is not held twice.
inline constexpr std::chrono::milliseconds kFindOutputInterval{750};
inline constexpr size_t kFindOutputBatchBytes = 1 << 20;

// Files up to this size are read and decoded whole; a larger one a window of about half of it at a
// time, and a line in it longer than this in pieces, whose hits show the piece they are in.
inline constexpr size_t kFindWholeTextBytes = 2 << 20;

// What the user asked for in the Find in Files dialog.
struct CFindInFilesRequest {
    wxString findWhat;
    wxString filesOfType; // patterns separated by ";": "*" and "?" in any case; "*.*" is every name
    wxString lookIn;      // folders separated by ";"
    bool matchWholeWord = false;
    bool lookInSubfolders = true;
    bool matchCase = false;
    bool fileNamesOnly = false;
    // Patterns, separated by ";", of the files that "*.*" leaves out; whole entries compared in
    // any case, "*." for names without an extension.
    wxString skippedFileTypes = kDefaultSkippedFileTypes;
    // The folder that relative Look in parts are resolved against; empty: the process's current
    // folder when the search is created.
    wxString workingFolder;
    // kFindWholeTextBytes, which tests lower to reach the windows with small files.
    size_t wholeTextBytes = kFindWholeTextBytes;
};

// One matching line of the report.
struct CFindInFilesHit {
    // The file's absolute path, as the file system spells it; the hits of one file share it.
    std::shared_ptr<const std::string> file;
    long line = 0;        // 1-based
    long position = 0;    // byte offset of the occurrence in the line's UTF-8 text
    // The search text is short, and a pane counts its lines in int.
    int length = 0;       // bytes of the occurrence in that text
    int reportLine = 0;   // 0-based line of the report that shows it

    const std::string& Path() const { return *file; }
};

// The hit of hits (a random-access sequence in report order) that the report line shows, or null.
template <class Hits>
const CFindInFilesHit* FindHitAtReportLine(const Hits& hits, long reportLine)
{
    const auto it = std::lower_bound(hits.begin(), hits.end(), reportLine,
                                     [](const CFindInFilesHit& hit, long line) { return hit.reportLine < line; });
    return it != hits.end() && it->reportLine == reportLine ? &*it : nullptr;
}

class CFindInFiles {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit CFindInFiles(CFindInFilesRequest request, Clock clock = {});
    ~CFindInFiles();
    CFindInFiles(const CFindInFiles&) = delete;
    CFindInFiles& operator=(const CFindInFiles&) = delete;

    // Does a bounded amount of the search (about a megabyte of text or a few hundred folder
    // entries, or kFindOutputBatchBytes of report) and returns true once the search has ended
    // (completed or stopped).
    bool Step();
    bool IsDone() const { return m_done; }

    // Asks the search to end; the next Step writes "Canceled." and ends it.
    void Stop() { m_stop = true; }

    // The report text (UTF-8) gathered since the last take, with "\n" line ends: the header on the first
    // take, then at most once per kFindOutputInterval or once kFindOutputBatchBytes have
    // gathered, and the rest once the search has ended. Empty when nothing is due.
    std::string TakeOutput();
    // The hits whose lines TakeOutput has handed over and this has not, in report order; they
    // leave Hits(). Taken after each TakeOutput, they let the lines shown be opened at once.
    std::vector<CFindInFilesHit> TakeNewHits();

    // The pane 0 text: "Searching " + folder while it runs, "Find in files completed" or "Find in
    // files canceled" at the end.
    const wxString& StatusText() const { return m_status; }
    // "%d occurrence(s) have been found", for the occurrence pane.
    wxString OccurrencesText() const;

    // The hits that TakeNewHits has not handed over, in report order; the one of them that a
    // report line shows, or null.
    const std::vector<CFindInFilesHit>& Hits() const { return m_hits; }
    const CFindInFilesHit* HitAtReportLine(long reportLine) const;

    // The absolute folders searched, in order.
    const std::vector<std::string>& Folders() const { return m_folders; }

    // The seven header lines and the blank line after them; a line break in a text shows as a
    // blank.
    static wxString HeaderText(const CFindInFilesRequest& request);
    // A path or text as a line of the report shows it.
    static std::string ShownText(std::string_view text);

    // How the search matches a line, for finding a hit's occurrence again in the file opened.
    std::shared_ptr<const COccurrenceFinder> Finder() const { return m_finder; }

private:
    struct Walk;
    struct FileScan;

    void StartNextWalk();
    long StepWalk(long budget);
    long StepFile(long budget);
    bool NextWindow(long& budget);
    bool OpenFile(const std::string& path);
    void FinishFile();
    void AddHit(long lineNumber, std::string_view lineText, long position, long length);
    void AddErrorLine(const std::string& path, const wxString& text);
    void AppendLine(std::string_view text);
    void Finish();

    CFindInFilesRequest m_request;
    Clock m_clock;
    std::atomic<bool> m_stop{false};
    bool m_done = false;

    std::string m_findWhat;
    std::vector<std::string> m_patterns;
    std::vector<std::string> m_skippedTypes;
    bool m_allTypes = false;
    std::vector<std::string> m_folders;
    size_t m_folderIndex = 0;
    size_t m_patternIndex = 0;
    bool m_folderChecked = false;
    std::unique_ptr<Walk> m_walk;
    std::unique_ptr<FileScan> m_file;
    std::shared_ptr<const COccurrenceFinder> m_finder;
    size_t m_overlap = 0; // characters a long line's pieces share, so that no occurrence is cut

    std::string m_pending;
    size_t m_stepOutputEnd = 0; // the size of m_pending at which the step under way ends
    bool m_headerTaken = false;
    std::chrono::steady_clock::time_point m_lastTake{};
    long m_reportLines = 0;
    size_t m_hitsShown = 0; // the first hits of m_hits, whose lines TakeOutput has handed over

    wxString m_status;
    long m_occurrences = 0;
    long m_matchingFiles = 0;
    long m_filesSearched = 0;
    std::vector<CFindInFilesHit> m_hits;
};
