/*
 * Lays out the Constraints page below the base page's name combo. The type and expression fields
 * are filled from the record selected there and cleared whenever the page is reset.
 */
#include "ConstraintsPage.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CConstraintsPage::CConstraintsPage(wxWindow* parent, wxImageList* images) : TSchemaModelPage(parent, images, false)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    CreateNameCombo(page);
    // The grid has two columns with 6-pixel gaps. The second column and the second row grow, so
    // the expression box takes the spare space.
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->AddGrowableCol(1);
    grid->AddGrowableRow(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Type:"));
    m_pType = new wxStaticText(this, 212, wxString());
    grid->Add(m_pType, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Expr:"));
    m_pExpression = new wxTextCtrl(this, 1049, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE | wxTE_READONLY | wxBORDER_SUNKEN);
    grid->Add(m_pExpression, 1, wxEXPAND);
    page->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(page);
}

void CConstraintsPage::ResetContents()
{
    TSchemaModelPage::ResetContents();
    m_pType->SetLabel(wxString());
    // ChangeValue, unlike SetValue, sends no text change event.
    m_pExpression->ChangeValue(wxString());
}

void CConstraintsPage::Load()
{
    LoadModel();
}

void CConstraintsPage::OnSelChangeName()
{
    const int record = GetSelectedRecord();
    // There is nothing to show without a model or without a selected record, which
    // GetSelectedRecord reports as a negative index.
    if (!m_pModel || record < 0)
        return;
    const CConstraintRecord& constraint = m_pModel->Records()[record];
    m_pType->SetLabel(constraint.type);
    m_pExpression->ChangeValue(m_pModel->Expression(constraint));
}
