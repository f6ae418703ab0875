/*
 * Shows one index at a time. The load fills the name combo from CIndexesModel, and each combo
 * selection refills the two-column list with that index's columns and their order, and the five
 * read-only fields with its properties. The reset clears those fields along with the rest of the
 * page.
 */
#include "IndexesKeysPage.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// false is the base's starting value for the sort direction flag.
CIndexesKeysPage::CIndexesKeysPage(wxWindow* parent, wxImageList* images) : TSchemaModelPage(parent, images, false)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    CreateNameCombo(page);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(CreateList(this), 3, wxEXPAND | wxRIGHT, 8);
    m_pList->AppendColumn("Column Name/Expression");
    m_pList->AppendColumn("Order");
    // Two columns, label then field, with rows 4 pixels apart and columns 6.
    auto* fields = new wxFlexGridSizer(2, 4, 6);
    const char* labels[] = {"Is primary key:", "Is unique:", "Type:", "Cardinality:", "Fill Factor:"};
    const int ids[] = {205, 206, 212, 211, 214};
    // labels, ids and m_fields each hold five entries, and the loop index ties a label to its
    // control id and field slot, so all three must change together.
    for (int i = 0; i < 5; ++i) {
        fields->Add(new wxStaticText(this, wxID_ANY, labels[i]), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        m_fields[i] = new wxTextCtrl(this, ids[i], wxString(), wxDefaultPosition, wxSize(130, -1), wxTE_READONLY);
        fields->Add(m_fields[i], 1, wxEXPAND);
    }
    body->Add(fields, 2, wxEXPAND);
    page->Add(body, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(page);
}

void CIndexesKeysPage::ResetContents()
{
    TSchemaModelPage::ResetContents();
    for (wxTextCtrl* field : m_fields)
        field->ChangeValue(wxString());
}

void CIndexesKeysPage::Load()
{
    // Splits the list's width 3:1; for example, 400 pixels gives 300 and 100. LoadActivePage lays
    // the page out before calling Load, so the width read here is the shown one.
    const int width = m_pList->GetClientSize().x;
    m_pList->SetColumnWidth(0, 3 * width / 4);
    m_pList->SetColumnWidth(1, width / 4);
    LoadModel();
}

void CIndexesKeysPage::OnSelChangeName()
{
    // With no model, or no record for the selection, the list and fields keep what they showed.
    const CIndexRecord* record = m_pModel ? m_pModel->Record(GetSelectedRecord()) : nullptr;
    if (!record)
        return;
    m_pList->Freeze();
    m_pList->DeleteAllItems();
    long index = 0;
    for (const auto& [column, order] : record->columns) {
        const long row = m_pList->InsertItem(index++, column, imgWindowLines);
        m_pList->SetItem(row, 1, order);
    }
    // Autosizing after the fill replaces the 3:1 widths from Load with widths fitted to both
    // header and contents.
    for (int column = 0; column < m_pList->GetColumnCount(); ++column)
        m_pList->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    m_pList->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                          wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_pList->Thaw();
    // In the same order as m_fields. ChangeValue sets the text without sending a wxEVT_TEXT event.
    const wxString* values[] = {&record->primaryKey, &record->unique, &record->type, &record->cardinality,
                                &record->fillFactor};
    for (int i = 0; i < 5; ++i)
        m_fields[i]->ChangeValue(*values[i]);
}
