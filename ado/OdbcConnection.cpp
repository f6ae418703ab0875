/*
 * Implements the Connection over ODBC. Open turns the connection string and the init properties
 * into ODBC attributes, expands file DSNs and prepares SQLite files. It then connects and keeps a
 * filtered copy of the driver's completed text for GetConnectionString. Transactions switch
 * autocommit off and on again, and m_inTransaction mirrors that state, with a recovery path for
 * SQLite ending a transaction by itself. Errors go to m_errors. Info messages and execute
 * completions are passed to sinks under m_sinkMutex. Executions are tracked weakly so Cancel and
 * Disconnect can reach the live ones.
 */
#include "OdbcConnection.h"

#include "CatalogStatement.h"
#include "Execution.h"
#include "FileDsn.h"
#include "OdbcEnvironment.h"
#include "OdbcInfo.h"
#include "OdbcRecordset.h"
#include "SchemaRowsets.h"
#include "SqliteDatabaseFile.h"
#include "Unicode.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <strings.h>

namespace ado::detail {

namespace {

constexpr const char* kBadInitString = "Format of the initialization string is not valid.";
// HRESULT thrown by BeginTrans when a transaction is already active.
constexpr HRESULT kTransactionExists = static_cast<HRESULT>(0x8004D013);
constexpr HRESULT kNoTransaction = kErrNoTransaction;

std::u16string Wide(std::string_view s) { return ToWide(s); }
// Mutable pointer into s's buffer, valid only while s lives unresized; it treats char16_t and
// SQLWCHAR as the same width.
SQLWCHAR* W(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

// A failed end of a transaction that says there was none left: SQLite rolls a transaction back
// by itself when a statement in it is interrupted or fails in some ways (an interrupted wait
// for a lock), and the user's own COMMIT or ROLLBACK ends it too; the driver does not notice.
// Its message carries SQLite's own text and code (SQLITE_ERROR).
bool TransactionWasGone(const DriverTraits& traits, const ErrorRecord& error)
{
    if (traits.family != DriverFamily::SQLite || error.nativeError != 1)
        return false;
    const std::string& text = error.description;
    return text.find("cannot commit - no transaction is active") != std::string::npos ||
           text.find("cannot rollback - no transaction is active") != std::string::npos;
}

// Several notices of one call come as one record joined by ";"; each becomes its own message.
std::vector<ErrorRecord> SplitNotices(std::vector<ErrorRecord> records)
{
    // Trace: "NOTICE: a;NOTICE: b" is cut at the ';' because "NOTICE:" follows it, giving "NOTICE:
    // a", and the rest "NOTICE: b" has no cut left. A ';' not directly followed by a level prefix,
    // such as "; NOTICE:" or "x;y", stays inside the message. Every piece keeps the record's other
    // fields.
    static constexpr const char* kLevels[] = {"NOTICE:", "WARNING:", "INFO:", "DEBUG:", "LOG:"};
    std::vector<ErrorRecord> out;
    for (auto& r : records) {
        std::string rest = r.description;
        while (true) {
            size_t cut = std::string::npos;
            for (size_t p = rest.find(';'); p != std::string::npos; p = rest.find(';', p + 1)) {
                std::string_view after = std::string_view(rest).substr(p + 1);
                if (std::any_of(std::begin(kLevels), std::end(kLevels),
                                [&](const char* level) { return after.substr(0, strlen(level)) == level; })) {
                    cut = p;
                    break;
                }
            }
            ErrorRecord piece = r;
            piece.description = rest.substr(0, cut);
            out.push_back(piece);
            if (cut == std::string::npos)
                break;
            rest.erase(0, cut + 1);
        }
    }
    return out;
}

// Connects through the ANSI entry point for a driver that takes UTF-8 there, else through the
// wide one. completed receives the driver's completed attributes, or text where they do not fit.
SQLRETURN DriverConnect(SQLHDBC hdbc, const std::string& text, bool utf8Ansi, std::string& completed)
{
    SQLSMALLINT length = 0;
    SQLRETURN rc;
    if (utf8Ansi) {
        std::string in = text;
        // 16384 bytes and 8192 wide characters both fit SQLSMALLINT. A completed text that reports
        // a length at or past the buffer is dropped, and the input text stands in for it.
        std::vector<SQLCHAR> out(16384);
        rc = SQLDriverConnect(hdbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), static_cast<SQLSMALLINT>(in.size()),
                              out.data(), static_cast<SQLSMALLINT>(out.size()), &length, SQL_DRIVER_NOPROMPT);
        if (length >= 0 && length < static_cast<SQLSMALLINT>(out.size()))
            completed.assign(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(length));
    } else {
        std::u16string in = Wide(text);
        std::vector<SQLWCHAR> out(8192);
        rc = SQLDriverConnectW(hdbc, nullptr, W(in), static_cast<SQLSMALLINT>(in.size()), out.data(),
                               static_cast<SQLSMALLINT>(out.size()), &length, SQL_DRIVER_NOPROMPT);
        if (length >= 0 && length < static_cast<SQLSMALLINT>(out.size()))
            completed = FromWide(out.data(), static_cast<size_t>(length));
    }
    // After a failed connect, or when the driver returns nothing, completed is the text that was
    // sent.
    if (!SQL_SUCCEEDED(rc) || completed.empty())
        completed = text;
    return rc;
}

SQLUINTEGER IsolationToOdbc(IsolationLevelEnum level)
{
    // Levels without an ODBC match map to 0, which PutIsolationLevel refuses.
    switch (level) {
    case adXactReadUncommitted: return SQL_TXN_READ_UNCOMMITTED;
    case adXactReadCommitted: return SQL_TXN_READ_COMMITTED;
    case adXactRepeatableRead: return SQL_TXN_REPEATABLE_READ;
    case adXactSerializable: return SQL_TXN_SERIALIZABLE;
    default: return 0;
    }
}

IsolationLevelEnum IsolationFromOdbc(SQLUINTEGER v)
{
    // Values that match no level become unspecified, which GetIsolationLevel treats as unknown.
    switch (v) {
    case SQL_TXN_READ_UNCOMMITTED: return adXactReadUncommitted;
    case SQL_TXN_READ_COMMITTED: return adXactReadCommitted;
    case SQL_TXN_REPEATABLE_READ: return adXactRepeatableRead;
    case SQL_TXN_SERIALIZABLE: return adXactSerializable;
    default: return adXactUnspecified;
    }
}

} // namespace

OdbcConnection::OdbcConnection() = default;

OdbcConnection::~OdbcConnection()
{
    // Only an open connection is disconnected, so destroying a closed one touches no handle.
    if (m_open)
        Disconnect();
}

void OdbcConnection::RequireOpen() const
{
    if (!m_open)
        ThrowAdo(adErrInvalidConnection,
                 "The connection cannot be used to perform this operation. It is either closed or invalid in this context.",
                 m_errors.get());
}

void OdbcConnection::ThrowFromHandle(SQLSMALLINT type, SQLHANDLE handle)
{
    ThrowOdbc(type, handle, m_errors.get(), "Errors occurred.", m_traits.bytesInWideMessages);
}

// The last argument is unused. An empty connectionString reuses the one already set. The order
// matters: the driver family is guessed from the attributes before connecting, so streaming
// defaults and SQLite preparation can apply. KeepRequestedDriver needs m_odbcOut from
// ConnectDriver. The identity fields of m_init are overwritten only once the connection has
// succeeded.
void OdbcConnection::Open(const std::string& connectionString, const std::string& userID, const std::string& password,
                          long)
{
    if (m_open)
        ThrowAdo(adErrObjectOpen, kOpenText, m_errors.get());
    if (!connectionString.empty())
        m_connectionString = connectionString;

    ConnectRequest req = TranslateRequest();
    ApplyInitProperties(req, userID, password);

    AttributeList attributes;
    try {
        attributes = ExpandFileDsn(req.odbc);
    } catch (const FileDsnError& e) {
        // A file DSN that cannot be read is reported as a provider error with E_FAIL, and no
        // handle has been allocated yet.
        m_errors->Set({{e.what(), "", 0, kProviderSource, E_FAIL}});
        throw _com_error(E_FAIL, e.what(), kProviderSource);
    }
    const DriverTraits expected = TraitsOfFamily(FamilyBeforeConnect(attributes));
    AddStreamingDefaults(expected.family, attributes);
    if (expected.family == DriverFamily::SQLite) {
        const std::string refusal = PrepareSqliteDatabase(attributes);
        if (!refusal.empty()) {
            m_errors->Set({{refusal, "", 0, kProviderSource, E_FAIL}});
            throw _com_error(E_FAIL, refusal, kProviderSource);
        }
    }
    const SQLRETURN rc = ConnectDriver(DriverConnectionText(attributes, expected.family), expected);
    CheckDatabaseFile();
    KeepRequestedDriver(req.odbc);
    AdoptRequest(req);
    ReadInfoProperties();

    // An isolation level set while closed is applied here; a refusal by the driver is ignored.
    if (m_isolation)
        SQLSetConnectAttrW(m_hdbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(IsolationToOdbc(*m_isolation))), 0);
    // Connect warnings are reported last, so Errors holds them when Open returns.
    if (rc == SQL_SUCCESS_WITH_INFO)
        ReportInfo(SQL_HANDLE_DBC, m_hdbc);
}

