/*
 * Wires the schema pane to its tree model and its query window: the constructor makes the model,
 * gives it pump and wait callbacks, applies the stored font and binds the menu, update-UI, focus,
 * context-menu and idle handlers. Host methods forward to the child frame. Catalog reads go
 * through a reader holding the frame's connection and a run-state lease, and are refused while
 * another request still has the connection. Presses, navigation keys and caret moves go to the
 * model, and menus come from the schema popup tables and the model's menu state. Commands that
 * make a SELECT pass CanHandOver, append it to the editor and run the returned batch.
 */
#include "SchemaView.h"

#include "common/ErrorText.h"
#include "common/ProfileFont.h"
#include "common/SettingsTable.h"
#include "editor/QryView.h"
#include "editor/TorvaneDoc.h"
#include "platform/MessageBox.h"
#include "query/ChildFrame.h"
#include "query/PeekAndPump.h"
#include "query/QueryHost.h"
#include "RowCountDlg.h"
#include "SchemaCommands.h"
#include "SchemaFindProgressDlg.h"
#include "SchemaImages.h"
#include "schemacore/SelectStatement.h"

#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

// The commands that open the properties sheet, and the page each makes active.
constexpr int kPropertiesCommands[] = {ID_SCHEMA_PROPERTIES,  ID_SCHEMA_CONNECTION_STRING, ID_SCHEMA_RELATIONSHIPS,
                                       ID_SCHEMA_INDEXES,     ID_SCHEMA_CONSTRAINTS,       ID_SCHEMA_TABLE_PERMISSIONS,
                                       ID_SCHEMA_COLUMN_PERMISSIONS};

// Every command without a page of its own, ID_SCHEMA_PROPERTIES included, opens the General page.
CPropertyPageKind PageOfCommand(int id)
{
    switch (id) {
    case ID_SCHEMA_CONNECTION_STRING: return CPropertyPageKind::ConnectionString;
    case ID_SCHEMA_RELATIONSHIPS: return CPropertyPageKind::Relationships;
    case ID_SCHEMA_INDEXES: return CPropertyPageKind::Indexes;
    case ID_SCHEMA_CONSTRAINTS: return CPropertyPageKind::Constraints;
    case ID_SCHEMA_TABLE_PERMISSIONS: return CPropertyPageKind::TablePermissions;
    case ID_SCHEMA_COLUMN_PERMISSIONS: return CPropertyPageKind::ColumnPermissions;
    default: return CPropertyPageKind::General;
    }
}

// Whether the context menu of the kind offers the command; a page the node has no data for is
// not opened from elsewhere either.
bool IsOfferedFor(int kind, int id)
{
    // A kind without a popup offers nothing. Otherwise an entry matches on its own id, or, for a
    // submenu, on any of its items.
    const CSchemaPopup* popup = FindSchemaPopup(kind);
    if (!popup)
        return false;
    for (const CSchemaMenuEntry& entry : BuiltEntries(*popup)) {
        if (entry.id == id || std::find(entry.items.begin(), entry.items.end(), id) != entry.items.end())
            return true;
    }
    return false;
}

} // namespace

