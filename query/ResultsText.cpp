#include "ResultsText.h"

#include "common/EditHelpers.h"
#include "common/OutputChange.h"
#include "common/SettingsTable.h"
#include "platform/HugePageAdvice.h"
#include "platform/MessageBox.h"
#include "QueryHost.h"
#include "QueryKeyRouting.h"
#include "ResultsGrids.h"
#include "RunViewState.h"
#include "TVStatusBar.h"
#include "WindowConnection.h"

#include "querycore/OutputMode.h"

#include <wx/statusbr.h>
#include <wx/stc/stc.h>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

constexpr const char* kWhiteSpace = " \t\r\n\v\f";
// Bytes put into the view at once: well under a millisecond of the view's work. A slice ends
// at the last line end of its second half, when it has one, and never inside a character.
constexpr size_t kAppendSlice = 64 * 1024;
// How often the view looks for more text output while the run goes on and it has caught up.
constexpr int kFollowMilliseconds = 50;
// The view's work per turn of the event loop, so that the window never waits on it long: short
// enough that a slice which faults in a new huge page of the document, or a busy machine taking
// the processor away meanwhile, still leaves the turn well within what a person notices.
constexpr std::chrono::milliseconds kAppendBudget{10};
// The event loop's own time between two turns of the view's work.
constexpr int kAppendPauseMilliseconds = 4;
// The view's document grows by copying all of it (a fresh copy every sixth or so of growth),
// which the window would wait on for long once it is large: making room copies too, and the
// copy faults in every page of the new buffers before they can be advised huge pages, so that
// growing a report of 64 MB held the window for most of a second. Room is made ahead once, while
// the document is small, for all a report of a gigabyte needs, and beyond that four times what
// is needed at once: address space only, its memory is taken as the text comes. A text under a
// megabyte grows in the document's own steps: their copies cost less than making the room,
// which reads the process's mappings.
constexpr size_t kRoomFrom = 1024 * 1024;
constexpr size_t kFirstRoom = 1024 * 1024 * 1024;
constexpr size_t kRoomGrowth = 4;
constexpr int kResultSetPane = 3;

const char* const kResultsInTextWarning =
    "Warning: The <Results in Text> option is GOOD ONLY FOR RETRIEVING <PROCEDURE>/<VIEW> TEXT. If this option is "
    "not selected results will be shown in grid by default.\n\nDo you want this message box to be displayed again?";

// The end of the next slice of UTF-8 text that starts at from and ends before to.
size_t SliceEnd(const std::string& text, size_t from, size_t to)
{
    size_t end = std::min(to, from + kAppendSlice);
    if (end == to)
        return end;
    const size_t lineEnd = text.rfind('\n', end - 1);
    if (lineEnd != std::string::npos && lineEnd >= from + kAppendSlice / 2)
        return lineEnd + 1;
    while (end > from + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

} // namespace

CResultsText::CResultsText(IRunWindow& window, CQueryRunState& run, CRunViewState& view, COutputMode& output,
                           CWindowConnection& connection)
    : m_window(window), m_run(run), m_view(view), m_output(output), m_connection(connection)
{
    m_appendTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnAppendTimer(); });
}

void CResultsText::ShowMessages()
{
    wxStyledTextCtrl* view = m_window.GetResultsText();
    if (!m_window.IsOutputPaneShown())
        m_window.OnViewOutput();
    if (m_pGrids)
        m_pGrids->HideAllGrids();
    wxString text = m_run.CopyMessages();
    const size_t length = text.length();
    const size_t last = text.find_last_not_of(kWhiteSpace);
    text.Trim(true).Trim(false);
    if (!text.empty() && view) {
        ClearPending();
        view->Freeze();
        SetReadOnlyText(*view, text);
        ResetBreaks();
        if (m_nSavedSelStart == -1 && m_nSavedSelEnd == -1)
            view->GotoPos(view->GetLength());
        else
            view->SetSelection(m_nSavedSelStart, m_nSavedSelEnd);
        view->Thaw();
        m_cursor.shown = true;
        m_cursor.seen = length;
        m_cursor.shownTo = last + 1;
    }
    SetResultsPaneText("Messages");
    if (view)
        view->Refresh();
}

void CResultsText::FollowOutput()
{
    if (!m_run.IsExecuting() || m_bFollowing)
        return;
    m_bFollowing = true;
    m_run.FollowTextOutput(true);
    if (!m_appendTimer.IsRunning())
        m_appendTimer.StartOnce(kFollowMilliseconds);
}

void CResultsText::StopFollowing()
{
    if (!m_bFollowing)
        return;
    m_bFollowing = false;
    m_run.FollowTextOutput(false);
}

