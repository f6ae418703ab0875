/*
 * A query window built as an MDI child frame. It holds the schema, editor and results panes in two
 * splitters, owns the window's connection settings and shared run state, and hands query runs to a
 * CBatchExecution made once the panes exist. Opening goes through Connect (dialogs, open, one
 * retry) and then reads the new connection on a worker behind a wait dialog before copying the
 * results into the window. Closing goes through OnClose, which may ask to cancel or stop, then
 * Destroy, which waits while a nested loop runs, then OnDestroy, which stops the workers and
 * closes the connection. Keys are routed to commands, database choice or pane focus, and
 * activation checks whether the document's file changed on disk.
 */
#include "ChildFrame.h"
#include "QueryHost.h"

#include "common/ErrorText.h"
#include "common/ItemComboBoxEx.h"
#include "ConnectPromptDlg.h"
#include "ConnectionWaitDlg.h"
#include "DataLinkDlg.h"
#include "editor/QryView.h"
#include "PaneDropTarget.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "querycore/CloseDecision.h"
#include "querycore/ConnectRules.h"
#include "querycore/ConnectStringUtil.h"
#include "querycore/GridWorker.h"
#include "querycore/QuerySession.h"
#include "QueryHost.h"
#include "QueryKeyRouting.h"
#include "QueryMenuBar.h"
#include "ResultCommands.h"
#include "ResultView.h"
#include "SchemaPane.h"
#include "SplitterShare.h"
#include "TVStatusBar.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

namespace {

// Shown on the main status bar while Connect and the reads after it run; each return path of
// OpenConnection clears it again.
const char* const kEstablishing = "Establishing new connection...";
// The message for any failure that is neither a COM error nor a cancelled prompt, both in Connect
// and when dropped files are opened.
const char* const kErrorsOccurred = "Errors occurred.";
// Asked when the window's file changed on disk, with and without changes made in the window.
const char* const kFileChangedModified = "%s\n\nThis file has been modified outside of this window. Do you want to "
                                         "reload it and lose the changes made in this window?";
// The %s takes the file's path; CheckFileChanged picks this text or the one above by whether the
// document has unsaved changes.
const char* const kFileChanged = "%s\n\nThis file has been modified outside of this window. Do you want to reload it?";
// When a new window on the same connection cannot be made.
const char* const kLowResources =
    "Low Resources.\nNinety percent or more of your system resources are in use. To free up system resources, "
    "quit any programs that you are not using. If you do not, your computer may stop responding.";

// The user cancelled the login prompt, or stopped the wait for the open; the connection fails
// without a message.
struct PromptCancelled {
};


} // namespace

// m_connection gets its callback before any pane exists, which is why OnQuotesChanged checks for
// the schema pane before using it.
CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent, IQueryHost& host)
    : m_pRunState(std::make_shared<CQueryRunState>(CFrameMailbox::Create(this))),
      m_pHost(&host),
      m_connection(CSettingsStore::Get(), [this] { OnQuotesChanged(); })
{
    // Shared, so that whoever else holds the measures keeps them alive independently of the
    // window.
    m_pGridMeasures = std::make_shared<CGridMeasures>();
    // Made without taking the selection from the window shown now: the main window decides
    // when this one is shown.
    Show(false);
    // The window is created hidden, since Show(false) runs before Create.
    Create(doc, view, parent, wxID_ANY, wxEmptyString);
    if (auto* queryDoc = dynamic_cast<CTorvaneDoc*>(doc))
        queryDoc->SetFrame(this);
    // The main window shows this bar while the window is active.
    SetMenuBar(CreateQueryMenuBar());
    // The host forgets this bar again in OnDestroy.
    m_pHost->RegisterMenuBar(GetMenuBar());
    // The editor pane must exist before the view's editor is created inside it, and the result
    // view must exist before SetResultsGrids below.
    CreatePanes();
    BindResultGrids();
    BindPaneCommands();
    BindCompanionCommands();
    // The editor view's control lives in the editor pane.
    if (auto* queryView = dynamic_cast<CQryView*>(view); queryView && queryView->CreateEditor(m_pEditorPane))
        SetEditorWindow(queryView->GetEditCtrl());

    // Bound after the base class's own handlers, so these run first.
    Bind(wxEVT_CLOSE_WINDOW, &CChildFrame::OnClose, this);
    Bind(wxEVT_ACTIVATE, &CChildFrame::OnActivate, this);
    Bind(wxEVT_CHILD_FOCUS, &CChildFrame::OnChildFocus, this);
    Bind(wxEVT_CHAR_HOOK, &CChildFrame::OnCharHook, this);
    Bind(wxEVT_MENU, &CChildFrame::OnNewConnectionWindow, this, ID_NEW_CONNECTION_WINDOW);
    Bind(wxEVT_UPDATE_UI, &CChildFrame::OnUpdateNewConnectionWindow, this, ID_NEW_CONNECTION_WINDOW);
    Bind(wxEVT_MENU, &CChildFrame::OnPrintPreviewCommand, this, ID_FILE_PRINT_PREVIEW);
    Bind(wxEVT_UPDATE_UI, &CChildFrame::OnUpdatePrintPreview, this, ID_FILE_PRINT_PREVIEW);
    parent->Bind(wxEVT_ACTIVATE, &CChildFrame::OnMainFrameActivate, this);
    // Everything above runs before the execution object exists; StopWorkers handles a window that
    // is destroyed before this line.
    m_pExecution = std::make_unique<CBatchExecution>(*this, m_pRunState, m_connection, m_output);
    ShowRunPaneTexts();
    // Made after m_pExecution, which it keeps a reference to.
    m_pSaveAs = std::make_unique<CExecuteAndSaveAs>(*this, *m_pExecution, m_output);
    m_pExecution->SetResultsGrids(m_pResultView);
    BindDatabaseCommands();
    BindErrorCommands();
    BindFindInFilesCommands();
    BindConnectionOptions();
}

