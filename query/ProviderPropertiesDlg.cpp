/*
 * Runs the typed query on the query window's own recordset and, when it yields an open result,
 * writes a provider properties report to the temporary folder and opens it. The Dump button
 * carries wxID_OK, but its bound handler does not skip the event, so the dialog ends only after
 * Dump returns true. A failure of the query or of writing the file shows a message and leaves the
 * dialog open with the focus in the query.
 */
#include "ProviderPropertiesDlg.h"

#include "ChildFrame.h"
#include "QueryHost.h"

#include "common/BestEffort.h"
#include "common/DialogLayout.h"
#include "common/ErrorText.h"
#include "common/FileException.h"
#include "common/FileHelpers.h"
#include "common/OpenFailureBox.h"
#include "platform/MessageBox.h"
#include "querycore/ProviderPropertiesReport.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

constexpr const char* kNoResult = "Query returned zero record/column. Cannot dump provider properties.";

} // namespace

CProviderPropertiesDlg::CProviderPropertiesDlg(CChildFrame& frame)
    : wxDialog(&frame, wxID_ANY, "Provider Properties"), m_frame(frame)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(
        this, wxID_ANY, "&In order to continue, type in a query that will return a minimum of one column or one record:");
    label->Wrap(FromDIP(360));
    sizer->Add(label, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    // The box starts with the connection's default query, and its id is public through
    // kQueryEditId.
    m_pQuery = new wxTextCtrl(this, kQueryEditId, CProviderPropertiesReport::DefaultQuery(frame.Connection()));
    sizer->Add(m_pQuery, 0, wxEXPAND | wxALL, 10);
    auto* buttons = new wxStdDialogButtonSizer;
    auto* dump = new wxButton(this, wxID_OK, "&Dump");
    dump->SetDefault();
    buttons->AddButton(dump);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Close"));
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    ApplyNaturalLayout(*this);
    m_pQuery->SetFocus();
    Bind(wxEVT_BUTTON, &CProviderPropertiesDlg::OnDump, this, wxID_OK);
}

void CProviderPropertiesDlg::SetStatus(const wxString& text)
{
    if (IQueryHost* host = m_frame.GetHost())
        host->SetStatusMessage(text);
}

void CProviderPropertiesDlg::OnDump(wxCommandEvent&)
{
    if (Dump())
        EndModal(wxID_OK);
}

bool CProviderPropertiesDlg::Dump()
{
    CWindowConnection& connection = m_frame.Connection();
    wxBusyCursor wait;
    SetStatus("Please wait...");
    // Cleared up front, so a failed dump leaves GetReportPath empty.
    m_strReportPath.clear();
    wxString query = m_pQuery->GetValue();
    query.Trim(true).Trim(false);
    bool done = false;
    wxString failure;
    try {
        // A window without a connection goes through the same COM error path as a failed query.
        if (!connection.m_pConnection)
            throw _com_error(E_POINTER);
        if (!connection.m_pRecordset)
            connection.m_pRecordset = ado::Recordset::Create();
        // An earlier result is closed first, since the recordset is reused for this query.
        if (connection.m_pRecordset->GetState() != ado::adStateClosed)
            connection.m_pRecordset->Close();
        connection.m_pRecordset->Open(_variant_t(query.utf8_string()), connection.m_pConnection,
                                      ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
        if (connection.m_bTSql)
            m_frame.TrackSetOptions(query);
        // A statement that returns no rows leaves the recordset closed.
        if (connection.m_pRecordset->GetState() == ado::adStateClosed)
            TVMessageBox(kNoResult, wxOK | wxICON_INFORMATION, this);
        else
            done = WriteAndOpenReport();
    } catch (const _com_error& e) {
        failure = GetConnectionErrorText(connection.m_pConnection.get(), e);
    } catch (const CFileException& e) {
        failure = "'" + e.m_strFileName + "'.\n" + GetFileExceptionText(e.m_cause);
    } catch (...) {
        failure = "Errors occurred.";
    }
    if (!failure.empty()) {
        failure.Trim(true).Trim(false);
        // A message that trims to nothing falls back to the generic text.
        TVMessageBox(failure.empty() ? wxString("Errors occurred.") : failure, wxOK | wxICON_STOP, this);
        m_pQuery->SetFocus();
    }

    // The result is closed on every path, success or failure, so the window's recordset is not
    // left open.
    if (connection.m_pRecordset && connection.m_pRecordset->GetState() != ado::adStateClosed)
        BestEffort([&] { connection.m_pRecordset->Close(); });
    // Any query containing USE in any case, such as "select * from users", makes the frame read
    // its current database again, since the statement may have switched it.
    if ((connection.m_bTSql || connection.m_bMySql) && query.Upper().Contains("USE"))
        m_frame.RefreshCurrentDatabase();
    SetStatus(wxString());
    return done;
}

bool CProviderPropertiesDlg::WriteAndOpenReport()
{
    const CWindowConnection& connection = m_frame.Connection();
    const CProviderPropertiesReport::Source source =
        CProviderPropertiesReport::ReadSource(connection, connection.m_bAsyncSupported != 0, *connection.m_pRecordset);

    const wxString& folder = GetTempFolder();
    wxString path = folder + CProviderPropertiesReport::FileName(source.providerFile, source.dbmsNameUpper);
    // When the name built from the provider file and the DBMS name cannot be created, a unique
    // name in the same folder is used.
    if (!CProviderPropertiesReport::CanCreate(path))
        path = folder + CProviderPropertiesReport::UniqueFileName();
    const std::string text = CProviderPropertiesReport::Format(source);
    try {
        CProviderPropertiesReport::WriteFile(path, text);
    } catch (const CFileException& e) {
        TVMessageBox("File Path Name: <" + path + "> " + GetFileExceptionText(e.m_cause), wxOK | wxICON_STOP, this);
        return false;
    }
    // The path is recorded once the file is written, before the opener runs.
    m_strReportPath = path;
    // The dialog's work is done once the report is written: the box for an opener that fails
    // stands over the query window.
    ShellOpenFile(path, ShowSavedFileOpenFailure(GetParent(), path));
    return true;
}
