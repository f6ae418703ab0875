/*
 * Helpers for the text of the settings file's plain form: decoding and re-encoding UTF-8 code
 * points, a strict UTF-8 check, lowering names code point by code point so they compare as the
 * reader compares them, and removing or adding the escapes of names and values. The file-local
 * DecodeAt and Encode expect well-formed input, and IsStrictUtf8 is the check that establishes it;
 * WithoutRefusedLines lowers names that fail the check by ASCII letters only. WithoutRefusedLines
 * walks the file line by line, records each section and key it has seen, and returns a copy
 * without the lines it refuses, or nothing when it refuses none.
 */
#include "SettingsText.h"

#include <algorithm>
#include <cwctype>
#include <unordered_map>
#include <unordered_set>

namespace {


// The code point at `pos` of valid UTF-8 and its length in bytes.
char32_t DecodeAt(std::string_view text, size_t pos, size_t& length)
{
    // Reads the byte as unsigned so the masks and comparisons below work on 0..255. The caller
    // guarantees that the whole sequence lies inside text.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    // After the ASCII case, a lead below 0xE0 starts a two-byte form: C3 A9 gives ((0xC3 & 0x1F)
    // << 6) | (0xA9 & 0x3F) = 0xC0 | 0x29 = 0xE9.
    if (lead < 0xE0) {
        length = 2;
        return (char32_t(lead & 0x1F) << 6) | (byte(1) & 0x3F);
    }
    if (lead < 0xF0) {
        length = 3;
        return (char32_t(lead & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    }
    // Any lead from 0xF0 up is taken as a four-byte form, and only its low three bits carry value.
    length = 4;
    return (char32_t(lead & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) | (char32_t(byte(2) & 0x3F) << 6)
        | (byte(3) & 0x3F);
}

// The inverse of DecodeAt, choosing 1 to 4 bytes by range: 0xE9 is below 0x800, so it gives 0xC0 |
// (0xE9 >> 6) = 0xC3, then 0x80 | 0x29 = 0xA9.
void Encode(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

namespace settings_text {

bool IsStrictUtf8(std::string_view text)
{
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t min = 0;
        // 0xC0 and 0xC1 could only start overlong two-byte forms, and leads past 0xF4 could only
        // reach beyond U+10FFFF, so both are refused by lead alone.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            min = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused.
        if (size - i < length)
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        // Decoding runs only after the continuation bytes have passed the check. E0 80 80 decodes
        // to 0, below the 0x800 minimum, and F4 90 80 80 decodes to 0x110000, past the limit, so
        // both fail.
        size_t decoded = 0;
        const char32_t c = DecodeAt(text, i, decoded);
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

void AppendFolded(std::string_view name, std::string& folded)
{
    for (size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // An ASCII byte is appended lowered only when towlower, which follows the current locale,
        // keeps it in ASCII. Otherwise it takes the general path below, so the lowered code point
        // is written as UTF-8.
        if (byte < 0x80) {
            const wint_t lower = std::towlower(byte);
            if (lower < 0x80) {
                folded += static_cast<char>(lower);
                ++i;
                continue;
            }
        }
        size_t length = 0;
        const char32_t c = DecodeAt(name, i, length);
        // Non-ASCII code points are decoded, lowered and encoded again, so the name must be valid
        // UTF-8.
        Encode(static_cast<char32_t>(std::towlower(static_cast<wint_t>(c))), folded);
        i += length;
    }
}

std::string Fold(std::string_view name)
{
    std::string folded;
    AppendFolded(name, folded);
    return folded;
}

bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool StartsWithSpace(std::string_view text)
{
    if (text.empty())
        return false;
    // An ASCII first byte is tested against the fixed set of six blanks; a non-ASCII first code
    // point goes to iswspace, which depends on the locale.
    if (static_cast<unsigned char>(text[0]) < 0x80)
        return IsAsciiSpace(text[0]);
    size_t length = 0;
    return std::iswspace(static_cast<wint_t>(DecodeAt(text, 0, length))) != 0;
}

void AppendUnescaped(std::string_view raw, std::string& name)
{
    // Without a backslash the raw text is the name as it stands.
    if (raw.find('\\') == std::string_view::npos) {
        name.append(raw);
        return;
    }
    for (size_t i = 0; i < raw.size(); ++i) {
        // The increment in the condition steps over the backslash, and the character after it is
        // kept as it is: "a\=b" gives "a=b". A lone backslash at the end is dropped.
        if (raw[i] == '\\' && ++i == raw.size())
            break;
        name += raw[i];
    }
}

std::string Unescape(std::string_view raw)
{
    std::string name;
    AppendUnescaped(raw, name);
    return name;
}

bool AppendUnquoted(std::string_view text, std::string& value)
{
    // An opening quote is skipped. A quote may then appear only as the last byte. A trailing
    // backslash, or a quote before the end of a quoted text, makes the result false.
    const bool quoted = !text.empty() && text[0] == '"';
    for (size_t i = quoted ? 1 : 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            if (++i == text.size())
                return false;
            switch (text[i]) {
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case 't': value += '\t'; break;
            case '\\': value += '\\'; break;
            case '"': value += '"'; break;
            default:
                // Any other escaped character is dropped, all of it.
                while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                    ++i;
                break;
            }
        } else if (c != '"' || !quoted) {
            // The run up to the next escape or quote goes over whole.
            const size_t run = std::min(text.find_first_of("\\\"", i + 1), text.size());
            value.append(text.substr(i, run - i));
            // Setting i to run - 1 lets the loop's increment land on the backslash or quote that
            // ended the run. In an unquoted text a quote is copied like any other byte.
            i = run - 1;
        } else if (i != text.size() - 1) {
            return false;
        }
    }
    return true;
}

bool IsPlainPath(std::string_view path)
{
    // "Grid/Export Options" passes. "", "/Grid", "Grid//x", "a/./b" and "Grid/" all fail, the last
    // because its final part is empty.
    if (path.empty())
        return false;
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == path.size())
            return true;
        start = end + 1;
    }
}

void AppendEscapedName(std::string_view name, std::string& out)
{
    static constexpr std::string_view kSafe = "@_/-!.*%()";
    for (size_t i = 0; i < name.size();) {
        size_t length = 0;
        const char32_t c = DecodeAt(name, i, length);
        const bool safe = c < 0x80 && kSafe.find(static_cast<char>(c)) != std::string_view::npos;
        if (!safe && !std::iswalnum(static_cast<wint_t>(c)))
            out += '\\';
        out.append(name.substr(i, length));
        i += length;
    }
}

void AppendStoredValue(std::string_view value, std::string& out)
{
    if (value.empty())
        return;
    size_t length = 0;
    // Only the first code point is decoded, to test it as white space; its length is not used.
    const bool quoted = value[0] == '"' || std::iswspace(static_cast<wint_t>(DecodeAt(value, 0, length)));
    if (quoted)
        out += '"';
    for (size_t i = 0; i < value.size();) {
        // The text is copied in runs between special characters. Inside a quoted value a quote
        // becomes \", and in an unquoted value it stays bare: " a\"b" is written with quotes
        // around it, while a"b is written unchanged.
        const size_t run = std::min(value.find_first_of("\n\r\t\\\"", i), value.size());
        out.append(value.substr(i, run - i));
        if (run == value.size())
            break;
        switch (value[run]) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        default: out += quoted ? "\\\"" : "\""; break;
        }
        i = run + 1;
    }
    if (quoted)
        out += '"';
}

} // namespace settings_text

namespace settings_text {

std::optional<std::string> WithoutRefusedLines(std::string_view bytes, std::vector<std::string>& refused)
{
    // Names compare folded. A name that is not strict UTF-8 cannot go through Fold, so only its
    // ASCII A–Z are lowered.
    const auto folded = [](const std::string& name) {
        if (IsStrictUtf8(name))
            return Fold(name);
        std::string lowered = name;
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return lowered;
    };
    // Each line keeps its byte range including its line break, so the kept copy reproduces the
    // original breaks exactly.
    struct Line {
        size_t start, length;
        bool refused;
    };
    std::vector<Line> lines;
    std::unordered_set<std::string> sections;
    // The line of each key so far, by section and name; a key given again stands in its place.
    std::unordered_map<std::string, size_t> keys;
    // The folded name of the current section. It is empty before the first header, so keys above
    // any header share one section.
    std::string section;
    bool skippingSection = false;
    bool any = false;
    for (size_t pos = 0; pos < bytes.size();) {
        // Lines end at LF, CR LF or CR, as the reader splits them.
        size_t end = bytes.find_first_of("\r\n", pos);
        size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        else if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
            ++next;
        std::string_view line = bytes.substr(pos, end - pos);
        lines.push_back({pos, next - pos, false});
        pos = next;
        const std::string number = "line " + std::to_string(lines.size()) + ": ";
        // Leading ASCII blanks are removed before the line is classified.
        while (!line.empty() && IsAsciiSpace(line.front()))
            line.remove_prefix(1);
        bool refuse = false;
        if (!line.empty() && line.front() == '[') {
            // The search for "]" steps over escaped characters, so "[Grid\]x]" names the section
            // "Grid]x". A header without "]" takes the rest of the line.
            size_t close = 1;
            while (close < line.size() && line[close] != ']')
                close += line[close] == '\\' ? 2 : 1;
            const std::string name = Unescape(line.substr(1, std::min(close, line.size()) - 1));
            section = folded(name);
            // insert fails for a name already seen, and names compare folded, so "[grid]" after
            // "[Grid]" is a repeat. Every line up to the next header is then left out.
            skippingSection = !sections.insert(section).second;
            if (skippingSection)
                refused.push_back(number + "the section [" + name + "] is given again; it is left out, with its keys.");
            refuse = skippingSection;
        } else if (skippingSection) {
            refuse = true;
        } else if (!line.empty() && line.front() != ';' && line.front() != '#') {
            // The search for "=" also steps over escapes, so the key of "a\==1" is "a\=".
            size_t equals = 0;
            while (equals < line.size() && line[equals] != '=')
                equals += line[equals] == '\\' ? 2 : 1;
            std::string_view key = line.substr(0, std::min(equals, line.size()));
            while (!key.empty() && IsAsciiSpace(key.back()))
                key.remove_suffix(1);
            if (equals < line.size() && key.empty()) {
                refused.push_back(number + "'" + std::string(line) + "' names no key and is left out.");
                refuse = true;
            } else if (equals < line.size()) {
                const std::string name = Unescape(key);
                // The key is section, newline and folded name. A line never holds a newline, so no
                // section-and-name pair can collide with another. try_emplace keeps the line of
                // the first occurrence.
                const auto [at, first] = keys.try_emplace(section + '\n' + folded(name), lines.size() - 1);
                if (!first) {
                    // The last of a key's lines counts, as the reader takes them.
                    lines[at->second].refused = true;
                    refused.push_back("line " + std::to_string(at->second + 1) + ": the key '" + name +
                                      "' is given again at line " + std::to_string(lines.size()) +
                                      "; this line is left out.");
                    at->second = lines.size() - 1;
                    any = true;
                }
            }
        }
        // This marks only the current line. A repeated key's current line keeps false here,
        // because its earlier line was marked above.
        lines.back().refused = refuse;
        any = any || refuse;
    }
    // Nothing refused: nullopt, so the caller keeps the bytes as they are.
    if (!any)
        return std::nullopt;
    std::string kept;
    kept.reserve(bytes.size());
    for (const Line& line : lines)
        if (!line.refused)
            kept.append(bytes.substr(line.start, line.length));
    return kept;
}

} // namespace settings_text
