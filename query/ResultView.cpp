/*
 * CResultView is the read-only text control of a query window's results pane; the run's current
 * grid, when there is one, lies on top of it. Each command bound in the constructor acts on the
 * grid while IsGridVisible is true and on the text otherwise, and the matching update handlers
 * switch menu items to follow. The run, its grid list, connection settings and status bar are all
 * reached through m_pFrame, while fonts and copy options shared by every window come from the
 * IQueryHost. Where the results text has added line ends (ShownBreaks), copying, saving and
 * searching take them out again so that the result matches the output as it was produced.
 */
#include "ResultView.h"

#include "BatchExecution.h"
#include "common/CommandIds.h"
#include "common/EditHelpers.h"
#include "common/FileException.h"
#include "common/FileHelpers.h"
#include "common/IdentifierText.h"
#include "common/ProfileFont.h"
#include "common/SettingsTable.h"
#include "common/OpenFailureBox.h"
#include "common/TVFontDialog.h"
#include "ExportDialogs.h"
#include "GridClipboardData.h"
#include "GridTextExport.h"
#include "GridViewContentsDlg.h"
#include "MSHFlexGrid.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "querycore/GridCopyText.h"
#include "querycore/GridSort.h"
#include "querycore/GridWorker.h"
#include "querycore/ReplacingFile.h"
#include "querycore/WorkbookExport.h"
#include "QueryHost.h"
#include "ResultCommands.h"
#include "ResultsHost.h"
#include "ResultTable.h"
#include "ResultsText.h"

#include <wx/frame.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/fontdata.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace {

const char* const kPleaseWait = "Please wait...";
const char* const kGridExportFilter = "Export Files (*.csv)|*.csv|All Files (*.*)|*.*|";
const char* const kClearAllQuestion = "The requested operation cannot be undone. Are you sure you wish to continue?";

// The text font the results view uses when "Result\Font" holds none.
LogFont DefaultResultFont()
{
    LogFont lf;
    // The default face is larger in large-fonts mode.
    lf.lfHeight = IsLargeFontsMode() ? -17 : -13;
    lf.lfWeight = 400;
    lf.lfFaceName = "Courier New";
    return lf;
}

} // namespace