CSchemaView::CSchemaView(wxWindow* parent, CChildFrame* frame)
    : CTVTreeView(parent, kDisableDragDrop), m_pFrame(frame)
{
    // The model is made before the tree listener is set, and the destructor clears the listener
    // before the model goes.
    m_pModel = std::make_unique<CSchemaTreeModel>(Tree(), Selection(), *this, CSettingsStore::Get());
    SetTreeListener(m_pModel.get());
    // Expand All keeps the window painting, and ends early for a close.
    m_pModel->m_fnPump = [this] { return PumpLongLoop() && !m_pFrame->IsCloseDeferred(); };
    m_pModel->m_fnBeginWait = [this] { return BeginCatalogWait(); };
    AssignImageList(CreateSchemaImageList());
    // A stored font becomes every pane's font unless one was chosen or stored before.
    LogFont font;
    // A height of 0 means no font is stored, and the pane keeps its font.
    ReadProfileFont(settings::kSchemaFont, font);
    if (font.lfHeight != 0) {
        IQueryHost* host = m_pFrame->GetHost();
        if (host && !host->SharedSettings().m_fontSchema.IsOk())
            host->SharedSettings().m_fontSchema = font.ToFont();
        // Without a host, the stored font goes on this pane alone.
        SetFont(host ? host->SharedSettings().m_fontSchema : font.ToFont());
    }

    Bind(wxEVT_CONTEXT_MENU, &CSchemaView::OnContextMenu, this);
    Bind(wxEVT_IDLE, &CSchemaView::OnIdle, this);
    Bind(wxEVT_MENU, &CSchemaView::OnReturnAllRows, this, ID_SCHEMA_RETURN_ALL);
    Bind(wxEVT_MENU, &CSchemaView::OnReturnAllRows, this, ID_SCHEMA_RETURN_ALL_COLUMNS);
    Bind(wxEVT_MENU, &CSchemaView::OnReturnTopRows, this, ID_SCHEMA_RETURN_TOP);
    Bind(wxEVT_MENU, &CSchemaView::OnReturnTopRows, this, ID_SCHEMA_RETURN_TOP_COLUMNS);
    Bind(wxEVT_MENU, &CSchemaView::OnFileSaveAs, this, ID_FILE_SAVE_AS);
    Bind(wxEVT_MENU, &CSchemaView::OnRefresh, this, ID_REFRESH);
    Bind(wxEVT_MENU, &CSchemaView::OnShowAllObjects, this, ID_SCHEMA_SHOW_ALL);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnDesign(); }, ID_SCHEMA_DESIGN);
    Bind(wxEVT_MENU, &CSchemaView::OnEditCopy, this, ID_EDIT_COPY);
    Bind(wxEVT_MENU, &CSchemaView::OnViewFont, this, ID_FORMAT_FONT);
    Bind(wxEVT_MENU, &CSchemaView::OnExpandAll, this, ID_SCHEMA_EXPAND_ALL);
    Bind(wxEVT_MENU, &CSchemaView::OnCollapseAll, this, ID_SCHEMA_COLLAPSE_ALL);
    // All four sort commands share one handler, which tells them apart by the event's id.
    for (int id : {int(ID_SCHEMA_SORT_ASCENDING), int(ID_SCHEMA_SORT_DESCENDING), int(ID_SCHEMA_SORT_VIEW_ASCENDING),
                   int(ID_SCHEMA_SORT_VIEW_DESCENDING)})
        Bind(wxEVT_MENU, &CSchemaView::OnSortColumns, this, id);
    Bind(wxEVT_MENU, &CSchemaView::OnRestoreOriginalOrder, this, ID_SCHEMA_RESTORE_ORDER);
    Bind(wxEVT_MENU, &CSchemaView::OnRestoreOriginalOrder, this, ID_SCHEMA_RESTORE_VIEW_ORDER);
    Bind(wxEVT_MENU, &CSchemaView::OnEditFind, this, ID_EDIT_FIND);
    Bind(wxEVT_MENU, &CSchemaView::OnEditFindNext, this, ID_EDIT_FIND_NEXT);
    Bind(wxEVT_SET_FOCUS, &CSchemaView::OnActivateView, this);
    Bind(wxEVT_MENU, &CSchemaView::OnFilePrint, this, ID_FILE_PRINT);
    Bind(wxEVT_MENU, &CSchemaView::OnFilePrint, this, ID_FILE_PRINT_DIRECT);
    Bind(wxEVT_MENU, &CSchemaView::OnFilePrintPreview, this, ID_FILE_PRINT_PREVIEW);
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
        Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdatePrintCommand, this, id);
    // Every command the pane has answers for its menu item, and the font in the window's menu.
    std::set<int> commands = {ID_FORMAT_FONT, ID_EDIT_FIND_NEXT};
    // A submenu entry contributes its items and any other entry its own id. Only ids with a schema
    // command entry are bound.
    for (const CSchemaPopup& popup : SchemaPopups()) {
        for (const CSchemaMenuEntry& entry : popup.entries) {
            for (int id : entry.submenu ? entry.items : std::vector<int>{entry.id}) {
                if (FindSchemaCommand(id))
                    commands.insert(id);
            }
        }
    }
    for (int id : commands)
        Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateCommand, this, id);
    // All seven sheet commands share OnProperties, which picks the page from the id.
    for (int id : kPropertiesCommands)
        Bind(wxEVT_MENU, &CSchemaView::OnProperties, this, id);
    // The query, not the pane, is what Save and Save All would save.
    Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateDisabledCommand, this, ID_FILE_SAVE);
    Bind(wxEVT_UPDATE_UI, &CSchemaView::OnUpdateDisabledCommand, this, ID_FILE_SAVE_ALL);
}

