/*
 * Loads the object folders of the schema tree (tables, views, system tables, aliases, temporary
 * tables, procedures) and a procedure's parameters and result columns. A folder's rows are read on
 * the window thread through OpenRowset, or earlier by PrefetchObjects on a worker through the
 * host's catalog reader. Either way ReadTableRows or ReadProcedureRows fill a CFolderRows. The
 * Load methods store each object in the browser's list for its kind and insert its node sorted. A
 * prefetch is kept only for the folder kind it was made for and is taken once. Rows read before a
 * failure are inserted before the failure is rethrown.
 */
#include "SchemaObjectLoaders.h"

#include "SchemaRow.h"
#include "SchemaTreeModel.h"

#include <cstdlib>

// The tables rowset's four restrictions are catalog, schema, name and type; only the schema and
// the type are ever set here.
std::vector<_variant_t> TablesRestrictions(int folderKind, bool showAllTables, bool showAllViews,
                                           const wxString& userName, bool jet, const wxString& providerFile)
{
    // The user's own schema narrows the read only for the tables or views folder whose show-all
    // flag is off, and only with a known user name on a non-Jet connection. Example: tables
    // folder, show-all off, user "app" gives the schema restriction "app"; system tables always go
    // unrestricted.
    const bool ownSchema = !userName.empty() && !jet &&
                           ((folderKind == kindTablesFolder && !showAllTables) ||
                            (folderKind == kindViewsFolder && !showAllViews));
    _variant_t types;
    // Only for the provider file MSDASQL.DLL (case ignored) is a type list passed as one text. It
    // always holds 'TABLE', plus the folder's own types: the views folder gives "'TABLE','VIEW'".
    // Other providers get no type restriction, and ReadTableRows drops the rows of other folders.
    if (providerFile.IsSameAs("MSDASQL.DLL", false)) {
        std::string list = "'TABLE'";
        switch (folderKind) {
        case kindViewsFolder: list += ",'VIEW'"; break;
        case kindSystemTablesFolder: list += ",'SYSTEM TABLE'"; break;
        case kindAliasesFolder: list += ",'ALIAS','SYNONYM'"; break;
        case kindTemporaryTablesFolder: list += ",'GLOBAL TEMPORARY','LOCAL TEMPORARY'"; break;
        default: break;
        }
        types = _variant_t(list);
    }
    return {_variant_t(), ownSchema ? _variant_t(userName.utf8_string()) : _variant_t(), _variant_t(), types};
}

// The same own-schema rule as for tables, with the procedures flag; catalog, name and type stay
// unrestricted.
std::vector<_variant_t> ProceduresRestrictions(bool showAllProcs, const wxString& userName, bool jet)
{
    const bool ownSchema = !userName.empty() && !showAllProcs && !jet;
    return {_variant_t(), ownSchema ? _variant_t(userName.utf8_string()) : _variant_t(), _variant_t(), _variant_t()};
}

// The case of the TABLE_TYPE text is ignored, and SYNONYM and ALIAS both go to the aliases folder.
// A type no folder shows gives 0, and ReadTableRows skips those rows.
int FolderKindOfTableType(const wxString& type)
{
    if (type.IsSameAs("TABLE", false))
        return kindTablesFolder;
    if (type.IsSameAs("VIEW", false))
        return kindViewsFolder;
    if (type.IsSameAs("SYSTEM TABLE", false))
        return kindSystemTablesFolder;
    if (type.IsSameAs("SYNONYM", false) || type.IsSameAs("ALIAS", false))
        return kindAliasesFolder;
    if (type.IsSameAs("GLOBAL TEMPORARY", false) || type.IsSameAs("LOCAL TEMPORARY", false))
        return kindTemporaryTablesFolder;
    return 0;
}