CResultView::CResultView(wxWindow* parent, IResultsHost* frame)
    : wxStyledTextCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_pFrame(frame)
{
    SetReadOnly(true);
    SetMarginWidth(1, 0);
    SetUseHorizontalScrollBar(true);
    SetEOLMode(wxSTC_EOL_LF);
    // The output is never edited, so there is nothing to undo; collecting undo would only keep
    // copies of every piece of appended text.
    SetUndoCollection(false);
    // Nothing listens to changes of the text: large output then goes in without an event (and
    // a copy of the text) for every piece appended.
    SetModEventMask(0);
    SetWrapMode(settings::ReadInt(settings::ResultWrapWord) ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
    // The lines in sight keep their layout while output is appended below them: only the
    // line that grows is laid out again on each paint.
    SetLayoutCache(wxSTC_CACHE_PAGE);

    // The results font is shared by every window: the first view to be created loads it from the
    // profile, falling back to the default when the profile holds no height, and later views find
    // it already set and skip this.
    if (IQueryHost* main = GetHost(); main && !main->SharedSettings().m_fontResult.IsOk()) {
        LogFont lf;
        ReadProfileFont(settings::kResultFont, lf);
        if (lf.lfHeight == 0)
            lf = DefaultResultFont();
        main->SharedSettings().m_fontResult = lf.ToFont();
    }
    // Applied only after the shared font is settled, so the view starts in the shared font.
    ApplyFont();
    // The stored tab size is repaired (and written back) when it lies outside 1..64.
    m_nTabSize = settings::ReadInt(settings::ResultTabSize);
    SetEditTabStops(*this, m_nTabSize);

    UseReadingKeys();

    Bind(wxEVT_SIZE, &CResultView::OnSize, this);
    Bind(wxEVT_SET_FOCUS, &CResultView::OnSetFocus, this);
    Bind(wxEVT_KEY_DOWN, &CResultView::OnKeyDown, this);
    Bind(wxEVT_CONTEXT_MENU, &CResultView::OnContextMenu, this);
    // Grid events propagate up from the grid child windows as command events, which is how clicks
    // on the grid reach these handlers.
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &CResultView::OnGridRightClick, this);
    Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &CResultView::OnGridRightClick, this);
    Bind(wxEVT_MENU, &CResultView::OnEditCopy, this, ID_EDIT_COPY);
    Bind(wxEVT_MENU, &CResultView::OnEditSelectAll, this, ID_EDIT_SELECT_ALL);
    Bind(wxEVT_MENU, &CResultView::OnEditClearAll, this, ID_EDIT_CLEAR_ALL);
    Bind(wxEVT_MENU, &CResultView::OnFileSaveAs, this, ID_FILE_SAVE_AS);
    Bind(wxEVT_MENU, &CResultView::OnSaveSelection, this, ID_SAVE_SELECTION);
    Bind(wxEVT_MENU, &CResultView::OnFormatFont, this, ID_FORMAT_FONT);
    Bind(wxEVT_MENU, &CResultView::OnWordWrap, this, ID_VIEW_WORD_WRAP);
    Bind(wxEVT_MENU, &CResultView::OnMatchBrace, this, ID_EDIT_MATCH_BRACE);
    Bind(wxEVT_MENU, &CResultView::OnRefresh, this, ID_REFRESH);
    Bind(wxEVT_MENU, &CResultView::OnEditFind, this, ID_EDIT_FIND);
    Bind(wxEVT_MENU, &CResultView::OnEditFindNext, this, ID_EDIT_FIND_NEXT);
    // Any child taking the focus, the grid included, makes the view decide what to do with an open
    // find dialog.
    Bind(wxEVT_CHILD_FOCUS, &CResultView::OnActivateView, this);
    Bind(wxEVT_MENU, &CResultView::OnSortCommand, this, ID_SORT_ASCENDING);
    Bind(wxEVT_MENU, &CResultView::OnSortCommand, this, ID_SORT_DESCENDING);
    Bind(wxEVT_MENU, &CResultView::OnSortCommand, this, ID_SORT_SELECTION_ASCENDING);
    Bind(wxEVT_MENU, &CResultView::OnSortCommand, this, ID_SORT_SELECTION_DESCENDING);
    Bind(wxEVT_MENU, &CResultView::OnViewContents, this, ID_VIEW_CONTENTS);
    for (int id : {ID_SORT_ASCENDING, ID_SORT_DESCENDING, ID_SORT_SELECTION_ASCENDING, ID_SORT_SELECTION_DESCENDING,
                   ID_VIEW_CONTENTS})
        Bind(wxEVT_UPDATE_UI, &CResultView::OnUpdateGridMenuCommand, this, id);
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &CResultView::OnGridLabelLeftClick, this);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CResultView::OnGridCellDoubleClick, this);
    Bind(wxEVT_MENU, &CResultView::OnGoToErrorBatch, this, ID_GO_TO_ERROR_BATCH);
    Bind(wxEVT_LEFT_DCLICK, &CResultView::OnLButtonDblClk, this);
    Bind(wxEVT_MENU, &CResultView::OnFilePrint, this, ID_FILE_PRINT);
    Bind(wxEVT_MENU, &CResultView::OnFilePrint, this, ID_FILE_PRINT_DIRECT);
    Bind(wxEVT_MENU, &CResultView::OnFilePrintPreview, this, ID_FILE_PRINT_PREVIEW);
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
        Bind(wxEVT_UPDATE_UI, &CResultView::OnUpdatePrint, this, id);
    // The casts are needed because the ids come from different unnamed enums and the initializer
    // list needs a single element type.
    for (int id : {int(ID_EDIT_COPY), int(ID_EDIT_SELECT_ALL), int(ID_FILE_SAVE_AS), int(ID_SAVE_SELECTION),
                   int(ID_VIEW_WORD_WRAP), int(ID_EDIT_MATCH_BRACE), int(ID_EDIT_CLEAR_ALL), int(ID_REFRESH),
                   int(ID_FORMAT_FONT), int(ID_EDIT_FIND), int(ID_EDIT_FIND_NEXT), int(ID_GO_TO_ERROR_BATCH)})
        Bind(wxEVT_UPDATE_UI, &CResultView::OnUpdateCommand, this, id);
    // These commands never apply to results, so they are kept disabled while this view handles
    // their update.
    for (int id : {ID_FILE_SAVE, ID_EDIT_PASTE, ID_EDIT_CUT, ID_EDIT_REPLACE, ID_FILE_SAVE_ALL})
        Bind(wxEVT_UPDATE_UI, &CResultView::OnDisabledCommand, this, id);
}

CResultView::~CResultView()
{
    CSharedFind::Get().Forget(*this);
}

IQueryHost* CResultView::GetHost() const
{
    // Null when the view has no frame.
    return m_pFrame ? m_pFrame->GetHost() : nullptr;
}

void CResultView::SetOutputText(const wxString& text)
{
    SetReadOnlyText(*this, text);
}

const CLongLineBreaks* CResultView::ShownBreaks() const
{
    return m_pFrame ? m_pFrame->GetExecution().ResultsText().ShownBreaks() : nullptr;
}

wxString CResultView::GetOutputText() const
{
    const CLongLineBreaks* breaks = ShownBreaks();
    if (!breaks)
        return GetText();
    // The control's raw reads are not marked const, though they change nothing.
    const wxCharBuffer text = const_cast<CResultView*>(this)->GetTextRaw();
    // The raw UTF-8 bytes are mapped back through the breaks so the added line ends are dropped.
    return wxString::FromUTF8(breaks->Output(std::string_view(text.data(), text.length())));
}

wxString CResultView::GetOutputSelection() const
{
    // The control's reads are not all marked const, though they change nothing.
    auto& self = const_cast<CResultView&>(*this);
    const CLongLineBreaks* breaks = ShownBreaks();
    const int from = GetSelectionStart(), to = GetSelectionEnd();
    // When no added line end falls inside the selection, the control's own selected text is
    // already correct.
    if (!breaks || breaks->AddedBetween(from, to) == 0)
        return self.GetSelectedText();
    const wxCharBuffer text = self.GetTextRangeRaw(from, to);
    // The start offset tells Output which added line ends fall inside the range.
    return wxString::FromUTF8(breaks->Output(std::string_view(text.data(), text.length()), from));
}

