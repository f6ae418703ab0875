// The query window's bars and panes: toolbar with the database list, status bar panes and
// their texts, showing and hiding the schema and output panes, moving the focus between panes,
// and the enabling rules of the window's commands.
#include "ChildFrame.h"

#include "common/CommandIds.h"
#include "common/EditHelpers.h"
#include "common/FlatToolBar.h"
#include "common/ItemComboBoxEx.h"
#include "common/PixelHeightFont.h"
#include "common/SettingsTable.h"
#include "editor/QryView.h"
#include "MSHFlexGrid.h"
#include "QueryHost.h"
#include "QueryKeyRouting.h"
#include "querycore/StatusPaneWidths.h"
#include "ResultCommands.h"
#include "SplitterShare.h"
#include "ResultView.h"
#include "SchemaPane.h"
#include "ToolbarImages.h"
#include "TVStatusBar.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stc/stc.h>

#include <iterator>
#include <vector>

namespace {

// Sample texts measured with the status bar's font to set the starting widths of panes 3 and 4.
const char* const kResultsPaneSample = "Results grid #888 of 888; 88888 row(s); 88 col(s)";
const char* const kLineColumnSample = "Ln 88888, Col 8888";
// When the results pane text contains this, UpdateStatusPanes rewrites the count from the current
// line count of the results text.
const char* const kLinesOfText = "Number of lines of text:";
// The same text that ChildFrameGrids.cpp tests for; the grid status text begins with it.
const char* const kResultsGridTag = "Results grid #";

// The text's width in the window's font, plus 12 pixels.
int PaneTextWidth(wxWindow* window, const wxString& text)
{
    return window->GetTextExtent(text).GetWidth() + 12;
}

// The database list's font when the status bar's is not the small one: made once, for every
// query window.
const wxFont& SharedListFont(bool tahoma)
{
    // A function-local static, so the first call's tahoma argument decides the face for every
    // later call and every window. The font is 11 pixels high with normal weight.
    static const wxFont font = [tahoma] {
        wxFont f = PixelHeightFont(wxFontInfo().FaceName(tahoma ? "Tahoma" : "Lucida Console"), 11);
        f.SetWeight(wxFONTWEIGHT_NORMAL);
        return f;
    }();
    return font;
}

} // namespace