// OnDestroy is guarded by m_bDestroyed, so this call does nothing when Destroy already ran it.
CChildFrame::~CChildFrame()
{
    // Deleted without Destroy (with its parent): the workers still have to stop first.
    OnDestroy();
}

// The layout is a vertical sizer: the bars from CreateBars, then the outer splitter with the inner
// splitter (schema beside editor) above the results, then the status bar.
void CChildFrame::CreatePanes()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    CreateBars(sizer);

    m_wndOuterSplitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxSP_LIVE_UPDATE | wxSP_3DSASH);
    m_wndInnerSplitter = new wxSplitterWindow(m_wndOuterSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxSP_LIVE_UPDATE | wxSP_3DSASH);
    // Neither splitter lets a pane be dragged smaller than 10 pixels.
    m_wndOuterSplitter->SetMinimumPaneSize(10);
    m_wndInnerSplitter->SetMinimumPaneSize(10);
    m_pSchemaView = m_pHost->CreateSchemaPane(m_wndInnerSplitter, *this);
    m_pEditorPane = new wxPanel(m_wndInnerSplitter, wxID_ANY);
    m_pEditorPane->SetSizer(new wxBoxSizer(wxVERTICAL));
    m_pResultView = new CResultView(m_wndOuterSplitter, this);
    m_wndInnerSplitter->SplitVertically(m_pSchemaView, m_pEditorPane);
    m_wndOuterSplitter->SplitHorizontally(m_wndInnerSplitter, m_pResultView);
    sizer->Add(m_wndOuterSplitter, 1, wxEXPAND);

    // The first sizes of the window, and the first after the windows were arranged anew, give
    // the panes their default sizes; in between the panes keep their shares as the window grows
    // or shrinks.
    m_outerShare = std::make_unique<CSplitterShare>(*m_wndOuterSplitter, kEditorShare);
    m_innerShare = std::make_unique<CSplitterShare>(*m_wndInnerSplitter, kSchemaShare);
    // Skip keeps the splitter's own size handling. Empty sizes are ignored. The first three real
    // sizes each set the default shares, and after that only a size that finds
    // m_bDefaultSizesPending set does so. For example, with sizes 0x0, 800x600, 810x600, 820x600
    // and 830x600, the first is ignored, the next three reset the shares, and the last leaves them
    // alone.
    m_wndOuterSplitter->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        const wxSize size = event.GetSize();
        if (size.x <= 0 || size.y <= 0 || (m_nInitialSizes >= 3 && !m_bDefaultSizesPending))
            return;
        if (m_nInitialSizes < 3)
            ++m_nInitialSizes;
        m_bDefaultSizesPending = false;
        SetDefaultPaneSizes();
    });

    sizer->Add(m_wndStatusBar, 0, wxEXPAND);
    SetSizer(sizer);
    // The panes take the window's size before they are first drawn: laid out at the splitters'
    // default size, their scroll bars would get less room than they can be drawn in.
    Layout();

    // Files dropped on any pane go to DropFiles, which defers the opening.
    m_pSchemaView->SetDropTarget(new CPaneDropTarget([this](const std::vector<wxString>& files) { DropFiles(files); }));
    m_pResultView->SetDropTarget(new CPaneDropTarget([this](const std::vector<wxString>& files) { DropFiles(files); }));
}

void CChildFrame::SetDefaultPaneSizes()
{
    // A hidden pane comes back at its default share.
    m_outerShare->SetShare(kEditorShare);
    m_innerShare->SetShare(kSchemaShare);
}

// The editor fills its pane. Its drop target also gets the styled text control (null if the editor
// is not one), and the editor pane becomes the pane that key routing and focus return to.
void CChildFrame::SetEditorWindow(wxWindow* editor)
{
    m_pEditorWindow = editor;
    m_pEditorPane->GetSizer()->Add(editor, 1, wxEXPAND);
    m_pEditorPane->Layout();
    editor->SetDropTarget(new CPaneDropTarget([this](const std::vector<wxString>& files) { DropFiles(files); },
                                              dynamic_cast<wxStyledTextCtrl*>(editor)));
    m_pActivePane = m_pEditorPane;
}

