/*
 * Runs one command's text on an ODBC statement and hands out its results one after another. Start
 * allocates the statement (and, for drivers whose cancel closes the cursor, a spare one to cancel
 * on), executes the first statement and loads the first result. NextResult and MoveNext then walk
 * results and row blocks. Every driver call runs inside a Busy scope counted under m_mutex, so
 * Close can interrupt it and wait for it to end. Cancel and TimeOut only set atomic flags and
 * interrupt; Check turns those flags into the error of the next call.
 */
#include "Execution.h"

#include "OdbcConnection.h"
#include "QueryWatchdog.h"
#include "StatementSplitter.h"
#include "Unicode.h"

namespace ado::detail {

namespace {

constexpr const char* kCancelled = "Operation has been cancelled by the user.";

// The pointer is valid only while s lives and is not resized.
SQLWCHAR* W(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

} // namespace

// Refuses once Close has begun or before Start made the handle; otherwise counts one more call
// under way.
Execution::Busy::Busy(Execution& e) : m_e(e)
{
    std::lock_guard lock(e.m_mutex);
    if (e.m_closing || e.m_hstmt == SQL_NULL_HSTMT)
        ThrowAdo(adErrObjectClosed, kClosedText, &e.m_connection->ErrorCollection());
    ++e.m_busy;
}

Execution::Busy::~Busy()
{
    std::lock_guard lock(m_e.m_mutex);
    // The last call to end wakes a Close waiting on m_idle.
    if (--m_e.m_busy == 0)
        m_e.m_idle.notify_all();
}

Execution::Execution(std::shared_ptr<OdbcConnection> connection, std::string commandText, long maxRecords,
                     long blockRows, long timeoutSeconds)
    : m_connection(std::move(connection)), m_text(std::move(commandText)), m_maxRecords(maxRecords),
      m_blockRows(blockRows), m_timeout(timeoutSeconds)
{
}

Execution::~Execution()
{
    Close();
}

bool Execution::IsClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_hstmt == SQL_NULL_HSTMT;
}

void Execution::WithStatement(const std::function<void(SQLHSTMT)>& f)
{
    Busy busy(*this);
    f(m_hstmt);
}

void Execution::Start()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closing)
            ThrowAdo(adErrObjectClosed, kClosedText, &m_connection->ErrorCollection());
        // Allocated under m_mutex so that a Cancel or Close on another thread sees either no
        // handle or a whole one.
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_connection->Handle(), &m_hstmt))) {
            m_hstmt = SQL_NULL_HSTMT;
            ThrowOdbc(SQL_HANDLE_DBC, m_connection->Handle(), &m_connection->ErrorCollection());
        }
        // Made now: a cancel must not have to allocate while another thread is in the driver.
        if (m_connection->Traits().cancelClosesCursor &&
            !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_connection->Handle(), &m_interruptHstmt))) {
            m_interruptHstmt = SQL_NULL_HSTMT;
            // FreeHandle drops m_hstmt as well, so a failed Start leaves the execution closed.
            FreeHandle();
            ThrowOdbc(SQL_HANDLE_DBC, m_connection->Handle(), &m_connection->ErrorCollection());
        }
    }
    Busy busy(*this);
    // A Cancel that came before Start: Check throws the cancel error whatever the code.
    if (m_cancelled)
        Check(SQL_ERROR);
    if (m_maxRecords > 0)
        SQLSetStmtAttrW(m_hstmt, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_maxRecords)), 0);
    if (m_timeout > 0)
        SQLSetStmtAttrW(m_hstmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_timeout)), 0);
    const DriverTraits& traits = m_connection->Traits();
    if (traits.singleStatement)
        m_statements = SplitStatements(m_text);
    if (m_statements.empty())
        m_statements.push_back(m_text);
    m_statementIndex = 0;
    ExecuteStatement(0);
    LoadResult();
}

