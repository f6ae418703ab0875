// The Options menu of the main window: each command runs its dialog; Editor and Results apply
// the values to every open query window at once and write them.
#include "MainFrame.h"

#include "common/CommandIds.h"
#include "ConnectCommands.h"
#include "editor/QryView.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "query/BatchExecution.h"
#include "query/ChildFrame.h"
#include "query/OptionsDialogs.h"
#include "query/ResultView.h"
#include "TorvaneApp.h"

#include <wx/log.h>
#include <wx/utils.h>

#include <memory>

namespace {

// Shown when the desktop did not take the change that was asked for; the first is used when
// turning the .sql association on, the second when turning it off.
const char* const kDefaultEditorFailed =
    "Torvane could not be made the default editor for files with .sql extension: the desktop entry or the file "
    "association could not be written in the user's data and configuration folders.";
const char* const kDefaultEditorRemoveFailed =
    "Torvane could not be removed as the default editor for files with .sql extension: the desktop entry or the "
    "file association could not be changed in the user's data and configuration folders.";

// Builds the dialog under the wait cursor.
template <class Dialog, class... Args>
std::unique_ptr<Dialog> MakeDialog(Args&&... args)
{
    // The busy cursor lasts only until the dialog is built: it is restored when this returns,
    // before the caller's ShowModal starts.
    wxBusyCursor wait;
    return std::make_unique<Dialog>(std::forward<Args>(args)...);
}

} // namespace

void CMainFrame::BindOptionsCommands()
{
    Bind(wxEVT_MENU, &CMainFrame::OnNewConnectionsOptions, this, ID_OPTIONS_NEW_CONNECTIONS);
    Bind(wxEVT_MENU, &CMainFrame::OnEditorOptions, this, ID_OPTIONS_EDITOR);
    Bind(wxEVT_MENU, &CMainFrame::OnResultsOptions, this, ID_OPTIONS_RESULTS);
    Bind(wxEVT_MENU, &CMainFrame::OnApplicationStartupOptions, this, ID_OPTIONS_APPLICATION_STARTUP);
    Bind(wxEVT_MENU, &CMainFrame::OnWorkspaceOptions, this, ID_OPTIONS_WORKSPACE);
    // Without an enabling handler, TryAfter would disable these items; each Options command can be
    // chosen at any time.
    for (int id : {ID_OPTIONS_NEW_CONNECTIONS, ID_OPTIONS_EDITOR, ID_OPTIONS_RESULTS, ID_OPTIONS_APPLICATION_STARTUP,
                   ID_OPTIONS_WORKSPACE})
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateAlwaysEnabled, this, id);
}

void CMainFrame::OnNewConnectionsOptions(wxCommandEvent&)
{
    // The dialog's unique_ptr is a temporary, so the dialog is deleted as soon as ShowModal
    // returns and this statement ends.
    MakeDialog<CNewConnectionsOptionsDlg>(this, CSettingsStore::Get())->ShowModal();
}

void CMainFrame::OnWorkspaceOptions(wxCommandEvent&)
{
    MakeDialog<CWorkspaceOptionsDlg>(this, CSettingsStore::Get())->ShowModal();
}

void CMainFrame::OnApplicationStartupOptions(wxCommandEvent&)
{
    // The startup dialog lists one choice per ODBC driver command, named with "..." after it; with
    // no connect commands the list stays empty.
    std::vector<wxString> drivers;
    if (m_pConnectCommands)
        for (const auto& [id, info] : m_pConnectCommands->GetDriverCommands())
            drivers.push_back(info.name + "...");
    MakeDialog<CCustomizeApplicationStartup>(this, CSettingsStore::Get(), drivers)->ShowModal();
}

void CMainFrame::OnEditorOptions(wxCommandEvent&)
{
    // The dialog passes the undo limit the user asks for. Each window is asked in turn, and the
    // first to grant less stops the loop and its grant is returned. With wanted 100 and the second
    // window granting 50, the result is 50, and the first window keeps 100.
    auto dlg = MakeDialog<CEditorOptionsDlg>(this, CSettingsStore::Get(), [this](int wanted) {
        for (CChildFrame* frame : m_queryWindows)
            if (CQryView* view = frame->GetQueryView())
                if (const int granted = view->SetUndoLimit(wanted); granted < wanted)
                    return granted;
        return wanted;
    });
    if (dlg->ShowModal() == wxID_OK)
        ApplyEditorOptions(dlg->m_options);
}

void CMainFrame::ApplyEditorOptions(const CEditorOptions& options)
{
    wxBusyCursor wait;
    CSettingsStore& store = CSettingsStore::Get();
    // A file type the desktop did not take is said so and stored off, so that no later start
    // takes it for registered.
    bool defaultEditor = options.m_bDefaultEditor;
    bool registered = false;
    {
        // The file system's own complaint would come before the message below and say less.
        wxLogNull quiet;
        // SetDefaultEditor reports whether the desktop association was written (turning on) or
        // removed (turning off).
        registered = TheApp().SetDefaultEditor(defaultEditor);
    }
    if (!registered) {
        TVMessageBox(defaultEditor ? kDefaultEditorFailed : kDefaultEditorRemoveFailed, wxOK | wxICON_STOP, this);
        // On failure the stored value becomes off, even when the user asked to remove the
        // association.
        defaultEditor = false;
    }
    settings::WriteInt(settings::DefaultEditor, defaultEditor, store);

    for (CChildFrame* frame : m_queryWindows) {
        CQryView* view = frame->GetQueryView();
        if (!view)
            continue;
        if (view->GetTabSize() != options.TabSize())
            view->SetTabSize(options.TabSize());
        view->SetUndoLimit(options.UndoLimit());
        view->SetWordWrap(options.m_bWordWrap);
    }
    // Every window is changed before the options are saved.
    options.Save(store);
}

void CMainFrame::OnResultsOptions(wxCommandEvent&)
{
    // The copy-column-names choice is passed in from the shared settings, where it lives, and is
    // not read from the store.
    auto dlg = MakeDialog<CResultsOptionsDlg>(this, CSettingsStore::Get(), m_shared.m_bCopyColNames);
    if (dlg->ShowModal() == wxID_OK)
        ApplyResultsOptions(dlg->m_options);
}

void CMainFrame::ApplyResultsOptions(const CResultsOptions& options)
{
    wxBusyCursor wait;
    for (CChildFrame* frame : m_queryWindows) {
        if (CResultView* view = frame->GetResultView()) {
            if (view->GetTabSize() != options.TabSize())
                view->SetTabSize(options.TabSize());
            view->SetWordWrap(options.m_bWordWrap);
        }
        CWindowConnection& connection = frame->Connection();
        // The stored flag is an int and is compared as a bool, so any nonzero value counts as on.
        // The timer's accuracy changes only in windows whose setting differs.
        if ((connection.m_bMsAccuracy != 0) != options.m_bMsAccuracy)
            frame->GetExecution().Timer().SetExecTimeAccuracy(options.m_bMsAccuracy);
        connection.m_bBeep = options.m_bBeep;
    }
    options.Save(CSettingsStore::Get());
    // Copying with column names takes effect in every window at once, because all windows read
    // this shared flag.
    m_shared.m_bCopyColNames = options.m_bCopyColNames;
}