void CChildFrame::UpdateToolbar()
{
    // Skipped while the frame is being deleted, so no update-UI pass reaches tools that are being
    // torn down.
    if (m_wndToolBar && !IsBeingDeleted())
        m_wndToolBar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

void CChildFrame::CreateBars(wxSizer* sizer)
{
    // Read first, because the database list's font choice below depends on it.
    m_bLargeFonts = IsLargeFontsMode();

    // The bar moves its buttons and the database list onto further rows when the window is too
    // narrow for one.
    m_wndToolBar = new CFlatToolBar(this);
    m_wndToolBar->AddTool(ID_QUERY_EXECUTE, "Execute", GetToolbarImage(ToolbarImage::Execute), "Execute");
    m_wndToolBar->AddTool(ID_QUERY_CANCEL, "Cancel", GetToolbarImage(ToolbarImage::Cancel), "Cancel Executing Query");
    m_wndToolBar->AddSeparator();
    m_wndToolBar->AddTool(ID_RESULTS_IN_TEXT, "Results in Text", GetToolbarImage(ToolbarImage::ResultsInText),
                          "Results in Text", wxITEM_CHECK);
    m_wndToolBar->AddTool(ID_MESSAGES_MODE, "Messages", GetToolbarImage(ToolbarImage::Messages),
                          "Messages / Results Grid");
    m_wndToolBar->AddSeparator();
    m_wndToolBar->AddTool(ID_VIEW_SCHEMA, "Schema", GetToolbarImage(ToolbarImage::Schema), "Schema", wxITEM_CHECK);
    m_wndToolBar->AddTool(ID_VIEW_OUTPUT, "Output", GetToolbarImage(ToolbarImage::Output), "Output", wxITEM_CHECK);
    m_wndToolBar->AddSeparator();
    m_wndToolBar->AddTool(ID_PREVIOUS_GRID, "Previous Grid", GetToolbarImage(ToolbarImage::PreviousGrid),
                          "Previous results grid");
    m_wndToolBar->AddTool(ID_NEXT_GRID, "Next Grid", GetToolbarImage(ToolbarImage::NextGrid), "Next results grid");
    m_wndToolBar->AddSeparator();
    m_wndDatabaseList = new CItemComboBoxEx(m_wndToolBar, ID_DATABASE_LIST, wxDefaultPosition, wxSize(205, -1));
    m_wndDatabaseList->SetToolTip("Change Database Context (Alt+D)");
    m_wndToolBar->AddControl(m_wndDatabaseList);
    // Starts disabled; the ID_DATABASE_LIST rule in BindPaneCommands enables it while a connection
    // is open, the list is in use, nothing is executing and preview mode is off.
    m_wndDatabaseList->Disable();
    sizer->Add(m_wndToolBar, 0, wxEXPAND);

    // The bar gets a callback that reads the connection's autocommit flag whenever it asks.
    m_wndStatusBar = new CTVStatusBar(this, [this] { return m_connection.m_bAutoCommit != 0; });
    // Pane 0 takes a width of -1, so in wxStatusBar it stretches over whatever room the fixed
    // panes leave. Pane 1 is fixed at 24 pixels.
    m_nPaneWidths[0] = -1;
    m_nPaneWidths[1] = 24;
    // The elapsed-time pane is as wide as the longest time of a day, with or without milliseconds.
    m_nPaneWidths[2] = PaneTextWidth(m_wndStatusBar, settings::ReadInt(settings::MsAccuracy) != 0
                                                         ? "Exec time: 88:88:88.888"
                                                         : "Exec time: 88:88:88");
    m_nPaneWidths[3] = PaneTextWidth(m_wndStatusBar, kResultsPaneSample);
    m_nPaneWidths[4] = PaneTextWidth(m_wndStatusBar, kLineColumnSample);
    m_wndStatusBar->SetFieldsCount(5, m_nPaneWidths);
    // Each resize of the status bar refits the widths to its new client width.
    m_wndStatusBar->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        ApplyStatusWidths();
    });
    m_wndStatusBar->SetStatusText(m_strLineColText, 4);

    // The database list takes the status bar's font when that is the small one, else the
    // shared list font.
    const wxFont barFont = m_wndStatusBar->GetFont();
    // The list follows the bar's font only when that font is 11 pixels high and large fonts are
    // off.
    if (barFont.GetPixelSize().GetHeight() == 11 && !m_bLargeFonts)
        m_wndDatabaseList->SetFont(barFont);
    else
        m_wndDatabaseList->SetFont(SharedListFont(m_pHost && m_pHost->SharedSettings().m_bTahomaPresent));
    // Measured with the list's own font.
    m_wndToolBar->Realize();
    m_wndStatusBar->Bind(wxEVT_UPDATE_UI, &CChildFrame::OnStatusBarUpdate, this);
    // The timer started by UpdateStatusPanesSoon calls back into it when it fires.
    m_paneTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdateStatusPanesSoon(); });
}

