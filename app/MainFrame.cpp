/*
 * The main window of the program: it keeps the list of open query windows and runs their whole
 * life from the frame's side, delegating their placement as tabs and panes to the client area it
 * creates. A new window is made by its document template, held back out of the tabs while its
 * connection opens, then admitted, titled and counted, and only then given an optional file.
 * Closing cancels running batches after asking, closes the active window over and over, and, where
 * cancelled runs still go on, polls them on a timer and starts the close again once they end. It
 * also keeps the status bar's message, connection-count and lock-key fields, the window list menu,
 * the recent-file menus of every menu bar, data link files and the Go To dialog.
 */
#include "MainFrame.h"

#include "AppStrings.h"
#include "common/CommandIds.h"
#include "common/SettingsTable.h"
#include "ConnectCommands.h"
#include "editor/GotoLineDlg.h"
#include "editor/TorvaneDoc.h"
#include "MainMenuBar.h"
#include "MainStatusBar.h"
#include "MDIClientWnd.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "query/ChildFrame.h"
#include "query/CompanionCommands.h"
#include "querycore/ConnectStringUtil.h"
#include "querycore/DataLinkFile.h"
#include "querycore/PageFileUsage.h"
#include "schema/SchemaOptionsDlg.h"
#include "schema/SchemaView.h"
#include "SqlLinkCommands.h"
#include "TorvaneApp.h"
#include "TorvaneDocManager.h"
#include "TorvaneDocTemplate.h"
#include "WindowListMenu.h"
#include "WindowsDlg.h"

#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/fontenum.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// Indices of the five status bar fields made in CreateStatusBarPanes; the message field is the
// only stretchy one and is the frame's status pane, so menu help text goes there too.
enum StatusPane { kPaneMessage = 0, kPaneConnections = 1, kPaneCaps = 2, kPaneNum = 3, kPaneScroll = 4 };

// The text beside pane 1 that sets its first width.
const char* const kCountPaneSample = "Total number of connections: 8888";

// How often a close that waits for cancelled runs looks whether they have ended.
constexpr int kExitWaitMilliseconds = 100;

// Untitled windows count up over the whole run.
int g_untitledCounter = 0;

// Clears what NewQueryWindow set, however it ends.
class CNewWindowScope {
public:
    CNewWindowScope(CMainFrame& frame, bool& dsnLess) : m_frame(frame), m_dsnLess(dsnLess) {}
    // Every return path of NewQueryWindow, the early nullptr ones included, passes through here,
    // so the DSN-less flag and login never carry over into the next window and the connecting
    // message never stays behind.
    ~CNewWindowScope()
    {
        m_dsnLess = false;
        m_frame.m_strDsnLessLogin.clear();
        m_frame.SetStatusMessage(wxString());
    }

private:
    CMainFrame& m_frame;
    bool& m_dsnLess;
};

} // namespace

// Reads the copy-column-names setting into the shared state and binds the command and update
// handlers; the close, iconize, window-list and focus handlers are bound in Create instead.
CMainFrame::CMainFrame()
{
    // Any nonzero stored value counts as on.
    m_shared.m_bCopyColNames = settings::ReadInt(settings::CopyColNames) != 0;

    Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);
    Bind(wxEVT_MOVE, &CMainFrame::OnMove, this);
    Bind(wxEVT_DROP_FILES, &CMainFrame::OnDropFilesEvent, this);
    Bind(wxEVT_MENU, &CMainFrame::OnCloseAllCommand, this, ID_FILE_CLOSE_ALL);
    Bind(wxEVT_MENU, &CMainFrame::OnDisconnect, this, ID_FILE_DISCONNECT);
    Bind(wxEVT_MENU, &CMainFrame::OnDataLink, this, ID_FILE_DATA_LINK);
    Bind(wxEVT_MENU, &CMainFrame::OnDataLinkFile, this, ID_FILE_DATA_LINK_FILE);
    Bind(wxEVT_MENU, &CMainFrame::OnWindowCommand, this, ID_WINDOW_CASCADE);
    Bind(wxEVT_MENU, &CMainFrame::OnWindowCommand, this, ID_WINDOW_TILE_HORZ);
    Bind(wxEVT_MENU, &CMainFrame::OnWindowCommand, this, ID_WINDOW_TILE_VERT);
    Bind(wxEVT_MENU, &CMainFrame::OnWindowCommand, this, ID_WINDOW_ARRANGE);
    Bind(wxEVT_MENU, &CMainFrame::OnWindowCommand, this, ID_WINDOW_NEXT);
    Bind(wxEVT_MENU, &CMainFrame::OnWindowCommand, this, ID_WINDOW_PREVIOUS);
    // One binding for the whole ID range; OnRecentFile turns the offset from ID_FILE_MRU_FIRST
    // into the history index.
    Bind(wxEVT_MENU, &CMainFrame::OnRecentFile, this, ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST);
    Bind(wxEVT_MENU, &CMainFrame::OnExit, this, ID_APP_EXIT);
    Bind(wxEVT_MENU, &CMainFrame::OnGoToLine, this, ID_GO_TO_LINE);
    Bind(wxEVT_MENU, &CMainFrame::OnSchemaOptions, this, ID_OPTIONS_SCHEMA);
    // Commands handled here need their own update handler: TryAfter disables any menu bar item or
    // toolbar tool whose update event nothing enabled.
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateAlwaysEnabled, this, ID_OPTIONS_SCHEMA);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateNeedsWindow, this, ID_GO_TO_LINE);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateNeedsWindow, this, ID_WINDOW_CASCADE);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateNeedsWindow, this, ID_WINDOW_TILE_HORZ);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateNeedsWindow, this, ID_WINDOW_TILE_VERT);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateNeedsWindow, this, ID_WINDOW_ARRANGE);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateNeedsWindow, this, ID_FILE_OPEN);
    // Next and Previous are of use only with at least two windows to move between.
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateNeedsTwoWindows, this, ID_WINDOW_NEXT);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateNeedsTwoWindows, this, ID_WINDOW_PREVIOUS);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateAlwaysEnabled, this, ID_FILE_DATA_LINK);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateAlwaysEnabled, this, ID_FILE_DATA_LINK_FILE);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateAlwaysEnabled, this, ID_FILE_DISCONNECT);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateAlwaysEnabled, this, ID_FILE_CLOSE_ALL);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateAlwaysEnabled, this, ID_FILE_PRINT_SETUP);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateAlwaysEnabled, this, ID_APP_EXIT);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateAlwaysEnabled, this, ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateRecentFiles, this, ID_MENU_RECENT_FILES);
}

