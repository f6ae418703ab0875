/*
 * Shows the full text of one cell of a results grid and lets the user step up and down its column.
 * The constructor builds two read-only boxes in one sizer slot and hides the wrapping one. When
 * ShowModal starts, OnInitDialog reads the grid's current cell, so m_pGrid must be set before
 * that. After that, ShowValue fills whichever box m_bWordWrap picks, and SetButtons makes that row
 * current in the grid and enables Next and Previous. ShowRow, used by both buttons, runs the two
 * in that order and then calls rowShown.
 */
#include "GridViewContentsDlg.h"

#include "common/CommandIds.h"
#include "common/DialogLayout.h"
#include "common/SettingsTable.h"
#include "FieldValueBox.h"
#include "MSHFlexGrid.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CGridViewContentsDlg::CGridViewContentsDlg(wxWindow* parent, std::function<void()> rowShown)
    : wxDialog(parent, wxID_ANY, "View Contents", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rowShown(std::move(rowShown))
{
    // Any nonzero stored value means wrap; the check box is set from this at construction.
    m_bWordWrap = settings::ReadInt(settings::GridViewContents) != 0;

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "&Field value:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* boxes = new wxBoxSizer(wxVERTICAL);
    m_pNoWrap = new CFieldValueBox(this, kNoWrapId, false, wxSize(560, 300));
    m_pWrap = new CFieldValueBox(this, kWrapId, true, wxSize(560, 300));
    boxes->Add(m_pNoWrap, 1, wxEXPAND);
    boxes->Add(m_pWrap, 1, wxEXPAND);
    sizer->Add(boxes, 1, wxEXPAND | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_pWordWrap = new wxCheckBox(this, kWordWrapId, "&Word wrap");
    m_pWordWrap->SetValue(m_bWordWrap != 0);
    buttons->Add(m_pWordWrap, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    m_pStatus = new wxStaticText(this, wxID_ANY, wxString());
    buttons->Add(m_pStatus, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    m_pNext = new wxButton(this, kNextId, "&Next");
    m_pPrevious = new wxButton(this, kPreviousId, "&Previous");
    auto* close = new wxButton(this, wxID_OK, "Close");
    buttons->Add(m_pNext, 0, wxRIGHT, 6);
    buttons->Add(m_pPrevious, 0, wxRIGHT, 6);
    buttons->Add(close);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    // A hidden window takes no room in a wxSizer, so the layout that follows sizes the dialog
    // around one box, not two stacked ones.
    m_pWrap->Hide();
    ApplyNaturalLayout(*this);
    SetEscapeId(wxID_OK);

    // Runs when the dialog is shown, after the caller has set m_pGrid.
    Bind(wxEVT_INIT_DIALOG, &CGridViewContentsDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CGridViewContentsDlg::OnNext, this, kNextId);
    Bind(wxEVT_BUTTON, &CGridViewContentsDlg::OnPrevious, this, kPreviousId);
    Bind(wxEVT_CHECKBOX, &CGridViewContentsDlg::OnWordWrap, this, kWordWrapId);
    Bind(wxEVT_MENU, &CGridViewContentsDlg::OnCopy, this, ID_EDIT_COPY);
    Bind(wxEVT_MENU, &CGridViewContentsDlg::OnSelectAll, this, ID_EDIT_SELECT_ALL);
    // Both boxes send their context menu here, and the menu always acts on whichever box is
    // visible.
    m_pNoWrap->Bind(wxEVT_CONTEXT_MENU, &CGridViewContentsDlg::OnBoxContextMenu, this);
    m_pWrap->Bind(wxEVT_CONTEXT_MENU, &CGridViewContentsDlg::OnBoxContextMenu, this);
}

CGridViewContentsDlg::~CGridViewContentsDlg()
{
    // Written from the check box, which OnWordWrap keeps in step with m_bWordWrap.
    settings::WriteInt(settings::GridViewContents, m_pWordWrap->GetValue() ? 1 : 0);
}

CFieldValueBox* CGridViewContentsDlg::GetVisibleBox() const
{
    return m_bWordWrap ? m_pWrap : m_pNoWrap;
}

void CGridViewContentsDlg::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    // Without a grid the dialog opens with an empty box and all buttons enabled.
    if (!m_pGrid)
        return;
    // These are control coordinates: the cursor plus one, so at least (1, 1) even when the grid
    // has no cursor.
    m_nCol = m_pGrid->GetCol();
    m_nRow = m_pGrid->GetRow();
    // The field name, never the mark of a sort.
    SetTitle("View Contents -- " + wxString::FromUTF8(m_pGrid->GetColumnName(m_nCol)));
    ShowValue();
    SetButtons();
}

void CGridViewContentsDlg::ShowValue()
{
    if (!m_pGrid)
        return;
    const wxString text = m_pGrid->GetTextMatrix(m_nRow, m_nCol);
    CFieldValueBox* shown = GetVisibleBox();
    CFieldValueBox* hidden = shown == m_pWrap ? m_pNoWrap : m_pWrap;
    shown->ShowText(text);
    // The hidden box is emptied, so only the visible box ever holds the value. A word-wrap switch
    // refills the newly shown box through this same method.
    hidden->Hide();
    hidden->ShowText(wxString());
    shown->Show();
    // Swapping which child is shown changes the sizer's contents; Refresh and Update repaint the
    // dialog at once rather than on the next idle pass.
    Layout();
    Refresh();
    Update();
}

void CGridViewContentsDlg::SetButtons()
{
    if (!m_pGrid)
        return;
    // The grid scrolls only when the row is out of view, so stepping within the visible rows
    // leaves the scroll position alone.
    if (!m_pGrid->RowIsVisible(m_nRow))
        m_pGrid->SetTopRow(m_nRow);
    m_pGrid->SetCurrentCell(m_nRow, m_nCol);
    const int rows = m_pGrid->GetRows();
    // GetRows counts the header row. With 11 rows, Next is disabled at row 10, Previous at row 1,
    // and the status reads "Row 10 of 10" at the end.
    const bool next = m_nRow + 1 != rows;
    const bool previous = m_nRow != 1;
    m_pNext->Enable(next);
    m_pPrevious->Enable(previous);
    // Focus moves off a button that has just been disabled onto the other one; with a single data
    // row neither is enabled and focus stays where it is.
    if (!next && previous)
        m_pPrevious->SetFocus();
    else if (!previous && next)
        m_pNext->SetFocus();
    m_pStatus->SetLabel(wxString::Format("Row %d of %d", m_nRow, rows - 1));
}

void CGridViewContentsDlg::ShowRow(int row)
{
    // Row 0 is the header, and rows past the last data row are ignored, so Next at the end and
    // Previous at row 1 do nothing.
    if (!m_pGrid || row < 1 || row >= m_pGrid->GetRows())
        return;
    m_nRow = row;
    ShowValue();
    SetButtons();
    // The window's line and column pane follows the row shown.
    if (m_rowShown)
        m_rowShown();
}

void CGridViewContentsDlg::OnNext(wxCommandEvent&)
{
    ShowRow(m_nRow + 1);
}

void CGridViewContentsDlg::OnPrevious(wxCommandEvent&)
{
    ShowRow(m_nRow - 1);
}

void CGridViewContentsDlg::OnWordWrap(wxCommandEvent&)
{
    m_bWordWrap = m_pWordWrap->GetValue() ? 1 : 0;
    ShowValue();
}

void CGridViewContentsDlg::OnBoxContextMenu(wxContextMenuEvent& event)
{
    CFieldValueBox* box = GetVisibleBox();
    wxMenu menu;
    // Undo, Cut, Paste and Delete are always disabled because the boxes are read-only; only Copy
    // and Select All can be enabled.
    menu.Append(wxID_UNDO, "&Undo")->Enable(false);
    menu.AppendSeparator();
    menu.Append(wxID_CUT, "Cu&t")->Enable(false);
    menu.Append(ID_EDIT_COPY, "&Copy")->Enable(box->CanCopy());
    menu.Append(wxID_PASTE, "&Paste")->Enable(false);
    menu.Append(wxID_CLEAR, "&Delete")->Enable(false);
    menu.AppendSeparator();
    menu.Append(ID_EDIT_SELECT_ALL, "Select &All")->Enable(!box->IsEmpty());
    // A keyboard-opened menu carries wxDefaultPosition, which is passed on unchanged so PopupMenu
    // uses the mouse position; a screen point is turned into dialog client coordinates.
    const wxPoint at = event.GetPosition() == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(event.GetPosition());
    PopupMenu(&menu, at);
}

void CGridViewContentsDlg::OnCopy(wxCommandEvent&)
{
    GetVisibleBox()->Copy();
}

void CGridViewContentsDlg::OnSelectAll(wxCommandEvent&)
{
    GetVisibleBox()->SelectAll();
}
