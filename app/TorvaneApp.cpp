/*
 * Runs the window program from start to finish. OnInit first hands a file to an already running
 * copy when it can. Otherwise InitInstance checks the system, sets up the settings store, the
 * document manager, the recent lists and the main frame, and then runs either the startup action
 * or the command line. Files arrive from the command line, File Open and the instance channel, and
 * each ends in a new query window, a window on the active connection, or OpenDocumentFile. OnExit
 * and a failed start both pass through ExitInstance and then ShutDown. Exceptions from the main
 * loop are reported and the loop continues.
 */
#include "TorvaneApp.h"

#include "AboutDlg.h"
#include "ado/ConnectionString.h"
#include "AppStrings.h"
#include "CommandLineMessages.h"
#include "common/CommandIds.h"
#include "common/FileHelpers.h"
#include "common/SettingsTable.h"
#include "common/UnexpectedError.h"
#include "editor/TorvaneDoc.h"
#include "MainFrame.h"
#include "ProgramPath.h"
#include "platform/MessageBox.h"
#include "platform/MessageLog.h"
#include "platform/PrintDestinations.h"
#include "platform/PrintSetup.h"
#include "platform/ShellRegistration.h"
#include "query/ChildFrame.h"
#include "querycore/ConnectStringUtil.h"
#include "querycore/DataLinkFile.h"
#include "querycore/PageFileUsage.h"
#include "RecentFileHistory.h"
#include "TorvaneCommandLineInfo.h"
#include "TorvaneDocManager.h"
#include "TorvaneDocTemplate.h"
#include "UserLocale.h"
#include "WindowPlacement.h"

#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/filefn.h>
#include <wx/printdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <cstdio>

namespace {

// System information tools of the desktops, in order of preference.
const char* const kSystemInfoTools[] = {"hardinfo", "gnome-system-monitor", "plasma-systemmonitor",
                                        "xfce4-taskmanager"};

// The path inside "[open(\"path\")]"; empty when there is none. A path may itself hold a
// double quote, so the command's closing "\")]" ends it when present.
wxString PathOfOpenCommand(const wxString& command)
{
    // Mid(7) skips the seven characters of the prefix [open(". For example, [open("/q/a.sql")]
    // leaves /q/a.sql")], and the closing trio is cut off to give /q/a.sql.
    wxString rest = command.Mid(7);
    if (rest.EndsWith("\")]"))
        return rest.Left(rest.length() - 3);
    // Without the closing trio, the path ends at the first quote. For example, [open("/q/a"x gives
    // /q/a. With no quote at all, the result is empty.
    size_t quote = rest.find('"');
    if (quote == wxString::npos)
        return wxString();
    return rest.Left(quote);
}

// What was copied (the clipboard's and the editor's selected text, the primary selection) stays
// with the clipboard until the display takes it back, which it never does once the program has
// gone: both are given up here, so that the clipboard deletes what it held. When another program
// took one over, the display's notice may still wait among the events; handling it deletes the rest.
void ReleaseClipboard()
{
    wxClipboard* clipboard = wxClipboard::Get();
    // The primary selection is given up first and then the clipboard. Either one is cleared only
    // if it can be opened.
    for (bool primary : {true, false}) {
        clipboard->UsePrimarySelection(primary);
        if (clipboard->Open()) {
            clipboard->Clear();
            clipboard->Close();
        }
    }
    // The guarantor provides an event loop if none is active. Yielding only clipboard events
    // handles the display's pending notices without dispatching any other event.
    wxEventLoopGuarantor loop;
    wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_CLIPBOARD);
}

} // namespace

CTorvaneApp::CTorvaneApp()
    : m_services(startup::Services::Default()), m_nCmdShow(SW_SHOWNORMAL), m_fnPageFileUsage(GetPageFileUsagePercent)
{
    SetAppName("torvane");
    SetAppDisplayName("Torvane");
    SetVendorName("Ostrevan");
    Bind(wxEVT_MENU, &CTorvaneApp::OnFileOpen, this, ID_FILE_OPEN);
    Bind(wxEVT_MENU, &CTorvaneApp::OnFilePrintSetup, this, ID_FILE_PRINT_SETUP);
    Bind(wxEVT_MENU, &CTorvaneApp::OnAppAbout, this, ID_APP_ABOUT);
    // About is enabled unconditionally.
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, ID_APP_ABOUT);
}

CTorvaneApp::~CTorvaneApp() = default;

