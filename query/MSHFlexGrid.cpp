/*
 * Presents a result store as a wxGrid, through a CResultTable, in control coordinates that are one
 * more than wxGrid's own on each axis. From construction on, a timer calls SyncWithStore every
 * kSyncMilliseconds. Each call shows the new rows up to the row limit, applies the column widths
 * the store publishes when their generation changes, widens the row-number column as the numbers
 * grow, and stops the timer once nothing is left to learn. SetRows lowers the limit and syncs at
 * once. Keyboard handling moves the cursor itself and forwards copy, select-all and the context
 * menu to the parent window.
 */
#include "MSHFlexGrid.h"

#include "common/CommandIds.h"
#include "ResultTable.h"

#include <wx/dcclient.h>

#include <algorithm>

CMSHFlexGrid::CMSHFlexGrid(wxWindow* parent, std::shared_ptr<CGridStore> store)
    : wxGrid(parent, kControlId, wxPoint(0, 0), parent->GetClientSize(), wxWANTS_CHARS | wxHSCROLL | wxVSCROLL),
      m_pStore(std::move(store)),
      m_timer(this)
{
    m_pTable = new CResultTable(m_pStore);
    // With true, the grid takes ownership of the table and deletes it; m_pTable only borrows it.
    SetTable(m_pTable, true, wxGridSelectCells);
    EnableEditing(false);
    EnableDragRowSize(false);
    // A long text stays inside its own cell and ends in "..." where it is cut: column widths
    // come from the first rows, and a value cut at the cell's edge would read as another one
    // ("19999" for "199999").
    SetDefaultCellFitMode(wxGridFitMode::Ellipsize(wxELLIPSIZE_END));
    SetColLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    SetRowLabelAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    SetGridLineColour(wxColour(0xC0, 0xC0, 0xC0));
    SetTabBehaviour(Tab_Wrap);

    Bind(wxEVT_TIMER, &CMSHFlexGrid::OnTimer, this);
    Bind(wxEVT_KEY_DOWN, &CMSHFlexGrid::OnKeyDown, this);
    // The timer runs from construction until SyncWithStore finds the store complete and fully
    // shown.
    m_timer.Start(kSyncMilliseconds);
}

CMSHFlexGrid::~CMSHFlexGrid()
{
    // Stopping first keeps a timer event from reaching a grid that is being torn down.
    m_timer.Stop();
}

int CMSHFlexGrid::GetRows() const
{
    // One row is added for the header row.
    return GetNumberRows() + 1;
}

void CMSHFlexGrid::SetRows(int n)
{
    // Values below 2 count as 2. For example, SetRows(101) allows 100 data rows, and SetRows(0)
    // allows 1.
    m_nRowLimit = static_cast<size_t>(std::max(n, 2) - 1);
    SyncWithStore();
}

int CMSHFlexGrid::GetCols() const
{
    return GetNumberCols() + 1;
}

void CMSHFlexGrid::SyncWithStore()
{
    // A true result means the number of rows shown changed, which may need a wider row-number
    // column.
    const bool changed = m_pTable->SyncRows(m_nRowLimit);
    unsigned generation = 0;
    // Widths are copied only when the store's generation has moved. widths[0] is the row-number
    // column and widths[c] is data column c - 1; entries past the grid's columns are ignored.
    if (m_pStore->GetColumnWidthsGeneration() != m_nWidthGeneration) {
        const std::vector<int> widths = m_pStore->GetColumnWidths(&generation);
        m_nWidthGeneration = generation;
        if (!widths.empty())
            SetRowLabelSize(widths[0]);
        for (size_t c = 1; c < widths.size() && c <= static_cast<size_t>(GetNumberCols()); ++c)
            SetColSize(static_cast<int>(c - 1), widths[c]);
        // Setting this to zero makes FitRowLabels measure again, since the new row-label width may
        // be too narrow for the numbers.
        m_nLabelDigits = 0;
    }
    if (changed || m_nLabelDigits == 0)
        FitRowLabels();
    // All three must hold. For example, with a complete store of 500 rows and a limit of 100, the
    // timer stops once 100 rows are shown and the widths are current.
    if (m_pStore->m_bComplete.load(std::memory_order_acquire) &&
        m_pTable->GetShownRows() == std::min(m_pStore->GetRowCount(), m_nRowLimit) &&
        m_nWidthGeneration == m_pStore->GetColumnWidthsGeneration())
        m_timer.Stop();
}

