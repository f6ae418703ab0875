// The database context of a query window: the toolbar's database list, switching the current
// database, following the USE and SET statements of a run, the provider's keyword and literal
// lists run through the window's normal execution, and the provider properties report.
#include "ChildFrame.h"

#include "common/ErrorText.h"
#include "common/ItemComboBoxEx.h"
#include "editor/TorvaneDoc.h"
#include "platform/MessageBox.h"
#include "ProviderPropertiesDlg.h"
#include "querycore/DatabaseContext.h"
#include "ResultCommands.h"
#include "ResultsText.h"
#include "SchemaPane.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/utils.h>

using namespace database_list;

namespace {

const char* const kPleaseWait = "Please wait...";

} // namespace

// Adds the images in the order the list's image indexes expect, so the list items can refer to
// them by index. BindDatabaseCommands calls this before any list is filled.
void CChildFrame::CreateDatabaseListImages()
{
    // In the order of the list's image indexes: not supported, label, database, refresh.
    m_pDatabaseImages = std::make_unique<wxImageList>(16, 16, true, 4);
    for (const char* art : {wxART_CROSS_MARK, wxART_WARNING, wxART_HARDDISK, wxART_REDO})
        m_pDatabaseImages->Add(wxArtProvider::GetBitmap(art, wxART_MENU, wxSize(16, 16)));
    m_wndDatabaseList->SetImageList(m_pDatabaseImages.get());
}

// With a provider that has a database list, the requested database is tried first and the list is
// then reloaded. An empty name or kNoData (compared case-insensitively) skips the switch. Other
// providers get one disabled "not supported" entry.
void CChildFrame::FillDatabaseList(const std::optional<wxString>& database)
{
    CDatabaseContext context(m_connection);
    m_bDatabaseListInUse = context.HasDatabaseList();
    if (m_bDatabaseListInUse) {
        // A failed switch is swallowed because the reload below reflects whatever database the
        // connection actually has.
        if (database && !database->empty() && !database->IsSameAs(kNoData, false)) {
            try {
                context.ChangeDatabase(*database);
            } catch (const _com_error&) {
                // The list loaded below selects the database the window did get.
            }
        }
        LoadDatabaseList();
        return;
    }
    // One database per file (SQLite), or per connection (PostgreSQL): nothing to switch to.
    m_wndDatabaseList->Clear();
    m_wndDatabaseList->InsertItem(kNotSupported, kImageNotSupported, -1, nullptr);
    m_wndDatabaseList->SetSelection(0);
    m_wndDatabaseList->Disable();
}

// Rebuilds the list from the context's items and selects the item the context chose. When the load
// succeeds but nothing was chosen, the server's current catalog is read and selected instead. On
// failure the list is not enabled here, and false is returned.
bool CChildFrame::LoadDatabaseList()
{
    m_wndDatabaseList->Clear();
    const CDatabaseList list = CDatabaseContext(m_connection).LoadDatabaseList();
    for (const CDatabaseListItem& item : list.items)
        m_wndDatabaseList->InsertItem(item.text, item.image, -1, nullptr);
    if (list.selected >= 0)
        m_wndDatabaseList->SetSelection(list.selected);
    if (list.ok) {
        m_wndDatabaseList->Enable();
        if (list.selected < 0)
            SelectCurrentDatabase();
    }
    return list.ok;
}

// A name that is not in the list selects a blank entry. The blank entry is inserted only when
// absent, so repeated calls never add a second one.
void CChildFrame::SelectDatabaseItem(const wxString& name)
{
    const int index = m_wndDatabaseList->FindItemText(name);
    if (index >= 0) {
        m_wndDatabaseList->SetSelection(index);
        return;
    }
    int blank = m_wndDatabaseList->FindItemText(kBlank);
    if (blank < 0)
        blank = m_wndDatabaseList->InsertItem(kBlank, -1, -1, nullptr);
    m_wndDatabaseList->SetSelection(blank);
}

// The catalog read from the server is stored even when the list lacks it. True comes back only
// when the name was found as an item. An empty name leaves the selection as it was.
bool CChildFrame::SelectCurrentDatabase()
{
    m_connection.m_strCurrentCatalog = CDatabaseContext(m_connection).ReadCurrentCatalog();
    const wxString& current = m_connection.m_strCurrentCatalog;
    const int index = m_wndDatabaseList->FindItemText(current);
    if (index >= 0) {
        m_wndDatabaseList->SetSelection(index);
        return true;
    }
    if (!current.empty())
        SelectDatabaseItem(current);
    return false;
}

wxString CChildFrame::GetCurrentDatabase()
{
    return CDatabaseContext(m_connection).GetCurrentDatabase();
}

void CChildFrame::ChangeDatabase(const wxString& name)
{
    CDatabaseContext(m_connection).ChangeDatabase(name);
}

// Keeps the rest of the window in step with a new database: the schema pane's tree is reset and
// the query document is retitled.
void CChildFrame::OnDatabaseChanged()
{
    if (m_pSchemaView)
        m_pSchemaView->ResetTree();
    if (CTorvaneDoc* doc = GetQueryDoc())
        doc->SetTitle(static_cast<const wxString*>(nullptr));
}

