/*
 * Implements SchemaReader's shared helpers: checking and reading restrictions by index, listing
 * user tables through SQLTables, detecting an information_schema view, and querying such a view
 * into a RowsetBuilder. An index past the end of the restrictions reads as an empty variant, so a
 * missing restriction and an empty one are treated alike. Each catalog call opens its own
 * CatalogStatement on the connection handle.
 */
#include "SchemaReader.h"

#include "OdbcInfo.h"

#include <algorithm>

namespace ado::detail::schema {

bool IsGiven(const _variant_t& v)
{
    return v.vt != VT_EMPTY && v.vt != VT_NULL && v.vt != VT_ERROR;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::set<std::string> ParseTypeList(const std::string& list)
{
    std::set<std::string> types;
    size_t start = 0;
    // The <= also visits the item after a final comma, and the single empty item of an empty list.
    // Those items trim to nothing and are skipped by the first < last check.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        std::string item = list.substr(start, end - start);
        // Strips spaces, tabs and quotes at both ends, so "'TABLE', view" gives TABLE and VIEW
        // once upper-cased.
        auto notTrim = [](char c) { return c != ' ' && c != '\'' && c != '\t'; };
        auto first = std::find_if(item.begin(), item.end(), notTrim);
        auto last = std::find_if(item.rbegin(), item.rend(), notTrim).base();
        if (first < last)
            types.insert(Upper(std::string(first, last)));
        start = end + 1;
    }
    return types;
}

void SchemaReader::Expect(size_t count)
{
    // Any restriction at or past count that is given throws, since this rowset cannot honour it.
    for (size_t i = count; i < m_restrictions.size(); ++i)
        if (IsGiven(m_restrictions[i]))
            ThrowAdo(adErrInvalidArgument, kBadArgumentsText, &m_errors);
}

void SchemaReader::RequireFunction(SQLUSMALLINT function)
{
    if (!DriverSupports(m_hdbc, function))
        NotSupported();
}

const _variant_t& SchemaReader::R(size_t i) const
{
    // A static is returned so that the reference stays valid for out-of-range indexes.
    static const _variant_t empty;
    return i < m_restrictions.size() ? m_restrictions[i] : empty;
}

OptText SchemaReader::Text(size_t i) const
{
    const _variant_t& v = R(i);
    if (!IsGiven(v))
        return std::nullopt;
    // A given restriction that cannot convert to text is reported as a bad argument.
    try {
        return v.ToString();
    } catch (const _com_error&) {
        ThrowAdo(adErrInvalidArgument, kBadArgumentsText, &m_errors);
    }
}

std::vector<TableId> SchemaReader::ListTables(const OptText& catalog, const OptText& schema)
{
    CatalogStatement st(m_hdbc, m_traits, m_errors);
    // No catalog is passed to SQLTables, and the schema goes as an escaped pattern. Both are
    // compared exactly below, because a pattern or a loose driver can return extra rows.
    CatalogArg schemaArg(Pattern(schema)), types(std::string("'TABLE'"));
    st.Check(st.Call(SQLTables, SQLTablesW, CatalogArg(), schemaArg, CatalogArg(), types));
    std::vector<TableId> tables;
    while (st.Fetch()) {
        const Row& r = st.ReadRow(3);
        if (catalog && m_facts.catalogs && r[0] != catalog)
            continue;
        if (schema && m_facts.schemas && r[1] != schema)
            continue;
        // Drops the catalog and schema for drivers that report none.
        tables.push_back({m_facts.catalogs ? r[0] : std::nullopt, m_facts.schemas ? r[1] : std::nullopt, r[2]});
    }
    return tables;
}

std::vector<TableId> SchemaReader::TablesToAsk(size_t nameIndex)
{
    // A named table is used directly, without a listing round trip.
    if (OptText name = Text(nameIndex))
        return {{CatalogText(0), SchemaText(1), std::move(name)}};
    return ListTables(CatalogText(0), SchemaText(1));
}

bool SchemaReader::HasInformationSchemaView(const char* view)
{
    CatalogStatement st(m_hdbc, m_traits, m_errors);
    // Some drivers list the objects of system schemas only when asked for system types.
    CatalogArg schema(Pattern(std::string("information_schema"))), table(Pattern(std::string(view))),
        types(std::string("'TABLE','VIEW','SYSTEM TABLE','SYSTEM VIEW'"));
    // A failed call means the view is treated as absent rather than raising an error.
    if (!SQL_SUCCEEDED(st.Call(SQLTables, SQLTablesW, CatalogArg(), schema, table, types)))
        return false;
    // A driver that ignores the schema argument reports a user table of that name with
    // another schema (or none), which must not count.
    while (st.Fetch()) {
        const Row& r = st.ReadRow(3);
        if (r[1] && strcasecmp(r[1]->c_str(), "information_schema") == 0 && r[2] &&
            strcasecmp(r[2]->c_str(), view) == 0)
            return true;
    }
    return false;
}

RecordsetPtr SchemaReader::QueryView(const char* view, std::vector<MemoryColumn> columns,
                                     const std::vector<ViewColumn>& select,
                                     const std::vector<const char*>& restrictionColumns, const char* orderBy)
{
    // Restriction i is compared with restrictionColumns[i], so no further restriction may be
    // given.
    Expect(restrictionColumns.size());
    std::string sql = "SELECT ";
    for (size_t i = 0; i < select.size(); ++i) {
        if (i)
            sql += ", ";
        // Selecting NULL keeps result positions aligned with select, which ReadRow and the loop
        // below index by.
        sql += select[i].name ? select[i].name : "NULL";
    }
    sql += std::string(" FROM information_schema.") + view;
    std::vector<std::string> parameters;
    for (size_t i = 0; i < restrictionColumns.size(); ++i) {
        if (auto value = Text(i)) {
            // Values are bound as parameters in restriction order, never spliced into the SQL
            // text.
            sql += parameters.empty() ? " WHERE " : " AND ";
            sql += std::string(restrictionColumns[i]) + " = ?";
            parameters.push_back(*value);
        }
    }
    sql += std::string(" ORDER BY ") + orderBy;

    CatalogStatement st(m_hdbc, m_traits, m_errors);
    st.ExecuteQuery(sql, parameters);
    RowsetBuilder b = Builder(std::move(columns));
    while (st.Fetch()) {
        const Row& r = st.ReadRow(static_cast<SQLUSMALLINT>(select.size()));
        std::vector<_variant_t> row;
        for (size_t i = 0; i < select.size(); ++i)
            row.push_back(select[i].name ? select[i].convert(r[i]) : Null());
        // This builder has no filters, so each fetched row is kept or passed to the row handler.
        b.Add(std::move(row));
    }
    return b.Done();
}

} // namespace ado::detail::schema
