#include "LongLineBreaks.h"

#include <algorithm>

namespace {

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

void CLongLineBreaks::Reset(size_t shownLength, size_t lastLineBytes)
{
    m_breaks.clear();
    m_nShownLength = shownLength;
    m_nLineBytes = lastLineBytes;
}

std::string CLongLineBreaks::Shape(std::string_view output)
{
    std::string shown;
    shown.reserve(output.size() + output.size() / m_nMaxLine + 1);
    size_t from = 0;
    while (from < output.size()) {
        // What fits on the pane's last line goes on it, up to a line end of the output.
        const size_t room = m_nMaxLine > m_nLineBytes ? m_nMaxLine - m_nLineBytes : 0;
        const size_t stop = std::min(output.size(), from + room);
        size_t to = from;
        while (to < stop && !IsLineEnd(output[to]))
            ++to;
        shown.append(output, from, to - from);
        m_nLineBytes += to - from;
        from = to;
        if (from < output.size() && IsLineEnd(output[from])) {
            shown += output[from++];
            m_nLineBytes = 0;
            continue;
        }
        if (from == output.size() || m_nLineBytes < m_nMaxLine)
            continue;
        // The line is full: the rest of the character in hand goes on it, then a line end.
        while (from < output.size() && IsContinuation(output[from])) {
            shown += output[from++];
            ++m_nLineBytes;
        }
        if (from == output.size() || IsLineEnd(output[from]))
            continue;
        m_breaks.push_back(m_nShownLength + shown.size());
        shown += '\n';
        m_nLineBytes = 0;
    }
    m_nShownLength += shown.size();
    return shown;
}

std::string CLongLineBreaks::Output(std::string_view shown, size_t from) const
{
    std::string output;
    output.reserve(shown.size());
    const size_t to = from + shown.size();
    size_t at = from;
    for (auto it = std::lower_bound(m_breaks.begin(), m_breaks.end(), from); it != m_breaks.end() && *it < to; ++it) {
        output.append(shown, at - from, *it - at);
        at = *it + 1;
    }
    output.append(shown, at - from, to - at);
    return output;
}

size_t CLongLineBreaks::AddedBetween(size_t from, size_t to) const
{
    if (to <= from)
        return 0;
    return static_cast<size_t>(std::lower_bound(m_breaks.begin(), m_breaks.end(), to) -
                               std::lower_bound(m_breaks.begin(), m_breaks.end(), from));
}

size_t CLongLineBreaks::ToOutput(size_t shownPosition) const
{
    return shownPosition - AddedBetween(0, shownPosition);
}

size_t CLongLineBreaks::ToShown(size_t outputPosition) const
{
    // The i-th added line end stands before the output byte at its position less i: those that
    // stand at or before the byte move it on by one each.
    size_t low = 0, high = m_breaks.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (m_breaks[middle] - middle <= outputPosition)
            low = middle + 1;
        else
            high = middle;
    }
    return outputPosition + low;
}