// The execution calls this after a run, so that a USE statement is followed. It acts only on a
// non-empty name that differs from the stored one. For example, a run that did USE sales stores
// "sales", then selects it, or reloads the list and falls back to the blank entry if it is still
// absent. It returns false when the server reported no name.
bool CChildFrame::RefreshCurrentDatabase()
{
    SetMainStatusText(kPleaseWait);
    const wxString current = GetCurrentDatabase();
    if (!current.empty() && current != m_connection.m_strCurrentCatalog) {
        m_connection.m_strCurrentCatalog = current;
        OnDatabaseChanged();
        if (m_wndDatabaseList->FindItemText(current) >= 0)
            m_wndDatabaseList->SetSelection(m_wndDatabaseList->FindItemText(current));
        else if (LoadDatabaseList() && m_wndDatabaseList->FindItemText(current) < 0)
            SelectDatabaseItem(current);
    }
    SetMainStatusText(wxString());
    return !current.empty();
}

// The refresh entry (compared case-insensitively) reloads the list. List commands, the blank entry
// and the current database are ignored.
void CChildFrame::OnChangeDatabase(wxCommandEvent&)
{
    wxBusyCursor wait;
    SetMainStatusText(kPleaseWait);
    const wxString selected = m_wndDatabaseList->GetStringSelection();
    if (selected.IsSameAs(kRefresh, false)) {
        LoadDatabaseList();
    } else if (!IsDatabaseListCommand(selected) && selected != kBlank && selected != m_connection.m_strCurrentCatalog) {
        wxString failure;
        try {
            ChangeDatabase(selected);
            // The stored catalog changes only after ChangeDatabase succeeded, so on failure it
            // still names the old database, which is reselected below.
            m_connection.m_strCurrentCatalog = selected;
            OnDatabaseChanged();
            SelectDatabaseItem(selected);
        } catch (const _com_error& e) {
            failure = GetConnectionErrorText(m_connection.m_pConnection.get(), e);
            // Trimming both ends turns text that is only whitespace into the generic message.
            failure.Trim(true).Trim(false);
            if (failure.empty())
                failure = "Errors occurred.";
        } catch (...) {
            failure = "Errors occurred.";
        }
        if (!failure.empty()) {
            TVMessageBox(failure, wxOK | wxICON_STOP, this);
            const int previous = m_wndDatabaseList->FindItemText(m_connection.m_strCurrentCatalog);
            if (previous >= 0)
                m_wndDatabaseList->SetSelection(previous);
            else if (m_wndDatabaseList->GetCount() > 1)
                SelectDatabaseItem(m_connection.m_strCurrentCatalog);
        }
    }
    SetMainStatusText(wxString());
}

void CChildFrame::TrackSetOptions(const wxString& text)
{
    CDatabaseContext(m_connection).TrackSetOptions(text);
}

// ---- Provider keywords and literals ----

bool CChildFrame::IsProviderCommandEnabled() const
{
    // Provider commands need an open connection that is not busy and is not reading out the
    // catalog.
    return IsConnectionOpen() && !m_pRunState->IsBusy() && !m_pRunState->IsCatalogReadOut();
}

void CChildFrame::DumpProviderList(int kind, const wxString& note)
{
    // The menu's update handler may be stale by the time the command arrives, so the rule is
    // checked again here.
    if (!IsProviderCommandEnabled())
        return;
    if (m_pSchemaView)
        m_pSchemaView->AppendToQueryEditor(note);
    // The list is a grid, whatever output the window has chosen.
    CRunOptions options;
    options.resultsInText = false;
    options.queryKind = kind;
    m_pExecution->ExecuteQuery(options);
}

void CChildFrame::OnDumpKeywords(wxCommandEvent&)
{
    DumpProviderList(ado::adSchemaDBInfoKeywords, "Provider-specific keywords // IDBInfo::GetKeywords*");
}

void CChildFrame::OnDumpLiterals(wxCommandEvent&)
{
    DumpProviderList(ado::adSchemaDBInfoLiterals, "Provider-specific literals // IDBInfo::GetLiteralInfo*");
}

void CChildFrame::OnDumpProviderProperties(wxCommandEvent&)
{
    if (!IsProviderCommandEnabled())
        return;
    CProviderPropertiesDlg dlg(*this);
    dlg.ShowModal();
}

void CChildFrame::BindDatabaseCommands()
{
    CreateDatabaseListImages();
    m_wndDatabaseList->Bind(wxEVT_COMBOBOX, &CChildFrame::OnChangeDatabase, this);
    Bind(wxEVT_MENU, &CChildFrame::OnDumpKeywords, this, ID_DUMP_KEYWORDS);
    Bind(wxEVT_MENU, &CChildFrame::OnDumpLiterals, this, ID_DUMP_LITERALS);
    Bind(wxEVT_MENU, &CChildFrame::OnDumpProviderProperties, this, ID_PROVIDER_PROPERTIES);
    // The three provider commands share one enable rule.
    for (int id : {int(ID_DUMP_KEYWORDS), int(ID_DUMP_LITERALS), int(ID_PROVIDER_PROPERTIES)})
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(IsProviderCommandEnabled()); }, id);

    // These hooks let the batch execution call back into the window to read the current database,
    // follow it after a run, and track SET options from statement text.
    CBatchExecution& execution = *m_pExecution;
    execution.m_fnReadCurrentDatabase = [this] { GetCurrentDatabase(); };
    execution.m_fnRefreshCurrentDatabase = [this] { RefreshCurrentDatabase(); };
    execution.m_fnTrackSetOptions = [this](const wxString& text) { TrackSetOptions(text); };
}
