// What the schema benchmarks compare the pane with: an ODBC connection of its own through the
// driver manager, without the data layer, calling the wide entry points as a client written for
// Unicode does and fetching every row into bound text buffers. Failures are thrown as
// std::runtime_error.
#pragma once

#include "BenchSupport.h"

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace plain_odbc {

using Clock = std::chrono::steady_clock;

// The wide form of an ASCII text.
inline std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

inline SQLWCHAR* W(std::u16string& text)
{
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

class PlainOdbc {
public:
    explicit PlainOdbc(const std::string& connect)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        std::u16string text = Wide(connect);
        const SQLRETURN rc = SQLDriverConnectW(m_dbc, nullptr, W(text), SQL_NTS, nullptr, 0, nullptr,
                                               SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc))
            throw std::runtime_error("plain ODBC: no connection to " + connect);
    }
    ~PlainOdbc()
    {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    PlainOdbc(const PlainOdbc&) = delete;
    PlainOdbc& operator=(const PlainOdbc&) = delete;

    // The catalog call and every row fetched into bound text buffers of the given columns;
    // returns the seconds, the row count in rows. With texts, the first column's values are
    // kept there; with table, every row's values.
    template <typename Call>
    double Fetch(Call call, const std::vector<SQLUSMALLINT>& columns, size_t& rows,
                 std::vector<std::string>* texts = nullptr, std::vector<std::vector<std::string>>* table = nullptr)
    {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt);
        std::vector<std::vector<char>> buffers(columns.size(), std::vector<char>(512));
        std::vector<SQLLEN> lengths(columns.size());
        const auto start = Clock::now();
        if (!SQL_SUCCEEDED(call(stmt))) {
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            throw std::runtime_error("plain ODBC: the catalog call failed");
        }
        for (size_t i = 0; i < columns.size(); ++i)
            SQLBindCol(stmt, columns[i], SQL_C_CHAR, buffers[i].data(), static_cast<SQLLEN>(buffers[i].size()),
                       &lengths[i]);
        rows = 0;
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
            ++rows;
            if (texts)
                texts->emplace_back(lengths[0] == SQL_NULL_DATA ? "" : buffers[0].data());
            if (table) {
                std::vector<std::string>& row = table->emplace_back();
                for (size_t i = 0; i < columns.size(); ++i)
                    row.emplace_back(lengths[i] == SQL_NULL_DATA ? "" : buffers[i].data());
            }
        }
        const double seconds = Seconds(Clock::now() - start);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return seconds;
    }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
};

} // namespace plain_odbc
