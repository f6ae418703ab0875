/*
 * Thin wrappers over wxStyledTextCtrl for the editor and output panes. The word and brace scans
 * (FindWordAt, IsBraceAt, FindMatchingBrace) run over the control's raw bytes from GetTextRaw, so
 * the positions passed in and returned are the control's own. Output text goes through
 * COutputChange, which decides between appending and replacing. Twips rectangles are converted to
 * pixels, and caret-moving keys are bound the same way in every pane.
 */
#include "EditHelpers.h"

#include "EditText.h"
#include "OutputChange.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/dcscreen.h>
#include <wx/stc/stc.h>

#include <cmath>
#include <string>

namespace {

// The view borrows the buffer, so the buffer must outlive it; each caller keeps its buffer as a
// local for the whole scan.
std::string_view RawText(const wxCharBuffer& buffer)
{
    return std::string_view(buffer.data(), buffer.length());
}

// a * b / c rounded half away from zero, in 64 bits.
int MulDiv(int a, int b, int c)
{
    // The product is taken in double so a * b cannot overflow int. For example, 1 * 720 / 1440 =
    // 0.5 rounds to 1.
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

} // namespace

long GetEditSelLength(wxStyledTextCtrl& edit)
{
    return edit.GetSelectionEnd() - edit.GetSelectionStart();
}

void SelectEditLine(wxStyledTextCtrl& edit, long position, int lineCount)
{
    int line = edit.LineFromPosition(static_cast<int>(position));
    if (lineCount >= 2)
        line += lineCount - 1;
    line = std::min(line, edit.GetLineCount() - 1);
    // Read before SetSelection, which may scroll the view.
    const int firstVisible = edit.GetFirstVisibleLine();
    edit.SetSelection(edit.PositionFromLine(line), edit.GetLineEndPosition(line));
    // Keep the view where it was unless that would hide the selected line.
    const int shown = edit.VisibleFromDocLine(line);
    // The comparison is made in display lines, so folded or wrapped lines count as the view shows
    // them. Restoring firstVisible undoes any scroll caused by the selection.
    if (shown >= firstVisible && shown < firstVisible + edit.LinesOnScreen())
        edit.SetFirstVisibleLine(firstVisible);
    else
        edit.EnsureCaretVisible();
}

long FindEditText(wxStyledTextCtrl& edit, const wxString& text, long start, long end, bool matchCase)
{
    // Any negative end searches to the end of the text.
    if (end < 0)
        end = edit.GetLength();
    return edit.FindText(static_cast<int>(start), static_cast<int>(end), text,
                         matchCase ? wxSTC_FIND_MATCHCASE : 0);
}

void SetEditTabStops(wxStyledTextCtrl& edit, int tabSize)
{
    edit.SetTabWidth(tabSize);
}

bool SelectWordAtCaret(wxStyledTextCtrl& edit)
{
    const wxCharBuffer text = edit.GetTextRaw();
    const auto [start, end] = FindWordAt(RawText(text), edit.GetCurrentPos());
    // An empty range means the caret is not inside a word.
    if (start >= end)
        return false;
    edit.SetSelection(static_cast<int>(start), static_cast<int>(end));
    return true;
}

bool IsBraceAtCaret(wxStyledTextCtrl& edit)
{
    // A selection rules out a brace match, even when a brace stands at the caret.
    if (edit.GetSelectionStart() != edit.GetSelectionEnd())
        return false;
    const wxCharBuffer text = edit.GetTextRaw();
    return IsBraceAt(RawText(text), edit.GetCurrentPos());
}

void MatchBrace(wxStyledTextCtrl& edit)
{
    const wxCharBuffer text = edit.GetTextRaw();
    const long match = FindMatchingBrace(RawText(text), edit.GetCurrentPos());
    // A negative result means no match, and the caret stays where it is.
    if (match >= 0)
        edit.GotoPos(static_cast<int>(match));
}

void SetReadOnlyText(wxStyledTextCtrl& edit, const wxString& text)
{
    // Scintilla refuses SetText on a read-only control, so read-only is lifted just for the
    // replace.
    edit.SetReadOnly(false);
    edit.SetText(text);
    edit.SetReadOnly(true);
}

void AppendMessageText(wxStyledTextCtrl& edit, const wxString& text, bool append)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    AppendMessageTextUtf8(edit, std::string_view(utf8.data(), utf8.length()), append);
}

void AppendMessageTextUtf8(wxStyledTextCtrl& edit, std::string_view text, bool append)
{
    COutputChange change(edit);
    if (append)
        change.Append(text);
    else
        change.Replace(text);
}

