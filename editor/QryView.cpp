/*
 * An SQL editor view over a styled text control. OnCreate puts the control in the query window's
 * editor pane through IEditorHost, or in a frame of its own. CreateEditor then sets up keys,
 * lexer, settings and styles. Menu commands bound in the constructor run CSqlEditTransforms on the
 * selection or its lines and write the results back into the control. Control positions are UTF-8
 * bytes, so character counts and columns go through CTextPositions. Every view shares one editor
 * font, read from the profile on first use and pushed to all open views after the font dialog.
 */
#include "editor/QryView.h"
#include "editor/EditorHost.h"
#include "editor/EditBatch.h"

#include "common/CommandIds.h"
#include "common/EditHelpers.h"
#include "common/ProfileFont.h"
#include "common/SettingsTable.h"
#include "common/TextPositions.h"
#include "common/TVFontDialog.h"
#include "editor/PrintRangeDlg.h"
#include "editor/QryPrintout.h"
#include "editor/SqlEditTransforms.h"
#include "editor/TorvaneDoc.h"
#include "platform/PrintDestinations.h"
#include "platform/PrintSetup.h"
#include "querycore/OccurrenceFinder.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/docmdi.h>
#include <wx/print.h>
#include <wx/utils.h>

#include <algorithm>
#include <string_view>

// Registers run-time class info so the view can be created by class, which needs the default
// constructor below.
wxIMPLEMENT_DYNAMIC_CLASS(CQryView, wxView);

namespace {

// A transform over more than this length shows a busy cursor while it runs.
constexpr long kWaitCursorChars = 20000;

// Keyword set 0 of the SQL lexer: lower case and space separated, coloured with the wxSTC_SQL_WORD
// style in ApplyStyles.
const char* const kSqlKeywords =
    "add all alter and any as asc authorization backup begin between break browse bulk by cascade case check "
    "checkpoint close clustered coalesce collate column commit compute constraint contains continue convert "
    "create cross current current_date current_time current_timestamp current_user cursor database dbcc "
    "deallocate declare default delete deny desc disk distinct distributed double drop dump else end errlvl "
    "escape except exec execute exists exit fetch file fillfactor for foreign freetext from full function goto "
    "grant group having holdlock identity if in index inner insert intersect into is join key kill left like "
    "limit lineno load merge national nocheck nonclustered not null nullif of off offsets on open option or "
    "order outer over percent plan precision primary print proc procedure public raiserror read readtext "
    "reconfigure references replication restore restrict return returns revoke right rollback rowcount "
    "rule save schema select session_user set setuser shutdown some statistics system_user table then to top "
    "tran transaction trigger truncate union unique update updatetext use user values varying view waitfor "
    "when where while with writetext";

// Stays invalid until GetEditorFont first fills it from the profile; SetEditorFont replaces it for
// every view at once.
wxFont& SharedEditorFont()
{
    static wxFont font;
    return font;
}

} // namespace

