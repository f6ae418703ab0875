// Find in Files in a query window: the dialog, the search run a step at a time on the window's
// thread with the window's events handled in between, its report in the results pane, Esc to
// stop it, and the hits opened from the pane or walked with Next and Previous as soon as the pane
// shows them, also while the search goes on.
#include "ChildFrame.h"

#include "common/EditHelpers.h"
#include "common/SettingsTable.h"
#include "editor/QryView.h"
#include "editor/SharedFind.h"
#include "FindInFilesDlg.h"
#include "PeekAndPump.h"
#include "QueryKeyRouting.h"
#include "ResultsText.h"
#include "ResultView.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Events waiting are handled after every step; the idle work, which may be costly, this often.
constexpr std::chrono::milliseconds kIdleInterval{100};
// The pane's work per turn: the report goes in a slice at a time until this is spent, so that a
// step that found many lines does not hold the window up.
constexpr std::chrono::milliseconds kAppendBudget{30};
// Bytes put into the pane at once; a slice ends at a line end, so that the hits of the lines in
// the pane are known.
constexpr size_t kAppendSlice = 256 * 1024;

// The end of the slice of text that starts at from: after the last line end within the slice's
// size, or after the first one beyond it when a line is longer.
size_t SliceEnd(std::string_view text, size_t from)
{
    if (text.size() - from <= kAppendSlice)
        return text.size();
    size_t end = text.rfind('\n', from + kAppendSlice - 1);
    if (end == std::string_view::npos || end < from)
        end = text.find('\n', from + kAppendSlice);
    return end == std::string_view::npos ? text.size() : end + 1;
}

bool EventsWaiting()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    return loop && (loop->Pending() || (wxTheApp && wxTheApp->HasPendingEvents()));
}

} // namespace

void CChildFrame::BindFindInFilesCommands()
{
    Bind(wxEVT_MENU, &CChildFrame::OnFindInFiles, this, ID_FIND_IN_FILES);
    Bind(wxEVT_MENU, &CChildFrame::OnStopFindInFiles, this, ID_STOP_FIND_IN_FILES);
    Bind(wxEVT_UPDATE_UI, &CChildFrame::OnUpdateFindInFiles, this, ID_FIND_IN_FILES);
    Bind(wxEVT_UPDATE_UI, &CChildFrame::OnUpdateStopFindInFiles, this, ID_STOP_FIND_IN_FILES);
    m_pExecution->m_fnRunStarting = [this] {
        m_findHits.Clear();
        m_pHitFinder.reset();
        m_nHitCursor = -1;
        m_bFindInFilesTagMode = false;
    };
}

void CChildFrame::OnUpdateFindInFiles(wxUpdateUIEvent& event)
{
    event.Enable(!IsBusy() && !m_pRunState->IsConnectionHeld());
}

void CChildFrame::OnUpdateStopFindInFiles(wxUpdateUIEvent& event)
{
    event.Enable(IsFindInFilesRunning());
}

void CChildFrame::OnStopFindInFiles(wxCommandEvent&)
{
    if (!IsFindInFilesRunning())
        return;
    SetFindStatusText("Attempting to stop find in files...");
    StopFindInFiles();
}

void CChildFrame::OnFindInFiles(wxCommandEvent&)
{
    if (IsBusy())
        return;
    CFindInFilesRequest request;
    {
        // Reading the histories may take a moment on a slow disk.
        auto busy = std::make_unique<wxBusyCursor>();
        CFindInFilesDlg dialog(this);
        busy.reset();
        if (dialog.ShowModal() != wxID_OK)
            return;
        request.findWhat = dialog.m_strFindWhat;
        request.filesOfType = dialog.m_strFilesOfType;
        request.lookIn = dialog.m_strLookIn;
        request.matchWholeWord = dialog.m_bMatchWholeWord != 0;
        request.lookInSubfolders = dialog.m_bLookInSubfolders != 0;
        request.matchCase = dialog.m_bMatchCase != 0;
        request.fileNamesOnly = dialog.m_bFileNamesOnly != 0;
    }
    request.skippedFileTypes = settings::ReadInvalidFileExts();
    ClosePrintPreview();
    RunFindInFiles(request);
}

