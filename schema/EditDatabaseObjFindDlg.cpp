/*
 * Builds the find dialog from the last search's options and returns the edited options through
 * GetOptions. The text control's change handler keeps Find Next enabled only while the text is
 * non-empty, which is the same rule the constructor applies to the initial text.
 */
#include "EditDatabaseObjFindDlg.h"

#include "common/DialogLayout.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CEditDatabaseObjFindDlg::CEditDatabaseObjFindDlg(wxWindow* parent, const CSchemaFindOptions& options)
    : wxDialog(parent, wxID_ANY, "Schema Find")
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* fields = new wxBoxSizer(wxVERTICAL);
    auto* findRow = new wxBoxSizer(wxHORIZONTAL);
    findRow->Add(new wxStaticText(this, wxID_ANY, "Fi&nd what:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // The edit starts with the previous search text, 260 pixels wide with the default height, and
    // stretches with its row (proportion 1).
    m_pFindWhat = new wxTextCtrl(this, IDC_FIND_WHAT, options.text, wxDefaultPosition, wxSize(260, -1));
    findRow->Add(m_pFindWhat, 1, wxALIGN_CENTER_VERTICAL);
    fields->Add(findRow, 0, wxEXPAND | wxBOTTOM, 8);
    m_pWholeWord = new wxCheckBox(this, IDC_WHOLE_WORD, "Match &whole word only");
    m_pWholeWord->SetValue(options.wholeWord);
    fields->Add(m_pWholeWord, 0, wxBOTTOM, 4);
    m_pMatchCase = new wxCheckBox(this, IDC_MATCH_CASE, "Match &case");
    m_pMatchCase->SetValue(options.matchCase);
    fields->Add(m_pMatchCase);
    top->Add(fields, 1, wxEXPAND | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // Find Next carries wxID_OK, so the dialog's standard handling ends a modal run with OK when
    // it is pressed; SetDefault lets Enter press it.
    m_pFindNext = new wxButton(this, wxID_OK, "&Find Next");
    m_pFindNext->SetDefault();
    buttons->Add(m_pFindNext, 0, wxEXPAND | wxBOTTOM, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND);
    top->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);
    ApplyNaturalLayout(*this);

    // The initial state is set by hand because the text handler is bound only below, so an empty
    // previous search opens with the button greyed. SelectAll lets typing replace the old text.
    m_pFindNext->Enable(!options.text.empty());
    m_pFindWhat->SelectAll();
    m_pFindWhat->SetFocus();
    m_pFindWhat->Bind(wxEVT_TEXT, &CEditDatabaseObjFindDlg::OnChangeFindWhat, this);
}

void CEditDatabaseObjFindDlg::OnChangeFindWhat(wxCommandEvent&)
{
    m_pFindNext->Enable(!m_pFindWhat->GetValue().empty());
}

CSchemaFindOptions CEditDatabaseObjFindDlg::GetOptions() const
{
    CSchemaFindOptions options;
    // Reads the controls' current values, so after OK it returns what the user confirmed; it needs
    // the dialog to still exist.
    options.text = m_pFindWhat->GetValue();
    options.wholeWord = m_pWholeWord->GetValue();
    options.matchCase = m_pMatchCase->GetValue();
    return options;
}
