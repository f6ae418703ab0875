/*
 * Adds the Execute and Save As command to a run window. The constructor binds the menu and
 * update-UI handlers on that window and the destructor unbinds them, so the object must be
 * destroyed while the window still exists. The command builds a file name from the query text and
 * asks for a target file in the export folder. On OK it puts the output into save mode with the
 * chosen options, forces text results if they were off, and starts the batch through
 * CBatchExecution.
 */
#include "ExecuteAndSaveAs.h"

#include "BatchExecution.h"
#include "common/CommandIds.h"
#include "common/FileHelpers.h"
#include "common/IdentifierText.h"
#include "common/SettingsTable.h"
#include "ExportDialogs.h"
#include "querycore/OutputMode.h"
#include "QueryHost.h"
#include "SchemaPane.h"

#include <wx/frame.h>
#include <wx/utils.h>

namespace {

// Three description|pattern pairs; the dialog's chosen type is read back through GetFileType.
const char* const kSaveFilter = "ADTG Files (*.adtg)|*.adtg|Export Files (*.csv)|*.csv|XML Files (*.xml)|*.xml|";

} // namespace

CExecuteAndSaveAs::CExecuteAndSaveAs(IRunWindow& window, CBatchExecution& execution, COutputMode& output)
    : m_window(window), m_execution(execution), m_output(output)
{
    m_window.GetRunWindow().Bind(wxEVT_MENU, &CExecuteAndSaveAs::OnExecuteAndSaveAs, this, ID_QUERY_EXECUTE_SAVE_AS);
    m_window.GetRunWindow().Bind(wxEVT_UPDATE_UI, &CExecuteAndSaveAs::OnUpdateExecuteAndSaveAs, this, ID_QUERY_EXECUTE_SAVE_AS);
}

CExecuteAndSaveAs::~CExecuteAndSaveAs()
{
    m_window.GetRunWindow().Unbind(wxEVT_MENU, &CExecuteAndSaveAs::OnExecuteAndSaveAs, this, ID_QUERY_EXECUTE_SAVE_AS);
    m_window.GetRunWindow().Unbind(wxEVT_UPDATE_UI, &CExecuteAndSaveAs::OnUpdateExecuteAndSaveAs, this, ID_QUERY_EXECUTE_SAVE_AS);
}

void CExecuteAndSaveAs::OnUpdateExecuteAndSaveAs(wxUpdateUIEvent& event)
{
    event.Enable(m_execution.IsExecuteEnabled());
}

void CExecuteAndSaveAs::OnExecuteAndSaveAs(wxCommandEvent&)
{
    // The same test as the update handler, so the command does nothing while execution is
    // unavailable.
    if (!m_execution.IsExecuteEnabled())
        return;
    wxBusyCursor wait;
    wxString text;
    m_execution.GetQueryText(text);
    PromptSaveAsFile(MakeFileNameFromText(text, wxString(), wxString()), "Execute and Save As");
}

bool CExecuteAndSaveAs::PromptSaveAsFile(const wxString& fileName, const wxString& title,
                                         const std::optional<wxString>& sql)
{
    wxBusyCursor wait;
    // The saved export folder is used, else the temp folder. A trailing slash is added so that
    // folder + fileName forms a path, e.g. "/tmp" and "q.csv" give "/tmp/q.csv".
    wxString folder = settings::ReadString(settings::ExportInitialDir);
    if (folder.empty())
        folder = GetTempFolder();
    if (!folder.EndsWith("/"))
        folder += "/";
    CExportDialogEx dialog(&m_window.GetRunWindow(), title, kSaveFilter, folder + fileName);
    // Cancel returns before any output setting changes, so the window stays in its previous mode.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // No trace of the dialog stays on screen while the run starts.
    if (m_window.GetHost()) {
        m_window.GetHost()->GetHostWindow()->Refresh();
        m_window.GetHost()->GetHostWindow()->Update();
    }
    SetSaveOptions(OptionsFromDialog(dialog));
    CRunOptions options;
    // When SQL is given and a schema view exists, the text is appended to the query editor and the
    // batch it returns is the one that runs; otherwise the options stay at their defaults.
    if (sql && m_window.GetSchemaView())
        options.batch = m_window.GetSchemaView()->AppendToQueryEditor(*sql);
    m_execution.ExecuteQuery(options);
    return true;
}

CSaveOptions CExecuteAndSaveAs::OptionsFromDialog(const CExportDialogEx& dialog)
{
    CSaveOptions options;
    options.format = dialog.GetFileType();
    options.path = dialog.m_strPath.utf8_string();
    options.delimiter = dialog.m_strDelimiter.utf8_string();
    // The dialog's integer flags are turned into bools.
    options.exportToExcel = dialog.m_bExportToExcel != 0;
    options.publish = dialog.m_bPublish != 0;
    return options;
}

void CExecuteAndSaveAs::SetSaveOptions(const CSaveOptions& options)
{
    m_output.m_saveOptions = options;
    m_output.m_bSaveMode = 1;
    // The save options are stored before BeginSaveRun, so the run starts with them in place.
    m_execution.BeginSaveRun();
    // A save run needs text results. If the window was in grid mode, text mode is switched on and
    // m_bTextModeForced marks it as forced; the flag is left alone when text mode was already on.
    if (!m_output.m_bResultsInText) {
        m_output.m_bResultsInText = 1;
        m_output.m_bTextModeForced = 1;
    }
}