bool CResultsText::TakeOutput(bool textOutput)
{
    std::vector<COutputPiece> pieces = m_run.TakeNewOutput(textOutput, m_cursor);
    for (COutputPiece& piece : pieces) {
        m_nPendingLength += piece.to - piece.from;
        m_pending.push_back(CPendingText{std::move(piece.text), piece.from, piece.to});
    }
    return !pieces.empty();
}

void CResultsText::FlushOutputText(bool textOutput)
{
    wxStyledTextCtrl* view = m_window.GetResultsText();
    if (!view)
        return;
    if (textOutput)
        FollowOutput();
    if (!TakeOutput(textOutput))
        return;
    if (textOutput)
        MakeRoom(0);
    AppendPending();
}

void CResultsText::OnAppendTimer()
{
    if (!m_pending.empty()) {
        AppendPending();
        return;
    }
    if (!m_bFollowing)
        return;
    if (!m_run.IsExecuting()) {
        StopFollowing();
        return;
    }
    FlushOutputText(true);
    if (m_pending.empty() && !m_appendTimer.IsRunning())
        m_appendTimer.StartOnce(kFollowMilliseconds);
}

void CResultsText::MakeRoom(size_t more)
{
    wxStyledTextCtrl* view = m_window.GetResultsText();
    if (!view)
        return;
    const size_t needed = static_cast<size_t>(view->GetLength()) + m_nPendingLength + more;
    if (needed <= m_nRoom || needed < kRoomFrom)
        return;
    m_nRoom = std::max(kFirstRoom, needed * kRoomGrowth);
    const int room = static_cast<int>(std::min<size_t>(m_nRoom, std::numeric_limits<int>::max()));
    // The document's buffers are new mappings of the room's size each: filled a byte at a time
    // as the text comes, they then fault in huge pages, far fewer than small ones.
    const CHugePageAdvice hugePages(static_cast<size_t>(room));
    view->Allocate(room);
    hugePages.AdviseNew();
}

void CResultsText::AppendPending()
{
    wxStyledTextCtrl* view = m_window.GetResultsText();
    if (!view || m_pending.empty())
        return;
    const auto deadline = std::chrono::steady_clock::now() + kAppendBudget;
    if (m_breaks.ShownLength() != static_cast<size_t>(view->GetLength()))
        ResetBreaks();
    {
        // The slices of one turn are one change of the view: its caret and scroll bars move
        // once, at the end of the turn.
        COutputChange change(*view);
        do {
            if (m_pending.empty()) {
                // Caught up with a followed run: what it wrote since goes in within the same turn.
                if (!m_bFollowing || !TakeOutput(true))
                    break;
                MakeRoom(0);
            }
            CPendingText& front = m_pending.front();
            const size_t end = SliceEnd(front.text, front.from, front.to);
            change.Append(m_breaks.Shape(std::string_view(front.text).substr(front.from, end - front.from)));
            m_nPendingLength -= end - front.from;
            front.from = end;
            if (front.from == front.to) {
                m_run.RecycleTextOutput(std::move(front.text));
                m_pending.pop_front();
            }
        } while (std::chrono::steady_clock::now() < deadline);
    }
    if (!m_pending.empty()) {
        // A timer, not a queued call: the event loop runs its timers, input and painting
        // before it comes back here, and its idle work (the states of menus and tools) in the
        // pause, which it reaches only when nothing else is due.
        if (!m_appendTimer.IsRunning())
            m_appendTimer.StartOnce(kAppendPauseMilliseconds);
        return;
    }
    if (m_bFollowing && m_run.IsExecuting() && !m_appendTimer.IsRunning())
        m_appendTimer.StartOnce(kFollowMilliseconds);
    // The line count of a finished run is right once the last piece is in.
    if (!m_run.IsExecuting())
        UpdateResultSetPane();
}

void CResultsText::ClearView()
{
    if (wxStyledTextCtrl* view = m_window.GetResultsText()) {
        view->Freeze();
        SetReadOnlyText(*view, wxString());
        view->GotoPos(0);
        view->Thaw();
    }
    m_breaks.Reset();
    m_nSavedSelStart = m_nSavedSelEnd = 0;
    ClearPending();
    ForgetBuffer();
}

void CResultsText::ForgetBuffer()
{
    m_cursor = COutputCursor();
    StopFollowing();
}

void CResultsText::ClearPending()
{
    m_pending.clear();
    m_nPendingLength = 0;
    StopFollowing();
    m_appendTimer.Stop();
}

void CResultsText::ResetBreaks()
{
    wxStyledTextCtrl* view = m_window.GetResultsText();
    if (!view) {
        m_breaks.Reset();
        return;
    }
    const int last = view->GetLineCount() - 1;
    m_breaks.Reset(static_cast<size_t>(view->GetLength()),
                   static_cast<size_t>(view->GetLength() - view->PositionFromLine(last)));
}