bool CTorvaneApp::OnInit()
{
    std::vector<wxString> args;
    // argv[0], the program's own path, is left out of the arguments kept.
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    SetCommandLine(args);

    // A second start with a file hands it to the program already running and ends.
    if (std::optional<wxString> path = ShellFileArgument()) {
        if (CInstanceChannel::SendCommand("[open(\"" + *path + "\")]")) {
            m_bHandedOver = true;
            // Returning true lets OnRun see m_bHandedOver and end at once with status 0.
            return true;
        }
    }
    if (!InitInstance()) {
        // The library does not call OnExit when OnInit fails, so the same cleanup runs here before
        // returning false.
        ExitInstance();
        ShutDown();
        return false;
    }
    return true;
}

int CTorvaneApp::OnRun()
{
    if (m_bHandedOver)
        return 0;
    const int code = wxApp::OnRun();
    // A nonzero code from the loop takes precedence. Otherwise the status is 1 if any command-line
    // run reported failure. For example, a loop code of 0 plus one failed run gives 1.
    return code != 0 ? code : m_nExitCode;
}

void CTorvaneApp::OnCommandLineRunEnded(bool failed)
{
    // A failure is never reset, so a later successful run still leaves the status at 1.
    if (failed)
        m_nExitCode = 1;
}

int CTorvaneApp::OnExit()
{
    int code = ExitInstance();
    ShutDown();
    return code;
}

void CTorvaneApp::OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                                  const wxChar* msg)
{
    const wxString condition(cond);
    // An assertion whose condition text holds this phrase is dropped without output. Every other
    // assertion is printed as a single line on standard error, and nothing more is done.
    if (condition.Contains("itemid < 0x7fff"))
        return;
    std::fprintf(stderr, "%s(%d): assert \"%s\" failed in %s(): %s\n", wxString(file).utf8_str().data(), line,
                 condition.utf8_str().data(), wxString(func).utf8_str().data(), wxString(msg).utf8_str().data());
}

bool CTorvaneApp::OnExceptionInMainLoop()
{
    const std::exception_ptr error = std::current_exception();
    LogUnexpectedError("main loop", error);
    TVMessageBox(UnexpectedErrorText(error), wxOK | wxICON_STOP);
    // Returning true keeps the main loop running after the error has been logged and shown.
    return true;
}

void CTorvaneApp::ProcessPendingEvents()
{
    // Each exception is reported and processing resumes with the events still pending. The method
    // returns only after a pass that completes without throwing.
    for (;;) {
        try {
            wxApp::ProcessPendingEvents();
            return;
        } catch (...) {
            OnExceptionInMainLoop();
        }
    }
}

int CTorvaneApp::ExitInstance()
{
    try {
        // A start that only unregistered the program leaves the stored recent file list untouched.
        if (!m_bUnregistered)
            SaveRecentFileList();
        return wxApp::OnExit();
    } catch (...) {
        // On the way out there is no one left to tell; the stored list stays as it was.
        return 0;
    }
}

std::optional<wxString> CTorvaneApp::ShellFileArgument() const
{
    CTorvaneCommandLineInfo info;
    command_line::ParseArguments(m_args, info);
    // A path is given only for a file-open command naming an existing file. It is made absolute
    // because the running copy resolves paths from its own working folder.
    if (info.m_nShellCommand != CCommandLineInfo::FileOpen || !wxFileName::FileExists(info.m_strFileName))
        return std::nullopt;
    wxFileName fn(info.m_strFileName);
    fn.MakeAbsolute();
    return fn.GetFullPath();
}

