#include "CatalogStatement.h"

#include "Unicode.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>

namespace ado::detail {

namespace {

// Catalog functions count their text in SQLSMALLINT; longer text goes as a terminated string.
SQLSMALLINT ArgumentLength(size_t units)
{
    return units <= static_cast<size_t>(std::numeric_limits<SQLSMALLINT>::max()) ? static_cast<SQLSMALLINT>(units)
                                                                                  : SQLSMALLINT(SQL_NTS);
}

// The bytes bound per column: room for the names and short texts that make up nearly every
// catalog cell. Longer values (view definitions, remarks) are read whole with SQLGetData; a
// driver that fills each buffer to its end makes a wider buffer cost time on every row.
constexpr SQLLEN kBoundWidth = 256;

// Reads a column with SQLGetData in chunks of Unit (char for SQL_C_CHAR, char16_t for
// SQL_C_WCHAR) into text, reusing its room; false for NULL.
template <typename Unit>
bool ReadChunks(SQLHSTMT hstmt, SQLUSMALLINT column, SQLSMALLINT cType, CatalogStatement& st,
                std::basic_string<Unit>& text)
{
    text.clear();
    Unit chunk[1024];
    const size_t capacity = std::size(chunk) - 1; // the driver ends each chunk with a terminator
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN rc = SQLGetData(hstmt, column, cType, chunk, sizeof chunk, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        st.Check(rc);
        if (indicator == SQL_NULL_DATA)
            return false;
        size_t n = indicator == SQL_NO_TOTAL || indicator / static_cast<SQLLEN>(sizeof(Unit)) >
                                                    static_cast<SQLLEN>(capacity)
                       ? capacity
                       : static_cast<size_t>(indicator) / sizeof(Unit);
        text.append(chunk, n);
        if (rc == SQL_SUCCESS)
            break;
    }
    return true;
}

// The catalog statements that exist, by connection, so that a cancel reaches them. A statement
// leaves before its handles are freed, and a cancel runs under the lock: it never meets a freed
// statement or handle.
std::mutex g_liveMutex;
std::multimap<SQLHDBC, CatalogStatement*> g_live;

constexpr const char* kCancelledText = "Operation has been cancelled by the user.";

bool IsUnread(uint32_t unread, SQLUSMALLINT column)
{
    return column <= 32 && (unread >> (column - 1) & 1u) != 0;
}

} // namespace

std::tuple<SQLCHAR*, SQLSMALLINT> CatalogArg::Narrow()
{
    if (!m_utf8)
        return {nullptr, 0};
    return {reinterpret_cast<SQLCHAR*>(m_utf8->data()), ArgumentLength(m_utf8->size())};
}

std::tuple<SQLWCHAR*, SQLSMALLINT> CatalogArg::Wide()
{
    if (!m_utf8)
        return {nullptr, 0};
    m_wide = ToWide(*m_utf8);
    return {reinterpret_cast<SQLWCHAR*>(m_wide.data()), ArgumentLength(m_wide.size())};
}

CatalogStatement::CatalogStatement(SQLHDBC hdbc, const DriverTraits& traits, ErrorList& errors)
    : m_traits(traits), m_errors(errors)
{
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &m_hstmt);
    if (!SQL_SUCCEEDED(rc))
        ThrowOdbc(SQL_HANDLE_DBC, hdbc, &m_errors, "Errors occurred.", m_traits.bytesInWideMessages);
    if (m_traits.cancelClosesCursor && !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &m_interruptHstmt))) {
        m_interruptHstmt = SQL_NULL_HSTMT;
        SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
        m_hstmt = SQL_NULL_HSTMT;
        ThrowOdbc(SQL_HANDLE_DBC, hdbc, &m_errors, "Errors occurred.", m_traits.bytesInWideMessages);
    }
    m_hdbc = hdbc;
    std::lock_guard lock(g_liveMutex);
    g_live.emplace(m_hdbc, this);
}

