// The name and address of one SQL on the Web link, for a new link or one being edited. OK checks
// them (CSqlLinkList::Check): a refusal is shown and the focus goes back to the field at fault.
// Window thread only.
#pragma once

#include <wx/dialog.h>

#include <vector>

class wxTextCtrl;

class CLinkPropertiesDlg : public wxDialog {
public:
    enum : int {
        IDD = 157,
        IDC_NAME = 1036,
        IDC_URL = 1037,
    };

    // adding: a new link, whose name must be none of existingNames.
    CLinkPropertiesDlg(wxWindow* parent, const wxString& title, const wxString& name, const wxString& url, bool adding,
                       std::vector<wxString> existingNames);

    // The trimmed name and address, after OK.
    wxString m_strName;
    wxString m_strURL;

    wxTextCtrl* GetNameCtrl() const { return m_pName; }
    wxTextCtrl* GetUrlCtrl() const { return m_pUrl; }

private:
    void OnOK(wxCommandEvent& event);

    bool m_bAdding;
    std::vector<wxString> m_existingNames;
    wxTextCtrl* m_pName;
    wxTextCtrl* m_pUrl;
};