CMainFrame::~CMainFrame()
{
    // Both timers belong to this frame; stopping them keeps a tick from reaching a frame that is
    // being torn down.
    if (m_keyStateTimer)
        m_keyStateTimer->Stop();
    if (m_exitWaitTimer)
        m_exitWaitTimer->Stop();
    // Query windows still open go with the client area after this; they must not call back,
    // nor the recent-file list fill their menus.
    for (CChildFrame* frame : m_queryWindows) {
        ForgetMenuBar(frame->GetMenuBar());
        frame->DetachHost();
    }
    // The frame's own bar was registered in Create and is forgotten the same way, so the file
    // history keeps no pointer to its recent submenu.
    ForgetMenuBar(m_pOwnMenuBar);
    m_queryWindows.clear();
    // At shutdown the application object may already be gone, so it is told only while it still
    // exists.
    if (wxApp::GetInstance())
        TheApp().OnMainFrameDestroyed(this);
}

wxAuiMDIClientWindow* CMainFrame::OnCreateClient()
{
    // The base frame uses whatever this returns as its client area, which is why GetMDIClient can
    // cast it back.
    auto* client = new CMDIClientWnd(this);
    // The note on minimised windows holds only while one is.
    client->SetOnAllRestored([this] {
        // The message field is cleared only if it still shows the minimised note, so a message
        // written since then is left alone.
        if (wxStatusBar* bar = GetStatusBar(); bar && bar->GetStatusText(kPaneMessage) == strings::kWindowsMinimisedToTabs)
            SetStatusMessage(wxString());
    });
    m_pClientWindow = client;
    return m_pClientWindow;
}

CMDIClientWnd* CMainFrame::GetMDIClient() const
{
    // Safe to cast only because OnCreateClient always makes a CMDIClientWnd.
    return static_cast<CMDIClientWnd*>(GetClientWindow());
}

bool CMainFrame::Create(wxDocManager* manager)
{
    // wxFRAME_NO_WINDOW_MENU keeps the AUI frame from adding a Window menu of its own; the window
    // list in this frame's menus is filled by OnIdleUpdateWindowList.
    if (!CMainFrameBase::Create(manager, nullptr, wxID_ANY, wxTheApp->GetAppDisplayName(), wxDefaultPosition,
                                wxSize(1024, 720), wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU))
        return false;
#ifdef __WXGTK__
    // Shown at once rather than when the window manager has told the size of its title bar: a
    // first show held back until then lays the menu bar out in a window one pixel high, which
    // the toolkit reports as a critical error on every start.
    m_deferShow = false;
#endif
    // Bound after the base class's own close handler, so it runs first and decides alone.
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_ICONIZE, &CMainFrame::OnIconize, this);
    Bind(wxEVT_MAXIMIZE, &CMainFrame::OnMaximize, this);
    Bind(wxEVT_MENU, &CMainFrame::OnWindowList, this, ID_WINDOWS_DIALOG);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdleUpdateWindowList, this);
    Bind(wxEVT_SET_FOCUS, &CMainFrame::OnSetFocusEvent, this);
    Bind(wxEVT_MENU, &CMainFrame::OnWindowListEntry, this, ID_WINDOW_LIST_FIRST, ID_WINDOW_LIST_LAST);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateWindowListEntry, this, ID_WINDOW_LIST_FIRST, ID_WINDOW_LIST_LAST);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateAlwaysEnabled, this, ID_WINDOWS_DIALOG);
    // The first normal rectangle; OnSize and OnMove update it only while the frame is neither
    // maximised nor minimised, and OnClose saves it as the placement.
    m_normalRect = GetRect();

    // Made before the menu bar exists, since RegisterMenuBar attaches the connect commands to a
    // bar only when they are already there.
    m_pConnectCommands = std::make_unique<CConnectCommands>(this);
    m_pConnectCommands->EnumOdbcDrivers();
    m_pConnectCommands->BindCommands();
    BindOptionsCommands();
    m_pSqlLinkCommands =
        std::make_unique<CSqlLinkCommands>(*this, CSettingsStore::Get(), TheApp().GetProgramFolder());
    m_pSqlLinkCommands->BindCommands();
    m_pOwnMenuBar = CreateMainMenuBar();
    SetMenuBar(m_pOwnMenuBar);
    // Fills the bar's recent-files submenu from the history and attaches the connect commands to
    // it.
    RegisterMenuBar(m_pOwnMenuBar);
    if (!CreateStatusBarPanes())
        return false;
    // The base Create makes the client through OnCreateClient; without it there is nowhere to put
    // query windows.
    if (!GetClientWindow())
        return false;

    m_shared.m_lfGrid = LogFont();
    // The grid font comes from the profile into the shared state, with its bold flag and size, and
    // its face name is kept as a string as well.
    ReadProfileFont(settings::kGridFont, m_shared.m_lfGrid, true, &m_shared.m_nGridBold, &m_shared.m_nGridSize);
    m_shared.m_strGridFaceName = m_shared.m_lfGrid.lfFaceName;
    m_shared.m_bTahomaPresent = wxFontEnumerator::IsValidFacename("Tahoma");
    m_strInvalidFileExts = settings::ReadInvalidFileExts();
    // Shows the count for zero windows from the start and may widen its field.
    UpdateConnectionCount();
    return true;
}