// ---- Grids ----

bool CResultView::IsGridVisible() const
{
    return m_pCurrentGrid && m_pCurrentGrid->IsShown();
}

int CResultView::GetGridHasRows(const CMSHFlexGrid* grid)
{
    return grid ? grid->GetStore()->m_nHasRows.load() : 0;
}

void CResultView::ShowGrid()
{
    if (!m_pCurrentGrid)
        return;
    // Hiding and showing again, then raising, puts the grid back on top of the text; freezing
    // keeps the text control from painting in between, and the refresh and update after the thaw
    // paint the grid at once.
    Freeze();
    m_pCurrentGrid->Hide();
    m_pCurrentGrid->Show();
    m_pCurrentGrid->Raise();
    m_pCurrentGrid->SetFocus();
    Thaw();
    m_pCurrentGrid->Refresh();
    m_pCurrentGrid->Update();
}

void CResultView::OnSize(wxSizeEvent& event)
{
    // Skipped first so the control still does its own resizing.
    event.Skip();
    // The grid is fitted to the client area unless making room for rows failed, in which case it
    // is left as it is.
    if (m_pCurrentGrid && m_pFrame && !m_pFrame->GetExecution().View().m_grids.IsFailed()) {
        const wxSize size = GetClientSize();
        m_pFrame->ForceWindowSize(m_pCurrentGrid, size.x, size.y);
        m_pCurrentGrid->SetRedraw(true);
        m_pCurrentGrid->RefreshGrid();
        m_pCurrentGrid->Raise();
    }
    Refresh();
}

void CResultView::OnSetFocus(wxFocusEvent& event)
{
    if (IsGridVisible()) {
        // Pass the focus on once this focus change is over.
        CallAfter([this] {
            if (IsGridVisible() && wxWindow::FindFocus() == this)
                ShowGrid();
        });
    }
    event.Skip();
}

// ---- The grids of a run ----

std::function<void()> CResultView::GridWorker(std::shared_ptr<CExecutionBlock> block, int priority)
{
    // Every grid-mode run starts by clearing the failure flag, which turns the grid commands back
    // on.
    m_pFrame->GetExecution().Grids().SetFailed(false);
    CGridWorker::Options options;
    options.rowLimit = m_pFrame->Connection().m_bRowLimit != 0;
    options.maxRows = m_pFrame->Connection().m_nMaxRows;
    options.multipleResults = block->multipleResults;
    options.kind = block->queryKind;
    options.priority = priority;
    options.measures = m_pFrame->GridMeasures();
    // The options are captured by value and the block stays alive inside the closure until it
    // runs. The block is moved out when the function runs, so the returned function is meant to be
    // called only once.
    return [block, options]() mutable { ExecuteToGridThreadProc(std::move(block), options); };
}

int CResultView::GetGridCount() const
{
    return m_pFrame->GetExecution().View().m_grids.Count();
}

bool CResultView::IsBatchHeld() const
{
    return m_pFrame->GetExecution().View().m_grids.IsFailed();
}

bool CResultView::IsFilling() const
{
    const auto& grids = m_pFrame->GetExecution().View().m_grids.All();
    // Only the last grid is looked at: the run is still filling while that grid's store is not
    // complete.
    return !grids.empty() && !grids.back().store->m_bComplete.load();
}

bool CResultView::IsGridFailed() const
{
    return m_pFrame->GetExecution().View().m_grids.IsFailed();
}

void CResultView::ShowResults()
{
    m_pFrame->ShowResults();
}

bool CResultView::ShowGrid(int n)
{
    CMSHFlexGrid* grid = m_pFrame->GetResultGrid(n);
    // When there is no grid n, the current grid and the status bar are left as they were.
    if (!grid)
        return false;
    m_pFrame->GetExecution().Grids().SetCurrent(n);
    m_pFrame->UpdateGridStatus(grid, n);
    return true;
}

void CResultView::HideAllGrids()
{
    m_pFrame->HideAllGrids();
}

void CResultView::DestroyAllGrids()
{
    m_pFrame->DestroyAllGrids();
}

void CResultView::EndRun()
{
    for (const CResultGridList::Entry& grid : m_pFrame->GetExecution().View().m_grids.All()) {
        // exchange marks each store complete and reports whether it already was, so each grid that
        // is still open and has a window is brought up to date with its store once; grids without
        // a window only get the flag.
        if (!grid.store->m_bComplete.exchange(true) && grid.window)
            grid.window->SyncWithStore();
    }
}

// ---- Text ----

void CResultView::SetWordWrap(bool on)
{
    if (on) {
        SetWrapMode(wxSTC_WRAP_WORD);
        // With word wrap nothing runs past the right edge, so the view goes back to the left edge
        // instead of staying scrolled sideways.
        SetXOffset(0);
    } else {
        SetWrapMode(wxSTC_WRAP_NONE);
    }
}