// Returns false while no connection object exists; the title fields are filled only when it
// returns true.
bool CChildFrame::GetTitleConnection(CQueryTitleConnection& connection) const
{
    if (!m_connection.m_pConnection)
        return false;
    connection.dataSource = m_connection.m_strDataSource;
    connection.serverName = m_connection.m_strServerName;
    connection.catalog = m_connection.m_strCurrentCatalog;
    connection.userId = m_connection.m_strUserId;
    connection.dbmsName = m_connection.m_strDbmsName;
    connection.dbmsVersion = m_connection.m_strDbmsVersion;
    connection.displayDbmsVer = m_connection.m_bDisplayDbmsVer != 0;
    return true;
}

CQryView* CChildFrame::GetQueryView() const
{
    return dynamic_cast<CQryView*>(GetView());
}

CTorvaneDoc* CChildFrame::GetQueryDoc() const
{
    return dynamic_cast<CTorvaneDoc*>(GetDocument());
}

// The host's status line is used when there is a host; otherwise the MDI parent's status bar is
// used if it has one.
void CChildFrame::SetMainStatusText(const wxString& text)
{
    if (m_pHost)
        m_pHost->SetStatusMessage(text);
    else if (wxFrame* parent = GetMDIParentFrame(); parent && parent->GetStatusBar())
        parent->SetStatusText(text);
}

wxStyledTextCtrl* CChildFrame::GetResultsText() const
{
    return m_pResultView;
}

bool CChildFrame::IsActiveQueryWindow() const
{
    return m_pHost && m_pHost->GetActiveQueryWindow() == this;
}

// Every window the host lists is changed, and then this one, so this window is turned off whether
// or not the host lists it.
void CChildFrame::TurnOffResultsInTextWarning()
{
    if (m_pHost) {
        for (CChildFrame* window : m_pHost->GetQueryWindows())
            window->Connection().m_bResultsInTextWarning = 0;
    }
    m_connection.m_bResultsInTextWarning = 0;
}

// The text is kept by the execution object, shown in field 0, and repeated as that field's tip.
void CChildFrame::SetFindStatusText(const wxString& text)
{
    if (m_pExecution)
        m_pExecution->SetStatusText(text);
    m_wndStatusBar->SetStatusText(text, 0);
    m_wndStatusBar->SetTipText(0, text);
}

// Any print preview is closed first, and asking for the state already shown does nothing. A schema
// pane that had the focus hands it to the editor before it is unsplit; showing it again splits
// through the share so it returns at its share.
void CChildFrame::ShowSchemaPane(bool show)
{
    ClosePrintPreview();
    if (show == (m_bSchemaShown != 0))
        return;
    if (show) {
        m_pSchemaView->Show();
        m_innerShare->SplitVertically(m_pSchemaView, m_pEditorPane);
    } else {
        if (m_pActivePane == m_pSchemaView)
            ActivatePaneWindow(m_pEditorPane);
        m_wndInnerSplitter->Unsplit(m_pSchemaView);
    }
    m_bSchemaShown = show;
}

// ---- Opening the connection ----

namespace {

// What the first reads on a newly opened connection learn, away from the window until they end.
struct COpenedConnection {
    // The worker reads into this copy of the window's connection info. Being shared, the copy
    // outlives an abandoned wait, and m_connection is not touched until the wait has ended.
    explicit COpenedConnection(const CConnectionInfo& window) : info(window) {}
    CConnectionInfo info;
    bool asyncSupported = false;
    long state = 0;
    bool infoRead = false;
};

} // namespace

