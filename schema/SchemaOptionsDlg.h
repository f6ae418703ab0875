// "Schema": the schema pane's two settings, whether query windows show the pane hidden and
// whether printing and print preview first expand the whole tree. The constructor reads both
// from the settings; Save writes them as 0 or 1. Window thread only.
#pragma once

#include <wx/dialog.h>

class CSettingsStore;
class wxCheckBox;

class CSchemaOptionsDlg : public wxDialog {
public:
    enum { IDC_HIDE = 1040, IDC_EXPAND_ALL = 1041 };

    CSchemaOptionsDlg(wxWindow* parent, CSettingsStore& store);

    bool IsHide() const;
    bool IsExpandAll() const;
    void Save();

private:
    CSettingsStore& m_store;
    wxCheckBox* m_pHide;
    wxCheckBox* m_pExpandAll;
};
