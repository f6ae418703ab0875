/*
 * Helpers over the schema tree's node kinds and object data: they classify kinds (folder, sorted,
 * table-like, column), map a folder to the kind of object it lists, key and name object nodes, and
 * give the case-insensitive order the tree sorts by. The kind tests build on each other:
 * IsFolderKind asks ChildKindOfFolder, and IsTableLikeKind falls back on IsSortedKind.
 */
#include "SchemaNodeData.h"

#include <wx/wxcrt.h>

#include <algorithm>
#include <utility>

// Both move operations rest on this exchange of every field. A move-constructed object swaps with
// its own default state, so the source is left with empty texts and kind 0. A move assignment
// leaves the source with the target's old values.
void CSchemaColumnData::Swap(CSchemaColumnData& other) noexcept
{
    m_strName.swap(other.m_strName);
    m_strDataType.swap(other.m_strDataType);
    m_strLength.swap(other.m_strLength);
    m_strPrecision.swap(other.m_strPrecision);
    m_strScale.swap(other.m_strScale);
    m_strDescription.swap(other.m_strDescription);
    m_strNullable.swap(other.m_strNullable);
    std::swap(m_nKind, other.m_nKind);
}

bool IsFolderKind(int kind)
{
    // A folder is any kind that names a child kind; 0 (kindMarker) is never a child kind, so it
    // serves as "none".
    return ChildKindOfFolder(kind) != 0;
}

bool IsSortedKind(int kind)
{
    // This relies on the four sorted kinds being consecutive, 19 to 22; a new kind given a value
    // inside that range would count as sorted.
    return kind >= kindTableSortedAscending && kind <= kindViewSortedDescending;
}

bool IsTableLikeKind(int kind)
{
    switch (kind) {
    case kindTable:
    case kindView:
    case kindSystemTable:
    case kindAlias:
    case kindTemporaryTable: return true;
    default: return IsSortedKind(kind);
    }
}

bool IsColumnKind(int kind)
{
    return kind == kindColumn || kind == kindPrimaryKeyColumn || kind == kindForeignKeyColumn;
}

int ChildKindOfFolder(int folderKind)
{
    switch (folderKind) {
    case kindTablesFolder: return kindTable;
    case kindViewsFolder: return kindView;
    case kindProceduresFolder: return kindProcedure;
    case kindSystemTablesFolder: return kindSystemTable;
    case kindAliasesFolder: return kindAlias;
    case kindTemporaryTablesFolder: return kindTemporaryTable;
    default: return 0;
    }
}

// Example: type "TABLE", schema "sales", name "Orders" gives "TABLE.sales.Orders"; an empty schema
// keeps both dots, "TABLE..Orders".
wxString GetNodeKey(const CSchemaNodeData& data)
{
    return data.m_strType + "." + data.m_strSchema + "." + data.m_strName;
}

wxString GetDisplayName(const wxString& name, const wxString& schema)
{
    if (schema.empty())
        return name;
    wxString text;
    // 3 is the room for " (" and ")".
    text.reserve(name.length() + schema.length() + 3);
    text << name << " (" << schema << ")";
    return text;
}

int CompareNoCase(const wxString& a, const wxString& b)
{
    // Letters compare as their lower case, ASCII ones without a call into the C library.
    auto lower = [](wxUniChar c) -> wxUniChar::value_type {
        const wxUniChar::value_type v = c.GetValue();
        if (v < 128)
            return v >= 'A' && v <= 'Z' ? v + ('a' - 'A') : v;
        return static_cast<wxUniChar::value_type>(wxTolower(v));
    };
    // Returns -1, 0 or 1. When the shorter text matches the longer one's start, the shorter sorts
    // first: "ab" against "ABC" gives -1.
    const size_t n = std::min(a.length(), b.length());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = lower(a[i]), cb = lower(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.length() < b.length() ? -1 : a.length() > b.length() ? 1 : 0;
}