void OdbcConnection::ThrowBadInitString(const std::string& detail)
{
    // Two records, the generic message and then the parser's detail; the thrown error carries only
    // the generic one.
    m_errors->Set({{kBadInitString, "", 0, kAdoSource, E_FAIL}, {detail, "", 0, kAdoSource, E_FAIL}});
    throw _com_error(E_FAIL, kBadInitString, kAdoSource);
}

ConnectRequest OdbcConnection::TranslateRequest()
{
    ConnectRequest req;
    try {
        req = TranslateConnectionString(m_connectionString);
    } catch (const ConnectionStringError& e) {
        ThrowBadInitString(e.what());
    }
    // An empty provider is accepted; only a named provider that is not the bridge is refused.
    if (!req.provider.empty() && !IsBridgeProvider(req.provider))
        ThrowAdo(adErrProviderNotFound, "Provider cannot be found. It may not be properly installed.", m_errors.get());
    return req;
}

// Each init property fills in only what the connection string left out. The userID and password
// arguments win over both. For example, "DSN=x" opened with user "bob" and no password gives
// UID=bob, plus PWD from the init password if one is set. A DSN is added only when none of DSN,
// DRIVER or FILEDSN is present.
void OdbcConnection::ApplyInitProperties(ConnectRequest& req, const std::string& userID, const std::string& password)
{
    if (req.odbc.Empty() && !m_init.extendedProperties.empty()) {
        try {
            req.odbc = ParseOdbcConnectionString(m_init.extendedProperties);
        } catch (const ConnectionStringError& e) {
            ThrowBadInitString(e.what());
        }
    }
    if (req.dataSource.empty() && !m_init.dataSource.empty()) {
        req.dataSource = m_init.dataSource;
        if (!req.odbc.Find("DSN") && !req.odbc.Find("DRIVER") && !req.odbc.Find("FILEDSN"))
            req.odbc.Set("DSN", req.dataSource);
    }
    if (req.initialCatalog.empty() && !m_init.initialCatalog.empty()) {
        req.initialCatalog = m_init.initialCatalog;
        if (!req.odbc.Find("DATABASE"))
            req.odbc.Set("DATABASE", req.initialCatalog);
    }
    if (!userID.empty()) {
        req.userId = userID;
        req.odbc.Set("UID", userID);
    } else if (req.userId.empty() && !m_init.userId.empty()) {
        req.userId = m_init.userId;
        req.odbc.Set("UID", m_init.userId);
    }
    if (!password.empty()) {
        req.password = password;
        req.odbc.Set("PWD", password);
    } else if (req.password.empty() && !m_init.password.empty()) {
        req.password = m_init.password;
        req.odbc.Set("PWD", m_init.password);
    }
    if (req.prompt)
        m_init.prompt = static_cast<short>(*req.prompt);
    if (req.connectTimeout)
        m_connectionTimeout = *req.connectTimeout;
}

