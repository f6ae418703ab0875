/*
 * Holds one ODBC environment and connection pair and answers driver-information queries on it.
 * Open allocates the environment (declared as ODBC 2) and then the connection, sets the login
 * timeout and optionally the cursor library, and connects through SQLDriverConnectA. Close
 * releases the two handles in reverse order; the destructor calls it, and so does the start of
 * Open. The GetInfo readers return nullopt rather than throw. HasFunction, GetTypeInfo and a
 * failed Open throw a DriverError that MakeDriverError builds from the handle's diagnostic
 * records.
 */
#include "OdbcSession.h"

#include "querycore/Utf8.h"

#include <sqlext.h>

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace ferrow {

namespace {

// Seconds the driver may spend logging in; set on the connection before SQLDriverConnectA.
constexpr SQLUINTEGER kLoginTimeoutSeconds = 15;
constexpr const char* kNotCapable = "Driver is not capable of performing requested operation.";

// Frees a statement handle on every way out.
struct StatementHandle {
    // Stays SQL_NULL_HSTMT until allocation succeeds, so a failed allocation frees nothing.
    SQLHSTMT handle = SQL_NULL_HSTMT;
    ~StatementHandle()
    {
        if (handle != SQL_NULL_HSTMT) {
            // The cursor is closed before the handle is freed.
            SQLFreeStmt(handle, SQL_CLOSE);
            SQLFreeHandle(SQL_HANDLE_STMT, handle);
        }
    }
};

// One SQLGetTypeInfo row, bound column by column: the cursor library lets no SQLGetData through
// on a forward-only cursor.
struct TypeInfoBuffers {
    // A text column longer than 255 bytes comes back truncated to fit this buffer with its
    // terminator.
    static constexpr size_t kTextSize = 256;
    // Every column has a text slot and a number slot, indexed by column minus one. Bind uses only
    // one of the two per column.
    char text[15][kTextSize] = {};
    SQLINTEGER number[15] = {};
    SQLLEN indicator[15] = {};

    // Columns 1, 4, 5, 6 and 13 are read as text: the type name, literal prefix, literal suffix,
    // create parameters and local type name that GetTypeInfo copies.
    static bool IsText(int column) { return column == 1 || column == 4 || column == 5 || column == 6 || column == 13; }

    // The bound addresses must stay valid for every SQLFetch, so this object has to outlive the
    // fetch loop. A column that fails to bind is reported from the statement's diagnostics.
    void Bind(SQLHSTMT stmt)
    {
        for (int c = 1; c <= 15; ++c) {
            const SQLRETURN rc = IsText(c) ? SQLBindCol(stmt, c, SQL_C_CHAR, text[c - 1], kTextSize, &indicator[c - 1])
                                           : SQLBindCol(stmt, c, SQL_C_SLONG, &number[c - 1], 0, &indicator[c - 1]);
            if (!SQL_SUCCEEDED(rc))
                throw MakeDriverError(SQL_HANDLE_STMT, stmt);
        }
    }
    // A non-null column gives its text up to the first terminator.
    std::optional<std::string> Text(int column) const
    {
        if (indicator[column - 1] == SQL_NULL_DATA)
            return std::nullopt;
        return std::string(text[column - 1]);
    }
    std::optional<int32_t> Number(int column) const
    {
        if (indicator[column - 1] == SQL_NULL_DATA)
            return std::nullopt;
        return number[column - 1];
    }
};

} // namespace

// Searches for "driver=" ignoring case. "DSN=Sales" gives Never and "Driver={X};DBQ=a" gives
// Complete, so only a string that names a driver lets the driver manager complete missing parts.
PromptMode PromptModeFor(const std::string& connectString)
{
    std::string lower = connectString;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("driver=") == std::string::npos ? PromptMode::Never : PromptMode::Complete;
}

// Walks the diagnostic records from 1 until SQLGetDiagRecA stops succeeding, adding one line per
// record to both texts. With no records, both texts stay empty.
DriverError MakeDriverError(SQLSMALLINT handleType, SQLHANDLE handle)
{
    std::string errorText, stateText;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            SQLGetDiagRecA(handleType, handle, record, state, &native, message, sizeof message, &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        std::string text(reinterpret_cast<char*>(message));
        std::string origin;
        // Leading bracketed components move to the origin: "[A][B] Bad name" gives origin "[A][B]"
        // and text " Bad name", with its leading space kept. An unclosed bracket stops the
        // stripping.
        while (!text.empty() && text[0] == '[') {
            const size_t close = text.find(']');
            if (close == std::string::npos)
                break;
            origin += text.substr(0, close + 1);
            text.erase(0, close + 1);
        }
        // Some drivers end their text with a line break of their own; one is added here.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        errorText += text + "\n";
        stateText += fmt::format("State:{},Native:{},Origin:{}\n", reinterpret_cast<char*>(state), native, origin);
    }
    return DriverError(errorText, stateText);
}

OdbcSession::~OdbcSession()
{
    Close();
}

bool OdbcSession::Open(const std::string& connectString, PromptMode prompt, bool useCursorLibrary)
{
    // Releases any earlier connection first, so Open can be called again on the same object.
    Close();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env)))
        throw DriverError({}, {});
    // Must come before allocating the connection; its result is not checked.
    SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC2), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc))) {
        // The diagnostics are read from the environment before Close frees it.
        DriverError error = MakeDriverError(SQL_HANDLE_ENV, m_env);
        Close();
        throw error;
    }
    SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(kLoginTimeoutSeconds), 0);
    // The cursor library is chosen per connection and has to be set before connecting.
    if (useCursorLibrary)
        SQLSetConnectAttr(m_dbc, SQL_ATTR_ODBC_CURSORS, reinterpret_cast<SQLPOINTER>(SQL_CUR_USE_ODBC), 0);
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnectA(
        m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectString.c_str())), SQL_NTS, out,
        sizeof out, &outLength, prompt == PromptMode::Complete ? SQL_DRIVER_COMPLETE : SQL_DRIVER_NOPROMPT);
    // SQL_NO_DATA from SQLDriverConnect means the user cancelled a completion dialog. That is not
    // an error: the caller gets false.
    if (rc == SQL_NO_DATA) {
        Close();
        return false;
    }
    if (!SQL_SUCCEEDED(rc)) {
        // Read from the connection handle before Close frees it.
        DriverError error = MakeDriverError(SQL_HANDLE_DBC, m_dbc);
        Close();
        throw error;
    }
    m_connected = true;
    return true;
}

