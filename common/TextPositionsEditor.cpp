// The positions of an editor control's text. Apart from the string forms, so that a program
// without windows (the command-line batch run) does not link the editor control.
#include "TextPositions.h"

#include <wx/stc/stc.h>

namespace {

// The whole text of the control without copying it.
std::string_view TextOf(const wxStyledTextCtrl& ctrl)
{
    auto& c = const_cast<wxStyledTextCtrl&>(ctrl);
    const char* p = c.GetCharacterPointer();
    return p ? std::string_view(p, static_cast<size_t>(c.GetTextLength())) : std::string_view();
}

std::string_view LineText(const wxStyledTextCtrl& ctrl, int line)
{
    std::string_view all = TextOf(ctrl);
    long start = ctrl.PositionFromLine(line);
    long end = ctrl.GetLineEndPosition(line);
    if (start < 0 || end < start || static_cast<size_t>(end) > all.size())
        return {};
    return all.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

} // namespace

long CTextPositions::ByteToChar(const wxStyledTextCtrl& ctrl, long bytePos)
{
    return ByteToChar(TextOf(ctrl), bytePos);
}

long CTextPositions::CharToByte(const wxStyledTextCtrl& ctrl, long charPos)
{
    return CharToByte(TextOf(ctrl), charPos);
}

long CTextPositions::ColumnOf(const wxStyledTextCtrl& ctrl, long bytePos)
{
    int line = ctrl.LineFromPosition(bytePos);
    long start = ctrl.PositionFromLine(line);
    return ByteToChar(TextOf(ctrl).substr(static_cast<size_t>(start)), bytePos - start);
}

long CTextPositions::PositionOfColumn(const wxStyledTextCtrl& ctrl, int line, long column)
{
    return ctrl.PositionFromLine(line) + CharToByte(LineText(ctrl, line), column);
}
