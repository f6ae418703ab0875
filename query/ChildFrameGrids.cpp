// The query window's results grids: the window's side of the grid worker's requests, showing a
// grid, walking through the grids of a run, and clearing them.
#include "ChildFrame.h"

#include "GoToGridDlg.h"
#include "MSHFlexGrid.h"
#include "platform/LayoutFromTop.h"
#include "querycore/GridGrowthFailure.h"
#include "querycore/GridWorker.h"
#include "QueryHost.h"
#include "QueryKeyRouting.h"
#include "ResultView.h"
#include "TVStatusBar.h"

#include <wx/app.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

const char* const kResultsGridTag = "Results grid #";

} // namespace

// Connects the grid worker's three request types to this window's handlers, with each lambda
// passing back the handler's answer. It binds both the menu handler and the update-UI handler for
// each of the five grid-navigation ids, so OnGridCommand and OnUpdateGridCommand apply the same
// rules to the same commands.
void CChildFrame::BindResultGrids()
{
    CFrameMailbox& mailbox = GetMailbox();
    mailbox.SetHandler<CCreateResultGrid>([this](const CCreateResultGrid& m) { return OnCreateResultGrid(m); });
    mailbox.SetHandler<CSetGridRows>([this](const CSetGridRows& m) { return OnSetGridRows(m); });
    mailbox.SetHandler<CSetGridRedraw>([this](const CSetGridRedraw& m) { return OnSetGridRedraw(m); });
    for (int id : {ID_PREVIOUS_GRID, ID_NEXT_GRID, ID_FIRST_GRID, ID_LAST_GRID, ID_GO_TO_GRID}) {
        Bind(wxEVT_MENU, &CChildFrame::OnGridCommand, this, id);
        Bind(wxEVT_UPDATE_UI, &CChildFrame::OnUpdateGridCommand, this, id);
    }
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CChildFrame::OnSysColourChanged, this);
}

// Starts from the system's default GUI font. A configured grid font with a nonzero height replaces
// it only when ToFont yields a valid font, and it is made bold when m_nGridBold is set. With no
// configured height, only the face changes to Tahoma, and only when the settings record Tahoma as
// present. Without a host, the default font is returned unchanged.
wxFont CChildFrame::GetConfiguredGridFont() const
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (m_pHost && m_pHost->SharedSettings().m_lfGrid.lfHeight != 0) {
        wxFont configured = m_pHost->SharedSettings().m_lfGrid.ToFont();
        if (configured.IsOk()) {
            if (m_pHost->SharedSettings().m_nGridBold)
                configured.MakeBold();
            font = configured;
        }
    } else if (m_pHost && m_pHost->SharedSettings().m_bTahomaPresent) {
        font.SetFaceName("Tahoma");
    }
    return font;
}

// Returns null when the list has no entry n. Otherwise a grid's window is made on its first
// request, so grids that are never viewed cost no window.
CMSHFlexGrid* CChildFrame::GetResultGrid(int n)
{
    CResultGridList::Entry* entry = m_pExecution->Grids().At(n);
    if (!entry)
        return nullptr;
    return entry->window ? entry->window : MakeGridWindow(*entry);
}

