#include "SchemaFindText.h"

#include <cctype>

namespace {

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
    const wxString haystack = options.matchCase ? label : label.Upper();
    const wxString needle = options.matchCase ? options.text : options.text.Upper();
    const size_t length = needle.length();
    for (size_t at = haystack.find(needle); at != wxString::npos; at = haystack.find(needle, at + 1)) {
        if (!options.wholeWord)
            return true;
        const bool startsWord = at == 0 || IsDelimiter(haystack[at - 1]);
        const bool endsWord = at + length == haystack.length() || IsDelimiter(haystack[at + length]);
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

wxString FormatFindElapsedTime(std::chrono::milliseconds elapsed)
{
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    return wxString::Format("Elapsed time (mm:ss): %02d:%02d", static_cast<int>((seconds / 60) % 60),
                            static_cast<int>(seconds % 60));
}