CSchemaView::~CSchemaView()
{
    // The model goes before the tree that reports to it.
    SetTreeListener(nullptr);
}

void CSchemaView::ResetTree()
{
    // The refresh repaints the pane after the model has rebuilt the tree.
    m_pModel->ResetTree();
    Refresh();
}

// ---- ISchemaHost ----

CConnectionInfo& CSchemaView::Connection()
{
    return m_pFrame->Connection();
}

ado::RecordsetPtr CSchemaView::OpenSchema(ado::SchemaEnum schema, const std::vector<_variant_t>& restrictions)
{
    // Without an open connection object the read fails as a COM error before any wait starts.
    if (!m_pFrame->Connection().m_pConnection)
        throw _com_error(E_POINTER);
    // Two requests must never use the connection at the same time.
    if (IsConnectionStillInUse())
        throw std::runtime_error(kConnectionStillInUse);
    // The read gets a reader, a wait that pumps events, and a cancel callback that the wait's stop
    // can use.
    return CCatalogReadThread::OpenSchema(GetCatalogReader(), schema, restrictions, BeginCatalogWait(),
                                          [this] { CancelCatalogReads(); });
}

CatalogReader CSchemaView::GetCatalogReader()
{
    // The connection pointer and the lease are captured when the reader is made. The reader keeps
    // that connection even if the window's connection changes later, and the lease lives as long
    // as the reader.
    return [connection = m_pFrame->Connection().m_pConnection, lease = m_pFrame->GetRunState().LeaseForCatalogRead()](
               ado::SchemaEnum schema, const std::vector<_variant_t>& restrictions,
               const ado::SchemaRowHandler& onRow) -> ado::RecordsetPtr {
        if (!connection)
            throw _com_error(E_POINTER);
        // Without a row handler the whole rowset is returned. With one, rows are streamed to it
        // and null is returned.
        if (!onRow)
            return connection->OpenSchema(schema, restrictions);
        connection->ReadSchema(schema, restrictions, onRow);
        return nullptr;
    };
}

void CSchemaView::CancelCatalogReads()
{
    if (const ado::ConnectionPtr& connection = m_pFrame->Connection().m_pConnection) {
        try {
            // Cancel can raise a COM error when nothing is running, and that error is swallowed.
            connection->Cancel();
        } catch (const _com_error&) {
            // Nothing was under way any more.
        }
    }
}

bool CSchemaView::IsConnectionStillInUse() const
{
    const CQueryRunState& run = m_pFrame->GetRunState();
    // Either a catalog read that is still out or a held connection counts as in use.
    return run.IsCatalogReadOut() || run.IsConnectionHeld();
}

