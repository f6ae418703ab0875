// Help > SQL on the Web: the user's documentation links as menu items after the submenu's fixed
// items (Organize..., a separator, Universal Data Access), filled anew from the stored list each
// time a menu holding the submenu opens, so that they are in place before the submenu shows; a
// link's status prompt is its address. Choosing a link opens its address; Organize... edits the
// list. Works for the main window's own menu bar and the query windows' alike. Window thread only.
#pragma once

#include "ConnectCommands.h"

#include <wx/event.h>
#include <wx/string.h>

#include <map>

class CSettingsStore;
class wxFrame;
class wxMenu;

class CSqlLinkCommands : public wxEvtHandler {
public:
    // The submenu's items before the links.
    static constexpr size_t kFixedItems = 3;

    // importFolder: where a link file to import is looked for (the program's folder).
    CSqlLinkCommands(wxFrame& mainFrame, CSettingsStore& store, wxString importFolder);

    // Binds the commands and the filling of the submenu to the main window; once.
    void BindCommands();

    // Replaces the links of the submenu by those of the stored list (at most 512). What the
    // list left out is told when the menu closes.
    void FillLinkMenu(wxMenu& menu);

private:
    void OnMenuOpen(wxMenuEvent& event);
    void OnMenuClose(wxMenuEvent& event);
    void OnLinkCommand(wxCommandEvent& event);
    void OnOrganize(wxCommandEvent& event);

    wxFrame& m_mainFrame;
    CSettingsStore& m_store;
    wxString m_strImportFolder;
    std::map<int, CMenuCommandInfo> m_linkCommands;
    wxString m_strLeftOut;
};