void Execution::ExecuteStatement(size_t index)
{
    // The watchdog acts only while some shared_ptr still owns the execution, so a late deadline
    // after destruction does nothing.
    std::weak_ptr<Execution> weak = weak_from_this();
    WatchdogScope watchdog(m_timeout, [weak] {
        if (auto e = weak.lock())
            e->TimeOut();
    });
    const DriverTraits& traits = m_connection->Traits();
    // Masked only as it runs: one statement's copy at a time.
    std::string masked;
    std::string_view statement = m_statements[index];
    if (traits.scansForSemicolons) {
        masked = MaskSemicolons(statement);
        statement = masked;
    }
    SQLRETURN rc;
    if (traits.utf8Ansi) {
        // The driver only reads the text it is given.
        rc = SQLExecDirect(m_hstmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(statement.data())),
                           static_cast<SQLINTEGER>(statement.size()));
    } else {
        std::u16string text = ToWide(statement);
        // The masked copy is dropped before the driver call, which may run long; only the wide
        // copy is needed now.
        std::string().swap(masked);
        rc = SQLExecDirectW(m_hstmt, W(text), static_cast<SQLINTEGER>(text.size()));
    }
    // A searched UPDATE or DELETE that touched no row answers SQL_NO_DATA.
    if (rc != SQL_NO_DATA)
        Check(rc);
    else if (m_cancelled)
        Check(SQL_ERROR);
}

// Bumps the generation so fields of the previous result can tell they are stale, then loads the
// result either as rows (bind, first block) or as a row count.
void Execution::LoadResult()
{
    ++m_generation;
    SQLSMALLINT columns = 0;
    Check(SQLNumResultCols(m_hstmt, &columns));
    m_row = 0;
    m_delivered = 0;
    m_advanced = false;
    if (columns > 0) {
        m_hasRows = true;
        m_recordsAffected = -1;
        m_block.Bind(m_hstmt, m_connection->Traits(), columns, m_blockRows, *this);
        FetchBlock();
        m_emptyResult = m_atEnd;
        return;
    }
    m_hasRows = false;
    m_atEnd = true;
    m_emptyResult = true;
    SQLLEN count = -1;
    if (!SQL_SUCCEEDED(SQLRowCount(m_hstmt, &count)) || count < -1)
        count = -1;
    m_recordsAffected = static_cast<long>(count);
    // Move on now: a finished command frees its statement at once; an error of a later
    // statement waits for NextResult.
    try {
        m_advanced = AdvanceToNextResult();
        m_finished = !m_advanced;
    } catch (const _com_error&) {
        m_deferredErrors = m_connection->ErrorCollection().Snapshot();
        m_deferredFailure = true;
    }
}

void Execution::FetchBlock()
{
    std::weak_ptr<Execution> weak = weak_from_this();
    // The first block of a streaming driver is where a query does its work.
    WatchdogScope watchdog(m_delivered == 0 ? m_timeout : 0, [weak] {
        if (auto e = weak.lock())
            e->TimeOut();
    });
    m_row = 0;
    // Checked first so a cancelled or timed-out execution makes no further driver call.
    if (m_cancelled || m_timedOut)
        Check(SQL_ERROR);
    m_atEnd = !m_block.Fetch(m_hstmt, *this);
    // A cancel that came during the fetch may have ended it as if the rows had run out.
    if (m_cancelled || m_timedOut)
        Check(SQL_ERROR);
}

// Asks the driver for another result of the same batch first; only when it has none does it run
// the next split statement. Example: "a;b" split into two, after a's results SQLMoreResults
// answers SQL_NO_DATA, 0 + 1 < 2, so b runs.
bool Execution::AdvanceToNextResult()
{
    SQLRETURN rc = SQLMoreResults(m_hstmt);
    if (rc != SQL_NO_DATA) {
        Check(rc);
        return true;
    }
    if (m_statementIndex + 1 < m_statements.size()) {
        ++m_statementIndex;
        // Closes the old cursor and drops its column bindings before the next statement executes.
        SQLFreeStmt(m_hstmt, SQL_CLOSE);
        SQLFreeStmt(m_hstmt, SQL_UNBIND);
        ExecuteStatement(m_statementIndex);
        return true;
    }
    return false;
}

