/*
 * Commands run on the schema tree: menu state, copy text for the caret node, the source query of a
 * view or procedure, sorting a node's columns and restoring their loaded order, and expanding the
 * whole tree. Sorting first stores the loaded column order in m_savedOrders under the node's key,
 * and RestoreOriginalOrder writes it back. ExpandAll walks the tree depth first through
 * ExpandSubtree. Between nodes, PumpIfDue lets events through now and then. Any item deleted
 * meanwhile sets m_bItemDeletedWhileExpanding, and the walk stops without touching the items it
 * holds. ReadOffThread runs a catalog read on a worker while the pane can still paint.
 */
#include "SchemaTreeModel.h"

#include "common/IdentifierText.h"
#include "ObjectSourceQuery.h"

#include <algorithm>

namespace {

const char* const kPleaseWait = "Please wait...";

// "Please wait..." and the hourglass for as long as it lives.
class CBusyState {
public:
    explicit CBusyState(ISchemaHost& host) : m_host(host)
    {
        m_host.BeginWaitCursor();
        m_host.SetStatusText(kPleaseWait);
    }
    // Undoes the constructor in reverse order: the status text is cleared first, then the
    // hourglass ends.
    ~CBusyState()
    {
        m_host.SetStatusText(wxString());
        m_host.EndWaitCursor();
    }
    // Not copyable, so that no copy can end the hourglass a second time.
    CBusyState(const CBusyState&) = delete;
    CBusyState& operator=(const CBusyState&) = delete;

private:
    ISchemaHost& m_host;
};

// What a column node sorts by: its column's name, or its text when it carries no column.
wxString SortName(const ISchemaTree& tree, TreeItem item)
{
    // A node without data gives a null pointer here as well, so it sorts by its text.
    if (const auto* column = dynamic_cast<const CSchemaColumnData*>(tree.GetData(item)))
        return column->m_strName;
    return tree.GetText(item);
}

} // namespace

CSchemaMenuState CSchemaTreeModel::GetMenuState() const
{
    // With no caret, kind is -1 and loaded is false; showAll is false for any node that has no
    // show-all toggle.
    CSchemaMenuState state;
    const TreeItem caret = m_tree.GetCaret();
    state.kind = caret ? m_tree.GetKind(caret) : -1;
    state.selected = m_selection.GetSelectedCount(true);
    state.connectionOpen = m_host.IsConnectionOpen();
    state.executing = m_host.IsExecuting();
    state.findInFiles = m_host.IsFindInFilesRunning();
    state.loaded = caret && m_tree.IsLoaded(caret);
    state.showAll = GetShowAllState().value_or(false);
    return state;
}