// Whether the open is DSN-less comes from the host, or without a host from the connect string;
// with neither, it is false. Returns false when Connect fails, when the user stops the wait, or
// when a read throws a COM error (shown in a message box).
bool CChildFrame::OpenConnection(const std::optional<wxString>& connect, bool promptEdit,
                                 const std::optional<wxString>& database)
{
    m_bDsnLessOpen =
        m_pHost ? m_pHost->IsDsnLess() : connect && IsDsnLessConnectString(connect->utf8_string());
    {
        wxBusyCursor wait;
        SetMainStatusText(kEstablishing);
        if (!Connect(connect, promptEdit)) {
            SetMainStatusText(wxString());
            return false;
        }
    }
    wxBusyCursor wait;
    SetMainStatusText(kEstablishing);
    // The probe and the reads that follow may wait at the server (or for a locked file) as long
    // as the open did.
    auto opened = std::make_shared<COpenedConnection>(m_connection);
    // The worker probes asynchronous execution, reads the state, prepares the session and reads
    // the connection info, in that order, all on the copy.
    try {
        const bool over = AwaitConnection([opened] {
            CConnectionInfo& info = opened->info;
            opened->asyncSupported = info.ProbeAsyncExecution();
            opened->state = info.m_pConnection->GetState();
            CQuerySession(info).PrepareOpenedConnection();
            opened->infoRead = info.ReadConnectionInfo();
        });
        if (!over) {
            SetMainStatusText(wxString());
            return false;
        }
    } catch (const _com_error& e) {
        SetMainStatusText(wxString());
        TVMessageBox(GetComErrorText(e), wxOK | wxICON_STOP, this);
        return false;
    }
    // Copied into the window only after the wait has ended successfully.
    m_connection.m_bAsyncSupported = opened->asyncSupported;
    m_connection.m_nConnectionState = opened->state;

    LoadConnectionInfo(opened->info, opened->infoRead, database);

    // The size is clamped before it is applied. A missing recordset is turned into a COM error so
    // that it takes the same fallback of 100.
    m_connection.m_nCacheSize = ClampCacheSize(m_connection.m_nCacheSize);
    try {
        if (!m_connection.m_pRecordset)
            throw _com_error(E_POINTER);
        m_connection.m_pRecordset->PutCacheSize(m_connection.m_nCacheSize);
    } catch (const _com_error&) {
        // The size is only a fetch hint; the provider's default serves as well.
        m_connection.m_nCacheSize = 100;
    }
    if (m_connection.m_strDataSource.empty())
        m_connection.m_strDataSource = "<Unknown>";

    // Events are advised only for asynchronous connections; if advising fails, asynchronous
    // execution is turned off.
    if (m_connection.m_bAsyncSupported) {
        try {
            m_pExecution->AdviseConnectionEvents();
        } catch (const _com_error&) {
            // Without the completion events the window runs its queries synchronously.
            m_connection.m_bAsyncSupported = 0;
        }
    }

    // Transaction mode starts only once the connection info and the events are in place.
    m_pExecution->Transactions().StartTransactionMode();

    // The schema tree is reset once the new connection is in place.
    m_pSchemaView->ResetTree();
    SetMainStatusText(wxString());
    return true;
}

// Runs the work against the connection behind a wait dialog. If the user stops it, the window
// drops its command, recordset and connection references and returns false; on success the
// attempt's result is taken.
bool CChildFrame::AwaitConnection(std::function<void()> work)
{
    const std::shared_ptr<CConnectionAttempt> attempt =
        CConnectionAttempt::Start(m_connection.m_pConnection, std::move(work));
    if (!CConnectionWaitDlg::Wait(this, attempt)) {
        // The attempt closes the connection once the driver lets it go; the window has none.
        m_connection.m_pCommand.reset();
        m_connection.m_pRecordset.reset();
        m_connection.m_pConnection.reset();
        return false;
    }
    attempt->Take();
    return true;
}

// m_bPromptComplete is set even when the provider refuses the property, so OpenWithPrompt still
// offers its own completion dialog.
void CChildFrame::SetPromptProperty()
{
    m_bPromptComplete = true;
    try {
        m_connection.m_pConnection->GetProperties()->GetItem("Prompt")->PutValue(
            _variant_t(static_cast<int32_t>(ado::adPromptComplete)));
    } catch (const _com_error&) {
        // A provider without the property prompts its own way.
    }
}

// With prompt completion on, the dialog may fill in the string: accepted, the completed string is
// remembered; cancelled, the open is abandoned; otherwise the string given is opened unchanged.
void CChildFrame::OpenWithPrompt(const wxString& connectString)
{
    wxString completed = connectString;
    if (m_bPromptComplete) {
        // As a driver told to complete the login: it asks only when something is missing.
        bool cancelled = false;
        if (CConnectPromptDlg::Complete(this, completed, cancelled))
            m_strConnectString = completed;
        else if (cancelled)
            throw PromptCancelled();
    }
    // Captured by value, so the worker holds its own reference to the connection and a copy of the
    // text.
    const ado::ConnectionPtr connection = m_connection.m_pConnection;
    const std::string text = completed.utf8_string();
    if (!AwaitConnection([connection, text] { connection->Open(text); }))
        throw PromptCancelled();
}