// atoi reads 0 when the text starts with no digits. So "2" gives "Procedure", while "0" or a
// non-numeric text comes back unchanged.
wxString ProcedureTypeText(const wxString& typeText)
{
    // The integer at the start of the text, as the C library reads one.
    switch (std::atoi(typeText.utf8_string().c_str())) {
    case 1: return "<Unknown>";
    case 2: return "Procedure";
    case 3: return "Function";
    default: return typeText;
    }
}

void CSchemaTreeModel::ReadTableRows(CSchemaRow& row, CFolderRows& out)
{
    // A rowset positioned at BOF from the start has no rows; the flag makes the load show a marker
    // instead of reading.
    if (row.IsEmpty()) {
        out.empty = true;
        return;
    }
    const int childKind = ChildKindOfFolder(out.folderKind);
    try {
        for (; !row.AtEnd(); row.MoveNext()) {
            wxString type = row.RepeatedText("TABLE_TYPE");
            const int rowFolder = FolderKindOfTableType(type);
            if (!rowFolder)
                continue;
            CSchemaNodeData data;
            data.m_strName = row.Text("TABLE_NAME");
            data.m_strCatalog = row.RepeatedText("TABLE_CATALOG");
            data.m_strSchema = row.RepeatedText("TABLE_SCHEMA");
            data.m_strDescription = row.Text("DESCRIPTION");
            // Rows of another folder's type are dropped here. These are TABLE rows in an MSDASQL
            // list, or any row when the type is unrestricted.
            if (rowFolder != out.folderKind)
                continue;
            data.m_strType = std::move(type);
            data.m_nKind = childKind;
            out.objects.push_back(std::move(data));
        }
    } catch (...) {
        // What was read before the failure goes to the tree all the same.
        out.failure = std::current_exception();
    }
}

// Answers true without reading when the folder is already loaded, is not an object folder, a run
// is executing, or procedures are unsupported. Any earlier prefetch is dropped first, so a stale
// one is never taken. The worker's lambda holds only copies: the shared rows, the restrictions and
// its own catalog reader. That reader keeps the connection counted as in use while it lives. Only
// when ReadOffThread answers true are the rows kept for the next load of this folder kind.
bool CSchemaTreeModel::PrefetchObjects(TreeItem folder)
{
    m_prefetchedObjects.reset();
    const int folderKind = m_tree.GetKind(folder);
    const bool procedures = folderKind == kindProceduresFolder;
    const CConnectionInfo& c = m_host.Connection();
    if (m_tree.IsLoaded(folder) || ChildKindOfFolder(folderKind) == 0 || m_host.IsExecuting() ||
        (procedures && !c.m_bStoredProcedures))
        return true;
    const std::vector<_variant_t> restrictions =
        procedures ? ProceduresRestrictions(m_bShowAllProcs, c.m_strUserId, c.m_bJet != 0)
                   : TablesRestrictions(folderKind, m_bShowAllTables, m_bShowAllViews, c.m_strUserId, c.m_bJet != 0,
                                        c.m_strProviderFile);
    auto rows = std::make_shared<CFolderRows>();
    rows->folderKind = folderKind;
    // An empty row handler makes the reader return the whole rowset, which the Read methods then
    // walk.
    const bool go = ReadOffThread([rows, reader = m_host.GetCatalogReader(), restrictions, procedures] {
        try {
            CSchemaRow row(reader(procedures ? ado::adSchemaProcedures : ado::adSchemaTables, restrictions, {}));
            if (procedures)
                ReadProcedureRows(row, *rows);
            else
                ReadTableRows(row, *rows);
        } catch (...) {
            // A failure opening the rowset stays in the rows, to be rethrown on the window thread
            // by the load that takes them.
            rows->failure = std::current_exception();
        }
    });
    if (go)
        m_prefetchedObjects = std::move(*rows);
    return go;
}