void CMainFrame::RegisterMenuBar(wxMenuBar* bar)
{
    // Works for the frame's own bar and for a query window's bar alike; a bar with no recent-files
    // item still gets the connect commands.
    if (!bar)
        return;
    if (m_pConnectCommands)
        m_pConnectCommands->Attach(bar);
    wxFileHistory* history = m_docManager ? m_docManager->GetFileHistory() : nullptr;
    wxMenuItem* recent = bar->FindItem(ID_MENU_RECENT_FILES);
    if (history && recent && recent->GetSubMenu()) {
        // UseMenu makes the history keep this submenu up to date from now on, and AddFilesToMenu
        // fills it at once with the entries already there.
        history->UseMenu(recent->GetSubMenu());
        history->AddFilesToMenu(recent->GetSubMenu());
    }
}

void CMainFrame::ForgetMenuBar(wxMenuBar* bar)
{
    // The counterpart of RegisterMenuBar, needed before a bar is destroyed so that neither the
    // connect commands nor the file history touch its menus afterwards.
    if (!bar)
        return;
    if (m_pConnectCommands)
        m_pConnectCommands->Detach(bar);
    wxFileHistory* history = m_docManager ? m_docManager->GetFileHistory() : nullptr;
    wxMenuItem* recent = bar->FindItem(ID_MENU_RECENT_FILES);
    if (history && recent && recent->GetSubMenu())
        history->RemoveMenu(recent->GetSubMenu());
}

bool CMainFrame::TryBefore(wxEvent& event)
{
    // The query windows had the commands first and gave them to their active pane and their
    // document; the document manager would hand them to the editor again, whatever pane is active.
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MENU || type == wxEVT_UPDATE_UI)
        return wxAuiMDIParentFrame::TryBefore(event);
    // All other event types keep the routing of the frame's own base class.
    return CMainFrameBase::TryBefore(event);
}

bool CMainFrame::TryAfter(wxEvent& event)
{
    // Anything a handler or the base class already dealt with is left as it is.
    if (CMainFrameBase::TryAfter(event))
        return true;
    // An item of the menu bar or a tool of a toolbar of this window whose command nothing
    // enables is disabled, so that nothing can be chosen that nothing would do. A popup menu
    // belongs to the window that opens it, which decides its items' states: its update events
    // climb here too, and must not undo them.
    if (event.GetEventType() != wxEVT_UPDATE_UI)
        return false;
    wxObject* source = event.GetEventObject();
    if (auto* menu = dynamic_cast<wxMenu*>(source)) {
        // A menu not on a menu bar is a popup, whose owner decides its items.
        if (!menu->GetMenuBar())
            return false;
        wxMenuItem* item = menu->FindItem(event.GetId());
        // Submenu headers and IDs the menu does not hold are left untouched.
        if (!item || item->IsSubMenu())
            return false;
    } else if (auto* toolbar = dynamic_cast<wxToolBar*>(source)) {
        // Only this window's own toolbars, and only tools they really have, are disabled here.
        if (wxGetTopLevelParent(toolbar) != this || !toolbar->FindById(event.GetId()))
            return false;
    } else {
        return false;
    }
    // Disabled and marked handled, so nothing else gets the event.
    static_cast<wxUpdateUIEvent&>(event).Enable(false);
    return true;
}

wxStatusBar* CMainFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name)
{
    // The status bar also learns which field shows messages.
    auto* bar = new CMainStatusBar(this, id, style, name, kPaneMessage);
    bar->SetFieldsCount(number);
    return bar;
}

bool CMainFrame::CreateStatusBarPanes()
{
    // Five fields, matching StatusPane: message, connections, then caps, num and scroll lock.
    wxStatusBar* bar = CreateStatusBar(5);
    if (!bar)
        return false;
    SetStatusBarPane(kPaneMessage);
    // 12 pixels of padding over the sample text; if the sample measures 200 pixels the field is
    // 212 wide, and the three key fields are each as wide as "SCRL" plus 12.
    m_nCountPaneWidth = bar->GetTextExtent(kCountPaneSample).x + 12;
    const int keyWidth = bar->GetTextExtent("SCRL").x + 12;
    const int widths[] = {-1, m_nCountPaneWidth, keyWidth, keyWidth, keyWidth};
    bar->SetStatusWidths(5, widths);
    // Polls the lock keys every 300 ms; the frame owns the timer and the destructor stops it.
    m_keyStateTimer = std::make_unique<wxTimer>(this);
    Bind(wxEVT_TIMER, &CMainFrame::OnKeyStateTimer, this, m_keyStateTimer->GetId());
    m_keyStateTimer->Start(300);
    return true;
}

void CMainFrame::OnKeyStateTimer(wxTimerEvent&)
{
    wxStatusBar* bar = GetStatusBar();
    // Lock key states can only be asked of an X11 display.
    if (!bar || wxGetDisplayInfo().type != wxDisplayX11)
        return;
    const struct {
        int pane;
        wxKeyCode key;
        const char* text;
    } keys[] = {{kPaneCaps, WXK_CAPITAL, "CAP"}, {kPaneNum, WXK_NUMLOCK, "NUM"}, {kPaneScroll, WXK_SCROLL, "SCRL"}};
    for (const auto& k : keys) {
        // A key that is off shows an empty field.
        wxString text = wxGetKeyState(k.key) ? k.text : "";
        // Writing only on change keeps the bar from repainting every 300 ms.
        if (bar->GetStatusText(k.pane) != text)
            bar->SetStatusText(text, k.pane);
    }
}