// Repeat calls do nothing more, because each handle is reset to null after freeing. The connection
// is freed before the environment it belongs to.
void OdbcSession::Close()
{
    if (m_connected)
        SQLDisconnect(m_dbc);
    m_connected = false;
    if (m_dbc != SQL_NULL_HDBC)
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    m_dbc = SQL_NULL_HDBC;
    if (m_env != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    m_env = SQL_NULL_HENV;
}

std::optional<uint16_t> OdbcSession::GetInfoWord(uint16_t infoType)
{
    SQLUSMALLINT value = 0;
    // The length pointer is null because the 16-bit answer has a fixed size.
    if (!m_connected || !SQL_SUCCEEDED(SQLGetInfoA(m_dbc, infoType, &value, sizeof value, nullptr)))
        return std::nullopt;
    return value;
}

std::optional<uint32_t> OdbcSession::GetInfoDword(uint16_t infoType)
{
    SQLUINTEGER value = 0;
    if (!m_connected || !SQL_SUCCEEDED(SQLGetInfoA(m_dbc, infoType, &value, sizeof value, nullptr)))
        return std::nullopt;
    return value;
}

std::optional<std::string> OdbcSession::GetInfoString(uint16_t infoType, size_t bufferSize)
{
    if (!m_connected)
        return std::nullopt;
    auto buffer = std::make_unique<char[]>(bufferSize);
    SQLSMALLINT length = 0;
    const SQLRETURN rc =
        SQLGetInfoA(m_dbc, infoType, buffer.get(), static_cast<SQLSMALLINT>(std::min<size_t>(bufferSize, 32767)), &length);
    if (!SQL_SUCCEEDED(rc))
        return std::nullopt;
    // Terminated by hand so the copy below stops inside the buffer; bufferSize has to be at least
    // 1.
    buffer[bufferSize - 1] = 0;
    // A reported length of at least bufferSize means the answer was cut: with bufferSize 10 and
    // length 14, the text holds the first 9 bytes.
    const std::string text(buffer.get());
    // A cut answer may end inside a character.
    return length >= 0 && static_cast<size_t>(length) >= bufferSize ? std::string(utf8::Cut(text, text.size())) : text;
}

FunctionFlags OdbcSession::GetFunctions()
{
    FunctionFlags flags{};
    // When not connected or when the call fails, all flags read as zero, so every function shows
    // as unsupported.
    if (!m_connected || !SQL_SUCCEEDED(SQLGetFunctions(m_dbc, SQL_API_ALL_FUNCTIONS, flags.data())))
        flags.fill(0);
    return flags;
}

// Unlike the GetInfo readers, this neither checks m_connected nor returns a default; a failure
// throws.
bool OdbcSession::HasFunction(uint16_t functionId)
{
    SQLUSMALLINT supported = SQL_FALSE;
    if (!SQL_SUCCEEDED(SQLGetFunctions(m_dbc, functionId, &supported)))
        throw MakeDriverError(SQL_HANDLE_DBC, m_dbc);
    return supported != SQL_FALSE;
}

std::vector<TypeInfoRow> OdbcSession::GetTypeInfo()
{
    // A driver without SQLGetTypeInfo gets a fixed message and no state text.
    if (!HasFunction(SQL_API_SQLGETTYPEINFO))
        throw DriverError(kNotCapable, {});
    StatementHandle stmt;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt.handle))) {
        // Reset so StatementHandle does not free a handle that was never allocated.
        stmt.handle = SQL_NULL_HSTMT;
        throw MakeDriverError(SQL_HANDLE_DBC, m_dbc);
    }
    // Read-only and forward-only; the results of these two calls are not checked.
    SQLSetStmtAttr(stmt.handle, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQL_CONCUR_READ_ONLY), 0);
    SQLSetStmtAttr(stmt.handle, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
    SQLRETURN rc = SQLGetTypeInfoA(stmt.handle, SQL_ALL_TYPES);
    // Asynchronous execution is never switched on; the bound only guards against a driver that
    // keeps saying so.
    for (int i = 0; rc == SQL_STILL_EXECUTING && i < 100000; ++i)
        rc = SQLGetTypeInfoA(stmt.handle, SQL_ALL_TYPES);
    if (!SQL_SUCCEEDED(rc))
        throw MakeDriverError(SQL_HANDLE_STMT, stmt.handle);
    auto buffers = std::make_unique<TypeInfoBuffers>();
    // Bound after execution, once the result set exists.
    buffers->Bind(stmt.handle);
    std::vector<TypeInfoRow> rows;
    for (;;) {
        rc = SQLFetch(stmt.handle);
        if (rc == SQL_NO_DATA)
            break;
        // Rows fetched with SQL_SUCCESS_WITH_INFO are kept. Any other failure throws, and
        // StatementHandle still frees the handle.
        if (!SQL_SUCCEEDED(rc))
            throw MakeDriverError(SQL_HANDLE_STMT, stmt.handle);
        const TypeInfoBuffers& b = *buffers;
        TypeInfoRow row;
        // Only the type name and data type get defaults, empty text and 0. Every other column
        // stays null when the driver returns NULL.
        row.typeName = b.Text(1).value_or("");
        row.dataType = b.Number(2).value_or(0);
        row.precision = b.Number(3);
        row.literalPrefix = b.Text(4);
        row.literalSuffix = b.Text(5);
        row.createParams = b.Text(6);
        row.nullable = b.Number(7);
        row.caseSensitive = b.Number(8);
        row.searchable = b.Number(9);
        row.unsignedAttribute = b.Number(10);
        row.money = b.Number(11);
        row.autoIncrement = b.Number(12);
        row.localTypeName = b.Text(13);
        row.minimumScale = b.Number(14);
        row.maximumScale = b.Number(15);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace ferrow
