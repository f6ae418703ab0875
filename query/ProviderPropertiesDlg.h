// Provider Properties: runs a query the user types on the query window's own connection and
// writes the properties of the window's Connection and Command and of the result's Recordset
// and first Field as a text report in the temporary folder, then opens the report with the
// desktop's program for text files. The dialog closes once a report was written and opened;
// a query without a result, a failure of the query, the file or the opener leaves it open with
// a message, so that the query can be corrected. Window thread only.
#pragma once

#include <wx/dialog.h>

class CChildFrame;
class wxTextCtrl;

class CProviderPropertiesDlg : public wxDialog {
public:
    static constexpr int kQueryEditId = 1040;

    explicit CProviderPropertiesDlg(CChildFrame& frame);

    wxTextCtrl* GetQueryEdit() const { return m_pQuery; }
    // The report written by the last Dump, empty when none was.
    const wxString& GetReportPath() const { return m_strReportPath; }

private:
    void OnDump(wxCommandEvent& event);
    // Runs the query and writes and opens the report; true when all of it succeeded.
    bool Dump();
    // Writes the report of the open result and opens it; false after a message.
    bool WriteAndOpenReport();
    void SetStatus(const wxString& text);

    CChildFrame& m_frame;
    wxTextCtrl* m_pQuery = nullptr;
    wxString m_strReportPath;
};