void CMSHFlexGrid::FitRowLabels()
{
    // Counts the decimal digits of the shown row count: 1234 gives 4, and 0 to 9 give 1.
    size_t digits = 1;
    for (size_t rows = m_pTable->GetShownRows(); rows >= 10; rows /= 10)
        ++digits;
    // The column only widens here; the same or fewer digits leave it unchanged.
    if (digits <= m_nLabelDigits)
        return;
    m_nLabelDigits = digits;
    wxClientDC dc(GetGridRowLabelWindow());
    dc.SetFont(GetLabelFont());
    // The width is a run of '8's as long as the number, plus 10 pixels of padding.
    const int needed = dc.GetTextExtent(wxString('8', digits)).GetWidth() + 10;
    if (needed > GetRowLabelSize())
        SetRowLabelSize(needed);
}

void CMSHFlexGrid::OnTimer(wxTimerEvent&)
{
    SyncWithStore();
}

wxString CMSHFlexGrid::GetTextMatrix(int row, int col) const
{
    if (row < 0 || col < 0 || col >= GetCols())
        return wxString();
    // Row 0 holds the column labels, and the corner cell (0, 0) is empty.
    if (row == 0)
        return col == 0 ? wxString() : m_pTable->GetColLabelValue(col - 1);
    if (col == 0)
        return m_pTable->GetRowLabelValue(row - 1);
    return CResultTable::FullText(GetCellText(row, col));
}

std::string_view CMSHFlexGrid::GetCellText(int row, int col) const
{
    // The header row and the row-number column have no store text, so they give an empty view.
    if (row < 1 || col < 1)
        return {};
    return m_pTable->GetCell(static_cast<size_t>(row - 1), static_cast<size_t>(col - 1));
}

std::string CMSHFlexGrid::GetColumnName(int col) const
{
    return col < 1 ? std::string() : m_pStore->GetColumnName(static_cast<size_t>(col - 1));
}

void CMSHFlexGrid::OnKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    const bool ctrl = event.ControlDown();
    const bool shift = event.ShiftDown();
    // Ctrl+C, Ctrl+Insert and Ctrl+A become menu commands handed straight to the parent's handler,
    // not to the grid.
    if (ctrl && !shift && (code == 'C' || code == 'A' || code == WXK_INSERT)) {
        wxCommandEvent command(wxEVT_MENU, code == 'A' ? ID_EDIT_SELECT_ALL : ID_EDIT_COPY);
        command.SetEventObject(this);
        GetParent()->GetEventHandler()->ProcessEvent(command);
        return;
    }
    // The menu key and Shift+F10 open the results view's menu for the grid, at the current cell.
    if (code == WXK_MENU || (code == WXK_F10 && shift && !ctrl)) {
        wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, GetId(), wxDefaultPosition);
        menu.SetEventObject(this);
        GetParent()->GetEventHandler()->ProcessEvent(menu);
        return;
    }
    // Scrolls only when the row is out of view, then makes the cell current and clears any
    // selection.
    const auto goTo = [this](int row, int col) {
        if (!RowIsVisible(row))
            SetTopRow(row);
        SetCurrentCell(row, col);
    };
    // Enter moves down a row. Shift+Enter moves up a row but stops at the first data row.
    // Ctrl+Enter is left for the default handling.
    if ((code == WXK_RETURN || code == WXK_NUMPAD_ENTER) && !ctrl) {
        if (!shift)
            MoveCursorDown(false);
        else if (GetRow() != 1)
            goTo(GetRow() - 1, GetCol());
        return;
    }
    if (MoveByKey(code, ctrl, shift))
        return;
    // Tab at the last column wraps to column 1 of the next row and scrolls to the left edge.
    // Shift+Tab at column 1 wraps to the last column of the previous row. At the first or last
    // cell the key is consumed and nothing moves.
    if (code == WXK_TAB && !ctrl) {
        const int row = GetRow(), col = GetCol();
        if (!shift) {
            if (col < GetCols() - 1) {
                MoveCursorRight(false);
            } else if (row < GetRows() - 1) {
                goTo(row + 1, 1);
                // The -1 leaves the vertical scroll position as it is.
                Scroll(0, -1);
            }
        } else if (col != 1) {
            if (!ColIsVisible(col - 1))
                SetLeftCol(col - 1);
            SetCurrentCell(row, col - 1);
        } else if (row > 1) {
            goTo(row - 1, GetCols() - 1);
            Scroll(GetVirtualSize().GetWidth(), -1);
        }
        return;
    }
    event.Skip();
}