// Tab size, undo limit and the replace-all message flag are read from settings before any control
// exists, so the setters below can use them when the editor is made.
CQryView::CQryView()
{
    m_nTabSize = settings::ReadInt(settings::QueryTabSize);
    m_nUndoLimit = settings::ReadInt(settings::MaxUndoLimit);
    m_bReplaceAllMessage = settings::ReadInt(settings::ReplaceAllOccsMsg) != 0;

    Bind(wxEVT_MENU, &CQryView::OnCaseCommand, this, ID_EDIT_LOWERCASE);
    Bind(wxEVT_MENU, &CQryView::OnCaseCommand, this, ID_EDIT_UPPERCASE);
    Bind(wxEVT_MENU, &CQryView::OnTabifyCommand, this, ID_EDIT_TABIFY);
    Bind(wxEVT_MENU, &CQryView::OnTabifyCommand, this, ID_EDIT_UNTABIFY);
    Bind(wxEVT_MENU, &CQryView::OnIndentCommand, this, ID_EDIT_INCREASE_INDENT);
    Bind(wxEVT_MENU, &CQryView::OnIndentCommand, this, ID_EDIT_DECREASE_INDENT);
    Bind(wxEVT_MENU, &CQryView::OnCommentCommand, this, ID_EDIT_COMMENT_DASHES);
    Bind(wxEVT_MENU, &CQryView::OnSlashStarCommand, this, ID_EDIT_COMMENT_SLASH_STAR);
    Bind(wxEVT_MENU, &CQryView::OnUncommentCommand, this, ID_EDIT_UNCOMMENT);
    // A range bind covers every id from the first to the last, so it depends on these command ids
    // being numbered in a row.
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdateNeedsSelection, this, ID_EDIT_UPPERCASE, ID_EDIT_LOWERCASE);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdateNeedsSelection, this, ID_EDIT_TABIFY, ID_EDIT_UNTABIFY);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdateNeedsSelection, this, ID_EDIT_INCREASE_INDENT, ID_EDIT_UNCOMMENT);
    Bind(wxEVT_MENU, &CQryView::OnClearAll, this, ID_EDIT_CLEAR_ALL);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdateClearAll, this, ID_EDIT_CLEAR_ALL);
    Bind(wxEVT_MENU, &CQryView::OnEditCommand, this, ID_EDIT_CUT);
    Bind(wxEVT_MENU, &CQryView::OnEditCommand, this, ID_EDIT_COPY);
    Bind(wxEVT_MENU, &CQryView::OnEditCommand, this, ID_EDIT_SELECT_ALL);
    Bind(wxEVT_MENU, &CQryView::OnEditCommand, this, ID_EDIT_UNDO);
    Bind(wxEVT_MENU, &CQryView::OnEditCommand, this, ID_EDIT_REDO);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdateEditCommand, this, ID_EDIT_CUT);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdateEditCommand, this, ID_EDIT_COPY);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdateEditCommand, this, ID_EDIT_SELECT_ALL);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdateEditCommand, this, ID_EDIT_UNDO);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdateEditCommand, this, ID_EDIT_REDO);
    Bind(wxEVT_MENU, &CQryView::OnPasteCommand, this, ID_EDIT_PASTE);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdatePaste, this, ID_EDIT_PASTE);
    Bind(wxEVT_MENU, &CQryView::OnFont, this, ID_FORMAT_FONT);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdateFont, this, ID_FORMAT_FONT);
    Bind(wxEVT_MENU, &CQryView::OnWordWrap, this, ID_VIEW_WORD_WRAP);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdateWordWrap, this, ID_VIEW_WORD_WRAP);
    Bind(wxEVT_MENU, &CQryView::OnFindCommand, this, ID_EDIT_FIND);
    Bind(wxEVT_MENU, &CQryView::OnFindCommand, this, ID_EDIT_REPLACE);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdateFindCommand, this, ID_EDIT_FIND);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdateFindCommand, this, ID_EDIT_REPLACE);
    Bind(wxEVT_MENU, &CQryView::OnMatchBrace, this, ID_EDIT_MATCH_BRACE);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdateMatchBrace, this, ID_EDIT_MATCH_BRACE);
    Bind(wxEVT_MENU, &CQryView::OnFilePrint, this, ID_FILE_PRINT);
    Bind(wxEVT_MENU, &CQryView::OnFilePrint, this, ID_FILE_PRINT_DIRECT);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdatePrint, this, ID_FILE_PRINT);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdatePrint, this, ID_FILE_PRINT_DIRECT);
    Bind(wxEVT_UPDATE_UI, &CQryView::OnUpdatePrintPreview, this, ID_FILE_PRINT_PREVIEW);
}

// OnClose does the same; doing it here also covers a view destroyed without being closed.
CQryView::~CQryView()
{
    CSharedFind::Get().Forget(*this);
}

bool CQryView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    // Null for a document of another kind; CreateEditor tries the cast again.
    m_pQueryDoc = dynamic_cast<CTorvaneDoc*>(doc);
    // In a query window the editor goes into the window's editor pane.
    if (auto* child = dynamic_cast<IEditorHost*>(GetFrame())) {
        // The document keeps the host, which OnUpdatePrintPreview later reads back through it.
        if (m_pQueryDoc)
            m_pQueryDoc->SetFrame(child);
        // The window may have made its editor already, while it built its panes.
        if (m_pEdit)
            return true;
        if (!CreateEditor(child->GetEditorPane()))
            return false;
        child->SetEditorWindow(m_pEdit);
        return true;
    }
    // Without a query window around it the view lives in a frame of its own.
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxFrame* frame = nullptr;
    if (auto* mdi = dynamic_cast<wxDocMDIParentFrame*>(top))
        frame = new wxDocMDIChildFrame(doc, this, mdi, wxID_ANY, doc->GetTitle());
    else
        frame = new wxDocChildFrame(doc, this, dynamic_cast<wxFrame*>(top), wxID_ANY, doc->GetTitle());
    SetFrame(frame);
    if (!CreateEditor(frame))
        return false;
    // The frame is shown only once the editor is inside it.
    frame->Show();
    return true;
}

