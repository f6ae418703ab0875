/*
 * Load sizes the two columns and reads CRelationshipsModel. Each combo selection then lists the
 * chosen record's property rows, produced by CRelationshipsModel::PropertyRows, as label and value
 * pairs.
 */
#include "RelationshipsPage.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>

CRelationshipsPage::CRelationshipsPage(wxWindow* parent, wxImageList* images)
    : TSchemaModelPage(parent, images, true)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    CreateNameCombo(page);
    page->Add(CreateList(this), 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    m_pList->AppendColumn("Property");
    m_pList->AppendColumn("Value");
    SetSizer(page);
}

void CRelationshipsPage::Load()
{
    // Column 0 gets a quarter of the width plus 10 pixels and column 1 the rest; for example, 400
    // gives 110 and 290.
    const int width = m_pList->GetClientSize().x;
    m_pList->SetColumnWidth(0, width / 4 + 10);
    m_pList->SetColumnWidth(1, width - (width / 4 + 10));
    LoadModel();
}

void CRelationshipsPage::OnSelChangeName()
{
    // -1 means no record, so the check must come before Records() is indexed.
    const int record = GetSelectedRecord();
    if (!m_pModel || record < 0)
        return;
    m_pList->Freeze();
    m_pList->DeleteAllItems();
    long index = 0;
    // Cells are set one by one: a name may hold any character.
    for (const auto& [label, value] : CRelationshipsModel::PropertyRows(m_pModel->Records()[record])) {
        // The image index -1 leaves these rows without an icon.
        const long row = m_pList->InsertItem(index++, label, -1);
        m_pList->SetItem(row, 1, value);
    }
    m_pList->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                          wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_pList->Thaw();
}