// Gets a connection object one of three ways. A given string makes a new connection. With no
// string and not DSN-less, the data link dialog either builds a new string or (promptEdit) edits
// the current one. A DSN-less call with no string opens the existing connection object as it is.
bool CChildFrame::Connect(const std::optional<wxString>& connect, bool promptEdit)
{
    wxString message;
    try {
        if (connect) {
            m_connection.m_pConnection = ado::Connection::Create();
            m_strConnectString = *connect;
        } else if (!m_bDsnLessOpen) {
            if (!promptEdit) {
                wxString connectString;
                if (CDataLinkDlg::PromptNew(this, connectString)) {
                    m_connection.m_pConnection = ado::Connection::Create();
                    m_strConnectString = connectString;
                }
            } else {
                if (!m_connection.m_pConnection)
                    throw _com_error(E_POINTER);
                // Cancelling the edit drops the connection object, so nothing is opened and
                // Connect returns false.
                wxString connectString = m_strConnectString;
                if (CDataLinkDlg::PromptEdit(this, connectString))
                    m_strConnectString = connectString;
                else
                    m_connection.m_pConnection.reset();
            }
        }
        if (m_connection.m_pConnection) {
            wxBusyCursor wait;
            SetMainStatusText(kEstablishing);
            if (m_bDsnLessOpen)
                SetPromptProperty();
            const wxString connectString = m_strConnectString;
            // The login timeout is applied before each open, including the retry.
            m_pExecution->Transactions().Session().ApplyLoginTimeout();
            try {
                OpenWithPrompt(connectString);
            } catch (const _com_error&) {
                if (m_bDsnLessOpen)
                    throw;
                const wxString retry = wxString::FromUTF8(MakeRetryConnectString(connectString.utf8_string()));
                if (RetryWithPromptProperty(connectString.utf8_string()))
                    SetPromptProperty();
                m_strConnectString = retry;
                OpenWithPrompt(retry);
            }
        }
    } catch (const PromptCancelled&) {
        message = "Operation was canceled.";
    } catch (const _com_error& e) {
        message = GetConnectionErrorText(m_connection.m_pConnection.get(), e);
    } catch (...) {
        message = kErrorsOccurred;
    }

    // Retry is offered only for a connection object that did not open with a message that is not a
    // cancelled prompt's. The nested Connect edits the remembered string, and its result is read
    // again below from the connection's state.
    if (m_connection.m_pConnection && !IsConnectionOpen() && !message.empty() &&
        !IsCancelledPromptText(message.utf8_string())) {
        if (TVMessageBox(message, TV_RETRY_CANCEL | wxICON_QUESTION, this) == wxID_RETRY)
            Connect(std::nullopt, true);
    }
    return m_connection.m_pConnection && IsConnectionOpen();
}

// Returns false with no connection object, with the open bit clear, or when the state cannot be
// read.
bool CChildFrame::IsConnectionOpen() const
{
    try {
        return m_connection.m_pConnection && (m_connection.m_pConnection->GetState() & ado::adStateOpen) != 0;
    } catch (const _com_error&) {
        // A connection that cannot tell its state is of no use as an open one.
        return false;
    }
}

// Returns the provider's string when it gives a non-empty one, and the string the window opened
// with otherwise.
wxString CChildFrame::GetConnectionString() const
{
    if (m_connection.m_pConnection) {
        try {
            const wxString text = wxString::FromUTF8(m_connection.m_pConnection->GetConnectionString());
            if (!text.empty())
                return text;
        } catch (const _com_error&) {
            // The string the window opened with serves instead.
        }
    }
    return m_strConnectString;
}

// Only the CConnectionInfo part of m_connection is replaced, so the window's other settings stay.
// The quote characters are pushed to the schema pane explicitly. The ok flag is only passed
// through.
bool CChildFrame::LoadConnectionInfo(const CConnectionInfo& read, bool ok, const std::optional<wxString>& database)
{
    static_cast<CConnectionInfo&>(m_connection) = read;
    OnQuotesChanged();
    FillDatabaseList(database);
    return ok;
}

void CChildFrame::OnQuotesChanged()
{
    if (m_pSchemaView) {
        m_pSchemaView->m_strQuotePrefix = m_connection.m_strQuotePrefix;
        m_pSchemaView->m_strQuoteSuffix = m_connection.m_strQuoteSuffix;
    }
}

// The new window starts on the database selected here; without a host nothing is opened and null
// is returned.
CTorvaneDoc* CChildFrame::OpenWindowOnSameConnection(const std::optional<wxString>& path)
{
    const wxString database = m_wndDatabaseList->GetStringSelection();
    // The string this window opened with: the provider's own leaves the password out, and the
    // new window would ask for the login again.
    const wxString connectString = m_strConnectString.empty() ? GetConnectionString() : m_strConnectString;
    if (!m_pHost)
        return nullptr;
    return m_pHost->NewQueryWindow(connectString, path, database);
}

// This window is activated first. The loop stops at the first file whose window could not be made,
// and windows are cascaded once more than one connection exists.
void CChildFrame::OpenDroppedFiles(const std::vector<wxString>& files)
{
    try {
        Activate();
        for (const wxString& file : files) {
            if (!OpenWindowOnSameConnection(file))
                break;
            if (m_pHost && m_pHost->GetConnectionCount() > 1)
                m_pHost->CascadeWindows();
        }
    } catch (...) {
        TVMessageBox(kErrorsOccurred, wxOK | wxICON_STOP, this);
    }
}

void CChildFrame::DropFiles(const std::vector<wxString>& files)
{
    // Opening windows from inside the drop would nest the new windows' connection prompts in it.
    CallAfter([this, files] { OpenDroppedFiles(files); });
}

// Any exception while making the window shows the low-resources message.
void CChildFrame::OnNewConnectionWindow(wxCommandEvent&)
{
    try {
        OpenWindowOnSameConnection(std::nullopt);
    } catch (...) {
        TVMessageBox(kLowResources, wxOK | wxICON_STOP, this);
    }
}