// The text depends on the caret node's kind: a table-like node gives its quoted qualified name, a
// column gives table-dot-column, a procedure gives its name and a parameter gives its stored name;
// any other kind, or a node without data, gives an empty string.
wxString CSchemaTreeModel::GetCopyText() const
{
    const TreeItem caret = m_tree.GetCaret();
    if (!caret)
        return wxString();
    const int kind = m_tree.GetKind(caret);
    const wxString prefix = m_host.GetQuotePrefix(), suffix = m_host.GetQuoteSuffix();
    if (IsTableLikeKind(kind)) {
        const auto* data = dynamic_cast<const CSchemaNodeData*>(m_tree.GetData(caret));
        return data ? QuoteQualifiedName(data->m_strSchema, data->m_strName, prefix, suffix) : wxString();
    }
    if (IsColumnKind(kind)) {
        // Compared without regard to case, so a DBMS name of "text" also gives no column text.
        if (m_host.Connection().m_strDbmsNameUpper.IsSameAs("TEXT", false))
            return wxString();
        const TreeItem parent = m_tree.GetParent(caret);
        const auto* table = parent ? dynamic_cast<const CSchemaNodeData*>(m_tree.GetData(parent)) : nullptr;
        if (!table)
            return wxString();
        const wxString name = QuoteQualifiedName(table->m_strSchema, table->m_strName, prefix, suffix);
        // With more than one item selected, the text lists each selected sibling in tree order, as
        // in "<table>.<a>, <table>.<b>"; RemoveLast(2) drops the trailing ", ".
        if (m_selection.GetSelectedCount(true) < 2)
            return name + "." + QuoteIdentifier(m_tree.GetText(caret), prefix, suffix);
        wxString text;
        for (TreeItem child = m_tree.GetFirstChild(parent); child; child = m_tree.GetNextSibling(child)) {
            if (m_tree.IsSelected(child))
                text += name + "." + QuoteIdentifier(m_tree.GetText(child), prefix, suffix) + ", ";
        }
        if (!text.empty())
            text.RemoveLast(2);
        return text;
    }
    if (kind == kindProcedure) {
        const auto* data = dynamic_cast<const CSchemaNodeData*>(m_tree.GetData(caret));
        if (!data)
            return wxString();
        // A T-SQL server lists procedures with their group number (";1").
        return m_host.Connection().m_bTSql ? data->m_strName.BeforeFirst(';') : data->m_strName;
    }
    if (kind == kindParameter) {
        // The name with its direction or " (Result Column)", which the node itself leaves out.
        const auto* data = dynamic_cast<const CSchemaColumnData*>(m_tree.GetData(caret));
        return data ? data->m_strName : m_tree.GetText(caret);
    }
    return wxString();
}

// Always returns true; the dialect is derived from the connection info together with the
// connection string.
bool CSchemaTreeModel::GetObjectSourceQuery(CSchemaNodeData& object, wxString& out, bool isProcedure)
{
    const CSelectDialect dialect = CSelectDialect::FromConnection(m_host.Connection(), m_host.GetConnectionString());
    out = ComposeObjectSourceQuery(dialect, m_host.GetQuotePrefix(), m_host.GetQuoteSuffix(), object, isProcedure);
    return true;
}

wxString CSchemaTreeModel::BuildObjectSourceQuery()
{
    // A busy host, a missing caret, or any kind other than a view, a procedure or a sorted view
    // gives an empty query. Sorted views count here because SortColumns changes a view's kind.
    if (m_host.IsBusy())
        return wxString();
    const TreeItem caret = m_tree.GetCaret();
    const int kind = caret ? m_tree.GetKind(caret) : -1;
    if (kind != kindView && kind != kindProcedure && kind != kindViewSortedAscending &&
        kind != kindViewSortedDescending)
        return wxString();
    auto* data = dynamic_cast<CSchemaNodeData*>(m_tree.GetData(caret));
    if (!data)
        return wxString();
    wxString sql;
    GetObjectSourceQuery(*data, sql, kind == kindProcedure);
    return sql;
}

bool CSchemaTreeModel::SortColumns(bool ascending, bool isView, TreeItem item)
{
    // With no item given, the caret is sorted. An unloaded node is loaded and marked loaded first,
    // except during a refresh, which loads the node before it sorts it.
    if (!item)
        item = m_tree.GetCaret();
    if (!item)
        return false;
    if (!m_tree.IsLoaded(item) && !m_bRefreshRunning) {
        if (!ExpandNode(m_tree.GetKind(item), item, true))
            return false;
    }
    // This must come before the sort so that the order as loaded is the one kept.
    SaveOriginalColumnOrder(item);
    if (ascending) {
        m_tree.SortChildren(item, [this](TreeItem a, TreeItem b) {
            return CompareNoCase(m_tree.GetText(a), m_tree.GetText(b)) < 0;
        });
    } else {
        // Case-sensitive, second against first: the names' characters in descending order.
        m_tree.SortChildren(item, [this](TreeItem a, TreeItem b) {
            return SortName(m_tree, b).compare(SortName(m_tree, a)) < 0;
        });
    }
    // The node's new kind records the direction. CompleteRefresh reads it to sort again after a
    // reload, and RestoreOriginalOrder sets it back from the node's data.
    if (isView)
        m_tree.SetKind(item, ascending ? kindViewSortedAscending : kindViewSortedDescending);
    else
        m_tree.SetKind(item, ascending ? kindTableSortedAscending : kindTableSortedDescending);
    if (!m_tree.IsExpanded(item)) {
        CTreeUpdateLock lock(m_tree);
        m_tree.Expand(item);
    }
    return true;
}

