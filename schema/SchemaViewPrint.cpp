// Printing of the schema pane: Print, Print Direct and Print Preview of the tree's expanded rows,
// after the checks every print command makes and, when the option says so, after the whole tree
// has been expanded.
#include "SchemaView.h"

#include "common/ProfileFont.h"
#include "common/SettingsTable.h"
#include "editor/TorvaneDoc.h"
#include "platform/MessageBox.h"
#include "query/ChildFrame.h"
#include "query/PrintJob.h"
#include "query/QueryHost.h"
#include "querycore/PageFileUsage.h"
#include "SchemaCommands.h"
#include "SchemaTreePrintout.h"

#include <wx/print.h>
#include <wx/utils.h>

namespace {

const char* const kPleaseWait = "Please wait...";
const char* const kExpandFailedQuestion = "An error has occurred. Do you wish to continue with the requested operation?";

} // namespace

std::unique_ptr<wxPrintout> CSchemaView::CreatePrintout()
{
    IQueryHost* host = m_pFrame->GetHost();
    const wxFont& shared = host ? host->SharedSettings().m_fontSchema : wxNullFont;
    // A missing or unusable shared font gives a default LogFont, from which the title and footer
    // fonts are derived.
    const LogFont stored = shared.IsOk() ? LogFont::FromFont(shared) : LogFont();
    CTorvaneDoc* doc = m_pFrame->GetQueryDoc();
    // With no document, the header is made from an empty title.
    return std::make_unique<CSchemaTreePrintout>(*this, CSchemaTreePrintout::MakeHeader(doc ? doc->GetTitle() : wxString()),
                                                 CPicturePrintout::TitleFont(stored),
                                                 CPicturePrintout::FooterFont(stored));
}

void CSchemaView::OnFilePrint(wxCommandEvent& event)
{
    // Only Print Direct skips the print dialog; every other id routed here prints with it.
    CanPrint(event.GetId() == ID_FILE_PRINT_DIRECT ? kPrintDirect : kPrintWithDialog);
}

void CSchemaView::OnFilePrintPreview(wxCommandEvent&)
{
    // Print Preview toggles: while a preview is shown, the same command closes it.
    if (m_pFrame->IsPrintPreviewActive()) {
        m_pFrame->ClosePrintPreview();
        return;
    }
    CanPrint(kPrintPreview);
}

void CSchemaView::CanPrint(PrintMode mode)
{
    wxWindow* parent = wxGetTopLevelParent(this);
    // m_fnPageFileUsage, when set, supplies the usage figure instead of the system's.
    const int usage = m_fnPageFileUsage ? m_fnPageFileUsage() : GetPageFileUsagePercent();
    // The second argument is true for printing and false for a preview.
    if (!CPrintJob::CanStart(parent, mode != kPrintPreview, usage))
        return;
    if (ReadInt(settings::SchemaExpandAll) != 0) {
        m_pFrame->Update();
        bool expanded = false;
        {
            // The nested loop ends with this scope before the close check. A close deferred during
            // the expand then stops the print.
            CChildFrame::CNestedLoop nested(*m_pFrame);
            expanded = m_pModel->ExpandAll();
        }
        if (m_pFrame->IsCloseDeferred())
            return;
        Refresh();
        // After a failed expand, printing goes on with what is expanded only if the user answers
        // Yes.
        if (!expanded && TVMessageBox(kExpandFailedQuestion, wxYES_NO | wxICON_QUESTION, parent) != wxID_YES)
            return;
    }
    if (mode == kPrintPreview)
        DoPrintPreview();
    else
        PrintTree(mode == kPrintDirect);
}

void CSchemaView::PrintTree(bool direct)
{
    wxBusyCursor wait;
    SetStatusText(kPleaseWait);
    // Any open preview is closed before printing.
    m_pFrame->ClosePrintPreview();
    try {
        std::unique_ptr<wxPrintout> printout = CreatePrintout();
        CPrintJob::Print(wxGetTopLevelParent(this), *printout, direct);
    } catch (const std::exception&) {
        TVMessageBox(CPrintJob::kPrintingAborted, wxOK | wxICON_STOP, wxGetTopLevelParent(this));
    }
    // Runs after success and failure alike: the caret comes back into view with the tree scrolled
    // to its left edge.
    ShowCaretScrolledLeft();
    SetStatusText(wxString());
}

void CSchemaView::DoPrintPreview()
{
    wxBusyCursor wait;
    SetStatusText(kPleaseWait);
    std::unique_ptr<wxPrintPreview> preview =
        CPrintJob::CreatePreview(CreatePrintout(), CreatePrintout(), wxGetTopLevelParent(this));
    SetStatusText(wxString());
    // When no preview could be made, the command ends here.
    if (!preview)
        return;
    // The frame keeps this callback; it puts the caret back in view and the focus in the pane.
    m_pFrame->ShowPrintPreview(std::move(preview), [this] {
        ShowCaretScrolledLeft();
        SetFocus();
    });
}

void CSchemaView::ShowCaretScrolledLeft()
{
    EnsureCaretVisible();
    // Moves the horizontal position to 0; -1 leaves the vertical position unchanged.
    Scroll(0, -1);
    Refresh();
}

void CSchemaView::OnUpdatePrintCommand(wxUpdateUIEvent& event)
{
    // Print commands are always enabled, and only Print Preview shows a check while a preview is
    // open.
    event.Enable(true);
    if (event.GetId() == ID_FILE_PRINT_PREVIEW)
        event.Check(m_pFrame->IsPrintPreviewActive());
}