bool CTorvaneApp::InitInstance()
{
    // Before any window or worker: the locale is the process's.
    user_locale::Adopt();
    // The previous log target returned by SetActiveTarget is deleted here.
    delete wxLog::SetActiveTarget(new CMessageLog);
    {
        wxBusyCursor wait;
        if (!CheckOsVersion())
            return false;
        // The COM stand-in and the linked-in grid need no initialisation of their own here.

        wxString raw;
        // The arguments are joined with single spaces. For example, "a.sql" and "-Unregister" give
        // "a.sql -Unregister", in which IsUnregisterRequested matches case-insensitively.
        for (const wxString& arg : m_args)
            raw += (raw.empty() ? "" : " ") + arg;
        // In unregister mode, the ADO and grid checks and the two extra recent lists are skipped.
        m_bUnregisterMode = startup::IsUnregisterRequested(raw);
        if (!m_bUnregisterMode) {
            if (!CheckAdoInstalled()) {
                TVMessageBox(strings::kAdoMissing, wxOK | wxICON_STOP);
                return false;
            }
            if (!CheckGridRegistered()) {
                TVMessageBox(strings::kGridNotRegistered, wxOK | wxICON_STOP);
                return false;
            }
        }

        // Every setting lives in the one store from here on.
        CSettingsStore::Get();
        m_bMsInfoFound = FindMsInfoPath();

        m_pDocManager = new CTorvaneDocManager;
        // The manager must exist before the recent file list is loaded, because the history is the
        // one the manager holds.
        m_pDocManager->Initialize();
        LoadRecentFileList();

        if (!m_bUnregisterMode) {
            // Each list gets its own first command id and a maximum size read from the settings.
            // GetList(0) on this manager later returns the data link list.
            m_mruDataLinkFiles.AddList(std::make_unique<CMruFileList>(
                ID_MRU_DATA_LINK_FIRST, settings::RecentDataLinkFiles, settings::ReadInt(settings::MaxDlkFiles)));
            m_mruDsnLessLogins.AddList(std::make_unique<CMruFileList>(
                ID_MRU_DSN_LESS_FIRST, settings::RecentDsnLessLogins, settings::ReadInt(settings::MaxDsnLessLogins)));
        }

        m_pDocTemplate = new CTorvaneDocTemplate(m_pDocManager, nullptr);

        m_pMainFrame = new CMainFrame;
        // If the frame cannot be created, InitInstance fails and OnInit's cleanup runs.
        if (!m_pMainFrame->Create(m_pDocManager))
            return false;
        m_pDocTemplate->SetMainFrame(m_pMainFrame);
        SetTopWindow(m_pMainFrame);
        // From here on a window is up: a settings write that finds another copy holding the
        // file's lock gives up before the window would stop painting.
        CSettingsStore::Get().SetLockWait(CSettingsStore::kWindowLockWait);

        m_pMainFrame->DragAcceptFiles(true);
        m_channel.Listen([this](const wxString& command) {
            // The frame may already be destroyed when a command arrives, because
            // OnMainFrameDestroyed clears m_pMainFrame. Such commands are dropped.
            if (m_pMainFrame)
                m_pMainFrame->OnDDEExecute(command);
        });
        // A nonzero setting registers the program as the default editor again at every start.
        if (settings::ReadInt(settings::DefaultEditor) != 0)
            SetDefaultEditor(true);
    }

    // With no arguments, the saved window placement is restored and the configured startup action
    // runs. Anything else is handled by ParseCommandLineOptions.
    if (m_args.empty()) {
        RestoreWindowPlacement(*m_pMainFrame, m_nCmdShow);
        RunStartupAction();
        return true;
    }
    return ParseCommandLineOptions();
}

void CTorvaneApp::OnMainFrameDestroyed(CMainFrame* frame)
{
    // Only the frame recorded here clears the pointers; any other frame's destruction is ignored.
    if (m_pMainFrame != frame)
        return;
    m_pMainFrame = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->SetMainFrame(nullptr);
}

void CTorvaneApp::ShutDown()
{
    // The channel is stopped first so that no open command arrives during teardown. Each MRU
    // manager's Reset saves its lists before dropping them.
    m_channel.Stop();
    m_mruDataLinkFiles.Reset();
    m_mruDsnLessLogins.Reset();
    // Documents first, so that their windows close while the main frame still stands.
    if (m_pDocManager)
        m_pDocManager->CloseDocuments(true);
    if (m_pMainFrame) {
        // Destroy only queues a top-level window for deletion. DeletePendingObjects deletes it
        // now, while the document manager it was created with still exists.
        m_pMainFrame->Destroy();
        SetTopWindow(nullptr);
        DeletePendingObjects();
    }
    if (m_pDocManager) {
        delete m_pDocManager;
        m_pDocManager = nullptr;
        // The template pointer is dropped together with the manager it was registered with. Each
        // step checks its pointer, so a start that never made the frame or manager shuts down too.
        m_pDocTemplate = nullptr;
    }
    ReleaseClipboard();
}