CCatalogReadThread::Wait CSchemaView::BeginCatalogWait()
{
    // A search shows its own progress window, whose Stop ends the read as well.
    if (m_pFindProgress) {
        // During a search no wait window is made, and the search dialog's Stop ends the read.
        return [this] {
            return PumpLongLoop(false) && !m_pFindProgress->IsStopped() && !m_pFrame->IsCloseDeferred();
        };
    }
    // The waiter is shared by every copy of the returned wait. Its destructor runs when the last
    // copy goes: it re-enables the other windows, closes the wait window, then freezes the tree as
    // many times as ShowTree thawed it.
    struct CWaiter {
        CWaiter(CChildFrame& frame, wxWindow& tree) : nested(frame), tree(tree) {}
        ~CWaiter()
        {
            disabler.reset();
            if (dialog) {
                dialog->CloseProgress();
                dialog->Destroy();
            }
            for (; thawed > 0; --thawed)
                tree.Freeze();
        }
        // The load that waits holds the tree's redraw off; while the wait window shows, the tree
        // draws what it had, not an empty pane.
        void ShowTree()
        {
            // Thawing counts each level. A tree frozen twice gives thawed 2, and the destructor
            // freezes it twice again.
            for (; tree.IsFrozen(); ++thawed)
                tree.Thaw();
        }
        // A close asked for meanwhile waits until the read's wait has unwound.
        CChildFrame::CNestedLoop nested;
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        wxWindow& tree;
        int thawed = 0;
        CSchemaFindProgressDlg* dialog = nullptr;
        std::unique_ptr<wxWindowDisabler> disabler;
    };
    auto waiter = std::make_shared<CWaiter>(*m_pFrame, *this);
    return [this, waiter] {
        // The wait window is made once, on the first pump 400 ms or more after the wait began.
        // Shorter reads never show it.
        if (!waiter->dialog && std::chrono::steady_clock::now() - waiter->start >= kWaitWindowDelay) {
            waiter->dialog = new CSchemaFindProgressDlg(GetMainWindow(), nullptr, "Schema", false);
            // The disabler leaves the wait window enabled and disables the rest, so only its Stop
            // takes input.
            waiter->disabler = std::make_unique<wxWindowDisabler>(waiter->dialog);
            waiter->ShowTree();
        }
        // Until the wait window shows, keys and clicks wait: the connection is the worker's.
        const bool alive = waiter->dialog ? PumpLongLoop(false) : PumpWithoutInput();
        // The read goes on only while pumping succeeds, the wait window's Stop is unpressed and no
        // close is pending.
        return alive && !(waiter->dialog && waiter->dialog->IsStopped()) && !m_pFrame->IsCloseDeferred();
    };
}

void CSchemaView::OnIdle(wxIdleEvent& event)
{
    // Skip lets the other idle handlers run too.
    event.Skip();
    // Not inside the wait of another read, nor while one the user stopped still has the connection.
    if (m_pModel->HasPendingLoads() && !IsExecuting() && !m_pFindProgress && !IsConnectionStillInUse())
        m_pModel->LoadPendingAfterRun();
}

wxString CSchemaView::GetProviderErrorsText()
{
    try {
        // A COM error while gathering the provider's errors gives an empty text.
        return ::GetProviderErrorsText(m_pFrame->Connection().m_pConnection.get());
    } catch (const _com_error&) {
        return wxString();
    }
}

wxString CSchemaView::GetConnectionString() const
{
    return m_pFrame->GetConnectionString();
}

bool CSchemaView::IsConnectionOpen() const
{
    return m_pFrame->IsConnectionOpen();
}

bool CSchemaView::IsExecuting() const
{
    return m_pFrame->IsExecuting();
}

bool CSchemaView::IsFindInFilesRunning() const
{
    return m_pFrame->IsFindInFilesRunning();
}

bool CSchemaView::IsBusy() const
{
    return m_pFrame->IsBusy();
}

void CSchemaView::SetStatusText(const wxString& text)
{
    // Without a host the status text is dropped.
    if (IQueryHost* host = m_pFrame->GetHost())
        host->SetStatusMessage(text);
}

void CSchemaView::BeginWaitCursor()
{
    // This begin is paired with EndWaitCursor.
    wxBeginBusyCursor();
}

void CSchemaView::EndWaitCursor()
{
    wxEndBusyCursor();
}

void CSchemaView::ShowStopMessage(const wxString& text)
{
    // Any search progress window is closed first, even when no message follows.
    CloseFindProgress();
    // A window that is closing tells nothing of the reads it ended.
    if (m_pFrame->IsCloseDeferred())
        return;
    // The box shows the normal cursor even under an outer busy cursor.
    wxBusyCursorSuspender normalCursor;
    TVMessageBox(text, wxOK | wxICON_STOP, this);
}

void CSchemaView::UpdateConnectionTitle()
{
    CWindowConnection& connection = m_pFrame->Connection();
    if (connection.m_pConnection) {
        try {
            // The properties are refreshed before the title reads them. COM failures leave the
            // connection title unchanged.
            ado::PropertiesPtr properties = connection.m_pConnection->GetProperties();
            properties->Refresh();
            connection.UpdateConnectionTitle(properties);
        } catch (const _com_error&) {
        }
    }
    if (CTorvaneDoc* doc = m_pFrame->GetQueryDoc())
        doc->SetTitle(nullptr);
}

// ---- Mouse and keys ----

