/*
 * Builds a two-column name and URL form above OK and Cancel. On OK, both values are trimmed and
 * checked with CSqlLinkList::Check. A refusal is shown and focus returns to the field it concerns;
 * otherwise the trimmed values are stored and the dialog closes with wxID_OK.
 */
#include "LinkPropertiesDlg.h"

#include "common/DialogLayout.h"
#include "common/SqlLinkList.h"
#include "platform/MessageBox.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CLinkPropertiesDlg::CLinkPropertiesDlg(wxWindow* parent, const wxString& title, const wxString& name,
                                       const wxString& url, bool adding, std::vector<wxString> existingNames)
    : wxDialog(parent, IDD, title), m_strName(name), m_strURL(url), m_bAdding(adding),
      m_existingNames(std::move(existingNames))
{
    auto* fields = new wxFlexGridSizer(2, 8, 8);
    // Only the text-field column stretches, so the labels keep their natural width.
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, "&Name:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pName = new wxTextCtrl(this, IDC_NAME, name, wxDefaultPosition, wxSize(360, -1));
    fields->Add(m_pName, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, "&URL:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pUrl = new wxTextCtrl(this, IDC_URL, url, wxDefaultPosition, wxSize(360, -1));
    fields->Add(m_pUrl, 1, wxEXPAND);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(fields, 1, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    ApplyNaturalLayout(*this);
    m_pName->SetFocus();
    m_pName->SelectAll();
    // Handling OK here replaces the default close, so the dialog ends with wxID_OK only through
    // EndModal after the check passes.
    Bind(wxEVT_BUTTON, &CLinkPropertiesDlg::OnOK, this, wxID_OK);
}

void CLinkPropertiesDlg::OnOK(wxCommandEvent&)
{
    wxString name = m_pName->GetValue();
    wxString url = m_pUrl->GetValue();
    // Trim(true) strips the right end and Trim(false) the left, so "  a b " becomes "a b" before
    // the check.
    name.Trim(true).Trim(false);
    url.Trim(true).Trim(false);
    const CSqlLinkList::Refusal refusal = CSqlLinkList::Check(name, url, m_bAdding, m_existingNames);
    if (refusal.Refused()) {
        TVMessageBox(refusal.message, wxOK | wxICON_INFORMATION, this);
        // Selecting the field's text lets the user retype it at once.
        wxTextCtrl* field = refusal.aboutName ? m_pName : m_pUrl;
        field->SetFocus();
        field->SelectAll();
        return;
    }
    // The members change only on acceptance; after Cancel they keep the values passed to the
    // constructor.
    m_strName = name;
    m_strURL = url;
    EndModal(wxID_OK);
}
