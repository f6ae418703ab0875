#include "DisplayBreaks.h"

#include <algorithm>

namespace {

bool StartsCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

} // namespace

std::string CDisplayBreaks::Insert(std::string_view text, size_t run)
{
    m_at.clear();
    std::string shown;
    shown.reserve(text.size() + text.size() / run + 1);
    // Characters since the last line end or break, and where just after the last blank among
    // them the shown text stands (npos when there is none).
    size_t count = 0;
    size_t blankAt = std::string::npos;
    size_t countAtBlank = 0;
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            shown += c;
            count = 0;
            blankAt = std::string::npos;
            continue;
        }
        const bool starts = StartsCharacter(c);
        if (starts && count == run) {
            // Words stay whole when a blank lies in the last eighth of the run.
            if (blankAt != std::string::npos && countAtBlank >= run - run / 8 && blankAt < shown.size()) {
                shown.insert(blankAt, 1, '\n');
                m_at.push_back(blankAt);
                count -= countAtBlank;
            } else {
                m_at.push_back(shown.size());
                shown += '\n';
                count = 0;
            }
            blankAt = std::string::npos;
        }
        shown += c;
        if (starts)
            ++count;
        if (c == ' ' || c == '\t') {
            blankAt = shown.size();
            countAtBlank = count;
        }
    }
    return shown;
}

std::string CDisplayBreaks::Remove(std::string_view shown, size_t from) const
{
    std::string text;
    text.reserve(shown.size());
    size_t done = 0;
    for (auto at = std::lower_bound(m_at.begin(), m_at.end(), from);
         at != m_at.end() && *at < from + shown.size(); ++at) {
        text.append(shown.substr(done, *at - from - done));
        done = *at - from + 1;
    }
    text.append(shown.substr(done));
    return text;
}

size_t CDisplayBreaks::ShownPosition(size_t textPosition) const
{
    // Each break before the position moves it on by one; the k-th break (from 0) stands before
    // the text position at - k.
    size_t lo = 0, hi = m_at.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (m_at[mid] - mid <= textPosition)
            lo = mid + 1;
        else
            hi = mid;
    }
    return textPosition + lo;
}