void CChildFrame::BindPaneCommands()
{
    Bind(wxEVT_MENU, &CChildFrame::OnViewOutputCommand, this, ID_VIEW_OUTPUT);
    Bind(wxEVT_UPDATE_UI, &CChildFrame::OnUpdateViewOutput, this, ID_VIEW_OUTPUT);
    Bind(wxEVT_MENU, &CChildFrame::OnViewSchema, this, ID_VIEW_SCHEMA);
    Bind(wxEVT_UPDATE_UI, &CChildFrame::OnUpdateViewSchema, this, ID_VIEW_SCHEMA);
    Bind(wxEVT_MENU, &CChildFrame::OnPaneCommand, this, ID_NEXT_PANE);
    Bind(wxEVT_MENU, &CChildFrame::OnPaneCommand, this, ID_PREVIOUS_PANE);
    Bind(wxEVT_MENU, &CChildFrame::OnFocusDatabaseList, this, ID_FOCUS_DATABASE_LIST);
    Bind(wxEVT_CHAR_HOOK, &CChildFrame::OnPaneKeys, this);

    // Enabling rules of commands whose handlers live elsewhere in the window.
    const auto open = [this] { return IsConnectionOpen(); };
    const auto rule = [this](int id, std::function<bool()> enabled) {
        Bind(wxEVT_UPDATE_UI, [enabled](wxUpdateUIEvent& event) { event.Enable(enabled()); }, id);
    };
    rule(ID_QUERY_EXECUTE_SAVE_AS, [this] { return m_pExecution->IsExecuteEnabled() && !m_bPreviewMode; });
    rule(ID_DATABASE_LIST,
         [this, open] { return open() && m_bDatabaseListInUse && !m_pRunState->IsExecuting() && !m_bPreviewMode; });
    rule(ID_NEXT_PANE, [this] { return !m_bPreviewMode; });
    rule(ID_PREVIOUS_PANE, [this] { return !m_bPreviewMode; });
}

// ---- Status bar panes ----

void CChildFrame::FitStatusPane(int index, const wxString& text)
{
    // The last text measured per pane is remembered, so the same text is not measured again.
    if (text == m_strMeasuredPaneText[index])
        return;
    m_strMeasuredPaneText[index] = text;
    const int width = PaneTextWidth(m_wndStatusBar, text);
    // Widths only grow here. A longer text widens the pane, and a shorter one keeps the wider
    // width, so the panes do not jump as texts change.
    if (width <= m_nPaneWidths[index])
        return;
    m_nPaneWidths[index] = width;
    ApplyStatusWidths();
}

void CChildFrame::ShowRunPaneTexts()
{
    const CRunViewState& view = m_pExecution->View();
    // Unlike FitStatusPane, the exec-time pane is set to exactly this text's width, so it can also
    // shrink.
    m_nPaneWidths[2] = PaneTextWidth(m_wndStatusBar, view.m_strExecTime);
    m_strMeasuredPaneText[2] = view.m_strExecTime;
    ApplyStatusWidths();
    m_wndStatusBar->SetStatusText(view.m_strExecTime, 2);
    m_wndStatusBar->SetStatusText(view.m_strResultsPaneText, 3);
}

void CChildFrame::ApplyStatusWidths()
{
    // In a narrow window (tiled beside others) the panes share what room there is, each text cut
    // short with an ellipsis, rather than the last panes going out of sight.
    const std::vector<int> widths =
        FitStatusPaneWidths(std::vector<int>(std::begin(m_nPaneWidths), std::end(m_nPaneWidths)),
                            m_wndStatusBar->GetClientSize().x);
    // The fitted widths go to the bar, while m_nPaneWidths keeps the unshrunk widths for the next
    // fit.
    m_wndStatusBar->SetStatusWidths(static_cast<int>(widths.size()), widths.data());
}

void CChildFrame::OnStatusBarUpdate(wxUpdateUIEvent&)
{
    UpdateStatusPanesSoon();
}

// During a run that is not finishing, the panes refresh at most once per kRunPaneInterval. An
// earlier call starts a single one-shot timer for the time that is left, rounded up to whole
// milliseconds (12.3 ms becomes 13), and returns. Outside a run, or once it is finishing, the
// panes update at once.
void CChildFrame::UpdateStatusPanesSoon()
{
    if (m_pRunState->IsExecuting() && !m_pExecution->View().m_bFinishing) {
        const auto due = m_panesShownAt + kRunPaneInterval;
        const auto now = std::chrono::steady_clock::now();
        if (now < due) {
            if (!m_paneTimer.IsRunning())
                m_paneTimer.StartOnce(
                    static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count()));
            return;
        }
    }
    UpdateStatusPanes();
}

