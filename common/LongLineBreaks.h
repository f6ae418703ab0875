// The line ends a text pane adds to output whose lines are too long for it to lay out quickly:
// the pane shows such a line in pieces of about kMaxShownLine bytes, while everything the user
// takes out of the pane (save, copy, print, find, the line count) is the output as written. The
// pane lays a line out whole each time it changes or is painted, so a line of many megabytes
// (values written back to back with no line end) would hold the window for seconds on every
// append; pieces keep that work bounded.
//
// Holds the positions of the added line ends in the pane's text, which grows only at its end.
// No window code; not thread-safe (the pane's thread only).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CLongLineBreaks {
public:
    // Bytes of a piece: the pane lays out every line in sight whole on each paint, so the
    // lines of a screenful must hold little text, and a line of procedure text still shows whole.
    static constexpr size_t kMaxShownLine = 2048;

    explicit CLongLineBreaks(size_t maxShownLine = kMaxShownLine) : m_nMaxLine(maxShownLine) {}

    // The pane's text starts again: empty, or a text of that length that went in as it stands,
    // its last line lastLineBytes long.
    void Reset(size_t shownLength = 0, size_t lastLineBytes = 0);

    // UTF-8 output appended to the pane: what to put at the pane's end, the output with a line end
    // added wherever a line has grown to kMaxShownLine bytes, before the next character (never
    // inside one, nor next to a line end of the output).
    std::string Shape(std::string_view output);

    // The pane's length as far as this object knows it: the pane's text was changed by another
    // writer when the pane's length is not this.
    size_t ShownLength() const { return m_nShownLength; }
    size_t AddedCount() const { return m_breaks.size(); }
    bool HasBreaks() const { return !m_breaks.empty(); }

    // The output of the pane's text shown[from, from + shown.size()), its added line ends left out.
    std::string Output(std::string_view shown, size_t from = 0) const;
    // Line ends added in the pane's [from, to).
    size_t AddedBetween(size_t from, size_t to) const;
    // The pane's position of the added line end of that index (from 0, in the pane's order).
    size_t AddedAt(size_t index) const { return m_breaks[index]; }
    // Position in the output of a position in the pane, and back (an added line end maps to the
    // position of the output byte after it).
    size_t ToOutput(size_t shownPosition) const;
    size_t ToShown(size_t outputPosition) const;

private:
    size_t m_nMaxLine;
    // Positions in the pane of the added line ends, ascending.
    std::vector<size_t> m_breaks;
    size_t m_nShownLength = 0;
    // Bytes of the pane's last line so far.
    size_t m_nLineBytes = 0;
};