bool CSchemaTreeModel::TakePrefetchedObjects(int folderKind, CFolderRows& rows)
{
    // A prefetch made for another folder is neither taken nor dropped here: a load of the tables
    // folder leaves a views prefetch in place.
    if (!m_prefetchedObjects || m_prefetchedObjects->folderKind != folderKind)
        return false;
    rows = std::move(*m_prefetchedObjects);
    m_prefetchedObjects.reset();
    return true;
}

// Either answers true or throws. A failure found while reading is rethrown only after the rows
// read before it are in the tree.
bool CSchemaTreeModel::LoadTables(int folderKind, TreeItem folder)
{
    CFolderRows rows;
    if (!TakePrefetchedObjects(folderKind, rows)) {
        const CConnectionInfo& c = m_host.Connection();
        CSchemaRow row(OpenRowset(ado::adSchemaTables,
                                         TablesRestrictions(folderKind, m_bShowAllTables, m_bShowAllViews,
                                                            c.m_strUserId, c.m_bJet != 0, c.m_strProviderFile)));
        rows.folderKind = folderKind;
        ReadTableRows(row, rows);
    }
    // An empty rowset gets the "<No Data>" marker, the tree's text for an item appended without
    // text.
    if (rows.empty) {
        InsertMarker(folder, std::nullopt, kindMarker);
        return true;
    }
    // The tree keeps pointers into this list, which a deque's emplace_back leaves valid as the
    // list grows.
    std::deque<CSchemaNodeData>& list = ObjectList(ChildKindOfFolder(folderKind));
    std::vector<std::pair<wxString, CSchemaNodeData*>> nodes;
    nodes.reserve(rows.objects.size());
    for (CSchemaNodeData& data : rows.objects) {
        CSchemaNodeData& stored = list.emplace_back(std::move(data));
        nodes.emplace_back(GetDisplayName(stored.m_strName, stored.m_strSchema), &stored);
    }
    InsertSorted(folder, nodes);
    if (rows.failure)
        std::rethrow_exception(rows.failure);
    // Rows were read, but none was of this folder's type.
    if (rows.objects.empty())
        InsertMarker(folder, std::nullopt, kindMarker);
    return true;
}

bool CSchemaTreeModel::LoadTablesGuarded(int folderKind, TreeItem folder)
{
    try {
        return LoadTables(folderKind, folder);
    } catch (...) {
        return ReportFailure(std::current_exception(), true);
    }
}

void CSchemaTreeModel::ReadProcedureRows(CSchemaRow& row, CFolderRows& out)
{
    if (row.IsEmpty()) {
        out.empty = true;
        return;
    }
    try {
        for (; !row.AtEnd(); row.MoveNext()) {
            CSchemaNodeData data;
            data.m_strName = row.Text("PROCEDURE_NAME");
            data.m_strType = ProcedureTypeText(row.Text("PROCEDURE_TYPE"));
            data.m_strCatalog = row.RepeatedText("PROCEDURE_CATALOG");
            data.m_strSchema = row.RepeatedText("PROCEDURE_SCHEMA");
            data.m_strDescription = row.Text("DESCRIPTION");
            out.objects.push_back(std::move(data));
        }
    } catch (...) {
        out.failure = std::current_exception();
    }
}

