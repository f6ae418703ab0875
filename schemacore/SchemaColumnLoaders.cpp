#include "SchemaRow.h"
#include "SchemaTreeModel.h"
#include "SelectStatement.h"

#include "common/IdentifierText.h"
#include "common/ValueText.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <utility>

namespace {

const long kDbTimeStamp = 135; // adDBTimeStamp

// The status text for as long as it lives, then an empty one.
class CStatusText {
public:
    CStatusText(ISchemaHost& host, const wxString& text) : m_host(host) { m_host.SetStatusText(text); }
    ~CStatusText() { m_host.SetStatusText(wxString()); }
    CStatusText(const CStatusText&) = delete;
    CStatusText& operator=(const CStatusText&) = delete;

private:
    ISchemaHost& m_host;
};

std::vector<_variant_t> TableRestrictions(const CSchemaNodeData& table)
{
    return {RestrictionText(table.m_strCatalog), RestrictionText(table.m_strSchema),
            _variant_t(table.m_strName.utf8_string())};
}

// A table among the columns read ahead; the parts cannot hold the separator.
wxString PrefetchKey(const wxString& catalog, const wxString& schema, const wxString& name)
{
    return catalog + wxUniChar(0) + schema + wxUniChar(0) + name;
}

void CutLastSeparator(wxString& list)
{
    if (!list.empty())
        list.RemoveLast(2);
}

} // namespace

void CSchemaTreeModel::ReadColumnDetails(CSchemaRow& row, CSchemaColumnData& data, bool isParameter,
                                         bool isResultColumn)
{
    if (isParameter) {
        // PARAMETER_TYPE counts input, input/output, output, return value; the names are the
        // parameter directions of the object model, which count output before input/output.
        switch (row.Integer("PARAMETER_TYPE")) {
        case 1: data.m_strName += " (adParamInput)"; break;
        case 2: data.m_strName += " (adParamInputOutput)"; break;
        case 3: data.m_strName += " (adParamOutput)"; break;
        case 4: data.m_strName += " (adParamReturnValue)"; break;
        default: data.m_strName += " (adParamUnknown)"; break;
        }
    } else if (isResultColumn) {
        data.m_strName += " (Result Column)";
    }
    const long type = row.Integer("DATA_TYPE");
    data.m_strDataType = GetAdoDataTypeText(type);
    const _variant_t length = row.Value("CHARACTER_OCTET_LENGTH");
    if (!length.IsNull() && !CSchemaRow::AssignIntegerText(length, data.m_strLength)) {
        try {
            data.m_strLength = wxString::FromUTF8(length.ToString());
        } catch (const _com_error&) {
            data.m_strLength = CSchemaRow::ValueText(length);
        }
    }
    if (type != kDbTimeStamp)
        row.ReadText("NUMERIC_PRECISION", data.m_strPrecision);
    else if (!isParameter && !isResultColumn)
        row.ReadText("DATETIME_PRECISION", data.m_strPrecision);
    data.m_strScale = row.RepeatedText("NUMERIC_SCALE");
    row.ReadText("DESCRIPTION", data.m_strDescription);
    data.m_strNullable = row.RepeatedText("IS_NULLABLE");
    if (data.m_strNullable == wxS("1"))
        data.m_strNullable = wxS("Yes");
    else if (data.m_strNullable == wxS("0"))
        data.m_strNullable = wxS("No");
}

bool CSchemaTreeModel::GetPrimaryKeyColumns(const std::vector<_variant_t>& restrictions, std::set<wxString>& out)
{
    out.clear();
    try {
        ado::RecordsetPtr recordset;
        try {
            recordset = OpenRowset(ado::adSchemaPrimaryKeys, restrictions);
        } catch (const _com_error&) {
            // A provider without the rowset: no key marks.
            return true;
        }
        CSchemaRow row(recordset);
        if (!row.IsEmpty()) {
            for (; !row.AtEnd(); row.MoveNext())
                out.insert(row.Text("COLUMN_NAME"));
        }
        return true;
    } catch (const _com_error&) {
        // The columns are listed all the same, only without their key marks.
        return false;
    }
}

