#include "TextPositions.h"

#include "ado/Unicode.h"

#include <algorithm>

namespace {

// True when utf8[i] begins a character: not a continuation byte, nor the LF of a CR LF.
bool StartsCharacter(std::string_view utf8, size_t i)
{
    if (ado::detail::IsUtf8Continuation(utf8[i]))
        return false;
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

long CTextPositions::ByteToChar(std::string_view utf8, long bytePos)
{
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
        if (chars == charPos)
            return static_cast<long>(i);
        ++chars;
    }
    return static_cast<long>(utf8.size());
}