void CMainFrame::SetStatusMessage(const wxString& text)
{
    if (wxStatusBar* bar = GetStatusBar())
        bar->SetStatusText(text, kPaneMessage);
}

CSchemaPane* CMainFrame::CreateSchemaPane(wxWindow* parent, CChildFrame& frame)
{
    // The query window asks the frame for its schema pane; the view is a child of parent and goes
    // with it.
    return new CSchemaView(parent, &frame);
}

void CMainFrame::OnCommandLineRunEnded(bool failed)
{
    TheApp().OnCommandLineRunEnded(failed);
}

void CMainFrame::UpdateConnectionCount()
{
    // Formatted and kept even without a status bar.
    m_strCountPaneText = wxString::Format(strings::kConnectionCount, static_cast<int>(m_queryWindows.size()));
    wxStatusBar* bar = GetStatusBar();
    if (!bar)
        return;
    // The field only ever widens: with 212 pixels and a text needing 230, all five widths are set
    // again with 230; a later text needing 220 keeps 230.
    const int needed = bar->GetTextExtent(m_strCountPaneText).x + 12;
    if (needed > m_nCountPaneWidth) {
        m_nCountPaneWidth = needed;
        const int keyWidth = bar->GetTextExtent("SCRL").x + 12;
        const int widths[] = {-1, m_nCountPaneWidth, keyWidth, keyWidth, keyWidth};
        bar->SetStatusWidths(5, widths);
    }
    bar->SetStatusText(m_strCountPaneText, kPaneConnections);
}

CChildFrame* CMainFrame::GetActiveQueryWindow() const
{
    // Only an active child that is also in m_queryWindows counts, so a window not yet added by
    // ShowNewQueryWindow, or already removed, yields nullptr.
    auto* active = dynamic_cast<CChildFrame*>(GetActiveChild());
    if (!active || std::find(m_queryWindows.begin(), m_queryWindows.end(), active) == m_queryWindows.end())
        return nullptr;
    return active;
}

void CMainFrame::RemoveQueryWindow(CChildFrame* frame)
{
    // A frame not in the list is ignored, so a second call for the same frame changes nothing.
    auto found = std::find(m_queryWindows.begin(), m_queryWindows.end(), frame);
    if (found == m_queryWindows.end())
        return;
    m_queryWindows.erase(found);
    // The frame also leaves the cancel and wait lists, so OnExitWaitTimer never waits on a window
    // that is gone.
    std::erase(m_cancelledWindows, frame);
    std::erase(m_exitWaitsFor, frame);
    UpdateConnectionCount();
}

// Steps in order: check the limits, make the window held back, open its connection, admit and show
// it, then open the optional file into it; database, where given, goes to OpenConnection.
CTorvaneDoc* CMainFrame::NewQueryWindow(const std::optional<wxString>& connect, const std::optional<wxString>& file,
                                        const std::optional<wxString>& database)
{
    wxBusyCursor wait;
    CNewWindowScope scope(*this, m_bDsnLess);
    ShowEstablishingConnection();

    // A DSN-less connect string is recognised up front; OpenConnection may also set m_bDsnLess,
    // which is why it is tested again after the connection is open.
    if (connect && IsDsnLessConnectString(connect->utf8_string()))
        m_bDsnLess = true;

    if (!CanOpenAnotherQueryWindow())
        return nullptr;
    // With a file to open, CreateQueryWindow skips OnNewDocument, since OnOpenDocument will fill
    // the document instead.
    const NewQueryParts parts = CreateQueryWindow(file.has_value());
    if (!parts.frame)
        return nullptr;
    if (!parts.frame->OpenConnection(connect, false, database)) {
        // A connection that fails or is cancelled takes the held-back window with it before it was
        // ever shown.
        parts.doc->DeleteAllViews();
        return nullptr;
    }

    if (m_bDsnLess)
        RememberDsnLessLogin(*parts.frame);
    ShowNewQueryWindow(parts);

    CTorvaneDoc* result = parts.doc;
    // If the file does not open, the connected window stays open but the caller gets nullptr.
    if (file && !OpenFileInQueryWindow(parts, *file))
        result = nullptr;

    // Repaints at once so the new tab and frame are drawn before the next events run.
    parts.frame->Refresh();
    Refresh();
    Update();
    return result;
}

void CMainFrame::ShowEstablishingConnection()
{
    // Update paints straight away rather than at the next idle time, so the message is already
    // visible when the connection attempt starts.
    SetStatusMessage(strings::kEstablishingConnection);
    if (CChildFrame* active = GetActiveQueryWindow()) {
        active->Refresh();
        active->Update();
    }
    Refresh();
    Update();
}

bool CMainFrame::CanOpenAnotherQueryWindow()
{
    // The page file check comes first: at 99 percent or more no window opens, whatever the count.
    if (GetPageFileUsagePercent() >= 99) {
        TVMessageBox(strings::kPageFileFull, wxOK | wxICON_STOP, this);
        return false;
    }
    // The test is on the count before the new window, so with exactly kMaxQueryWindows open one
    // more still opens.
    if (m_queryWindows.size() > kMaxQueryWindows) {
        TVMessageBox(strings::kConnectionLimit, wxOK | wxICON_STOP, this);
        return false;
    }
    return true;
}

CMainFrame::NewQueryParts CMainFrame::CreateQueryWindow(bool forFile)
{
    CTorvaneDocTemplate* tmpl = TheApp().GetDocTemplate();
    if (!tmpl)
        return {};
    // The template makes the document together with its view and frame; wxDOC_SILENT keeps it from
    // asking anything.
    auto* doc = dynamic_cast<CTorvaneDoc*>(tmpl->CreateDocument(wxEmptyString, wxDOC_NEW | wxDOC_SILENT));
    if (!doc)
        return {};
    wxView* view = doc->GetFirstView();
    auto* frame = view ? dynamic_cast<CChildFrame*>(view->GetFrame()) : nullptr;
    // A frame of another type, or a blank document that fails to start, is undone with
    // DeleteAllViews, and the empty parts tell the caller through their null frame.
    if (!frame || (!forFile && !doc->OnNewDocument())) {
        doc->DeleteAllViews();
        return {};
    }
    // No tab until the connection is open: behind the data link dialog, or gone after Cancel,
    // the window would show for nothing.
    GetMDIClient()->HoldBack(frame);
    return {doc, view, frame};
}

