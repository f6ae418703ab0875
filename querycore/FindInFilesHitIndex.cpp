/*
 * Indexes report lines of hits for lookup and wrap-around navigation. Add groups hits into runs:
 * consecutive report lines of one path with rising line numbers. Each run's path text goes into
 * m_paths, and its line numbers go into m_lines as variable-length differences. At, Next and
 * Previous binary-search the runs by firstReportLine, which rises from run to run because hits are
 * added in report order.
 */
#include "FindInFilesHitIndex.h"

#include <algorithm>
#include <iterator>

namespace {

template <class Runs>
auto FirstRunAfter(const Runs& runs, long reportLine)
{
    // upper_bound yields the first run that begins after reportLine, so the run before it is the
    // last one beginning at or before reportLine.
    return std::upper_bound(runs.begin(), runs.end(), reportLine,
                            [](long line, const auto& run) { return line < run.firstReportLine; });
}

} // namespace

void CFindInFilesHitIndex::Clear()
{
    // Swapping with empty containers releases their capacity, not just their contents.
    std::vector<Run>().swap(m_runs);
    std::string().swap(m_paths);
    std::string().swap(m_lines);
    m_lastPath.clear();
    m_lastLine = 0;
}

void CFindInFilesHitIndex::AppendNumber(unsigned long value)
{
    // Seven bits per byte, low bits first, with the high bit set on every byte but the last: 300
    // is stored as 0xAC then 0x02.
    while (value >= 0x80) {
        m_lines += static_cast<char>(0x80 | (value & 0x7F));
        value >>= 7;
    }
    m_lines += static_cast<char>(value);
}

void CFindInFilesHitIndex::Add(const std::vector<CFindInFilesHit>& hits)
{
    for (const CFindInFilesHit& hit : hits) {
        if (!m_runs.empty()) {
            Run& last = m_runs.back();
            // A hit continues the run only when it is on the next report line, in the same file
            // and on a later line, so every stored difference is positive.
            if (last.firstReportLine + last.lines == hit.reportLine && hit.line > m_lastLine && hit.Path() == m_lastPath) {
                ++last.lines;
                AppendNumber(static_cast<unsigned long>(hit.line - m_lastLine));
                m_lastLine = hit.line;
                continue;
            }
        }
        // A new run stores its first line number whole, as a difference from 0; its path is stored
        // again even when an earlier run had the same one.
        m_runs.push_back({m_paths.size(), m_lines.size(), hit.reportLine, 1});
        m_paths += hit.Path();
        m_lastPath = hit.Path();
        AppendNumber(static_cast<unsigned long>(hit.line));
        m_lastLine = hit.line;
    }
}

const CFindInFilesHitIndex::Run* CFindInFilesHitIndex::RunAt(long reportLine) const
{
    const auto after = FirstRunAfter(m_runs, reportLine);
    if (after == m_runs.begin())
        return nullptr;
    const Run& run = *std::prev(after);
    return reportLine < run.firstReportLine + run.lines ? &run : nullptr;
}

std::optional<CFindInFilesHitIndex::Location> CFindInFilesHitIndex::At(long reportLine) const
{
    const Run* run = RunAt(reportLine);
    if (!run)
        return std::nullopt;
    const size_t index = static_cast<size_t>(run - m_runs.data());
    // A run's path ends where the next run's path begins, or at the end of m_paths for the last
    // run.
    const size_t pathEnd = index + 1 < m_runs.size() ? m_runs[index + 1].pathFrom : m_paths.size();
    Location location{m_paths.substr(run->pathFrom, pathEnd - run->pathFrom), 0};
    size_t at = run->lineFrom;
    for (long n = run->firstReportLine; n <= reportLine; ++n) {
        unsigned long value = 0;
        for (int shift = 0;; shift += 7) {
            const unsigned char byte = static_cast<unsigned char>(m_lines[at++]);
            value |= static_cast<unsigned long>(byte & 0x7F) << shift;
            if (byte < 0x80)
                break;
        }
        location.line += static_cast<long>(value);
    }
    return location;
}

long CFindInFilesHitIndex::Next(long reportLine) const
{
    if (m_runs.empty())
        return -1;
    // Inside a run, the next hit is on the next report line.
    if (const Run* run = RunAt(reportLine); run && reportLine + 1 < run->firstReportLine + run->lines)
        return reportLine + 1;
    const auto after = FirstRunAfter(m_runs, reportLine);
    // Past the last run, Next wraps to the first hit of all.
    return after == m_runs.end() ? m_runs.front().firstReportLine : after->firstReportLine;
}

long CFindInFilesHitIndex::Previous(long reportLine) const
{
    if (m_runs.empty())
        return -1;
    // The last run that begins before reportLine holds the hit before it, on its last line at
    // the latest.
    const auto from = std::lower_bound(m_runs.begin(), m_runs.end(), reportLine,
                                       [](const Run& run, long line) { return run.firstReportLine < line; });
    // No run begins before reportLine, so Previous wraps to the last hit of all.
    if (from == m_runs.begin()) {
        const Run& last = m_runs.back();
        return last.firstReportLine + last.lines - 1;
    }
    const Run& run = *std::prev(from);
    return std::min(reportLine - 1, run.firstReportLine + run.lines - 1);
}