bool CTorvaneApp::CheckOsVersion()
{
    // IsOsVersionSupported requires kernel 3.2 or later and toolkit major version 3 or later. For
    // example, a release of "5.15.0-91" with GTK 3 passes, and "3.1.0" fails.
    if (startup::IsOsVersionSupported(m_services.kernelRelease(), m_services.gtkMajor()))
        return true;
    TVMessageBox(strings::kSystemRequirements, wxOK | wxICON_INFORMATION);
    return false;
}

bool CTorvaneApp::CheckAdoInstalled()
{
    try {
        wxString version;
        if (!m_services.adoVersion(version))
            return false;
        // The trimmed version is kept for the About dialog even when the check then refuses it. An
        // exception counts as ADO missing.
        version.Trim(true).Trim(false);
        m_strAdoVersion = version;
        return startup::IsAdoVersionAccepted(version);
    } catch (...) {
        return false;
    }
}

bool CTorvaneApp::CheckGridRegistered()
{
    try {
        return m_services.gridAvailable();
    } catch (...) {
        return false;
    }
}

bool CTorvaneApp::FindMsInfoPath()
{
    wxPathList path;
    path.AddEnvList("PATH");
    // The first tool found on PATH, in the order of kSystemInfoTools, is used. If none is found,
    // the path is cleared and false is returned.
    for (const char* tool : kSystemInfoTools) {
        wxString found = path.FindAbsoluteValidPath(tool);
        if (!found.empty()) {
            m_strMsInfoPath = found;
            return true;
        }
    }
    m_strMsInfoPath.clear();
    return false;
}

void CTorvaneApp::LoadRecentFileList()
{
    // The list is loaded only when the manager's history is a CRecentFileHistory; any other
    // history is left alone.
    if (auto* history = dynamic_cast<CRecentFileHistory*>(m_pDocManager->GetFileHistory()))
        history->Load();
}

void CTorvaneApp::SaveRecentFileList()
{
    // The manager may be gone or never created, so it is checked before its history is looked up.
    if (auto* history = dynamic_cast<CRecentFileHistory*>(m_pDocManager ? m_pDocManager->GetFileHistory() : nullptr))
        history->Save();
}

void CTorvaneApp::RunStartupAction()
{
    // Setting 0 opens an empty query window, 1 asks for a data link file with no path given, and 3
    // connects with the stored DSN-less login. Any other value, including 2, does nothing here.
    switch (settings::ReadInt(settings::Startup)) {
    case 0:
        m_pMainFrame->NewQueryWindow();
        break;
    case 1:
        m_pMainFrame->ConnectWithDataLinkFile(wxString());
        break;
    case 3:
        m_pMainFrame->m_strDsnLessLogin = settings::ReadString(settings::StartupDsnLessString);
        m_pMainFrame->NewQueryWindow(
            wxString::FromUTF8(BuildMsdasqlConnectString(m_pMainFrame->m_strDsnLessLogin.utf8_string())));
        break;
    default:
        break;
    }
}

bool CTorvaneApp::ParseCommandLineOptions()
{
    CTorvaneCommandLineInfo info;
    switch (command_line::TriageArguments(m_args, info)) {
    case command_line::Triage::Unregistered:
        // m_bUnregistered makes ExitInstance skip saving the recent file list. Returning false
        // ends the start.
        m_bUnregistered = true;
        return false;
    case command_line::Triage::Ended:
        return false;
    case command_line::Triage::ShellCommand:
        RestoreWindowPlacement(*m_pMainFrame, m_nCmdShow);
        m_pMainFrame->Update();
        if (info.m_nShellCommand == CCommandLineInfo::FileOpen)
            OpenDocumentFile(info.m_strFileName);
        return true;
    case command_line::Triage::Request:
        break;
    }
    return ProcessCommandLineOptions(info);
}

bool CTorvaneApp::ProcessCommandLineOptions(const CTorvaneCommandLineInfo& info)
{
    const CommandLineRequest request = info.GetRequest();
    RestoreWindowPlacement(*m_pMainFrame, m_nCmdShow);
    m_pMainFrame->Update();

    wxString connect = request.connectString;
    // A data link file replaces any connection string on the command line. If nothing can be read
    // from the file, the start carries on without opening a window.
    if (!request.dataLinkFile.empty()) {
        connect = DataLinkFile::ConnectFromCommandLine(request.dataLinkFile);
        if (connect.empty())
            return true;
    }
    // A string too long for any connection is refused as such; without a provider the data link
    // dialog asks for the connection.
    if (connect.utf8_string().size() > ado::detail::kMaxConnectionStringLength) {
        TVMessageBox(wxString::FromUTF8(ConnectStringFault(connect.utf8_string())), wxOK | wxICON_STOP);
        return true;
    }
    std::optional<wxString> connectString;
    // Only a string that names a provider is passed on. Otherwise connectString stays empty and
    // the window asks for the connection.
    if (HasProviderKeyword(connect.utf8_string()))
        connectString = connect;

    wxDocument* doc = request.files.empty()
                          ? m_pMainFrame->NewQueryWindow(connectString)
                          : OpenFilesFromCommandLine(connectString, request.files, request.execute, request.batch);
    // The data link file is added to the recent list only when a window was actually opened with
    // it.
    if (doc && !request.dataLinkFile.empty())
        if (CMruFileList* list = m_mruDataLinkFiles.GetList(0))
            list->Add(request.dataLinkFile);
    return true;
}