void CMainFrame::RememberDsnLessLogin(CChildFrame& frame)
{
    frame.SetDsnLessConnection(true);
    // The login is taken only once per NewQueryWindow call; CNewWindowScope empties it again at
    // the end.
    if (m_strDsnLessLogin.empty())
        m_strDsnLessLogin = ExtractDriverLogin(frame.GetConnectionString());
    if (!m_strDsnLessLogin.empty())
        if (CMruFileList* list = TheApp().GetDsnLessLoginManager().GetList(0))
            list->Add(TheApp().GetTempFolder() + m_strDsnLessLogin);
}

void CMainFrame::ShowNewQueryWindow(const NewQueryParts& parts)
{
    // The counter is never reset: the first untitled window gets 1, and after it closes the next
    // still gets 2.
    if (parts.doc->GetTitle().empty())
        parts.doc->SetTitle(wxString::Format(strings::kNewQueryTitle, "Untitled", ++g_untitledCounter));
    parts.frame->SetTitle(parts.doc->GetTitle());

    if (settings::ReadSchemaHiddenAtOpen())
        parts.frame->ShowSchemaPane(false);

    // The views are brought up to date before the window is seen.
    parts.doc->UpdateAllViews();
    // Added to the list before Admit and Activate, so GetActiveQueryWindow already recognises it
    // once it becomes active.
    m_queryWindows.push_back(parts.frame);
    GetMDIClient()->Admit(parts.frame);
    parts.frame->Activate();
    if (m_docManager)
        m_docManager->ActivateView(parts.view, true);
    // The new window's tab took the focus when it was added; the first keys typed belong to
    // the editor.
    parts.frame->ActivateEditorPane();
    UpdateConnectionCount();
}

bool CMainFrame::OpenFileInQueryWindow(const NewQueryParts& parts, const wxString& file)
{
    // Kept with its full path, so the recent list still finds it from another folder.
    wxFileName full(file);
    // Made absolute against the current working directory; a relative "a.sql" becomes that
    // folder's full path.
    full.MakeAbsolute();
    const wxString path = full.GetFullPath();
    if (!parts.doc->OnOpenDocument(path))
        return false;
    // Only the name is the title: "/home/x/a.sql" gives "a.sql".
    parts.doc->SetTitle(full.GetFullName());
    parts.frame->SetTitle(parts.doc->GetTitle());
    // History gets the path only after the file opened.
    if (m_docManager)
        m_docManager->AddFileToHistory(path);
    return true;
}

std::vector<CChildFrame*> CMainFrame::RunningQueryWindows() const
{
    // The windows whose IsBusy holds, in list order.
    std::vector<CChildFrame*> running;
    for (CChildFrame* frame : m_queryWindows)
        if (frame->IsBusy())
            running.push_back(frame);
    return running;
}

bool CMainFrame::CloseAll()
{
    // A snapshot of the windows running now; WaitForCancelledRuns later keeps only those that are
    // still running.
    m_cancelledWindows = RunningQueryWindows();
    if (!m_cancelledWindows.empty()) {
        if (TVMessageBox(strings::kCancelAllQuestion, wxYES_NO | wxICON_QUESTION, this) != wxID_YES) {
            // On No the snapshot is dropped, so no later wait treats these runs as cancelled.
            m_cancelledWindows.clear();
            return false;
        }
        // The cancelled runs end on this thread's messages: a window whose run has not ended
        // yet refuses to close, and the caller waits for it with the event loop running.
        for (CChildFrame* frame : m_cancelledWindows) {
            frame->CancelQueryBatch();
            frame->StopFindInFiles();
        }
    }
    CChildFrame* previous = nullptr;
    // Closes whichever window is active, again and again; it stops when none is active or the same
    // one stays active because it refused to close, leaving that and any later windows open.
    for (CChildFrame* active = GetActiveQueryWindow(); active && active != previous; active = GetActiveQueryWindow()) {
        previous = active;
        active->Close();
        UpdateConnectionCount();
    }
    // True only when every window closed.
    return m_queryWindows.empty();
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    // A window closed while minimised keeps the placement it had before.
    // A command-line run's main window counts as minimised even where the window manager has
    // shown it again meanwhile.
    const bool wasMinimised = IsIconized() || m_bCommandLineMinimised;
    // Brought back and raised first, since closing the windows can show message boxes.
    if (wasMinimised) {
        Iconize(false);
        Raise();
    }
    try {
        // Any exception out of the windows' closing is swallowed here.
        CloseAll();
    } catch (...) {
        // Closing goes on with whatever windows are left.
    }
    if (!m_queryWindows.empty()) {
        // Windows whose runs were cancelled stay until their runs have ended; the close then
        // starts again by itself, still asking each window to save or commit. Meanwhile every
        // window keeps answering.
        WaitForCancelledRuns(true);
        // A close that cannot be vetoed goes on without waiting.
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
    }
    // Clearing the wait state keeps a pending tick from starting another close after this one.
    m_cancelledWindows.clear();
    m_exitWaitsFor.clear();
    if (m_exitWaitTimer)
        m_exitWaitTimer->Stop();
    WindowPlacement wp = WindowPlacement::Of(*this, m_normalRect);
    // The placement is saved only if the frame was not minimised, by either flag or by the window
    // manager's own state.
    if (!wasMinimised && wp.showCmd != SW_SHOWMINIMIZED)
        SaveWindowPlacement(wp);
    // Only the documents: the templates stay with the application, which deletes them last.
    if (m_docManager && !m_docManager->CloseDocuments(!event.CanVeto())) {
        event.Veto();
        return;
    }
    // Reached only when every document closed or the close cannot be vetoed.
    Destroy();
}

