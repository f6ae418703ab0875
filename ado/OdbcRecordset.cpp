/*
 * Implements the forward-only recordset on top of an Execution, the object that runs a command's
 * statement and reads its rows in blocks. OpenCommand creates the Execution, registers it with the
 * connection and starts it, either inline or on a pooled thread. AfterResult then shows a result
 * with rows as Fields in the open state, and a result without rows as the closed state. The
 * recordset, its fields and the connection all share the Execution. m_mutex guards m_execution and
 * m_fields against Cancel and the async thread. Each field keeps the Execution's generation, so
 * once NextRecordset moves on, reading that field throws adErrObjectClosed.
 */
#include "OdbcRecordset.h"

#include "RecordsetPersistence.h"
#include "StatementProperties.h"

#include <strings.h>

#include <optional>

namespace ado::detail {

namespace {

constexpr const char* kExecutingText = "Operation cannot be performed while executing asynchronously.";

// Rows fetched per call at least: the cache size of the object model is 1 by default, which
// would make every row a round trip through the driver manager.
constexpr long kMinBlockRows = 100;

// A field of one result; it refuses to read once its recordset has moved to another result.
class OdbcField final : public Field {
public:
    // The column description is copied here, so name, type and size still answer after the
    // recordset moves on; only value reads check the generation. m_execution must stay declared
    // before m_generation and m_column, because their initializers read it after the constructor
    // argument has been moved.
    OdbcField(std::shared_ptr<Execution> execution, size_t index)
        : m_execution(std::move(execution)), m_generation(m_execution->Generation()), m_index(index),
          m_column(m_execution->Block().Columns()[index])
    {
    }

    std::string GetName() const override { return m_column.name; }
    DataTypeEnum GetType() const override { return m_column.type; }
    long GetDefinedSize() const override { return m_column.definedSize; }
    unsigned char GetPrecision() const override { return m_column.precision; }
    unsigned char GetNumericScale() const override { return m_column.numericScale; }
    long GetAttributes() const override { return m_column.attributes; }
    long GetActualSize() const override
    {
        RequireCurrent();
        return m_execution->Block().ActualSize(m_execution->CurrentRow(), m_index);
    }
    _variant_t GetValue() const override
    {
        RequireCurrent();
        return m_execution->Block().Value(m_execution->CurrentRow(), m_index);
    }
    // The result is checked now, and again when the list is read later, so a list taken before
    // NextRecordset throws afterwards; ODBC column numbers start at 1.
    PropertiesPtr GetProperties() const override
    {
        RequireOfResult();
        return std::make_shared<PropertyList>([execution = m_execution, generation = m_generation,
                                               column = static_cast<SQLUSMALLINT>(m_index + 1)] {
            if (execution->Generation() != generation)
                ThrowAdo(adErrObjectClosed, kClosedText);
            std::vector<PropertyEntry> list;
            execution->WithStatement(
                [&](SQLHSTMT h) { list = ReadColumnProperties(execution->Connection(), h, column); });
            return list;
        });
    }

private:
    // The recordset is still on this field's result.
    void RequireOfResult() const
    {
        if (m_execution->Generation() != m_generation || m_execution->IsClosed())
            ThrowAdo(adErrObjectClosed, kClosedText);
    }
    void RequireCurrent() const
    {
        RequireOfResult();
        // Past the last row there is no current record, even on the right result.
        if (m_execution->AtEnd())
            ThrowAdo(adErrNoCurrentRecord, kNoCurrentRecordText);
    }

