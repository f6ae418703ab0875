// The schema tree of a query window without its window: the connection node and its folders,
// lazy loading of each node on its first expansion from the connection's schema rowsets (tables,
// views, system tables, aliases and synonyms, temporary tables, procedures with their parameters
// and result columns, columns with their key marks and details), Refresh that keeps the shape of
// a branch, Show All Objects, the selection rules of the pane, and the row-limited SELECT for the
// caret's object or columns.
//
// The lists here own every node's item data; tree items only point at it, and a list entry never
// moves while it is listed. Loaders report their failures themselves (a stop-icon message) and
// return false; a node whose load failed or was stopped keeps nothing of it: it stays unloaded
// and closed, and loads when it is next opened. Everything runs on the window thread. The
// catalog reads wait in the host's OpenSchema, which keeps the window painting and lets the user
// stop them; items that go while a read waits are not touched again (the load ends quietly).
// Expand All reads a whole folder (its objects, their columns and keys) on a worker thread with
// the connection to itself while the window thread waits (m_fnBeginWait), then fills the tree
// from the plain data read; between its loads it lets every waiting event through (m_fnPump),
// and stops without touching the tree again once an item went meanwhile. A node opened while a
// query runs opens empty and loads once the run has ended (LoadPendingAfterRun).
//
// Files: SchemaTreeModel.cpp (tree, refresh, selection), SchemaObjectLoaders.cpp (tables and
// procedures), SchemaColumnLoaders.cpp (columns, keys, column lists, statements),
// SchemaTreeCommands.cpp (the pane's commands: menu state, Copy, Design, column sorting,
// Expand All).
#pragma once

#include "CatalogReadThread.h"
#include "MultiSelectTree.h"
#include "SchemaContextMenu.h"
#include "SchemaHost.h"
#include "SchemaNodeData.h"
#include "SchemaTree.h"

#include <wx/string.h>

#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class CSettingsStore;
class CSchemaRow;

class CSchemaTreeModel : public ITreeListener {
public:
    CSchemaTreeModel(ISchemaTree& tree, CMultiSelectTree& selection, ISchemaHost& host, CSettingsStore& store);
    ~CSchemaTreeModel();
    CSchemaTreeModel(const CSchemaTreeModel&) = delete;
    CSchemaTreeModel& operator=(const CSchemaTreeModel&) = delete;

    ISchemaTree& Tree() const { return m_tree; }
    CMultiSelectTree& Selection() const { return m_selection; }

    // ---- The tree (SchemaTreeModel.cpp) ----

    // Deletes every item and every cached item data, then inserts the connection node (bold,
    // selected, expanded, so that its folders appear).
    void ResetTree();
    // "<catalog> (<server>)", else the data source; "<Unknown>" when empty.
    wxString GetConnectionCaption() const;
    // Tables, Views, [System Tables, Aliases/Synonyms, Temporary Tables,] Procedures/Functions.
    bool AddFolderNodes(TreeItem connection);
    // Loads the children of one node by its kind; markLoaded marks it loaded on success.
    bool ExpandNode(int kind, TreeItem item, bool markLoaded);
    // Empties every object list, the column list and the kept column orders.
    void ClearCaches();

    // Refresh of the caret item: the connection node or a folder.
    void OnRefresh();
    bool CanRefresh() const;
    // Show All Objects for the caret item (the connection node or the Tables, Views or
    // Procedures/Functions folder); writes the four settings.
    void OnShowAllObjects();
    // Whether the caret's Show All flag is on (none for other kinds).
    std::optional<bool> GetShowAllState() const;

    // The pane's selection rules: several items can be selected only when they are columns of
    // one parent (the last selection parent).
    CMultiSelectTree::Press OnLButtonDown(TreeItem hit, CMultiSelectTree::Where where, bool shift, bool ctrl, int x,
                                          int y);
    // A navigation key; false when the control's own handling should run.
    bool OnKeyDown(CMultiSelectTree::Key key, bool shift);
    // The control moved the caret itself (keys it handles): the caret is the one selected item.
    void OnCaretMovedByControl();
    // Right press: a press on an unselected item in a multiple selection replaces it; with at
    // most one selected the item under the pointer is selected.
    void OnRButtonDown(TreeItem hit);
    TreeItem GetLastSelectionParent() const { return m_lastSelectionParent; }

