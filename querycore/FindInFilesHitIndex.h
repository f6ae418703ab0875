// Where the hit lines of a Find in Files report lead, for the window that shows the report, opens
// its hits and walks them with Next and Previous (also once its pane has been cleared). The hits
// of one file stand on consecutive report lines, so the index keeps each matching file's path once
// and the line numbers of its hits as differences of a byte or two: a report of many hits costs
// the index a small part of its text.
//
// Threads: one thread (the window's). Errors: none are thrown, except std::bad_alloc.
#pragma once

#include "FindInFiles.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class CFindInFilesHitIndex {
public:
    struct Location {
        std::string path; // the file's absolute path, as the file system spells it
        long line = 0;    // 1-based
    };

    // Empties the index for a new report.
    void Clear();
    // Takes hits (CFindInFiles::TakeNewHits) in report order, after those taken before.
    void Add(const std::vector<CFindInFilesHit>& hits);
    bool Empty() const { return m_runs.empty(); }

    // The file and line that the report line numbered reportLine (0-based) shows; none for a
    // line that shows no hit.
    std::optional<Location> At(long reportLine) const;

    // The report line of the first hit after reportLine, or of the first hit of all when none
    // follows; -1 when the index is empty.
    long Next(long reportLine) const;
    // The report line of the last hit before reportLine, or of the last hit of all when none
    // comes before; -1 when the index is empty.
    long Previous(long reportLine) const;

private:
    // The hits of one file: report lines [firstReportLine, firstReportLine + lines); its path
    // begins at pathFrom in m_paths and ends where the next run's begins, and its line numbers are
    // differences (the first from 0) from lineFrom in m_lines.
    struct Run {
        size_t pathFrom = 0;
        size_t lineFrom = 0;
        long firstReportLine = 0;
        long lines = 0;
    };

    // The run whose lines hold reportLine, or null.
    const Run* RunAt(long reportLine) const;
    void AppendNumber(unsigned long value);

    std::vector<Run> m_runs;
    std::string m_paths;
    std::string m_lines; // unsigned numbers, 7 bits a byte, the low first, the high bit: more follows
    // The path and line number of the last hit added, for telling whether the next one goes on
    // its run.
    std::string m_lastPath;
    long m_lastLine = 0;
};
