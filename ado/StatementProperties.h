// The properties the driver tells of a statement and of the columns of its result, under the
// object model's names: rowset properties from the statement's attributes (SQLGetStmtAttr) and
// the connection's cursor behaviour at commit and rollback (SQLGetInfo); column properties from
// SQLColAttribute and, for KEYCOLUMN, the primary key of the column's table.
//
// Threads: the caller holds the statement (no other call on it is under way). Errors: an
// attribute the driver does not answer is left out of the list; nothing here throws, except a
// KEYCOLUMN value whose key cannot be read (the driver's error, from GetValue).
#pragma once

#include "PropertyList.h"

#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <vector>

namespace ado::detail {

class OdbcConnection;

// Sorted by name, read-only, with the values the statement has now ("Updatability" is 0: the
// layer never writes through a result).
std::vector<PropertyEntry> ReadRowsetProperties(SQLHDBC hdbc, SQLHSTMT hstmt);

// Of result column (1-based) of the statement, sorted by name, read-only. KEYCOLUMN is read
// when asked, on a statement of its own of the connection.
std::vector<PropertyEntry> ReadColumnProperties(const std::shared_ptr<OdbcConnection>& connection, SQLHSTMT hstmt,
                                                SQLUSMALLINT column);

} // namespace ado::detail
