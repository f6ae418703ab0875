// "Schema Find": the text to look for in the schema tree and the two options; "&Find Next" is
// greyed for as long as the text is empty. Window thread only.
#pragma once

#include "schemacore/SchemaFindText.h"

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxTextCtrl;

class CEditDatabaseObjFindDlg : public wxDialog {
public:
    enum { IDC_FIND_WHAT = 1127, IDC_MATCH_CASE = 1003, IDC_WHOLE_WORD = 1004 };

    // Opens with the options given (the last search); GetOptions gives them back as confirmed.
    CEditDatabaseObjFindDlg(wxWindow* parent, const CSchemaFindOptions& options);

    CSchemaFindOptions GetOptions() const;
    wxTextCtrl* GetFindEdit() const { return m_pFindWhat; }

private:
    void OnChangeFindWhat(wxCommandEvent& event);

    wxTextCtrl* m_pFindWhat;
    wxCheckBox* m_pWholeWord;
    wxCheckBox* m_pMatchCase;
    wxButton* m_pFindNext;
};