void CResultView::SetTabSize(int tabSize)
{
    m_nTabSize = tabSize;
    SetEditTabStops(*this, m_nTabSize);
}

void CResultView::ApplyFont()
{
    IQueryHost* main = GetHost();
    // Without a host, or before the shared font is set, the default font is used.
    wxFont font = main && main->SharedSettings().m_fontResult.IsOk() ? main->SharedSettings().m_fontResult : DefaultResultFont().ToFont();
    int from = GetSelectionStart(), to = GetSelectionEnd();
    StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    // StyleClearAll spreads the default style to every style; the tab stops are set again after
    // the font changes and the selection is put back afterwards.
    StyleClearAll();
    SetEditTabStops(*this, m_nTabSize);
    SetSelection(from, to);
    Refresh();
}

std::string CResultView::TextForSave(const wxString& text, bool tabsAsSpaces, int tabSize)
{
    const std::string utf8 = text.utf8_string();
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 16);
    // Every line end becomes CR LF: a lone CR, a lone LF and a CR LF pair each give one CR LF.
    // With tabsAsSpaces each tab becomes tabSize spaces, whatever its column, so "a\tb\n" with
    // size 4 becomes "a    b\r\n"; a negative size gives no spaces.
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\r') {
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else if (c == '\t' && tabsAsSpaces) {
            out.append(static_cast<size_t>(std::max(tabSize, 0)), ' ');
        } else {
            out += c;
        }
    }
    return out;
}

bool CResultView::SaveText(const wxString& path, wxString& error) const
{
    // The saved text is the output with the added line ends removed, not the control's text as it
    // is shown.
    const std::string bytes =
        TextForSave(GetOutputText(), settings::ReadInt(settings::ResultSaveTabsAsSpaces) != 0, m_nTabSize);
    // A failed write (disk full) keeps the file that was there.
    try {
        ReplacingFile file(path.utf8_string());
        file.Write(bytes);
        file.Commit();
    } catch (const std::filesystem::filesystem_error& e) {
        error = GetFileExceptionText(CFileException::ErrnoToCause(e.code().value()));
        return false;
    }
    return true;
}

CGridCopyText CResultView::MakeGridCopyText(bool names) const
{
    const CMSHFlexGrid* grid = m_pCurrentGrid;
    // Without a grid the range is empty (rows 1 to 0).
    if (!grid)
        return CGridCopyText(1, 1, 0, 0, {}, [](int, int) { return std::string_view(); });
    // The selection corners are the cursor cell and the anchor cell, put in order whichever way
    // the selection was made.
    const int top = std::min(grid->GetRow(), grid->GetRowSel());
    int bottom = std::max(grid->GetRow(), grid->GetRowSel());
    const int left = std::min(grid->GetCol(), grid->GetColSel());
    const int right = std::max(grid->GetCol(), grid->GetColSel());
    // A result set without rows shows one empty row that is no data.
    if (GetGridHasRows(grid) == 0)
        bottom = top - 1;
    std::vector<std::string> columnNames;
    if (names)
        for (int c = left; c <= right; ++c)
            columnNames.push_back(grid->GetColumnName(c));
    // The text is written when it is pasted, perhaps after the grid is sorted again or gone:
    // the reader keeps the store and the order of the rows as they are now.
    const CResultTable& table = *grid->GetResultTable();
    auto reader = std::make_shared<const CGridStore::Reader>(*grid->GetStore());
    return CGridCopyText(top, left, bottom, right, std::move(columnNames),
                         [store = grid->GetStore(), reader, order = table.GetOrder(),
                          shown = table.GetShownRows()](int row, int col) -> std::string_view {
                             // Grid rows and columns count from 1 (row 0 is the header), the
                             // store's from 0; rows beyond the shown count at copy time give
                             // nothing, so rows the store gains later are not pasted.
                             if (row < 1 || col < 1 || static_cast<size_t>(row - 1) >= shown)
                                 return {};
                             return reader->GetCell(CGridSort::StoreRow(order, static_cast<size_t>(row - 1)),
                                                    static_cast<size_t>(col - 1));
                         });
}

std::string CResultView::GetGridSelectionText(bool names) const
{
    return MakeGridCopyText(names).Text();
}

void CResultView::CopyText()
{
    const CLongLineBreaks* breaks = ShownBreaks();
    if (!breaks || breaks->AddedBetween(GetSelectionStart(), GetSelectionEnd()) == 0) {
        Copy();
        return;
    }
    // The control's own copy would take the line ends it shows.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(GetOutputSelection()));
        wxTheClipboard->Close();
    }
}

void CResultView::CopyGridSelection()
{
    IQueryHost* main = GetHost();
    // Column names are included when there is no host to ask.
    CGridCopyText text = MakeGridCopyText(main ? main->SharedSettings().m_bCopyColNames : true);
    if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object, and the text is written only when
        // something asks for it.
        wxTheClipboard->SetData(new CGridClipboardData(std::move(text)));
        wxTheClipboard->Close();
    }
}

// ---- Commands ----