void CChildFrame::OnUpdateNewConnectionWindow(wxUpdateUIEvent& event)
{
    event.Enable(IsConnectionOpen());
}

// ---- Runs and workers ----

void CChildFrame::CancelQueryBatch()
{
    m_pExecution->CancelQueryBatch();
}

// A stop is requested only while a Find in Files search runs.
void CChildFrame::StopFindInFiles()
{
    if (m_pRunState->IsSearching())
        m_pRunState->RequestStop();
}

wxString CChildFrame::GetLastExecutedSql() const
{
    return m_pExecution->View().m_strSqlText;
}

void CChildFrame::CloseWhenRunEnds()
{
    m_pExecution->CloseWhenRunEnds();
}

// The run state is stopped directly and its mailbox closed when no execution object was made.
bool CChildFrame::StopWorkers(std::chrono::milliseconds budget)
{
    if (!m_pExecution) {
        // Gone before its run was made: no worker can have started.
        m_pRunState->RequestStop();
        GetMailbox().Close();
        return true;
    }
    return m_pExecution->StopWorkers(budget);
}

// The guard counts nested loops for as long as it lives; DecideClose and Destroy both defer while
// the count is above zero.
CChildFrame::CNestedLoop::CNestedLoop(CChildFrame& frame) : m_frame(frame)
{
    m_frame.BeginNestedLoop();
}

CChildFrame::CNestedLoop::~CNestedLoop()
{
    m_frame.EndNestedLoop();
}

// Only the outermost loop's end acts. A deferred Destroy wins over a deferred Close, and both run
// after the loop has unwound, through CallAfter.
void CChildFrame::EndNestedLoop()
{
    if (--m_nNestedLoops > 0)
        return;
    CChildFrame* frame = this;
    if (m_bDestroyDeferred)
        CallAfter([frame] { frame->Destroy(); });
    else if (m_bCloseDeferred)
        CallAfter([frame] {
            // Cleared before closing, so a later nested loop's end does not close again.
            frame->m_bCloseDeferred = false;
            frame->Close();
        });
}

// ---- Closing and destruction ----

void CChildFrame::OnClose(wxCloseEvent& event)
{
    // The run state is read afresh and decided again after each step, because cancelling or
    // stopping changes what DecideClose sees. The loop ends only when the recordset is closed or
    // the close is allowed; every other way out vetoes.
    if (event.CanVeto()) {
        for (bool decided = false; !decided;) {
            const CQueryRunState& run = *m_pRunState;
            const CCloseState state{run.IsExecuting(), run.IsCancelling(), run.IsStopRequested(),
                                    run.IsSearching(), m_nNestedLoops > 0};
            switch (DecideClose(state)) {
            case CloseStep::AskCancelQuery:
                if (TVMessageBox("Are you sure you wish to cancel this query?", wxYES_NO | wxICON_QUESTION, this) !=
                    wxID_YES) {
                    event.Veto();
                    return;
                }
                {
                    wxBusyCursor wait;
                    CancelQueryBatch();
                }
                break;
            case CloseStep::AskStopSearch:
                if (TVMessageBox("Are you sure you wish to stop this Find in Files operation?",
                                 wxYES_NO | wxICON_QUESTION, this) != wxID_YES) {
                    event.Veto();
                    return;
                }
                StopFindInFiles();
                SetFindStatusText("Find in files canceled");
                break;
            case CloseStep::StayOpen:
                event.Veto();
                return;
            case CloseStep::Defer:
                m_bCloseDeferred = true;
                event.Veto();
                return;
            case CloseStep::CloseRecordset: {
                wxBusyCursor wait;
                try {
                    if (m_connection.m_pRecordset && m_connection.m_pRecordset->GetState() != ado::adStateClosed)
                        m_connection.m_pRecordset->Close();
                } catch (const _com_error&) {
                    // The window closes either way, and its recordset with it.
                }
                decided = true;
                break;
            }
            case CloseStep::Close:
                decided = true;
                break;
            }
        }
    }
    // Pending transactions can still keep the window open.
    if (event.CanVeto() && !m_pExecution->Transactions().ConfirmPendingTransactions()) {
        event.Veto();
        return;
    }
    // Set before CloseView, so that file checks stop during the close. On a veto the flag is
    // cleared, and a window not in autocommit, with transactions on, begins a transaction again.
    m_pRunState->SetClosing(true);
    if (CloseView(event)) {
        Destroy();
    } else {
        event.Veto();
        m_pRunState->SetClosing(false);
        if (!m_connection.m_bAutoCommit && m_connection.m_bTransactions)
            m_pExecution->Transactions().BeginTransaction(true);
    }
}

