/*
 * Finds and compares UTF-8 text without regard to case, returning byte offsets. ASCII bytes are
 * folded directly, and other characters are compared by code point through utf8::ToUpper.
 */
#include "FindNoCase.h"

#include "Utf8.h"

namespace {

// True when pattern matches text at pos ignoring case; end receives the byte after the match.
bool MatchesAt(std::string_view text, size_t pos, std::string_view pattern, size_t& end)
{
    // pos and p advance separately, because a character and its other case may take different
    // numbers of bytes.
    size_t p = 0;
    while (p < pattern.size()) {
        if (pos >= text.size())
            return false;
        // ASCII against ASCII, by far the most common, without decoding.
        const auto ta = static_cast<unsigned char>(text[pos]), pb = static_cast<unsigned char>(pattern[p]);
        // Both characters must be ASCII for the fast path; otherwise both are decoded, and
        // utf8::Next moves each index past its character.
        if (ta < 0x80 && pb < 0x80) {
            const auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; };
            if (ta != pb && upper(ta) != upper(pb))
                return false;
            ++pos;
            ++p;
            continue;
        }
        char32_t a = utf8::Next(text, pos);
        char32_t b = utf8::Next(pattern, p);
        if (a != b && utf8::ToUpper(a) != utf8::ToUpper(b))
            return false;
    }
    // end may differ from pos plus the pattern's size when the matched text is encoded in other
    // lengths.
    end = pos;
    return true;
}

} // namespace

long FindNoCase(std::string_view text, std::string_view pattern, long start)
{
    // A start equal to the text's size is accepted: an empty pattern is found there, and any other
    // pattern yields -1.
    if (start < 0 || static_cast<size_t>(start) > text.size())
        return -1;
    size_t pos = static_cast<size_t>(start);
    // A start inside a multi-byte character is refused.
    if (pos < text.size() && utf8::IsContinuationByte(text[pos]))
        return -1;
    if (pattern.empty())
        return start;
    size_t end;
    while (pos < text.size()) {
        if (MatchesAt(text, pos, pattern, end))
            return static_cast<long>(pos);
        // Steps by whole characters, so a match can only begin on a character boundary.
        utf8::Next(text, pos);
    }
    return -1;
}

// Returns the byte after the match, not its start.
long MatchNoCaseAt(std::string_view text, size_t pos, std::string_view pattern)
{
    size_t end;
    return MatchesAt(text, pos, pattern, end) ? static_cast<long>(end) : -1;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    size_t end;
    // b must match from the start of a and use up all of a.
    return MatchesAt(a, 0, b, end) && end == a.size();
}
