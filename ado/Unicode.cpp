/*
 * Converts text between UTF-8 and the UTF-16 SQLWCHAR strings used with ODBC, and gives byte and
 * code point arithmetic on UTF-8. DecodeUtf8 is the one strict decoder. IsValidUtf8 and
 * Utf8ToUtf16 fail on the first bad sequence, while ToWide replaces each bad byte with U+FFFD and
 * goes on. In the other direction, AppendUtf8 joins surrogate pairs and replaces lone surrogates
 * with U+FFFD.
 */
#include "Unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ado::detail {

namespace {

void AppendUtf16(char32_t cp, std::u16string& out)
{
    // Example: U+1F600 minus 0x10000 is 0xF600, giving the pair D83D (0xF600 >> 10 is 0x3D) and
    // DE00 (low ten bits 0x200).
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

} // namespace

bool DecodeUtf8(std::string_view text, size_t& pos, char32_t& codePoint)
{
    // The caller must give pos < text.size(); pos moves only when a character decodes.
    unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
        codePoint = c;
        ++pos;
        return true;
    }
    size_t n;
    char32_t cp, min;
    // The lead byte fixes the sequence length and the smallest code point that length may hold;
    // continuation bytes and bytes F8 to FF are rejected here.
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        return false;
    }
    // A sequence cut off by the end of the text fails instead of reading past it.
    if (pos + n > text.size())
        return false;
    for (size_t k = 1; k < n; ++k) {
        unsigned char cc = static_cast<unsigned char>(text[pos + k]);
        if ((cc & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms (C0 80 decodes to 0, below 0x80), values above U+10FFFF and encoded
    // surrogates are all rejected.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    codePoint = cp;
    pos += n;
    return true;
}

bool IsValidUtf8(std::string_view text)
{
    char32_t cp;
    for (size_t pos = 0; pos < text.size();) {
        // Runs of ASCII, the bulk of most text, are passed eight bytes at a time.
        std::uint64_t word;
        // memcpy avoids an unaligned read; the mask tests the high bit of all eight bytes at once.
        while (pos + sizeof word <= text.size()) {
            std::memcpy(&word, text.data() + pos, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            pos += sizeof word;
        }
        // After the word loop, a single ASCII byte is stepped here and anything else goes to the
        // strict decoder.
        if (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80)
            ++pos;
        else if (pos < text.size() && !DecodeUtf8(text, pos, cp))
            return false;
    }
    return true;
}

void AppendUtf8(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

size_t CountCodePoints(std::string_view text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsUtf8Continuation(c); }));
}

size_t Utf8SequenceLength(char lead)
{
    const unsigned char c = static_cast<unsigned char>(lead);
    if ((c & 0xE0) == 0xC0)
        return 2;
    if ((c & 0xF0) == 0xE0)
        return 3;
    if ((c & 0xF8) == 0xF0)
        return 4;
    return 1;
}

size_t Utf8CutLength(std::string_view text, size_t maxBytes)
{
    // Example: for "aé" (61 C3 A9), a limit of 2 gives 1, because only one of é's two bytes fits,
    // while a limit of 3 gives 3.
    const size_t end = std::min(text.size(), maxBytes);
    size_t lead = end;
    // Steps back over continuation bytes to the lead byte of the last character before the cut.
    while (lead > 0 && IsUtf8Continuation(text[lead - 1]))
        --lead;
    if (lead == 0)
        return end;
    // The last character before the cut keeps its place only when all its bytes are there.
    return end - (lead - 1) < Utf8SequenceLength(text[lead - 1]) ? lead - 1 : end;
}

size_t Utf8OffsetOfCodePoint(std::string_view text, size_t count)
{
    // count is 0-based; for "aéb", count 2 is the "b" at byte 3, and a count past the end gives
    // the text's size.
    for (size_t i = 0; i < text.size(); ++i)
        if (!IsUtf8Continuation(text[i]) && count-- == 0)
            return i;
    return text.size();
}

bool Utf8ToUtf16(std::string_view text, std::u16string& out)
{
    out.clear();
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp;
        // Stops at the first bad sequence; out then holds only what was converted before it.
        if (!DecodeUtf8(text, pos, cp))
            return false;
        AppendUtf16(cp, out);
    }
    return true;
}

std::u16string ToWide(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        // A bad byte becomes U+FFFD and only that one byte is skipped, so the next byte is tried
        // as a new lead byte.
        if (!DecodeUtf8(utf8, pos, cp)) {
            cp = 0xFFFD;
            ++pos;
        }
        AppendUtf16(cp, out);
    }
    return out;
}

std::string FromWide(const SQLWCHAR* w, size_t n)
{
    std::string out;
    out.reserve(n);
    AppendUtf8(w, n, out);
    return out;
}

void AppendUtf8(const SQLWCHAR* w, size_t n, std::string& out)
{
    for (size_t i = 0; i < n; ++i) {
        char32_t cp = w[i];
        // A high surrogate followed by a low one is joined; for example D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (w[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        AppendUtf8(cp, out);
    }
}

} // namespace ado::detail