std::string OdbcConnection::DriverConnectionText(const AttributeList& attributes, DriverFamily family)
{
    std::string odbcText;
    try {
        odbcText = family == DriverFamily::SQLite ? FormatSqliteConnectionString(attributes)
                                                  : FormatOdbcConnectionString(attributes);
    } catch (const ConnectionStringError& e) {
        ThrowBadInitString(e.what());
    }
    // Text over kMaxConnectionStringLength is refused before any handle is allocated.
    if (odbcText.size() > kMaxConnectionStringLength)
        ThrowBadInitString("The connection string is too long for the driver manager.");
    return odbcText;
}

// The handle becomes m_hdbc only on success; on failure it is freed and Errors holds the driver's
// records. A login time-out of 0 is not sent, which leaves the driver's default. m_facts is reset
// so the next schema read asks this driver again.
SQLRETURN OdbcConnection::ConnectDriver(const std::string& odbcText, const DriverTraits& expected)
{
    SQLHDBC hdbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, OdbcEnvironment(), &hdbc)))
        ThrowAdo(adErrInvalidConnection, "The ODBC driver manager could not allocate a connection.", m_errors.get());
    if (m_connectionTimeout > 0)
        SQLSetConnectAttrW(hdbc, SQL_ATTR_LOGIN_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_connectionTimeout)), 0);

    std::string completedText;
    SQLRETURN rc = DriverConnect(hdbc, odbcText, expected.utf8Ansi, completedText);
    if (!SQL_SUCCEEDED(rc)) {
        auto records = ReadDiagnostics(SQL_HANDLE_DBC, hdbc, E_FAIL, expected.bytesInWideMessages);
        SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
        // A driver that fails without diagnostics still yields one record, so records.front() is
        // always valid.
        if (records.empty())
            records.push_back({"The driver could not connect.", "", 0, kProviderSource, E_FAIL});
        m_errors->Set(records);
        throw _com_error(E_FAIL, records.front().description, records.front().source);
    }
    m_hdbc = hdbc;
    m_connectedWith = odbcText;
    m_odbcOut = completedText;
    m_traits = ReadDriverTraits(m_hdbc);
    m_facts.reset();
    m_open = true;
    m_inTransaction = false;
    return rc;
}