CatalogStatement::~CatalogStatement()
{
    if (m_hstmt == SQL_NULL_HSTMT)
        return;
    {
        std::lock_guard lock(g_liveMutex);
        auto [first, last] = g_live.equal_range(m_hdbc);
        for (auto it = first; it != last; ++it) {
            if (it->second == this) {
                g_live.erase(it);
                break;
            }
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
    if (m_interruptHstmt != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, m_interruptHstmt);
}

void CatalogStatement::CancelAll(SQLHDBC hdbc)
{
    std::lock_guard lock(g_liveMutex);
    auto [first, last] = g_live.equal_range(hdbc);
    for (auto it = first; it != last; ++it) {
        CatalogStatement& st = *it->second;
        st.m_cancelled = true;
        SQLCancel(st.m_interruptHstmt != SQL_NULL_HSTMT ? st.m_interruptHstmt : st.m_hstmt);
    }
}

void CatalogStatement::ThrowIfCancelled()
{
    if (m_cancelled)
        ThrowAdo(adErrOperationCancelled, kCancelledText, &m_errors);
}

void CatalogStatement::Check(SQLRETURN rc)
{
    ThrowIfCancelled();
    if (!SQL_SUCCEEDED(rc))
        ThrowOdbc(SQL_HANDLE_STMT, m_hstmt, &m_errors, "Errors occurred.", m_traits.bytesInWideMessages);
}

bool CatalogStatement::Fetch()
{
    ThrowIfCancelled();
    SQLRETURN rc = SQLFetch(m_hstmt);
    // A cancel during the fetch may end it as if the rows had run out.
    ThrowIfCancelled();
    if (rc == SQL_NO_DATA)
        return false;
    Check(rc);
    return true;
}

void CatalogStatement::CloseCursor()
{
    SQLFreeStmt(m_hstmt, SQL_CLOSE);
    ForgetResult();
}

void CatalogStatement::ForgetResult()
{
    m_nResultColumns = -1;
    if (m_nBound > 0) {
        SQLFreeStmt(m_hstmt, SQL_UNBIND);
        m_nBound = 0;
        m_unbound = 0;
    }
}

void CatalogStatement::BindColumns(SQLUSMALLINT count, uint32_t unread)
{
    const SQLSMALLINT cType = m_traits.utf8Text ? SQL_C_CHAR : SQL_C_WCHAR;
    m_buffers.resize(static_cast<size_t>(count) * kBoundWidth);
    m_indicators.resize(count);
    m_unbound = unread;
    for (SQLUSMALLINT c = 1; c <= count; ++c) {
        if (IsUnread(unread, c)) {
            m_nBound = c;
            continue;
        }
        SQLRETURN rc = SQLBindCol(m_hstmt, c, cType, m_buffers.data() + static_cast<size_t>(c - 1) * kBoundWidth,
                                  kBoundWidth, &m_indicators[c - 1]);
        if (!SQL_SUCCEEDED(rc)) {
            // Columns that cannot be bound are read with SQLGetData, as they were before.
            SQLFreeStmt(m_hstmt, SQL_UNBIND);
            m_nBound = 0;
            m_unbound = 0;
            return;
        }
        m_nBound = c;
    }
}

void CatalogStatement::ReadBound(SQLUSMALLINT column, std::optional<std::string>& out)
{
    const SQLLEN indicator = m_indicators[column - 1];
    if (indicator == SQL_NULL_DATA) {
        out.reset();
        return;
    }
    const char* data = m_buffers.data() + static_cast<size_t>(column - 1) * kBoundWidth;
    const SQLLEN terminator = m_traits.utf8Text ? 1 : static_cast<SQLLEN>(sizeof(SQLWCHAR));
    if (indicator == SQL_NO_TOTAL || indicator < 0 || indicator > kBoundWidth - terminator) {
        // Cut short: SQLGetData on a bound column gives the value again from its start.
        if (!ReadText(column, out))
            out.reset();
        return;
    }
    std::string& text = out ? *out : out.emplace();
    if (m_traits.utf8Text) {
        text.assign(data, static_cast<size_t>(indicator));
    } else {
        text.clear();
        AppendUtf8(reinterpret_cast<const SQLWCHAR*>(data), static_cast<size_t>(indicator) / sizeof(SQLWCHAR), text);
    }
}

std::optional<std::string> CatalogStatement::Text(SQLUSMALLINT column)
{
    std::optional<std::string> text(std::in_place);
    if (!ReadText(column, text))
        text.reset();
    return text;
}

bool CatalogStatement::ReadText(SQLUSMALLINT column, std::optional<std::string>& out)
{
    std::string& text = out ? *out : out.emplace();
    if (m_traits.utf8Text)
        return ReadChunks<char>(m_hstmt, column, SQL_C_CHAR, *this, text);
    if (!ReadChunks<char16_t>(m_hstmt, column, SQL_C_WCHAR, *this, m_wideText))
        return false;
    text = FromWide(m_wideText);
    return true;
}

std::vector<std::optional<std::string>>& CatalogStatement::ReadRow(SQLUSMALLINT count, uint32_t unread)
{
    bool firstRow = false;
    if (m_nResultColumns < 0) {
        SQLSMALLINT available = 0;
        Check(SQLNumResultCols(m_hstmt, &available));
        m_nResultColumns = available;
        firstRow = true;
    }
    m_row.resize(count);
    for (SQLUSMALLINT c = 1; c <= count; ++c) {
        std::optional<std::string>& value = m_row[c - 1];
        if (IsUnread(unread, c))
            value.reset();
        else if (c <= m_nBound && !IsUnread(m_unbound, c))
            ReadBound(c, value);
        else if (c > m_nResultColumns || !ReadText(c, value))
            value.reset();
    }
    // The first row was fetched before its columns were known, so it is read with SQLGetData;
    // the rows after it arrive bound.
    if (firstRow && m_traits.getDataBound)
        BindColumns(std::min<SQLUSMALLINT>(count, static_cast<SQLUSMALLINT>(m_nResultColumns)), unread);
    return m_row;
}

std::optional<int64_t> ToInt(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    std::string_view s = *text;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    int64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

void CatalogStatement::ExecuteQuery(const std::string& sql, const std::vector<std::string>& parameters)
{
    ThrowIfCancelled();
    ForgetResult();
    // Parameters go as UTF-8 text wherever the driver's own text is UTF-8: an ANSI build of a
    // driver takes no wide parameters at all.
    const bool ansi = m_traits.utf8Ansi || m_traits.utf8Text;
    std::vector<std::string> narrow;
    std::vector<std::u16string> wide;
    std::vector<SQLLEN> lengths(parameters.size());
    narrow.reserve(parameters.size());
    wide.reserve(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i) {
        SQLPOINTER data = nullptr;
        SQLULEN units = 0;
        if (ansi) {
            data = narrow.emplace_back(parameters[i]).data();
            units = narrow.back().size();
            lengths[i] = static_cast<SQLLEN>(units);
        } else {
            data = wide.emplace_back(ToWide(parameters[i])).data();
            units = wide.back().size();
            lengths[i] = static_cast<SQLLEN>(units * sizeof(SQLWCHAR));
        }
        Check(SQLBindParameter(m_hstmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                               ansi ? SQL_C_CHAR : SQL_C_WCHAR, ansi ? SQL_VARCHAR : SQL_WVARCHAR,
                               std::max<SQLULEN>(units, 1), 0, data, lengths[i], &lengths[i]));
    }
    if (ansi) {
        std::string text = sql;
        Check(SQLExecDirect(m_hstmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size())));
    } else {
        std::u16string text = ToWide(sql);
        Check(SQLExecDirectW(m_hstmt, reinterpret_cast<SQLWCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size())));
    }
    // The bound buffers live only here; the result no longer needs them.
    SQLFreeStmt(m_hstmt, SQL_RESET_PARAMS);
}

DriverFacts ReadDriverFacts(SQLHDBC hdbc, const DriverTraits& traits)
{
    DriverFacts facts;
    facts.searchEscape = GetInfoText(hdbc, SQL_SEARCH_PATTERN_ESCAPE, traits.utf8Ansi);
    facts.catalogs = GetInfoText(hdbc, SQL_CATALOG_NAME, traits.utf8Ansi) == "Y";
    facts.schemas = GetInfoUInt(hdbc, SQL_SCHEMA_USAGE) != 0;
    facts.dbmsName = GetInfoText(hdbc, SQL_DBMS_NAME, traits.utf8Ansi);
    return facts;
}

std::string EscapePattern(std::string_view name, std::string_view escape)
{
    if (escape.empty())
        return std::string(name);
    std::string out;
    out.reserve(name.size() + 4);
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '_' || name[i] == '%' || (escape.size() == 1 && name[i] == escape[0]))
            out += escape;
        out += name[i];
    }
    return out;
}

} // namespace ado::detail
