// The query window's print preview: shown in the window in place of its toolbar, panes and
// status bar, which come back as they were when it closes.
#include "ChildFrame.h"

#include "common/CommandIds.h"
#include "common/FlatToolBar.h"
#include "PrintPreviewPane.h"
#include "ResultView.h"
#include "SchemaPane.h"
#include "TVStatusBar.h"

#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

// Any open preview is closed first, which runs its ended callback, before the new callback is
// stored. The pane's close callback defers ClosePrintPreview through CallAfter, so the pane is not
// destroyed from inside its own handler. Its print callback queues ID_FILE_PRINT on the frame.
void CChildFrame::ShowPrintPreview(std::unique_ptr<wxPrintPreview> preview, std::function<void()> ended)
{
    ClosePrintPreview();
    m_previewEnded = std::move(ended);
    m_pPreviewPane = new CPrintPreviewPane(
        this, std::move(preview), [this] { CallAfter([this] { ClosePrintPreview(); }); },
        [this] { wxQueueEvent(this, new wxCommandEvent(wxEVT_MENU, ID_FILE_PRINT)); });
    OnSetPreviewMode(true);
}

void CChildFrame::ClosePrintPreview()
{
    if (!m_pPreviewPane)
        return;
    OnSetPreviewMode(false);
    if (std::function<void()> ended = std::move(m_previewEnded)) {
        // The callback is moved out and the member cleared before it runs, so it runs once. A
        // moved-from std::function is in an unspecified state, hence the explicit null. A callback
        // that opens another preview keeps that preview's own callback.
        m_previewEnded = nullptr;
        ended();
    }
}

void CChildFrame::OnSetPreviewMode(bool preview)
{
    m_bPreviewMode = preview;
    wxSizer* sizer = GetSizer();
    // Freeze and Thaw bracket the swap so the window does not repaint half-rearranged.
    Freeze();
    if (preview) {
        m_wndToolBar->Hide();
        m_wndOuterSplitter->Hide();
        m_wndStatusBar->Hide();
        sizer->Prepend(m_pPreviewPane, 1, wxEXPAND);
        Layout();
        // This runs after Layout so the canvas has its final size before its scrollbars are set.
        m_pPreviewPane->GetPreview()->AdjustScrollbars(m_pPreviewPane->GetCanvas());
        m_pPreviewPane->GetCanvas()->SetFocus();
    } else {
        CPrintPreviewPane* pane = m_pPreviewPane;
        // The member is cleared before Destroy so that GetPrintingPane and ClosePrintPreview see
        // no preview from here on. Detaching from the sizer first leaves the sizer holding no
        // pointer to the destroyed pane.
        m_pPreviewPane = nullptr;
        sizer->Detach(pane);
        pane->Destroy();
        m_wndToolBar->Show();
        m_wndOuterSplitter->Show();
        m_wndStatusBar->Show();
        Layout();
    }
    Thaw();
}

void CChildFrame::OnPrintPreviewCommand(wxCommandEvent&)
{
    ClosePrintPreview();
}

void CChildFrame::OnUpdatePrintPreview(wxUpdateUIEvent& event)
{
    event.Enable(IsPrintPreviewActive());
    event.Check(IsPrintPreviewActive());
}

wxWindow* CChildFrame::GetPrintingPane() const
{
    // This returns null without a preview. With one, it returns the result view when its preview
    // flag is set, otherwise the schema view.
    if (!m_pPreviewPane)
        return nullptr;
    if (m_pResultView && m_pResultView->m_bPrintPreview)
        return m_pResultView;
    return m_pSchemaView;
}
