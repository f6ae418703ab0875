// The schema pane's own commands: Design, Copy, the schema font, column sorting, Expand All
// and Collapse All.
#include "SchemaView.h"

#include "common/ProfileFont.h"
#include "common/SettingsTable.h"
#include "common/TVFontDialog.h"
#include "query/ChildFrame.h"
#include "query/QueryHost.h"
#include "SchemaCommands.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/settings.h>
#include <wx/utils.h>

// OnDesign runs only when the model produced a query and CanHandOver accepts it; an empty query
// ends the command.
void CSchemaView::OnDesign()
{
    const wxString sql = m_pModel->BuildObjectSourceQuery();
    if (sql.empty() || !CanHandOver(sql))
        return;
    // The source lines arrive as text, whatever output the window has chosen.
    CRunOptions options;
    options.resultsInText = true;
    AppendAndExecute(sql, options);
}

void CSchemaView::OnEditCopy(wxCommandEvent&)
{
    if (!IsCommandEnabled(ID_EDIT_COPY))
        return;
    const wxString text = m_pModel->GetCopyText();
    // The text is read before the clipboard is opened, so the lock covers only SetData. If the
    // clipboard can't be opened, nothing is copied and no message is shown.
    wxClipboardLocker clipboard;
    if (!clipboard)
        return;
    wxTheClipboard->SetData(new wxTextDataObject(text));
}

void CSchemaView::OnViewFont(wxCommandEvent&)
{
    IQueryHost* host = m_pFrame->GetHost();
    wxFontData data;
    // The dialog starts from the shared schema font when a host has a valid one, otherwise from
    // the pane's current font.
    data.SetInitialFont(host && host->SharedSettings().m_fontSchema.IsOk() ? host->SharedSettings().m_fontSchema
                                                                            : GetFont());
    CTVFontDialog dialog(this, data);
    dialog.m_strCaption = "Schema Font";
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxBusyCursor wait;
    const wxFont font = dialog.GetFontData().GetChosenFont();
    // Without a host only this pane changes. With one, the shared font is set first, because
    // ApplyFont in every query window's schema view reads it from there.
    if (!host) {
        SetFont(font);
        Refresh();
    } else {
        host->SharedSettings().m_fontSchema = font;
        for (CChildFrame* frame : host->GetQueryWindows()) {
            if (auto* view = dynamic_cast<CSchemaView*>(frame->GetSchemaView()))
                view->ApplyFont();
        }
    }
    // The choice is written to the profile in both cases.
    WriteProfileFont(settings::kSchemaFont, LogFont::FromFont(font));
}

void CSchemaView::ApplyFont()
{
    IQueryHost* host = m_pFrame->GetHost();
    const wxFont& shared = host ? host->SharedSettings().m_fontSchema : wxNullFont;
    // A missing or invalid shared font falls back to the system GUI font, not to the pane's
    // current font.
    SetFont(shared.IsOk() ? shared : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Refresh();
    // Update paints at once instead of waiting for the next idle paint.
    Update();
}

void CSchemaView::OnExpandAll(wxCommandEvent&)
{
    if (!IsCommandEnabled(ID_SCHEMA_EXPAND_ALL))
        return;
    // A second Expand All that arrives while one is running is ignored.
    if (m_pModel->m_bExpandAllRunning)
        return;
    // The menu goes from the screen before the tree is loaded.
    m_pFrame->Update();
    // A close asked for while the tree loads waits until the loading has stopped.
    CChildFrame::CNestedLoop nested(*m_pFrame);
    m_pModel->ExpandAll();
    Refresh();
}

void CSchemaView::OnCollapseAll(wxCommandEvent&)
{
    m_pFrame->Update();
    // Collapse All checks no enabled state: the frame is repainted and then the tree is reset.
    ResetTree();
}

void CSchemaView::OnSortColumns(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (!IsCommandEnabled(id))
        return;
    // Example: ID_SCHEMA_SORT_VIEW_DESCENDING gives ascending false and isView true.
    const bool ascending = id == ID_SCHEMA_SORT_ASCENDING || id == ID_SCHEMA_SORT_VIEW_ASCENDING;
    const bool isView = id == ID_SCHEMA_SORT_VIEW_ASCENDING || id == ID_SCHEMA_SORT_VIEW_DESCENDING;
    // Only a table's or a view's columns sort, each by its own command.
    const int kind = Tree().GetCaret() ? Tree().GetKind(Tree().GetCaret()) : -1;
    // A view command fits only the view kinds, including their sorted forms. A table command fits
    // table-like kinds that aren't views, so a table command on a view caret does nothing.
    const bool fits = isView ? (kind == kindView || kind == kindViewSortedAscending || kind == kindViewSortedDescending)
                             : (IsTableLikeKind(kind) && kind != kindView && kind != kindViewSortedAscending &&
                                kind != kindViewSortedDescending);
    if (fits)
        m_pModel->OnSortColumns(ascending, isView);
}

void CSchemaView::OnRestoreOriginalOrder(wxCommandEvent& event)
{
    // Restoring needs the command enabled, a caret and a table-like kind at the caret.
    if (IsCommandEnabled(event.GetId()) && Tree().GetCaret() && IsTableLikeKind(Tree().GetKind(Tree().GetCaret())))
        m_pModel->RestoreOriginalOrder();
}