bool CSchemaTreeModel::GetForeignKeyColumns(const CSchemaNodeData& table, std::set<wxString>& out)
{
    out.clear();
    try {
        ado::RecordsetPtr recordset;
        try {
            recordset = OpenRowset(ado::adSchemaForeignKeys,
                                          {_variant_t(), _variant_t(), _variant_t(), RestrictionText(table.m_strCatalog),
                                           RestrictionText(table.m_strSchema), RestrictionText(table.m_strName)});
        } catch (const _com_error&) {
            return true;
        }
        CSchemaRow row(recordset);
        if (!row.IsEmpty()) {
            for (; !row.AtEnd(); row.MoveNext())
                out.insert(row.Text("FK_COLUMN_NAME"));
        }
        return true;
    } catch (const _com_error&) {
        // The columns are listed all the same, only without their key marks.
        return false;
    }
}

bool CSchemaTreeModel::PrefetchColumns(TreeItem folder)
{
    m_prefetchedColumns.clear();
    m_prefetchedKeys.reset();
    m_spentColumns.clear();
    m_spentReadAhead.clear();
    // The objects that will be opened, and whether they all lie in one catalog and schema.
    std::set<wxString> wanted;
    std::map<wxString, TreeItem> items;
    const CSchemaNodeData* first = nullptr;
    bool onePlace = true;
    for (TreeItem child = m_tree.GetFirstChild(folder); child; child = m_tree.GetNextSibling(child)) {
        const auto* table = dynamic_cast<const CSchemaNodeData*>(m_tree.GetData(child));
        if (!table || m_tree.IsLoaded(child))
            continue;
        wxString key = PrefetchKey(table->m_strCatalog, table->m_strSchema, table->m_strName);
        items.emplace(key, child);
        wanted.insert(std::move(key));
        if (!first)
            first = table;
        else if (table->m_strCatalog != first->m_strCatalog || table->m_strSchema != first->m_strSchema)
            onePlace = false;
    }
    // One object reads its own columns as an expansion does.
    if (wanted.size() < 2 || m_host.IsExecuting())
        return true;
    const _variant_t catalog = onePlace ? RestrictionText(first->m_strCatalog) : _variant_t();
    const _variant_t schema = onePlace ? RestrictionText(first->m_strSchema) : _variant_t();
    // The Tables folder holds only tables, and the key rowsets without a table name cover every
    // table: a table missing from them has no keys.
    const bool withKeys = m_tree.GetKind(folder) == kindTablesFolder;
    // What the worker reads, its own: a read the user stops goes on alone. The keys come first,
    // so that each table whose columns are read whole goes to the tree, with its key marks,
    // while the later tables are still being read.
    using CTableColumns = std::pair<wxString, std::vector<CSchemaColumnData>>;
    struct CRead {
        std::mutex mutex;
        bool keysDone = false;
        std::optional<std::map<wxString, CTableKeys>> keys;
        // Tables read whole, in the rowset's order, not taken yet.
        std::deque<CTableColumns> ready;
    };
    auto read = std::make_shared<CRead>();
    auto work = [read, reader = m_host.GetCatalogReader(), wanted = std::move(wanted), catalog, schema, withKeys] {
        std::optional<std::map<wxString, CTableKeys>> keys;
        if (withKeys) {
            try {
                std::map<wxString, CTableKeys> keysRead;
                CSchemaRow::ForEachRow(reader, ado::adSchemaPrimaryKeys, {catalog, schema, _variant_t()},
                                       [&](CSchemaRow& primary) {
                                           keysRead[PrefetchKey(wxString(), primary.RepeatedText("TABLE_SCHEMA"),
                                                                primary.Text("TABLE_NAME"))]
                                               .primaryKey.insert(primary.Text("COLUMN_NAME"));
                                       });
                CSchemaRow::ForEachRow(reader, ado::adSchemaForeignKeys,
                                       {_variant_t(), _variant_t(), _variant_t(), catalog, schema, _variant_t()},
                                       [&](CSchemaRow& foreign) {
                                           keysRead[PrefetchKey(wxString(), foreign.RepeatedText("FK_TABLE_SCHEMA"),
                                                                foreign.Text("FK_TABLE_NAME"))]
                                               .foreignKeys.insert(foreign.Text("FK_COLUMN_NAME"));
                                       });
                keys = std::move(keysRead);
            } catch (...) {
                // Each table reads its own keys then; a provider without them gives none either way.
                keys.reset();
            }
        }
        {
            std::lock_guard lock(read->mutex);
            read->keys = std::move(keys);
            read->keysDone = true;
        }
        try {
            // The columns rowset is ordered by table: the rows of one table follow each other,
            // and a table is whole when the next one begins. Each row is taken as it is read,
            // so that only what the tree shows of it is kept.
            CTableColumns table;
            bool keep = false;
            // Tables of a schema mostly have alike numbers of columns: each list starts with
            // room for as many as the last one had.
            size_t lastCount = 0;
            const auto handOver = [&] {
                if (!keep)
                    return;
                lastCount = table.second.size();
                std::lock_guard lock(read->mutex);
                read->ready.push_back(std::move(table));
            };
            CSchemaRow::ForEachRow(reader, ado::adSchemaColumns, {catalog, schema, _variant_t()}, [&](CSchemaRow& row) {
                bool catalogChanged = false, schemaChanged = false, nameChanged = false;
                const wxString& catalogText = row.RepeatedText("TABLE_CATALOG", catalogChanged);
                const wxString& schemaText = row.RepeatedText("TABLE_SCHEMA", schemaChanged);
                const wxString& name = row.RepeatedText("TABLE_NAME", nameChanged);
                if (catalogChanged || schemaChanged || nameChanged) {
                    handOver();
                    table.first = PrefetchKey(catalogText, schemaText, name);
                    table.second.clear();
                    keep = wanted.count(table.first) > 0;
                    if (keep)
                        table.second.reserve(lastCount);
                }
                if (!keep)
                    return;
                CSchemaColumnData& column = table.second.emplace_back();
                row.ReadText("COLUMN_NAME", column.m_strName);
                ReadColumnDetails(row, column, false, false);
            });
            handOver();
        } catch (...) {
            // The tables read whole before the failure stand; the others read their own
            // columns, and report their own failure.
        }
    };

    // Takes what the worker has read so far: the keys before any table. Nothing the worker
    // allocated is freed here while it reads: its memory is given back to it, and a free waits
    // while the worker frees (the driver's result, at the end, takes a while).
    bool keysTaken = false;
    std::deque<std::deque<CTableColumns>> taken;
    size_t batch = 0, next = 0;
    const auto take = [&] {
        std::lock_guard lock(read->mutex);
        if (!keysTaken && read->keysDone) {
            m_prefetchedKeys = std::move(read->keys);
            keysTaken = true;
        }
        if (!read->ready.empty())
            taken.emplace_back().swap(read->ready);
    };
    // The next table taken and not yet handled, or none.
    const auto nextTable = [&]() -> CTableColumns* {
        while (batch < taken.size()) {
            if (next < taken[batch].size())
                return &taken[batch][next++];
            ++batch;
            next = 0;
        }
        return nullptr;
    };
    // While the worker reads, the tables read whole go to the tree a few at a time between the
    // waits, so that little is left to fill once the read ends. Only with their keys in hand:
    // a table without them would read its own from the connection the worker holds.
    const unsigned went = m_nItemsWent;
    const auto fillWhileWaiting = [&] {
        take();
        if (!withKeys || !m_prefetchedKeys || m_nItemsWent != went)
            return;
        const auto until = std::chrono::steady_clock::now() + kFillStretch;
        CTreeUpdateLock lock(m_tree);
        while (m_nItemsWent == went && std::chrono::steady_clock::now() < until) {
            CTableColumns* table = nextTable();
            if (!table)
                break;
            const auto item = items.find(table->first);
            if (item != items.end() && !m_tree.IsLoaded(item->second)) {
                m_prefetchedColumns[table->first] = std::move(table->second);
                ExpandNode(m_tree.GetKind(item->second), item->second, true);
            }
        }
    };
    if (!ReadOffThread(std::move(work), fillWhileWaiting))
        return false;
    // The worker has ended: the lists it filled go back now.
    m_spentColumns.clear();
    take();
    while (CTableColumns* table = nextTable())
        m_prefetchedColumns[table->first] = std::move(table->second);
    return true;
}