void OdbcConnection::CheckDatabaseFile()
{
    try {
        // The SQLite driver opens any file; reading the schema version finds one that is not a
        // database now rather than at the first query.
        if (m_traits.family == DriverFamily::SQLite)
            RunOnOwnStatement("PRAGMA schema_version");
    } catch (...) {
        // A file that is not a database leaves the connection closed, with the failure already in
        // Errors from RunOnOwnStatement.
        Disconnect();
        throw;
    }
}

void OdbcConnection::KeepRequestedDriver(const AttributeList& requested)
{
    try {
        AttributeList completed = ParseOdbcConnectionString(m_odbcOut);
        const std::string* driver = completed.Find("DRIVER");
        const std::string* dsn = completed.Find("DSN");
        // When the completed text names no driver, DSN or file DSN, the requested DRIVER goes
        // first and any DSN entry is dropped. Trace: a completed "DSN=;DATABASE=a" with DRIVER=x
        // requested gives DRIVER=x then DATABASE=a.
        if ((!driver || driver->empty()) && (!dsn || dsn->empty()) && !completed.Find("FILEDSN")) {
            if (const std::string* asked = requested.Find("DRIVER")) {
                AttributeList fixed;
                fixed.Append({"DRIVER", *asked});
                for (const auto& a : completed.Items())
                    if (strcasecmp(a.key.c_str(), "DSN") != 0)
                        fixed.Append(a);
                completed = fixed;
            }
        }
        m_odbcOut = FormatOdbcConnectionString(completed);
    } catch (const ConnectionStringError&) {
        // The driver's text does not parse: the attributes asked for stand in for it, so that
        // the connection string read back is always one the layer can filter.
        m_odbcOut = FormatOdbcConnectionString(requested);
    }
}

void OdbcConnection::AdoptRequest(const ConnectRequest& req)
{
    // An empty provider gets the default name, and a name without a '.' gets ".1" appended: "Foo"
    // becomes "Foo.1".
    m_provider = req.provider.empty() ? "MSDASQL.1" : req.provider;
    if (m_provider.find('.') == std::string::npos)
        m_provider += ".1";
    m_init.persistSecurityInfo = req.persistSecurityInfo;
    m_init.userId = req.userId;
    m_init.password = req.password;
    m_init.dataSource = req.dataSource;
    m_init.initialCatalog = req.initialCatalog;
}