const CLongLineBreaks* CResultsText::ShownBreaks() const
{
    wxStyledTextCtrl* view = m_window.GetResultsText();
    if (!view || !m_breaks.HasBreaks() || m_breaks.ShownLength() != static_cast<size_t>(view->GetLength()))
        return nullptr;
    return &m_breaks;
}

int CResultsText::GetLineCount() const
{
    wxStyledTextCtrl* view = m_window.GetResultsText();
    if (!view)
        return 1;
    const CLongLineBreaks* breaks = ShownBreaks();
    return view->GetLineCount() - (breaks ? static_cast<int>(breaks->AddedCount()) : 0);
}

void CResultsText::SetResultsPaneText(const wxString& text)
{
    m_view.m_strResultsPaneText = text;
    if (wxStatusBar* bar = m_window.GetQueryStatusBar())
        bar->SetStatusText(m_window.IsOutputPaneShown() ? text : wxString(), kResultSetPane);
}

void CResultsText::UpdateResultSetPane()
{
    if (m_window.IsOutputPaneShown() && m_view.m_strResultsPaneText.Contains("Number of lines of text:")) {
        m_view.m_strResultsPaneText = wxString::Format("Number of lines of text: %d", GetLineCount());
    } else if (m_window.IsOutputPaneShown() &&
               m_view.m_strResultsPaneText.Contains("Number of result sets saved:")) {
        const int saved = m_run.SavedResultSets();
        m_view.m_strResultsPaneText = wxString::Format("Number of result sets saved: %d", saved);
    }
    // A hidden output pane leaves the result-set pane empty.
    if (!m_window.IsOutputPaneShown() || !m_view.m_strResultsPaneText.empty())
        SetResultsPaneText(m_view.m_strResultsPaneText);
}

void CResultsText::OnResultsInText(wxCommandEvent&)
{
    // A menu item clicked before its menu learnt of a run that started meanwhile: the mode of a
    // run stays what the run started with.
    if (!m_window.IsConnectionOpen() || m_run.IsExecuting())
        return;
    if (!m_output.m_bResultsInText && m_connection.m_bResultsInTextWarning) {
        const int answer = TVMessageBox(kResultsInTextWarning, wxYES_NO | wxICON_QUESTION | TV_ESCAPE_CANCELS,
                                        &m_window.GetRunWindow());
        // Closed without an answer (Escape): nothing was agreed to, the mode stays.
        if (answer != wxID_YES && answer != wxID_NO)
            return;
        if (answer == wxID_NO) {
            m_window.TurnOffResultsInTextWarning();
            settings::WriteInt(settings::ResultsInTextWarning, 0);
        }
    }
    m_output.m_bResultsInText = !m_output.m_bResultsInText;
}

void CResultsText::OnUpdateResultsInText(wxUpdateUIEvent& event)
{
    event.Enable(m_window.IsConnectionOpen() && !m_run.IsExecuting());
    event.Check(m_output.m_bResultsInText != 0);
}

void CResultsText::OnMessagesMode(wxCommandEvent&)
{
    if (m_pGrids && m_pGrids->IsGridFailed())
        return;
    wxStyledTextCtrl* view = m_window.GetResultsText();
    if (m_view.m_strResultsPaneText.IsSameAs("Messages", false) && m_window.IsOutputPaneShown()) {
        if (view) {
            const long from = view->GetSelectionStart(), to = view->GetSelectionEnd();
            if (from == to && to == view->GetLength())
                m_nSavedSelStart = m_nSavedSelEnd = -1;
            else
                m_nSavedSelStart = from, m_nSavedSelEnd = to;
        }
        const int grid = m_view.m_grids.Current() == 0 ? 1 : m_view.m_grids.Current();
        if (!m_pGrids || !m_pGrids->ShowGrid(grid)) {
            if (view)
                SetReadOnlyText(*view, wxString());
            m_breaks.Reset();
            ClearPending();
            ForgetBuffer();
            SetResultsPaneText("Results grid #0 of 0; 0 row(s); 0 col(s)");
        }
    } else {
        ShowMessages();
        m_window.ActivateResultsPane();
    }
    if (view)
        view->Refresh();
}

void CResultsText::OnUpdateMessagesMode(wxUpdateUIEvent& event)
{
    if (m_pGrids && m_pGrids->IsGridFailed()) {
        event.Enable(false);
        return;
    }
    const bool enabled = m_window.IsConnectionOpen() && m_run.HasMessages();
    event.Enable(enabled);
    event.Check(enabled && m_view.m_strResultsPaneText.IsSameAs("Messages") && m_window.IsOutputPaneShown());
}