// Makes the window hidden and records it in the entry, then replays what the worker already asked
// for. It uses the stored row count when OnSetGridRows has set one, and otherwise syncs with the
// store. It also applies the stored redraw flag, so a window made late matches one that existed
// from the start.
CMSHFlexGrid* CChildFrame::MakeGridWindow(CResultGridList::Entry& entry)
{
    if (!m_pResultView)
        return nullptr;
    auto* grid = new CMSHFlexGrid(m_pResultView, entry.store);
    grid->Hide();
    entry.window = grid;
    grid->SetBackColor(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // A font set through SetGridFont wins; after DestroyAllGrids resets m_gridFont, the configured
    // font is used.
    grid->SetGridFont(m_gridFont.IsOk() ? m_gridFont : GetConfiguredGridFont());
    if (entry.rows > 0)
        grid->SetRows(entry.rows);
    else
        grid->SyncWithStore();
    grid->SetRedraw(entry.redraw);
    return grid;
}

void CChildFrame::SetGridFont(const wxFont& font)
{
    // Only windows already made get the font here; grids made later pick up m_gridFont in
    // MakeGridWindow.
    for (const CResultGridList::Entry& entry : m_pExecution->Grids().All())
        if (entry.window)
            entry.window->SetGridFont(font);
    // An invalid font still goes to the existing windows but leaves m_gridFont as it was.
    if (font.IsOk())
        m_gridFont = font;
    // A run under way sizes its next grids with the new font.
    m_bGridMeasuresStale = true;
    GridMeasures();
}

// ---- The worker's requests ----

void CChildFrame::SetGridFontEverywhere(const wxFont& font)
{
    // Without a host this window is the only one to update.
    if (!m_pHost) {
        SetGridFont(font);
        return;
    }
    for (CChildFrame* frame : m_pHost->GetQueryWindows())
        frame->SetGridFont(font);
}

void CChildFrame::ApplyResultFontEverywhere()
{
    // Without a host the list holds just this window; frames without a result view are skipped.
    const std::vector<CChildFrame*> frames = m_pHost ? m_pHost->GetQueryWindows() : std::vector<CChildFrame*>{this};
    for (CChildFrame* frame : frames)
        if (frame->GetResultView())
            frame->GetResultView()->ApplyFont();
}

// Recomputes only when the measures are stale and a result view exists to measure against;
// otherwise the cached values come back. The fields are written through the shared pointer, so
// anyone holding an earlier pointer sees the new values. The point size is floored at 1.
std::shared_ptr<const CGridMeasures> CChildFrame::GridMeasures()
{
    if (m_bGridMeasuresStale && m_pResultView) {
        m_pGridMeasures->fontPoints = std::max((m_gridFont.IsOk() ? m_gridFont : GetConfiguredGridFont()).GetPointSize(), 1);
        m_pGridMeasures->twipsPerPixel = CMSHFlexGrid::TwipsPerPixel(*m_pResultView);
        m_pGridMeasures->largeFonts = m_bLargeFonts != 0;
        m_bGridMeasuresStale = false;
    }
    return m_pGridMeasures;
}

// Always answers 0. A null grid, a destroyed frame or a missing result view drops the request
// before anything is listed.
MessageAnswer CChildFrame::OnCreateResultGrid(const CCreateResultGrid& request)
{
    if (m_bDestroyed || !request.grid || !m_pResultView)
        return 0;
    try {
        CResultGridList::Entry& entry = m_pExecution->Grids().Add(request.grid);
        // The first grid shows while the run goes on; the others get their windows when shown.
        if (m_pExecution->Grids().Count() == 1) {
            CMSHFlexGrid* grid = MakeGridWindow(entry);
            m_pResultView->SetCurrentGrid(grid);
            const wxSize size = m_pResultView->GetClientSize();
            ForceWindowSize(grid, size.x, size.y);
        }
    } catch (...) {
        // The worker fills on; its grid, never listed, is let go with its last message.
        m_pExecution->ReportError(kGridCreateFailedText);
        m_pRunState->MarkErrors();
    }
    return 0;
}

MessageAnswer CChildFrame::OnSetGridRows(const CSetGridRows& request)
{
    if (m_bDestroyed)
        return 0;
    // Grids are matched by their store pointer; a store that is not in the list, for example one
    // whose creation failed, is ignored.
    CResultGridList::Entry* entry = m_pExecution->Grids().FindByStore(request.grid.get());
    if (!entry)
        return 0;
    CMSHFlexGrid* grid = entry->window;
    if (grid)
        grid->SetRedraw(false);
    bool failed = request.growthFailed;
    try {
        // At least 2 rows are kept, so a request for 0 or 1 stores 2.
        entry->rows = std::max(request.rows, 2);
        if (grid)
            grid->SetRows(entry->rows);
    } catch (...) {
        // The error is reported once: not when the worker already flagged a growth failure, and
        // not when a stop was asked for.
        if (!failed && !m_pRunState->IsStopRequested()) {
            m_pExecution->ReportError(BuildGridGrowthFailureText("Errors occurred."));
            m_pRunState->MarkErrors();
        }
        failed = true;
    }
    if (grid)
        grid->SetRedraw(true);
    // Room for more rows could not be made: the grid keeps those written.
    if (failed)
        m_pExecution->Grids().SetFailed(true);
    // When the worker has also finished sizing the columns, the same message turns redraw back on
    // and shows the grid.
    if (request.columnsSized)
        return OnSetGridRedraw(CSetGridRedraw{true, request.grid});
    return 0;
}

MessageAnswer CChildFrame::OnSetGridRedraw(const CSetGridRedraw& request)
{
    CResultGridList::Entry* entry = m_pExecution->Grids().FindByStore(request.grid.get());
    if (m_bDestroyed || !entry)
        return 0;
    const bool on = request.redraw;
    // Stored in the entry so that a window made later by MakeGridWindow starts in the same redraw
    // state.
    entry->redraw = on;
    CMSHFlexGrid* grid = entry->window;
    if (grid)
        grid->SetRedraw(on);
    if (!on)
        return 0;
    // The widths the worker has just worked out.
    if (grid)
        grid->SyncWithStore();
    // Shows the grid only while it is the single grid of the run, it is window 1, it is still
    // hidden, and the pane text names a results grid. Focus moves to the grid only when it was
    // already inside the result view.
    if (grid && m_pExecution->Grids().Count() == 1 && grid == m_pExecution->Grids().WindowOf(1) && !grid->IsShown() &&
        m_pExecution->View().m_strResultsPaneText.Contains(kResultsGridTag)) {
        // The first grid shows while the batch still runs.
        const wxSize size = m_pResultView->GetClientSize();
        ForceWindowSize(grid, size.x, size.y);
        const bool focusInView = PaneOf(wxWindow::FindFocus()) == m_pResultView;
        grid->Raise();
        grid->Show();
        if (focusInView)
            grid->SetFocus();
        grid->Refresh();
    } else if (m_pExecution->Grids().Count() == 2 && m_pExecution->Grids().Current() == 0) {
        m_pExecution->Grids().SetCurrent(1);
        UpdateWindowUI(wxUPDATE_UI_RECURSE);
    }
    return 0;
}

// ---- Showing grids ----

wxString CChildFrame::GetGridStatusText(CMSHFlexGrid* grid, int n) const
{
    // The row count leaves out one row and is 0 when the store has no rows; the column count also
    // leaves out one. For example, a grid of 11 rows and 4 columns, shown as the second of 3,
    // reads "Results grid #2 of 3; 10 row(s); 3 col(s)". A null grid gives 0 and 0.
    unsigned long rows = 0, cols = 0;
    if (grid) {
        rows = grid->GetStore()->m_nHasRows == 0 ? 0 : static_cast<unsigned long>(grid->GetRows() - 1);
        cols = static_cast<unsigned long>(grid->GetCols() - 1);
    }
    return wxString::Format("Results grid #%d of %d; %lu row(s); %lu col(s)", n, m_pExecution->Grids().Count(), rows, cols);
}

void CChildFrame::UpdateGridStatus(CMSHFlexGrid* grid, int n)
{
    if (!grid)
        return;
    // Opens the output pane first, so the grid has a place to show in.
    if (!m_bOutputShown)
        OnViewOutput();

    m_pResultView->CloseFindDialog();
    // Freeze and Thaw bracket the switch, so the hidden text, the hidden grids and the new grid
    // appear in one repaint.
    m_pResultView->Freeze();
    // When leaving the Messages text, its selection is saved for later. A bare caret at the very
    // end is saved as -1, -1.
    if (m_pExecution->View().m_strResultsPaneText.IsSameAs("Messages", false)) {
        long from = 0, to = 0;
        m_pResultView->GetSelection(&from, &to);
        if (from == to && to == m_pResultView->GetLength())
            from = to = -1;
        CResultsText& text = m_pExecution->ResultsText();
        text.m_nSavedSelStart = from;
        text.m_nSavedSelEnd = to;
    }
    m_pResultView->SetOutputText(wxString());
    if (m_pExecution->Grids().Count() > 1)
        HideAllGrids();

    m_pResultView->SetCurrentGrid(grid);
    const wxSize size = m_pResultView->GetClientSize();
    // The size is set both before and after Show.
    ForceWindowSize(grid, size.x, size.y);
    grid->SetRedraw(true);
    grid->SyncWithStore();
    grid->RefreshGrid();
    grid->Raise();
    grid->Show();
    ForceWindowSize(grid, size.x, size.y);
    grid->SetFocus();
    grid->Refresh();
    m_pResultView->Thaw();
    m_pResultView->Refresh();
    ActivateResultsPane();

    m_pExecution->SetResultsPaneText(GetGridStatusText(grid, n));
    UpdateStatusPanes();
}

// Returns early in text mode, after a growth failure, with no grids, or when the pane text does
// not name a results grid.
void CChildFrame::ShowResults()
{
    // After a failed growth the grids stay hidden; the failure is among the messages.
    if (m_output.m_bResultsInText || m_pExecution->Grids().IsFailed() || m_pExecution->Grids().IsEmpty() ||
        !m_pExecution->View().m_strResultsPaneText.Contains(kResultsGridTag))
        return;
    // Current is 0 until a grid is chosen, and then grid 1 is shown.
    const int n = m_pExecution->Grids().Current() > 0 ? m_pExecution->Grids().Current() : 1;
    CMSHFlexGrid* grid = GetResultGrid(n);
    if (!grid)
        return;
    grid->SyncWithStore();
    if (!grid->IsShown()) {
        const wxSize size = m_pResultView->GetClientSize();
        ForceWindowSize(grid, size.x, size.y);
        m_pResultView->SetCurrentGrid(grid);
        grid->Raise();
        grid->Show();
        ForceWindowSize(grid, size.x, size.y);
        if (PaneOf(wxWindow::FindFocus()) == m_pResultView)
            grid->SetFocus();
        grid->Refresh();
    }
    // A grid left with redraw off by the worker is turned on here, so the end of a batch always
    // paints.
    if (!grid->GetRedraw()) {
        grid->SetRedraw(true);
        grid->Refresh();
    }
    m_pExecution->SetResultsPaneText(GetGridStatusText(grid, n));
    // Called at the end of each batch of a run.
    UpdateStatusPanesSoon();
}

void CChildFrame::HideAllGrids()
{
    // Only windows already made need hiding; the others were never shown.
    for (const CResultGridList::Entry& entry : m_pExecution->Grids().All())
        if (entry.window)
            entry.window->Hide();
}

void CChildFrame::DestroyAllGrids()
{
    // Windows are destroyed before the list is cleared, because the list holds the only pointers
    // to them. m_gridFont is reset so the next run's grids use the configured font.
    if (m_pResultView)
        m_pResultView->Freeze();
    for (const CResultGridList::Entry& entry : m_pExecution->Grids().All())
        if (entry.window)
            entry.window->Destroy();
    m_pExecution->Grids().Clear();
    m_gridFont = wxFont();
    if (m_pResultView) {
        m_pResultView->SetCurrentGrid(nullptr);
        m_pResultView->Thaw();
        m_pResultView->Refresh();
    }
}

void CChildFrame::ForceWindowSize(wxWindow* window, int width, int height)
{
    // Applies to any window passed in: once the grid list has failed, nothing is resized.
    if (!window || m_pExecution->Grids().IsFailed())
        return;
    // A window that never takes the size is left after a few tries.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Up to 5 tries, stopping as soon as the window reports the requested size.
        window->SetSize(0, 0, width, height);
        if (window->GetSize() == wxSize(width, height))
            break;
    }
    // The size is only asked for; the window gets it on screen in the toolkit's next layout.
    LayoutFromTop(*window);
    window->Refresh();
}

