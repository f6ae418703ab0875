/*
 * Describes every menu command in one table and builds menu items from it. Each entry's text
 * splits into a label and a list of keys. The keys are turned into wxWidgets accelerators, and the
 * first one also goes into the item's label. Once the menus are assembled, ShowMenuCommandKeys
 * replaces that label key text with the keys exactly as the table writes them. FindMenuCommand is
 * the single lookup that every other function goes through, and it searches the same table each
 * time.
 */
#include "MenuCommands.h"

#include "BatchExecution.h"
#include "common/CommandIds.h"
#include "platform/MenuItemKeys.h"
#include "QueryKeyRouting.h"
#include "ResultCommands.h"
#include "schemacore/SchemaCommandIds.h"

#include <wx/menu.h>
#include <wx/tokenzr.h>

#include <algorithm>

namespace {

// Entries are looked up by id, so the order of the table does not decide the order of any menu;
// AppendMenuCommands does. An entry without a fifth field has no hidden keys. Each id should
// appear once, because the lookup returns the first entry with that id.
const std::vector<CMenuCommand> kCommands = {
    // File
    {ID_NEW_CONNECTION_WINDOW, "&New\tCtrl+N", "Open a new query window on the connection of this one"},
    {ID_FILE_DATA_LINK, "Data Lin&k Properties...\tCtrl+T",
     "Open a new query window; the data link dialog asks for its connection"},
    {ID_FILE_DATA_LINK_FILE, "From Data Link F&ile...\tCtrl+Shift+T",
     "Open a new query window on the connection of a data link file"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O", "Open a query file in the active query window"},
    {ID_FILE_SAVE, "&Save\tCtrl+S", "Save the query"},
    {ID_FILE_SAVE_AS, "Save &As...",
     "Save the query under a new name; with the results pane active, save its text or its grid"},
    {ID_FILE_SAVE_ALL, "Save Al&l\tCtrl+Shift+S", "Save the queries of every query window"},
    {ID_FILE_DISCONNECT, "&Disconnect", "Close the active query window and its connection"},
    {ID_FILE_CLOSE_ALL, "Dis&connect All", "Close every query window and its connection"},
    {ID_FILE_PRINT, "&Print...\tCtrl+P",
     "Print the active pane: the query, the results text or grid, a selected text or the schema tree "
     "(Ctrl+Shift+P prints without asking)"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view", "Show the pages of the results grid or the schema tree as they print; again to close them",
     wxITEM_CHECK},
    {ID_FILE_PRINT_SETUP, "Print Set&up...", "Choose the paper and its orientation"},
    {ID_APP_EXIT, "E&xit", "Close every query window and quit the program"},
    // Edit
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z", "Undo the last change"},
    {ID_EDIT_REDO, "&Redo\tCtrl+Y", "Do again the change last undone"},
    {ID_EDIT_CUT, "Cu&t\tCtrl+X", "Move the selection to the clipboard"},
    {ID_EDIT_COPY, "&Copy\tCtrl+C", "Copy the selection, or the selected cells of the grid, to the clipboard"},
    {ID_EDIT_PASTE, "&Paste\tCtrl+V", "Insert the text of the clipboard"},
    {ID_EDIT_CLEAR_ALL, "Clear A&ll\tCtrl+Shift+Del", "Clear the whole text of the pane, or its results"},
    {ID_EDIT_SELECT_ALL, "&Select All\tCtrl+A", "Select the whole text, or every cell of the grid"},
    {ID_EDIT_FIND, "&Find...\tCtrl+F", "Find a text", wxITEM_NORMAL, "Alt+F3"},
    {ID_EDIT_FIND_NEXT, "F&ind Next\tF3", "Find the last text again"},
    {ID_EDIT_REPLACE, "R&eplace...\tCtrl+H", "Find a text and replace it"},
    {ID_FIND_IN_FILES, "Find i&n Files...\tCtrl+Shift+F", "Search the files of folders for a text"},
    {ID_GO_TO_LINE, "&Go to Line...\tCtrl+G", "Go to a line of the editor or of the results, or to a row of the grid"},
    {ID_EDIT_MATCH_BRACE, "Match &Brace\tCtrl+]", "Move to the brace that matches the one at the caret"},
    {ID_EDIT_UPPERCASE, "Make Selection &Uppercase\tCtrl+Shift+U", "Turn the selected text into upper case"},
    {ID_EDIT_LOWERCASE, "Make Selection &Lowercase\tCtrl+U", "Turn the selected text into lower case"},
    {ID_EDIT_TABIFY, "&Tabify Selection\tCtrl+B", "Replace the runs of blanks in the selection by tabs"},
    {ID_EDIT_UNTABIFY, "U&ntabify Selection\tCtrl+Shift+B", "Replace the tabs in the selection by blanks"},
    {ID_EDIT_INCREASE_INDENT, "&Increase Indent\tTab", "Indent the selected lines (Tab)"},
    {ID_EDIT_DECREASE_INDENT, "&Decrease Indent\tShift+Tab", "Outdent the selected lines (Shift+Tab)"},
    {ID_EDIT_COMMENT_DASHES, "Use '&--' Style\tCtrl+K", "Comment out the selected lines with \"--\""},
    {ID_EDIT_COMMENT_SLASH_STAR, "Use '&/**/' Style\tCtrl+*", "Enclose the selection in \"/*\" and \"*/\""},
    {ID_EDIT_UNCOMMENT, "Uncomment &Selection\tCtrl+Shift+K", "Remove the comment marks of the selection"},
    // Query
    {ID_QUERY_EXECUTE, "&Execute\tF5/Ctrl+E/Alt+X", "Run the selected text, or the whole query"},
    {ID_QUERY_EXECUTE_SAVE_AS, "Execute and Sa&ve As...\tCtrl+F5", "Run the query and save its results in a file"},
    {ID_QUERY_CANCEL, "C&ancel Executing Query\tAlt+Break", "Stop the query that runs"},
    {ID_QUERY_CONNECTION_OPTIONS, "Current Connection &Options...",
     "Set the time-out, batch separator and other execution options of this query window"},
    {ID_RESULTS_IN_TEXT, "Res&ults in Text\tCtrl+R", "Show the results of the next runs as text", wxITEM_CHECK},
    {ID_NEXT_ERROR_BATCH, "&Next Error Batch/Tag\tF4/F8",
     "Show the next error of the last run and the batch that failed (F8 while Refresh is off)"},
    {ID_PREVIOUS_ERROR_BATCH, "Previ&ous Error Batch/Tag\tShift+F4/F8",
     "Show the previous error of the last run and the batch that failed (Shift+F8 too)"},
    // Results Grid
    {ID_PREVIOUS_GRID, "&Previous\tCtrl+1", "Show the previous results grid"},
    {ID_NEXT_GRID, "&Next\tCtrl+2", "Show the next results grid"},
    {ID_FIRST_GRID, "&First\tCtrl+3", "Show the first results grid"},
    {ID_LAST_GRID, "&Last\tCtrl+4", "Show the last results grid"},
    {ID_GO_TO_GRID, "&Go to...\tCtrl+D", "Show the results grid of a number"},
    // View
    {ID_VIEW_SCHEMA, "Sch&ema\tAlt+0", "Show or hide the schema pane", wxITEM_CHECK, "Ctrl+M"},
    {ID_VIEW_OUTPUT, "&Output\tAlt+2", "Show or hide the results pane", wxITEM_CHECK},
    {ID_MESSAGES_MODE, "&Messages\tAlt+1", "Switch the results pane between the messages and the grid", wxITEM_CHECK,
     "Ctrl+L"},
    {ID_NEXT_PANE, "&Next pane\tF6", "Move to the next pane"},
    {ID_PREVIOUS_PANE, "&Previous Pane\tShift+F6", "Move to the previous pane"},
    {ID_VIEW_WORD_WRAP, "&Word Wrap\tF7", "Wrap long lines to the width of the pane", wxITEM_CHECK},
    {ID_FORMAT_FONT, "&Font...", "Choose the font of the pane"},
    {ID_REFRESH, "Refres&h\tF8", "Show the messages collected so far while the query runs"},
    {ID_SCHEMA_PROPERTIES, "&Properties\tAlt+Enter", "Show the properties of the object selected in the schema pane"},
    // Results grid context menu
    {ID_SAVE_SELECTION, "Sa&ve Selection...", "Save the selected cells of the grid in a delimited text file"},
    // Results text context menu
    {ID_GO_TO_ERROR_BATCH, "&Go to Error Batch/Tag",
     "Show the batch that failed with the error at the caret"},
    // Tools
    {ID_TOOLS_ODBC_ADMINISTRATOR, "&ODBC Data Source Administrator", "Manage the ODBC data sources and drivers"},
    {ID_TOOLS_SYSTEM_INFORMATION, "&System Information", "Show information about this system"},
    {ID_DUMP_KEYWORDS, "Provider &Keywords", "List the keywords of the provider of this connection in a grid"},
    {ID_DUMP_LITERALS, "Provider &Literals", "List the literals of the provider of this connection in a grid"},
    // Options
    {ID_OPTIONS_NEW_CONNECTIONS, "&New Connections...", "Choose the settings of the query windows opened from now on"},
    {ID_OPTIONS_EDITOR, "&Editor...", "Choose the settings of the SQL editors"},
    {ID_OPTIONS_RESULTS, "&Results...", "Choose the settings of the results panes and grids"},
    {ID_OPTIONS_APPLICATION_STARTUP, "&Application Startup...", "Choose how to log in when the program starts"},
    {ID_OPTIONS_WORKSPACE, "&Workspace...", "Choose the sizes of the recent lists"},
    {ID_OPTIONS_SCHEMA, "&Schema...",
     "Choose whether query windows open with the schema pane hidden and whether printing it expands it first"},
    // Window
    {ID_WINDOW_CASCADE, "&Cascade", "Gather all query windows into one set of tabs"},
    {ID_WINDOW_TILE_HORZ, "Tile &Horizontally", "Show every query window at once, one above the other"},
    {ID_WINDOW_TILE_VERT, "Tile &Vertically", "Show every query window at once, side by side"},
    {ID_WINDOW_ARRANGE, "&Arrange Icons", "Put the tabs back in the order the query windows were opened"},
    {ID_WINDOW_NEXT, "&Next Window\tCtrl+F6", "Activate the next query window (also Ctrl+Tab)"},
    {ID_WINDOW_PREVIOUS, "&Previous Window\tCtrl+Shift+F6", "Activate the previous query window (also Ctrl+Shift+Tab)"},
    {ID_WINDOWS_DIALOG, "&Windows...\tCtrl+W", "List the query windows to activate, save, close or arrange several at once"},
    // Help
    {ID_HELP_README, "&Readme\tF1", "Open the help page of the program"},
    {ID_HELP_COMMENTS, "&Comments and Bug Report", "How to send comments and report a fault"},
    {ID_HELP_DATA_ACCESS, "Universal Data Access (UDA)", "The home page of the ODBC driver manager"},
    {ID_SQL_LINKS_ORGANIZE, "Organize...", "Add, remove and edit the links of SQL on the Web"},
    {ID_APP_ABOUT, "&About Torvane...", "Show the program's version, its data layer and the memory in use"},
    {ID_PROVIDER_PROPERTIES, "&Properties...",
     "Write every property of this window's connection and of a query's result to a text file and open it"},
};

// Keys that the pane with the focus handles itself.
bool IsPaneKey(const wxString& key)
{
    // The comparison is exact and case-sensitive. A key passed with a different spelling would
    // become an accelerator.
    return key == "Tab" || key == "Shift+Tab";
}

} // namespace

// Searches the table linearly. The returned pointer points into the static table, so it stays
// valid for the life of the program and must not be freed.
const CMenuCommand* FindMenuCommand(int id)
{
    // If an id appears twice, the first entry wins.
    auto it = std::find_if(kCommands.begin(), kCommands.end(), [id](const CMenuCommand& c) { return c.id == id; });
    return it == kCommands.end() ? nullptr : &*it;
}

wxString MenuCommandLabel(const CMenuCommand& command)
{
    // BeforeFirst returns the whole text when there is no tab, so a command without keys keeps its
    // full text as its label.
    return wxString::FromUTF8(command.text).BeforeFirst('\t');
}

// Splits the keys after the tab at "/", letting each bare key inherit the modifiers of the last
// key that had any. For "F5/Ctrl+E/Alt+X", F5 has no modifier yet, so the keys are F5, Ctrl+E and
// Alt+X. For "Shift+F4/F8", Shift+ carries over, giving Shift+F4 and Shift+F8.
std::vector<wxString> MenuCommandKeys(const CMenuCommand& command)
{
    std::vector<wxString> keys;
    const wxString text = wxString::FromUTF8(command.text);
    // A text without a tab has no keys, so it yields an empty list.
    if (!text.Contains('\t'))
        return keys;
    // "Shift+F4/F8" is Shift+F4 and Shift+F8: a bare key takes the modifiers of the key before it.
    wxString modifiers;
    // wxTOKEN_STRTOK drops empty tokens, so a doubled or trailing "/" adds no empty key.
    for (const wxString& key : wxStringTokenize(text.AfterFirst('\t'), "/", wxTOKEN_STRTOK)) {
        // A lone "+" is treated as a bare key rather than a modifier prefix. The modifiers are
        // everything up to the last "+", so "Ctrl+Shift+S" sets them to "Ctrl+Shift+".
        if (key.Contains('+') && key != "+") {
            modifiers = key.BeforeLast('+') + "+";
            keys.push_back(key);
        } else {
            // Modifiers persist through later bare keys until a key with its own modifiers
            // replaces them.
            keys.push_back(modifiers + key);
        }
    }
    return keys;
}

// Returns false for an empty key, for a pane key such as Tab, and for any name FromString cannot
// parse. The caller then adds no accelerator for that key.
bool MenuKeyAccelerator(const wxString& key, wxAcceleratorEntry& accelerator)
{
    if (key.empty() || IsPaneKey(key))
        return false;
    wxString name = key;
    // Only the trailing "Break" is rewritten, and 5 is its length: "Alt+Break" becomes "Alt+Pause"
    // before parsing.
    if (name.EndsWith("Break"))
        name = name.Left(name.length() - 5) + "Pause";
    return accelerator.FromString(name);
}

// Returns null for an id missing from the table; wxCHECK_MSG also reports it in debug builds. The
// keys shown in the label come first and the hidden keys (moreKeys) follow, so the first usable
// shown key becomes the item's accelerator.
wxMenuItem* AppendMenuCommand(wxMenu* menu, int id)
{
    const CMenuCommand* command = FindMenuCommand(id);
    wxCHECK_MSG(command, nullptr, "a menu command without an entry in the table");
    // One entry object is reused for every key; FromString overwrites it each time, and a copy is
    // pushed only on success.
    std::vector<wxAcceleratorEntry> accelerators;
    wxAcceleratorEntry accelerator;
    for (const wxString& key : MenuCommandKeys(*command))
        if (MenuKeyAccelerator(key, accelerator))
            accelerators.push_back(accelerator);
    // Hidden keys are split at "/" but do not inherit modifiers, so each one must be written in
    // full, as in "Alt+F3".
    for (const wxString& key : wxStringTokenize(wxString::FromUTF8(command->moreKeys), "/", wxTOKEN_STRTOK))
        if (MenuKeyAccelerator(key, accelerator))
            accelerators.push_back(accelerator);

    wxString label = MenuCommandLabel(*command);
    // The label carries the accelerator in wxWidgets' own spelling, not the table's.
    // ShowMenuCommandKeys later puts the table's spelling back. A command whose only keys are pane
    // keys, such as Increase Indent with Tab, gets a label without a tab.
    if (!accelerators.empty())
        label += "\t" + accelerators.front().ToRawString();
    wxMenuItem* item = menu->Append(id, label, wxString::FromUTF8(command->help), command->kind);
    // Index 0 is already the item's own accelerator, so only the rest are added as extra ones. For
    // Find this adds Alt+F3 after Ctrl+F.
    for (size_t i = 1; i < accelerators.size(); ++i)
        item->AddExtraAccel(accelerators[i]);
    return item;
}

// Recurses into submenus. For each item found in the table, it passes the text after the tab
// unchanged (for example "F5/Ctrl+E/Alt+X") to ShowMenuItemKeys. Separators, submenu entries and
// ids not in the table are left alone.
void ShowMenuCommandKeys(wxMenu& menu)
{
    for (wxMenuItem* item : menu.GetMenuItems()) {
        if (wxMenu* submenu = item->GetSubMenu()) {
            ShowMenuCommandKeys(*submenu);
        } else if (const CMenuCommand* command = FindMenuCommand(item->GetId())) {
            const wxString keys = wxString::FromUTF8(command->text).AfterFirst('\t');
            // Commands without keys keep whatever label they have.
            if (!keys.empty())
                ShowMenuItemKeys(*item, keys);
        }
    }
}

// Every top-level menu of the bar is covered. The bar must already be complete, because menus
// added afterwards are not visited.
void ShowMenuCommandKeys(wxMenuBar& bar)
{
    for (size_t i = 0; i < bar.GetMenuCount(); ++i)
        ShowMenuCommandKeys(*bar.GetMenu(i));
}

// An id without a table entry appends nothing; it only triggers the check in AppendMenuCommand.
void AppendMenuCommands(wxMenu* menu, std::initializer_list<int> ids)
{
    for (int id : ids) {
        // Zero is reserved as the separator marker, so no command can use it.
        if (id == 0)
            menu->AppendSeparator();
        else
            AppendMenuCommand(menu, id);
    }
}

// Builds the item by hand so that it carries the caller's id. The menu takes ownership of both the
// new item and the submenu.
wxMenuItem* AppendSubMenu(wxMenu* menu, int id, wxMenu* submenu, const wxString& title, const wxString& help)
{
    return menu->Append(new wxMenuItem(menu, id, title, help, wxITEM_NORMAL, submenu));
}
