// The occurrence finder against a plain search: every way of matching, on texts that put the
// search text, its near misses and its non-ASCII equals at every place, near both ends of the
// range searched.
#include "querycore/FindNoCase.h"
#include "querycore/OccurrenceFinder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The first occurrence in text[from, to) as a search trying every character would find it.
size_t PlainFind(std::string_view text, std::string_view pattern, bool matchCase, size_t from, size_t to,
                 size_t& end)
{
    const std::string_view window = text.substr(0, to);
    if (matchCase) {
        const size_t at = window.find(pattern, from);
        if (at != std::string_view::npos)
            end = at + pattern.size();
        return at;
    }
    const long at = FindNoCase(window, pattern, static_cast<long>(from));
    if (at < 0)
        return std::string_view::npos;
    end = static_cast<size_t>(MatchNoCaseAt(window, static_cast<size_t>(at), pattern));
    return static_cast<size_t>(at);
}

TEST(OccurrenceFinder, FindsWhatAPlainSearchFinds)
{
    // Letters of the search texts in both cases, a long s and a dotless i (whose upper cases are
    // ASCII), accented letters, line ends and blanks.
    const std::string pieces[] = {"s", "S", "\xC5\xBF", "e", "E", "l", "c", "t", "i", "I", "\xC4\xB1", "d",
                                  "_", "x", "\xC3\xA9", "\xC3\x89", "1", " ", "\n", "\r", "se", "sel", "select"};
    const char* patterns[] = {"select", "se", "is", "id", "_x", "s", "x\xC3\xA9", "\xC3\xA9" "1", "i\xC5\xBF", "e\r", "1 "};
    struct Search {
        std::string pattern;
        bool matchCase;
        COccurrenceFinder finder;
    };
    std::vector<Search> searches;
    for (const char* pattern : patterns)
        for (const bool matchCase : {false, true})
            searches.push_back({pattern, matchCase, COccurrenceFinder(pattern, matchCase, false)});
    unsigned seed = 11;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const size_t pieceCount = next() % 60;
        for (size_t n = 0; n < pieceCount; ++n)
            text += pieces[next() % std::size(pieces)];
        for (const Search& search : searches) {
            // Ranges that start and end at character boundaries all over the text.
            for (size_t from = 0; from <= text.size(); from += 1 + next() % 7) {
                if (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80)
                    continue;
                for (size_t to : {text.size(), from + (text.size() - from) / 2}) {
                    while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80)
                        ++to;
                    size_t end = 0, expectedEnd = 0;
                    const size_t at = search.finder.Find(text, from, to, end);
                    const size_t expected = PlainFind(text, search.pattern, search.matchCase, from, to, expectedEnd);
                    ASSERT_EQ(at, expected) << "'" << search.pattern << "' " << (search.matchCase ? "case " : "")
                                            << "in '" << text << "' [" << from << ", " << to << ")";
                    if (at != COccurrenceFinder::npos) {
                        ASSERT_EQ(end, expectedEnd) << search.pattern << " in " << text;
                    }
                }
            }
        }
    }
}

} // namespace