void CResultView::OnEditCopy(wxCommandEvent&)
{
    if (!IsGridVisible()) {
        CopyText();
        return;
    }
    // The status bar shows the wait message while the copy is built.
    m_pFrame->SetFindStatusText(kPleaseWait);
    if (m_pFrame->GetExecution().IsExecuting())
        m_pCurrentGrid->Refresh();
    CopyGridSelection();
    if (m_pFrame->GetExecution().IsExecuting())
        m_pCurrentGrid->Refresh();
    m_pFrame->SetFindStatusText(wxString());
}

void CResultView::OnEditSelectAll(wxCommandEvent&)
{
    if (!IsGridVisible()) {
        SelectAll();
        return;
    }
    // The selection runs from row and column 1 to the last ones, leaving out the fixed header row
    // and column 0; ShowGrid then gives the grid the focus and repaints it.
    m_pCurrentGrid->SetSelection(1, 1, m_pCurrentGrid->GetRows() - 1, m_pCurrentGrid->GetCols() - 1);
    ShowGrid();
}

void CResultView::OnEditClearAll(wxCommandEvent&)
{
    // The grids and buffers belong to the running worker until the run ends, a Find in Files
    // search's hits point at the lines it is still appending, and the results stay as they are
    // while their print preview shows.
    if (m_pFrame->GetExecution().View().m_grids.IsFailed() || m_pFrame->GetExecution().IsBusy() || m_pFrame->IsPrintPreviewActive())
        return;
    // Nothing is cleared unless the user answers Yes.
    if (TVMessageBox(kClearAllQuestion, wxYES_NO | wxICON_QUESTION, this) != wxID_YES)
        return;
    wxBusyCursor wait;
    m_pFrame->SetFindStatusText(kPleaseWait);
    CBatchExecution& execution = m_pFrame->GetExecution();
    if (!IsGridVisible()) {
        // The flag tells ClearShownOutput whether the pane is titled "Messages", compared without
        // regard to case.
        execution.ClearShownOutput(m_pFrame->GetExecution().View().m_strResultsPaneText.IsSameAs("Messages", false));
        execution.ResetErrorTags();
        execution.ResultsText().ClearView();
        Refresh();
    } else {
        m_pFrame->ActivateEditorPane();
        execution.ClearResults();
        m_pFrame->ActivateEditorPane();
    }
    // A Messages mode command is built here and handed straight to the results text's handler, not
    // sent through the event system.
    wxCommandEvent messagesMode(wxEVT_MENU, ID_MESSAGES_MODE);
    execution.ResultsText().OnMessagesMode(messagesMode);
    // The pane titles go back to their first state only once both the text output and the grid
    // list are empty.
    if (execution.IsOutputEmpty() && execution.View().m_grids.IsEmpty())
        execution.ResetPaneTexts();
    // When grids and text are both gone while the output pane shows, OnViewOutput is called.
    if (execution.View().m_grids.IsEmpty() && GetLength() == 0 && m_pFrame->IsOutputPaneShown())
        m_pFrame->OnViewOutput();
    m_pFrame->SetFindStatusText(wxString());
    m_pFrame->UpdateStatusPanes();
}

void CResultView::OnFileSaveAs(wxCommandEvent&)
{
    if (IsGridVisible()) {
        SaveGrid(false);
        return;
    }
    // While this view's print preview is on, text Save As does nothing.
    if (m_bPrintPreview)
        return;
    CSettingsStore& store = CSettingsStore::Get();
    wxString folder = settings::ReadString(settings::ExportInitialDir, store);
    // With no remembered folder, the dialog opens in the temporary folder.
    if (folder.empty())
        folder = GetTempFolder();
    wxFileDialog dialog(this, "Save As", folder, "Untitled.txt", "Output Files (*.txt)|*.txt|All Files (*.*)|*",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) {
        SetFocus();
        return;
    }
    wxFileName chosen(dialog.GetPath());
    // A name typed without an extension is a text file; the desktop's dialog asked about
    // replacing the name as typed, so an existing file under the completed name is asked about here.
    if (!chosen.HasExt()) {
        chosen.SetExt("txt");
        if (chosen.FileExists() &&
            TVMessageBox(chosen.GetFullPath() + " already exists.\nDo you want to replace it?",
                         wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, this) != wxID_YES) {
            SetFocus();
            return;
        }
    }
    const wxString path = chosen.GetFullPath();
    // The chosen file's folder is remembered as the starting folder for the next save or export.
    settings::WriteString(settings::ExportInitialDir, wxFileName(path).GetPathWithSep(), store);
    wxString error;
    // On failure the path and the file error text are shown together in one message box.
    if (!SaveText(path, error))
        TVMessageBox(wxString::Format("'%s'\n", path) + error, wxOK | wxICON_STOP, this);
    SetFocus();
}

void CResultView::OnSaveSelection(wxCommandEvent&)
{
    if (IsGridVisible())
        SaveGrid(true);
}