    std::shared_ptr<Execution> m_execution;
    int m_generation;
    size_t m_index;
    ColumnInfo m_column;
};

class OdbcFields final : public Fields {
public:
    OdbcFields() = default;
    // One field per column of the current block, in column order.
    explicit OdbcFields(const std::shared_ptr<Execution>& execution)
    {
        for (size_t i = 0; i < execution->Block().Columns().size(); ++i)
            m_items.push_back(std::make_shared<OdbcField>(execution, i));
    }
    long GetCount() const override { return static_cast<long>(m_items.size()); }
    FieldPtr GetItem(long index) const override
    {
        if (index < 0 || index >= GetCount())
            ThrowAdo(adErrItemNotFound, kNotFoundText);
        return m_items[static_cast<size_t>(index)];
    }
    FieldPtr GetItem(const std::string& name) const override
    {
        // Names match case-insensitively and the first match wins, so of two columns with the same
        // name only the earlier one can be reached by name.
        for (const auto& f : m_items)
            if (strcasecmp(f->GetName().c_str(), name.c_str()) == 0)
                return f;
        ThrowAdo(adErrItemNotFound, kNotFoundText);
    }

private:
    std::vector<FieldPtr> m_items;
};

} // namespace

// Release(true) cancels a statement that is still running. If the last reference is dropped on the
// async thread itself (the lambda holds self), that thread cannot join itself, so it is detached
// instead.
OdbcRecordset::~OdbcRecordset()
{
    Release(true);
    if (m_async.joinable()) {
        if (m_async.get_id() == std::this_thread::get_id())
            m_async.detach();
        else
            m_async.join();
    }
}

// Only the command-type bits are looked at, and table wins over stored procedure. For example,
// adCmdTable with "T" gives "SELECT * FROM T", adCmdStoredProc with "p" gives "{call p}", and
// adOptionUnspecified passes the text through as written.
std::string OdbcRecordset::CommandText(const std::string& source, long options)
{
    long type = options == adOptionUnspecified ? static_cast<long>(adCmdText) : options & (adCmdText | adCmdTable | adCmdStoredProc | adCmdUnknown | adCmdFile | adCmdTableDirect);
    if (type & (adCmdTable | adCmdTableDirect))
        return "SELECT * FROM " + source;
    if (type & adCmdStoredProc)
        return "{call " + source + "}";
    return source;
}

RecordsetPtr OdbcRecordset::Run(std::shared_ptr<OdbcConnection> connection, const std::string& text, long options,
                               _variant_t* recordsAffected, long timeoutSeconds, long maxRecords)
{
    auto rs = std::make_shared<OdbcRecordset>();
    // 0 means no limit, so only a positive value is set; the recordset is still closed, so
    // PutMaxRecords accepts it.
    if (maxRecords > 0)
        rs->PutMaxRecords(maxRecords);
    const bool async = options != adOptionUnspecified && (options & adAsyncExecute);
    long ra = rs->OpenCommand(std::move(connection), CommandText(text, options), async, timeoutSeconds);
    // For an asynchronous start this is -1, because OpenCommand returns before any result exists.
    if (recordsAffected)
        *recordsAffected = _variant_t(static_cast<int32_t>(ra));
    // With adExecuteNoRecords every remaining result is stepped through until NextRecordset
    // returns nullptr, which also releases the statement. Asynchronous runs skip this.
    if (!async && options != adOptionUnspecified && (options & adExecuteNoRecords)) {
        while (rs->NextRecordset(nullptr)) {
        }
        return nullptr;
    }
    return rs;
}

// Cursor and lock type are ignored: the view is forward-only and read-only whatever is asked.
void OdbcRecordset::Open(const _variant_t& source, const ConnectionPtr& activeConnection, CursorTypeEnum, LockTypeEnum,
                         long options)
{
    auto connection = std::dynamic_pointer_cast<OdbcConnection>(activeConnection);
    if (!connection || !connection->IsOpen())
        ThrowAdo(adErrInvalidConnection,
                 "The connection cannot be used to perform this operation. It is either closed or invalid in this context.",
                 connection ? &connection->ErrorCollection() : nullptr);
    if (source.vt != VT_BSTR)
        ThrowAdo(adErrInvalidArgument, kBadArgumentsText, &connection->ErrorCollection());
    bool async = options != adOptionUnspecified && (options & adAsyncExecute);
    OpenCommand(connection, CommandText(source.str, options), async);
}

long OdbcRecordset::OpenCommand(std::shared_ptr<OdbcConnection> connection, std::string text, bool async,
                                long timeoutSeconds)
{
    // The state check comes first. A recordset whose last result had no rows is closed but may
    // still hold its Execution, and Release drops it before the new command.
    if (m_state != adStateClosed)
        ThrowAdo(adErrObjectOpen, kOpenText, &connection->ErrorCollection());
    // A command whose current result has no rows may still hold further results.
    Release(false);
    // A thread from an earlier asynchronous open must finish before m_async is replaced.
    if (m_async.joinable())
        m_async.join();

    // Rows per block are at least kMinBlockRows: a cache size of 1 gives 100, and 500 gives 500. A
    // timeout of -1 takes the connection's CommandTimeout.
    auto execution = std::make_shared<Execution>(connection, std::move(text), m_maxRecords,
                                                 std::max(m_cacheSize, kMinBlockRows),
                                                 timeoutSeconds < 0 ? connection->GetCommandTimeout() : timeoutSeconds);
    // Registration lets the connection's Cancel and Close reach this statement.
    connection->Register(execution);
    {
        std::lock_guard lock(m_mutex);
        m_connection = connection;
        m_execution = execution;
        m_fields = std::make_shared<OdbcFields>();
    }

    // The thread captures self so the recordset outlives the call. Until the thread finishes, the
    // state stays open|executing.
    if (async) {
        m_state = adStateOpen | adStateExecuting;
        auto self = std::static_pointer_cast<OdbcRecordset>(shared_from_this());
        m_async = CPooledThread([self, execution, connection] {
            long recordsAffected = -1;
            std::optional<ErrorRecord> error;
            try {
                execution->Start();
                recordsAffected = execution->RecordsAffected();
            } catch (const _com_error& e) {
                // The first record the connection's Errors collected is preferred, because it
                // carries the driver's detail; the exception's own text is used only when Errors
                // is empty.
                auto records = connection->ErrorCollection().Snapshot();
                error = records.empty() ? ErrorRecord{e.Description(), "", 0, e.Source(), e.Error()} : records.front();
            } catch (const std::exception& e) {
                error = ErrorRecord{e.what(), "", 0, kProviderSource, E_FAIL};
                connection->ErrorCollection().Set({*error});
            }
            {
                std::lock_guard lock(self->m_mutex);
                // A Close or a new open in the meantime replaces m_execution, and then this result
                // must not overwrite the recordset's state.
                if (self->m_execution == execution) {
                    if (error) {
                        self->m_execution.reset();
                        self->m_state = adStateClosed;
                    } else {
                        self->AfterResult(execution);
                    }
                }
            }
            // The failed statement is closed outside the lock, and ExecuteComplete gets -1 with
            // the error.
            if (error)
                execution->Close();
            connection->FireExecuteComplete(recordsAffected, error ? &*error : nullptr, self.get());
        });
        return -1;
    }

    m_state = adStateExecuting;
    try {
        execution->Start();
    } catch (...) {
        std::lock_guard lock(m_mutex);
        m_execution.reset();
        m_state = adStateClosed;
        throw;
    }
    std::lock_guard lock(m_mutex);
    AfterResult(execution);
    return execution->RecordsAffected();
}

// Callers hold m_mutex.
void OdbcRecordset::AfterResult(const std::shared_ptr<Execution>& execution)
{
    if (execution->HasRows()) {
        m_fields = std::make_shared<OdbcFields>(execution);
        m_state = adStateOpen;
    } else {
        m_fields = std::make_shared<OdbcFields>();
        m_state = adStateClosed;
    }
}

// The Execution is taken out under the lock, but Cancel and Close run outside it, so a slow driver
// call does not block GetFields or the async thread.
void OdbcRecordset::Release(bool cancel)
{
    std::shared_ptr<Execution> execution;
    {
        std::lock_guard lock(m_mutex);
        execution = std::move(m_execution);
        m_execution.reset();
        m_fields = std::make_shared<OdbcFields>();
        m_state = adStateClosed;
    }
    if (!execution)
        return;
    if (cancel)
        execution->Cancel();
    execution->Close();
}

// Closing an already closed recordset throws, unless it still holds an Execution whose result had
// no rows.
void OdbcRecordset::Close()
{
    bool pending;
    {
        std::lock_guard lock(m_mutex);
        pending = m_execution != nullptr;
    }
    if (!pending && m_state == adStateClosed)
        ThrowAdo(adErrObjectClosed, kClosedText, Errors());
    bool executing = (m_state & adStateExecuting) != 0;
    // Only a running statement is cancelled before it is closed.
    Release(executing);
    // The join is skipped on the async thread itself, as when Close is called from an
    // ExecuteComplete handler.
    if (m_async.joinable() && m_async.get_id() != std::this_thread::get_id())
        m_async.join();
}

// The statement's properties are read only when the list is read, on the Execution taken here.
PropertiesPtr OdbcRecordset::GetProperties() const
{
    std::shared_ptr<Execution> execution;
    {
        std::lock_guard lock(m_mutex);
        execution = m_execution;
    }
    if (m_state & adStateExecuting)
        ThrowAdo(adErrStillExecuting, kExecutingText, Errors());
    if (!execution || m_state == adStateClosed)
        ThrowAdo(adErrObjectClosed, kClosedText, Errors());
    return std::make_shared<PropertyList>([execution] {
        std::vector<PropertyEntry> list;
        execution->WithStatement(
            [&](SQLHSTMT h) { list = ReadRowsetProperties(execution->Connection()->Handle(), h); });
        return list;
    });
}

void OdbcRecordset::Cancel()
{
    std::shared_ptr<Execution> execution;
    {
        std::lock_guard lock(m_mutex);
        execution = m_execution;
    }
    if (execution)
        execution->Cancel();
}

// Takes effect at the next open; the block size is fixed when OpenCommand creates the Execution.
void OdbcRecordset::PutCacheSize(long rows)
{
    if (rows <= 0)
        ThrowAdo(adErrInvalidArgument, kBadArgumentsText, Errors());
    m_cacheSize = rows;
}

// Allowed only while closed, because the limit goes to the Execution when it is created.
void OdbcRecordset::PutMaxRecords(long rows)
{
    if (rows < 0)
        ThrowAdo(adErrInvalidArgument, kBadArgumentsText, Errors());
    if (m_state != adStateClosed)
        ThrowAdo(adErrObjectOpen, kOpenText, Errors());
    m_maxRecords = rows;
}

void OdbcRecordset::RequireReadable() const
{
    // The atomic state is read once, so both checks see the same value.
    long state = m_state;
    if (state & adStateExecuting)
        ThrowAdo(adErrStillExecuting, kExecutingText, Errors());
    if (state == adStateClosed)
        ThrowAdo(adErrObjectClosed, kClosedText, Errors());
}

// BOF comes from whether the result is empty, not from the position: the cursor never moves back.
bool OdbcRecordset::IsBOF() const
{
    RequireReadable();
    return m_execution->IsEmptyResult();
}

bool OdbcRecordset::IsEOF() const
{
    RequireReadable();
    return m_execution->AtEnd();
}

void OdbcRecordset::MoveNext()
{
    RequireReadable();
    if (m_execution->AtEnd())
        ThrowAdo(adErrNoCurrentRecord, kNoCurrentRecordText, Errors());
    m_execution->MoveNext();
}

RecordsetPtr OdbcRecordset::NextRecordset(_variant_t* recordsAffected)
{
    std::shared_ptr<Execution> execution;
    {
        std::lock_guard lock(m_mutex);
        execution = m_execution;
    }
    if (m_state & adStateExecuting)
        ThrowAdo(adErrStillExecuting, kExecutingText, Errors());
    if (!execution)
        ThrowAdo(adErrObjectClosed, kClosedText, Errors());
    // Preset to -1, so a caller still sees -1 when the step throws or there is no further result.
    if (recordsAffected)
        *recordsAffected = _variant_t(static_cast<int32_t>(-1));
    // Marked executing so that reads made while NextResult runs throw adErrStillExecuting.
    m_state = adStateOpen | adStateExecuting;
    bool more = false;
    try {
        more = execution->NextResult();
    } catch (...) {
        Release(false);
        throw;
    }
    // With no further result the recordset closes and nullptr is returned.
    if (!more) {
        Release(false);
        return nullptr;
    }
    {
        std::lock_guard lock(m_mutex);
        AfterResult(execution);
    }
    if (recordsAffected)
        *recordsAffected = _variant_t(static_cast<int32_t>(execution->RecordsAffected()));
    // The same recordset is returned, now on the next result; fields taken earlier refuse to read.
    return shared_from_this();
}

FieldsPtr OdbcRecordset::GetFields() const
{
    std::lock_guard lock(m_mutex);
    // m_fields is empty only on a recordset never opened; callers then get an empty collection
    // instead of null.
    return m_fields ? m_fields : std::make_shared<OdbcFields>();
}

size_t OdbcRecordset::CurrentCell(long index) const
{
    RequireReadable();
    // The column is checked before the row, so a bad index reports item not found even at the end.
    if (index < 0 || static_cast<size_t>(index) >= m_execution->Block().Columns().size())
        ThrowAdo(adErrItemNotFound, kNotFoundText, Errors());
    if (m_execution->AtEnd())
        ThrowAdo(adErrNoCurrentRecord, kNoCurrentRecordText, Errors());
    return static_cast<size_t>(index);
}

_variant_t OdbcRecordset::GetCollect(long index) const
{
    const size_t column = CurrentCell(index);
    return m_execution->Block().Value(m_execution->CurrentRow(), column);
}

bool OdbcRecordset::AppendCellText(long index, std::string& out) const
{
    const size_t column = CurrentCell(index);
    return m_execution->Block().AppendText(m_execution->CurrentRow(), column, out);
}

// Persistence reads the rows through this recordset's public members.
void OdbcRecordset::Save(const std::string& destination, PersistFormatEnum format)
{
    PersistRecordset(*this, destination, format);
}

} // namespace ado::detail

namespace ado {

// The public factory gives the ODBC implementation.
RecordsetPtr Recordset::Create()
{
    return std::make_shared<detail::OdbcRecordset>();
}

} // namespace ado
