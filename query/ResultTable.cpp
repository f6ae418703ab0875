/*
 * Serves a wx grid's cells out of a CGridStore: the grid sees only the rows that SyncRows has let
 * in, never fewer than one, and every shown row is turned into a store row through StoreRow, so
 * sorting changes order without copying cells. Cell and column name text is decoded from UTF-8
 * leniently; cells are cut to a display length and flattened to one line, and the sorted column's
 * label gets a direction mark. SyncRows is what the caller must call as the store grows or
 * shrinks; it tells the attached view through wx table messages.
 */
#include "ResultTable.h"

#include "querycore/Utf8.h"

#include <algorithm>

namespace {

// Decodes UTF-8 leniently: a malformed sequence becomes U+FFFD instead of emptying the text.
wxString Decode(std::string_view text)
{
    // Empty input returns at once, so an empty result below always means the input was not valid
    // UTF-8.
    if (text.empty())
        return wxString();
    wxString decoded = wxString::FromUTF8(text.data(), text.size());
    if (!decoded.empty())
        return decoded;
    // Slow path: the text is rebuilt one code point at a time; the extra reserve leaves a little
    // room for replacement characters that are longer than the bytes they replace.
    std::string valid;
    valid.reserve(text.size() + 8);
    for (size_t pos = 0; pos < text.size();)
        utf8::Append(valid, utf8::Next(text, pos));
    return wxString::FromUTF8(valid.data(), valid.size());
}

} // namespace

CResultTable::CResultTable(std::shared_ptr<CGridStore> store) : m_pStore(std::move(store)) {}

bool CResultTable::SyncRows(size_t limit)
{
    // Returns false when the shown count is unchanged, so the caller can skip any redraw.
    const size_t rows = std::min(m_pStore->GetRowCount(), limit);
    if (rows == m_nShownRows)
        return false;
    // The counts go through GetNumberRows, which never drops below 1: going from 0 to 1 shown row
    // sends no message (1 before, 1 after), while 0 to 5 appends 4 rows and 5 to 2 deletes 3 rows
    // starting at position 2.
    const int before = GetNumberRows();
    m_nShownRows = rows;
    const int after = GetNumberRows();
    // Without an attached view only the count changes; with one, the grid must be told or its row
    // count falls out of step with the table.
    if (wxGrid* grid = GetView()) {
        if (after > before) {
            wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, after - before);
            grid->ProcessTableMessage(message);
        } else if (after < before) {
            wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, after, before - after);
            grid->ProcessTableMessage(message);
        }
    }
    return true;
}

std::string_view CResultTable::GetCell(size_t row, size_t col) const
{
    // Rows the store holds but SyncRows has not yet admitted read as empty.
    if (row >= m_nShownRows)
        return {};
    return m_pStore->GetCell(StoreRow(row), col);
}

void CResultTable::SetSortMark(int col, bool ascending)
{
    m_nSortMarkCol = col;
    m_bSortMarkAscending = ascending;
}

int CResultTable::GetNumberRows()
{
    // A table with no shown rows still reports one row, the placeholder that GetRowLabelValue
    // labels "0".
    return static_cast<int>(std::max<size_t>(m_nShownRows, 1));
}

int CResultTable::GetNumberCols()
{
    return static_cast<int>(m_pStore->GetColumnCount());
}

wxString CResultTable::GetValue(int row, int col)
{
    // Negative or not yet shown rows and negative columns give empty text instead of reaching the
    // store.
    if (row < 0 || static_cast<size_t>(row) >= m_nShownRows || col < 0)
        return wxString();
    return DisplayText(GetCell(static_cast<size_t>(row), static_cast<size_t>(col)));
}

void CResultTable::SetValue(int, int, const wxString&)
{
    // Results are read-only.
}

bool CResultTable::IsEmptyCell(int row, int col)
{
    if (row < 0 || static_cast<size_t>(row) >= m_nShownRows || col < 0)
        return true;
    return GetCell(static_cast<size_t>(row), static_cast<size_t>(col)).empty();
}

wxString CResultTable::GetRowLabelValue(int row)
{
    // A result set without rows labels only the placeholder row, with "0"; any other row gets no
    // label.
    if (m_pStore->m_nHasRows.load(std::memory_order_relaxed) == 0)
        return row == 0 ? wxString("0") : wxString();
    // A row keeps its number when a sort moves it, as its other cells do.
    if (row >= 0 && static_cast<size_t>(row) < m_nShownRows)
        return wxString::Format("%zu", StoreRow(static_cast<size_t>(row)) + 1);
    return wxString();
}

wxString CResultTable::GetColLabelValue(int col)
{
    if (col < 0)
        return wxString();
    // The name is decoded afresh on every call; only the sorted column gets a mark, " >" when
    // ascending and " <" when descending.
    const wxString name = Decode(m_pStore->GetColumnName(static_cast<size_t>(col)));
    if (col != m_nSortMarkCol)
        return name;
    return name + (m_bSortMarkAscending ? " >" : " <");
}

// The cut keeps at most kMaxShownChars code points, at a code point boundary. Text without CR, LF
// or tab is decoded as it is; otherwise each of them becomes one space and CR LF together becomes
// one, so "a\r\nb\tc" shows as "a b c".
wxString CResultTable::DisplayText(std::string_view text)
{
    // Cut at a character boundary once the text is certainly longer than what is shown.
    std::string_view shown = text.substr(0, utf8::OffsetOfCodePoint(text, kMaxShownChars));
    if (shown.find_first_of("\r\n\t") == std::string_view::npos)
        return Decode(shown);
    std::string line;
    line.reserve(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        const char c = shown[i];
        if (c == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n')
            continue; // CR LF is one break
        line += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    }
    return Decode(line);
}

// The whole text without cutting or flattening, for uses that need the complete cell value.
wxString CResultTable::FullText(std::string_view text)
{
    return Decode(text);
}