void OdbcConnection::RunOnOwnStatement(const std::string& sql)
{
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &h)))
        ThrowFromHandle(SQL_HANDLE_DBC, m_hdbc);
    std::u16string text = Wide(sql);
    SQLRETURN rc = SQLExecDirectW(h, W(text), static_cast<SQLINTEGER>(text.size()));
    // A streaming driver does the work when the first row is read.
    SQLSMALLINT columns = 0;
    // Only the first row is read. SQL_NO_DATA, for an empty result, is not an error.
    if (SQL_SUCCEEDED(rc) && SQL_SUCCEEDED(SQLNumResultCols(h, &columns)) && columns > 0)
        rc = SQLFetch(h);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        auto records = ReadDiagnostics(SQL_HANDLE_STMT, h, E_FAIL, m_traits.bytesInWideMessages);
        SQLFreeHandle(SQL_HANDLE_STMT, h);
        if (records.empty())
            records.push_back({"Errors occurred.", "", 0, kProviderSource, E_FAIL});
        m_errors->Set(records);
        throw _com_error(E_FAIL, records.front().description, records.front().source);
    }
    // The statement is freed on both paths, so none outlives the call.
    SQLFreeHandle(SQL_HANDLE_STMT, h);
}

void OdbcConnection::Disconnect()
{
    // Executions close first, so their statements do not hold the connection open.
    for (auto& e : LiveExecutions())
        e->Close();
    // A transaction the layer began is rolled back and autocommit restored before disconnecting,
    // so closing never commits it.
    if (m_inTransaction) {
        SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
        SQLSetConnectAttrW(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        m_inTransaction = false;
    }
    if (!SQL_SUCCEEDED(SQLDisconnect(m_hdbc))) {
        // A transaction the driver still holds open (begun by the user's own SQL) ends here.
        SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
        SQLDisconnect(m_hdbc);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
    m_hdbc = SQL_NULL_HDBC;
    m_open = false;
    // m_odbcOut and m_init are kept; while closed, GetConnectionString returns the stored text
    // anyway.
    m_connectedWith.clear();
    m_info.clear();
}

void OdbcConnection::Close()
{
    // Closing a closed connection throws, while the destructor checks m_open and does not.
    if (!m_open)
        ThrowAdo(adErrObjectClosed, kClosedText, m_errors.get());
    Disconnect();
}

std::string OdbcConnection::ExtendedProperties() const
{
    // Only the keys PWD and Password are removed. Text that fails to parse comes back empty.
    if (m_init.persistSecurityInfo)
        return m_odbcOut;
    // Text that cannot be filtered is not returned at all: it may hold the password.
    try {
        AttributeList a = ParseOdbcConnectionString(m_odbcOut);
        a.Remove("PWD");
        a.Remove("Password");
        return FormatOdbcConnectionString(a);
    } catch (const ConnectionStringError&) {
        return {};
    }
}

std::string OdbcConnection::GetConnectionString() const
{
    // A closed connection returns exactly the text that was set; an open one rebuilds from what
    // was connected.
    if (!m_open)
        return m_connectionString;
    std::string extended = ExtendedProperties();
    std::string s = "Provider=" + m_provider + ";";
    if (m_init.persistSecurityInfo && !m_init.password.empty())
        s += "Password=" + QuoteAdoValue(m_init.password) + ";";
    s += std::string("Persist Security Info=") + (m_init.persistSecurityInfo ? "True" : "False") + ";";
    if (!m_init.userId.empty())
        s += "User ID=" + QuoteAdoValue(m_init.userId) + ";";
    if (!m_init.dataSource.empty())
        s += "Data Source=" + QuoteAdoValue(m_init.dataSource) + ";";
    std::string quoted;
    // Embedded quotes are doubled so the value stays one quoted field: A="x" becomes Extended
    // Properties="A=""x""".
    for (char c : extended) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    s += "Extended Properties=\"" + quoted + "\"";
    return s;
}

void OdbcConnection::PutConnectionString(const std::string& value)
{
    if (m_open)
        ThrowAdo(adErrObjectOpen, kOpenText, m_errors.get());
    m_connectionString = value;
}

void OdbcConnection::PutConnectionTimeout(long seconds)
{
    // The argument is checked before the open state, so a negative value on an open connection
    // reports the bad argument.
    if (seconds < 0)
        ThrowAdo(adErrInvalidArgument, kBadArgumentsText, m_errors.get());
    if (m_open)
        ThrowAdo(adErrObjectOpen, kOpenText, m_errors.get());
    m_connectionTimeout = seconds;
}

void OdbcConnection::PutCommandTimeout(long seconds)
{
    if (seconds < 0)
        ThrowAdo(adErrInvalidArgument, kBadArgumentsText, m_errors.get());
    m_commandTimeout = seconds;
}

IsolationLevelEnum OdbcConnection::GetIsolationLevel() const
{
    if (m_open) {
        SQLUINTEGER v = 0;
        // The driver's current level wins when it maps. Otherwise the level last set is used, with
        // read committed when none was set.
        if (SQL_SUCCEEDED(SQLGetConnectAttrW(m_hdbc, SQL_ATTR_TXN_ISOLATION, &v, 0, nullptr)))
            if (IsolationLevelEnum level = IsolationFromOdbc(v); level != adXactUnspecified)
                return level;
    }
    return m_isolation.value_or(adXactReadCommitted);
}

void OdbcConnection::PutIsolationLevel(IsolationLevelEnum level)
{
    SQLUINTEGER odbc = IsolationToOdbc(level);
    // An unsupported level is refused even when closed. When closed, the level is only stored, to
    // be applied by Open.
    if (odbc == 0)
        ThrowAdo(adErrFeatureNotAvailable, kNotCapableText, m_errors.get());
    if (m_open && !SQL_SUCCEEDED(SQLSetConnectAttrW(m_hdbc, SQL_ATTR_TXN_ISOLATION,
                                                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(odbc)), 0)))
        ThrowFromHandle(SQL_HANDLE_DBC, m_hdbc);
    // Stored only after the driver has accepted it, so a refused level leaves the previous one.
    m_isolation = level;
}

std::string OdbcConnection::GetProvider() const
{
    if (m_open)
        return m_provider;
    try {
        // Closed: the provider comes from the stored string. A string that fails to parse or names
        // no provider gives the default name.
        ConnectRequest req = TranslateConnectionString(m_connectionString);
        if (!req.provider.empty())
            return req.provider;
    } catch (const ConnectionStringError&) {
    }
    return "MSDASQL";
}

std::string OdbcConnection::GetDefaultDatabase() const
{
    return m_open ? CurrentCatalog() : std::string();
}

long OdbcConnection::BeginTrans()
{
    RequireOpen();
    // Transactions do not nest: a second BeginTrans throws before asking the driver.
    if (m_inTransaction) {
        ErrorRecord r{"Cannot start more transactions on this session.", "", 0, kProviderSource, kTransactionExists};
        m_errors->Set({r});
        throw _com_error(kTransactionExists, r.description, r.source);
    }
    if (GetInfoUShort(m_hdbc, SQL_TXN_CAPABLE) == SQL_TC_NONE)
        ThrowAdo(adErrFeatureNotAvailable, kNotCapableText, m_errors.get());
    SQLRETURN rc = SQLSetConnectAttrW(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    if (!SQL_SUCCEEDED(rc))
        ThrowFromHandle(SQL_HANDLE_DBC, m_hdbc);
    // Set only after autocommit is off. The return value is always 1.
    m_inTransaction = true;
    if (rc == SQL_SUCCESS_WITH_INFO)
        ReportInfo(SQL_HANDLE_DBC, m_hdbc);
    return 1;
}

void OdbcConnection::CommitTrans()
{
    EndTransaction(SQL_COMMIT);
}

void OdbcConnection::RollbackTrans()
{
    EndTransaction(SQL_ROLLBACK);
}

void OdbcConnection::EndTransaction(SQLSMALLINT completion)
{
    RequireOpen();
    // Ending without a transaction throws kNoTransaction without calling the driver.
    if (!m_inTransaction) {
        ErrorRecord r{"No transaction is active.", "", 0, kProviderSource, kNoTransaction};
        m_errors->Set({r});
        throw _com_error(kNoTransaction, r.description, r.source);
    }
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_hdbc, completion);
    if (!SQL_SUCCEEDED(rc)) {
        std::vector<ErrorRecord> records =
            ReadDiagnostics(SQL_HANDLE_DBC, m_hdbc, kNoTransaction, m_traits.bytesInWideMessages);
        if (!records.empty() && TransactionWasGone(m_traits, records.front())) {
            // The database ended the transaction by itself, but the driver still counts the one
            // it began and would begin no other: every later statement would commit at once. A
            // transaction begun for it to end brings it back in step.
            try {
                RunOnOwnStatement("BEGIN");
            } catch (const _com_error&) {
                // The driver began one itself: the rollback ends that one.
            }
            SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK);
            // Back to autocommit, as after any end. Refused, the next BeginTrans turns it off again.
            SQLSetConnectAttrW(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
            m_inTransaction = false;
            // The records of the failed end are put back, because the BEGIN and rollback above may
            // have replaced Errors.
            m_errors->Set(records);
            throw _com_error(kNoTransaction, records.front().description, records.front().source);
        }
        ThrowFromHandle(SQL_HANDLE_DBC, m_hdbc);
    }
    if (rc == SQL_SUCCESS_WITH_INFO)
        ReportInfo(SQL_HANDLE_DBC, m_hdbc);
    // If autocommit cannot be turned back on, the throw leaves m_inTransaction true.
    if (!SQL_SUCCEEDED(SQLSetConnectAttrW(m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0)))
        ThrowFromHandle(SQL_HANDLE_DBC, m_hdbc);
    m_inTransaction = false;
}

RecordsetPtr OdbcConnection::Execute(const std::string& commandText, _variant_t* recordsAffected, long options)
{
    RequireOpen();
    auto self = std::static_pointer_cast<OdbcConnection>(shared_from_this());
    // Statements run from the connection get time-out -1 and row limit 0, not the command's
    // values.
    return OdbcRecordset::Run(self, commandText, options, recordsAffected, -1, 0);
}

RecordsetPtr OdbcConnection::OpenSchema(SchemaEnum schema, const std::vector<_variant_t>& restrictions)
{
    return ReadSchemaRowset(schema, restrictions, nullptr);
}

void OdbcConnection::ReadSchema(SchemaEnum schema, const std::vector<_variant_t>& restrictions,
                                const SchemaRowHandler& onRow)
{
    // The row handler is required here; OpenSchema passes null to get a recordset instead.
    if (!onRow)
        ThrowAdo(adErrInvalidArgument, kBadArgumentsText);
    ReadSchemaRowset(schema, restrictions, &onRow);
}

RecordsetPtr OdbcConnection::ReadSchemaRowset(SchemaEnum schema, const std::vector<_variant_t>& restrictions,
                                              const SchemaRowHandler* onRow)
{
    RequireOpen();
    auto self = std::static_pointer_cast<OdbcConnection>(shared_from_this());
    // A search through the schema opens several rowsets per table: the driver is asked once.
    if (!m_facts)
        m_facts = ReadDriverFacts(m_hdbc, m_traits);
    // In an open PostgreSQL transaction a failing catalog query would abort the caller's
    // work; a savepoint keeps such a failure to itself.
    bool guard = m_inTransaction && m_traits.family == DriverFamily::PostgreSQL;
    if (!guard)
        return OpenSchemaRowset(self, m_hdbc, m_traits, *m_facts, *m_errors, schema, restrictions, onRow);
    // Failure to create the savepoint throws before any catalog call.
    RunOnOwnStatement("SAVEPOINT torvane_schema_rowset");
    try {
        RecordsetPtr rs = OpenSchemaRowset(self, m_hdbc, m_traits, *m_facts, *m_errors, schema, restrictions, onRow);
        RunOnOwnStatement("RELEASE SAVEPOINT torvane_schema_rowset");
        return rs;
    } catch (...) {
        // The errors of the failed read are saved first, because the rollback to the savepoint may
        // overwrite them; they are restored before rethrowing.
        auto records = m_errors->Snapshot();
        try {
            RunOnOwnStatement("ROLLBACK TO SAVEPOINT torvane_schema_rowset");
        } catch (const _com_error&) {
        }
        m_errors->Set(records);
        throw;
    }
}

long OdbcConnection::Advise(ConnectionEvents* sink)
{
    if (!sink)
        ThrowAdo(adErrInvalidArgument, kBadArgumentsText);
    std::lock_guard lock(m_sinkMutex);
    // Cookies count up from m_nextCookie and are never reused in this object. Sinks are kept as
    // raw pointers, so each must stay alive until Unadvise.
    long cookie = m_nextCookie++;
    m_sinks[cookie] = sink;
    return cookie;
}

void OdbcConnection::Unadvise(long cookie)
{
    std::lock_guard lock(m_sinkMutex);
    // An unknown or already removed cookie throws.
    if (m_sinks.erase(cookie) == 0)
        ThrowAdo(adErrInvalidArgument, kBadArgumentsText);
}

std::vector<std::shared_ptr<Execution>> OdbcConnection::LiveExecutions()
{
    std::lock_guard lock(m_executionMutex);
    std::vector<std::shared_ptr<Execution>> live;
    // Expired entries are pruned. Strong references are returned so callers act on executions that
    // cannot vanish mid-loop, outside the lock.
    for (auto& w : m_executions)
        if (auto e = w.lock())
            live.push_back(std::move(e));
    m_executions.clear();
    for (auto& e : live)
        m_executions.push_back(e);
    return live;
}

void OdbcConnection::Register(const std::shared_ptr<Execution>& execution)
{
    std::lock_guard lock(m_executionMutex);
    // Expired entries are dropped before each addition, so the list does not grow with finished
    // executions.
    m_executions.erase(std::remove_if(m_executions.begin(), m_executions.end(), [](const auto& w) { return w.expired(); }),
                       m_executions.end());
    m_executions.push_back(execution);
}

void OdbcConnection::Cancel()
{
    // Executions are cancelled outside m_executionMutex, on the strong references LiveExecutions
    // returned.
    for (auto& e : LiveExecutions())
        e->Cancel();
    // The schema rowsets read their catalog functions on statements of their own; whether a
    // catalog call returns early is the driver's (the SQLite and PostgreSQL drivers go on
    // waiting for a lock).
    if (m_hdbc != SQL_NULL_HDBC)
        CatalogStatement::CancelAll(m_hdbc);
}

void OdbcConnection::ReportInfo(SQLSMALLINT handleType, SQLHANDLE handle)
{
    auto records = ReadDiagnostics(handleType, handle, S_OK, m_traits.bytesInWideMessages);
    // SQLSTATEs 01004 (truncation) and 01S02 (option value changed) are dropped. If nothing else
    // remains, Errors is left untouched and no sink is told.
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const ErrorRecord& r) { return r.sqlState == "01004" || r.sqlState == "01S02"; }),
                  records.end());
    records = SplitNotices(std::move(records));
    if (records.empty())
        return;
    m_errors->Set(records);
    ErrorRecordItem first(records.front());
    std::lock_guard lock(m_sinkMutex);
    // Every sink gets the first record only and its own status, which is ignored afterwards.
    for (auto& [cookie, sink] : m_sinks) {
        EventStatusEnum status = adStatusOK;
        sink->InfoMessage(&first, &status, this);
    }
}