CMultiSelectTree::Press CSchemaView::HandleLButtonDown(TreeItem hit, CMultiSelectTree::Where where, bool shift,
                                                       bool ctrl, const wxPoint& point)
{
    // The model decides selection and caret from the press kind and the modifiers.
    return m_pModel->OnLButtonDown(hit, where, shift, ctrl, point.x, point.y);
}

bool CSchemaView::HandleNavigationKey(CMultiSelectTree::Key key, bool shift)
{
    return m_pModel->OnKeyDown(key, shift);
}

void CSchemaView::OnCaretMovedByControl()
{
    m_pModel->OnCaretMovedByControl();
}

void CSchemaView::HandleRButtonDown(TreeItem hit, CMultiSelectTree::Where where, const wxPoint& point)
{
    // A press on the expand button leaves the model's selection alone, but the menu still opens.
    if (where != CMultiSelectTree::Where::Button)
        m_pModel->OnRButtonDown(hit);
    ShowContextMenu(point);
}

void CSchemaView::OnContextMenu(wxContextMenuEvent& event)
{
    const wxPoint position = event.GetPosition();
    // A context menu from the keyboard arrives with wxDefaultPosition.
    if (position == wxDefaultPosition) {
        ShowContextMenu(wxDefaultPosition);
        return;
    }
    const wxPoint point = ScreenToClient(position);
    // A point outside the client area, such as on a scrollbar, is left to default handling.
    if (!GetClientRect().Contains(point)) {
        event.Skip();
        return;
    }
    ShowContextMenu(point);
}

void CSchemaView::ShowContextMenu(const wxPoint& point)
{
    const TreeItem caret = Tree().GetCaret();
    // Without a caret there is no node to offer a menu for.
    if (!caret)
        return;
    std::unique_ptr<wxMenu> menu(CreateContextMenu());
    if (!menu)
        return;
    wxPoint at = point;
    if (at == wxDefaultPosition) {
        // From the keyboard: the middle of the caret's label, cut to the pane's width.
        Tree().EnsureVisible(caret);
        wxRect label = GetItemRect(caret, true);
        // Label x 100, width 301 (right 400), pane width 300: min(400, 300) − 100 makes width 200.
        // A label starting past the pane gives a width of 0 or less, so the menu goes to the
        // pane's centre.
        label.width = std::min(label.GetRight(), GetClientSize().x) - label.x;
        at = label.IsEmpty() || !GetClientRect().Contains(label.GetPosition())
                 ? wxPoint(GetClientSize().x / 2, GetClientSize().y / 2)
                 : label.GetPosition() + wxPoint(label.width / 2, label.height / 2);
    }
    PopupMenu(menu.get(), at);
}

bool CSchemaView::OnItemActivated(TreeItem item)
{
    // A busy window takes no activation, and false reports that the pane did not handle it.
    const int kind = Tree().GetKind(item);
    if (IsBusy())
        return false;
    if (IsTableLikeKind(kind) || IsColumnKind(kind)) {
        ReturnRows(kAllRows);
        return true;
    }
    if (kind == kindProcedure) {
        OnDesign();
        return true;
    }
    return false;
}

bool CSchemaView::HandleKey(const wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // Plain means without Ctrl, Alt or Shift.
    const bool plain = !event.ControlDown() && !event.AltDown() && !event.ShiftDown();
    if (plain && (code == WXK_RETURN || code == WXK_NUMPAD_ENTER)) {
        OnEnterKey();
        return true;
    }
    if (plain && code == WXK_F8 && m_pModel->CanRefresh()) {
        m_pModel->OnRefresh();
        return true;
    }
    // Shift+F10 counts only without Ctrl, though Alt may be down.
    if ((plain && code == WXK_MENU) || (code == WXK_F10 && event.ShiftDown() && !event.ControlDown())) {
        ShowContextMenu(wxDefaultPosition);
        return true;
    }
    // Ctrl+Insert copies as Ctrl+C does, which the window's menu takes.
    if (event.GetModifiers() == wxMOD_CONTROL && (code == WXK_INSERT || code == WXK_NUMPAD_INSERT)) {
        if (IsCommandEnabled(ID_EDIT_COPY)) {
            wxCommandEvent copy(wxEVT_MENU, ID_EDIT_COPY);
            OnEditCopy(copy);
        }
        // The key is consumed even when Copy is disabled.
        return true;
    }
    return false;
}