void CChildFrame::UpdateStatusPanes()
{
    if (!m_wndStatusBar || !m_pExecution || m_bDestroyed)
        return;
    // Stopping the timer and stamping the time restarts the throttle interval from this update.
    m_paneTimer.Stop();
    m_panesShownAt = std::chrono::steady_clock::now();
    // Sets a pane's text only when it differs, so an unchanged pane is not repainted.
    const auto show = [this](int index, const wxString& text) {
        if (m_wndStatusBar->GetStatusText(index) != text)
            m_wndStatusBar->SetStatusText(text, index);
    };
    show(0, m_pExecution->View().m_strStatusText);

    // The autocommit pane repaints and tells its mode when the mode changes.
    if (m_connection.m_bAutoCommit != m_bShownAutoCommit) {
        m_bShownAutoCommit = m_connection.m_bAutoCommit;
        m_wndStatusBar->SetTipText(CTVStatusBar::kAutoCommitPane, m_bShownAutoCommit ? "Autocommit mode is on"
                                                                                     : "Autocommit mode is off");
        m_wndStatusBar->Refresh();
    }

    // With the output pane hidden, the exec-time and results panes are blanked.
    if (!m_bOutputShown) {
        show(2, wxString());
        show(3, wxString());
    } else {
        FitStatusPane(2, m_pExecution->View().m_strExecTime);
        show(2, m_pExecution->View().m_strExecTime);
        if (m_pExecution->View().m_strResultsPaneText.Contains(kLinesOfText)) {
            m_pExecution->SetResultsPaneText(wxString::Format("%s %d", kLinesOfText, m_pExecution->ResultsText().GetLineCount()));
        } else if (m_pRunState->IsExecuting() && m_pExecution->View().m_strResultsPaneText.Contains(kResultsGridTag)) {
            // While a run fills the grid shown, its row count and the number of grids grow.
            const int n = m_pExecution->Grids().Current() > 0 ? m_pExecution->Grids().Current() : 1;
            if (CMSHFlexGrid* grid = m_pExecution->Grids().WindowOf(n); grid && grid->IsShown())
                m_pExecution->SetResultsPaneText(GetGridStatusText(grid, n));
        }
        FitStatusPane(3, m_pExecution->View().m_strResultsPaneText);
        show(3, m_pExecution->View().m_strResultsPaneText);
    }
    UpdateLineColumnPane();
    show(4, m_strLineColText);
}

void CChildFrame::UpdateLineColumnPane()
{
    // With no active pane, the previous text stays.
    wxWindow* active = m_pActivePane;
    if (!active)
        return;
    // Lines and columns are shown 1-based. The column counts characters from the line start rather
    // than byte positions, so multibyte characters count once.
    const auto caretText = [](wxStyledTextCtrl& edit) {
        const int pos = edit.GetCurrentPos();
        const int line = edit.LineFromPosition(pos);
        const int column = edit.CountCharacters(edit.PositionFromLine(line), pos);
        return wxString::Format("Ln %d, Col %d", line + 1, column + 1);
    };
    // The schema pane shows no position.
    if (active == m_pSchemaView && m_bSchemaShown) {
        m_strLineColText.clear();
    } else if (active == m_pResultView && m_bOutputShown && m_pResultView->IsGridVisible()) {
        CMSHFlexGrid* grid = m_pResultView->GetCurrentGrid();
        // The grid's row is shown as 0 when its store has no rows; the row and column are the
        // grid's own numbers.
        const int row = grid->GetStore()->m_nHasRows == 0 ? 0 : grid->GetRow();
        m_strLineColText = wxString::Format("Ln %d, Col %d", row, grid->GetCol());
    } else if (active == m_pResultView) {
        m_strLineColText = caretText(*m_pResultView);
    } else if (active == m_pEditorPane && GetQueryView() && GetQueryView()->GetEditCtrl()) {
        m_strLineColText = caretText(*GetQueryView()->GetEditCtrl());
    } else {
        // Any other pane leaves the text as it is and skips the fit.
        return;
    }
    FitStatusPane(4, m_strLineColText);
}

// ---- Showing and hiding panes ----