namespace {

CChildFrame* WindowOf(wxDocument* doc)
{
    auto* queryDoc = dynamic_cast<CTorvaneDoc*>(doc);
    return QueryFrameOf(queryDoc);
}

} // namespace

wxDocument* CTorvaneApp::OpenFilesFromCommandLine(const std::optional<wxString>& connect,
                                                  const std::vector<wxString>& files, bool execute,
                                                  const std::optional<CommandLineBatch>& batch)
{
    wxDocument* last = nullptr;
    bool allOpened = true;
    try {
        bool first = true;
        // The first file opens a new window with the connection. Each later file opens on the same
        // connection as the previous file's window. The loop stops at the first file that fails to
        // open.
        for (const wxString& file : files) {
            wxDocument* doc = nullptr;
            // The window just opened is the active one, also before the desktop has said so.
            if (first)
                doc = m_pMainFrame->NewQueryWindow(connect, file);
            else if (CChildFrame* active = WindowOf(last))
                doc = active->OpenWindowOnSameConnection(file);
            first = false;
            if (!doc) {
                allOpened = false;
                break;
            }
            last = doc;
            // Once more than one connection is open, the windows are cascaded after each file.
            if (m_pMainFrame->GetConnectionCount() > 1)
                m_pMainFrame->CascadeWindows();
        }
    } catch (...) {
        allOpened = false;
        TVMessageBox(strings::kErrorsOccurred, wxOK | wxICON_STOP);
    }
    // Files opened after the data link dialog asked for the connection are only opened.
    if (!connect)
        execute = false;
    // Nothing runs if any file failed or execution was not asked for. The last document opened is
    // still returned, so the caller can record the data link file.
    if (!allOpened || !execute || !last)
        return last;

    std::vector<CChildFrame*> runs;
    // A batch with an output path runs only the last file's window. Otherwise every query window
    // runs.
    if (batch && !batch->outputPath.empty()) {
        if (CChildFrame* active = WindowOf(last))
            runs.push_back(active);
    } else {
        runs = m_pMainFrame->GetQueryWindows();
    }
    // Minimised before the runs start, so that even a run that ends at once finds the main
    // window as the command line left it.
    m_pMainFrame->MinimiseForCommandLineRun();
    for (CChildFrame* frame : runs) {
        // Each window is set to close when its run ends, and gets the batch's save options, before
        // its query starts.
        frame->CloseWhenRunEnds();
        if (batch && !batch->outputPath.empty()) {
            CSaveOptions options;
            options.format = batch->format;
            options.path = batch->outputPath.utf8_string();
            options.delimiter = batch->delimiter.utf8_string();
            options.exportToExcel = batch->openInExcel;
            options.publish = batch->publish;
            frame->GetSaveAs().SetSaveOptions(options);
        }
        frame->GetExecution().ExecuteQuery();
        frame->Refresh();
    }
    return last;
}