// Sets the control up in order: key map, options, lexer and keywords, settings and styles, then
// event bindings. It finally empties the text and the undo history and sets a save point, so the
// new editor starts unmodified with nothing to undo.
bool CQryView::CreateEditor(wxWindow* parent)
{
    m_pEdit = new CSqlEditCtrl(parent, wxID_ANY);
    if (!m_pQueryDoc)
        m_pQueryDoc = dynamic_cast<CTorvaneDoc*>(GetDocument());

    // The control's own key map has many bindings of its own; the editor starts from the plain
    // editing keys only, so that none of its bindings clashes with the editor's commands.
    m_pEdit->CmdKeyClearAll();
    const int none = 0, shift = wxSTC_KEYMOD_SHIFT, ctrl = wxSTC_KEYMOD_CTRL;
    // Key codes are the control's own (wxSTC_KEY_...), letters are upper case.
    // Undo and Redo keys are handled by OnKeyDown, through the control's own Undo and Redo.
    struct Key {
        int key, mods, cmd;
    } const keys[] = {
        {wxSTC_KEY_DELETE, none, wxSTC_CMD_CLEAR}, {wxSTC_KEY_DELETE, shift, wxSTC_CMD_CUT},
        {wxSTC_KEY_DELETE, ctrl, wxSTC_CMD_DELWORDRIGHT}, {wxSTC_KEY_BACK, none, wxSTC_CMD_DELETEBACK},
        {wxSTC_KEY_BACK, shift, wxSTC_CMD_DELETEBACK}, {wxSTC_KEY_BACK, ctrl, wxSTC_CMD_DELWORDLEFT},
        {wxSTC_KEY_INSERT, none, wxSTC_CMD_EDITTOGGLEOVERTYPE},
        {wxSTC_KEY_INSERT, shift, wxSTC_CMD_PASTE}, {wxSTC_KEY_INSERT, ctrl, wxSTC_CMD_COPY},
        {'X', ctrl, wxSTC_CMD_CUT},
        {'C', ctrl, wxSTC_CMD_COPY}, {'V', ctrl, wxSTC_CMD_PASTE}, {'A', ctrl, wxSTC_CMD_SELECTALL},
        {wxSTC_KEY_ESCAPE, none, wxSTC_CMD_CANCEL}, {wxSTC_KEY_RETURN, none, wxSTC_CMD_NEWLINE},
        {wxSTC_KEY_RETURN, shift, wxSTC_CMD_NEWLINE}, {wxSTC_KEY_TAB, none, wxSTC_CMD_TAB},
    };
    // Caret movement keys come from the shared helper; the table adds only the editing keys.
    AssignCaretMovingKeys(*m_pEdit);
    for (const Key& k : keys)
        m_pEdit->CmdKeyAssign(k.key, k.mods, k.cmd);

    // The control's own menu is off; the view handles wxEVT_CONTEXT_MENU itself below.
    m_pEdit->UsePopUp(wxSTC_POPUP_NEVER);
    m_pEdit->SetCodePage(wxSTC_CP_UTF8);
    // This only affects line ends the control inserts; loaded text keeps its own, which
    // GoToFindInFilesHit allows for.
    m_pEdit->SetEOLMode(wxSTC_EOL_LF);
    m_pEdit->SetUseTabs(true);
    // Margin 1 gets zero width and takes no room.
    m_pEdit->SetMarginWidth(1, 0);
    // The scroll width starts at one pixel and grows with the widest line shown, so a short text
    // gets no needless horizontal scroll bar.
    m_pEdit->SetScrollWidthTracking(true);
    m_pEdit->SetScrollWidth(1);
    // Used for word moves and double-click selection: only ASCII letters, digits and the
    // underscore join words.
    m_pEdit->SetWordChars("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
    m_pEdit->SetLexer(wxSTC_LEX_SQL);
    m_pEdit->SetKeyWords(0, kSqlKeywords);
    // Both must come after the control exists, since the setters they use return early without it.
    ApplySettings();
    ApplyStyles();

    m_pEdit->Bind(wxEVT_KEY_DOWN, &CQryView::OnKeyDown, this);
    m_pEdit->Bind(wxEVT_CONTEXT_MENU, &CQryView::OnContextMenu, this);
    m_pEdit->Bind(wxEVT_LEFT_DCLICK, &CQryView::OnDoubleClick, this);
    m_pEdit->Bind(wxEVT_STC_MODIFIED, &CQryView::OnEditChange, this);
    m_pEdit->Bind(wxEVT_STC_MODIFIED, &CQryView::OnEditInsertCheck, this);
    m_pEdit->Bind(wxEVT_SIZE, &CQryView::OnEditSize, this);
    m_pEdit->Bind(wxEVT_SET_FOCUS, &CQryView::OnEditFocus, this);
    // The update lambda captures nothing, so enabling Find Next depends on no state of this view.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { FindNextAgain(); }, ID_EDIT_FIND_NEXT);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(CanFindNextAgain()); }, ID_EDIT_FIND_NEXT);

    m_pEdit->ClearAll();
    m_pEdit->EmptyUndoBuffer();
    m_pEdit->SetSavePoint();
    return true;
}

// Tab size and undo limit come from the values the constructor read; word wrap is read from
// settings on each call.
void CQryView::ApplySettings()
{
    SetUndoLimit(m_nUndoLimit);
    SetEditTabStops(*m_pEdit, m_nTabSize);
    SetWordWrap(settings::ReadInt(settings::QueryWrapWord) != 0);
}

// StyleClearAll copies the default style's font to every style and resets their colours, so the
// colours must be set after it.
void CQryView::ApplyStyles()
{
    wxFont font = GetEditorFont();
    m_pEdit->StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    m_pEdit->StyleClearAll();
    const wxColour comment(0, 128, 0), keyword(0, 0, 255), literal(163, 21, 21), number(9, 134, 88);
    for (int style : {wxSTC_SQL_COMMENT, wxSTC_SQL_COMMENTLINE, wxSTC_SQL_COMMENTDOC, wxSTC_SQL_COMMENTLINEDOC})
        m_pEdit->StyleSetForeground(style, comment);
    m_pEdit->StyleSetForeground(wxSTC_SQL_WORD, keyword);
    m_pEdit->StyleSetForeground(wxSTC_SQL_STRING, literal);
    m_pEdit->StyleSetForeground(wxSTC_SQL_CHARACTER, literal);
    m_pEdit->StyleSetForeground(wxSTC_SQL_NUMBER, number);
    m_pEdit->StyleSetForeground(wxSTC_STYLE_BRACELIGHT, keyword);
}

// The base class asks the document to close and may refuse. Only then does the view deactivate and
// leave the shared find, before its frame goes.
bool CQryView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    Activate(false);
    CSharedFind::Get().Forget(*this);
    // In a query window the frame is the host window itself, so closing with deleteWindow destroys
    // that whole window; the pointer is cleared at once.
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}