void CMainFrame::WaitForCancelledRuns(bool thenExit)
{
    // Only windows both cancelled and still running are waited on; those whose run has already
    // ended need no wait.
    m_exitWaitsFor.clear();
    for (CChildFrame* frame : RunningQueryWindows())
        if (std::find(m_cancelledWindows.begin(), m_cancelledWindows.end(), frame) != m_cancelledWindows.end())
            m_exitWaitsFor.push_back(frame);
    // The cancelled list is spent here; a later CloseAll makes a new one.
    m_cancelledWindows.clear();
    if (m_exitWaitsFor.empty())
        return;
    // Decides what OnExitWaitTimer does at the end: Close the frame, or only CloseAll again.
    m_bExitAfterWait = thenExit;
    // The timer is made and bound only once; later waits restart the same timer.
    if (!m_exitWaitTimer) {
        m_exitWaitTimer = std::make_unique<wxTimer>(this);
        Bind(wxEVT_TIMER, &CMainFrame::OnExitWaitTimer, this, m_exitWaitTimer->GetId());
    }
    m_exitWaitTimer->Start(kExitWaitMilliseconds);
    SetStatusMessage(strings::kWaitingForCancelledQueries);
}

void CMainFrame::OnExitWaitTimer(wxTimerEvent&)
{
    const std::vector<CChildFrame*> running = RunningQueryWindows();
    // Any waited-on window still running keeps the timer going; windows closed meanwhile have
    // already left m_exitWaitsFor through RemoveQueryWindow.
    for (CChildFrame* frame : m_exitWaitsFor)
        if (std::find(running.begin(), running.end(), frame) != running.end())
            return;
    // Stopped before closing again, so a new wait started from inside the close can restart it
    // cleanly.
    m_exitWaitTimer->Stop();
    m_exitWaitsFor.clear();
    SetStatusMessage(wxString());
    if (m_bExitAfterWait)
        Close();
    else
        CloseAll();
}

void CMainFrame::MinimiseForCommandLineRun()
{
    Iconize(true);
    // Set after iconizing and cleared only by Iconize(false), so OnClose treats the frame as
    // minimised even if the window manager showed it again.
    m_bCommandLineMinimised = true;
}

void CMainFrame::Iconize(bool iconize)
{
    // Any restore through this method ends the command-line run's minimised mark.
    if (!iconize)
        m_bCommandLineMinimised = false;
    // Recorded at once, so IsIconized reports the request before any iconize event arrives.
    m_bMinimized = iconize;
    CMainFrameBase::Iconize(iconize);
}

bool CMainFrame::IsIconized() const
{
    // Either this frame's own record or the toolkit's state makes it count as minimised.
    return m_bMinimized || CMainFrameBase::IsIconized();
}

void CMainFrame::OnIconize(wxIconizeEvent& event)
{
    // Keeps the record in step with the window manager in both directions; Skip lets the base
    // class handle the event too.
    m_bMinimized = event.IsIconized();
    event.Skip();
}

void CMainFrame::OnSize(wxSizeEvent& event)
{
    // Only a normal size is kept for saving; maximised and minimised sizes are not.
    if (!IsMaximized() && !IsIconized())
        m_normalRect = GetRect();
    event.Skip();
    // Every query window is repainted after the size change, not only the active one.
    for (CChildFrame* frame : m_queryWindows)
        frame->Refresh();
    Refresh();
}

void CMainFrame::OnMaximize(wxMaximizeEvent& event)
{
    event.Skip();
    // The next size after maximising lays each window's panes out at their default sizes.
    SetDefaultPaneSizesOnNextSize();
}

void CMainFrame::OnMove(wxMoveEvent& event)
{
    if (!IsMaximized() && !IsIconized())
        m_normalRect = GetRect();
    event.Skip();
}

void CMainFrame::OnDDEExecute(const wxString& command)
{
    // A main window disabled by a modal dialog takes no command.
    if (IsEnabled())
        TheApp().OnDDECommand(command.Left(520));
}

void CMainFrame::OpenDroppedFiles(const std::vector<wxString>& files)
{
    Raise();
    bool first = true;
    for (const wxString& name : files) {
        CTorvaneDoc* doc = nullptr;
        // The first file gets a new window with a new connection, and each later one a window on
        // the same connection as the active one; the first failure stops the rest.
        if (first)
            doc = NewQueryWindow(std::nullopt, name.Left(520));
        else if (CChildFrame* active = GetActiveQueryWindow())
            doc = active->OpenWindowOnSameConnection(name.Left(520));
        first = false;
        if (!doc)
            break;
        // Once there is more than one window they are gathered back into one set of tabs.
        if (m_queryWindows.size() > 1)
            CascadeWindows();
    }
}

void CMainFrame::OnDropFilesEvent(wxDropFilesEvent& event)
{
    // Copies the event's file array into a vector.
    std::vector<wxString> files(event.GetFiles(), event.GetFiles() + event.GetNumberOfFiles());
    OpenDroppedFiles(files);
}

void CMainFrame::OnCloseAllCommand(wxCommandEvent&)
{
    // Windows left by cancelled runs are waited on and then closed by CloseAll again, without
    // closing the frame.
    if (!CloseAll())
        WaitForCancelledRuns(false);
}

void CMainFrame::OnDisconnect(wxCommandEvent&)
{
    // Only the active window closes; nothing happens with none.
    if (CChildFrame* active = GetActiveQueryWindow())
        active->Close();
}

