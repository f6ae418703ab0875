/*
 * Turns each result set of an executed batch into a results-grid store and streams its rows,
 * column widths and type classes to the window through the run state's mailbox. Run drives
 * FillResultGrids. For each open result set it makes a store (CreateGrid), records names, widths
 * and cell readers (FillGridFromRecordset), and then runs FillRows. FillRows grows the store in
 * steps, appends one record per row, sizes the columns at row 25 and ends by posting the row
 * count. m_block, m_widths and m_reads carry state between these steps and are reset for each
 * result set.
 */
#include "GridWorker.h"

#include "BatchEndGuard.h"
#include "common/ErrorText.h"
#include "FieldValueText.h"
#include "GridGrowthFailure.h"
#include "MessagesBuffer.h"
#include "QueryCancel.h"
#include "TextWorker.h"
#include "Utf8.h"
#include "WorkerThread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <wx/log.h>

#include <algorithm>

namespace {

const char* const kLimitText = "Number of results grid generated reached the maximum\nlimit. The maximum limit is 1,500.";
const char* const kUnknownError = "An unknown error has occurred.";
const char* const kErrorsOccurred = "Errors occurred.";

constexpr int kFirstRows = 25;
constexpr int kRowStepSmall = 700;
constexpr int kRowStepLarge = 10000;
constexpr int kMaxColumnTwips = 5160;
// Every so many grids the worker waits until the window has taken its messages: a batch of many
// result sets then never gets far ahead of the window, whose event loop gets its turn between.
constexpr int kGridsBetweenWaits = 16;

// Counts the decimal digits of a non-negative value, e.g. 25 gives 2; it sets the width of the
// row-number column.
int Digits(int value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// Booleans sort as integers, while adBigInt and its unsigned form fall in the decimal class below.
bool IsIntegerClass(ado::DataTypeEnum type)
{
    switch (type) {
    case ado::adInteger:
    case ado::adUnsignedInt:
    case ado::adSmallInt:
    case ado::adUnsignedSmallInt:
    case ado::adTinyInt:
    case ado::adUnsignedTinyInt:
    case ado::adBoolean: return true;
    default: return false;
    }
}

bool IsDecimalClass(ado::DataTypeEnum type)
{
    switch (type) {
    case ado::adNumeric:
    case ado::adVarNumeric:
    case ado::adDecimal:
    case ado::adBigInt:
    case ado::adUnsignedBigInt:
    case ado::adSingle:
    case ado::adDouble:
    case ado::adCurrency: return true;
    default: return false;
    }
}

bool IsDateClass(ado::DataTypeEnum type)
{
    return type == ado::adDate || type == ado::adDBDate || type == ado::adDBTime || type == ado::adDBTimeStamp;
}

// The text of a value that could not be read or converted.
std::string ConversionFailureText(const _com_error& error)
{
    wxString text = GetComErrorText(error);
    // An error text that is empty after trimming becomes kUnknownError.
    text.Trim(true).Trim(false);
    return text.empty() ? std::string(kUnknownError) : text.utf8_string();
}

} // namespace

CGridWorker::CGridWorker(std::shared_ptr<CQueryRunState> state, Options options)
    : m_pState(std::move(state)), m_options(options), m_nPriority(options.priority)
{
}

void CGridWorker::SetPriority(int priority)
{
    if (priority == m_nPriority)
        return;
    m_nPriority = priority;
    // SYS_gettid names the calling thread, so this changes only the priority of the thread running
    // the worker. The early return above matters because AfterRow asks for a priority on every row
    // past 100.
    CWorkerThread::ApplyPriority(syscall(SYS_gettid), priority);
}

void CGridWorker::AppendMessage(const wxString& text)
{
    m_pState->AppendMessages(text);
}

int CGridWorker::WidthPixels(int characters) const
{
    // With 9 points, 15 twips per pixel and Extra 2, ten characters give 12 × 9 × 15 = 1620 twips,
    // which is 108 pixels. Fifty characters give 7020 twips, capped at 5160, which is 344 pixels.
    const int twips = std::min((characters + Extra()) * m_block.m_nFontPoints * m_block.m_nTwipsPerPixel, kMaxColumnTwips);
    return twips / std::max(m_block.m_nTwipsPerPixel, 1);
}

void CGridWorker::Run(const ado::RecordsetPtr& recordset, const _variant_t& recordsAffected)
{
    FillResultGrids(recordset, recordsAffected);
    // After a stop the last grid is marked complete and its count, header included, is posted
    // again. It is skipped when no data row was counted or when MakeRoom recorded a failure and
    // posted its own count.
    if (Stopped() && m_block.m_pCurrentGrid && m_block.m_nRowsInUse > 1 && m_block.m_strFailure.empty()) {
        m_block.m_pCurrentGrid->m_bComplete = true;
        PostGridRows(m_block.m_nRowsInUse);
    }
    if (m_block.m_pCurrentGrid && !m_block.m_bColumnsSized)
        SizeGridColumns();
}

void CGridWorker::FillResultGrids(ado::RecordsetPtr recordset, _variant_t recordsAffected)
{
    m_block.m_nRowsInUse = 0;
    m_block.m_bColumnsSized = false;
    m_block.m_nRowCapacity = kRowStepSmall;
    while (recordset && !Stopped()) {
        const long state = recordset->GetState();
        if (state == ado::adStateClosed) {
            // A VT_EMPTY count reads as -1 and is left out, so a statement without rows adds a
            // message only when the provider gave a count.
            const long affected = recordsAffected.vt == VT_EMPTY ? -1 : recordsAffected.ToLong();
            if (affected != -1)
                AppendMessage(wxString::Format("(%ld row(s) affected)", affected));
        } else if (state & ado::adStateOpen) {
            // Each open result set starts a fresh grid; the worker drops its reference to the
            // previous store, whose CCreateResultGrid message carried its own.
            m_block.m_pCurrentGrid.reset();
            m_block.m_nRowsInUse = 0;
            m_block.m_bColumnsSized = false;
            m_block.m_nRowCapacity = kRowStepSmall;
            const ado::FieldsPtr fields = recordset->GetFields();
            const long count = fields->GetCount();
            if (count > 0) {
                CreateGrid(count);
                CGridStore& grid = *m_block.m_pCurrentGrid;
                FillGridFromRecordset(*fields, count);
                int rows = 0;
                // An empty result, or a row limit of zero, gives a header plus one row
                // (m_nRowsInUse 2) marked as having no rows, with its columns sized from the field
                // names.
                if (recordset->IsBOF() || (m_options.rowLimit && m_options.maxRows == 0)) {
                    grid.m_nHasRows = 0;
                    grid.m_bComplete = true;
                    m_block.m_nRowsInUse = 2;
                    SizeGridColumns();
                } else {
                    rows = FillRows(*recordset, count);
                }
                // The returned-rows message is left out only when a stop cut off a result set that
                // had rows; an empty result still reports 0.
                if (!(Stopped() && grid.m_nHasRows != 0))
                    AppendMessage(wxString::Format("[%d row(s) returned (application specific)]", rows));
            }
        }
        // Only the first result set is read without multiple results or for a schema list.
        // NextRecordset also refreshes recordsAffected for the next closed result.
        if (Stopped() || !m_options.multipleResults || IsSchemaListKind(m_options.kind))
            break;
        recordset = recordset->NextRecordset(&recordsAffected);
    }
}

void CGridWorker::CreateGrid(long fields)
{
    // A refused count ends the batch with the 1,500-grid limit text.
    if (!m_pState->CountResultGrid(kMaxResultGrids))
        throw CGridError(kLimitText);
    std::shared_ptr<CGridStore> store;
    try {
        store = std::make_shared<CGridStore>(static_cast<size_t>(fields));
    } catch (const std::bad_alloc&) {
        throw CGridError(kGridCreateFailedText);
    }
    if (m_options.measures) {
        m_block.m_nFontPoints = m_options.measures->fontPoints;
        m_block.m_nTwipsPerPixel = m_options.measures->twipsPerPixel;
        m_block.m_bLargeFonts = m_options.measures->largeFonts;
    }
    const CCreateResultGrid message{static_cast<int>(fields + 1), store};
    // The pre-increment makes grids 16, 32, 48 and so on be sent, so the worker waits until the
    // window has taken the message, and a 0 result counts as taken. The other grids are only
    // posted. A refusal either way fails the grid.
    const bool taken = ++m_nGridsMade % kGridsBetweenWaits == 0 ? m_pState->Mailbox().Send(message) == 0
                                                                 : m_pState->Mailbox().Post(message);
    if (!taken)
        throw CGridError(kGridCreateFailedText);
    m_block.m_pCurrentGrid = std::move(store);
}

void CGridWorker::FillGridFromRecordset(const ado::Fields& fields, long count)
{
    CGridStore& grid = *m_block.m_pCurrentGrid;
    // Index 0 is the row-number column, starting at one digit; -1 stays on fields the loop below
    // did not reach before a stop.
    m_widths.assign(static_cast<size_t>(count) + 1, -1);
    m_widths[0] = 1;
    std::vector<int> pixels(static_cast<size_t>(count) + 1, WidthPixels(1));
    std::vector<int> integers, decimals, dates;
    m_reads.assign(static_cast<size_t>(count), CellRead::Text);
    for (long i = 0; i < count && !Stopped(); ++i) {
        const ado::FieldPtr field = fields.GetItem(i);
        const std::string name = field->GetName();
        grid.SetColumnName(static_cast<size_t>(i), name);
        const int length = static_cast<int>(utf8::CountCodePoints(name));
        m_widths[static_cast<size_t>(i) + 1] = length;
        pixels[static_cast<size_t>(i) + 1] = WidthPixels(length);
        const ado::DataTypeEnum type = field->GetType();
        const int column = static_cast<int>(i) + 1;
        if (IsIntegerClass(type))
            integers.push_back(column);
        else if (IsDecimalClass(type))
            decimals.push_back(column);
        else if (IsDateClass(type))
            dates.push_back(column);
        // Only booleans and the binary types get their own readers; dates and numbers are read as
        // text.
        if (type == ado::adBoolean)
            m_reads[static_cast<size_t>(i)] = CellRead::Boolean;
        else if (type == ado::adBinary || type == ado::adVarBinary || type == ado::adLongVarBinary)
            m_reads[static_cast<size_t>(i)] = CellRead::Bytes;
    }
    grid.SetColumnWidths(std::move(pixels));
    grid.SetTypeClasses(std::move(integers), std::move(decimals), std::move(dates));
}

void CGridWorker::MakeRoom(int rows)
{
    try {
        // Capacity counts the header row, so the store holds room for rows - 1 data rows.
        m_block.m_pCurrentGrid->ReserveRows(static_cast<size_t>(rows - 1));
        m_block.m_nRowCapacity = rows;
        return;
    } catch (const std::bad_alloc&) {
        // On out of memory the grid keeps its rows. It is marked complete and its count posted
        // with the growth flag, at least 2 so that an empty grid still shows one row, and then the
        // failure text is thrown.
        m_block.m_strFailure = BuildGridGrowthFailureText(wxSysErrorMsgStr(ENOMEM)).utf8_string();
    }
    m_block.m_pCurrentGrid->m_bComplete = true;
    PostGridRows(std::max(m_block.m_nRowsInUse, 2), true);
    throw CGridError(m_block.m_strFailure);
}

bool CGridWorker::PostGridRows(int rows, bool growthFailed)
{
    return m_pState->Mailbox().Post(CSetGridRows{rows, m_block.m_pCurrentGrid, growthFailed});
}

void CGridWorker::SetGridRows(int rows)
{
    if (!PostGridRows(rows))
        throw CGridError(kErrorsOccurred);
}

bool CGridWorker::CutBackAfterFailure(int rows)
{
    m_block.m_pCurrentGrid->m_bComplete = true;
    // The count includes the header. Columns are sized here only for 1 to 24 rows, because
    // AfterRow sizes at row 25 and zero rows leave nothing to measure.
    const bool resized = PostGridRows(rows + 1);
    if (rows > 0 && rows < kFirstRows)
        SizeGridColumns();
    return resized;
}

int CGridWorker::FillRows(ado::Recordset& recordset, long count)
{
    const std::vector<ado::FieldPtr> byteFields = ByteFields(recordset, count);
    if (!Stopped())
        StartFilling();

    int r = 0;
    // Under a row limit, fetched counts records read. With maxRows 3 the loop appends rows 1, 2
    // and 3 and breaks after the third with no MoveNext past it.
    long fetched = 1;
    std::string text;
    while (!Stopped() && !recordset.IsEOF()) {
        GrowForRow(r);
        ++r;
        m_block.m_nRowsInUse = r + 1;
        if (r <= kFirstRows)
            m_widths[0] = std::max(m_widths[0], Digits(r));
        AppendRow(recordset, count, byteFields, r, text);
        AfterRow(r);

        if (Stopped())
            break;
        if (m_options.rowLimit && fetched == m_options.maxRows) {
            m_block.m_nRowsInUse = static_cast<int>(m_options.maxRows) + 1;
            break;
        }
        MoveToNextRow(recordset, r);
        if (m_options.rowLimit)
            ++fetched;
    }

    // Reached after EOF, a stop or the row limit. Failures thrown above skip this, having posted
    // their own count.
    FinishRows(r);
    return r;
}

std::vector<ado::FieldPtr> CGridWorker::ByteFields(ado::Recordset& recordset, long count) const
{
    const ado::FieldsPtr fields = recordset.GetFields();
    std::vector<ado::FieldPtr> byteFields(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        if (m_reads[static_cast<size_t>(i)] == CellRead::Bytes)
            byteFields[static_cast<size_t>(i)] = fields->GetItem(i);
    }
    return byteFields;
}

void CGridWorker::StartFilling()
{
    SetPriority(THREAD_PRIORITY_ABOVE_NORMAL);
    MakeRoom(m_block.m_nRowCapacity);
    // With only the header counted, Run posts no count for a grid stopped before its first row.
    if (Stopped())
        m_block.m_nRowsInUse = 1;
}

void CGridWorker::GrowForRow(int rowsWritten)
{
    // Growth comes when the written rows fill capacity - 1. From 700 it comes at 699 rows to 1400,
    // then in steps of 700 while rowsWritten is below 10,000. The capacity of 9800 becomes 10500
    // at 9799 rows, then 20500 at 10499.
    if (rowsWritten < m_block.m_nRowCapacity - 1)
        return;
    const int step = rowsWritten < kRowStepLarge ? kRowStepSmall : kRowStepLarge;
    if (!Stopped())
        MakeRoom(m_block.m_nRowCapacity + step);
}

void CGridWorker::ReadCell(ado::Recordset& recordset, long index, const ado::FieldPtr& byteField,
                           std::string& text) const
{
    switch (m_reads[static_cast<size_t>(index)]) {
    case CellRead::Text: recordset.AppendCellText(index, text); break;
    case CellRead::Boolean: {
        const _variant_t value = recordset.GetCollect(index);
        // VT_BOOL becomes '1' or '0', any other non-null variant its own string form, and a null
        // leaves the cleared text empty.
        if (value.vt == VT_BOOL)
            text.assign(1, value.num.boolVal ? '1' : '0');
        else if (!value.IsNull())
            text = value.ToString();
        break;
    }
    case CellRead::Bytes:
        if (byteField->GetActualSize() >= 0)
            text = VariantToDisplayText(*byteField);
        break;
    }
}

void CGridWorker::AppendRow(ado::Recordset& recordset, long count, const std::vector<ado::FieldPtr>& byteFields,
                            int row, std::string& text)
{
    CGridStore& grid = *m_block.m_pCurrentGrid;
    for (long i = 0; i < count && !Stopped(); ++i) {
        text.clear();
        try {
            ReadCell(recordset, i, byteFields[static_cast<size_t>(i)], text);
        } catch (const _com_error& error) {
            // The row being written is closed first so that the store holds whole rows. The
            // failing row keeps the cells read before it, and the count posted includes it.
            grid.EndRow();
            CutBackAfterFailure(row);
            throw CGridError(ConversionFailureText(error));
        }
        grid.AppendCell(text);
        if (row <= kFirstRows) {
            int& width = m_widths[static_cast<size_t>(i) + 1];
            width = std::max(width, static_cast<int>(utf8::CountCodePoints(text)));
        }
    }
    grid.EndRow();
}

void CGridWorker::AfterRow(int row)
{
    // Columns are sized once during filling, at row 25; shorter grids are sized in FinishRows or
    // CutBackAfterFailure.
    if (row == kFirstRows)
        SizeGridColumns();
    else if (row > 100)
        SetPriority(m_options.priority);
}

void CGridWorker::MoveToNextRow(ado::Recordset& recordset, int rowsWritten)
{
    try {
        recordset.MoveNext();
    } catch (const _com_error&) {
        // The count message follows only when the cut-back post reached the window and no stop was
        // asked. The original _com_error is rethrown, and RunGridBatch turns it into the
        // connection's error text.
        if (CutBackAfterFailure(rowsWritten) && !Stopped())
            AppendMessage(wxString::Format("[%d row(s) returned (application specific)]", rowsWritten));
        throw;
    }
}

void CGridWorker::FinishRows(int rowsWritten)
{
    m_block.m_pCurrentGrid->m_bComplete = true;
    // A grid of 1 to 24 rows never reached AfterRow's sizing. Its widths are stored directly and
    // go out with the row count in one CSetGridRows, in place of the redraw pair.
    if (rowsWritten > 0 && rowsWritten < kFirstRows) {
        StoreColumnWidths();
        if (!m_pState->Mailbox().Post(CSetGridRows{rowsWritten + 1, m_block.m_pCurrentGrid, false, true}))
            throw CGridError(kErrorsOccurred);
    } else {
        SetGridRows(rowsWritten + 1);
    }
    SetPriority(m_options.priority);
}

void CGridWorker::SizeGridColumns()
{
    if (!m_block.m_pCurrentGrid)
        return;
    const std::shared_ptr<const CGridStore> grid = m_block.m_pCurrentGrid;
    m_pState->Mailbox().Post(CSetGridRedraw{false, grid});
    StoreColumnWidths();
    m_pState->Mailbox().Post(CSetGridRedraw{true, grid});
}

void CGridWorker::StoreColumnWidths()
{
    std::vector<int> pixels(m_widths.size());
    // A column still at -1 takes the width of the column before it, e.g. {2, 5, -1, 7} gives
    // pixels for 2, 5, 5 and 7 characters.
    int count = 43;
    for (size_t c = 0; c < m_widths.size(); ++c) {
        if (m_widths[c] >= 0)
            count = m_widths[c];
        pixels[c] = WidthPixels(count);
    }
    m_block.m_pCurrentGrid->SetColumnWidths(std::move(pixels));
    m_block.m_bColumnsSized = true;
}

int RunGridBatch(CExecutionBlock& block, const CGridWorker::Options& options)
{
    CQueryRunState& state = *block.state;
    ado::RecordsetPtr rs = block.recordset;
    int error = 0;
    // Errors after a stop are dropped; any error reported sets the returned flag to 1.
    const auto report = [&](const wxString& text) {
        if (state.IsStopRequested())
            return;
        state.AppendError(false, text, block.batchStart);
        error = 1;
    };
    try {
        _variant_t recordsAffected = block.recordsAffected;
        OpenBatchResult(block, rs, recordsAffected);
        CGridWorker worker(block.state, options);
        worker.Run(rs, recordsAffected);
    } catch (const _com_error& e) {
        WaitForCancelDone(state);
        report(GetConnectionErrorText(block.connection.get(), e));
    } catch (const std::bad_alloc&) {
        report("Out-of-Memory.");
    } catch (const CGridError& e) {
        report(wxString::FromUTF8(e.what()));
    } catch (...) {
        report("Errors occurred.");
    }
    // Every path, failures included, waits for a pending cancel and closes the recordsets before
    // returning.
    WaitForCancelDone(state);
    CloseBatchRecordsets(block, rs);
    return error;
}

void ExecuteToGridThreadProc(std::shared_ptr<CExecutionBlock> block, CGridWorker::Options options)
{
    RunBatchToItsEnd<CGridBatchDone>(std::move(block), false,
                                     [&options](CExecutionBlock& b) { return RunGridBatch(b, options); });
}