void CQryView::OnChangeFilename()
{
    // The document's title carries its own "*" marker; the framework's is not added.
    if (wxWindow* frame = GetFrame())
        if (GetDocument())
            frame->SetLabel(GetDocument()->GetTitle());
}

// ---------------------------------------------------------------------------------------------
// Settings

void CQryView::SetTabSize(int tabSize)
{
    // Stored even without a control; CreateEditor's ApplySettings applies it later.
    m_nTabSize = tabSize;
    if (m_pEdit)
        SetEditTabStops(*m_pEdit, m_nTabSize);
}

int CQryView::SetUndoLimit(int limit)
{
    m_nUndoLimit = limit;
    return m_nUndoLimit;
}

bool CQryView::GetWordWrap() const
{
    // False while no control exists.
    return m_pEdit && m_pEdit->GetWrapMode() != wxSTC_WRAP_NONE;
}

void CQryView::SetWordWrap(bool wrap)
{
    if (!m_pEdit)
        return;
    // Scrolls back to the left edge so the view is not left scrolled sideways once lines wrap.
    if (wrap)
        m_pEdit->SetXOffset(0);
    m_pEdit->SetWrapMode(wrap ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
}

// The profile is read only while the shared font is invalid. Later calls return the cached font,
// which is why OnFont updates both the shared font and the profile.
wxFont CQryView::GetEditorFont()
{
    wxFont& font = SharedEditorFont();
    if (!font.IsOk()) {
        LogFont lf;
        ReadProfileFont(settings::kQueryFont, lf);
        // A zero height means the profile gave no font: Courier New, weight 400, height -13, or
        // -17 in large fonts mode.
        if (lf.lfHeight == 0) {
            lf.lfFaceName = "Courier New";
            lf.lfWeight = 400;
            lf.lfHeight = IsLargeFontsMode() ? -17 : -13;
        }
        font = lf.ToFont();
    }
    return font;
}

void CQryView::SetEditorFont(const wxFont& font)
{
    SharedEditorFont() = font;
}

void CQryView::ApplyFont()
{
    if (!m_pEdit)
        return;
    const bool modified = m_pEdit->GetModify();
    // Anchor and caret are saved separately so the selection keeps its direction through
    // restyling.
    const int anchor = m_pEdit->GetAnchor(), caret = m_pEdit->GetCurrentPos();
    ApplyStyles();
    // Tab stops are set again after the font changes.
    SetEditTabStops(*m_pEdit, m_nTabSize);
    m_pEdit->SetSelection(anchor, caret);
    m_pEdit->Refresh();
    // Styling touches no text, but the modified state is kept as it was whatever happens.
    if (!modified)
        m_pEdit->SetSavePoint();
}

// ---------------------------------------------------------------------------------------------
// Text

wxString CQryView::GetText() const
{
    return m_pEdit ? m_pEdit->GetText() : wxString();
}

wxString CQryView::GetSelectedText() const
{
    return m_pEdit ? m_pEdit->GetSelectedText() : wxString();
}

// Returns at most maxChars characters from the start of the selection, or of the whole text when
// nothing is selected. It reads only as many bytes as that can need.
wxString CQryView::GetLeadingText(size_t maxChars) const
{
    if (!m_pEdit)
        return wxString();
    long from = m_pEdit->GetSelectionStart();
    long to = m_pEdit->GetSelectionEnd();
    if (from == to) {
        from = 0;
        to = m_pEdit->GetLength();
    }
    // No character takes more than four bytes; the cut goes back to where a character begins.
    long end = std::min(to, from + 4 * static_cast<long>(maxChars));
    // Example: maxChars 10 from byte 0 gives end 40; if byte 40 continues a character (10xxxxxx),
    // end steps back to that character's first byte.
    while (end < to && end > from && (m_pEdit->GetCharAt(end) & 0xC0) == 0x80)
        --end;
    const wxCharBuffer bytes = m_pEdit->GetTextRangeRaw(from, end);
    // Exactly end - from bytes are decoded; Left is still needed because 40 ASCII bytes make 40
    // characters, not 10.
    return wxString::FromUTF8(bytes.data(), static_cast<size_t>(end - from)).Left(maxChars);
}

void CQryView::ReplaceSelectionWithUndo(const wxString& text)
{
    m_pEdit->ReplaceSelection(text);
}

// Selects from a byte position over the text just inserted there.
void CQryView::SelectCharRange(long startByte, const wxString& inserted)
{
    // The length is the UTF-8 byte count: inserting "é" at byte 5 selects bytes 5 to 7.
    m_pEdit->SetSelection(startByte, startByte + static_cast<long>(inserted.utf8_str().length()));
}

wxString CQryView::GetCaretPositionText() const
{
    if (!m_pEdit)
        return wxString();
    const long pos = m_pEdit->GetCurrentPos();
    const int line = m_pEdit->LineFromPosition(pos);
    // Line and column are zero-based in the control and shown from one; the column is counted by
    // CTextPositions, not taken from the byte offset.
    return wxString::Format("Ln %d, Col %ld", line + 1, CTextPositions::ColumnOf(*m_pEdit, pos) + 1);
}

// ---------------------------------------------------------------------------------------------
// Editing commands

void CQryView::ChangeSelectionCase(bool upper)
{
    if (!m_pEdit || GetEditSelLength(*m_pEdit) == 0)
        return;
    // Taken before the replacement, which leaves the caret after the new text with nothing
    // selected.
    const long start = m_pEdit->GetSelectionStart();
    wxString text = CSqlEditTransforms::ChangeCase(m_pEdit->GetSelectedText(), upper);
    ReplaceSelectionWithUndo(text);
    SelectCharRange(start, text);
}

void CQryView::TabifySelection(bool tabify)
{
    if (!m_pEdit || GetEditSelLength(*m_pEdit) == 0)
        return;
    // The busy cursor is shown only for long selections and lasts until the function returns.
    std::optional<wxBusyCursor> wait;
    if (GetEditSelLength(*m_pEdit) > kWaitCursorChars)
        wait.emplace();
    const long start = m_pEdit->GetSelectionStart();
    const wxString selected = m_pEdit->GetSelectedText();
    wxString text = tabify ? CSqlEditTransforms::Tabify(selected, m_nTabSize)
                           : CSqlEditTransforms::Untabify(selected, m_nTabSize);
    ReplaceSelectionWithUndo(text);
    SelectCharRange(start, text);
}

void CQryView::ProcessSelectedLines(bool comment, bool insert)
{
    if (!m_pEdit)
        return;
    using Op = CSqlEditTransforms::LineOp;
    // comment+insert comments, comment alone uncomments, insert alone indents, and neither
    // outdents.
    const Op op = comment ? (insert ? Op::Comment : Op::Uncomment) : (insert ? Op::Indent : Op::Outdent);
    const long selStart = m_pEdit->GetSelectionStart(), selEnd = m_pEdit->GetSelectionEnd();
    std::optional<wxBusyCursor> wait;
    if (selEnd - selStart > kWaitCursorChars)
        wait.emplace();
    const bool wrapped = GetWordWrap();
    {
        CEditBatch batch(m_pEdit, true);
        // Wrapping is off during the edits and restored at the end, inside the batch.
        if (wrapped)
            m_pEdit->SetWrapMode(wxSTC_WRAP_NONE);
        // Only line numbers are carried across edits; each line's start is read again in the loop,
        // because earlier edits shift positions.
        const int first = m_pEdit->LineFromPosition(selStart);
        int last = m_pEdit->LineFromPosition(selEnd);
        // A selection that ends where a line begins does not take that line.
        if (last > first && m_pEdit->PositionFromLine(last) == selEnd)
            --last;
        for (int line = first; line <= last; ++line) {
            const long lineStart = m_pEdit->PositionFromLine(line);
            const wxString text = m_pEdit->GetTextRange(lineStart, m_pEdit->GetLineEndPosition(line));
            auto edit = CSqlEditTransforms::EditLine(text, op, m_nTabSize);
            // A line the operation leaves unchanged gives no edit and is skipped.
            if (!edit)
                continue;
            // The edit's offset and removed length count within the line's text; CTextPositions
            // turns them into byte positions on that line.
            const long from = CTextPositions::PositionOfColumn(*m_pEdit, line, static_cast<long>(edit->offset));
            const long to =
                CTextPositions::PositionOfColumn(*m_pEdit, line, static_cast<long>(edit->offset + edit->removeCount));
            // Each changed line is its own undo action.
            m_pEdit->BeginUndoAction();
            m_pEdit->SetTargetRange(from, to);
            m_pEdit->ReplaceTarget(edit->insert);
            m_pEdit->EndUndoAction();
        }
        // Whole lines from first to last are selected, so repeating the command acts on the same
        // lines.
        m_pEdit->SetSelection(m_pEdit->PositionFromLine(first), m_pEdit->GetLineEndPosition(last));
        if (wrapped)
            m_pEdit->SetWrapMode(wxSTC_WRAP_WORD);
    }
}

void CQryView::ToggleSlashStarComment(const wxString& text, bool comment)
{
    if (!m_pEdit)
        return;
    std::optional<wxBusyCursor> wait;
    if (static_cast<long>(text.length()) > kWaitCursorChars)
        wait.emplace();
    auto result = CSqlEditTransforms::ToggleSlashStarComment(text, comment);
    // No result leaves the text and selection as they are.
    if (!result)
        return;
    const long start = m_pEdit->GetSelectionStart();
    ReplaceSelectionWithUndo(*result);
    SelectCharRange(start, *result);
}

void CQryView::Uncomment()
{
    const wxString selected = GetSelectedText();
    if (CSqlEditTransforms::IsSlashStarComment(selected))
        ToggleSlashStarComment(selected, false);
    else
        ProcessSelectedLines(true, false);
}

void CQryView::ClearAll()
{
    if (!m_pEdit)
        return;
    // Deleting through the selection is an ordinary edit that Undo can bring back.
    m_pEdit->SelectAll();
    m_pEdit->Clear();
}

void CQryView::Paste()
{
    // Nothing happens when the clipboard cannot be opened. Only Unicode text is taken, and the
    // clipboard is closed before the edit so it is not held open during it.
    if (!m_pEdit || !wxTheClipboard->Open())
        return;
    wxTextDataObject data;
    const bool got = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    if (got)
        ReplaceSelectionWithUndo(data.GetText());
}

// ---------------------------------------------------------------------------------------------
// Lines

void CQryView::SelectLineAndActivate(long charPosition, int lineCount)
{
    if (!m_pEdit)
        return;
    // charPosition counts characters and becomes a byte position before the line is selected.
    SelectEditLine(*m_pEdit, CTextPositions::CharToByte(*m_pEdit, charPosition), lineCount);
    Activate(true);
    m_pEdit->SetFocus();
}

void CQryView::GoToFindInFilesHit(long line, const COccurrenceFinder* finder)
{
    // line is one-based, and a line past the end goes to the last line.
    if (!m_pEdit || line < 1)
        return;
    const int lineCount = m_pEdit->GetLineCount();
    const int index = static_cast<int>(std::min<long>(line - 1, lineCount - 1));
    const int lineStart = m_pEdit->PositionFromLine(index);
    // The search's line runs to a line feed: the editor's lines that end in a lone CR are part of it.
    int last = index;
    // Example: in "a\rb\r\n" the editor sees lines "a" and "b", but the search saw one line, so
    // both are taken.
    while (last + 1 < lineCount && m_pEdit->GetCharAt(m_pEdit->GetLineEndPosition(last)) == '\r'
           && m_pEdit->GetCharAt(m_pEdit->GetLineEndPosition(last) + 1) != '\n')
        ++last;
    const int lineEnd = m_pEdit->GetLineEndPosition(last);
    int start = lineStart;
    int end = lineStart;
    // The match is found again in the line's raw bytes so its byte offsets add straight to
    // lineStart. Without a finder or a match, the caret goes to the line start with nothing
    // selected.
    if (finder) {
        const wxCharBuffer text = m_pEdit->GetTextRangeRaw(lineStart, lineEnd);
        size_t matchEnd = 0;
        const size_t found = finder->FindInLine(std::string_view(text.data(), text.length()), matchEnd);
        if (found != COccurrenceFinder::npos) {
            start = lineStart + static_cast<int>(found);
            end = lineStart + static_cast<int>(matchEnd);
        }
    }
    m_pEdit->SetSelection(start, end);
    m_pEdit->EnsureCaretVisible();
    // F3 goes on with the search that found the hit.
    CSharedFind::Get().State().SetLastWasFind(true);
    Activate(true);
    m_pEdit->SetFocus();
}

// ---------------------------------------------------------------------------------------------
// Printing

bool CQryView::IsPrintSelection() const
{
    // A selection of only whitespace counts as none; trimming works on a copy.
    wxString selected = GetSelectedText();
    return !selected.Trim(true).Trim(false).empty();
}

wxPrintout* CQryView::OnCreatePrintout()
{
    return CreatePrintout(IsPrintSelection());
}

wxPrintout* CQryView::CreatePrintout(bool selection)
{
    if (!m_pEdit)
        return nullptr;
    const wxString path = m_pQueryDoc ? m_pQueryDoc->GetFilename() : wxString();
    // The header is the file path only for a document saved under one, e.g. a saved file prints
    // its path; an unsaved one prints its title.
    const bool hasPath = m_pQueryDoc && m_pQueryDoc->GetDocumentSaved() && !path.empty();
    const wxString header = hasPath ? path : (GetDocument() ? GetDocument()->GetTitle() : wxString());
    // Both selection ends are passed even for a whole-text print; the selection flag decides which
    // is printed.
    return new CQryPrintout(m_pEdit, header, hasPath, GetEditorFont(), selection, m_pEdit->GetSelectionStart(),
                            m_pEdit->GetSelectionEnd());
}

std::optional<bool> CQryView::AskPrintSelection(bool direct)
{
    // The selection is offered, and chosen unless the user prefers the whole text; printing
    // without the dialogs takes the selection when there is one.
    if (!IsPrintSelection())
        return false;
    if (direct)
        return true;
    CPrintRangeDlg range(GetFrame());
    if (range.ShowModal() != wxID_OK)
        return std::nullopt;
    return range.IsSelection();
}

void CQryView::Print(bool direct)
{
    if (!m_pEdit || !CPrintDestinations::CheckAvailable(GetFrame()))
        return;
    try {
        // Without a queue there is nothing to print to directly: the dialog offers its file printer.
        direct = direct && CPrintDestinations::HasQueue();
        const std::optional<bool> selection = AskPrintSelection(direct);
        if (!selection)
            return;
        // The unique_ptr owns the printout for the whole job and frees it on every path out.
        std::unique_ptr<wxPrintout> printout(CreatePrintout(*selection));
        wxPrintDialogData data(CPrintSetup::Current());
        wxPrinter printer(&data);
        // A direct print passes prompt as false and shows no print dialog. The printer's choices
        // are kept only after a successful print, so the next print starts from them.
        if (printer.Print(GetFrame(), printout.get(), !direct))
            CPrintSetup::Current() = printer.GetPrintDialogData().GetPrintData();
    } catch (...) {
        // A failed print job ends here; the print system has said why.
    }
}

// ---------------------------------------------------------------------------------------------
// Command handlers

void CQryView::OnCaseCommand(wxCommandEvent& event)
{
    ChangeSelectionCase(event.GetId() == ID_EDIT_UPPERCASE);
}

void CQryView::OnTabifyCommand(wxCommandEvent& event)
{
    TabifySelection(event.GetId() == ID_EDIT_TABIFY);
}

void CQryView::OnIndentCommand(wxCommandEvent& event)
{
    ProcessSelectedLines(false, event.GetId() == ID_EDIT_INCREASE_INDENT);
}

void CQryView::OnCommentCommand(wxCommandEvent&)
{
    ProcessSelectedLines(true, true);
}

void CQryView::OnSlashStarCommand(wxCommandEvent&)
{
    ToggleSlashStarComment(GetSelectedText(), true);
}

void CQryView::OnUncommentCommand(wxCommandEvent&)
{
    Uncomment();
}

void CQryView::OnUpdateNeedsSelection(wxUpdateUIEvent& event)
{
    event.Enable(m_pEdit && GetEditSelLength(*m_pEdit) != 0);
}

void CQryView::OnClearAll(wxCommandEvent&)
{
    ClearAll();
}

void CQryView::OnUpdateClearAll(wxUpdateUIEvent& event)
{
    // Clear All is offered only when there is text to clear.
    event.Enable(m_pEdit && m_pEdit->GetTextLength() > 0);
}

// Paste is handled apart in Paste, which takes only text from the clipboard.
void CQryView::OnEditCommand(wxCommandEvent& event)
{
    if (!m_pEdit)
        return;
    switch (event.GetId()) {
    case ID_EDIT_CUT:
        m_pEdit->Cut();
        break;
    case ID_EDIT_COPY:
        m_pEdit->Copy();
        break;
    case ID_EDIT_SELECT_ALL:
        m_pEdit->SelectAll();
        break;
    case ID_EDIT_UNDO:
        m_pEdit->Undo();
        break;
    case ID_EDIT_REDO:
        m_pEdit->Redo();
        break;
    }
}

void CQryView::OnUpdateEditCommand(wxUpdateUIEvent& event)
{
    if (!m_pEdit) {
        event.Enable(false);
        return;
    }
    switch (event.GetId()) {
    case ID_EDIT_UNDO:
        event.Enable(m_pEdit->CanUndo());
        break;
    case ID_EDIT_REDO:
        event.Enable(m_pEdit->CanRedo());
        break;
    default:
        // Cut, Copy and Select All share IsContextCommandEnabled with Paste's update handler.
        event.Enable(IsContextCommandEnabled(event.GetId()));
    }
}

void CQryView::OnPasteCommand(wxCommandEvent&)
{
    Paste();
}

void CQryView::OnUpdatePaste(wxUpdateUIEvent& event)
{
    event.Enable(IsContextCommandEnabled(ID_EDIT_PASTE));
}

void CQryView::OnFont(wxCommandEvent&)
{
    // A cancelled dialog changes nothing. Otherwise the font becomes the shared font, is applied
    // to every editor view of every open document, and is then written to the profile.
    wxBusyCursor wait;
    wxFontData data;
    data.SetInitialFont(GetEditorFont());
    CTVFontDialog dialog(GetFrame(), data);
    dialog.m_strCaption = "Editor Font";
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxFont font = dialog.GetFontData().GetChosenFont();
    SetEditorFont(font);
    if (wxDocManager* manager = GetDocumentManager())
        for (wxDocument* doc : manager->GetDocumentsVector())
            for (wxView* view : doc->GetViewsVector())
                if (auto* editor = dynamic_cast<CQryView*>(view))
                    editor->ApplyFont();
    WriteProfileFont(settings::kQueryFont, LogFont::FromFont(font));
}

void CQryView::OnWordWrap(wxCommandEvent&)
{
    SetWordWrap(!GetWordWrap());
}

void CQryView::OnUpdateWordWrap(wxUpdateUIEvent& event)
{
    event.Enable(m_pEdit != nullptr);
    event.Check(GetWordWrap());
}

void CQryView::OnUpdateFont(wxUpdateUIEvent& event)
{
    event.Enable(m_pEdit != nullptr);
}

void CQryView::OnUpdateFindCommand(wxUpdateUIEvent& event)
{
    // Find and Replace are offered only when there is text to search.
    event.Enable(m_pEdit && m_pEdit->GetTextLength() > 0);
}

void CQryView::OnFindCommand(wxCommandEvent& event)
{
    ShowFindReplaceDialog(event.GetId() == ID_EDIT_FIND);
}

void CQryView::OnMatchBrace(wxCommandEvent&)
{
    wxBusyCursor wait;
    MatchBrace(*m_pEdit);
}

void CQryView::OnUpdateMatchBrace(wxUpdateUIEvent& event)
{
    event.Enable(m_pEdit && IsBraceAtCaret(*m_pEdit));
}

void CQryView::OnFilePrint(wxCommandEvent& event)
{
    Print(event.GetId() == ID_FILE_PRINT_DIRECT);
}

void CQryView::OnUpdatePrint(wxUpdateUIEvent& event)
{
    event.Enable(m_pEdit != nullptr);
}

void CQryView::OnUpdatePrintPreview(wxUpdateUIEvent& event)
{
    // Never offered from the editor, but the check mark must still follow the window: left alone,
    // it would keep the mark of a preview that has closed since.
    event.Enable(false);
    // The mark is on while the host shows a print preview, whichever pane prints it.
    const IEditorHost* host = m_pQueryDoc ? m_pQueryDoc->GetFrame() : nullptr;
    event.Check(host && host->GetPrintingPane());
}