// Unlike LoadTables, the caller gives the node kind, and it is stamped on each object, since
// ReadProcedureRows leaves m_nKind at 0. The prefetch is looked up under kindProceduresFolder, the
// kind PrefetchObjects stored.
bool CSchemaTreeModel::LoadProcedures(int nodeKind, TreeItem folder)
{
    std::vector<std::pair<wxString, CSchemaNodeData*>> nodes;
    try {
        CFolderRows rows;
        if (!TakePrefetchedObjects(kindProceduresFolder, rows)) {
            const CConnectionInfo& c = m_host.Connection();
            CSchemaRow row(OpenRowset(ado::adSchemaProcedures,
                                             ProceduresRestrictions(m_bShowAllProcs, c.m_strUserId, c.m_bJet != 0)));
            ReadProcedureRows(row, rows);
        }
        if (rows.empty) {
            InsertMarker(folder, std::nullopt, kindMarker);
            return true;
        }
        std::deque<CSchemaNodeData>& list = ObjectList(nodeKind);
        nodes.reserve(rows.objects.size());
        for (CSchemaNodeData& data : rows.objects) {
            data.m_nKind = nodeKind;
            CSchemaNodeData& stored = list.emplace_back(std::move(data));
            nodes.emplace_back(GetDisplayName(stored.m_strName, stored.m_strSchema), &stored);
        }
        InsertSorted(folder, nodes);
        if (rows.failure)
            std::rethrow_exception(rows.failure);
        return true;
    } catch (const CItemsWent&) {
        return false;
    } catch (...) {
        // What was read before the failure goes to the tree, which drops it with the load.
        InsertSorted(folder, nodes);
        // Running out of memory here is reported as any other failure.
        return ReportFailure(std::current_exception(), false);
    }
}

bool CSchemaTreeModel::LoadProceduresIfSupported(int nodeKind, TreeItem folder)
{
    // Without stored-procedure support nothing is read; the folder gets a kindNotCapable marker
    // and the load counts as done.
    if (!m_host.Connection().m_bStoredProcedures) {
        InsertMarker(folder, wxString("<Provider not capable>"), kindNotCapable);
        return true;
    }
    return LoadProcedures(nodeKind, folder);
}

// Parameters come first, then result columns, both restricted by the procedure's catalog, schema
// (each unrestricted when empty) and name. Each row is appended as a kindParameter node in rowset
// order, unsorted, with its data kept in m_columns.
bool CSchemaTreeModel::LoadProcedureParameters(TreeItem procedure)
{
    try {
        // A procedure node always carries its data; without it nothing would narrow the rowset
        // to this procedure, and every procedure's parameters would be listed.
        const auto* data = dynamic_cast<const CSchemaNodeData*>(m_tree.GetData(procedure));
        if (!data) {
            InsertMarker(procedure, std::nullopt, kindMarker);
            return true;
        }
        const std::vector<_variant_t> restrictions = {RestrictionText(data->m_strCatalog), RestrictionText(data->m_strSchema),
                                                      _variant_t(data->m_strName.utf8_string())};
        int inserted = 0;
        auto addRow = [&](CSchemaRow& row, const char* nameColumn, bool isParameter) {
            CSchemaColumnData column;
            // The node shows the name as read. This copy is taken before ReadColumnDetails, which
            // is given the column to fill.
            const wxString name = row.Text(nameColumn);
            column.m_strName = name;
            column.m_nKind = kindParameter;
            ReadColumnDetails(row, column, isParameter, !isParameter);
            CSchemaColumnData& stored = m_columns.emplace_back(std::move(column));
            m_tree.AppendItem(procedure, name, kindParameter, false, &stored);
            ++inserted;
        };
        {
            // The block ends this row's hold on the parameters rowset before the result-columns
            // rowset is opened.
            CSchemaRow row(OpenRowset(ado::adSchemaProcedureParameters, restrictions));
            if (!row.IsEmpty()) {
                for (; !row.AtEnd(); row.MoveNext())
                    addRow(row, "PARAMETER_NAME", true);
            }
        }
        // Result columns are not reported when the provider cannot give them.
        try {
            CSchemaRow row(OpenRowset(ado::adSchemaProcedureColumns, restrictions));
            if (!row.IsEmpty()) {
                for (; !row.AtEnd(); row.MoveNext())
                    addRow(row, "COLUMN_NAME", false);
            }
        } catch (const _com_error&) {
        }
        // Neither rowset gave a row.
        if (inserted == 0)
            InsertMarker(procedure, std::nullopt, kindMarker);
        return true;
    } catch (...) {
        return ReportFailure(std::current_exception(), true);
    }
}
