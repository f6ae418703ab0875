/*
 * Builds the object model's rowset and column property lists from ODBC statement attributes,
 * column descriptor fields and connection info. Small readers wrap SQLGetStmtAttrW and
 * SQLColAttributeW so that a call the driver refuses yields an empty optional, and the caller then
 * leaves that property out instead of failing. Both list builders push their entries and sort them
 * by name before returning. KEYCOLUMN is the one value worked out later: its getter runs
 * SQLPrimaryKeysW on a separate statement only when the value is asked for.
 */
#include "StatementProperties.h"

#include "OdbcConnection.h"
#include "OdbcInfo.h"
#include "Unicode.h"

#include <algorithm>
#include <optional>
#include <strings.h>

namespace ado::detail {

namespace {

// The value is read as a full SQLULEN, which covers both the integer and enumerated attributes
// asked for below.
std::optional<SQLULEN> StatementAttribute(SQLHSTMT h, SQLINTEGER attribute)
{
    SQLULEN value = 0;
    if (!SQL_SUCCEEDED(SQLGetStmtAttrW(h, attribute, &value, 0, nullptr)))
        return std::nullopt;
    return value;
}

std::optional<std::string> ColumnText(SQLHSTMT h, SQLUSMALLINT column, SQLUSMALLINT field)
{
    // The first try uses 256 wide characters; most names fit, so a second driver call is rare.
    std::vector<SQLWCHAR> text(256);
    SQLSMALLINT bytes = 0;
    SQLRETURN rc = SQLColAttributeW(h, column, field, text.data(), static_cast<SQLSMALLINT>(text.size() * sizeof(SQLWCHAR)),
                                    &bytes, nullptr);
    if (!SQL_SUCCEEDED(rc))
        return std::nullopt;
    // A reported length that fills or passes the buffer means the text was cut; for example 600
    // bytes with a 2-byte SQLWCHAR resizes to 301 units, leaving room for the terminator, and
    // reads again.
    if (bytes >= static_cast<SQLSMALLINT>(text.size() * sizeof(SQLWCHAR))) {
        text.resize(static_cast<size_t>(bytes) / sizeof(SQLWCHAR) + 1);
        if (!SQL_SUCCEEDED(SQLColAttributeW(h, column, field, text.data(),
                                            static_cast<SQLSMALLINT>(text.size() * sizeof(SQLWCHAR)), &bytes, nullptr)))
            return std::nullopt;
    }
    // The text ends at its terminator, whatever length the driver reported.
    const auto end = std::find(text.begin(), text.end() - 1, SQLWCHAR(0));
    return FromWide(text.data(), static_cast<size_t>(end - text.begin()));
}

std::optional<SQLLEN> ColumnNumber(SQLHSTMT h, SQLUSMALLINT column, SQLUSMALLINT field)
{
    SQLLEN value = 0;
    // Numeric descriptor fields come back through the last argument, so no character buffer is
    // passed.
    if (!SQL_SUCCEEDED(SQLColAttributeW(h, column, field, nullptr, 0, nullptr, &value)))
        return std::nullopt;
    return value;
}

// Whether the column is part of its table's primary key, read on a statement of its own.
bool IsKeyColumn(const std::shared_ptr<OdbcConnection>& connection, const std::string& catalog,
                 const std::string& schema, const std::string& table, const std::string& column)
{
    SQLHSTMT h = SQL_NULL_HSTMT;
    // Allocation failure is reported with the connection handle's diagnostics, since no statement
    // handle exists yet.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection->Handle(), &h)))
        ThrowOdbc(SQL_HANDLE_DBC, connection->Handle(), &connection->ErrorCollection());
    // Frees the statement on every way out of the function, including the throws below.
    struct Free {
        SQLHSTMT h;
        ~Free() { SQLFreeHandle(SQL_HANDLE_STMT, h); }
    } free{h};
    std::u16string c = ToWide(catalog), s = ToWide(schema), t = ToWide(table);
    // An empty name is passed as a null pointer with length 0 rather than as an empty string.
    auto w = [](std::u16string& text) { return text.empty() ? nullptr : reinterpret_cast<SQLWCHAR*>(text.data()); };
    SQLRETURN rc = SQLPrimaryKeysW(h, w(c), static_cast<SQLSMALLINT>(c.size()), w(s), static_cast<SQLSMALLINT>(s.size()),
                                   w(t), static_cast<SQLSMALLINT>(t.size()));
    if (!SQL_SUCCEEDED(rc))
        ThrowOdbc(SQL_HANDLE_STMT, h, &connection->ErrorCollection());
    // Each fetched row is one key column of the table; the first row whose name matches ends the
    // search early.
    while (SQL_SUCCEEDED(rc = SQLFetch(h))) {
        SQLWCHAR name[256] = {};
        SQLLEN bytes = 0;
        // Column 4 of the SQLPrimaryKeys result holds the column name; rows where it cannot be
        // read or is NULL are skipped, not treated as errors.
        if (!SQL_SUCCEEDED(SQLGetData(h, 4, SQL_C_WCHAR, name, sizeof name, &bytes)) || bytes == SQL_NULL_DATA)
            continue;
        const auto end = std::find(name, name + 255, SQLWCHAR(0));
        // Names are compared without regard to case, so a key reported as "ID" matches a base
        // column named "id".
        if (strcasecmp(FromWide(name, static_cast<size_t>(end - name)).c_str(), column.c_str()) == 0)
            return true;
    }
    // SQL_NO_DATA is the normal end of the rows; any other failing fetch throws with the
    // statement's diagnostics.
    if (rc != SQL_NO_DATA)
        ThrowOdbc(SQL_HANDLE_STMT, h, &connection->ErrorCollection());
    return false;
}

void SortByName(std::vector<PropertyEntry>& list)
{
    // Order is by byte value of the name, so for example "Bookmarkable" sorts before "Command Time
    // Out".
    std::sort(list.begin(), list.end(), [](const PropertyEntry& a, const PropertyEntry& b) { return a.name < b.name; });
}

} // namespace

std::vector<PropertyEntry> ReadRowsetProperties(SQLHDBC hdbc, SQLHSTMT hstmt)
{
    std::vector<PropertyEntry> list;
    auto flag = [&](const char* name, bool value) { list.push_back(PropertyEntry::Fixed(name, adBoolean, _variant_t(value))); };
    // The attribute value is narrowed to int32_t to fit the adInteger property.
    auto number = [&](const char* name, SQLULEN value) {
        list.push_back(PropertyEntry::Fixed(name, adInteger, _variant_t(static_cast<int32_t>(value))));
    };

    if (auto timeout = StatementAttribute(hstmt, SQL_ATTR_QUERY_TIMEOUT))
        number("Command Time Out", *timeout);
    if (auto maxRows = StatementAttribute(hstmt, SQL_ATTR_MAX_ROWS))
        number("Maximum Rows", *maxRows);
    if (auto bookmarks = StatementAttribute(hstmt, SQL_ATTR_USE_BOOKMARKS)) {
        // Both names mirror the same attribute: any setting other than SQL_UB_OFF counts as
        // bookmarks in use.
        flag("Bookmarkable", *bookmarks != SQL_UB_OFF);
        flag("Use Bookmarks", *bookmarks != SQL_UB_OFF);
    }
    if (auto cursor = StatementAttribute(hstmt, SQL_ATTR_CURSOR_TYPE)) {
        flag("Fetch Backwards", *cursor != SQL_CURSOR_FORWARD_ONLY);
        flag("Scroll Backwards", *cursor != SQL_CURSOR_FORWARD_ONLY);
        flag("Others' Inserts Visible", *cursor == SQL_CURSOR_DYNAMIC);
    }
    if (auto sensitivity = StatementAttribute(hstmt, SQL_ATTR_CURSOR_SENSITIVITY))
        flag("Others' Changes Visible", *sensitivity == SQL_SENSITIVE);
    // The layer reads results and never writes through them, whatever concurrency the
    // driver's cursor would allow.
    number("Updatability", 0);
    // The cursor is reported as kept only when the driver says SQL_CB_PRESERVE; delete and close
    // both count as not kept.
    flag("Preserve on Commit", GetInfoUShort(hdbc, SQL_CURSOR_COMMIT_BEHAVIOR) == SQL_CB_PRESERVE);
    flag("Preserve on Abort", GetInfoUShort(hdbc, SQL_CURSOR_ROLLBACK_BEHAVIOR) == SQL_CB_PRESERVE);
    SortByName(list);
    return list;
}

std::vector<PropertyEntry> ReadColumnProperties(const std::shared_ptr<OdbcConnection>& connection, SQLHSTMT hstmt,
                                                SQLUSMALLINT column)
{
    std::vector<PropertyEntry> list;
    // Slots follow the order of texts; a field the driver does not answer leaves its slot empty.
    std::string names[4];
    const struct {
        const char* name;
        SQLUSMALLINT field;
    } texts[] = {{"BASECATALOGNAME", SQL_DESC_CATALOG_NAME},
                 {"BASESCHEMANAME", SQL_DESC_SCHEMA_NAME},
                 {"BASETABLENAME", SQL_DESC_BASE_TABLE_NAME},
                 {"BASECOLUMNNAME", SQL_DESC_BASE_COLUMN_NAME}};
    for (size_t i = 0; i < 4; ++i) {
        if (auto text = ColumnText(hstmt, column, texts[i].field)) {
            names[i] = *text;
            list.push_back(PropertyEntry::Fixed(texts[i].name, adBSTR, _variant_t(*text)));
        }
    }
    if (auto autoIncrement = ColumnNumber(hstmt, column, SQL_DESC_AUTO_UNIQUE_VALUE))
        list.push_back(PropertyEntry::Fixed("ISAUTOINCREMENT", adBoolean, _variant_t(*autoIncrement == SQL_TRUE)));
    if (auto caseSensitive = ColumnNumber(hstmt, column, SQL_DESC_CASE_SENSITIVE))
        list.push_back(PropertyEntry::Fixed("ISCASESENSITIVE", adBoolean, _variant_t(*caseSensitive == SQL_TRUE)));
    // Values outside 0 to 3 are clamped first, so for example SQL_PRED_BASIC (2) becomes 3.
    if (auto searchable = ColumnNumber(hstmt, column, SQL_DESC_SEARCHABLE)) {
        // SQL_PRED_NONE, _CHAR, _BASIC and _SEARCHABLE (0 to 3) are the object model's
        // unsearchable, LIKE only, all except LIKE and searchable (1 to 4).
        list.push_back(PropertyEntry::Fixed("ISSEARCHABLE", adInteger,
                                            _variant_t(static_cast<int32_t>(std::clamp<SQLLEN>(*searchable, 0, 3) + 1))));
    }
    if (auto octets = ColumnNumber(hstmt, column, SQL_DESC_OCTET_LENGTH))
        list.push_back(PropertyEntry::Fixed("OCTETLENGTH", adInteger, _variant_t(static_cast<int32_t>(*octets))));
    const std::string& table = names[2];
    const std::string& baseColumn = names[3];
    // KEYCOLUMN is offered only when both the base table and the base column name are known, since
    // the key lookup needs them.
    if (!table.empty() && !baseColumn.empty()) {
        PropertyEntry key;
        key.name = "KEYCOLUMN";
        key.type = adBoolean;
        key.attributes = adPropRead;
        // The getter holds its own copies of the names and a share of the connection, so it still
        // works after this list and the statement are gone.
        key.get = [connection, catalog = names[0], schema = names[1], table, baseColumn] {
            // RequireOpen is called before the lookup, so a closed connection is dealt with before
            // a new statement is allocated.
            connection->RequireOpen();
            return _variant_t(IsKeyColumn(connection, catalog, schema, table, baseColumn));
        };
        list.push_back(std::move(key));
    }
    SortByName(list);
    return list;
}

} // namespace ado::detail