bool Execution::NextResult()
{
    if (m_finished) {
        Close();
        return false;
    }
    if (m_deferredFailure) {
        auto records = std::move(m_deferredErrors);
        // The HRESULT of the first deferred record, E_FAIL if none was captured.
        HRESULT hr = records.empty() ? E_FAIL : records.front().number;
        m_deferredFailure = false;
        m_finished = true;
        Close();
        ThrowRecords(std::move(records), hr);
    }
    bool more;
    {
        Busy busy(*this);
        // m_advanced: LoadResult already moved the statement on, so it must not move again.
        more = m_advanced || AdvanceToNextResult();
        if (more)
            LoadResult();
    }
    // Outside the Busy scope: Close waits for m_busy to reach 0 and would wait on this thread
    // forever.
    if (!more)
        Close();
    return more;
}

void Execution::MoveNext()
{
    // Counts rows handed out across blocks. Example: maxRecords 3, the third MoveNext makes
    // m_delivered 3 and ends the result even if the driver has more.
    ++m_delivered;
    if (m_maxRecords > 0 && m_delivered >= m_maxRecords) {
        m_atEnd = true;
        return;
    }
    if (++m_row < m_block.RowsInBlock())
        return;
    Busy busy(*this);
    FetchBlock();
}

void Execution::Cancel()
{
    // The flag is set even when idle, so the next call fails; the interrupt only goes out while a
    // call is under way.
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    if (m_hstmt != SQL_NULL_HSTMT && m_busy > 0)
        InterruptBusyCall();
}

void Execution::InterruptBusyCall()
{
    SQLCancel(m_interruptHstmt != SQL_NULL_HSTMT ? m_interruptHstmt : m_hstmt);
}

void Execution::TimeOut()
{
    // Set before Cancel: Check tests m_timedOut first, so the time-out error is the one reported.
    m_timedOut = true;
    Cancel();
}

void Execution::Close()
{
    std::unique_lock lock(m_mutex);
    // Set before anything else so no new Busy scope starts; a second Close finds no handle and
    // returns.
    m_closing = true;
    if (m_hstmt == SQL_NULL_HSTMT)
        return;
    if (m_busy > 0) {
        InterruptBusyCall();
        m_idle.wait(lock, [&] { return m_busy == 0; });
    }
    FreeHandle();
}

// Callers hold m_mutex. m_atEnd is set so readers see the result as finished.
void Execution::FreeHandle()
{
    SQLFreeStmt(m_hstmt, SQL_CLOSE);
    SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
    m_hstmt = SQL_NULL_HSTMT;
    if (m_interruptHstmt != SQL_NULL_HSTMT) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_interruptHstmt);
        m_interruptHstmt = SQL_NULL_HSTMT;
    }
    m_atEnd = true;
}

void Execution::ThrowRecords(std::vector<ErrorRecord> records, HRESULT hr)
{
    if (records.empty())
        records.push_back({"Errors occurred.", "", 0, kProviderSource, hr});
    // The connection's Errors collection gets every record; the exception carries the first.
    m_connection->ErrorCollection().Set(records);
    throw _com_error(hr, records.front().description, records.front().source);
}

void Execution::Check(SQLRETURN rc)
{
    // Order matters: time-out, then cancel, then the driver's code, whatever rc is.
    if (m_timedOut) {
        ThrowRecords({{"Query timeout expired", "HYT00", 0, kProviderSource, E_FAIL}}, E_FAIL);
    }
    if (m_cancelled)
        ThrowAdo(adErrOperationCancelled, kCancelled, &m_connection->ErrorCollection());
    if (rc == SQL_SUCCESS || rc == SQL_NO_DATA)
        return;
    if (rc == SQL_SUCCESS_WITH_INFO) {
        // Info records are reported to the connection without throwing.
        m_connection->ReportInfo(SQL_HANDLE_STMT, m_hstmt);
        return;
    }
    ThrowOdbc(SQL_HANDLE_STMT, m_hstmt, &m_connection->ErrorCollection(), "Errors occurred.",
              m_connection->Traits().bytesInWideMessages);
}

void Execution::Fail(std::string description)
{
    ThrowRecords({{std::move(description), "01004", 0, kProviderSource, E_FAIL}}, E_FAIL);
}

} // namespace ado::detail