void CChildFrame::AppendFindOutput(std::string_view text)
{
    if (text.empty() || !m_pResultView)
        return;
    m_pResultView->Freeze();
    AppendMessageTextUtf8(*m_pResultView, text, true);
    m_pResultView->Thaw();
}

void CChildFrame::ShowOccurrences(const wxString& text)
{
    m_pExecution->SetResultsPaneText(text);
    FitStatusPane(3, text);
    if (m_wndStatusBar->GetStatusText(3) != text)
        m_wndStatusBar->SetStatusText(text, 3);
}

void CChildFrame::ShowSearchProgress()
{
    if (m_pSearch)
        ShowOccurrences(m_pSearch->OccurrencesText());
}

void CChildFrame::RunFindInFiles(const CFindInFilesRequest& request)
{
    // The search takes the stop flag, which keeps a cancelled statement's worker from going on.
    if (IsBusy() || m_pRunState->IsConnectionHeld())
        return;
    // A close asked for meanwhile waits until the search has unwound.
    CNestedLoop nested(*this);
    m_pRunState->BeginSearch();
    m_pExecution->ClearResults();
    m_pExecution->ResetErrorTags();
    m_findHits.Clear();
    m_nHitCursor = -1;
    m_bFindInFilesTagMode = true;
    if (!IsOutputPaneShown())
        OnViewOutput();
    m_pExecution->Timer().StartExecTimer();
    // Find Next in the editor and in the results pane goes on with the searched text.
    CSharedFind::Get().State().SetFindText(request.findWhat, request.matchCase, request.matchWholeWord);

    try {
        CFindInFiles search(request);
        m_pSearch = &search;
        m_pHitFinder = search.Finder();
        // The timer's ticks show the count from here on.
        struct CForget {
            const CFindInFiles*& search;
            ~CForget() { search = nullptr; }
        } forget{m_pSearch};
        ShowOccurrences(search.OccurrencesText());
        // What the search handed over and the pane has not taken yet: the text from textFrom on,
        // and the hits of those lines, which open from the pane once their lines are in it.
        std::string text;
        size_t textFrom = 0;
        std::deque<CFindInFilesHit> hits;
        long linesShown = 0;
        auto lastIdle = std::chrono::steady_clock::now();
        bool done = false;
        for (;;) {
            if (m_pRunState->IsStopRequested())
                search.Stop();
            // The search goes on once the pane has taken what it found, so that the report is
            // never held twice for long.
            if (textFrom == text.size()) {
                if (done)
                    break;
                done = search.Step();
                text = search.TakeOutput();
                textFrom = 0;
                std::vector<CFindInFilesHit> fresh = search.TakeNewHits();
                hits.insert(hits.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
                if (!text.empty())
                    m_pExecution->ResultsText().MakeRoom(text.size());
            }
            const auto deadline = std::chrono::steady_clock::now() + kAppendBudget;
            while (textFrom < text.size() && std::chrono::steady_clock::now() < deadline) {
                const size_t end = SliceEnd(text, textFrom);
                const std::string_view slice = std::string_view(text).substr(textFrom, end - textFrom);
                AppendFindOutput(slice);
                linesShown += static_cast<long>(std::count(slice.begin(), slice.end(), '\n'));
                textFrom = end;
                // The pane shows the lines of these hits now: they open from there and
                // Next/Previous reach them.
                std::vector<CFindInFilesHit> shown;
                while (!hits.empty() && hits.front().reportLine < linesShown) {
                    shown.push_back(std::move(hits.front()));
                    hits.pop_front();
                }
                m_findHits.Add(shown);
            }
            if (textFrom == text.size()) {
                std::string().swap(text);
                textFrom = 0;
                if (done)
                    break;
            }
            const auto now = std::chrono::steady_clock::now();
            const bool idle = now - lastIdle >= kIdleInterval;
            if (idle) {
                lastIdle = now;
                if (m_pExecution->View().m_strStatusText != search.StatusText())
                    SetFindStatusText(search.StatusText());
            }
            if ((idle || EventsWaiting()) && !PumpLongLoop(idle))
                search.Stop();
        }
        SetFindStatusText(search.StatusText());
        ShowOccurrences(search.OccurrencesText());
    } catch (const std::exception&) {
        AppendFindOutput("Errors occurred. Search aborted.");
        SetFindStatusText("Find in files completed with errors");
    }
    m_pExecution->Timer().FormatExecTime();
    m_pExecution->Timer().KillExecTimer();
    if (settings::ReadInt(settings::Beep))
        wxBell();
    m_pRunState->EndSearch();
    m_pRunState->ClearStop();
}

std::optional<CFindInFilesHitIndex::Location> CChildFrame::FindInFilesHitAtLine(long line) const
{
    std::optional<CFindInFilesHitIndex::Location> hit = m_findHits.At(line);
    if (hit && !wxFileName::FileExists(wxString::FromUTF8(hit->path)))
        return std::nullopt;
    return hit;
}

bool CChildFrame::HasFindInFilesHitAtLine(long line) const
{
    return FindInFilesHitAtLine(line).has_value();
}

bool CChildFrame::OpenFindInFilesHitAtLine(long line)
{
    const std::optional<CFindInFilesHitIndex::Location> hit = FindInFilesHitAtLine(line);
    return hit && OpenFindInFilesHit(line, *hit);
}

bool CChildFrame::OpenFindInFilesHit(long reportLine, const CFindInFilesHitIndex::Location& hit)
{
    const wxString path = wxString::FromUTF8(hit.path);
    if (path.empty() || hit.line <= 0 || !wxFileName::FileExists(path))
        return false;
    // The search may end while the file opens.
    const std::shared_ptr<const COccurrenceFinder> finder = m_pHitFinder;
    wxWeakRef<CChildFrame> self(this);
    SetFindStatusText("Attempting to open " + path + "...");
    wxDocManager* manager = GetDocument() ? GetDocument()->GetDocumentManager() : wxDocManager::GetDocumentManager();
    wxDocument* doc = manager ? manager->CreateDocument(path) : nullptr;
    if (!self)
        return false;
    SetFindStatusText(wxString());
    if (!doc)
        return false;
    if (CChildFrame* frame = QueryFrameOf(dynamic_cast<CTorvaneDoc*>(doc)))
        if (CQryView* editor = frame->GetQueryView())
            editor->GoToFindInFilesHit(hit.line, finder.get());
    // The pane shows which hit is open, and Next and Previous go on from it.
    if (m_pResultView && !m_pResultView->IsGridVisible() && reportLine < m_pResultView->GetLineCount()) {
        const int lineStart = m_pResultView->PositionFromLine(static_cast<int>(reportLine));
        m_pResultView->SetSelection(lineStart, m_pResultView->GetLineEndPosition(static_cast<int>(reportLine)));
        // Opening the file lays the window out anew; the line is brought into view after that.
        CallAfter([self] {
            if (self && self->m_pResultView)
                self->m_pResultView->EnsureCaretVisible();
        });
    }
    m_nHitCursor = reportLine;
    return true;
}

void CChildFrame::GoToFindInFilesHit(bool next)
{
    if (m_findHits.Empty())
        return;
    m_nHitCursor = next ? m_findHits.Next(m_nHitCursor) : m_findHits.Previous(m_nHitCursor);
    if (!IsOutputPaneShown())
        OnViewOutput();
    if (const std::optional<CFindInFilesHitIndex::Location> hit = FindInFilesHitAtLine(m_nHitCursor))
        OpenFindInFilesHit(m_nHitCursor, *hit);
}
