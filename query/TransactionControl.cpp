/*
 * Carries out the window's transaction steps through its CQuerySession and reports them to the
 * user. Each begin or end shows a busy cursor and "Please wait..." in the main status text,
 * cleared again afterwards. A failure goes to a message box, or, for a begin that is not shown, is
 * kept in m_strTransactionError for the autocommit pane's explanation. Ending a transaction and
 * the question on close both check the connectionFree callback first, so nothing is called on a
 * connection that a cancelled run's statement still holds.
 */
#include "TransactionControl.h"

#include "common/ErrorText.h"
#include "platform/MessageBox.h"
#include "RunViewState.h"
#include "WindowConnection.h"

#include <wx/statusbr.h>
#include <wx/utils.h>

namespace {

const char* const kPendingQuestion = "There may be uncommited transactions pending.\n\n"
                                     "Do you wish to commit these transactions before "
                                     "performing the requested operation?";

} // namespace

// When autocommit was requested, only the established mode is told. Otherwise a provider without
// transactions comes first, then a kept begin error; both end saying autocommit is on.
wxString GetAutocommitExplanation(bool autoCommitRequested, bool autoCommit, bool transactions,
                                  const wxString& transactionError)
{
    const wxString established = autoCommit ? "Connection was established with autocommit mode on."
                                            : "Connection was established with autocommit mode off.";
    if (autoCommitRequested)
        return established;
    if (!transactions)
        return wxString("Provider does not support transactions. ") + "Autocommit mode is on.";
    if (!transactionError.empty())
        return transactionError + "\n\n" +
               "[In some cases (for instance, when using MSDASQL provider), this " +
               "problem can be worked around by choosing ODBC \"DSN-less\" logins " +
               "found under File menu and Connect sub-menu.]" + "\n\n" + "Autocommit mode is on.";
    return established;
}

bool HasPendingTransaction(bool autoCommit, bool transactionOpen, bool statementInTransaction)
{
    // Example: autocommit off and a transaction open, but no statement ran gives false; closing
    // then asks nothing, and EndEmptyTransaction rolls the transaction back silently.
    return !autoCommit && transactionOpen && statementInTransaction;
}

void CTransactionControl::SetMainStatusText(const wxString& text)
{
    // Without a callback the status text is simply not shown.
    if (m_showMainStatus)
        m_showMainStatus(text);
}

bool CTransactionControl::BeginTransaction(bool show)
{
    wxBusyCursor wait;
    if (show)
        SetMainStatusText("Please wait...");
    wxString text;
    const bool ok = m_session.BeginTransaction(text);
    // Only the first silent failure is kept, so a later failed begin does not replace the text the
    // pane explains.
    if (!ok) {
        if (show)
            TVMessageBox(text, wxOK | wxICON_STOP, &m_window);
        else if (m_strTransactionError.empty())
            m_strTransactionError = text;
    }
    if (show)
        SetMainStatusText(wxString());
    return ok;
}

void CTransactionControl::StartTransactionMode()
{
    // The mode the connection was established in counts as the requested one. A begin error is
    // taken from the session only if none was kept before.
    m_connection.m_bAutoCommitRequested = m_connection.m_bAutoCommit;
    m_session.StartTransactionMode();
    if (m_strTransactionError.empty())
        m_strTransactionError = m_session.BeginError();
}

bool CTransactionControl::IsConnectionFree() const
{
    // With no callback, the connection always counts as free.
    return !m_connectionFree || m_connectionFree();
}

bool CTransactionControl::EndTransaction(bool commit, bool showErrors)
{
    if (!IsConnectionFree()) {
        if (showErrors)
            TVMessageBox(kTransactionHeldByCanceledBatch, wxOK | wxICON_EXCLAMATION, &m_window);
        return false;
    }
    wxBusyCursor wait;
    SetMainStatusText("Please wait...");
    wxString text;
    const bool ok = m_session.EndTransaction(commit, text);
    // Only a successful end clears the statement flag; after a failure the close question is asked
    // again.
    if (ok)
        m_view.m_bStatementInTransaction = 0;
    else if (showErrors)
        TVMessageBox(text, wxOK | wxICON_STOP, &m_window);
    SetMainStatusText(wxString());
    return ok;
}

bool CTransactionControl::ConfirmPendingTransactions()
{
    if (!HasPendingTransaction(m_connection.m_bAutoCommit, IsTransactionOpen(), m_view.m_bStatementInTransaction))
        return true;
    // Neither answer could be carried out now: the window stays until the statement returns.
    if (!IsConnectionFree()) {
        TVMessageBox(kTransactionHeldByCanceledBatch, wxOK | wxICON_EXCLAMATION, &m_window);
        return false;
    }
    // Yes keeps the window open when the commit fails. No lets it close even when the rollback
    // fails. Any other answer also lets it close.
    switch (TVMessageBox(kPendingQuestion, wxYES_NO | wxCANCEL | wxICON_QUESTION, &m_window)) {
    case wxID_YES:
        // A failed commit leaves the work where it is: the window stays open with the error shown.
        return EndTransaction(true, true);
    case wxID_NO:
        EndTransaction(false, true);
        return true;
    case wxID_CANCEL:
        return false;
    default:
        return true;
    }
}

void CTransactionControl::EndEmptyTransaction()
{
    // The rollback's failure is neither shown nor kept.
    if (IsTransactionOpen() && !m_view.m_bStatementInTransaction)
        EndTransaction(false, false);
}

void CTransactionControl::OnStatusBarClick(wxMouseEvent& event)
{
    event.Skip();
    auto* bar = dynamic_cast<wxStatusBar*>(event.GetEventObject());
    wxRect pane;
    // Skip comes first, so other handlers still see the click wherever it lands.
    if (!bar || !bar->GetFieldRect(m_nAutocommitPane, pane) || !pane.Contains(event.GetPosition()))
        return;
    // Shown once the click is over, so the box does not open under the mouse's grab.
    m_window.CallAfter([this] {
        TVMessageBox(GetAutocommitExplanation(m_connection.m_bAutoCommitRequested, m_connection.m_bAutoCommit,
                                              m_connection.m_bTransactions, m_strTransactionError),
                     wxOK | wxICON_INFORMATION, &m_window);
    });
}