void CSchemaView::OnEnterKey()
{
    // The busy cursor lasts for the whole handler, including a statement's run or a toggle's load.
    wxBusyCursor wait;
    const TreeItem caret = Tree().GetCaret();
    if (!caret)
        return;
    const int kind = Tree().GetKind(caret);
    if (!IsBusy()) {
        // Columns return rows only while at least one item is selected.
        if (IsTableLikeKind(kind) || (IsColumnKind(kind) && Selection().GetSelectedCount(true) >= 1)) {
            ReturnRows(kAllRows);
            return;
        }
        if (kind == kindProcedure) {
            OnDesign();
            return;
        }
    } else if (IsExecuting() && !Tree().IsLoaded(caret)) {
        // Nothing is loaded while a query runs.
        return;
    }
    // Reached for other kinds, for a busy window that is not running a query, or for a loaded node
    // during a run.
    Tree().Toggle(caret);
}

// ---- Commands ----

CSchemaMenuState CSchemaView::GetMenuState() const
{
    // The model's state is completed with the pane's visibility and whether a search text exists.
    CSchemaMenuState state = m_pModel->GetMenuState();
    state.paneShown = m_pFrame->IsSchemaPaneShown();
    state.hasFindText = !FindOptions().text.empty();
    return state;
}

bool CSchemaView::IsCommandEnabled(int id) const
{
    const CSchemaMenuState state = GetMenuState();
    // These seven commands follow the window menus' rules. Any other id is enabled when it is a
    // schema command not greyed by the context menu's rules.
    switch (id) {
    case ID_EDIT_COPY:
    case ID_EDIT_FIND:
    case ID_EDIT_FIND_NEXT:
    case ID_REFRESH:
    case ID_FILE_SAVE_AS:
    case ID_FORMAT_FONT:
    case ID_SCHEMA_PROPERTIES: return IsSchemaMenuCommandEnabled(id, state);
    default: return FindSchemaCommand(id) && !GreyedPopupItems(state).count(id);
    }
}

wxMenu* CSchemaView::CreateContextMenu() const
{
    const CSchemaMenuState state = GetMenuState();
    const CSchemaPopup* popup = FindSchemaPopup(state.kind);
    if (!popup)
        return nullptr;
    const std::vector<CSchemaMenuEntry> entries = BuiltEntries(*popup);
    // A popup with no built entries yields no menu.
    if (entries.empty())
        return nullptr;
    const std::set<int> greyed = GreyedPopupItems(state);
    // Check items get their check state from the same menu state that greys them.
    auto append = [&](wxMenu& menu, int id) {
        const CSchemaCommand* command = FindSchemaCommand(id);
        wxMenuItem* item = menu.Append(id, wxString::FromUTF8(command->text), wxString(),
                                       command->check ? wxITEM_CHECK : wxITEM_NORMAL);
        item->Enable(!greyed.count(id));
        if (command->check)
            item->Check(IsPopupItemChecked(id, state));
    };
    auto menu = std::make_unique<wxMenu>();
    for (const CSchemaMenuEntry& entry : entries) {
        if (entry.submenu) {
            // The submenu is owned by the parent menu once appended.
            auto* submenu = new wxMenu;
            for (int id : entry.items)
                append(*submenu, id);
            menu->AppendSubMenu(submenu, wxString::FromUTF8(entry.submenu));
        } else if (entry.id == 0) {
            menu->AppendSeparator();
        } else {
            append(*menu, entry.id);
        }
    }
    // Ownership passes to the caller.
    return menu.release();
}

void CSchemaView::OnUpdateCommand(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    // A context menu keeps the states its own rules gave; the window's menus follow theirs.
    const auto* menu = dynamic_cast<wxMenu*>(event.GetEventObject());
    // A menu without a menu bar is a context menu, which keeps the popup rules. Only Show All has
    // a check to refresh.
    if (menu && !menu->GetMenuBar()) {
        const CSchemaMenuState state = GetMenuState();
        event.Enable(!GreyedPopupItems(state).count(id));
        if (id == ID_SCHEMA_SHOW_ALL)
            event.Check(IsPopupItemChecked(id, state));
        return;
    }
    event.Enable(IsCommandEnabled(id));
}

