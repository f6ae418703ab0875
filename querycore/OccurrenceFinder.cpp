/*
 * Searches UTF-8 text for one pattern, and the constructor picks the scan once. With match case it
 * is a byte-pair vector scan (FindPair) confirmed by memcmp, or a plain find for a one-byte text.
 * Without match case it runs memchr per lead byte of the first character (FindByCandidates)
 * alongside the pair scan, or tests every byte against a lead-byte table when there are more than
 * kMaxScanned such bytes; MatchNoCaseAt then confirms each hit. FindInLine adds the whole-word
 * test, retrying one character past each occurrence that fails it. The tables are filled in the
 * constructor and only read afterwards.
 */
#include "OccurrenceFinder.h"

#include "FindNoCase.h"
#include "Utf8.h"
#include "WordDelimiters.h"

#include <wx/string.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The start of the code point before text[pos].
size_t PreviousCodePoint(std::string_view text, size_t pos)
{
    // Steps back at least one byte, then back over continuation bytes; pos must be above 0, which
    // IsWholeWordIn ensures by calling this only when start > 0.
    do
        --pos;
    while (pos > 0 && utf8::IsContinuationByte(text[pos]));
    return pos;
}

// The bytes that can begin a character equal to c ignoring case.
std::array<bool, 256> LeadBytesOfEquals(char32_t c)
{
    std::array<bool, 256> bytes{};
    const char32_t upper = utf8::ToUpper(c);
    std::string encoded;
    // Every code point is tried, so each call walks over a million of them; the surrogates D800 to
    // DFFF are jumped over, having no UTF-8 form.
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp == 0xD800)
            cp = 0xE000;
        // A code point counts when it is c itself or upper-cases to the same character as c, and
        // only the first byte of its UTF-8 form is marked: for 'a' that marks at least 0x61 and
        // 0x41.
        if (cp != c && utf8::ToUpper(cp) != upper)
            continue;
        encoded.clear();
        utf8::Append(encoded, cp);
        bytes[static_cast<unsigned char>(encoded[0])] = true;
    }
    return bytes;
}

} // namespace

// Without match case, the candidates are the bytes that can begin a character equal to the text's
// first one, so that most of a buffer is passed over byte by byte without decoding.
COccurrenceFinder::COccurrenceFinder(std::string pattern, bool matchCase, bool wholeWord)
    : m_pattern(std::move(pattern)), m_matchCase(matchCase), m_wholeWord(wholeWord)
{
    // A line never holds a line break, and an empty text finds nothing.
    m_never = m_pattern.empty() || m_pattern.find('\n') != std::string::npos;
    if (m_never)
        return;
    if (m_matchCase) {
        // A one-byte text leaves the pair off and Find falls back to string_view::find; with both
        // folds left at 0 the pair tests the text's first two bytes exactly.
        if (m_pattern.size() >= 2) {
            m_pair.on = true;
            m_pair.byte0 = static_cast<unsigned char>(m_pattern[0]);
            m_pair.byte1 = static_cast<unsigned char>(m_pattern[1]);
        }
        return;
    }
    size_t pos = 0;
    m_firstBytes = LeadBytesOfEquals(utf8::Next(m_pattern, pos));
    // An ASCII byte is a character of its own: the next character begins right after it.
    if (pos < m_pattern.size()) {
        const std::array<bool, 256> secondBytes = LeadBytesOfEquals(utf8::Next(m_pattern, pos));
        bool fits = true;
        // Sets byte and fold so that (b | fold) == byte picks out the ASCII bytes marked in bytes,
        // and clears fits when no such test picks exactly those bytes.
        const auto asciiTest = [&fits](const std::array<bool, 256>& bytes, unsigned char& fold, unsigned char& byte) {
            std::vector<unsigned> ascii;
            for (unsigned b = 0; b < 0x80; ++b)
                if (bytes[b])
                    ascii.push_back(b);
            // None: only the wide test lets a byte pass.
            byte = 0x80;
            if (ascii.empty())
                return;
            // Two ASCII bytes that differ only in bit 0x20 fold together: 'A' (0x41) and 'a'
            // (0x61) give fold 0x20 and byte 0x61, while a single byte such as '1' gives fold 0
            // and the byte itself.
            fold = ascii.size() == 2 && (ascii[0] | 0x20) == (ascii[1] | 0x20) ? 0x20 : 0;
            byte = static_cast<unsigned char>(ascii[0] | fold);
            for (unsigned b = 0; b < 0x80; ++b)
                fits = fits && bytes[b] == ((b | fold) == byte);
        };
        asciiTest(m_firstBytes, m_pair.fold0, m_pair.byte0);
        asciiTest(secondBytes, m_pair.fold1, m_pair.byte1);
        // wide1 is set when the second character has a non-ASCII equal, so that any byte from 0x80
        // up may stand second.
        m_pair.wide1 = std::any_of(secondBytes.begin() + 0x80, secondBytes.end(), [](bool b) { return b; });
        // The pair needs an ASCII form of the first character; that character's non-ASCII lead
        // bytes, if any, stay among the candidates below.
        m_pair.on = fits && m_pair.byte0 < 0x80;
    }
    // With the pair on, FindPair covers the ASCII lead bytes, so m_candidates holds only the bytes
    // the pair cannot see.
    for (int b = 0; b < 256; ++b)
        if (m_firstBytes[static_cast<size_t>(b)] && !(m_pair.on && b < 0x80))
            m_candidates.push_back(static_cast<unsigned char>(b));
}

