/*
 * Describes the schema pane's context menus as constant tables and decides, from a
 * CSchemaMenuState snapshot, which items are greyed, checked or enabled. kCommands pairs each
 * command id with its text, and kPopups lays out one menu for each set of node kinds.
 * FindSchemaPopup picks the layout for a kind, and BuiltEntries drops commands missing from
 * kCommands and tidies the separators. GreyedPopupItems and IsPopupItemChecked then give each
 * remaining item its state. IsSchemaMenuCommandEnabled answers separately for the query window's
 * menus, and since no function keeps state, calls may come in any order.
 */
#include "SchemaContextMenu.h"

#include "SchemaCommandIds.h"
#include "SchemaNodeData.h"

#include <algorithm>

namespace {

// The commands the pane has. Printing adds its own here.
const CSchemaCommand kCommands[] = {
    {ID_EDIT_COPY, "&Copy"},
    {ID_EDIT_FIND, "&Find..."},
    {ID_EDIT_FIND_NEXT, "F&ind Next\tF3"},
    {ID_SCHEMA_PROPERTIES, "&Properties"},
    {ID_REFRESH, "Refres&h\tF8"},
    {ID_SCHEMA_DESIGN, "&Design"},
    {ID_SCHEMA_SHOW_ALL, "&Show All Objects", true},
    {ID_SCHEMA_RETURN_ALL, "Return &All Rows"},
    {ID_SCHEMA_RETURN_ALL_COLUMNS, "Return &All Rows"},
    {ID_SCHEMA_RETURN_TOP, "Return &Top..."},
    {ID_SCHEMA_RETURN_TOP_COLUMNS, "Return &Top..."},
    {ID_FILE_SAVE_AS, "Save &As..."},
    {ID_SCHEMA_CONNECTION_STRING, "&Connection String"},
    {ID_SCHEMA_RELATIONSHIPS, "&Relationships"},
    {ID_SCHEMA_INDEXES, "&Indexes"},
    {ID_SCHEMA_CONSTRAINTS, "Co&nstraints"},
    {ID_SCHEMA_TABLE_PERMISSIONS, "Per&missions"},
    {ID_SCHEMA_COLUMN_PERMISSIONS, "Per&missions"},
    {ID_SCHEMA_EXPAND_ALL, "&Expand All"},
    {ID_SCHEMA_COLLAPSE_ALL, "C&ollapse All"},
    {ID_SCHEMA_SORT_ASCENDING, "Sor&t Columns Ascending"},
    {ID_SCHEMA_SORT_DESCENDING, "Sort Columns D&escending"},
    {ID_SCHEMA_RESTORE_ORDER, "Re&store Original Order"},
    {ID_SCHEMA_SORT_VIEW_ASCENDING, "Sor&t Columns Ascending"},
    {ID_SCHEMA_SORT_VIEW_DESCENDING, "Sort Columns D&escending"},
    {ID_SCHEMA_RESTORE_VIEW_ORDER, "Re&store Original Order"},
};

// A separator is id 0 with no submenu title, which is how BuiltEntries tells it apart from a
// command or a submenu.
const CSchemaMenuEntry kSeparator{};

// A plain command line of a layout; BuiltEntries looks its id up in kCommands and drops it when
// the id is missing there.
CSchemaMenuEntry Item(int id)
{
    return CSchemaMenuEntry{id, nullptr, {}};
}

// Order matters: FindSchemaPopup returns the first popup whose kinds hold the node's kind, so a
// kind listed twice gets the earlier layout. The Open and Select submenus carry id 0 like a
// separator but have a title, which BuiltEntries checks first.
const std::vector<CSchemaPopup> kPopups = {
    {"<No Data>", {kindMarker, kindNotCapable}, {Item(ID_EDIT_FIND)}},
    {"Root",
     {kindConnection},
     {Item(ID_SCHEMA_EXPAND_ALL), Item(ID_SCHEMA_COLLAPSE_ALL), kSeparator, Item(ID_SCHEMA_SHOW_ALL), kSeparator,
      Item(ID_EDIT_FIND), Item(ID_REFRESH), kSeparator, Item(ID_SCHEMA_CONNECTION_STRING), kSeparator,
      Item(ID_SCHEMA_PROPERTIES)}},
    {"Tables_Views_Procs",
     {kindTablesFolder, kindViewsFolder, kindProceduresFolder},
     {Item(ID_SCHEMA_SHOW_ALL), kSeparator, Item(ID_EDIT_FIND), Item(ID_REFRESH), kSeparator,
      Item(ID_SCHEMA_PROPERTIES)}},
    {"Sys_Aliases_Syn_Temp_Tables",
     {kindSystemTablesFolder, kindAliasesFolder, kindTemporaryTablesFolder},
     {Item(ID_EDIT_FIND), Item(ID_REFRESH), kSeparator, Item(ID_SCHEMA_PROPERTIES)}},
    {"Table",
     {kindTable, kindSystemTable, kindAlias, kindTemporaryTable, kindTableSortedAscending, kindTableSortedDescending},
     {{0, "&Open", {ID_SCHEMA_RETURN_TOP, ID_SCHEMA_RETURN_ALL}}, kSeparator, Item(ID_EDIT_COPY), Item(ID_EDIT_FIND),
      kSeparator, Item(ID_SCHEMA_SORT_ASCENDING), Item(ID_SCHEMA_SORT_DESCENDING), Item(ID_SCHEMA_RESTORE_ORDER),
      kSeparator, Item(ID_FILE_SAVE_AS), kSeparator, Item(ID_SCHEMA_RELATIONSHIPS), Item(ID_SCHEMA_INDEXES),
      Item(ID_SCHEMA_CONSTRAINTS), Item(ID_SCHEMA_TABLE_PERMISSIONS), kSeparator, Item(ID_SCHEMA_PROPERTIES)}},
    {"Table_View_Column",
     {kindColumn, kindPrimaryKeyColumn, kindForeignKeyColumn},
     {{0, "&Select", {ID_SCHEMA_RETURN_TOP_COLUMNS, ID_SCHEMA_RETURN_ALL_COLUMNS}}, kSeparator, Item(ID_EDIT_COPY),
      Item(ID_EDIT_FIND), kSeparator, Item(ID_FILE_SAVE_AS), kSeparator, Item(ID_SCHEMA_COLUMN_PERMISSIONS), kSeparator,
      Item(ID_SCHEMA_PROPERTIES)}},
    {"Procedure Column", {kindParameter}, {Item(ID_EDIT_COPY), Item(ID_EDIT_FIND), kSeparator, Item(ID_SCHEMA_PROPERTIES)}},
    {"View",
     {kindView, kindViewSortedAscending, kindViewSortedDescending},
     {{0, "&Open", {ID_SCHEMA_RETURN_TOP, ID_SCHEMA_RETURN_ALL}}, Item(ID_SCHEMA_DESIGN), kSeparator,
      Item(ID_EDIT_COPY), Item(ID_EDIT_FIND), kSeparator, Item(ID_SCHEMA_SORT_VIEW_ASCENDING),
      Item(ID_SCHEMA_SORT_VIEW_DESCENDING), Item(ID_SCHEMA_RESTORE_VIEW_ORDER), kSeparator, Item(ID_FILE_SAVE_AS),
      kSeparator, Item(ID_SCHEMA_INDEXES), Item(ID_SCHEMA_TABLE_PERMISSIONS), kSeparator, Item(ID_SCHEMA_PROPERTIES)}},
    {"Procedure",
     {kindProcedure},
     {Item(ID_SCHEMA_DESIGN), kSeparator, Item(ID_EDIT_COPY), Item(ID_EDIT_FIND), kSeparator,
      Item(ID_SCHEMA_PROPERTIES)}},
};

// A linear search, since each list holds only a handful of kinds.
bool IsIn(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The kinds as the menus' rules name them.
bool IsTableKind(int kind)
{
    // Leaves out the sorted table kinds, so callers that mean those too also test IsSortedKind.
    return IsIn(kind, {kindTable, kindSystemTable, kindAlias, kindTemporaryTable});
}

// The kinds whose Show All item shows a check mark when the node's flag is set.
bool IsShowAllKind(int kind)
{
    return IsIn(kind, {kindConnection, kindTablesFolder, kindViewsFolder, kindProceduresFolder});
}

} // namespace

// A linear scan of kCommands; the returned pointer points into that static array and stays valid
// for the program's life.
const CSchemaCommand* FindSchemaCommand(int id)
{
    for (const CSchemaCommand& command : kCommands) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

const std::vector<CSchemaPopup>& SchemaPopups()
{
    return kPopups;
}

// Scans kPopups in order and returns the first layout that lists the kind, or null when none does.
const CSchemaPopup* FindSchemaPopup(int kind)
{
    for (const CSchemaPopup& popup : kPopups) {
        if (std::find(popup.kinds.begin(), popup.kinds.end(), kind) != popup.kinds.end())
            return &popup;
    }
    return nullptr;
}

// Separators are held back: one seen after a kept entry only sets separatorDue and is written just
// before the next kept entry, so leading and trailing separators vanish and runs collapse to one.
// For example, Find, separator, separator, a command missing from kCommands, separator, Properties
// builds as Find, separator, Properties.
std::vector<CSchemaMenuEntry> BuiltEntries(const CSchemaPopup& popup)
{
    std::vector<CSchemaMenuEntry> entries;
    bool separatorDue = false;
    for (const CSchemaMenuEntry& entry : popup.entries) {
        CSchemaMenuEntry built = entry;
        // A submenu is tested before the id 0 check because it has id 0 too; it keeps only known
        // commands and is dropped when none is left.
        if (entry.submenu) {
            built.items.clear();
            for (int id : entry.items) {
                if (FindSchemaCommand(id))
                    built.items.push_back(id);
            }
            if (built.items.empty())
                continue;
        } else if (entry.id == 0) {
            // A separator met before anything has been kept is dropped.
            separatorDue = !entries.empty();
            continue;
        } else if (!FindSchemaCommand(entry.id)) {
            continue;
        }
        if (separatorDue)
            entries.push_back(kSeparator);
        separatorDue = false;
        entries.push_back(std::move(built));
    }
    return entries;
}

// Greying builds up in three steps that only add to the set: the column selection count, then the
// closed connection, running query and Find in Files conditions, then the kind's own sort order.
std::set<int> GreyedPopupItems(const CSchemaMenuState& s)
{
    std::set<int> greyed;
    const int kind = s.kind;
    const bool column = IsColumnKind(kind);
    const bool view = kind == kindView;
    // A column node with no column selected has nothing to act on; with two or more selected,
    // Find, Permissions and Properties grey because they need a single column.
    if (column && s.selected == 0) {
        greyed.insert({ID_EDIT_FIND, ID_SCHEMA_COLUMN_PERMISSIONS, ID_SCHEMA_PROPERTIES, ID_SCHEMA_RETURN_ALL_COLUMNS,
                       ID_SCHEMA_RETURN_TOP_COLUMNS, ID_EDIT_COPY, ID_FILE_SAVE_AS});
    } else if (column && s.selected >= 2) {
        greyed.insert({ID_EDIT_FIND, ID_SCHEMA_COLUMN_PERMISSIONS, ID_SCHEMA_PROPERTIES});
    }
    // Entered when the connection is closed, a query runs or Find in Files runs.
    if (!s.connectionOpen || s.executing || s.findInFiles) {
        if (kind == kindConnection && !s.connectionOpen)
            greyed.insert({ID_SCHEMA_CONNECTION_STRING, ID_SCHEMA_PROPERTIES});
        if (s.executing)
            greyed.insert({ID_SCHEMA_EXPAND_ALL, ID_SCHEMA_SHOW_ALL, ID_EDIT_FIND, ID_REFRESH});
        // The search's loop would run inside the one of Find in Files.
        if (s.findInFiles)
            greyed.insert(ID_EDIT_FIND);
        // Greyed in every case that reaches this block, whatever the kind.
        greyed.insert({ID_SCHEMA_RETURN_ALL, ID_SCHEMA_RETURN_TOP, ID_SCHEMA_RETURN_ALL_COLUMNS,
                       ID_SCHEMA_RETURN_TOP_COLUMNS, ID_SCHEMA_DESIGN, ID_FILE_SAVE_AS});
        // Only a running query greys the commands that read a table's, view's or column's details.
        if (s.executing && (IsTableKind(kind) || view || column || IsSortedKind(kind))) {
            greyed.insert({ID_SCHEMA_RELATIONSHIPS, ID_SCHEMA_INDEXES, ID_SCHEMA_CONSTRAINTS,
                           ID_SCHEMA_TABLE_PERMISSIONS, ID_SCHEMA_COLUMN_PERMISSIONS, ID_SCHEMA_PROPERTIES});
            // Sorting would load the columns, which nothing may do while a query runs.
            if (IsTableKind(kind) && !s.loaded)
                greyed.insert({ID_SCHEMA_SORT_ASCENDING, ID_SCHEMA_SORT_DESCENDING});
            if (view && !s.loaded)
                greyed.insert({ID_SCHEMA_SORT_VIEW_ASCENDING, ID_SCHEMA_SORT_VIEW_DESCENDING,
                               ID_SCHEMA_RESTORE_VIEW_ORDER});
        }
    }
    // A node already in an order cannot be sorted into it again, so each sorted kind greys its own
    // direction. A plain table or view greys Restore because it already shows the original order.
    switch (kind) {
    case kindTableSortedAscending: greyed.insert(ID_SCHEMA_SORT_ASCENDING); break;
    case kindTableSortedDescending: greyed.insert(ID_SCHEMA_SORT_DESCENDING); break;
    case kindViewSortedAscending: greyed.insert(ID_SCHEMA_SORT_VIEW_ASCENDING); break;
    case kindViewSortedDescending: greyed.insert(ID_SCHEMA_SORT_VIEW_DESCENDING); break;
    case kindView: greyed.insert(ID_SCHEMA_RESTORE_VIEW_ORDER); break;
    default:
        if (IsTableKind(kind))
            greyed.insert(ID_SCHEMA_RESTORE_ORDER);
        break;
    }
    return greyed;
}

// Only Show All ever shows checked, and only on the kinds IsShowAllKind names.
bool IsPopupItemChecked(int id, const CSchemaMenuState& state)
{
    return id == ID_SCHEMA_SHOW_ALL && IsShowAllKind(state.kind) && state.showAll;
}

// Commands outside the switch, such as Save and Save All, give false.
bool IsSchemaMenuCommandEnabled(int id, const CSchemaMenuState& s)
{
    const int kind = s.kind;
    // idle means an open connection, a shown pane and no running query; Refresh and Save As need
    // all three.
    const bool idle = s.connectionOpen && s.paneShown && !s.executing;
    const bool column = IsColumnKind(kind);
    switch (id) {
    case ID_EDIT_COPY:
        // Copy needs no connection: it is off only on markers, the connection node, folders,
        // not-capable nodes and a column node with no column selected.
        return !(IsIn(kind, {kindMarker, kindConnection, kindTablesFolder, kindViewsFolder, kindProceduresFolder,
                             kindSystemTablesFolder, kindAliasesFolder, kindTemporaryTablesFolder, kindNotCapable}) ||
                 (column && s.selected == 0));
    case ID_REFRESH: return idle && (kind == kindConnection || IsFolderKind(kind));
    case ID_FILE_SAVE_AS:
        return idle && (IsTableKind(kind) || kind == kindView || IsSortedKind(kind) || (column && s.selected >= 1));
    case ID_FORMAT_FONT: return true;
    case ID_EDIT_FIND:
    case ID_EDIT_FIND_NEXT:
        // selected counts up to two, so 1 means exactly one item; Find Next also needs an earlier
        // confirmed search, while Find does not.
        return kind >= 0 && s.selected == 1 && !s.executing && !s.findInFiles &&
               (id == ID_EDIT_FIND || s.hasFindText);
    case ID_SCHEMA_PROPERTIES:
        // A table's or column's properties are read from the connection, which a running query
        // holds.
        return s.connectionOpen && s.paneShown && kind >= 0 && !IsIn(kind, {kindMarker, kindNotCapable}) &&
               !(s.executing && (IsTableKind(kind) || kind == kindView || column || IsSortedKind(kind))) &&
               (!column || s.selected == 1);
    default: return false;
    }
}
