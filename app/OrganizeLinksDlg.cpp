/*
 * Builds the dialog from the stored links and keeps the rows only in the list control until OK:
 * adding, removing, editing and sorting all act on the control's rows, and OnOK reads them back
 * with GetRows and hands them to the link list to store. Remove and Properties can be reached from
 * the buttons, the context menu, the Delete key and an item's activation. One update-UI handler
 * enables them only while a row is selected. Cancel ends the dialog without storing anything.
 */
#include "OrganizeLinksDlg.h"

#include "common/DialogLayout.h"
#include "common/ListHelpers.h"
#include "common/ListSortHelper.h"
#include "common/SqlLinkList.h"
#include "LinkPropertiesDlg.h"
#include "platform/MessageBox.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>

COrganizeLinksDlg::COrganizeLinksDlg(wxWindow* parent, CSqlLinkList& links, size_t maxLinks)
    : wxDialog(parent, IDD, "Organize SQL on the Web", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_links(links), m_nMaxLinks(maxLinks)
{
    // The list has two columns, Name and URL. Every other method reads a link's name from column 0
    // and its address from column 1.
    m_pList = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(560, 320), wxLC_REPORT);
    m_pList->AppendColumn("Name", wxLIST_FORMAT_LEFT, 220);
    m_pList->AppendColumn("URL", wxLIST_FORMAT_LEFT, 320);
    long row = 0;
    // The rows are filled in the order the stored list gives, so an unchanged list is stored back
    // in that same order.
    for (const CSqlLink& link : m_links.Load())
        AddRow(row++, link);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // An id of 0 marks a gap. It puts a 16-pixel spacer between OK/Cancel and the editing buttons,
    // and no button is made for it.
    for (const auto& [id, label] : {std::pair{int(wxID_OK), "OK"}, {int(wxID_CANCEL), "Cancel"}, {0, ""},
                                    {int(IDC_ADD), "&Add..."}, {int(IDC_REMOVE), "&Remove"},
                                    {int(IDC_PROPERTIES), "&Properties..."}}) {
        if (!id) {
            buttons->AddSpacer(16);
            continue;
        }
        buttons->Add(new wxButton(this, id, label), 0, wxEXPAND | wxBOTTOM, 6);
    }
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_pList, 1, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    ApplyNaturalLayout(*this);
    m_pList->SetFocus();

    Bind(wxEVT_BUTTON, &COrganizeLinksDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &COrganizeLinksDlg::OnAdd, this, IDC_ADD);
    Bind(wxEVT_BUTTON, &COrganizeLinksDlg::OnRemove, this, IDC_REMOVE);
    Bind(wxEVT_BUTTON, &COrganizeLinksDlg::OnProperties, this, IDC_PROPERTIES);
    Bind(wxEVT_MENU, &COrganizeLinksDlg::OnRemove, this, ID_LINK_REMOVE);
    Bind(wxEVT_MENU, &COrganizeLinksDlg::OnProperties, this, ID_LINK_PROPERTIES);
    // The buttons and the menu items share one handler. Whenever a selection is needed, it greys
    // them all out while the list has no selected row.
    for (int id : {int(IDC_REMOVE), int(IDC_PROPERTIES), int(ID_LINK_REMOVE), int(ID_LINK_PROPERTIES)})
        Bind(wxEVT_UPDATE_UI, &COrganizeLinksDlg::OnUpdateNeedsSelection, this, id);
    m_pList->Bind(wxEVT_CONTEXT_MENU, &COrganizeLinksDlg::OnContextMenu, this);
    m_pList->Bind(wxEVT_LIST_KEY_DOWN, &COrganizeLinksDlg::OnKeyDown, this);
    m_pList->Bind(wxEVT_LIST_COL_CLICK, &COrganizeLinksDlg::OnColumnClick, this);
    // Activating a row (double click or Enter) edits it the way Properties does. The handler
    // ignores its event, so an empty one is passed.
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        wxCommandEvent properties;
        OnProperties(properties);
    });
}

// The names and addresses are read cell by cell from the control, row 0 first, so the current sort
// order is the order that gets stored.
std::vector<CSqlLink> COrganizeLinksDlg::GetRows() const
{
    std::vector<CSqlLink> rows;
    for (long row = 0; row < m_pList->GetItemCount(); ++row)
        rows.push_back({m_pList->GetItemText(row, 0), m_pList->GetItemText(row, 1)});
    return rows;
}

void COrganizeLinksDlg::AddRow(long index, const CSqlLink& link)
{
    // The cells are set one by one: an address may hold the "|" that separates a row text's fields.
    const long row = m_pList->InsertItem(index, link.name);
    m_pList->SetItem(row, 1, link.url);
}