bool CMSHFlexGrid::MoveByKey(int code, bool ctrl, bool shift)
{
    // These are wxGrid counts without the header, and positions here are 0-based; a missing cursor
    // (-1) counts as row 0.
    const int rows = GetNumberRows();
    const int cols = GetNumberCols();
    const int row = std::max(GetGridCursorRow(), 0);
    const auto moveTo = [&](int toRow, int toCol) {
        // In a grid with no rows or no columns, Home and End are still consumed but move nothing.
        if (rows == 0 || cols == 0)
            return;
        // The anchor is the cell before the move, so Shift selects from there to the target.
        const wxGridCellCoords anchor(row, std::max(GetGridCursorCol(), 0));
        if (!shift)
            ClearSelection();
        GoToCell(toRow, toCol);
        if (shift)
            SelectBlock(anchor, wxGridCellCoords(toRow, toCol));
    };
    switch (code) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        ctrl ? MoveCursorUpBlock(shift) : MoveCursorUp(shift);
        return true;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        ctrl ? MoveCursorDownBlock(shift) : MoveCursorDown(shift);
        return true;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        ctrl ? MoveCursorLeftBlock(shift) : MoveCursorLeft(shift);
        return true;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        ctrl ? MoveCursorRightBlock(shift) : MoveCursorRight(shift);
        return true;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        // Page Up and Page Down ignore Shift and Ctrl.
        MovePageUp();
        return true;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        MovePageDown();
        return true;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        // Home goes to column 0 of the current row, and Ctrl+Home to cell (0, 0). End and Ctrl+End
        // mirror this with the last column and the last row.
        moveTo(ctrl ? 0 : row, 0);
        return true;
    case WXK_END:
    case WXK_NUMPAD_END:
        moveTo(ctrl ? rows - 1 : row, cols - 1);
        return true;
    default:
        return false;
    }
}

// ---- Current cell and selection ----

int CMSHFlexGrid::GetRow() const
{
    return std::max(GetGridCursorRow(), 0) + 1;
}

int CMSHFlexGrid::GetCol() const
{
    return std::max(GetGridCursorCol(), 0) + 1;
}

int CMSHFlexGrid::GetRowSel() const
{
    const int row = GetGridCursorRow();
    const int col = GetGridCursorCol();
    for (const wxGridBlockCoords& block : GetSelectedBlocks()) {
        // Returns the block's other row edge, in control coordinates. For a block over 0-based
        // rows 2 to 5, a cursor on row 2 gives 6 and a cursor on row 5 gives 3.
        if (block.Contains(wxGridCellCoords(row, col)))
            return (row == block.GetTopRow() ? block.GetBottomRow() : block.GetTopRow()) + 1;
    }
    return GetRow();
}

int CMSHFlexGrid::GetColSel() const
{
    const int row = GetGridCursorRow();
    const int col = GetGridCursorCol();
    for (const wxGridBlockCoords& block : GetSelectedBlocks()) {
        if (block.Contains(wxGridCellCoords(row, col)))
            return (col == block.GetLeftCol() ? block.GetRightCol() : block.GetLeftCol()) + 1;
    }
    return GetCol();
}

void CMSHFlexGrid::SetCurrentCell(int row, int col)
{
    // Equal ends only clear the selection and move the cursor.
    SetSelection(row, col, row, col);
}

