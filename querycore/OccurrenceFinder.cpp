#include "OccurrenceFinder.h"

#include "FindNoCase.h"
#include "Utf8.h"
#include "WordDelimiters.h"

#include <wx/string.h>

#include <algorithm>
#include <cstring>

namespace {

// The start of the code point before text[pos].
size_t PreviousCodePoint(std::string_view text, size_t pos)
{
    do
        --pos;
    while (pos > 0 && utf8::IsContinuationByte(text[pos]));
    return pos;
}

} // namespace

// Without match case, the candidates are the bytes that can begin a character equal to the text's
// first one, so that most of a buffer is passed over byte by byte without decoding.
COccurrenceFinder::COccurrenceFinder(std::string pattern, bool matchCase, bool wholeWord)
    : m_pattern(std::move(pattern)), m_matchCase(matchCase), m_wholeWord(wholeWord)
{
    // A line never holds a line break, and an empty text finds nothing.
    m_never = m_pattern.empty() || m_pattern.find('\n') != std::string::npos;
    if (m_never || m_matchCase)
        return;
    size_t pos = 0;
    const char32_t first = utf8::Next(m_pattern, pos);
    const char32_t upper = utf8::ToUpper(first);
    std::string encoded;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp == 0xD800)
            cp = 0xE000;
        if (cp != first && utf8::ToUpper(cp) != upper)
            continue;
        encoded.clear();
        utf8::Append(encoded, cp);
        m_firstBytes[static_cast<unsigned char>(encoded[0])] = true;
    }
    for (int b = 0; b < 256; ++b)
        if (m_firstBytes[static_cast<size_t>(b)])
            m_candidates.push_back(static_cast<unsigned char>(b));
}

size_t COccurrenceFinder::Find(std::string_view text, size_t from, size_t to, size_t& end) const
{
    if (m_never || from >= to)
        return npos;
    const std::string_view window = text.substr(0, to);
    if (m_matchCase) {
        const size_t p = window.find(m_pattern, from);
        if (p != npos)
            end = p + m_pattern.size();
        return p;
    }
    if (m_candidates.size() <= kMaxScanned)
        return FindByCandidates(window, from, to, end);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(window.data());
    for (size_t i = from; i < to; ++i) {
        if (!m_firstBytes[bytes[i]])
            continue;
        const long e = MatchNoCaseAt(window, i, m_pattern);
        if (e >= 0) {
            end = static_cast<size_t>(e);
            return i;
        }
    }
    return npos;
}

size_t COccurrenceFinder::FindInLine(std::string_view line, size_t& end) const
{
    for (size_t at = Find(line, 0, line.size(), end); at != npos;) {
        if (!m_wholeWord || IsWholeWordIn(line, at, end))
            return at;
        size_t next = at;
        utf8::Next(line, next);
        at = Find(line, next, line.size(), end);
    }
    return npos;
}

bool COccurrenceFinder::IsWholeWordIn(std::string_view line, size_t start, size_t end)
{
    const size_t from = start > 0 ? PreviousCodePoint(line, start) : 0;
    size_t to = end;
    if (to < line.size())
        utf8::Next(line, to);
    const wxString around = wxString::FromUTF8(line.data() + from, to - from);
    const std::string_view match = line.substr(start, end - start);
    return IsWholeWordAt(start > from ? 1 : 0, around, static_cast<long>(utf8::CountCodePoints(match)));
}

size_t COccurrenceFinder::FindByCandidates(std::string_view window, size_t from, size_t to, size_t& end) const
{
    std::array<size_t, kMaxScanned> next{};
    const auto scan = [&window, to](unsigned char byte, size_t start) {
        const void* at = std::memchr(window.data() + start, byte, to - start);
        return at ? static_cast<size_t>(static_cast<const char*>(at) - window.data()) : to;
    };
    const size_t count = m_candidates.size();
    for (size_t k = 0; k < count; ++k)
        next[k] = scan(m_candidates[k], from);
    for (;;) {
        const size_t i = *std::min_element(next.begin(), next.begin() + static_cast<long>(count));
        if (i >= to)
            return npos;
        const long e = MatchNoCaseAt(window, i, m_pattern);
        if (e >= 0) {
            end = static_cast<size_t>(e);
            return i;
        }
        for (size_t k = 0; k < count; ++k)
            if (next[k] == i)
                next[k] = scan(m_candidates[k], i + 1);
    }
}
