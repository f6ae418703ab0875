/*
 * Each check box starts from its integer setting, where any non-zero value counts as checked, and
 * Save writes the boxes back as 1 or 0. The dialog itself writes nothing unless Save is called, so
 * a cancelled run leaves the store as it was.
 */
#include "SchemaOptionsDlg.h"

#include "common/DialogLayout.h"
#include "common/SettingsTable.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

CSchemaOptionsDlg::CSchemaOptionsDlg(wxWindow* parent, CSettingsStore& store)
    : wxDialog(parent, wxID_ANY, "Schema"), m_store(store)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    heading->Add(new wxStaticText(this, wxID_ANY, "General"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    heading->Add(new wxStaticLine(this), 1, wxALIGN_CENTER_VERTICAL);
    top->Add(heading, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    m_pHide = new wxCheckBox(this, IDC_HIDE, "&Hide");
    m_pHide->SetValue(settings::ReadInt(settings::SchemaHide, m_store) != 0);
    top->Add(m_pHide, 0, wxLEFT | wxRIGHT | wxTOP, 16);
    // The line break in the label puts the box's text on two lines.
    m_pExpandAll = new wxCheckBox(this, IDC_EXPAND_ALL, "&Expand all items when printing\nand print previewing");
    m_pExpandAll->SetValue(settings::ReadInt(settings::SchemaExpandAll, m_store) != 0);
    top->Add(m_pExpandAll, 0, wxLEFT | wxRIGHT | wxTOP, 16);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    // The standard buttons carry wxID_OK and wxID_CANCEL, so the dialog's default handling ends a
    // modal run with them and no handlers are needed here.
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizer(top);
    ApplyNaturalLayout(*this);
    // The keys start on the first box, not on the default button.
    m_pHide->SetFocus();
}

bool CSchemaOptionsDlg::IsHide() const
{
    return m_pHide->GetValue();
}

bool CSchemaOptionsDlg::IsExpandAll() const
{
    return m_pExpandAll->GetValue();
}

void CSchemaOptionsDlg::Save()
{
    // Reads the boxes live, so it must run while the dialog still exists, typically after it
    // returned OK.
    settings::WriteInt(settings::SchemaHide, IsHide() ? 1 : 0, m_store);
    settings::WriteInt(settings::SchemaExpandAll, IsExpandAll() ? 1 : 0, m_store);
}