std::string CResultView::GetGridExportText(bool selectionOnly, const std::string& delimiter, bool names,
                                           bool exportToExcel) const
{
    const CMSHFlexGrid* grid = m_pCurrentGrid;
    if (!grid)
        return std::string();
    // The whole grid is rows and columns 1 to the last, without the fixed header row and column 0.
    CGridRange range{1, 1, grid->GetRows() - 1, grid->GetCols() - 1};
    if (selectionOnly) {
        range.top = std::min(grid->GetRow(), grid->GetRowSel());
        range.bottom = std::max(grid->GetRow(), grid->GetRowSel());
        range.left = std::min(grid->GetCol(), grid->GetColSel());
        range.right = std::max(grid->GetCol(), grid->GetColSel());
    } else if (GetGridHasRows(grid) == 0) {
        // A result set without rows saves its names only.
        range.bottom = 0;
    }
    std::vector<std::string> columnNames;
    if (names)
        for (int c = range.left; c <= range.right; ++c)
            columnNames.push_back(grid->GetColumnName(c));
    // Cells are read from the grid as it is now, since the export is written before this call
    // returns.
    return GridExportText(range, columnNames, [grid](int row, int col) { return grid->GetCellText(row, col); },
                          delimiter, exportToExcel);
}

void CResultView::SaveGrid(bool selectionOnly)
{
    if (m_pFrame->GetExecution().IsExecuting())
        m_pCurrentGrid->Refresh();
    wxString folder = settings::ReadString(settings::ExportInitialDir);
    if (folder.empty())
        folder = GetTempFolder();
    // A separator is added so the folder and the name built from the SQL text join into one path.
    if (!folder.EndsWith("/"))
        folder += "/";
    const wxString name = MakeFileNameFromText(m_pFrame->GetExecution().View().m_strSqlText, wxString(), wxString());
    CExportDlg dialog(this, selectionOnly ? "Save Selection" : "Save Grid Results", kGridExportFilter, folder + name);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The main window is repainted after the dialog closes, before the possibly long write under
    // the busy cursor.
    if (IQueryHost* main = GetHost()) {
        main->GetHostWindow()->Refresh();
        main->GetHostWindow()->Update();
    }
    const wxString path = dialog.m_strPath;
    {
        wxBusyCursor wait;
        m_pFrame->SetFindStatusText(kPleaseWait);
        try {
            ReplacingFile file(path.utf8_string());
            file.Write(GetGridExportText(selectionOnly, dialog.m_strDelimiter.utf8_string(), dialog.m_bColumnNames != 0,
                                         dialog.m_bExportToExcel != 0));
            file.Commit();
        } catch (const std::filesystem::filesystem_error& e) {
            m_pFrame->SetFindStatusText(wxString());
            TVMessageBox(wxString::Format("'%s'\n", path) +
                             GetFileExceptionText(CFileException::ErrnoToCause(e.code().value())),
                         wxOK | wxICON_STOP, this);
            SetFocus();
            return;
        }
        // When the Excel option is set and the workbook opens, the status is cleared and the focus
        // is left where the opened file puts it; in every other case the view takes the focus
        // back.
        if (dialog.m_bExportToExcel && OpenGridExportInSpreadsheet(path, dialog.m_strDelimiter, dialog.m_bColumnNames != 0)) {
            m_pFrame->SetFindStatusText(wxString());
            return;
        }
        m_pFrame->SetFindStatusText(wxString());
    }
    SetFocus();
}

bool CResultView::OpenGridExportInSpreadsheet(const wxString& path, const wxString& delimiter, bool names)
{
    std::string error;
    std::string workbook;
    // The header row stays in view when there is one.
    if (!ExportToExcel(path.utf8_string(), names, delimiter.utf8_string(), error, -1, workbook)) {
        m_pFrame->SetFindStatusText(wxString());
        // An empty error text is replaced by a general message; the delimited file already written
        // stays.
        TVMessageBox(wxString::FromUTF8(error.empty() ? std::string("Errors occurred.") : error), wxOK | wxICON_STOP, this);
        return false;
    }
    const wxString file = wxString::FromUTF8(workbook);
    // The workbook is opened by the desktop; a failure to open it is reported through
    // ShowSavedFileOpenFailure.
    ShellOpenFile(file, ShowSavedFileOpenFailure(this, file));
    return true;
}

void CResultView::OnFormatFont(wxCommandEvent&)
{
    if (IsGridVisible())
        OnFormatGridFont();
    else
        OnFormatTextFont();
}

void CResultView::OnFormatGridFont()
{
    // While a run goes on, the grid is repainted before and after the dialog.
    if (m_pFrame->GetExecution().IsExecuting())
        m_pCurrentGrid->Refresh();
    wxFontData data;
    data.SetInitialFont(m_pCurrentGrid->GetGridFont());
    CTVFontDialog dialog(this, data);
    dialog.m_strCaption = "Grid Font";
    const bool chosen = dialog.ShowModal() == wxID_OK;
    if (m_pFrame->GetExecution().IsExecuting())
        m_pCurrentGrid->Refresh();
    if (!chosen)
        return;
    const wxFont font = dialog.GetFontData().GetChosenFont();
    IQueryHost* main = GetHost();
    if (main) {
        // The choice is stored for every window and written to the profile; for example a 10-point
        // font is kept as 100000.
        main->SharedSettings().m_lfGrid = LogFont::FromFont(font);
        main->SharedSettings().m_nGridBold = font.GetWeight() >= wxFONTWEIGHT_BOLD;
        // The size is kept in ten-thousandths of a point, as the grids report it.
        main->SharedSettings().m_nGridSize = font.GetPointSize() * 10000;
        WriteProfileFont(settings::kGridFont, main->SharedSettings().m_lfGrid, true, main->SharedSettings().m_nGridBold, main->SharedSettings().m_nGridSize);
    }
    // Every window sizes its later columns with the new font.
    m_pFrame->SetGridFontEverywhere(font);
}

