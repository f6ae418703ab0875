// Organize the SQL on the Web links: a list of names and addresses to add to (up to a maximum),
// remove from, edit and sort by a column; OK stores the list in its shown order. Window thread
// only.
#pragma once

#include "common/CommandIds.h"

#include <wx/dialog.h>
#include <wx/listbase.h>

#include <array>
#include <vector>

class CSqlLinkList;
struct CSqlLink;
class wxListCtrl;
class wxListEvent;

class COrganizeLinksDlg : public wxDialog {
public:
    enum : int {
        IDD = 158,
        IDC_LIST = 1033,
        IDC_ADD = 1034,
        IDC_REMOVE = 1035,
        IDC_PROPERTIES = 1036,
        // The list's context menu.
        ID_LINK_REMOVE = TVCommandId(32917),
        ID_LINK_PROPERTIES = TVCommandId(32918),
    };

    // links: where the list is read from and stored. maxLinks: the most the list may hold.
    COrganizeLinksDlg(wxWindow* parent, CSqlLinkList& links, size_t maxLinks);

    wxListCtrl* GetList() const { return m_pList; }
    // The rows as they stand, in the list's order.
    std::vector<CSqlLink> GetRows() const;

private:
    void AddRow(long index, const CSqlLink& link);
    std::vector<wxString> Names() const;
    long FirstSelected() const;

    void OnAdd(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);
    void OnProperties(wxCommandEvent& event);
    void OnUpdateNeedsSelection(wxUpdateUIEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnKeyDown(wxListEvent& event);
    void OnColumnClick(wxListEvent& event);
    void OnOK(wxCommandEvent& event);

    CSqlLinkList& m_links;
    size_t m_nMaxLinks;
    wxListCtrl* m_pList;
    // Per column: whether the next click sorts ascending.
    std::array<bool, 2> m_sortAscending{true, true};
};
