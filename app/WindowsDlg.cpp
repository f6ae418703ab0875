/*
 * A modal dialog that lists the main frame's open query windows, one row per tab, and acts on the
 * selected rows. The constructor builds the controls, fills the list from the MDI client's pages,
 * selects the active window's row and binds the handlers. Each row's item data holds its frame's
 * address. WindowOfRow matches that address against the owner's current query windows before any
 * command uses the frame. OnButton routes button and menu ids to one set of commands, and both the
 * buttons and the context menu take their enabled states from CWindowsDlgRules for the selection
 * count.
 */
#include "WindowsDlg.h"

#include "AppStrings.h"
#include "common/DialogLayout.h"
#include "common/ListHelpers.h"
#include "common/ListSortHelper.h"
#include "common/WindowsDlgRules.h"
#include "editor/TorvaneDoc.h"
#include "MainFrame.h"
#include "MDIClientWnd.h"
#include "query/ChildFrame.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// Magenta fills the picture's background and is also passed as the mask colour to the image list,
// so those pixels draw transparent.
const wxColour kTransparent(0xFF, 0x00, 0xFF);

// A row's picture: a query window with lines of text under its title bar.
wxBitmap QueryWindowImage()
{
    wxBitmap bmp(16, 16);
    wxMemoryDC dc(bmp);
    dc.SetBackground(wxBrush(kTransparent));
    dc.Clear();
    dc.SetPen(wxPen(wxColour(0x20, 0x20, 0x60)));
    dc.SetBrush(*wxWHITE_BRUSH);
    // A dark-edged white window, 14 by 12 pixels, whose top four rows are then painted as a blue
    // title bar.
    dc.DrawRectangle(1, 2, 14, 12);
    dc.SetBrush(wxBrush(wxColour(0x30, 0x50, 0xA0)));
    dc.DrawRectangle(1, 2, 14, 4);
    dc.SetPen(wxPen(wxColour(0x70, 0x70, 0x70)));
    // Three grey text lines; the last one ends at x 9, shorter than the others.
    for (int y : {8, 10, 12})
        dc.DrawLine(3, y, y == 12 ? 9 : 13, y);
    // The bitmap is taken out of the DC before it is returned, so the image list can use it.
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

struct CButtonSpec {
    int id;
    const char* label;
};

// The dialog's buttons, spelt as the program has always spelt them.
const CButtonSpec kButtons[] = {
    {CWindowsDlg::IDC_ACTIVATE, "&Activate"},
    {CWindowsDlg::IDC_SAVE, "&Save"},
    {CWindowsDlg::IDC_CLOSE_WINDOWS, "Cl&ose Window(s)"},
    {CWindowsDlg::IDC_CASCADE, "&Cascade"},
    {CWindowsDlg::IDC_TILE_HORZ, "Tile &Horizontaly"},
    {CWindowsDlg::IDC_TILE_VERT, "&Tile Verticaly"},
    {CWindowsDlg::IDC_MINIMIZE, "&Minimize"},
};

// The context menu's items and the buttons they stand for.
struct CMenuSpec {
    int id;
    int button;
    const char* label;
};
// Each item's button field lets OnButton and Enabled treat the item exactly as its button.
const CMenuSpec kMenu[] = {
    {CWindowsDlg::ID_WINDOWS_ACTIVATE, CWindowsDlg::IDC_ACTIVATE, "&Activate"},
    {CWindowsDlg::ID_WINDOWS_SAVE, CWindowsDlg::IDC_SAVE, "&Save"},
    {CWindowsDlg::ID_WINDOWS_CLOSE, CWindowsDlg::IDC_CLOSE_WINDOWS, "Cl&ose Window(s)"},
    {CWindowsDlg::ID_WINDOWS_CASCADE, CWindowsDlg::IDC_CASCADE, "&Cascade"},
    {CWindowsDlg::ID_WINDOWS_TILE_HORZ, CWindowsDlg::IDC_TILE_HORZ, "Tile &Horizontally"},
    {CWindowsDlg::ID_WINDOWS_TILE_VERT, CWindowsDlg::IDC_TILE_VERT, "&Tile Vertically"},
    {CWindowsDlg::ID_WINDOWS_MINIMIZE, CWindowsDlg::IDC_MINIMIZE, "&Minimize"},
};

// Whether a button (or its menu item) is enabled with this selection.
bool Enabled(const CWindowsDlgEnables& e, int button)
{
    // Horizontal and vertical tiling share one rule. An id not listed is treated as enabled.
    switch (button) {
    case CWindowsDlg::IDC_ACTIVATE: return e.activate;
    case CWindowsDlg::IDC_SAVE: return e.save;
    case CWindowsDlg::IDC_CLOSE_WINDOWS: return e.closeWindows;
    case CWindowsDlg::IDC_CASCADE: return e.cascade;
    case CWindowsDlg::IDC_TILE_HORZ:
    case CWindowsDlg::IDC_TILE_VERT: return e.tile;
    case CWindowsDlg::IDC_MINIMIZE: return e.minimize;
    default: return true;
    }
}

// The list's redraw is off while several rows change.
class CListFreeze {
public:
    // The destructor thaws and refreshes the list, so it redraws even when the scope is left
    // early.
    explicit CListFreeze(wxListCtrl& list) : m_list(list) { m_list.Freeze(); }
    ~CListFreeze()
    {
        m_list.Thaw();
        m_list.Refresh();
    }

private:
    wxListCtrl& m_list;
};

} // namespace

