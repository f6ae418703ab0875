// The error batches as the results pane shows them: the error text selected between its tags,
// the tag found around the caret, Go to Error Batch/Tag and the double click on an error.
#include "ResultView.h"

#include "BatchExecution.h"
#include "querycore/ErrorBatchText.h"
#include "ResultCommands.h"
#include "ResultsHost.h"

#include <string_view>

namespace {

// Positions from the control are byte offsets into its raw text, so the parsing works on the
// buffer's bytes with its own length and never converts them to characters.
std::string_view RawText(const wxCharBuffer& text)
{
    return std::string_view(text.data(), text.length());
}

} // namespace

void CResultView::GoToMessageLine(long position)
{
    // A position of -1 means there is no point to go to, so nothing is selected.
    if (position < 0)
        return;
    const wxCharBuffer text = GetTextRaw();
    const auto selection = error_batch_text::MessageLineSelection(RawText(text), static_cast<size_t>(position));
    // Freezing the control while the selection moves and the caret scrolls into view means the
    // pane redraws once, at the Refresh and Update after Thaw.
    Freeze();
    SetSelection(static_cast<int>(selection.start), static_cast<int>(selection.end));
    EnsureCaretVisible();
    Thaw();
    Refresh();
    Update();
}

wxString CResultView::GetErrorBatchAt(long position)
{
    if (position < 0)
        return wxString();
    const wxCharBuffer text = GetTextRaw();
    const std::string tag = error_batch_text::TagAt(RawText(text), static_cast<size_t>(position));
    return wxString::FromUTF8(tag.data(), tag.size());
}

bool CResultView::GoToErrorBatchAt(const wxString& tag, long position)
{
    if (tag.empty())
        return false;
    // A negative start means the window does not know this tag, and then neither the text nor the
    // editor moves.
    const long batchStart = m_pFrame->FindErrorBatch(tag);
    if (batchStart < 0)
        return false;
    GoToMessageLine(position);
    m_pFrame->SelectBatchLine(batchStart);
    // The run's results text keeps the new selection as its saved selection.
    CResultsText& text = m_pFrame->GetExecution().ResultsText();
    text.m_nSavedSelStart = GetSelectionStart();
    text.m_nSavedSelEnd = GetSelectionEnd();
    return true;
}

bool CResultView::GoToErrorBatchAtCaret()
{
    // With a grid shown, the caret in the hidden text is not followed.
    if (IsGridVisible() || !m_pFrame->HasErrorBatches())
        return false;
    const long caret = GetCurrentPos();
    return GoToErrorBatchAt(GetErrorBatchAt(caret), caret);
}

bool CResultView::IsGoToErrorBatchEnabled()
{
    // In find-in-files tag mode the state depends only on whether the line at TagPosition holds a
    // hit, and error batches are not looked at.
    if (!IsGridVisible() && m_pFrame->IsFindInFilesTagMode())
        return m_pFrame->HasFindInFilesHitAtLine(LineFromPosition(TagPosition()));
    if (IsGridVisible() || !m_pFrame->HasErrorBatches())
        return false;
    const wxString selected = GetSelectedText();
    // A selection spanning a tag would mix more than one error.
    if (selected.Contains(error_batch_text::kOpenTag.data()) || selected.Contains(error_batch_text::kCloseTag.data()))
        return false;
    const wxString tag = GetErrorBatchAt(TagPosition());
    if (tag.empty())
        return false;
    return m_pFrame->FindErrorBatch(tag) >= 0;
}

void CResultView::OnGoToErrorBatch(wxCommandEvent&)
{
    const long at = TagPosition();
    // Find-in-files mode is checked first here too, as in IsGoToErrorBatchEnabled.
    if (!IsGridVisible() && m_pFrame->IsFindInFilesTagMode()) {
        m_pFrame->OpenFindInFilesHitAtLine(LineFromPosition(at));
        return;
    }
    if (!IsGridVisible() && m_pFrame->HasErrorBatches())
        GoToErrorBatchAt(GetErrorBatchAt(at), at);
}

void CResultView::OnLButtonDblClk(wxMouseEvent& event)
{
    if (IsGridVisible()) {
        event.Skip();
        return;
    }
    // The first click of the two has put the caret where the pointer is.
    const int at = PositionFromPoint(event.GetPosition());
    // A negative position leaves the caret where it was.
    if (at >= 0)
        SetSelection(at, at);
    if (m_pFrame->IsFindInFilesTagMode()) {
        // A line with no hit falls through to the control's own double click.
        if (!m_pFrame->OpenFindInFilesHitAtLine(LineFromPosition(GetCurrentPos())))
            event.Skip();
        return;
    }
    if (!GoToErrorBatchAtCaret())
        event.Skip(); // the control selects the word under the pointer
}