void CSchemaTreeModel::OnSortColumns(bool ascending, bool isView)
{
    // The busy state lasts for the sort and ends when busy goes out of scope.
    CBusyState busy(m_host);
    SortColumns(ascending, isView);
}

void CSchemaTreeModel::SaveOriginalColumnOrder(TreeItem item)
{
    const auto* data = dynamic_cast<const CSchemaNodeData*>(m_tree.GetData(item));
    if (!data)
        return;
    const wxString key = GetNodeKey(*data);
    // The first order kept wins: it is the order as loaded.
    if (m_savedOrders.count(key))
        return;
    // Only children that carry column data are kept, as pointers in tree order; a node without
    // such children saves nothing.
    std::vector<CSchemaColumnData*> order;
    for (TreeItem child = m_tree.GetFirstChild(item); child; child = m_tree.GetNextSibling(child)) {
        if (auto* column = dynamic_cast<CSchemaColumnData*>(m_tree.GetData(child)))
            order.push_back(column);
    }
    if (!order.empty())
        m_savedOrders.emplace(key, std::move(order));
}

// Nothing changes when the caret has no node data. Without a saved order, only the caret's kind is
// reset.
void CSchemaTreeModel::RestoreOriginalOrder()
{
    CBusyState busy(m_host);
    const TreeItem caret = m_tree.GetCaret();
    const auto* data = caret ? dynamic_cast<const CSchemaNodeData*>(m_tree.GetData(caret)) : nullptr;
    if (!data)
        return;
    auto saved = m_savedOrders.find(GetNodeKey(*data));
    if (saved != m_savedOrders.end()) {
        TreeItem child = m_tree.GetFirstChild(caret);
        // A marker as the first child means the node shows no columns, so nothing is rewritten.
        if (child && m_tree.GetKind(child) != kindMarker) {
            // The items keep their places; each shows and carries the next column as loaded.
            CTreeUpdateLock lock(m_tree);
            for (auto column = saved->second.begin(); child && column != saved->second.end();
                 child = m_tree.GetNextSibling(child), ++column) {
                m_tree.SetText(child, (*column)->m_strName);
                m_tree.SetKind(child, (*column)->m_nKind);
                m_tree.SetData(child, *column);
            }
        }
        // The entry goes, so the next sort saves the order afresh.
        m_savedOrders.erase(saved);
    }
    m_tree.SetKind(caret, data->m_nKind);
}

bool CSchemaTreeModel::ExpandSubtree(TreeItem first)
{
    // Each sibling from first onward is visited, starting at the root when first is null, and so
    // are the children of each one in turn.
    TreeItem item = first ? first : m_tree.GetRoot();
    for (; item; item = m_tree.GetNextSibling(item)) {
        // Items without an expand button have nothing to load.
        if (!m_tree.HasButton(item))
            continue;
        if (!PrefetchObjects(item))
            return false;
        // An expansion that loads nothing, such as that of a node already loaded, leaves this
        // value as it is set here, so it counts as success.
        m_bLastLoadResult = true;
        m_tree.Expand(item);
        m_prefetchedObjects.reset();
        if (!m_bLastLoadResult)
            return false;
        // Once events went through, the items held here may be gone: stop without touching them.
        if (!PumpIfDue())
            return false;
        // Nodes with a nonzero child kind also get their columns read ahead, except the procedures
        // folder.
        if (ChildKindOfFolder(m_tree.GetKind(item)) != 0 && m_tree.GetKind(item) != kindProceduresFolder) {
            if (!PrefetchColumns(item) || !PumpIfDue())
                return false;
        }
        // A failure anywhere below stops the whole walk.
        if (const TreeItem child = m_tree.GetFirstChild(item); child && !ExpandSubtree(child))
            return false;
    }
    return true;
}