    // Loads the nodes opened while a query ran, once none runs; a node closed meanwhile loads
    // when it is next opened. Nothing while the model is at work (a load, Refresh, Find or
    // Expand All).
    void LoadPendingAfterRun();
    bool HasPendingLoads() const { return !m_pendingLoads.empty(); }
    bool IsWorking() const
    {
        return m_nLoadDepth > 0 || m_bRefreshRunning || m_bFindRunning || m_bExpandAllRunning;
    }

    // ITreeListener
    bool OnItemExpanding(TreeItem item) override;
    void OnItemCollapsing(TreeItem item) override;
    void OnItemDeleted(TreeItem item) override;

    // ---- Objects (SchemaObjectLoaders.cpp) ----

    // The TABLES rowset into the folder, filtered by TABLE_TYPE; throws on failure.
    bool LoadTables(int folderKind, TreeItem folder);
    bool LoadTablesGuarded(int folderKind, TreeItem folder);
    bool LoadProcedures(int nodeKind, TreeItem folder);
    bool LoadProceduresIfSupported(int nodeKind, TreeItem folder);
    bool LoadProcedureParameters(TreeItem procedure);

    // ---- Columns (SchemaColumnLoaders.cpp) ----

    bool LoadColumns(TreeItem node);
    bool GetPrimaryKeyColumns(const std::vector<_variant_t>& restrictions, std::set<wxString>& out);
    bool GetForeignKeyColumns(const CSchemaNodeData& table, std::set<wxString>& out);
    // The details of one column, parameter or result column from the row.
    static void ReadColumnDetails(CSchemaRow& row, CSchemaColumnData& data, bool isParameter, bool isResultColumn);
    // The table's quoted column names joined by ", " in the rowset's order.
    bool GetColumnList(const CSchemaNodeData& table, wxString& out);
    // The quoted names of the caret's column children in the tree's order.
    bool GetSelectedColumnList(wxString& out);

    // The SELECT for the caret's object or columns, rows as BuildRowLimitedSelect takes them;
    // empty when there is nothing to build. objectName receives the quoted object name (for a
    // column node: name + "." + column, or name + "._" for several).
    wxString BuildSelectStatement(int rows, wxString* objectName = nullptr);

    // ---- Commands (SchemaTreeCommands.cpp) ----

    // The caret's kind, the selection and the window's state, as the menus' rules read them
    // (the pane is taken as shown).
    CSchemaMenuState GetMenuState() const;
    // What Copy puts on the clipboard for the caret: an object's qualified name, the selected
    // columns' qualified names joined by ", ", a procedure's name, a parameter's name with its
    // direction; empty for other kinds, and for columns on a DBMS named "TEXT".
    wxString GetCopyText() const;
    // Design's query for an object (see ComposeObjectSourceQuery); always true.
    bool GetObjectSourceQuery(CSchemaNodeData& object, wxString& out, bool isProcedure);
    // Design's query for the caret: a view (6, 21, 22) or a procedure (8) with its item data;
    // empty while the window is busy and for every other node.
    wxString BuildObjectSourceQuery();

    // Sorts the columns of a table or view (the caret when item is none), loading them first
    // when they never were: ascending in the tree's order of texts, descending by the names'
    // characters; the node takes the sorted kind (19 to 22) and opens. The order as loaded is
    // kept first, for Restore. False when loading failed (kind and order unchanged).
    bool SortColumns(bool ascending, bool isView, TreeItem item = {});
    // SortColumns on the caret with "Please wait..." and the hourglass.
    void OnSortColumns(bool ascending, bool isView);
    // Keeps the order of the node's column children under its node key, unless one is kept.
    void SaveOriginalColumnOrder(TreeItem item);
    // Gives the caret's columns their kept order back, and the node its kind as loaded.
    void RestoreOriginalOrder();

