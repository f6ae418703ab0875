#include "SchemaView.h"

#include "common/CommandIds.h"
#include "editor/SharedFind.h"
#include "EditDatabaseObjFindDlg.h"
#include "platform/MessageBox.h"
#include "query/ChildFrame.h"
#include "query/PeekAndPump.h"
#include "query/QueryHost.h"
#include "SchemaFindProgressDlg.h"
#include "schemacore/SchemaTreeSearch.h"

CSchemaFindOptions& CSchemaView::FindOptions() const
{
    if (IQueryHost* host = m_pFrame->GetHost())
        return host->SharedSettings().m_schemaFind;
    // A window without the shell around it keeps one search of its own.
    static CSchemaFindOptions own;
    return own;
}

void CSchemaView::OnEditFind(wxCommandEvent&)
{
    if (m_pFindProgress || IsBusy() || !Tree().GetCaret())
        return;
    CSchemaFindOptions& options = FindOptions();
    CEditDatabaseObjFindDlg dialog(GetMainWindow(), options);
    if (dialog.ShowModal() != wxID_OK)
        return;
    options = dialog.GetOptions();
    FindInTree();
}

void CSchemaView::OnActivateView(wxFocusEvent& event)
{
    event.Skip();
    if (!CSharedFind::Get().Close())
        return;
    // The schema's Find is modal: it opens once the focus has settled here, not inside the
    // focus change.
    CallAfter([this] {
        wxCommandEvent find(wxEVT_MENU, ID_EDIT_FIND);
        OnEditFind(find);
    });
}

void CSchemaView::OnEditFindNext(wxCommandEvent& event)
{
    if (FindOptions().text.empty()) {
        OnEditFind(event);
        return;
    }
    if (m_pFindProgress || IsBusy() || !Tree().GetCaret())
        return;
    FindInTree();
}

void CSchemaView::CloseFindProgress()
{
    if (m_pFindProgress)
        m_pFindProgress->CloseProgress();
}

void CSchemaView::FindInTree()
{
    // A close of the window asked for while the search lets events through waits for its end.
    CChildFrame::CNestedLoop nested(*m_pFrame);
    CSchemaTreeSearch search(*m_pModel, FindOptions());
    search.m_fnPump = [&search] {
        if (!PumpLongLoop())
            search.Stop();
    };
    m_bSearching = 1;
    wxWindow* main = GetMainWindow();
    Refresh();
    Update();
    m_pFindProgress = new CSchemaFindProgressDlg(main, [&search] { search.Stop(); });
    try {
        // The progress window paints before the first load holds the thread.
        PumpLongLoop();
        PumpLongLoop();
        const TreeItem hit = search.Run();
        Refresh();
        if (hit) {
            search.SelectHit(hit);
        } else if (!search.IsStopped() && !search.HasFailed()) {
            CloseFindProgress();
            TVMessageBox(kFindFinishedText, wxOK | wxICON_INFORMATION, main);
        }
    } catch (const std::exception&) {
        CloseFindProgress();
        Refresh();
        TVMessageBox("Errors occurred.", wxOK | wxICON_STOP, main);
    }
    CloseFindProgress();
    m_pFindProgress->Destroy();
    m_pFindProgress = nullptr;
    m_bSearching = 0;
    // The progress window had the focus: it goes back to the pane.
    if (main && main->IsEnabled()) {
        main->Raise();
        SetFocus();
    }
}