bool CChildFrame::Destroy()
{
    // Reports success while the destroy waits. The stop request ends the nested loop, and
    // EndNestedLoop then calls Destroy again.
    if (m_nNestedLoops > 0) {
        // Never under the window's own loop: the loop stops, and the window goes once it has unwound.
        m_pRunState->RequestStop();
        m_bDestroyDeferred = true;
        return true;
    }
    OnDestroy();
    // A window whose connection never opened had no tab, and the tab library destroys only
    // windows that have one.
    if (wxAuiMDIParentFrame* parent = GetMDIParentFrame();
        parent && parent->GetClientWindow()->GetPageIndex(this) == wxNOT_FOUND) {
        // The view is detached and the window is queued for deletion once only, so it is never
        // deleted twice.
        SetView(nullptr);
        if (!wxPendingDelete.Member(this))
            wxPendingDelete.Append(this);
        return true;
    }
    return CChildFrameBase::Destroy();
}

// Runs at most once, whether from Destroy or the destructor. The closing flag is set before
// StopWorkers, and the recordset reference is dropped before the connection's.
void CChildFrame::OnDestroy()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    m_paneTimer.Stop();
    wxBusyCursor wait;
    if (m_pExecution && m_pExecution->Grids().Count() > 0)
        SetMainStatusText("Please wait...");
    m_pRunState->SetClosing(true);
    const bool allStopped = StopWorkers();
    if (m_pExecution)
        m_pExecution->OnDestroy();

    m_connection.m_pRecordset.reset();
    if (m_connection.m_pConnection) {
        // A worker that did not stop in time, or a catalog read the user stopped that still
        // waits in the driver, uses the connection: it keeps its own reference and the
        // connection closes when that worker lets it go, never under a statement still in use.
        if (allStopped && !m_pRunState->IsCatalogReadOut()) {
            try {
                if (m_connection.m_pConnection->GetState() & ado::adStateOpen)
                    m_connection.m_pConnection->Close();
            } catch (const _com_error&) {
                // The window is going: releasing the connection below ends it regardless.
            }
        }
        m_connection.m_pConnection.reset();
    }
    // The document forgets its frame only while that frame is still this one.
    if (CTorvaneDoc* doc = GetQueryDoc(); doc && doc->GetFrame() == this)
        doc->SetFrame(nullptr);
    if (m_pHost) {
        m_pHost->ForgetMenuBar(GetMenuBar());
        m_pHost->RemoveQueryWindow(this);
    }
    SetMainStatusText(wxString());
}

// ---- Focus, keys and the file behind the document ----

wxWindow* CChildFrame::PaneOf(wxWindow* window) const
{
    // Walks up from the window to the frame and returns the first of the three panes met, or null
    // for a window outside them.
    for (wxWindow* w = window; w && w != this; w = w->GetParent()) {
        if (w == m_pSchemaView || w == m_pEditorPane || w == m_pResultView)
            return w;
    }
    return nullptr;
}

void CChildFrame::ActivatePaneWindow(wxWindow* pane)
{
    if (!pane)
        return;
    m_pActivePane = pane;
    // The editor pane gives the focus to its editor control rather than to the panel itself.
    if (pane == m_pEditorPane && m_pEditorWindow)
        m_pEditorWindow->SetFocus();
    else
        pane->SetFocus();
}

// Remembers the pane and the control that took the focus; OnCharHook and OnActivate use them.
void CChildFrame::OnChildFocus(wxChildFocusEvent& event)
{
    event.Skip();
    if (wxWindow* pane = PaneOf(event.GetWindow())) {
        m_pActivePane = pane;
        m_pLastFocus = event.GetWindow();
    }
}

