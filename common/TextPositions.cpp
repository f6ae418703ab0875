/*
 * Converts between UTF-8 byte offsets and character positions, with a CR LF counted as one
 * character. Every function rests on StartsCharacter to decide where a character begins. PieceEnd
 * uses the same test to cut text into pieces that never split a character or a line break.
 */
#include "TextPositions.h"

#include "ado/Unicode.h"

#include <algorithm>

namespace {

// True when utf8[i] begins a character: not a continuation byte, nor the LF of a CR LF.
bool StartsCharacter(std::string_view utf8, size_t i)
{
    if (ado::detail::IsUtf8Continuation(utf8[i]))
        return false;
    // Only the CR of a CR LF counts, so the pair is one character.
    return !(utf8[i] == '\n' && i > 0 && utf8[i - 1] == '\r');
}

} // namespace

long CTextPositions::CountChars(std::string_view utf8, size_t from, size_t to)
{
    long chars = 0;
    for (size_t i = from; i < to; ++i)
        if (StartsCharacter(utf8, i))
            ++chars;
    return chars;
}

size_t CTextPositions::PieceEnd(std::string_view utf8, size_t from, size_t size)
{
    size = std::max<size_t>(size, 2);
    if (utf8.size() - from <= size)
        return utf8.size();
    const size_t end = from + size;
    // E.g. from 0 with size 100: a line feed at byte 70 lies in the second half (70 ≥ 50), so the
    // piece ends at 71. A line feed at byte 30 is too early, and the piece ends at the last
    // character start at or before byte 100.
    const size_t lineEnd = utf8.rfind('\n', end - 1);
    if (lineEnd != std::string_view::npos && lineEnd >= from + size / 2)
        return lineEnd + 1;
    // The loop stops above from, so the piece is never empty.
    for (size_t at = end; at > from; --at)
        if (StartsCharacter(utf8, at))
            return at;
    // A piece shorter than its first character: the character goes whole.
    size_t at = end;
    while (at < utf8.size() && !StartsCharacter(utf8, at))
        ++at;
    return at;
}

long CTextPositions::ByteToChar(std::string_view utf8, long bytePos)
{
    // A negative offset counts as 0, and one past the end counts as the end.
    return CountChars(utf8, 0, std::min(static_cast<size_t>(std::max(bytePos, 0L)), utf8.size()));
}

long CTextPositions::CharToByte(std::string_view utf8, long charPos)
{
    if (charPos <= 0)
        return 0;
    long chars = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (!StartsCharacter(utf8, i))
            continue;
        // In "a\r\nb", character 2 is "b": the a and the CR are counted, the LF is skipped, and
        // byte 3 is returned.
        if (chars == charPos)
            return static_cast<long>(i);
        ++chars;
    }
    return static_cast<long>(utf8.size());
}
