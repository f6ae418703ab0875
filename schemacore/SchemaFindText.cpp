/*
 * Decides whether a tree label matches the schema search, and formats the progress window's
 * elapsed time. IsSchemaFindHit scans the label with a lambda that folds case letter by letter,
 * and asks IsDelimiter at both ends of a match when whole word is set.
 */
#include "SchemaFindText.h"

#include <wx/wxcrt.h>

#include <cctype>

namespace {

// Non-ASCII characters never delimit; ASCII blanks, line breaks and printable punctuation do,
// while other control characters do not.
bool IsDelimiter(wxUniChar c)
{
    if (!c.IsAscii())
        return false;
    const char ascii = static_cast<char>(c.GetValue());
    return ascii == ' ' || ascii == '\t' || ascii == '\r' || ascii == '\n' ||
           (ascii > ' ' && ascii < 127 && !std::isalnum(static_cast<unsigned char>(ascii)));
}

} // namespace

bool IsSchemaFindHit(const wxString& label, const CSchemaFindOptions& options)
{
    if (options.text.empty())
        return false;
    // Without match case both texts compare upper-cased, letter by letter as Upper() does it,
    // without copies: a search compares every label of the tree.
    const bool fold = !options.matchCase;
    const auto letter = [fold](wchar_t c) { return fold ? static_cast<wchar_t>(wxToupper(c)) : c; };
    const wchar_t* haystack = label.wc_str();
    const wchar_t* needle = options.text.wc_str();
    const size_t labelLength = label.length();
    const size_t length = options.text.length();
    // Tries every start, so a text longer than the label gives no iteration; under whole word a
    // match that does not stand alone lets the scan go on, so ORDER_ID hits ID at its end, after
    // the underscore.
    for (size_t at = 0; at + length <= labelLength; ++at) {
        size_t matched = 0;
        while (matched < length && letter(haystack[at + matched]) == letter(needle[matched]))
            ++matched;
        if (matched < length)
            continue;
        if (!options.wholeWord)
            return true;
        const bool startsWord = at == 0 || IsDelimiter(letter(haystack[at - 1]));
        const bool endsWord = at + length == labelLength || IsDelimiter(letter(haystack[at + length]));
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

wxString FormatFindElapsedTime(std::chrono::milliseconds elapsed)
{
    // Truncates to whole seconds: 3725000 ms gives 3725 s, shown as 02:05.
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    return wxString::Format("Elapsed time (mm:ss): %02d:%02d", static_cast<int>((seconds / 60) % 60),
                            static_cast<int>(seconds % 60));
}