// ---- The Results Grid commands ----

void CChildFrame::OnGridCommand(wxCommandEvent& event)
{
    // Repeats the checks that OnUpdateGridCommand uses for enabling, so a command that arrives
    // while it would be disabled does nothing.
    if (m_pExecution->Grids().IsFailed())
        return;
    int n = m_pExecution->Grids().Current();
    switch (event.GetId()) {
    case ID_PREVIOUS_GRID:
        // Previous and First need a current grid above 1. For example, with grid 2 of 3 current,
        // Previous and First both go to 1.
        if (m_pExecution->Grids().Current() <= 1)
            return;
        n = m_pExecution->Grids().Current() - 1;
        break;
    case ID_NEXT_GRID:
        // Next and Last need a chosen grid below the last one. With grid 2 of 3 current, both go
        // to 3; with grid 3 of 3 current, nothing happens.
        if (m_pExecution->Grids().Current() < 1 || m_pExecution->Grids().Current() >= m_pExecution->Grids().Count())
            return;
        n = m_pExecution->Grids().Current() + 1;
        break;
    case ID_FIRST_GRID:
        if (m_pExecution->Grids().Current() <= 1)
            return;
        n = 1;
        break;
    case ID_LAST_GRID:
        if (m_pExecution->Grids().Current() < 1 || m_pExecution->Grids().Current() >= m_pExecution->Grids().Count())
            return;
        n = m_pExecution->Grids().Count();
        break;
    case ID_GO_TO_GRID: {
        if (m_pExecution->Grids().Count() <= 1)
            return;
        CGoToGridDlg dialog(this, m_pExecution->Grids().Current() > 0 ? m_pExecution->Grids().Current() : 1);
        if (dialog.ShowModal() != wxID_OK)
            return;
        // The number typed is clamped into range: 9 with 3 grids shows grid 3, and 0 shows grid 1.
        n = std::clamp(dialog.m_nGridNumber, 1, m_pExecution->Grids().Count());
        break;
    }
    default:
        return;
    }
    m_pExecution->Grids().SetCurrent(n);
    UpdateGridStatus(GetResultGrid(n), n);
}

void CChildFrame::OnUpdateGridCommand(wxUpdateUIEvent& event)
{
    if (m_pExecution->Grids().IsFailed()) {
        event.Enable(false);
        return;
    }
    switch (event.GetId()) {
    case ID_PREVIOUS_GRID:
    case ID_FIRST_GRID: event.Enable(m_pExecution->Grids().Current() > 1); break;
    case ID_NEXT_GRID:
    case ID_LAST_GRID: event.Enable(m_pExecution->Grids().Current() > 0 && m_pExecution->Grids().Current() < m_pExecution->Grids().Count()); break;
    case ID_GO_TO_GRID: event.Enable(m_pExecution->Grids().Count() > 1); break;
    default: break;
    }
}

void CChildFrame::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    // Skipped so that other handlers still see the change. Windows made later read the colour
    // themselves in MakeGridWindow.
    event.Skip();
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    for (const CResultGridList::Entry& entry : m_pExecution->Grids().All())
        if (entry.window)
            entry.window->SetBackColor(window);
    Refresh();
}