void CChildFrame::OnPaneKeys(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // Each shortcut needs exactly its one modifier: Alt+0 or Ctrl+M toggles the schema pane, Alt+2
    // toggles the output pane, and Alt+D focuses the database list.
    const bool alt = event.AltDown() && !event.ControlDown() && !event.ShiftDown();
    const bool ctrl = event.ControlDown() && !event.AltDown() && !event.ShiftDown();
    int command = 0;
    if ((alt && code == '0') || (ctrl && code == 'M'))
        command = ID_VIEW_SCHEMA;
    else if (alt && code == '2')
        command = ID_VIEW_OUTPUT;
    else if (alt && code == 'D')
        command = ID_FOCUS_DATABASE_LIST;
    if (!command) {
        event.Skip();
        return;
    }
    // Queued as menu events, so the same command handlers run as for the menu; any other key goes
    // on through Skip.
    wxQueueEvent(GetEventHandler(), new wxCommandEvent(wxEVT_MENU, command));
}

void CChildFrame::OnViewOutputCommand(wxCommandEvent&)
{
    // A key reaches here whatever the toolbar shows.
    if (IsViewOutputEnabled())
        OnViewOutput();
}

void CChildFrame::OnViewOutput()
{
    // Any print preview is closed first.
    ClosePrintPreview();
    if (m_bOutputShown) {
        // The active pane is read before the unsplit. Schema stays schema; focus in the results
        // pane moves to the schema pane if it is shown, else to the editor; anything else goes to
        // the editor.
        wxWindow* active = m_pActivePane;
        m_bOutputShown = 0;
        m_wndOuterSplitter->Unsplit(m_pResultView);
        if (active == m_pSchemaView)
            ActivateSchemaPane();
        else if (active == m_pResultView)
            m_bSchemaShown ? ActivateSchemaPane() : ActivateEditorPane();
        else
            ActivateEditorPane();
    } else {
        m_pResultView->Show();
        m_outerShare->SplitHorizontally(m_wndInnerSplitter, m_pResultView);
        m_bOutputShown = 1;
        // On showing, focus moves to the results only when there are grids or text to see.
        if (m_pExecution->Grids().Count() > 0 || m_pResultView->GetLength() > 0)
            ActivateResultsPane();
    }
    if (PaneOf(wxWindow::FindFocus()) == m_pSchemaView)
        m_pSchemaView->Refresh();
    UpdateStatusPanes();
}

bool CChildFrame::IsViewOutputEnabled()
{
    // Disabled in preview mode or while busy, and also when there are no grids, no messages and no
    // text.
    return !m_bPreviewMode && !m_pRunState->IsBusy() &&
           (m_pExecution->Grids().Count() > 0 || m_pRunState->HasMessages() || m_pResultView->GetLength() > 0);
}

void CChildFrame::OnUpdateViewOutput(wxUpdateUIEvent& event)
{
    event.Enable(IsViewOutputEnabled());
    event.Check(m_bOutputShown != 0);
}

void CChildFrame::OnViewSchema(wxCommandEvent&)
{
    if (m_bPreviewMode)
        return;
    ShowSchemaPane(!m_bSchemaShown);
    if (m_bSchemaShown)
        ActivateSchemaPane();
}

void CChildFrame::OnUpdateViewSchema(wxUpdateUIEvent& event)
{
    event.Enable(!m_bPreviewMode);
    event.Check(m_bSchemaShown != 0);
}

void CChildFrame::OnFocusDatabaseList(wxCommandEvent&)
{
    m_wndDatabaseList->SetFocus();
}

// ---- Moving the focus ----

void CChildFrame::ActivateEditorPane()
{
    ActivatePaneWindow(m_pEditorPane);
}

void CChildFrame::ActivateResultsPane()
{
    // Does nothing while the output pane is hidden. With a grid visible, its current row is
    // scrolled into view before the grid takes focus.
    if (!m_bOutputShown)
        return;
    m_pActivePane = m_pResultView;
    if (m_pResultView->IsGridVisible()) {
        CMSHFlexGrid* grid = m_pResultView->GetCurrentGrid();
        if (!grid->RowIsVisible(grid->GetRow()))
            grid->SetTopRow(grid->GetRow());
        grid->SetFocus();
    } else {
        m_pResultView->SetFocus();
    }
}

void CChildFrame::ActivateSchemaPane()
{
    // Does nothing while the schema pane is hidden.
    if (!m_bSchemaShown)
        return;
    ActivatePaneWindow(m_pSchemaView);
    m_pSchemaView->EnsureCaretVisible();
}