CWindowsDlg::CWindowsDlg(CMainFrame& owner)
    : wxDialog(&owner, wxID_ANY, "Windows", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_owner(owner)
{
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Select &window(s):"), 0, wxBOTTOM, 4);
    m_pList = new wxListCtrl(this, IDC_WINDOW_LIST, wxDefaultPosition, wxSize(520, 260),
                             wxLC_REPORT | wxBORDER_SUNKEN);
    left->Add(m_pList, 1, wxEXPAND);

    auto* right = new wxBoxSizer(wxVERTICAL);
    for (const CButtonSpec& spec : kButtons)
        right->Add(new wxButton(this, spec.id, spec.label), 0, wxEXPAND | wxBOTTOM, 4);
    right->AddStretchSpacer();
    right->Add(new wxButton(this, wxID_OK, "Close"), 0, wxEXPAND);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(left, 1, wxEXPAND | wxALL, 10);
    sizer->Add(right, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    ApplyNaturalLayout(*this);

    // Read after layout, so the split uses the list's real width. The second column takes the
    // remainder so that rounding leaves no gap: a width of 517 gives 206 and 311.
    const int width = m_pList->GetClientSize().x;
    m_pList->AppendColumn("Data Source Name", wxLIST_FORMAT_LEFT, width * 40 / 100);
    m_pList->AppendColumn("SQL File Path", wxLIST_FORMAT_LEFT, width - width * 40 / 100);
    // The dialog owns the image list through m_images, which is why it is set rather than handed
    // over to the list control.
    m_images = std::make_unique<wxImageList>(16, 16, true, 1);
    m_images->Add(QueryWindowImage(), kTransparent);
    m_pList->SetImageList(m_images.get(), wxIMAGE_LIST_SMALL);

    // The order matters: rows must exist before the active one is selected, and the buttons follow
    // from that selection.
    FillWindowList();
    RefreshList();
    UpdateButtons();
    // The first selected row also takes the keyboard focus, so arrow keys start from the active
    // window.
    const long first = GetSelectedListItem(*m_pList, false);
    if (first != -1) {
        m_pList->SetItemState(first, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        m_pList->EnsureVisible(first);
    }
    m_pList->SetFocus();

    Bind(wxEVT_BUTTON, &CWindowsDlg::OnButton, this);
    // Only the context menu's id range is routed here; every button event goes to OnButton.
    Bind(wxEVT_MENU, &CWindowsDlg::OnButton, this, ID_WINDOWS_ACTIVATE, ID_WINDOWS_MINIMIZE);
    // Skip lets the list's own selection handling continue.
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) { e.Skip(); UpdateButtons(); });
    m_pList->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) { e.Skip(); UpdateButtons(); });
    // A double-click or Enter on a row activates that window.
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnActivate(); });
    m_pList->Bind(wxEVT_LIST_COL_CLICK, &CWindowsDlg::OnColumnClick, this);
    m_pList->Bind(wxEVT_CONTEXT_MENU, &CWindowsDlg::OnContextMenu, this);
    Bind(wxEVT_CHAR_HOOK, &CWindowsDlg::OnCharHook, this);
}