wxRect TwipsToPixelsRect(const wxRect& twips, const wxSize& pixelsPerInch)
{
    // Each edge is rounded separately and width is right minus left, so rectangles that touch in
    // twips still touch in pixels. At 96 ppi, left 720 and width 1440 give left 48 and right 144,
    // so width 96.
    const int left = MulDiv(twips.GetLeft(), pixelsPerInch.x, 1440);
    const int right = MulDiv(twips.GetLeft() + twips.GetWidth(), pixelsPerInch.x, 1440);
    const int top = MulDiv(twips.GetTop(), pixelsPerInch.y, 1440);
    const int bottom = MulDiv(twips.GetTop() + twips.GetHeight(), pixelsPerInch.y, 1440);
    return wxRect(left, top, right - left, bottom - top);
}

wxRect TwipsToPixelsRect(wxDC& dc, const wxRect& twips)
{
    return TwipsToPixelsRect(twips, dc.GetPPI());
}

bool IsLargeFontsMode()
{
    // Without an application or in a console one, no screen DC is made.
    if (const wxAppConsole* app = wxAppConsole::GetInstance(); !app || !app->IsGUI())
        return false;
    wxScreenDC dc;
    return dc.IsOk() && dc.GetPPI().x > 96;
}

void AssignCaretMovingKeys(wxStyledTextCtrl& edit)
{
    // cs is Ctrl+Shift. Page Up and Page Down get no Ctrl bindings here.
    const int none = 0, shift = wxSTC_KEYMOD_SHIFT, ctrl = wxSTC_KEYMOD_CTRL, cs = ctrl | shift;
    const struct {
        int key, mods, cmd;
    } keys[] = {
        {wxSTC_KEY_DOWN, none, wxSTC_CMD_LINEDOWN}, {wxSTC_KEY_DOWN, shift, wxSTC_CMD_LINEDOWNEXTEND},
        {wxSTC_KEY_DOWN, ctrl, wxSTC_CMD_LINESCROLLDOWN}, {wxSTC_KEY_UP, none, wxSTC_CMD_LINEUP},
        {wxSTC_KEY_UP, shift, wxSTC_CMD_LINEUPEXTEND}, {wxSTC_KEY_UP, ctrl, wxSTC_CMD_LINESCROLLUP},
        {wxSTC_KEY_LEFT, none, wxSTC_CMD_CHARLEFT}, {wxSTC_KEY_LEFT, shift, wxSTC_CMD_CHARLEFTEXTEND},
        {wxSTC_KEY_LEFT, ctrl, wxSTC_CMD_WORDLEFT}, {wxSTC_KEY_LEFT, cs, wxSTC_CMD_WORDLEFTEXTEND},
        {wxSTC_KEY_RIGHT, none, wxSTC_CMD_CHARRIGHT}, {wxSTC_KEY_RIGHT, shift, wxSTC_CMD_CHARRIGHTEXTEND},
        {wxSTC_KEY_RIGHT, ctrl, wxSTC_CMD_WORDRIGHT}, {wxSTC_KEY_RIGHT, cs, wxSTC_CMD_WORDRIGHTEXTEND},
        {wxSTC_KEY_HOME, none, wxSTC_CMD_HOME}, {wxSTC_KEY_HOME, shift, wxSTC_CMD_HOMEEXTEND},
        {wxSTC_KEY_HOME, ctrl, wxSTC_CMD_DOCUMENTSTART}, {wxSTC_KEY_HOME, cs, wxSTC_CMD_DOCUMENTSTARTEXTEND},
        {wxSTC_KEY_END, none, wxSTC_CMD_LINEEND}, {wxSTC_KEY_END, shift, wxSTC_CMD_LINEENDEXTEND},
        {wxSTC_KEY_END, ctrl, wxSTC_CMD_DOCUMENTEND}, {wxSTC_KEY_END, cs, wxSTC_CMD_DOCUMENTENDEXTEND},
        {wxSTC_KEY_PRIOR, none, wxSTC_CMD_PAGEUP}, {wxSTC_KEY_PRIOR, shift, wxSTC_CMD_PAGEUPEXTEND},
        {wxSTC_KEY_NEXT, none, wxSTC_CMD_PAGEDOWN}, {wxSTC_KEY_NEXT, shift, wxSTC_CMD_PAGEDOWNEXTEND},
    };
    // Each call replaces whatever command that key and modifier pair had before.
    for (const auto& k : keys)
        edit.CmdKeyAssign(k.key, k.mods, k.cmd);
}