void CChildFrame::OnPaneCommand(wxCommandEvent& event)
{
    if (m_bPreviewMode)
        return;
    MoveFocusToPane(event.GetId() == ID_NEXT_PANE);
}

void CChildFrame::MoveFocusToPane(bool next)
{
    // Starts from the pane holding the focus, or from the remembered active pane when the focus is
    // outside the panes. Next cycles editor, results, schema, then back to the editor, skipping
    // hidden panes; Previous runs the other way. From the editor with no other pane shown, nothing
    // moves.
    wxWindow* focus = PaneOf(wxWindow::FindFocus());
    if (!focus)
        focus = m_pActivePane;
    if (focus == m_pSchemaView) {
        if (!next && m_bOutputShown)
            ActivateResultsPane();
        else
            ActivateEditorPane();
    } else if (focus == m_pResultView) {
        if (next && m_bSchemaShown)
            ActivateSchemaPane();
        else
            ActivateEditorPane();
    } else if (focus == m_pEditorPane) {
        if (next) {
            if (m_bOutputShown)
                ActivateResultsPane();
            else if (m_bSchemaShown)
                ActivateSchemaPane();
        } else if (m_bSchemaShown) {
            ActivateSchemaPane();
        } else if (m_bOutputShown) {
            ActivateResultsPane();
        }
    }
}

CGoToPane CChildFrame::GetGoToPane()
{
    CGoToPane pane;
    // Only the results pane (grid or text) and the editor fill the pane; anything else returns it
    // empty.
    if (m_pActivePane == m_pResultView && m_bOutputShown) {
        if (m_pResultView->IsGridVisible()) {
            CMSHFlexGrid* grid = m_pResultView->GetCurrentGrid();
            // The callbacks capture the grid pointer, so they act on the grid that was current
            // when the pane was built.
            pane.rowCount = [grid] { return static_cast<long>(grid->GetRows()); };
            pane.currentRow = [grid] { return static_cast<long>(grid->GetRow()); };
            pane.hasResults = CResultView::GetGridHasRows(grid) != 0;
            // Scrolls the row into view if needed, then selects it from column 1 to the last
            // column.
            pane.goToRow = [grid](long row) {
                const int target = static_cast<int>(row);
                if (!grid->RowIsVisible(target))
                    grid->SetTopRow(target);
                grid->SetSelection(target, 1, target, grid->GetCols() - 1);
            };
        } else {
            pane.text = m_pResultView;
        }
    } else if (m_pActivePane == m_pEditorPane && GetQueryView()) {
        pane.text = GetQueryView()->GetEditCtrl();
    }
    return pane;
}

bool CChildFrame::TryBefore(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    // Only menu and update-UI events take the routing below; all other events go to the base
    // class.
    if ((type != wxEVT_MENU && type != wxEVT_UPDATE_UI) || m_bDestroyed)
        return CChildFrameBase::TryBefore(event);
    // While a print preview takes the window no pane is active: the document decides who prints.
    const int id = event.GetId();
    // Print commands during a print preview go to the document first.
    if (m_pPreviewPane && (id == ID_FILE_PRINT || id == ID_FILE_PRINT_DIRECT)) {
        if (CTorvaneDoc* doc = GetQueryDoc(); doc && doc->ProcessEventLocally(event))
            return true;
    }
    // As the active view of a split window: the active pane sees its commands first, then the
    // document; the editor's own commands reach the editor only while it is the active pane.
    if (m_pActivePane && m_pActivePane != m_pEditorPane) {
        if (m_pActivePane->ProcessWindowEventLocally(event))
            return true;
        if (CTorvaneDoc* doc = GetQueryDoc(); doc && doc->ProcessEventLocally(event))
            return true;
    } else if (wxView* view = GetView(); view && view->ProcessEventLocally(event)) {
        return true;
    }
    // When nothing above handles it, the event goes to wxAuiMDIChildFrame::TryBefore.
    return wxAuiMDIChildFrame::TryBefore(event);
}