CWindowsDlg::~CWindowsDlg()
{
    // The list control is a child window, destroyed by the wxWindow base destructor after m_images
    // has already freed the image list. Detaching it here keeps the list control from holding a
    // freed list.
    m_pList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

void CWindowsDlg::FillWindowList()
{
    CListFreeze freeze(*m_pList);
    m_pList->DeleteAllItems();
    CMDIClientWnd* client = m_owner.GetMDIClient();
    const auto& open = m_owner.GetQueryWindows();
    // No MDI client means no rows. Pages that are not query frames, not among the owner's query
    // windows, or without a document are skipped.
    for (size_t i = 0; client && i < client->GetPageCount(); ++i) {
        auto* frame = dynamic_cast<CChildFrame*>(client->GetPage(i));
        if (!frame || std::find(open.begin(), open.end(), frame) == open.end() || !frame->GetQueryDoc())
            continue;
        // Every row gets image 0, the query picture; its texts follow in SetRowTexts.
        const long row = m_pList->InsertItem(m_pList->GetItemCount(), wxString(), 0);
        SetRowTexts(row, *frame);
    }
}

void CWindowsDlg::SetRowTexts(long row, CChildFrame& frame)
{
    // The texts go into their columns as they are: a file name may hold any character.
    CTorvaneDoc* doc = frame.GetQueryDoc();
    const CWindowRowTexts texts = CWindowsDlgRules::SplitWindowTitle(doc->GetTitle(), doc->GetFilename());
    m_pList->SetItem(row, 0, texts.dataSource);
    m_pList->SetItem(row, 1, texts.path);
    // The address is only ever compared, in WindowOfRow and RefreshList, and never read back as a
    // pointer.
    m_pList->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(&frame));
}

void CWindowsDlg::RefreshList()
{
    if (m_pList->GetItemCount() == 0)
        return;
    CListFreeze freeze(*m_pList);
    CChildFrame* active = m_owner.GetActiveQueryWindow();
    // With no active query window, no row is selected. Only the first matching row is selected.
    for (long row = 0; active && row < m_pList->GetItemCount(); ++row) {
        if (m_pList->GetItemData(row) == reinterpret_cast<wxUIntPtr>(active)) {
            m_pList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            break;
        }
    }
}

void CWindowsDlg::UpdateButtons()
{
    const CWindowsDlgEnables enables = CWindowsDlgRules::EnablesFor(m_pList->GetSelectedItemCount());
    for (const CButtonSpec& spec : kButtons)
        if (wxWindow* button = FindWindow(spec.id))
            button->Enable(Enabled(enables, spec.id));
}

CChildFrame* CWindowsDlg::WindowOfRow(long row) const
{
    // Also catches the -1 that GetSelectedListItem returns when nothing fits.
    if (row < 0 || row >= m_pList->GetItemCount())
        return nullptr;
    const wxUIntPtr data = m_pList->GetItemData(row);
    for (CChildFrame* frame : m_owner.GetQueryWindows())
        if (reinterpret_cast<wxUIntPtr>(frame) == data)
            return frame;
    return nullptr;
}

