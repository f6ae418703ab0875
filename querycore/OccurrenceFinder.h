// Finds a search text in UTF-8 text the way Find in Files matches it: exactly (byte-wise) with
// match case, otherwise ignoring case as FindNoCase does; with whole word, only an occurrence
// whose neighbouring characters are word delimiters counts. Immutable once made: any thread may
// use one. Throws nothing but std::bad_alloc.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class COccurrenceFinder {
public:
    static constexpr size_t npos = std::string_view::npos;

    COccurrenceFinder(std::string pattern, bool matchCase, bool wholeWord);

    // The first occurrence (whole word or not) that lies wholly in text[from, to), and end past
    // it; npos when none.
    size_t Find(std::string_view text, size_t from, size_t to, size_t& end) const;

    // The first occurrence in line that counts (with whole word, the first whole word), and end
    // past it; npos when none.
    size_t FindInLine(std::string_view line, size_t& end) const;

    bool IsWholeWord() const { return m_wholeWord; }
    // The whole-word test of the occurrence [start, end) of line, on the characters around it.
    static bool IsWholeWordIn(std::string_view line, size_t start, size_t end);

private:
    // A text whose first character begins with a few bytes only (a letter's two cases, mostly)
    // is looked for with memchr per byte, which passes over many bytes at a time.
    static constexpr size_t kMaxScanned = 4;

    size_t FindByCandidates(std::string_view window, size_t from, size_t to, size_t& end) const;

    std::string m_pattern;
    bool m_matchCase;
    bool m_wholeWord;
    bool m_never = false;
    std::array<bool, 256> m_firstBytes{};
    std::vector<unsigned char> m_candidates; // the bytes set in m_firstBytes
};