bool CSchemaTreeModel::LoadColumns(TreeItem node)
{
    try {
        const auto* table = dynamic_cast<const CSchemaNodeData*>(m_tree.GetData(node));
        if (!table) {
            InsertMarker(node, std::nullopt, kindMarker);
            return true;
        }
        const std::vector<_variant_t> restrictions = TableRestrictions(*table);
        // Keys only mark the columns: a provider that cannot give them still lists the columns.
        // Those read ahead are used where they are, and the list of columns is set aside while
        // a read goes on: they may have come from the worker still reading (see
        // PrefetchColumns), whose memory is not freed here then.
        std::set<wxString> ownPrimaryKey, ownForeignKeys;
        const std::set<wxString>* primaryKey = &ownPrimaryKey;
        const std::set<wxString>* foreignKeys = &ownForeignKeys;
        const auto prefetched =
            m_prefetchedColumns.find(PrefetchKey(table->m_strCatalog, table->m_strSchema, table->m_strName));
        if (prefetched != m_prefetchedColumns.end() && m_prefetchedKeys) {
            if (auto keys = m_prefetchedKeys->find(PrefetchKey(wxString(), table->m_strSchema, table->m_strName));
                keys != m_prefetchedKeys->end()) {
                primaryKey = &keys->second.primaryKey;
                foreignKeys = &keys->second.foreignKeys;
            }
        } else {
            GetPrimaryKeyColumns(restrictions, ownPrimaryKey);
            GetForeignKeyColumns(*table, ownForeignKeys);
        }
        const auto kindOf = [&](const wxString& name) {
            return primaryKey->count(name) ? kindPrimaryKeyColumn
                   : foreignKeys->count(name) ? kindForeignKeyColumn
                                               : kindColumn;
        };
        // Read ahead with the other objects of its folder.
        if (prefetched != m_prefetchedColumns.end()) {
            std::vector<CSchemaColumnData>& columns = prefetched->second;
            for (CSchemaColumnData& column : columns) {
                column.m_nKind = kindOf(column.m_strName);
                CSchemaColumnData& stored = m_columns.emplace_back(std::move(column));
                m_tree.AppendItem(node, stored.m_strName, stored.m_nKind, false, &stored);
            }
            if (m_nReading > 0)
                m_spentColumns.push_back(std::move(columns));
            m_prefetchedColumns.erase(prefetched);
            return true;
        }
        CSchemaRow row(OpenRowset(ado::adSchemaColumns, restrictions));
        if (row.IsEmpty()) {
            InsertMarker(node, std::nullopt, kindMarker);
            return true;
        }
        for (; !row.AtEnd(); row.MoveNext()) {
            // Filled where it stays: the texts are not copied on the way.
            CSchemaColumnData& column = m_columns.emplace_back();
            try {
                row.ReadText("COLUMN_NAME", column.m_strName);
                column.m_nKind = kindOf(column.m_strName);
                ReadColumnDetails(row, column, false, false);
            } catch (...) {
                m_columns.pop_back();
                throw;
            }
            m_tree.AppendItem(node, column.m_strName, column.m_nKind, false, &column);
        }
        return true;
    } catch (...) {
        return ReportFailure(std::current_exception(), true);
    }
}