wxDocument* CTorvaneApp::OpenDocumentFile(const wxString& file)
{
    wxBusyCursor wait;
    wxFileName full(file);
    // The path is made absolute so that the title and the recent file list show the full file.
    full.MakeAbsolute();
    const wxString path = full.GetFullPath();
    try {
        if (!m_pMainFrame)
            return nullptr;
        CChildFrame* active = m_pMainFrame->GetActiveQueryWindow();
        // With no active query window, the file opens in a new window with no connection.
        if (!active)
            return m_pMainFrame->NewQueryWindow(std::nullopt, path);
        auto* doc = dynamic_cast<CTorvaneDoc*>(active->GetDocument());
        if (!doc)
            return nullptr;
        active->ClosePrintPreview();
        const wxString title = doc->GetTitle();
        // If the user declines to save or discard changes, the open stops and the document is left
        // as it was.
        if (!doc->OnSaveModified())
            return nullptr;
        // A program forced shut while the file goes in takes the document with it.
        const wxWeakRef<CTorvaneDoc> kept(doc);
        if (!doc->OnOpenDocument(path)) {
            // If opening fails, the old title is restored on the document and the window, but only
            // if the document still exists.
            if (kept) {
                doc->ApplyTitle(title);
                active->SetTitle(title);
            }
            return nullptr;
        }
        doc->SetTitle(wxFileName(path).GetFullName());
        active->SetTitle(doc->GetTitle());
        // Only a file that opened is added to the recent file history.
        if (m_pDocManager)
            m_pDocManager->AddFileToHistory(path);
        return doc;
    } catch (...) {
        TVMessageBox(strings::kErrorsOccurred, wxOK | wxICON_STOP);
        return nullptr;
    }
}

bool CTorvaneApp::OnDDECommand(const wxString& command)
{
    try {
        // Any command other than an open command shows the usage text and is refused.
        if (!command.StartsWith("[open(\"")) {
            command_line::ShowUsage();
            return false;
        }
        if (m_pMainFrame) {
            // A minimised frame is restored, any other frame is shown, and then it is raised,
            // before the path is checked.
            if (m_pMainFrame->IsIconized())
                m_pMainFrame->Iconize(false);
            else
                m_pMainFrame->Show();
            m_pMainFrame->Raise();
        }
        const wxString path = PathOfOpenCommand(command);
        if (path.empty())
            return false;
        // When a query window is active, the file opens in a new window on that window's
        // connection. Otherwise it goes through OpenDocumentFile.
        if (CChildFrame* active = m_pMainFrame ? m_pMainFrame->GetActiveQueryWindow() : nullptr)
            return active->OpenWindowOnSameConnection(path) != nullptr;
        return OpenDocumentFile(path) != nullptr;
    } catch (...) {
        TVMessageBox(strings::kErrorsOccurred, wxOK | wxICON_STOP);
        return false;
    }
}

const wxString& CTorvaneApp::GetProgramFolder()
{
    // The folder is looked up once and cached for the rest of the run.
    if (m_strProgramFolder.empty())
        m_strProgramFolder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    return m_strProgramFolder;
}

const wxString& CTorvaneApp::GetTempFolder()
{
    return ::GetTempFolder();
}

bool CTorvaneApp::CheckPrinterAvailable()
{
    return CPrintDestinations::CheckAvailable();
}

bool CTorvaneApp::SetDefaultEditor(bool on)
{
    // The registration names the program a person starts, not this window program.
    if (on)
        return CShellRegistration::Register(ProgramPath());
    return CShellRegistration::Unregister();
}

void CTorvaneApp::OnFileOpen(wxCommandEvent&)
{
    {
        // The file goes into the active window, which shows its query again first.
        wxBusyCursor wait;
        // The busy cursor lasts only while the print preview closes, and is gone before the file
        // dialog shows.
        if (CChildFrame* active = m_pMainFrame ? m_pMainFrame->GetActiveQueryWindow() : nullptr)
            active->ClosePrintPreview();
    }
    wxFileDialog dlg(m_pMainFrame, _("Open"), wxEmptyString, wxEmptyString,
                     "Query Files (*.sql)|*.sql|All Files (*.*)|*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() == wxID_OK)
        OpenDocumentFile(dlg.GetPath());
}

void CTorvaneApp::OnAppAbout(wxCommandEvent&)
{
    // The readme is looked for in the program's folder. The dialog also gets the ADO version found
    // at start, which is empty in unregister mode.
    CAboutDlg about(m_pMainFrame, m_strAdoVersion, GetProgramFolder() + "/readme.htm", m_fnPageFileUsage);
    about.ShowModal();
}

void CTorvaneApp::OnFilePrintSetup(wxCommandEvent&)
{
    if (!CheckPrinterAvailable())
        return;
    // The dialog edits a copy of the current print data, which is written back only when OK is
    // pressed.
    wxPageSetupDialogData data(CPrintSetup::Current());
    wxPageSetupDialog dlg(m_pMainFrame, &data);
    if (dlg.ShowModal() == wxID_OK)
        CPrintSetup::Current() = dlg.GetPageSetupDialogData().GetPrintData();
}