bool CSchemaTreeModel::PumpIfDue()
{
    if (m_bItemDeletedWhileExpanding)
        return false;
    // Events are pumped only during ExpandAll and only when a pump function is set; otherwise the
    // walk just goes on.
    if (!m_fnPump || !m_bExpandAllRunning)
        return true;
    // Until a full work stretch has passed since the last pump, no events are let through.
    if (std::chrono::steady_clock::now() - m_lastPump < m_workStretch)
        return true;
    // The pane paints what was loaded so far while the events go through.
    const auto start = std::chrono::steady_clock::now();
    m_tree.EndUpdate();
    const bool go = m_fnPump();
    m_tree.BeginUpdate();
    m_lastPump = std::chrono::steady_clock::now();
    // A pump that took long (the layout and painting of a large tree) shortens the next stretch
    // of work, so that the events wait about as long either way.
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(m_lastPump - start);
    // When a pump takes longer than the budget, the difference is negative and the clamp gives
    // kPumpInterval / 2. When it takes almost no time, the result is capped at kPumpInterval.
    m_workStretch = std::clamp(kEventWaitBudget - took, kPumpInterval / 2, kPumpInterval);
    // A query started meanwhile has the connection; an expansion now would load nothing.
    return go && !m_bItemDeletedWhileExpanding && !m_host.IsExecuting();
}

bool CSchemaTreeModel::ReadOffThread(std::function<void()> read, const std::function<void()>& whileWaiting)
{
    // The pane paints what was loaded so far while the worker reads.
    m_tree.EndUpdate();
    // While m_nReading is above zero, OnItemDeleted counts each deleted item in m_nItemsWent.
    ++m_nReading;
    CCatalogReadThread::Wait wait = m_fnBeginWait ? m_fnBeginWait() : CCatalogReadThread::Wait();
    // When the host gives a wait and the caller gives whileWaiting, each wait runs whileWaiting
    // before the host's own wait.
    if (wait && whileWaiting) {
        wait = [hostWait = std::move(wait), &whileWaiting] {
            whileWaiting();
            return hostWait();
        };
    }
    const bool ended = CCatalogReadThread::Run(std::move(read), wait, [this] { m_host.CancelCatalogReads(); });
    --m_nReading;
    m_tree.BeginUpdate();
    // A read that was stopped is reported as stopped, unless items went meanwhile, in which case
    // it ends silently.
    if (!ended && !m_bItemDeletedWhileExpanding)
        ReportFailure(std::make_exception_ptr(CCatalogReadStopped()), true);
    return ended && !m_bItemDeletedWhileExpanding && !m_host.IsExecuting();
}

bool CSchemaTreeModel::ExpandAll()
{
    // Refuses to start again while an expansion of the whole tree is still running.
    if (m_bExpandAllRunning)
        return false;
    CBusyState busy(m_host);
    m_bExpandAllRunning = true;
    // The deletion flag, the pump clock and the work stretch all start fresh for each run.
    m_bItemDeletedWhileExpanding = false;
    m_lastPump = std::chrono::steady_clock::now();
    m_workStretch = kPumpInterval;
    const auto [x, y] = m_tree.GetScrollPosition();
    bool result = false;
    {
        CTreeUpdateLock lock(m_tree);
        result = ExpandSubtree({});
    }
    // Read-ahead data is released once the walk ends, whether it succeeded or not. The scroll
    // position is restored after the tree lock is released.
    ForgetReadAhead();
    m_tree.SetScrollPosition(x, y);
    m_bExpandAllRunning = false;
    return result;
}