    // Opens and loads the item and its following siblings with everything below them (the
    // first root item when none); false at the first load that fails, and when the work was
    // stopped. The columns of a folder's objects are read in one go before they are opened.
    bool ExpandSubtree(TreeItem first);
    // ExpandSubtree of the whole tree with "Please wait...", the hourglass and redraw off; the
    // scroll position stays. Nothing (false) while it runs already.
    bool ExpandAll();
    // Lets waiting events through, at most every kPumpInterval during Expand All, with redraw
    // on meanwhile; false when the work is to stop (the window is closing, the program ends).
    // The work stops as well when a query started or an item was deleted meanwhile. The stretch
    // of work after a pump is kEventWaitBudget less the pump's own time, within half the
    // interval and the interval.
    std::function<bool()> m_fnPump;
    static constexpr std::chrono::milliseconds kPumpInterval{40};
    static constexpr std::chrono::milliseconds kEventWaitBudget{70};
    // The longest the tree is filled between two waits of a read, so that the events still go
    // through about as often as the read waits.
    static constexpr std::chrono::milliseconds kFillStretch{8};
    // Makes the wait of one catalog read of Expand All's worker (see CCatalogReadThread::Wait):
    // it lets through only what cannot use the connection, since the worker has it, and gives
    // the user a way to stop the read. Without it the window thread simply waits.
    std::function<CCatalogReadThread::Wait()> m_fnBeginWait;

    // Reads the columns of the folder's unloaded objects with one columns rowset, kept by table
    // for LoadColumns, and for the Tables folder, first, their keys with one rowset of each kind;
    // with the keys read, each table whose columns are read whole is loaded (not opened) while
    // the read goes on. What a read that fails did not read whole is not kept (each object reads
    // its own then). Expand All and the search use it. False when the work is to stop (the user
    // stopped the read, a close, a query started).
    bool PrefetchColumns(TreeItem folder);
    // Reads the objects of an unloaded folder for LoadTables or LoadProcedures, off the window
    // thread, so that only filling the tree is left to it. False when the work is to stop.
    bool PrefetchObjects(TreeItem folder);
    // Drops what was read ahead and not loaded yet, once the work that read it ends: a later
    // expansion reads the database as it is then.
    void ForgetReadAhead();

    // The cached item data (the object lists by the kind of their nodes, and the column list).
    const std::deque<CSchemaNodeData>& GetObjectList(int childKind) const;
    const std::deque<CSchemaColumnData>& GetColumnDataList() const { return m_columns; }

    bool m_bShowAllRoot = true;
    bool m_bShowAllTables = true;
    bool m_bShowAllViews = true;
    bool m_bShowAllProcs = true;
    bool m_bFindRunning = false;
    bool m_bRefreshRunning = false;
    bool m_bExpandAllRunning = false;

private:
    // What a reload needs to know of the branch it replaces.
    struct CRefreshState {
        bool expanded = false;
        std::vector<CSchemaRefreshEntry> records; // the children that were loaded
    };
    // Records the children's shape, deletes them and marks the node unloaded.
    CRefreshState PrepareRefresh(TreeItem item);
    // Loads the node again and gives the children that were loaded their shape back.
    bool CompleteRefresh(TreeItem item, CRefreshState& state);
    // Loads an unloaded node as its expansion would, and expands it; the load's result.
    bool LoadByExpansion(TreeItem item);
    // Runs read on a worker thread while the window thread waits (see m_fnBeginWait); read owns
    // all it uses (a stopped read goes on alone). False when Expand All is to stop, the user
    // stopped the read (he is told) among them: what was read is then to be dropped.
    // whileWaiting, when given, is called on this thread between the waits, before the events
    // go through.
    bool ReadOffThread(std::function<void()> read, const std::function<void()>& whileWaiting = {});
    // The host's OpenSchema for a loader; throws CItemsWent when items went while it waited.
    ado::RecordsetPtr OpenRowset(ado::SchemaEnum schema, const std::vector<_variant_t>& restrictions);
    // A load ends quietly: the items it worked on may be gone.
    struct CItemsWent {};
    // The pump when its interval has passed; false when Expand All is to stop.
    bool PumpIfDue();