void CChildFrame::OnCharHook(wxKeyEvent& event)
{
    // The key is described as a plain value for RouteQueryWindowKey, including whether the focus
    // is in the database list or one of its children.
    CQueryKey key;
    key.keyCode = event.GetKeyCode();
    key.ctrl = event.ControlDown();
    key.shift = event.ShiftDown();
    key.alt = event.AltDown();
    wxWindow* focus = wxWindow::FindFocus();
    for (wxWindow* w = focus; w && w != this; w = w->GetParent())
        if (w == m_wndDatabaseList)
            key.inDatabaseList = true;
    key.executing = m_pRunState->IsExecuting();
    key.findInFiles = m_pRunState->IsSearching();
    key.gridCount = m_pExecution->Grids().Count();
    // The update-UI round trip for Refresh is made only for F8.
    key.refreshEnabled = key.keyCode == WXK_F8 && IsCommandEnabled(*GetEventHandler(), ID_REFRESH);

    const CQueryKeyRoute route = RouteQueryWindowKey(key);
    // Sends the list's own change event, as if the user had picked the entry, so that switching
    // the database runs through the list's handler.
    const auto switchDatabase = [this] {
        wxCommandEvent change(wxEVT_COMBOBOX, ID_DATABASE_LIST);
        change.SetEventObject(m_wndDatabaseList);
        change.SetInt(m_wndDatabaseList->GetSelection());
        change.SetString(m_wndDatabaseList->GetValue());
        m_wndDatabaseList->GetEventHandler()->ProcessEvent(change);
    };
    switch (route.action) {
    case QueryKeyAction::None:
        event.Skip();
        return;
    case QueryKeyAction::Refuse:
        return;
    case QueryKeyAction::SelectDatabase:
        // A negative index means no entry starts with the character; the key then goes on to the
        // control.
        if (m_wndDatabaseList->SelectNextByFirstChar(wxString(route.character)) >= 0) {
            switchDatabase();
            return;
        }
        event.Skip();
        return;
    case QueryKeyAction::ReturnFocus:
    case QueryKeyAction::ReturnFocusAndSwitch: {
        wxWindow* pane = m_pActivePane ? m_pActivePane : m_pEditorPane;
        // For F5 the focus goes to the other of the editor and results panes: from the results it
        // goes to the editor, from any other pane to the results.
        if (route.activateForF5)
            pane = pane == m_pResultView ? static_cast<wxWindow*>(m_pEditorPane) : m_pResultView;
        ActivatePaneWindow(pane);
        if (route.action == QueryKeyAction::ReturnFocusAndSwitch) {
            switchDatabase();
            return;
        }
        event.Skip();
        return;
    }
    case QueryKeyAction::Command: {
        // Sent to the main window's handler when the route asks for it and the window has a
        // parent; otherwise to this window's.
        wxEvtHandler* target = route.mainFrameCommand && GetMDIParentFrame() ? GetMDIParentFrame()->GetEventHandler()
                                                                          : GetEventHandler();
        // A key whose command does nothing now goes on to the control with the focus.
        if (!IsCommandEnabled(*target, route.commandId)) {
            event.Skip();
            return;
        }
        // Queued rather than processed, so the command runs after the key's own handling has
        // finished.
        wxQueueEvent(target, new wxCommandEvent(wxEVT_MENU, route.commandId));
        return;
    }
    }
}

// Counts as enabled only when some handler processed the update and either left enabling alone or
// enabled it; with no handler the command counts as disabled.
bool CChildFrame::IsCommandEnabled(wxEvtHandler& target, int id)
{
    wxUpdateUIEvent update(id);
    update.SetEventObject(this);
    return target.ProcessEvent(update) && (!update.GetSetEnabled() || update.GetEnabled());
}

void CChildFrame::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    if (!event.GetActive())
        return;
    // The tabs hand the focus to the window as a whole once it is active; the window that had
    // it (or was just clicked) takes it back.
    wxWeakRef<wxWindow> focus = m_pLastFocus.get();
    CallAfter([this, focus] {
        // Focus is restored only when it has gone to some other window inside this frame and the
        // frame is not destroyed; the file check runs either way.
        if (focus && !m_bDestroyed && wxWindow::FindFocus() != focus && IsDescendant(wxWindow::FindFocus()))
            focus->SetFocus();
        CheckFileChanged();
    });
}

void CChildFrame::OnMainFrameActivate(wxActivateEvent& event)
{
    event.Skip();
    // Only the active child checks its file when the main window is activated.
    if (event.GetActive() && GetMDIParentFrame() && GetMDIParentFrame()->GetActiveChild() == this)
        CallAfter([this] { CheckFileChanged(); });
}

void CChildFrame::CheckFileChanged()
{
    // Re-entry is refused, because activations raised while its message box is shown come back
    // here. No check runs while closing or destroyed, or for a document without a file.
    if (m_bCheckingFile || m_pRunState->IsClosing() || m_bDestroyed)
        return;
    CTorvaneDoc* doc = GetQueryDoc();
    if (!doc || doc->GetFilename().empty())
        return;
    m_bCheckingFile = true;
    try {
        const wxString path = doc->GetFilename();
        if (FileChangedSinceAsked(doc->GetFileStatus(), CQueryFileStatus::Read(path), m_askedFileStatus)) {
            const wxString text = wxString::Format(doc->IsModified() ? kFileChangedModified : kFileChanged, path);
            if (TVMessageBox(text, wxYES_NO | wxICON_QUESTION, this) == wxID_YES) {
                wxStyledTextCtrl* edit = GetQueryView() ? GetQueryView()->GetEditCtrl() : nullptr;
                // The selection survives the reload, clamped to the new length. For example,
                // 120–150 in a reloaded file of 100 characters becomes 100–100.
                long from = 0, to = 0;
                if (edit)
                    edit->GetSelection(&from, &to);
                if (doc->OpenQueryFile(path, true)) {
                    if (edit) {
                        const long length = edit->GetLength();
                        edit->SetSelection(std::min(from, length), std::min(to, length));
                    }
                    doc->SetTitle(wxFileName(path).GetFullName());
                }
            }
        }
    } catch (...) {
        // A check that fails says nothing: the window's next activation checks again.
    }
    m_bCheckingFile = false;
}

// Returns null for a null document or for a document whose frame is not a CChildFrame.
CChildFrame* QueryFrameOf(const CTorvaneDoc* doc)
{
    return doc ? dynamic_cast<CChildFrame*>(doc->GetFrame()) : nullptr;
}