// The names of every row, handed to the properties dialog. This includes the name of the row being
// edited.
std::vector<wxString> COrganizeLinksDlg::Names() const
{
    std::vector<wxString> names;
    for (long row = 0; row < m_pList->GetItemCount(); ++row)
        names.push_back(m_pList->GetItemText(row, 0));
    return names;
}

long COrganizeLinksDlg::FirstSelected() const
{
    return GetSelectedListItem(*m_pList, false);
}

// A new link is appended at the end of the list. It becomes the only selected row and is scrolled
// into view.
void COrganizeLinksDlg::OnAdd(wxCommandEvent&)
{
    // At the limit no dialog opens. For example, with a maximum of 3 and three rows, only the
    // message shows.
    if (static_cast<size_t>(m_pList->GetItemCount()) >= m_nMaxLinks) {
        TVMessageBox(wxString::Format(sql_link_texts::kTooMany, static_cast<int>(m_nMaxLinks)),
                     wxOK | wxICON_INFORMATION, this);
        return;
    }
    CLinkPropertiesDlg dialog(this, "New Link", wxString(), "http://", true, Names());
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The row count before insertion is the index of the new last row. For example, with 4 rows
    // the link goes in at index 4.
    const long row = m_pList->GetItemCount();
    AddRow(row, {dialog.m_strName, dialog.m_strURL});
    // Every earlier row is deselected, so that Remove or Properties chosen next acts on the new
    // link alone.
    for (long other = 0; other < row; ++other)
        m_pList->SetItemState(other, 0, wxLIST_STATE_SELECTED);
    m_pList->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                          wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_pList->EnsureVisible(row);
}

// Every selected row is removed. With nothing selected, this does nothing.
void COrganizeLinksDlg::OnRemove(wxCommandEvent&)
{
    // The loop walks from the last row to the first, so that deleting a row never shifts a row
    // still to be checked. For example, with rows 1 and 3 selected, row 3 goes first, and row 1 is
    // still row 1.
    for (long row = m_pList->GetItemCount() - 1; row >= 0; --row)
        if (m_pList->GetItemState(row, wxLIST_STATE_SELECTED))
            m_pList->DeleteItem(row);
}

// Only the first selected row is edited, even when several are selected. Returning early on -1
// covers the case where a key or menu reaches here with no selection.
void COrganizeLinksDlg::OnProperties(wxCommandEvent&)
{
    const long row = FirstSelected();
    if (row == -1)
        return;
    CLinkPropertiesDlg dialog(this, "Properties", m_pList->GetItemText(row, 0), m_pList->GetItemText(row, 1), false,
                              Names());
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Both cells are overwritten only on OK; a cancelled dialog leaves the row as it was.
    m_pList->SetItemText(row, dialog.m_strName);
    m_pList->SetItem(row, 1, dialog.m_strURL);
}

void COrganizeLinksDlg::OnUpdateNeedsSelection(wxUpdateUIEvent& event)
{
    event.Enable(m_pList->GetSelectedItemCount() > 0);
}

void COrganizeLinksDlg::OnContextMenu(wxContextMenuEvent& event)
{
    // The point arrives in screen coordinates and is converted with ScreenToClient below. The
    // helper may adjust it first.
    wxPoint point = event.GetPosition();
    GetListPopupPoint(*m_pList, point);
    wxMenu menu;
    menu.Append(ID_LINK_REMOVE, "&Remove");
    menu.Append(ID_LINK_PROPERTIES, "&Properties...");
    // The update-UI handlers run before the menu shows, so Remove and Properties are already
    // disabled when no row is selected.
    menu.UpdateUI(GetEventHandler());
    PopupMenu(&menu, ScreenToClient(point));
}

void COrganizeLinksDlg::OnKeyDown(wxListEvent& event)
{
    // Keys other than Delete are skipped on, so the control's own navigation and search keep
    // working.
    if (event.GetKeyCode() != WXK_DELETE) {
        event.Skip();
        return;
    }
    wxCommandEvent remove;
    OnRemove(remove);
}

void COrganizeLinksDlg::OnColumnClick(wxListEvent& event)
{
    const int column = event.GetColumn();
    // Only the two columns tracked in m_sortAscending can be sorted. Any other index is ignored.
    if (column < 0 || column >= static_cast<int>(m_sortAscending.size()))
        return;
    // The first click on a column sorts ascending. Each click then flips that column's direction,
    // and each column keeps its own direction.
    CListSortHelper sorter(*m_pList, column, false);
    sorter.Sort(m_sortAscending[column]);
    m_sortAscending[column] = !m_sortAscending[column];
}

void COrganizeLinksDlg::OnOK(wxCommandEvent&)
{
    // If the save fails, the dialog stays open with the rows intact, so OK can be tried again or
    // the dialog cancelled.
    if (!m_links.Save(GetRows())) {
        TVMessageBox("Errors occurred.", wxOK | wxICON_STOP, this);
        return;
    }
    EndModal(wxID_OK);
}