bool CSchemaTreeModel::GetColumnList(const CSchemaNodeData& table, wxString& out)
{
    CStatusText status(m_host, "Please wait...");
    out.clear();
    const wxString prefix = m_host.GetQuotePrefix(), suffix = m_host.GetQuoteSuffix();
    try {
        ado::RecordsetPtr recordset;
        try {
            recordset = m_host.OpenSchema(ado::adSchemaColumns, TableRestrictions(table));
        } catch (const _com_error&) {
            return true;
        }
        CSchemaRow row(recordset);
        if (!row.IsEmpty()) {
            for (; !row.AtEnd(); row.MoveNext())
                out += QuoteIdentifier(row.Text(3), prefix, suffix) + ", ";
        }
        CutLastSeparator(out);
        return true;
    } catch (const std::exception&) {
        // A failed read, or one the user stopped: the caller selects the table's * instead,
        // which names the same columns.
        out.clear();
        return false;
    }
}

bool CSchemaTreeModel::GetSelectedColumnList(wxString& out)
{
    CStatusText status(m_host, "Please wait...");
    out.clear();
    const wxString prefix = m_host.GetQuotePrefix(), suffix = m_host.GetQuoteSuffix();
    const TreeItem caret = m_tree.GetCaret();
    if (!caret)
        return true;
    try {
        for (TreeItem child = m_tree.GetFirstChild(caret); child; child = m_tree.GetNextSibling(child)) {
            if (const auto* column = dynamic_cast<const CSchemaColumnData*>(m_tree.GetData(child)))
                out += QuoteIdentifier(column->m_strName, prefix, suffix) + ", ";
        }
        CutLastSeparator(out);
        return true;
    } catch (...) {
        // The caller selects the table's * instead, which names the same columns.
        out.clear();
        return false;
    }
}