void CMSHFlexGrid::SetSelection(int row, int col, int rowSel, int colSel)
{
    // Both lambdas turn a control coordinate into a 0-based grid index, clamped to the data. With
    // 11 rows, row 0 becomes 0 and row 50 becomes 9.
    const auto clampRow = [this](int r) { return std::clamp(r, 1, GetRows() - 1) - 1; };
    const auto clampCol = [this](int c) { return std::clamp(c, 1, std::max(GetCols() - 1, 1)) - 1; };
    ClearSelection();
    SetGridCursor(clampRow(row), clampCol(col));
    // A block is selected only when the two corners differ.
    if (row != rowSel || col != colSel)
        SelectBlock(clampRow(row), clampCol(col), clampRow(rowSel), clampCol(colSel));
}

void CMSHFlexGrid::SetTopRow(int row)
{
    row = std::clamp(row, 1, GetRows() - 1);
    int unitX = 0, unitY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    // Scroll takes scroll units, so the row's top pixel is divided by pixels per unit. A unit of 0
    // means the grid does not scroll, and nothing happens.
    if (unitY > 0)
        Scroll(-1, GetRowTop(row - 1) / unitY);
}

int CMSHFlexGrid::GetLeftCol() const
{
    return std::max(GetFirstFullyVisibleColumn(), 0) + 1;
}

void CMSHFlexGrid::SetLeftCol(int col)
{
    col = std::clamp(col, 1, std::max(GetCols() - 1, 1));
    int unitX = 0, unitY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    if (unitX > 0)
        Scroll(GetColLeft(col - 1) / unitX, -1);
}

bool CMSHFlexGrid::RowIsVisible(int row) const
{
    if (row < 1 || row >= GetRows())
        return false;
    // A row counts as visible when its cell in the first fully visible column is even partly in
    // view.
    return IsVisible(row - 1, std::max(GetFirstFullyVisibleColumn(), 0), false);
}

bool CMSHFlexGrid::ColIsVisible(int col) const
{
    if (col < 1 || col >= GetCols())
        return false;
    return IsVisible(std::max(GetFirstFullyVisibleRow(), 0), col - 1, false);
}

// ---- Appearance ----

int CMSHFlexGrid::TwipsPerPixel(const wxWindow& window)
{
    const int dpi = window.GetDPI().GetWidth();
    // Uses integer division: 96 dpi gives 15, 120 gives 12 and 144 gives 10. A zero DPI counts as
    // 96.
    return 1440 / (dpi > 0 ? dpi : 96);
}

int CMSHFlexGrid::GetColWidthTwips(int col) const
{
    if (col < 0 || col >= GetCols())
        return 0;
    // Column 0 is the row-number column; 100 pixels at 96 dpi are 1500 twips.
    return (col == 0 ? GetRowLabelSize() : GetColSize(col - 1)) * GetTwipsPerPixel();
}

void CMSHFlexGrid::SetRedraw(bool on)
{
    // BeginBatch and EndBatch nest by count, so repeated calls with the same state are skipped to
    // keep them paired.
    if (on == m_bRedraw)
        return;
    m_bRedraw = on;
    if (on)
        EndBatch();
    else
        BeginBatch();
}

void CMSHFlexGrid::RefreshGrid()
{
    ForceRefresh();
}

void CMSHFlexGrid::SetGridFont(const wxFont& font)
{
    if (!font.IsOk())
        return;
    SetDefaultCellFont(font);
    SetLabelFont(font);
    wxClientDC dc(GetGridWindow());
    dc.SetFont(font);
    const int height = dc.GetCharHeight();
    // Rows are the font's height plus 6 pixels and the header row plus 8; true also resizes the
    // rows that exist already.
    SetDefaultRowSize(height + 6, true);
    SetColLabelSize(height + 8);
    // This makes FitRowLabels measure in the new font, though it only ever widens the column.
    m_nLabelDigits = 0;
    FitRowLabels();
    ForceRefresh();
}

wxFont CMSHFlexGrid::GetGridFont() const
{
    return GetDefaultCellFont();
}

void CMSHFlexGrid::SetBackColor(const wxColour& colour)
{
    SetDefaultCellBackgroundColour(colour);
    // The grid window's own background is changed too, so the space beyond the last cells matches
    // the cells.
    GetGridWindow()->SetBackgroundColour(colour);
    ForceRefresh();
}