void OdbcConnection::FireExecuteComplete(long recordsAffected, const ErrorRecord* error, Recordset* recordset)
{
    std::optional<ErrorRecordItem> item;
    // Without an error the sinks get a null error and adStatusOK.
    if (error)
        item.emplace(*error);
    std::lock_guard lock(m_sinkMutex);
    for (auto& [cookie, sink] : m_sinks) {
        EventStatusEnum status = error ? adStatusErrorsOccurred : adStatusOK;
        sink->ExecuteComplete(recordsAffected, item ? &*item : nullptr, &status, recordset, this);
    }
}

std::string OdbcConnection::CurrentCatalog() const
{
    std::vector<SQLWCHAR> buf(1024);
    SQLINTEGER len = 0;
    // The driver's length is in bytes. A negative length counts as 0, and the character count is
    // clamped to one less than the buffer. When the attribute cannot be read, SQL_DATABASE_NAME is
    // used instead.
    if (SQL_SUCCEEDED(SQLGetConnectAttrW(m_hdbc, SQL_ATTR_CURRENT_CATALOG, buf.data(),
                                         static_cast<SQLINTEGER>(buf.size() * sizeof(SQLWCHAR)), &len)))
        return FromWide(buf.data(), std::min<size_t>(static_cast<size_t>(std::max<SQLINTEGER>(len, 0)) / sizeof(SQLWCHAR), buf.size() - 1));
    return GetInfoText(m_hdbc, SQL_DATABASE_NAME, m_traits.utf8Ansi);
}

} // namespace ado::detail

namespace ado {

ConnectionPtr Connection::Create()
{
    // The new connection is closed; Open or an Open-time property setter comes first.
    return std::make_shared<detail::OdbcConnection>();
}

} // namespace ado