wxString CSchemaTreeModel::BuildSelectStatement(int rows, wxString* objectName)
{
    if (m_host.IsBusy())
        return wxString();
    const TreeItem caret = m_tree.GetCaret();
    if (!caret)
        return wxString();
    const int kind = m_tree.GetKind(caret);
    const wxString prefix = m_host.GetQuotePrefix(), suffix = m_host.GetQuoteSuffix();
    const CSelectDialect dialect = CSelectDialect::FromConnection(m_host.Connection(), m_host.GetConnectionString());
    if (IsTableLikeKind(kind)) {
        const auto* table = dynamic_cast<const CSchemaNodeData*>(m_tree.GetData(caret));
        if (!table)
            return wxString();
        const wxString name = QuoteQualifiedName(table->m_strSchema, table->m_strName, prefix, suffix);
        if (objectName)
            *objectName = name;
        wxString cols;
        const bool listed = IsSortedKind(kind) ? GetSelectedColumnList(cols) : GetColumnList(*table, cols);
        if (!listed || cols.empty())
            cols = name + ".*";
        return BuildRowLimitedSelect(dialect, name, cols, false, rows);
    }
    if (IsColumnKind(kind)) {
        const TreeItem parent = m_tree.GetParent(caret);
        const auto* table = parent ? dynamic_cast<const CSchemaNodeData*>(m_tree.GetData(parent)) : nullptr;
        if (!table)
            return wxString();
        const wxString name = QuoteQualifiedName(table->m_strSchema, table->m_strName, prefix, suffix);
        wxString cols;
        if (m_selection.GetSelectedCount(true) <= 1) {
            cols = QuoteIdentifier(m_tree.GetText(caret), prefix, suffix);
        } else {
            // The caret's selected siblings only; selected items of other parents do not count.
            for (TreeItem child = m_tree.GetFirstChild(parent); child; child = m_tree.GetNextSibling(child)) {
                if (m_tree.IsSelected(child))
                    cols += QuoteIdentifier(m_tree.GetText(child), prefix, suffix) + ", ";
            }
            CutLastSeparator(cols);
        }
        // Nothing of this table is selected: no statement without columns.
        if (cols.empty())
            return wxString();
        if (objectName)
            *objectName = name + "." + (cols.Contains(", ") ? wxString("_") : cols);
        return BuildRowLimitedSelect(dialect, name, cols, true, rows);
    }
    return wxString();
}