void CMainFrame::OnDataLink(wxCommandEvent&)
{
    // No connect string and no file.
    NewQueryWindow();
}

void CMainFrame::OnDataLinkFile(wxCommandEvent&)
{
    // An empty path makes ConnectWithDataLinkFile ask for the file.
    ConnectWithDataLinkFile(wxString());
}

void CMainFrame::CascadeWindows()
{
    // Pane sizes are reset before the client regroups the windows, so the new layout starts from
    // defaults; TileWindows does the same.
    SetDefaultPaneSizesOnNextSize();
    GetMDIClient()->UnsplitAll();
}

void CMainFrame::TileWindows(wxOrientation orient)
{
    SetDefaultPaneSizesOnNextSize();
    GetMDIClient()->TileAll(orient);
}

void CMainFrame::SetDefaultPaneSizesOnNextSize()
{
    for (CChildFrame* frame : m_queryWindows)
        frame->SetDefaultPaneSizesOnNextSize();
}

void CMainFrame::ArrangeWindows()
{
    // The list is in the order windows were admitted, so the tabs end up in opening order.
    std::vector<wxWindow*> order(m_queryWindows.begin(), m_queryWindows.end());
    GetMDIClient()->OrderTabs(order);
}

void CMainFrame::ActivateNextWindow(bool forward)
{
    if (m_queryWindows.empty())
        return;
    if (forward)
        ActivateNext();
    else
        ActivatePrevious();
    if (CChildFrame* active = GetActiveQueryWindow())
        active->Layout();
}

void CMainFrame::SetQueryWindowMinimised(CChildFrame& frame, bool minimised)
{
    GetMDIClient()->SetMinimised(&frame, minimised);
}

bool CMainFrame::IsQueryWindowMinimised(CChildFrame& frame) const
{
    return GetMDIClient()->IsMinimised(&frame);
}

void CMainFrame::ActivateQueryWindow(CChildFrame& frame)
{
    // Restoring alone shows nothing, so the window is restored first and then activated.
    SetQueryWindowMinimised(frame, false);
    frame.Activate();
}

std::vector<size_t> CMainFrame::WindowListEntries() const
{
    // The active window's position in m_queryWindows, if there is one.
    std::optional<size_t> active;
    if (CChildFrame* frame = GetActiveQueryWindow())
        active = static_cast<size_t>(std::find(m_queryWindows.begin(), m_queryWindows.end(), frame) - m_queryWindows.begin());
    // CWindowListMenu chooses which indices of m_queryWindows get menu entries, given the count
    // and the active position.
    return CWindowListMenu::EntryWindows(m_queryWindows.size(), active);
}

void CMainFrame::OnIdleUpdateWindowList(wxIdleEvent& event)
{
    event.Skip();
    // At the pace of the other idle-time updates (slower while a query window runs).
    if (!wxUpdateUIEvent::CanUpdate(this))
        return;
    wxMenuBar* bar = GetMenuBar();
    wxMenu* menu = nullptr;
    // The window list lives in whatever menu holds the Windows dialog item; a bar without it gets
    // no list.
    if (!bar || !bar->FindItem(ID_WINDOWS_DIALOG, &menu) || !menu)
        return;
    const CChildFrame* active = GetActiveQueryWindow();
    std::vector<wxString> titles;
    std::optional<size_t> activeEntry;
    for (size_t index : WindowListEntries()) {
        // activeEntry is a position among the titles, not an index into m_queryWindows: entries
        // {0, 2, 5} with window 5 active give 2.
        if (m_queryWindows[index] == active)
            activeEntry = titles.size();
        titles.push_back(m_queryWindows[index]->GetTitle());
    }
    CWindowListMenu::Update(*menu, titles, activeEntry);
}

void CMainFrame::OnWindowListEntry(wxCommandEvent& event)
{
    const std::vector<size_t> entries = WindowListEntries();
    // The command's offset from ID_WINDOW_LIST_FIRST picks the entry; entries are worked out again
    // at choose time, and any ID beyond them is ignored.
    const size_t entry = static_cast<size_t>(event.GetId() - ID_WINDOW_LIST_FIRST);
    if (entry < entries.size())
        ActivateQueryWindow(*m_queryWindows[entries[entry]]);
}

void CMainFrame::OnUpdateWindowListEntry(wxUpdateUIEvent& event)
{
    const std::vector<size_t> entries = WindowListEntries();
    const size_t entry = static_cast<size_t>(event.GetId() - ID_WINDOW_LIST_FIRST);
    // Items with no window behind them are disabled, and only the active window's item is checked.
    event.Enable(entry < entries.size());
    event.Check(entry < entries.size() && m_queryWindows[entries[entry]] == GetActiveQueryWindow());
}

void CMainFrame::ShowWindowsDialog()
{
    std::unique_ptr<CWindowsDlg> dialog;
    {
        // Only while the list is made: the dialog itself shows the usual pointer.
        wxBusyCursor wait;
        // The busy cursor lasts only while the dialog is built.
        dialog = std::make_unique<CWindowsDlg>(*this);
    }
    dialog->ShowModal();
}

void CMainFrame::OnWindowList(wxCommandEvent&)
{
    ShowWindowsDialog();
}

void CMainFrame::OnWindowCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_WINDOW_CASCADE: CascadeWindows(); break;
    case ID_WINDOW_TILE_HORZ: TileWindows(wxHORIZONTAL); break;
    case ID_WINDOW_TILE_VERT: TileWindows(wxVERTICAL); break;
    case ID_WINDOW_ARRANGE: ArrangeWindows(); break;
    case ID_WINDOW_NEXT: ActivateNextWindow(true); break;
    case ID_WINDOW_PREVIOUS: ActivateNextWindow(false); break;
    // Any other ID goes on to other handlers.
    default: event.Skip(); break;
    }
}

