/*
 * Keeps the SQL-on-the-Web submenu in step with the stored link list. When a menu opens,
 * FillLinkMenu rebuilds the link items after the fixed ones and records each command id's name and
 * address in m_linkCommands. OnLinkCommand looks up that map to open an address. Any note about
 * links the list left out is held in m_strLeftOut until the menu closes, and is then shown once.
 * Organize opens the edit dialog on a fresh list, and the next menu opening picks up what it
 * stored.
 */
#include "SqlLinkCommands.h"

#include "common/CommandIds.h"
#include "common/OpenAddress.h"
#include "common/OpenFailureBox.h"
#include "common/SqlLinkList.h"
#include "OrganizeLinksDlg.h"
#include "platform/MessageBox.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <utility>

namespace {

// A name as a menu shows it: "&" stands for itself, and a TAB would start the item's keys.
wxString MenuLabel(const wxString& name)
{
    // For example, the name "Tips & Tricks\tA" becomes "Tips && Tricks A". The doubled ampersand
    // shows as a single "&", and the TAB cannot split the label from an accelerator.
    wxString label = name;
    label.Replace("&", "&&");
    label.Replace("\t", " ");
    return label;
}

} // namespace

CSqlLinkCommands::CSqlLinkCommands(wxFrame& mainFrame, CSettingsStore& store, wxString importFolder)
    : m_mainFrame(mainFrame), m_store(store), m_strImportFolder(std::move(importFolder))
{
}

void CSqlLinkCommands::BindCommands()
{
    m_mainFrame.Bind(wxEVT_MENU_OPEN, &CSqlLinkCommands::OnMenuOpen, this);
    m_mainFrame.Bind(wxEVT_MENU_CLOSE, &CSqlLinkCommands::OnMenuClose, this);
    m_mainFrame.Bind(wxEVT_MENU, &CSqlLinkCommands::OnLinkCommand, this, ID_SQL_LINK_FIRST, ID_SQL_LINK_LAST);
    m_mainFrame.Bind(wxEVT_MENU, &CSqlLinkCommands::OnOrganize, this, ID_SQL_LINKS_ORGANIZE);
    // The link items and Organize are always enabled, whatever state other update-UI handlers
    // would judge from.
    const auto enable = [](wxUpdateUIEvent& event) { event.Enable(true); };
    m_mainFrame.Bind(wxEVT_UPDATE_UI, enable, ID_SQL_LINK_FIRST, ID_SQL_LINK_LAST);
    m_mainFrame.Bind(wxEVT_UPDATE_UI, enable, ID_SQL_LINKS_ORGANIZE);
}

void CSqlLinkCommands::OnMenuOpen(wxMenuEvent& event)
{
    // The event is skipped first, so other handlers of menu opening still run, even when the menu
    // is null or has no links submenu.
    event.Skip();
    wxMenu* menu = event.GetMenu();
    if (!menu)
        return;
    // Filled while the menu holding it opens: changed while it shows, the toolkit would keep the
    // size it had with its old items.
    for (wxMenuItem* item : menu->GetMenuItems())
        if (item->GetId() == ID_MENU_SQL_ON_WEB && item->IsSubMenu())
            FillLinkMenu(*item->GetSubMenu());
}

void CSqlLinkCommands::OnMenuClose(wxMenuEvent& event)
{
    // The event is skipped so that other handlers still see the close. Only a non-empty note is
    // shown.
    event.Skip();
    if (m_strLeftOut.empty())
        return;
    // Told once the menu is gone: a message box under an open menu gets no keys.
    m_mainFrame.CallAfter([this, note = std::exchange(m_strLeftOut, wxString())] {
        TVMessageBox(note, wxOK | wxICON_INFORMATION, &m_mainFrame);
    });
}

void CSqlLinkCommands::FillLinkMenu(wxMenu& menu)
{
    // Destroying the item at position kFixedItems moves the next item into that position. The loop
    // therefore strips every old link and leaves the first three items.
    while (menu.GetMenuItemCount() > kFixedItems)
        menu.Destroy(menu.FindItemByPosition(kFixedItems));
    // The ids restart at ID_SQL_LINK_FIRST with every fill, so the map must be cleared along with
    // the items.
    m_linkCommands.clear();
    int id = ID_SQL_LINK_FIRST;
    CSqlLinkList list(m_store, m_strImportFolder);
    const std::vector<CSqlLink> links = list.Load();
    // An earlier note is only replaced by a new non-empty one, so a note not yet shown survives a
    // refill that leaves nothing out.
    if (!list.LeftOut().empty())
        m_strLeftOut = list.LeftOut();
    for (const CSqlLink& link : links) {
        // The menu takes at most kMaxLinks links from the list; any beyond that are not added.
        if (m_linkCommands.size() >= CSqlLinkList::kMaxLinks)
            break;
        menu.Append(id, MenuLabel(link.name), link.url);
        // Each id maps to the link's name and address. This map is how OnLinkCommand finds the
        // address behind a chosen item.
        m_linkCommands[id++] = CMenuCommandInfo{link.name, link.url};
    }
}

void CSqlLinkCommands::OnLinkCommand(wxCommandEvent& event)
{
    // An id that has no entry in the current fill is ignored.
    const auto link = m_linkCommands.find(event.GetId());
    if (link == m_linkCommands.end())
        return;
    // The stored address is passed through AddressToOpen before opening. A failure to open is
    // reported over the main window.
    OpenAddress(CSqlLinkList::AddressToOpen(link->second.url), ShowOpenFailure(&m_mainFrame));
}

void CSqlLinkCommands::OnOrganize(wxCommandEvent&)
{
    // A fresh list is read for the dialog, and the dialog stores its own result. The submenu shows
    // any change the next time it is filled.
    CSqlLinkList links(m_store, m_strImportFolder);
    COrganizeLinksDlg dialog(&m_mainFrame, links, CSqlLinkList::kMaxLinks);
    dialog.ShowModal();
}
