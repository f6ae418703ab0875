/*
 * Holds the schema tree's model: it loads nodes when they are expanded, caches what it read,
 * refreshes subtrees and routes mouse and key selection. Loading goes from OnItemExpanding through
 * ExpandNode to the loaders. While a query is running, expansions are queued in m_pendingLoads,
 * and LoadPendingAfterRun replays them once the query ends. Deleting items during a read raises
 * m_nItemsWent. Callers compare it before and after a load so they leave alone any item that may
 * be gone. A refresh records which children were loaded and open, deletes them, reloads by
 * expanding again and reopens them.
 */
#include "SchemaTreeModel.h"

#include "common/ErrorText.h"
#include "common/SettingsTable.h"

#include <algorithm>

namespace {

const char* const kPleaseWait = "Please wait...";

// One optional folder under the connection node: its label and its node kind.
struct Folder {
    const char* text;
    int kind;
};
// Added only with show all at the root, in this order, between Views and Procedures/Functions.
const Folder kShowAllFolders[] = {
    {"System Tables", kindSystemTablesFolder},
    {"Aliases/Synonyms", kindAliasesFolder},
    {"Temporary Tables", kindTemporaryTablesFolder},
};

// The hourglass for as long as it lives.
class CWaitCursor {
public:
    // With show set to false, this does nothing; during a find, no hourglass is shown.
    explicit CWaitCursor(ISchemaHost& host, bool show = true) : m_host(host), m_show(show)
    {
        if (m_show)
            m_host.BeginWaitCursor();
    }
    ~CWaitCursor()
    {
        if (m_show)
            m_host.EndWaitCursor();
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    ISchemaHost& m_host;
    bool m_show;
};

} // namespace

CSchemaTreeModel::CSchemaTreeModel(ISchemaTree& tree, CMultiSelectTree& selection, ISchemaHost& host,
                                   CSettingsStore& store)
    : m_tree(tree), m_selection(selection), m_host(host), m_store(store)
{
    // Any stored value other than zero turns a flag on.
    m_bShowAllRoot = settings::ReadInt(settings::ShowAllRoot, m_store) != 0;
    m_bShowAllTables = settings::ReadInt(settings::ShowAllTables, m_store) != 0;
    m_bShowAllViews = settings::ReadInt(settings::ShowAllViews, m_store) != 0;
    m_bShowAllProcs = settings::ReadInt(settings::ShowAllProcs, m_store) != 0;
}

CSchemaTreeModel::~CSchemaTreeModel() = default;

std::deque<CSchemaNodeData>& CSchemaTreeModel::ObjectList(int childKind)
{
    // Unlike GetObjectList, this creates an empty list for a kind not seen before.
    return m_objects[childKind];
}

const std::deque<CSchemaNodeData>& CSchemaTreeModel::GetObjectList(int childKind) const
{
    // Kinds without a list all share this one empty deque, and the map is never added to.
    static const std::deque<CSchemaNodeData> none;
    auto it = m_objects.find(childKind);
    return it == m_objects.end() ? none : it->second;
}

void CSchemaTreeModel::ForgetReadAhead()
{
    // What was read goes out of use at once; its memory goes back with the next read ahead or
    // with the caches. It is the memory of the worker that read it, which may still be giving
    // back its own (after a stop), and a free here would wait for that.
    if (!m_prefetchedColumns.empty() || m_prefetchedKeys || !m_spentColumns.empty()) {
        CReadAheadMemory& spent = m_spentReadAhead.emplace_back();
        spent.columns.swap(m_prefetchedColumns);
        spent.keys.swap(m_prefetchedKeys);
        spent.lists.swap(m_spentColumns);
    }
    // Prefetched objects are reset even when there was nothing else to put aside.
    m_prefetchedObjects.reset();
}

void CSchemaTreeModel::ClearCaches()
{
    ForgetReadAhead();
    // ForgetReadAhead runs first, so the current read-ahead data is also freed here along with
    // everything put aside before.
    m_spentReadAhead.clear();
    m_savedOrders.clear();
    m_objects.clear();
    m_columns.clear();
}

wxString CSchemaTreeModel::GetConnectionCaption() const
{
    const CConnectionInfo& c = m_host.Connection();
    // Each part falls back in turn. For example, catalog "Sales" with no server name but DBMS name
    // "ORACLE" gives "Sales (ORACLE)". When either part is still empty, the data source alone is
    // used, and "<Unknown>" is used when that is empty too.
    wxString catalog = c.m_strCurrentCatalog;
    if (catalog.empty())
        catalog = c.m_strDataSource;
    wxString server = c.m_strServerName;
    if (server.empty())
        server = c.m_strDbmsNameUpper;
    const wxString caption =
        !catalog.empty() && !server.empty() ? wxString::Format("%s (%s)", catalog, server) : c.m_strDataSource;
    return caption.empty() ? wxString("<Unknown>") : caption;
}

void CSchemaTreeModel::ResetTree()
{
    // The lock keeps the pane from redrawing while the tree is rebuilt.
    CTreeUpdateLock lock(m_tree);
    // Items go before the data they point at.
    m_tree.DeleteAll();
    ClearCaches();
    const TreeItem root = m_tree.AppendItem({}, GetConnectionCaption(), kindConnection, true, nullptr);
    m_tree.SetBold(root, true);
    // The root starts as the only selection, with no last selection parent.
    m_selection.SelectOnly(root);
    m_lastSelectionParent = {};
    m_tree.Expand(root);
}

// Always returns true.
bool CSchemaTreeModel::AddFolderNodes(TreeItem connection)
{
    m_tree.AppendItem(connection, wxString("Tables"), kindTablesFolder, true, nullptr);
    m_tree.AppendItem(connection, wxString("Views"), kindViewsFolder, true, nullptr);
    if (m_bShowAllRoot) {
        for (const Folder& f : kShowAllFolders)
            m_tree.AppendItem(connection, wxString(f.text), f.kind, true, nullptr);
    }
    m_tree.AppendItem(connection, wxString("Procedures/Functions"), kindProceduresFolder, true, nullptr);
    return true;
}

void CSchemaTreeModel::RedrawOff()
{
    // The flag keeps BeginUpdate and EndUpdate paired, however many times either one is called.
    if (!m_bRedrawOff) {
        m_bRedrawOff = true;
        m_tree.BeginUpdate();
    }
}

void CSchemaTreeModel::RedrawOn()
{
    if (m_bRedrawOff) {
        m_bRedrawOff = false;
        m_tree.EndUpdate();
    }
}

void CSchemaTreeModel::EndBusyState()
{
    RedrawOn();
}

bool CSchemaTreeModel::OnItemExpanding(TreeItem item)
{
    // An already loaded node opens as it is, and m_bLastLoadResult is left unchanged.
    if (m_tree.IsLoaded(item))
        return true;
    const int kind = m_tree.GetKind(item);
    // The connection node only gets its folder nodes; nothing is read for it.
    if (kind == kindConnection) {
        AddFolderNodes(item);
        m_tree.SetLoaded(item, true);
        return true;
    }
    // Nothing is read while a query runs on the connection: the node opens empty and loads once
    // the run has ended.
    if (m_host.IsExecuting()) {
        // Each node is queued only once.
        if (std::find(m_pendingLoads.begin(), m_pendingLoads.end(), item) == m_pendingLoads.end())
            m_pendingLoads.push_back(item);
        return true;
    }
    // The snapshot of deleted items tells below whether anything went during the load.
    const unsigned went = m_nItemsWent;
    CWaitCursor wait(m_host, !m_bFindRunning);
    // Refresh, find and expand-all handle the status text and redraw themselves, so only a lone
    // expansion does it here.
    const bool manage = !m_bRefreshRunning && !m_bFindRunning && !m_bExpandAllRunning;
    if (manage) {
        m_host.SetStatusText(kPleaseWait);
        RedrawOff();
    }
    m_bLastLoadResult = ExpandNode(kind, item, false);
    if (m_bLastLoadResult)
        m_tree.SetLoaded(item, true);
    if (manage) {
        m_host.SetStatusText(wxString());
        RedrawOn();
        // The horizontal scroll is reset to 0 only when no item went, since the scroll position is
        // not touched otherwise.
        if (m_nItemsWent == went) {
            const auto [x, y] = m_tree.GetScrollPosition();
            if (x != 0)
                m_tree.SetScrollPosition(0, y);
        }
    }
    return m_bLastLoadResult;
}

void CSchemaTreeModel::LoadPendingAfterRun()
{
    // Nothing is loaded while the model is still working. The queue is served first in, first out,
    // and stops as soon as a new query starts; the remaining items stay queued.
    if (IsWorking())
        return;
    while (!m_pendingLoads.empty() && !m_host.IsExecuting()) {
        const TreeItem item = m_pendingLoads.front();
        m_pendingLoads.erase(m_pendingLoads.begin());
        // Closed meanwhile: it loads when it is next opened.
        if (!m_tree.IsExpanded(item) || m_tree.IsLoaded(item))
            continue;
        // Opened anew, it loads as an expansion does, and stays closed when that fails.
        m_tree.Collapse(item);
        m_tree.Expand(item);
    }
}

void CSchemaTreeModel::OnItemCollapsing(TreeItem item)
{
    m_selection.OnItemCollapsing(item);
}

void CSchemaTreeModel::OnItemDeleted(TreeItem item)
{
    // The flag tells ExpandAll's walk that the items it holds may be gone.
    if (m_bExpandAllRunning)
        m_bItemDeletedWhileExpanding = true;
    if (m_nReading > 0)
        ++m_nItemsWent;
    // Every queued load of the item is removed.
    m_pendingLoads.erase(std::remove(m_pendingLoads.begin(), m_pendingLoads.end(), item), m_pendingLoads.end());
    m_selection.OnItemDeleted(item);
    if (m_lastSelectionParent == item)
        m_lastSelectionParent = {};
    // A node that goes takes its kept column order with it: reloaded, its columns may differ,
    // and a Restore must not bring back names of columns that are no more.
    if (const auto* data = dynamic_cast<const CSchemaNodeData*>(m_tree.GetData(item)))
        m_savedOrders.erase(GetNodeKey(*data));
}

bool CSchemaTreeModel::ExpandNode(int kind, TreeItem item, bool markLoaded)
{
    // Only these kinds can be loaded; any other kind returns false with the node left as it was.
    switch (kind) {
    case kindTablesFolder:
    case kindViewsFolder:
    case kindSystemTablesFolder:
    case kindAliasesFolder:
    case kindTemporaryTablesFolder:
    case kindTable:
    case kindView:
    case kindSystemTable:
    case kindAlias:
    case kindTemporaryTable:
    case kindProceduresFolder:
    case kindProcedure: break;
    default: return false;
    }
    ++m_nLoadDepth;
    // The snapshot taken before the loaders run tells whether any item went while a read waited.
    const unsigned went = m_nItemsWent;
    // What an unloaded node still holds is left from a load that failed (the reload's mark).
    if (m_tree.GetFirstChild(item))
        m_tree.DeleteChildren(item);
    bool loaded = false;
    switch (kind) {
    case kindTablesFolder:
    case kindViewsFolder:
    case kindSystemTablesFolder:
    case kindAliasesFolder:
    // All five folder kinds share one loader.
    case kindTemporaryTablesFolder: loaded = LoadTablesGuarded(kind, item); break;
    case kindProceduresFolder: loaded = LoadProceduresIfSupported(kindProcedure, item); break;
    case kindProcedure: loaded = LoadProcedureParameters(item); break;
    default: loaded = LoadColumns(item); break;
    }
    --m_nLoadDepth;
    // Items went while a read waited: this one may be among them, and is not touched.
    if (m_nItemsWent != went)
        return false;
    if (!loaded) {
        // A load that failed or was stopped keeps nothing of what it read: the node is loaded
        // whole when it is next opened.
        m_tree.DeleteChildren(item);
    } else if (markLoaded) {
        m_tree.SetLoaded(item, true);
    }
    return loaded;
}

// Items deleted during the open turn any result into CItemsWent, even a failure, so ReportFailure
// ends without a message.
ado::RecordsetPtr CSchemaTreeModel::OpenRowset(ado::SchemaEnum schema, const std::vector<_variant_t>& restrictions)
{
    const unsigned went = m_nItemsWent;
    ado::RecordsetPtr rowset;
    ++m_nReading;
    try {
        rowset = m_host.OpenSchema(schema, restrictions);
    } catch (...) {
        --m_nReading;
        if (m_nItemsWent != went)
            throw CItemsWent();
        throw;
    }
    --m_nReading;
    if (m_nItemsWent != went)
        throw CItemsWent();
    return rowset;
}

TreeItem CSchemaTreeModel::InsertMarker(TreeItem parent, const std::optional<wxString>& text, int kind)
{
    // The label is placed among the existing children in case-insensitive order: after the last
    // child whose text is not greater than it.
    const wxString label = text ? *text : wxString("<No Data>");
    TreeItem after;
    for (TreeItem child = m_tree.GetFirstChild(parent); child; child = m_tree.GetNextSibling(child)) {
        if (CompareNoCase(m_tree.GetText(child), label) > 0)
            break;
        after = child;
    }
    // A parent without children gets the marker appended.
    if (!after && !m_tree.GetFirstChild(parent))
        return m_tree.AppendItem(parent, text, kind, false, nullptr);
    return m_tree.InsertItemAfter(parent, after, label, kind, false, nullptr);
}

void CSchemaTreeModel::InsertSorted(TreeItem parent, std::vector<std::pair<wxString, CSchemaNodeData*>>& nodes)
{
    // The sort is stable, so names equal apart from case keep the order they were given in.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const auto& a, const auto& b) { return CompareNoCase(a.first, b.first) < 0; });
    // A node being loaded has no children yet; should it have some, each goes to its place.
    if (!m_tree.GetFirstChild(parent)) {
        // The texts are moved from, and the vector is cleared once every node is inserted.
        for (auto& [text, data] : nodes)
            m_tree.AppendItem(parent, std::move(text), data->m_nKind, true, data);
    } else {
        // Each node goes after the last child whose text is not greater than its own, which needs
        // a fresh scan of the children for each node.
        for (auto& [text, data] : nodes) {
            TreeItem after;
            for (TreeItem child = m_tree.GetFirstChild(parent); child; child = m_tree.GetNextSibling(child)) {
                if (CompareNoCase(m_tree.GetText(child), text) > 0)
                    break;
                after = child;
            }
            m_tree.InsertItemAfter(parent, after, text, data->m_nKind, true, data);
        }
    }
    nodes.clear();
}

TreeItem CSchemaTreeModel::FindChild(TreeItem parent, const wxString& text) const
{
    // Names match without regard to case; the first match wins, and a null item means no match.
    for (TreeItem child = m_tree.GetFirstChild(parent); child; child = m_tree.GetNextSibling(child)) {
        if (m_tree.GetText(child).IsSameAs(text, false))
            return child;
    }
    return {};
}

CSchemaTreeModel::CRefreshState CSchemaTreeModel::PrepareRefresh(TreeItem item)
{
    CRefreshState state;
    state.expanded = m_tree.IsExpanded(item);
    // Only loaded children are recorded, with their kind, which may be a sorted kind, and whether
    // they were open.
    for (TreeItem child = m_tree.GetFirstChild(item); child; child = m_tree.GetNextSibling(child)) {
        if (m_tree.IsLoaded(child))
            state.records.push_back({m_tree.GetText(child), m_tree.GetKind(child), m_tree.IsExpanded(child)});
    }
    // The node is left empty and unloaded, so the next expansion reloads it.
    m_tree.DeleteChildren(item);
    m_tree.SetLoaded(item, false);
    return state;
}

bool CSchemaTreeModel::LoadByExpansion(TreeItem item)
{
    // An unloaded node that is open (its children went for the reload) opens anew, which loads it.
    if (m_tree.IsExpanded(item))
        m_tree.Collapse(item);
    // This is set to true before the expansion so that an expansion that loads nothing counts as
    // success.
    m_bLastLoadResult = true;
    m_tree.Expand(item);
    return m_bLastLoadResult;
}

bool CSchemaTreeModel::CompleteRefresh(TreeItem item, CRefreshState& state)
{
    const unsigned went = m_nItemsWent;
    if (!LoadByExpansion(item)) {
        // A failure marker is added only when no items went, since the node itself may be gone.
        if (m_nItemsWent == went)
            InsertMarker(item, wxString(kExceptionOccurredText), kindMarker);
        return false;
    }
    if (!state.expanded)
        m_tree.Collapse(item);
    bool result = true;
    for (TreeItem child = m_tree.GetFirstChild(item); child; child = m_tree.GetNextSibling(child)) {
        const wxString text = m_tree.GetText(child);
        // Records match by exact text, which is case-sensitive. Each matched record is erased, so
        // two children with the same name each use a separate record.
        auto record = std::find_if(state.records.begin(), state.records.end(),
                                   [&](const CSchemaRefreshEntry& r) { return r.m_strText == text; });
        // Only what was loaded before is loaded again.
        if (record == state.records.end())
            continue;
        const bool expanded = record->m_bExpanded;
        const int kind = record->m_nKind;
        state.records.erase(record);
        result = LoadByExpansion(child);
        if (!result) {
            if (m_nItemsWent == went)
                InsertMarker(child, wxString(kExceptionOccurredText), kindMarker);
            // The first child that fails stops the refresh of the remaining children.
            return false;
        }
        // Sorted columns come back sorted the same way; the node keeps its open or closed state.
        if (IsSortedKind(kind))
            SortColumns(kind == kindTableSortedAscending || kind == kindViewSortedAscending,
                        kind == kindViewSortedAscending || kind == kindViewSortedDescending, child);
        if (!expanded)
            m_tree.Collapse(child);
    }
    return result;
}

bool CSchemaTreeModel::CanRefresh() const
{
    const TreeItem caret = m_tree.GetCaret();
    if (!caret || !m_host.IsConnectionOpen() || m_host.IsExecuting())
        return false;
    const int kind = m_tree.GetKind(caret);
    // A refresh can run only from the connection node or a folder, with the connection open and no
    // query running.
    return kind == kindConnection || IsFolderKind(kind);
}

void CSchemaTreeModel::OnRefresh()
{
    CWaitCursor wait(m_host);
    // With this flag set, OnItemExpanding leaves the status text and redraw to this method, and
    // SortColumns does not load a node a second time.
    m_bRefreshRunning = true;
    m_host.SetStatusText(kPleaseWait);
    const TreeItem caret = m_tree.GetCaret();
    const int kind = caret ? m_tree.GetKind(caret) : -1;
    const unsigned went = m_nItemsWent;
    if (kind == kindConnection || IsFolderKind(kind)) {
        RedrawOff();
        const auto [scrollX, scrollY] = m_tree.GetScrollPosition();
        if (kind == kindConnection) {
            m_host.UpdateConnectionTitle();
            m_tree.SetText(caret, GetConnectionCaption());
            // Every node below the folders goes before the data it points at is released; a
            // folder after one whose reload fails stays unloaded, to load on its next expansion.
            std::vector<std::pair<TreeItem, CRefreshState>> folders;
            for (TreeItem folder = m_tree.GetFirstChild(caret); folder; folder = m_tree.GetNextSibling(folder)) {
                if (m_tree.IsLoaded(folder))
                    folders.emplace_back(folder, PrepareRefresh(folder));
            }
            // The caches are cleared only after every loaded folder has lost its children.
            ClearCaches();
            bool ok = true;
            for (auto& [folder, state] : folders) {
                // Once any item has gone, no more folders are reloaded.
                if (m_nItemsWent != went)
                    break;
                if (ok)
                    ok = CompleteRefresh(folder, state);
                else
                    m_tree.Collapse(folder);
            }
        } else {
            CRefreshState state;
            const bool loaded = m_tree.IsLoaded(caret);
            if (loaded)
                state = PrepareRefresh(caret);
            // Only the refreshed folder's object list is cleared, and this happens even when the
            // folder was never loaded.
            ObjectList(ChildKindOfFolder(kind)).clear();
            if (loaded)
                CompleteRefresh(caret, state);
        }
        m_tree.SetScrollPosition(scrollX, scrollY);
        RedrawOn();
        // The caret is scrolled into view only when no item went, since it may be gone otherwise.
        if (m_nItemsWent == went)
            m_tree.EnsureVisible(caret);
    }
    m_bRefreshRunning = false;
    m_host.SetStatusText(wxString());
}

std::optional<bool> CSchemaTreeModel::GetShowAllState() const
{
    const TreeItem caret = m_tree.GetCaret();
    // Only the connection node and the tables, views and procedures folders have a show-all flag;
    // every other node gives nullopt.
    switch (caret ? m_tree.GetKind(caret) : -1) {
    case kindConnection: return m_bShowAllRoot;
    case kindTablesFolder: return m_bShowAllTables;
    case kindViewsFolder: return m_bShowAllViews;
    case kindProceduresFolder: return m_bShowAllProcs;
    default: return std::nullopt;
    }
}

void CSchemaTreeModel::OnShowAllObjects()
{
    CWaitCursor wait(m_host);
    const TreeItem caret = m_tree.GetCaret();
    switch (caret ? m_tree.GetKind(caret) : -1) {
    case kindConnection: {
        m_bShowAllRoot = !m_bShowAllRoot;
        // Toggling at the root sets all four flags to the new root value.
        m_bShowAllTables = m_bShowAllViews = m_bShowAllProcs = m_bShowAllRoot;
        if (m_bShowAllRoot) {
            // The folders go in after Views, one after another, so they keep the order of
            // kShowAllFolders. Without a Views node, none are added.
            TreeItem after = FindChild(caret, "Views");
            if (after) {
                for (const Folder& f : kShowAllFolders)
                    after = m_tree.InsertItemAfter(caret, after, f.text, f.kind, true, nullptr);
            }
        } else {
            CTreeUpdateLock lock(m_tree);
            for (const Folder& f : kShowAllFolders) {
                // Every child matching the label is deleted, and the object list for its child
                // kind is cleared with it.
                while (TreeItem folder = FindChild(caret, f.text)) {
                    // Its objects' data goes with it.
                    m_tree.Delete(folder);
                    ObjectList(ChildKindOfFolder(f.kind)).clear();
                }
            }
        }
        break;
    }
    case kindTablesFolder: m_bShowAllTables = !m_bShowAllTables; break;
    case kindViewsFolder: m_bShowAllViews = !m_bShowAllViews; break;
    case kindProceduresFolder: m_bShowAllProcs = !m_bShowAllProcs; break;
    // Any other node changes nothing: there is no refresh and nothing is written.
    default: return;
    }
    OnRefresh();
    WriteShowAllSettings();
}

void CSchemaTreeModel::WriteShowAllSettings()
{
    settings::WriteInt(settings::ShowAllRoot, m_bShowAllRoot ? 1 : 0, m_store);
    settings::WriteInt(settings::ShowAllTables, m_bShowAllTables ? 1 : 0, m_store);
    settings::WriteInt(settings::ShowAllViews, m_bShowAllViews ? 1 : 0, m_store);
    settings::WriteInt(settings::ShowAllProcs, m_bShowAllProcs ? 1 : 0, m_store);
}

bool CSchemaTreeModel::ReportFailure(std::exception_ptr failure, bool memoryIsOutOfMemory)
{
    wxString text;
    try {
        std::rethrow_exception(failure);
    } catch (const _com_error& e) {
        // The provider's own error text is preferred, and the COM error text is used only when the
        // provider gives none.
        text = m_host.GetProviderErrorsText();
        if (text.empty())
            text = GetComErrorText(e);
    } catch (const CItemsWent&) {
        // Nothing to tell: the user removed what was loading.
        EndBusyState();
        return false;
    } catch (const CCatalogReadStopped& e) {
        // A search the user stopped ends silently, whatever it was reading then.
        if (m_bFindRunning) {
            EndBusyState();
            return false;
        }
        text = wxString::FromUTF8(e.what());
    } catch (const std::bad_alloc&) {
        // The flag decides whether running out of memory is reported as such or as a general
        // error.
        text = memoryIsOutOfMemory ? "Out-of-memory." : "Errors occurred.";
    } catch (const std::exception& e) {
        text = wxString::FromUTF8(e.what());
    } catch (...) {
        text = "Errors occurred.";
    }
    // Redraw is turned back on before the message is shown.
    EndBusyState();
    m_host.ShowStopMessage(text);
    return false;
}

CMultiSelectTree::Press CSchemaTreeModel::OnLButtonDown(TreeItem hit, CMultiSelectTree::Where where, bool shift,
                                                        bool ctrl, int x, int y)
{
    if (!hit)
        return CMultiSelectTree::Press::Default;
    // Multi-select handling applies only to expand buttons and to columns under the same parent as
    // the last selection, so a multiple selection never spans tables.
    if (where == CMultiSelectTree::Where::Button ||
        (IsColumnKind(m_tree.GetKind(hit)) && m_tree.GetParent(hit) == m_lastSelectionParent))
        return m_selection.OnLButtonDown(hit, where, shift, ctrl, x, y);
    // Any other click selects just that item and makes its parent the new selection parent.
    m_selection.SelectItemOnClick(hit, false, false, x, y);
    m_lastSelectionParent = m_tree.GetParent(hit);
    return CMultiSelectTree::Press::Handled;
}

bool CSchemaTreeModel::OnKeyDown(CMultiSelectTree::Key key, bool shift)
{
    const TreeItem oldCaret = m_tree.GetCaret();
    const TreeItem target = m_selection.KeyTarget(key);
    if (!target)
        return m_selection.OnKeyDown(key, shift);
    const TreeItem parent = m_tree.GetParent(target);
    // A column under the current selection parent is left to the multi-select handling of keys.
    if (IsColumnKind(m_tree.GetKind(target)) && parent == m_lastSelectionParent)
        return m_selection.OnKeyDown(key, shift);
    // The selection is kept only when the target has the same parent as the old caret and is
    // either the caret itself or a column; otherwise it is cleared first.
    const bool keep =
        oldCaret && parent == m_tree.GetParent(oldCaret) && (target == oldCaret || IsColumnKind(m_tree.GetKind(target)));
    if (!keep)
        m_selection.ClearSelection();
    m_tree.SetCaret(target);
    if (!m_tree.IsSelected(target))
        m_tree.SetSelected(target, true);
    m_selection.SetAnchor(target);
    m_lastSelectionParent = parent;
    m_tree.EnsureVisible(target);
    return true;
}

void CSchemaTreeModel::OnCaretMovedByControl()
{
    const TreeItem caret = m_tree.GetCaret();
    // The anchor and the selection parent follow a caret moved by the control itself, which is
    // null when there is no caret.
    m_selection.SetAnchor(caret);
    m_lastSelectionParent = caret ? m_tree.GetParent(caret) : TreeItem();
}

void CSchemaTreeModel::OnRButtonDown(TreeItem hit)
{
    if (!hit)
        return;
    // A right click on an item that is part of a multiple selection keeps that selection as it is.
    if (m_selection.GetSelectedCount(true) > 1 && m_tree.IsSelected(hit))
        return;
    m_selection.SelectOnly(hit);
    m_lastSelectionParent = m_tree.GetParent(hit);
}