size_t COccurrenceFinder::Find(std::string_view text, size_t from, size_t to, size_t& end) const
{
    if (m_never || from >= to)
        return npos;
    // Cutting the text at to keeps every reported occurrence wholly inside [from, to), both for
    // find and for MatchNoCaseAt.
    const std::string_view window = text.substr(0, to);
    if (m_matchCase) {
        if (!m_pair.on) {
            const size_t p = window.find(m_pattern, from);
            if (p != npos)
                end = p + m_pattern.size();
            return p;
        }
        const size_t size = m_pattern.size();
        // FindPair returns to when no pair is left, and that ends the loop because size is at
        // least 2; each pair hit is then compared over the whole text.
        for (size_t i = FindPair(window, from, to); i + size <= to; i = FindPair(window, i + 1, to)) {
            if (std::memcmp(window.data() + i, m_pattern.data(), size) == 0) {
                end = i + size;
                return i;
            }
        }
        return npos;
    }
    // A few lead bytes are cheaper to find with one memchr each; with more, the table is tested on
    // every byte.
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
        // A hit that fails the whole-word test resumes the search one code point after its start,
        // so an overlapping occurrence further on is still tried.
        size_t next = at;
        utf8::Next(line, next);
        at = Find(line, next, line.size(), end);
    }
    return npos;
}

bool COccurrenceFinder::IsWholeWordIn(std::string_view line, size_t start, size_t end)
{
    // Takes one code point on each side of the occurrence where the line has one, and tells
    // IsWholeWordAt where the match begins in that snippet (1 or 0) and how long it is in code
    // points.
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
    // next[k] is the next position of candidate byte k at or after the last one tried, or to when
    // there is none; the smallest of these and nextPair is tried next, so positions are tried in
    // rising order, each once.
    std::array<size_t, kMaxScanned> next{};
    const auto scan = [&window, to](unsigned char byte, size_t start) {
        const void* at = std::memchr(window.data() + start, byte, to - start);
        return at ? static_cast<size_t>(static_cast<const char*>(at) - window.data()) : to;
    };
    const size_t count = m_candidates.size();
    for (size_t k = 0; k < count; ++k)
        next[k] = scan(m_candidates[k], from);
    size_t nextPair = m_pair.on ? FindPair(window, from, to) : to;
    for (;;) {
        size_t i = nextPair;
        for (size_t k = 0; k < count; ++k)
            i = std::min(i, next[k]);
        if (i >= to)
            return npos;
        const long e = MatchNoCaseAt(window, i, m_pattern);
        if (e >= 0) {
            end = static_cast<size_t>(e);
            return i;
        }
        // Only the scanners that stood on the failed position move on, each with a fresh memchr
        // past it.
        for (size_t k = 0; k < count; ++k)
            if (next[k] == i)
                next[k] = scan(m_candidates[k], i + 1);
        if (nextPair == i)
            nextPair = FindPair(window, i + 1, to);
    }
}

size_t COccurrenceFinder::FindPair(std::string_view window, size_t from, size_t to) const
{
    // Sixteen positions a turn, in whatever vector registers the target has.
    using Bytes = unsigned char __attribute__((vector_size(16)));
    constexpr size_t kLanes = sizeof(Bytes);
    const auto* p = reinterpret_cast<const unsigned char*>(window.data());
    const BytePair& pair = m_pair;
    size_t i = from;
    // A block needs to - i >= 17 so that b, loaded one byte later, stays inside the window; a lane
    // comes out all ones where the first byte passes in a and the second in b.
    for (; i + kLanes + 1 <= to; i += kLanes) {
        Bytes a, b;
        std::memcpy(&a, p + i, kLanes);
        std::memcpy(&b, p + i + 1, kLanes);
        auto both = ((a | pair.fold0) == pair.byte0) & ((b | pair.fold1) == pair.byte1);
        if (pair.wide1)
            both |= ((a | pair.fold0) == pair.byte0) & (b >= 0x80);
        std::uint64_t halves[2];
        std::memcpy(halves, &both, sizeof halves);
        // Any set lane makes one of the two 64-bit halves nonzero, and the first set lane is then
        // the earliest pair in the block.
        if ((halves[0] | halves[1]) == 0)
            continue;
        for (size_t k = 0; k < kLanes; ++k)
            if (both[k])
                return i + k;
    }
    // The last positions, fewer than a block, are tested one byte pair at a time with the same
    // rules.
    for (; i + 1 < to; ++i)
        if ((p[i] | pair.fold0) == pair.byte0 && ((p[i + 1] | pair.fold1) == pair.byte1 || (pair.wide1 && p[i + 1] >= 0x80)))
            return i;
    return to;
}