void CSchemaView::OnUpdateDisabledCommand(wxUpdateUIEvent& event)
{
    // Save and Save All stay disabled in this pane.
    event.Enable(false);
}

wxWindow* CSchemaView::GetMainWindow() const
{
    // Without a host, the pane's top-level parent stands in as the main window.
    if (IQueryHost* host = m_pFrame->GetHost())
        return host->GetHostWindow();
    return wxGetTopLevelParent(const_cast<CSchemaView*>(this));
}

void CSchemaView::OnProperties(wxCommandEvent& event)
{
    const int id = event.GetId();
    // Properties needs only to be enabled. A page command must also be offered by the caret kind's
    // menu.
    if (!IsCommandEnabled(id) || (id != ID_SCHEMA_PROPERTIES && !IsOfferedFor(GetMenuState().kind, id)))
        return;
    // If no frame could be made, no page opens.
    if (ShowConnectionProperties())
        ShowPropertiesPage(PageOfCommand(id));
}

CSchemaPropertiesSheetFrame* CSchemaView::ShowConnectionProperties()
{
    wxBusyCursor wait;
    wxWindow* main = GetMainWindow();
    // True here makes the frame when it is missing, and ShowPropertiesPage later asks with false
    // for the existing one only.
    CSchemaPropertiesSheetFrame* frame = CSchemaPropertiesSheetFrame::Get(main, true);
    if (frame && main)
        frame->CentreOnParent();
    return frame;
}

void CSchemaView::ShowPropertiesPage(CPropertyPageKind page)
{
    CSchemaPropertiesSheetFrame* frame = CSchemaPropertiesSheetFrame::Get(GetMainWindow(), false);
    // A sheet already showing keeps its object and page.
    if (!frame || frame->IsShown())
        return;
    wxWindow* main = frame->GetParent();
    // Disabled while the frame shows: nothing may change the tree whose item data the pages
    // borrow.
    main->Enable(false);
    // Focus goes back to the pane when the frame closes.
    frame->SetReturnFocus(this);
    try {
        frame->GetSheet()->ShowObjectProperties(Tree(), *this);
        frame->Enable(true);
        frame->Show();
        frame->Raise();
        frame->GetSheet()->SetActivePage(page);
    } catch (const std::exception&) {
        // If filling the sheet throws, the main window is enabled again and the frame is not
        // shown.
        main->Enable(true);
    }
}

void CSchemaView::OnRefresh(wxCommandEvent&)
{
    // The same check guards F8, so the command does nothing when the model cannot refresh.
    if (m_pModel->CanRefresh())
        m_pModel->OnRefresh();
}

void CSchemaView::OnShowAllObjects(wxCommandEvent&)
{
    // Show All does nothing while a query runs or while the model reports no state for it.
    if (m_pModel->GetShowAllState() && !IsExecuting())
        m_pModel->OnShowAllObjects();
}

bool CSchemaView::ReturnRows(int rows)
{
    if (IsBusy())
        return false;
    // An empty statement means the caret's node has nothing to select.
    const wxString sql = m_pModel->BuildSelectStatement(rows);
    if (sql.empty() || !CanHandOver(sql))
        return false;
    // The rows go to grids, whatever output the window has chosen.
    CRunOptions options;
    options.resultsInText = false;
    // An empty batch returned by the append runs nothing.
    AppendAndExecute(sql, options);
    return true;
}

void CSchemaView::OnReturnAllRows(wxCommandEvent&)
{
    ReturnRows(kAllRows);
}

void CSchemaView::OnReturnTopRows(wxCommandEvent& event)
{
    if (!IsCommandEnabled(event.GetId()))
        return;
    // A statement the editor may not receive is refused before the number is asked for; the
    // number changes no name in it.
    const wxString all = m_pModel->BuildSelectStatement(kAllRows);
    if (!all.empty() && !CanHandOver(all))
        return;
    CWindowConnection& connection = m_pFrame->Connection();
    // The dialog opens on the last limit used.
    CRowCountDlg dialog(this, connection.m_nMaxRows);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const int rows = dialog.GetRowCount();
    // The limit holds for the run that follows only; the number stays for the next time.
    connection.m_nMaxRows = rows;
    connection.m_bRowLimit = 1;
    // No run, no limit left behind for the user's next query.
    if (!ReturnRows(rows))
        connection.m_bRowLimit = 0;
}

