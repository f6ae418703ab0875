// The query window's Current Connection Options command and the frame operations its dialog uses.
#include "ChildFrame.h"

#include "common/CommandIds.h"
#include "common/ErrorText.h"
#include "common/UnexpectedError.h"
#include "ConnectionOptionsDlg.h"
#include "platform/MessageBox.h"

#include <wx/utils.h>

#include <functional>

namespace {

// Runs call on the window's connection objects; a failure shows its text (the provider's errors,
// else the COM error's) with the stop icon.
bool CallShowingError(const CWindowConnection& connection, wxWindow* parent, const std::function<void()>& call)
{
    try {
        call();
        return true;
    } catch (const _com_error& e) {
        TVMessageBox(GetConnectionErrorText(connection.m_pConnection.get(), e), wxOK | wxICON_STOP, parent);
    } catch (...) {
        TVMessageBox(UnexpectedErrorText(std::current_exception()), wxOK | wxICON_STOP, parent);
    }
    return false;
}

} // namespace

void CChildFrame::BindConnectionOptions()
{
    Bind(wxEVT_MENU, &CChildFrame::OnConnectionOptions, this, ID_QUERY_CONNECTION_OPTIONS);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(IsProviderCommandEnabled()); },
         ID_QUERY_CONNECTION_OPTIONS);
}

void CChildFrame::OnConnectionOptions(wxCommandEvent&)
{
    if (!IsProviderCommandEnabled())
        return;
    std::optional<CConnectionOptionsDlg> dialog;
    {
        wxBusyCursor wait;
        dialog.emplace(*this);
    }
    if (dialog->ShowModal() != wxID_OK)
        return;
    wxBusyCursor wait;
    SetCommandTimeout(dialog->Timeout());
    const CConnectionOptions& options = dialog->Options();
    m_connection.m_strBatchSeparator = options.m_strSeparator;
    // Only a changed choice: quotes a SET statement of a run switched on stay otherwise.
    if (dialog->QuotedIdentifiersChanged())
        m_connection.SetQuotedIdentifiers(options.m_bQuotedIdentifiers);
    m_connection.m_bStopOnError = options.m_bStopOnError;
    // Workers started from now on run at it; one already running keeps its own.
    m_connection.m_nThreadPriority = dialog->Priority();
}

bool CChildFrame::SetCommandTimeout(int seconds, wxWindow* parent)
{
    const bool set = CallShowingError(m_connection, parent, [this, seconds] {
        if (!m_connection.m_pConnection)
            throw _com_error(E_POINTER);
        m_connection.m_pConnection->PutCommandTimeout(seconds);
        // The window's command reports the time-out its statements run with.
        if (m_connection.m_pCommand)
            m_connection.m_pCommand->PutCommandTimeout(seconds);
    });
    if (set)
        m_connection.m_nQueryTimeout = seconds;
    return set;
}

bool CChildFrame::SetCacheSize(int rows, wxWindow* parent)
{
    if (IsExecuting())
        return false;
    const bool set = CallShowingError(m_connection, parent, [this, rows] {
        if (!m_connection.m_pRecordset)
            throw _com_error(E_POINTER);
        m_connection.m_pRecordset->PutCacheSize(rows);
    });
    if (set)
        m_connection.m_nCacheSize = rows;
    return set;
}

bool CChildFrame::SendQuotedIdentifierSetting(bool on, wxWindow* parent)
{
    return CallShowingError(m_connection, parent, [this, on] {
        const ado::RecordsetPtr& recordset = m_connection.m_pRecordset;
        if (!recordset)
            throw _com_error(E_POINTER);
        if (recordset->GetState() != ado::adStateClosed)
            recordset->Close();
        recordset->Open(_variant_t(on ? "SET QUOTED_IDENTIFIER ON" : "SET QUOTED_IDENTIFIER OFF"),
                        m_connection.m_pConnection, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
        if (recordset->GetState() != ado::adStateClosed)
            recordset->Close();
    });
}