std::vector<long> CWindowsDlg::SelectedRows() const
{
    std::vector<long> rows;
    // Starting from -1, GetNextItem walks the selected rows in ascending order.
    for (long row = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = m_pList->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

void CWindowsDlg::OnButton(wxCommandEvent& event)
{
    int id = event.GetId();
    // Menu ids become their button ids; an id not in kMenu passes through unchanged.
    for (const CMenuSpec& item : kMenu)
        if (item.id == id)
            id = item.button;
    switch (id) {
    case IDC_ACTIVATE: OnActivate(); break;
    case IDC_SAVE: OnSave(); break;
    case IDC_CLOSE_WINDOWS: OnCloseWindows(); break;
    case IDC_CASCADE: OnCascade(); break;
    case IDC_TILE_HORZ: OnTile(wxHORIZONTAL); break;
    case IDC_TILE_VERT: OnTile(wxVERTICAL); break;
    case IDC_MINIMIZE: OnMinimize(); break;
    // Other ids, such as the Close button's wxID_OK, are skipped so the dialog's default handling
    // ends it.
    default: event.Skip(); break;
    }
}

void CWindowsDlg::OnActivate()
{
    // With several rows selected, activation does nothing, even on a double-click.
    if (m_pList->GetSelectedItemCount() > 1)
        return;
    CChildFrame* frame = WindowOfRow(GetSelectedListItem(*m_pList, true));
    if (!frame)
        return;
    m_owner.ActivateQueryWindow(*frame);
    EndModal(wxID_OK);
}

void CWindowsDlg::OnSave()
{
    // Stops at the first row whose document is missing or whose save fails. Windows saved before
    // it stay saved, and the rows after it are not tried.
    wxBusyCursor wait;
    for (long row : SelectedRows()) {
        CChildFrame* frame = WindowOfRow(row);
        if (!frame)
            continue;
        CTorvaneDoc* doc = frame->GetQueryDoc();
        if (!doc || !doc->SaveQueryFile())
            break;
        // Saved under a new name, the window has a new title and path.
        SetRowTexts(row, *frame);
        // The row's texts are rewritten above, and it is kept selected afterwards.
        m_pList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    UpdateButtons();
}

void CWindowsDlg::OnCloseWindows()
{
    wxBusyCursor wait;
    {
        CListFreeze freeze(*m_pList);
        const std::vector<long> rows = SelectedRows();
        // Rows are closed from the last selected to the first. Once a window stays open, the rest
        // of the selection is left open too.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            CChildFrame* frame = WindowOfRow(*row);
            if (!frame)
                continue;
            frame->Close();
            // Still open: the person kept it (a save question was cancelled).
            const auto& open = m_owner.GetQueryWindows();
            if (std::find(open.begin(), open.end(), frame) != open.end())
                break;
            // Updated after each window that really closed.
            m_owner.UpdateConnectionCount();
        }
        // Rebuilt from the windows still open, so rows of closed windows disappear and the active
        // row is selected again.
        FillWindowList();
        RefreshList();
        UpdateButtons();
    }
    // The dialog closes itself once no connection is left.
    if (m_owner.GetConnectionCount() == 0)
        EndModal(wxID_OK);
}

bool CWindowsDlg::KeepOnlyChosen()
{
    bool minimised = false;
    // Every row is visited, not only the selected ones. With three rows and only row 1 selected,
    // rows 0 and 2 are minimised and row 1 restored, so the result is true; with all rows
    // selected, nothing is minimised and it is false.
    for (long row = m_pList->GetItemCount() - 1; row >= 0; --row) {
        if (CChildFrame* frame = WindowOfRow(row)) {
            const bool chosen = m_pList->GetItemState(row, wxLIST_STATE_SELECTED) != 0;
            m_owner.SetQueryWindowMinimised(*frame, !chosen);
            minimised = minimised || !chosen;
            frame->Refresh();
        }
    }
    return minimised;
}

void CWindowsDlg::OnCascade()
{
    wxBusyCursor wait;
    const bool minimised = KeepOnlyChosen();
    m_owner.CascadeWindows();
    // An empty message clears any earlier notice when no window was minimised.
    m_owner.SetStatusMessage(minimised ? strings::kWindowsMinimisedToTabs : "");
    StayInFront();
}

void CWindowsDlg::OnTile(wxOrientation orient)
{
    wxBusyCursor wait;
    const bool minimised = KeepOnlyChosen();
    m_owner.TileWindows(orient);
    m_owner.SetStatusMessage(minimised ? strings::kWindowsMinimisedToTabs : "");
    StayInFront();
}

void CWindowsDlg::OnMinimize()
{
    wxBusyCursor wait;
    CListFreeze freeze(*m_pList);
    const std::vector<long> rows = SelectedRows();
    // Minimises the selected rows' windows, from last to first; windows already closed are
    // skipped.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (CChildFrame* frame = WindowOfRow(*row))
            m_owner.SetQueryWindowMinimised(*frame, true);
    m_owner.SetStatusMessage(strings::kWindowsMinimisedToTabs);
    StayInFront();
}

void CWindowsDlg::StayInFront()
{
    // Activating a window raises the main window, over this dialog where no window manager
    // keeps a dialog above its parent.
    Raise();
    m_pList->SetFocus();
}

void CWindowsDlg::OnColumnClick(wxListEvent& event)
{
    const int column = event.GetColumn();
    // A click outside any column gives a negative column, which is ignored.
    if (column < 0)
        return;
    CListSortHelper sorter(*m_pList, column, false);
    // The direction comes from m_nSortDirection through the dialog's sort rules.
    sorter.Sort(CWindowsDlgRules::NextSortAscending(m_nSortDirection));
}

void CWindowsDlg::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint point = event.GetPosition();
    GetListPopupPoint(*m_pList, point);
    const CWindowsDlgEnables enables = CWindowsDlgRules::EnablesFor(m_pList->GetSelectedItemCount());
    wxMenu menu;
    for (const CMenuSpec& item : kMenu)
        menu.Append(item.id, item.label)->Enable(Enabled(enables, item.button));
    // The point is in screen coordinates, while PopupMenu expects the dialog's client coordinates.
    PopupMenu(&menu, ScreenToClient(point));
}

void CWindowsDlg::OnCharHook(wxKeyEvent& event)
{
    // Only Ctrl alone counts; Ctrl+Shift+A falls through. Selecting every row updates the buttons
    // at once.
    if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'A') {
        CListFreeze freeze(*m_pList);
        for (long row = 0; row < m_pList->GetItemCount(); ++row)
            m_pList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        UpdateButtons();
        return;
    }
    // Every other key goes on to the dialog's normal handling, such as Escape and Tab.
    event.Skip();
}