void CSchemaView::OnFileSaveAs(wxCommandEvent&)
{
    if (!IsCommandEnabled(ID_FILE_SAVE_AS))
        return;
    wxString objectName;
    // The statement's object name comes back through the pointer and names the file.
    const wxString sql = m_pModel->BuildSelectStatement(kAllRows, &objectName);
    if (sql.empty() || !CanHandOver(sql))
        return;
    // The file name is built from the object name and the quote prefix and suffix.
    const wxString fileName = SaveAsFileName(objectName, m_strQuotePrefix, m_strQuoteSuffix);
    m_pFrame->GetSaveAs().PromptSaveAsFile(fileName, "Save " + fileName + " As", sql);
}

// ---- The editor ----

bool CSchemaView::CanHandOver(const wxString& statement)
{
    const CWindowConnection& connection = m_pFrame->Connection();
    // The FoxPro, DB2 and MySQL flag passed here must match the one ComposeEditorAppend gets, or
    // the check and the append would split differently.
    if (!StatementSplitsIntoBatches(statement, connection.m_bFoxPro || connection.m_bDb2 || connection.m_bMySql,
                                    connection.m_strBatchSeparator))
        return true;
    // The refusal names the separator that would split the statement.
    TVMessageBox(SplittingStatementRefusal(connection.m_strBatchSeparator), wxOK | wxICON_EXCLAMATION, this);
    return false;
}

wxString CSchemaView::AppendToQueryEditor(const wxString& statement)
{
    CQryView* view = m_pFrame->GetQueryView();
    wxStyledTextCtrl* edit = view ? view->GetEditCtrl() : nullptr;
    if (!edit)
        return wxString();
    const int mode = edit->GetEOLMode();
    // The appended lines end as the editor's own do: CRLF, CR or LF.
    const wxString lineEnd = mode == wxSTC_EOL_CRLF ? "\r\n" : mode == wxSTC_EOL_CR ? "\r" : "\n";
    const CWindowConnection& connection = m_pFrame->Connection();
    // Whether the editor already holds text decides the blank line before the statement.
    const CEditorAppend append =
        ComposeEditorAppend(statement, edit->GetLength() > 0,
                            connection.m_bFoxPro || connection.m_bDb2 || connection.m_bMySql,
                            connection.m_strBatchSeparator, lineEnd);
    // Editor positions count bytes: the selection starts where the insertion began plus the
    // bytes of the blank lines before the statement.
    const int end = edit->GetLength();
    // Replacing an empty target at the end inside one undo action makes the append a single undo
    // step.
    edit->BeginUndoAction();
    edit->SetTargetStart(end);
    edit->SetTargetEnd(end);
    edit->ReplaceTarget(append.text);
    edit->EndUndoAction();
    // Editor length 50 and text "\n\nSELECT é…" with selectFrom 2 give start 52. The "é" counts as
    // two bytes toward the selection's end.
    const int start = end + static_cast<int>(append.text.Left(append.selectFrom).utf8_string().size());
    edit->SetSelection(start, end + static_cast<int>(append.text.Left(append.selectTo).utf8_string().size()));
    edit->EnsureCaretVisible();
    // Scrolling to the caret can leave the view scrolled sideways by a few characters, hiding
    // the start of every line: the lines show from their start whenever the caret shows there.
    const int caretX = edit->PointFromPosition(edit->GetCurrentPos()).x + edit->GetXOffset();
    // The sideways offset is reset only when the caret's x position, once the current offset is
    // added back, fits in the editor's width.
    if (caretX < edit->GetClientSize().x)
        edit->SetXOffset(0);
    if (wxDocument* doc = view->GetDocument())
        doc->Modify(true);
    // The batch is the statement as it will run, without the separator line.
    return append.batch;
}

void CSchemaView::AppendAndExecute(const wxString& statement, const CRunOptions& options)
{
    CRunOptions run = options;
    run.batch = AppendToQueryEditor(statement);
    // An empty batch, as when the window has no editor, runs nothing.
    if (!run.batch->empty())
        m_pFrame->GetExecution().ExecuteQuery(run);
}
