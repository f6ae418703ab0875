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

    // The first two bytes of an occurrence, tested on many bytes at once: a common first letter
    // alone stops the scan far too often. With match case they are the text's own; otherwise the
    // pair covers occurrences that begin with an ASCII byte (a character of its own, so that the
    // second character begins right after it). A byte b passes when (b | fold) == byte, fold
    // being 0x20 for a letter's two cases and 0 otherwise; with wide1 the second byte also passes
    // when it is no ASCII, as the second character may have non-ASCII equals.
    struct BytePair {
        bool on = false;
        unsigned char fold0 = 0, byte0 = 0, fold1 = 0, byte1 = 0;
        bool wide1 = false;
    };

    size_t FindByCandidates(std::string_view window, size_t from, size_t to, size_t& end) const;
    // The first position in [from, to - 1) where the pair's bytes stand; to when none.
    size_t FindPair(std::string_view window, size_t from, size_t to) const;

    std::string m_pattern;
    bool m_matchCase;
    bool m_wholeWord;
    bool m_never = false;
    std::array<bool, 256> m_firstBytes{};
    std::vector<unsigned char> m_candidates; // the bytes set in m_firstBytes, those of m_pair left out
    BytePair m_pair;
};
