/*
 * Builds the menu bar the main window shows while no query window is active: a File menu with the
 * data link commands, the connect submenu, Open, Print Setup, the recent submenus and Exit, then
 * Tools, Options and Help.
 */
#include "MainMenuBar.h"

#include "common/CommandIds.h"
#include "query/MenuCommands.h"
#include "query/QueryMenuBar.h"

#include <wx/menu.h>

using namespace menu_titles;

wxMenuBar* CreateMainMenuBar()
{
    auto* file = new wxMenu;
    AppendMenuCommands(file, {ID_FILE_DATA_LINK, ID_FILE_DATA_LINK_FILE});
    AppendConnectSubMenu(file);
    AppendMenuCommands(file, {0, ID_FILE_OPEN, 0, ID_FILE_PRINT_SETUP, 0});
    AppendRecentSubMenus(file);
    AppendMenuCommands(file, {0, ID_APP_EXIT});

    auto* bar = new wxMenuBar;
    bar->Append(file, kFile);
    bar->Append(CreateToolsMenu(), kTools);
    bar->Append(CreateOptionsMenu(), kOptions);
    bar->Append(CreateHelpMenu(), kHelp);
    ShowMenuCommandKeys(*bar);
    return bar;
}