    std::deque<CSchemaNodeData>& ObjectList(int childKind);
    TreeItem InsertMarker(TreeItem parent, const std::optional<wxString>& text, int kind);
    // Inserts the nodes in alphabetical order (ignoring case) among the parent's children.
    void InsertSorted(TreeItem parent, std::vector<std::pair<wxString, CSchemaNodeData*>>& nodes);
    TreeItem FindChild(TreeItem parent, const wxString& text) const;
    void RedrawOff();
    void RedrawOn();
    // Redraw back on before a message box.
    void EndBusyState();
    // The text of a load failure, shown after the busy state ends; false for the caller.
    bool ReportFailure(std::exception_ptr failure, bool memoryIsOutOfMemory);
    void WriteShowAllSettings();

    ISchemaTree& m_tree;
    CMultiSelectTree& m_selection;
    ISchemaHost& m_host;
    CSettingsStore& m_store;

    TreeItem m_lastSelectionParent;
    bool m_bRedrawOff = false;
    // Catalog reads waiting (the window's events go through meanwhile), loads under way, and
    // how many items went while a read waited: a load compares it to know its items are there.
    int m_nReading = 0;
    int m_nLoadDepth = 0;
    unsigned m_nItemsWent = 0;
    // Nodes opened while a query ran, to load once it has ended.
    std::vector<TreeItem> m_pendingLoads;
    // The result of the last load started by an expansion.
    bool m_bLastLoadResult = true;
    // An item was deleted while Expand All let events through: the items it holds may be gone.
    bool m_bItemDeletedWhileExpanding = false;
    std::chrono::steady_clock::time_point m_lastPump;
    std::chrono::milliseconds m_workStretch = kPumpInterval;
    // Columns read ahead by Expand All, by table (PrefetchKey), in the rowset's order.
    std::map<wxString, std::vector<CSchemaColumnData>> m_prefetchedColumns;
    // Key columns read ahead with them, by schema and table; only when both reads succeeded.
    struct CTableKeys {
        std::set<wxString> primaryKey, foreignKeys;
    };
    std::optional<std::map<wxString, CTableKeys>> m_prefetchedKeys;
    // The lists of columns read ahead that went to the tree while the read went on, emptied:
    // their memory is the reading worker's, given back once that worker has ended (or, when
    // it was let go, set aside by ForgetReadAhead).
    std::vector<std::vector<CSchemaColumnData>> m_spentColumns;
    // What ForgetReadAhead set aside, freed at the next read ahead or with the caches.
    struct CReadAheadMemory {
        std::map<wxString, std::vector<CSchemaColumnData>> columns;
        std::optional<std::map<wxString, CTableKeys>> keys;
        std::vector<std::vector<CSchemaColumnData>> lists;
    };
    std::vector<CReadAheadMemory> m_spentReadAhead;
    // A folder's objects read ahead by Expand All, and what ended the read early.
    struct CFolderRows {
        int folderKind = 0;
        bool empty = false;
        std::vector<CSchemaNodeData> objects;
        std::exception_ptr failure;
    };
    std::optional<CFolderRows> m_prefetchedObjects;
    // Moves the read-ahead objects into rows when they are the folder kind's; false otherwise.
    bool TakePrefetchedObjects(int folderKind, CFolderRows& rows);
    // The rows of a TABLES rowset that belong in the folder, and of a PROCEDURES rowset (read
    // on any thread).
    static void ReadTableRows(CSchemaRow& row, CFolderRows& out);
    static void ReadProcedureRows(CSchemaRow& row, CFolderRows& out);

    std::map<int, std::deque<CSchemaNodeData>> m_objects;
    std::deque<CSchemaColumnData> m_columns;
    // The loaded column order of the nodes whose columns were sorted, by node key; it points
    // into m_columns.
    std::map<wxString, std::vector<CSchemaColumnData*>> m_savedOrders;
};