void CResultView::OnFormatTextFont()
{
    IQueryHost* main = GetHost();
    wxFontData data;
    data.SetInitialFont(main && main->SharedSettings().m_fontResult.IsOk() ? main->SharedSettings().m_fontResult : GetFont());
    CTVFontDialog dialog(this, data);
    dialog.m_strCaption = "Results in Text Font";
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxFont font = dialog.GetFontData().GetChosenFont();
    // Without a host only this view's style changes, and nothing is saved.
    if (!main) {
        StyleSetFont(wxSTC_STYLE_DEFAULT, font);
        StyleClearAll();
        return;
    }
    main->SharedSettings().m_fontResult = font;
    m_pFrame->ApplyResultFontEverywhere();
    WriteProfileFont(settings::kResultFont, LogFont::FromFont(font));
}

void CResultView::OnWordWrap(wxCommandEvent&)
{
    if (!IsGridVisible())
        SetWordWrap(!IsWordWrap());
}

void CResultView::OnMatchBrace(wxCommandEvent&)
{
    if (!IsGridVisible() && IsBraceAtCaret(*this))
        MatchBrace(*this);
}

void CResultView::OnUpdateCommand(wxUpdateUIEvent& event)
{
    // While the preview shows, only saving stays (the grid's own Save As).
    if (m_pFrame->IsPrintPreviewActive() && event.GetId() != ID_FILE_SAVE_AS) {
        event.Enable(false);
        return;
    }
    const bool grid = IsGridVisible();
    const bool hasText = GetLength() > 0;
    switch (event.GetId()) {
    // Text copy needs a non-empty selection; in a grid there is always a current cell to copy.
    case ID_EDIT_COPY: event.Enable(grid || GetSelectionStart() != GetSelectionEnd()); break;
    case ID_EDIT_SELECT_ALL:
    case ID_FILE_SAVE_AS: event.Enable(grid || hasText); break;
    case ID_SAVE_SELECTION: event.Enable(grid); break;
    case ID_FORMAT_FONT: event.Enable(true); break;
    case ID_EDIT_FIND: event.Enable(!grid); break;
    // Find Next also needs some remembered find text.
    case ID_EDIT_FIND_NEXT: event.Enable(!grid && hasText && !CSharedFind::Get().State().GetFindText().empty()); break;
    case ID_VIEW_WORD_WRAP:
        event.Enable(!grid);
        event.Check(IsWordWrap());
        break;
    case ID_EDIT_MATCH_BRACE: event.Enable(!grid && IsBraceAtCaret(*this)); break;
    case ID_EDIT_CLEAR_ALL:
        // Clear All follows the same rule as OnEditClearAll, and also needs a grid or some text.
        event.Enable(!m_pFrame->GetExecution().View().m_grids.IsFailed() && !m_pFrame->GetExecution().IsBusy() && (grid || hasText));
        break;
    case ID_REFRESH: event.Enable(IsRefreshEnabled()); break;
    case ID_GO_TO_ERROR_BATCH: event.Enable(IsGoToErrorBatchEnabled()); break;
    default: break;
    }
}

bool CResultView::IsRefreshEnabled() const
{
    // Refresh applies only to the text view, during a run on an open connection, and only once
    // there are messages to show.
    if (IsGridVisible() || !m_pFrame->IsConnectionOpen() || !m_pFrame->GetExecution().IsExecuting())
        return false;
    return m_pFrame->GetExecution().HasMessages();
}

void CResultView::OnRefresh(wxCommandEvent&)
{
    if (!IsRefreshEnabled())
        return;
    CResultsText& text = m_pFrame->GetExecution().ResultsText();
    // The current selection is recorded in the results text before ShowMessages replaces what the
    // view shows.
    text.m_nSavedSelStart = GetSelectionStart();
    text.m_nSavedSelEnd = GetSelectionEnd();
    text.ShowMessages();
}

void CResultView::OnEditFind(wxCommandEvent&)
{
    if (!IsGridVisible())
        CSharedFind::Get().Show(*this, true);
}

void CResultView::OnEditFindNext(wxCommandEvent&)
{
    if (!IsGridVisible() && !CSharedFind::Get().State().GetFindText().empty())
        CSharedFind::Get().FindNext(*this);
}

void CResultView::OnActivateView(wxChildFocusEvent& event)
{
    event.Skip();
    CSharedFind& find = CSharedFind::Get();
    if (!find.IsOpen())
        return;
    // The text view keeps a Find-only dialog; a replace dialog, or any dialog while the grid is
    // shown, is closed.
    if (find.IsFindOnly() && !IsGridVisible())
        find.Serve(*this);
    else
        find.Close();
}

