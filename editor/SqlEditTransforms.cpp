/*
 * Holds the string rules behind the editor's line and selection commands. EditLine works out the
 * one edit a line needs for indent, outdent, comment or uncomment, and ApplyLineEdit carries it
 * out. The other functions transform a whole selected text (case, tabs, block comments and tab
 * expansion before saving) or judge a single character, returning results without touching any
 * control.
 */
#include "SqlEditTransforms.h"

#include <locale>
#include <stdexcept>
#include <string>

namespace {

// Counts only blanks and TABs, so "\t  x" gives 3.
size_t LeadingWhitespace(const wxString& line)
{
    size_t i = 0;
    while (i < line.length() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return i;
}

} // namespace

std::optional<CSqlEditTransforms::LineEdit> CSqlEditTransforms::EditLine(const wxString& line, LineOp op,
                                                                         int tabSize)
{
    switch (op) {
    case LineOp::Indent:
        // Indent always inserts a TAB at column 0, on an empty line as well.
        return LineEdit{0, 0, "\t"};
    case LineOp::Outdent: {
        if (!line.empty() && line[0] == '\t')
            return LineEdit{0, 1, {}};
        // Example with tabSize 4: "  \tx" has 2 blanks and then a TAB, so 3 characters go; "
        // x" loses 4 blanks; "x" is left as it is.
        size_t blanks = 0;
        while (blanks < line.length() && static_cast<int>(blanks) < tabSize && line[blanks] == ' ')
            ++blanks;
        size_t remove = blanks;
        // A TAB after fewer blanks than a tab stop ends the same indentation level.
        if (static_cast<int>(blanks) < tabSize && blanks < line.length() && line[blanks] == '\t')
            ++remove;
        if (remove == 0)
            return std::nullopt;
        return LineEdit{0, remove, {}};
    }
    case LineOp::Comment: {
        size_t lead = LeadingWhitespace(line);
        // The "--" is inserted at column 0, not after the indentation. A line whose first
        // non-blank characters are already "--" stays unchanged.
        if (line.compare(lead, 2, "--") == 0)
            return std::nullopt;
        return LineEdit{0, 0, "--"};
    }
    case LineOp::Uncomment: {
        size_t lead = LeadingWhitespace(line);
        if (line.compare(lead, 2, "--") != 0)
            return std::nullopt;
        // The "--" goes from where it stands and the indentation stays: "  --x" gives the edit {2,
        // 2}, which leaves "  x".
        return LineEdit{lead, 2, {}};
    }
    }
    // Reached only for a value outside the enum.
    return std::nullopt;
}

wxString CSqlEditTransforms::ApplyLineEdit(const wxString& line, const LineEdit& edit)
{
    wxString result = line;
    result.replace(edit.offset, edit.removeCount, edit.insert);
    return result;
}

wxString CSqlEditTransforms::ChangeCase(const wxString& text, bool upper)
{
    // Unicode case mapping whatever the process locale is; one character stays one character,
    // so the selection keeps its length.
    static const std::locale unicode = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
            return std::locale();
        }
    }();
    std::wstring chars = text.ToStdWstring();
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(unicode);
    if (upper)
        ctype.toupper(chars.data(), chars.data() + chars.size());
    else
        ctype.tolower(chars.data(), chars.data() + chars.size());
    return wxString(chars);
}

wxString CSqlEditTransforms::Tabify(const wxString& text, int tabSize)
{
    wxString result = text;
    // Replace works left to right: with tabSize 4, nine blanks before "x" become two TABs and one
    // blank.
    result.Replace(wxString(' ', static_cast<size_t>(tabSize)), "\t");
    return result;
}

wxString CSqlEditTransforms::Untabify(const wxString& text, int tabSize)
{
    wxString result = text;
    result.Replace("\t", wxString(' ', static_cast<size_t>(tabSize)));
    return result;
}

bool CSqlEditTransforms::IsSlashStarComment(const wxString& text)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    return trimmed.StartsWith("/*") && trimmed.EndsWith("*/");
}

std::optional<wxString> CSqlEditTransforms::ToggleSlashStarComment(const wxString& text, bool comment)
{
    if (comment) {
        if (IsSlashStarComment(text))
            return std::nullopt;
        return "/*" + text + "*/";
    }
    wxString result = text;
    size_t open = result.find("/*");
    if (open != wxString::npos)
        result.erase(open, 2);
    size_t star = result.rfind('*');
    if (star != wxString::npos)
        result.erase(star, 2);
    return result;
}

CSqlEditTransforms::Expanded CSqlEditTransforms::ExpandTabsForSave(const wxString& text, int tabSize,
                                                                   long selStart, long selEnd)
{
    Expanded result;
    result.text = Untabify(text, tabSize);
    result.selStart = selStart;
    result.selEnd = selEnd;
    // Example with tabSize 4: selecting all of "a\tb" (0..3) makes the text 3 characters longer,
    // so the end moves to 6.
    if (selEnd != selStart)
        result.selEnd = selEnd + static_cast<long>(result.text.length()) - static_cast<long>(text.length());
    return result;
}

bool CSqlEditTransforms::ShiftTabDeletes(wxUniChar before)
{
    return before == ' ' || before == '\t';
}