void CMainFrame::OnRecentFile(wxCommandEvent& event)
{
    wxFileHistory* history = m_docManager ? m_docManager->GetFileHistory() : nullptr;
    // ID_FILE_MRU_FIRST is entry 0; an ID beyond the history is ignored.
    const size_t index = static_cast<size_t>(event.GetId() - ID_FILE_MRU_FIRST);
    if (!history || index >= history->GetCount())
        return;
    const wxString path = history->GetHistoryFile(index);
    // A file that no longer exists is reported and dropped from the history.
    if (!wxFileExists(path)) {
        TVMessageBox(wxString::Format(strings::kFileNotFound, path), wxOK | wxICON_STOP, this);
        history->RemoveFileFromHistory(index);
        return;
    }
    TheApp().OpenDocumentFile(path);
}

void CMainFrame::OnExit(wxCommandEvent&)
{
    Close();
}

void CMainFrame::OnUpdateNeedsWindow(wxUpdateUIEvent& event)
{
    event.Enable(!m_queryWindows.empty());
}

void CMainFrame::OnUpdateNeedsTwoWindows(wxUpdateUIEvent& event)
{
    event.Enable(m_queryWindows.size() > 1);
}

void CMainFrame::OnSchemaOptions(wxCommandEvent&)
{
    CSchemaOptionsDlg dialog(this, CSettingsStore::Get());
    if (dialog.ShowModal() != wxID_OK)
        return;
    const bool hide = dialog.IsHide();
    for (CChildFrame* frame : m_queryWindows) {
        // Only windows whose schema pane differs from the chosen state are changed; a cancelled
        // dialog changes nothing and saves nothing.
        if (frame->IsSchemaPaneShown() == hide)
            frame->ShowSchemaPane(!hide);
    }
    // The choice is saved after it has been applied to the open windows.
    dialog.Save();
}

void CMainFrame::OnUpdateAlwaysEnabled(wxUpdateUIEvent& event)
{
    event.Enable(true);
}

void CMainFrame::OnUpdateRecentFiles(wxUpdateUIEvent& event)
{
    wxFileHistory* history = m_docManager ? m_docManager->GetFileHistory() : nullptr;
    event.Enable(history && history->GetCount() > 0);
}

CTorvaneDoc* CMainFrame::ConnectWithDataLinkFile(const wxString& givenPath)
{
    wxBusyCursor wait;
    wxString path = givenPath;
    // Spaces are trimmed from both ends; a path of only spaces counts as none.
    path.Trim(true).Trim(false);
    if (path.empty()) {
        // The dialog opens in the folder last used, or in the home folder the first time.
        wxString folder = settings::ReadString(settings::FromUdlFile);
        if (folder.empty())
            folder = wxGetHomeDir();
        wxFileDialog dlg(this, _("Open Microsoft Data Link File"), folder, wxEmptyString,
                         "Microsoft Data Link Files (*.udl)|*.udl|All Files (*.*)|*",
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dlg.ShowModal() != wxID_OK)
            return nullptr;
        path = dlg.GetPath();
        // The chosen folder is remembered with a trailing slash.
        settings::WriteString(settings::FromUdlFile, wxFileName(path).GetPath() + "/");
    }
    try {
        wxString connect = wxString::FromUTF8(DataLinkFile::LoadConnectString(path.utf8_string()));
        // An empty connect string from the file is passed as no connect string at all.
        CTorvaneDoc* doc = NewQueryWindow(connect.empty() ? std::nullopt : std::optional<wxString>(connect));
        // The file joins the data link list only when a window opened.
        if (doc)
            if (CMruFileList* list = TheApp().GetDataLinkFileManager().GetList(0))
                list->Add(path);
        return doc;
    } catch (const DataLinkFile::NotFound& e) {
        TVMessageBox(wxString::FromUTF8(e.what()), wxOK | wxICON_STOP, this);
    } catch (const DataLinkFile::Refused& e) {
        TVMessageBox(wxString::FromUTF8(e.what()), wxOK | wxICON_STOP, this);
    } catch (const _com_error& e) {
        TVMessageBox(wxString::FromUTF8(e.what()), wxOK | wxICON_STOP, this);
    } catch (...) {
        TVMessageBox(strings::kErrorsOccurred, wxOK | wxICON_STOP, this);
    }
    return nullptr;
}

wxString CMainFrame::ExtractDriverLogin(const wxString& connectString)
{
    // The shared extractor works on UTF-8, so the string goes there and back.
    return wxString::FromUTF8(::ExtractDriverLogin(connectString.utf8_string()));
}

bool CMainFrame::GiveFocusToGoTo()
{
    // True only when the Go To dialog exists and is shown; focus then goes to it instead of the
    // frame.
    if (!m_pGoToDlg || !m_pGoToDlg->IsShown())
        return false;
    m_pGoToDlg->Raise();
    m_pGoToDlg->SetFocus();
    return true;
}

void CMainFrame::SetFocus()
{
    // While the Go To dialog is up, focus given to the frame goes to the dialog.
    if (!GiveFocusToGoTo())
        CMainFrameBase::SetFocus();
}

void CMainFrame::OnSetFocusEvent(wxFocusEvent& event)
{
    // Focus events for other windows, or with no dialog shown, pass on as usual.
    if (event.GetEventObject() != this || !GiveFocusToGoTo())
        event.Skip();
}

void CMainFrame::OnGoToLine(wxCommandEvent&)
{
    // Made once and reused; the callback finds the pane of whichever query window is active each
    // time it is called, or an empty CGoToPane with none.
    if (!m_pGoToDlg)
        m_pGoToDlg = new CGoToDlg(this, [this] {
            CChildFrame* active = GetActiveQueryWindow();
            return active ? active->GetGoToPane() : CGoToPane();
        });
    // Shown and raised again if it is already open.
    m_pGoToDlg->Show();
    m_pGoToDlg->Raise();
}