void CResultView::CloseFindDialog()
{
    wxWindow* focus = wxWindow::FindFocus();
    // Only a focus inside this view or one of its children closes the dialog.
    if (focus && (focus == this || IsDescendant(focus)))
        CSharedFind::Get().Close();
}

bool CResultView::FindNext(const wxString& text, int flags)
{
    CSharedFind& find = CSharedFind::Get();
    // The dialog's wxFR_ flags are passed on as case, whole-word and direction; on failure the
    // not-found notice is shown here.
    if (find.Find(*this, text, flags & wxFR_MATCHCASE, flags & wxFR_WHOLEWORD, flags & wxFR_DOWN))
        return true;
    find.TextNotFound(this);
    return false;
}

long CResultView::SearchText(const wxString& find, int flags, long from, long to)
{
    const long found = CSharedFind::SearchRange(*this, find, flags, from, to);
    const CLongLineBreaks* breaks = ShownBreaks();
    const std::string needle = find.utf8_string();
    // Without added line ends, or with an empty search text, the control's own answer stands.
    if (!breaks || needle.empty())
        return found;
    const long size = static_cast<long>(needle.size());
    const bool down = from <= to;
    const long low = std::min(from, to), high = std::max(from, to);
    // A case-insensitive match compares bytes with ASCII tolower, so bytes from 0x80 up must match
    // exactly; isWord counts every such byte as part of a word, so letters encoded as several
    // bytes count as word characters.
    const bool matchCase = flags & wxSTC_FIND_MATCHCASE, wholeWord = flags & wxSTC_FIND_WHOLEWORD;
    const auto same = [matchCase](char a, char b) {
        return matchCase ? a == b
                         : std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    const auto isWord = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (static_cast<unsigned char>(c) & 0x80);
    };
    // The control cannot see a match that an added line end cuts in two. Such a match better
    // than the control's crosses an added line end before the control's match going down, or
    // after it going up; those are looked at in the order of the search.
    const long scanFrom = !down && found >= 0 ? std::max(low, found) : low;
    const long scanTo = down && found >= 0 ? std::min(high, found + size) : high;
    // A range of fewer than two bytes cannot hold a match split by an added line end.
    if (scanTo <= scanFrom + 1)
        return found;
    // first is the index of the first added line end after scanFrom, and count is how many fall
    // before scanTo; going up they are visited from the last one back.
    const size_t first = breaks->AddedBetween(0, static_cast<size_t>(scanFrom) + 1);
    const size_t count = breaks->AddedBetween(static_cast<size_t>(scanFrom) + 1, static_cast<size_t>(scanTo));
    for (size_t n = 0; n < count; ++n) {
        const long cut = static_cast<long>(breaks->AddedAt(down ? first + n : first + count - 1 - n));
        // Each window of shown text reaches a few bytes beyond a full match length on both sides
        // of the cut, enough for the whole-word check to see the characters next to a match.
        const long windowFrom = std::max(low, cut - size - 4), windowTo = std::min(high, cut + size + 5);
        const wxCharBuffer shown = GetTextRangeRaw(static_cast<int>(windowFrom), static_cast<int>(windowTo));
        const std::string text =
            breaks->Output(std::string_view(shown.data(), shown.length()), static_cast<size_t>(windowFrom));
        const long base = static_cast<long>(breaks->ToOutput(static_cast<size_t>(windowFrom)));
        const long at = static_cast<long>(breaks->ToOutput(static_cast<size_t>(cut)));
        // Output starts of a match that crosses the cut, in the order of the search.
        const long lowest = std::max(base, at - size + 1);
        const long highest = std::min(at - 1, base + static_cast<long>(text.size()) - size);
        for (long i = 0; i <= highest - lowest; ++i) {
            const long start = down ? lowest + i : highest - i;
            const size_t offset = static_cast<size_t>(start - base);
            bool match = true;
            for (size_t k = 0; match && k < needle.size(); ++k)
                match = same(text[offset + k], needle[k]);
            if (match && wholeWord)
                match = (offset == 0 || !isWord(text[offset - 1])) &&
                        (offset + needle.size() >= text.size() || !isWord(text[offset + needle.size()]));
            if (!match)
                continue;
            // The match is turned back into shown offsets, its end taken from its last byte plus
            // one, so the span includes the added line end inside it.
            const long shownStart = static_cast<long>(breaks->ToShown(static_cast<size_t>(start)));
            const long shownEnd = static_cast<long>(breaks->ToShown(static_cast<size_t>(start + size - 1))) + 1;
            // A match the control found earlier in search order wins over this one.
            if (found >= 0 && (down ? shownStart > found : shownStart < found))
                return found;
            // The target is set as the control's own search would set it, so the caller selects
            // the span found here.
            SetTargetStart(static_cast<int>(shownStart));
            SetTargetEnd(static_cast<int>(shownEnd));
            return shownStart;
        }
    }
    return found;
}

void CResultView::OnDisabledCommand(wxUpdateUIEvent& event)
{
    // Always disabled.
    event.Enable(false);
}
