/*
 * The constructor builds every page once but puts only General in the notebook.
 * ShowObjectProperties adds the pages for the caret node's kind, fills General and hands the
 * node's data to the pages that load from it; a list page reads its data only when it becomes the
 * current page. ResetPages takes everything after General back out and clears the objects the
 * pages hold. The frame is one instance kept in s_pFrame: closing it resets the sheet and hides it
 * rather than destroying it, and its char hook catches Esc, Ctrl+Break and the page-switching keys
 * before the focused control does.
 */
#include "SchemaPropertiesSheet.h"

#include "ConnectStringPage.h"
#include "ConstraintsPage.h"
#include "IndexesKeysPage.h"
#include "PermissionsPages.h"
#include "RelationshipsPage.h"
#include "SchemaImages.h"
#include "SchemaPropertyPage.h"
#include "schemacore/SchemaHost.h"
#include "schemacore/SchemaNodeData.h"
#include "schemacore/SchemaTree.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace {

// Both permissions kinds share the tab title "Permissions". The empty string is returned only for
// a value outside the enum.
const char* PageTitle(CPropertyPageKind page)
{
    switch (page) {
    case CPropertyPageKind::General: return "General";
    case CPropertyPageKind::ConnectionString: return "Connection String";
    case CPropertyPageKind::Relationships: return "Relationships";
    case CPropertyPageKind::Indexes: return "Indexes";
    case CPropertyPageKind::Constraints: return "Constraints";
    case CPropertyPageKind::TablePermissions:
    case CPropertyPageKind::ColumnPermissions: return "Permissions";
    }
    return "";
}

// The display's key symbol of Break.
constexpr wxUint32 kBreakKeySym = 0xFF6B;

// Every page kind in enum order; used to map a notebook page back to its kind.
constexpr CPropertyPageKind kAllPages[] = {
    CPropertyPageKind::General,     CPropertyPageKind::ConnectionString, CPropertyPageKind::Relationships,
    CPropertyPageKind::Indexes,     CPropertyPageKind::Constraints,      CPropertyPageKind::TablePermissions,
    CPropertyPageKind::ColumnPermissions};

} // namespace

// The sheet owns the image list; the five list pages get only the raw pointer.
CSchemaPropertiesSheet::CSchemaPropertiesSheet(wxWindow* parent)
    : wxPanel(parent, wxID_ANY), m_pImages(CreatePropertySheetImageList())
{
    m_pNotebook = new wxNotebook(this, wxID_ANY);
    // All seven pages are made as children of the notebook, but only General is added to it; the
    // others stay out of the notebook until AddPage.
    m_pGeneral = new CSchemaPropertyPage(m_pNotebook);
    m_pConnectString = new CConnectStringPage(m_pNotebook);
    m_pRelationships = new CRelationshipsPage(m_pNotebook, m_pImages.get());
    m_pIndexes = new CIndexesKeysPage(m_pNotebook, m_pImages.get());
    m_pConstraints = new CConstraintsPage(m_pNotebook, m_pImages.get());
    m_pTablePerm = new CTablePermPage(m_pNotebook, m_pImages.get());
    m_pColumnPerm = new CColumnPermPage(m_pNotebook, m_pImages.get());
    m_pNotebook->AddPage(m_pGeneral, PageTitle(CPropertyPageKind::General));
    // The minimum size is converted from dialog units, with 30 pixels added to the height.
    m_pNotebook->SetMinSize(m_pNotebook->ConvertDialogToPixels(wxSize(326, 151)) + wxSize(0, 30));
    m_pNotebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CSchemaPropertiesSheet::OnPageChanged, this);

    m_pClose = new wxButton(this, wxID_CANCEL, "Close");
    auto* sheet = new wxBoxSizer(wxVERTICAL);
    sheet->Add(m_pNotebook, 1, wxEXPAND | wxALL, 6);
    sheet->Add(m_pClose, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(sheet);
}

CSchemaPropertiesSheet::~CSchemaPropertiesSheet()
{
    // The pages that are not in the notebook are still its children: they go with it, before
    // the image list they show.
    m_pNotebook->Destroy();
}

// Each kind maps to a distinct page window; null is returned only for a value outside the enum.
wxWindow* CSchemaPropertiesSheet::PageOf(CPropertyPageKind page) const
{
    switch (page) {
    case CPropertyPageKind::General: return m_pGeneral;
    case CPropertyPageKind::ConnectionString: return m_pConnectString;
    case CPropertyPageKind::Relationships: return m_pRelationships;
    case CPropertyPageKind::Indexes: return m_pIndexes;
    case CPropertyPageKind::Constraints: return m_pConstraints;
    case CPropertyPageKind::TablePermissions: return m_pTablePerm;
    case CPropertyPageKind::ColumnPermissions: return m_pColumnPerm;
    }
    return nullptr;
}

void CSchemaPropertiesSheet::AddPage(CPropertyPageKind page)
{
    // The notebook switches only to a page that is shown.
    PageOf(page)->Show();
    m_pNotebook->AddPage(PageOf(page), PageTitle(page));
}

void CSchemaPropertiesSheet::AddPagesForKind(int kind)
{
    // The AddPage order here is the tab order after General. A kind that matches no branch adds no
    // page.
    if (kind == kindConnection) {
        AddPage(CPropertyPageKind::ConnectionString);
    } else if (kind == kindView || kind == kindViewSortedAscending || kind == kindViewSortedDescending) {
        AddPage(CPropertyPageKind::Indexes);
        AddPage(CPropertyPageKind::TablePermissions);
    } else if (IsTableLikeKind(kind)) {
        AddPage(CPropertyPageKind::Relationships);
        AddPage(CPropertyPageKind::Indexes);
        AddPage(CPropertyPageKind::Constraints);
        AddPage(CPropertyPageKind::TablePermissions);
    } else if (IsColumnKind(kind)) {
        AddPage(CPropertyPageKind::ColumnPermissions);
    }
}

bool CSchemaPropertiesSheet::ShowObjectProperties(ISchemaTree& tree, ISchemaHost& host)
{
    // With no caret item, nothing is added, the caption stays as it was and false is returned.
    const TreeItem item = tree.GetCaret();
    if (!item)
        return false;
    const int kind = tree.GetKind(item);
    // Pages are added before filling, so a failure below leaves them in the notebook, and a page
    // whose SetObject was never reached loads nothing.
    AddPagesForKind(kind);
    bool filled = true;
    try {
        CConnectionInfo& connection = host.Connection();
        const wxString prefix = host.GetQuotePrefix();
        const wxString suffix = host.GetQuoteSuffix();
        if (kind == kindConnection) {
            m_strCaption = "Connection Properties";
            m_pGeneral->FillGeneral(BuildGeneralPairs(connection, prefix, suffix, kind, nullptr, nullptr));
            if (!host.IsConnectionOpen())
                throw _com_error(E_POINTER);
            m_pConnectString->SetConnectString(host.GetConnectionString());
        } else {
            m_strCaption = "Database Object Properties";
            if (IsFolderKind(kind)) {
                m_pGeneral->FillGeneral(BuildGeneralPairs(connection, prefix, suffix, kind, nullptr, nullptr));
            } else if (IsTableLikeKind(kind) || kind == kindProcedure) {
                // Data that is not CSchemaNodeData leaves General unfilled and the list pages
                // without an object, and in that case LoadModel returns without reading.
                if (const auto* object = dynamic_cast<const CSchemaNodeData*>(tree.GetData(item))) {
                    m_pGeneral->FillGeneral(BuildGeneralPairs(connection, prefix, suffix, kind, object, nullptr));
                    const bool view = kind == kindView || kind == kindViewSortedAscending ||
                                      kind == kindViewSortedDescending;
                    // Procedures get only General. Views skip Relationships and Constraints, which
                    // matches the pages AddPagesForKind gives them.
                    if (kind != kindProcedure) {
                        if (!view) {
                            m_pRelationships->SetObject(&host, object);
                            m_pConstraints->SetObject(&host, object);
                        }
                        m_pIndexes->SetObject(&host, object);
                        // The table permissions page gets no column (nullptr) and the connection's
                        // user id.
                        m_pTablePerm->SetObject(&host, object, nullptr, connection.m_strUserId);
                    }
                }
            } else if (IsColumnKind(kind) || kind == kindParameter) {
                const auto* column = dynamic_cast<const CSchemaColumnData*>(tree.GetData(item));
                // The column's owning object is the parent node's data. Both casts must succeed,
                // or only the caption is set.
                const auto* object = dynamic_cast<const CSchemaNodeData*>(tree.GetData(tree.GetParent(item)));
                if (column && object) {
                    m_pGeneral->FillGeneral(BuildGeneralPairs(connection, prefix, suffix, kind, object, column));
                    // Parameters get General like columns do, but have no permissions page.
                    if (kind != kindParameter)
                        m_pColumnPerm->SetObject(&host, object, column, connection.m_strUserId);
                }
            }
        }
    } catch (const std::exception&) {
        // Any std::exception from the host or from building General ends the filling; the caption
        // is still passed on below.
        filled = false;
    }
    // After a failure, m_strCaption may still hold the text from an earlier call.
    if (wxWindow* frame = GetParent())
        frame->SetLabel(m_strCaption);
    return filled;
}

std::vector<CPropertyPageKind> CSchemaPropertiesSheet::GetPageKinds() const
{
    std::vector<CPropertyPageKind> kinds;
    // The outer loop runs in notebook order, so the result follows the tab order; because PageOf
    // gives a distinct window per kind, each tab matches at most one kind.
    for (size_t i = 0; i < m_pNotebook->GetPageCount(); ++i)
        for (CPropertyPageKind page : kAllPages)
            if (PageOf(page) == m_pNotebook->GetPage(i))
                kinds.push_back(page);
    return kinds;
}

CPropertyPageKind CSchemaPropertiesSheet::GetActivePageKind() const
{
    wxWindow* current = m_pNotebook->GetCurrentPage();
    for (CPropertyPageKind page : kAllPages)
        if (PageOf(page) == current)
            return page;
    // General is the fallback when no page matches, for example when there is no current page.
    return CPropertyPageKind::General;
}

bool CSchemaPropertiesSheet::SetActivePage(CPropertyPageKind page)
{
    const int index = m_pNotebook->FindPage(PageOf(page));
    if (index == wxNOT_FOUND)
        return false;
    // ChangeSelection sends no page-changed event, unlike SetSelection, so the page is loaded here
    // directly.
    m_pNotebook->ChangeSelection(static_cast<size_t>(index));
    LoadActivePage();
    // The keys go to the sheet, whatever a page's load disabled.
    m_pNotebook->SetFocus();
    return true;
}

void CSchemaPropertiesSheet::AdvancePage(bool forward)
{
    // With fewer than two pages there is nothing to move to; AdvanceSelection wraps from the last
    // page to the first and back.
    if (m_pNotebook->GetPageCount() < 2)
        return;
    // Sends the page-changed event, which loads the page.
    m_pNotebook->AdvanceSelection(forward);
    m_pNotebook->SetFocus();
}

void CSchemaPropertiesSheet::OnPageChanged(wxBookCtrlEvent& event)
{
    // Skip lets other handlers of the page-changed event see it too.
    event.Skip();
    LoadActivePage();
}

void CSchemaPropertiesSheet::LoadActivePage()
{
    // A list page reads its rowset the first time it shows after being added.
    if (auto* page = dynamic_cast<CSchemaListPage*>(m_pNotebook->GetCurrentPage())) {
        // The layout runs first so that a page's Load can size its list columns from the final
        // client width.
        m_pNotebook->Layout();
        page->Layout();
        // For a page already loaded since its last reset this does nothing, so going back to a tab
        // does not read the data again.
        page->EnsureLoaded();
    }
}

void CSchemaPropertiesSheet::ResetPages()
{
    // General at index 0 becomes current first, and pages are then taken from index 1 until only
    // General is left. Each list page is reset before it is removed, so its next showing loads
    // again. RemovePage keeps the page window alive for reuse.
    m_pNotebook->ChangeSelection(0);
    while (m_pNotebook->GetPageCount() > 1) {
        wxWindow* page = m_pNotebook->GetPage(1);
        if (auto* listPage = dynamic_cast<CSchemaListPage*>(page))
            listPage->ResetContents();
        m_pNotebook->RemovePage(1);
    }
    // The pages drop the host and the tree item data they borrowed, which need not outlive the
    // closing.
    m_pRelationships->SetObject(nullptr, nullptr);
    m_pIndexes->SetObject(nullptr, nullptr);
    m_pConstraints->SetObject(nullptr, nullptr);
    m_pTablePerm->SetObject(nullptr, nullptr, nullptr, wxString());
    m_pColumnPerm->SetObject(nullptr, nullptr, nullptr, wxString());
}

// ---- The frame ----

CSchemaPropertiesSheetFrame* CSchemaPropertiesSheetFrame::s_pFrame = nullptr;

CSchemaPropertiesSheetFrame* CSchemaPropertiesSheetFrame::Get(wxWindow* mainWindow, bool create)
{
    // A frame is made only when asked for and given a main window; otherwise the existing one is
    // returned, or null if there is none. The busy cursor covers the building of every page.
    if (!s_pFrame && create && mainWindow) {
        wxBusyCursor wait;
        s_pFrame = new CSchemaPropertiesSheetFrame(mainWindow);
    }
    return s_pFrame;
}

// wxFRAME_FLOAT_ON_PARENT keeps the frame above the main window, and m_raiseOnMain ties the main
// window's activation to this frame.
CSchemaPropertiesSheetFrame::CSchemaPropertiesSheetFrame(wxWindow* mainWindow)
    : wxFrame(mainWindow, wxID_ANY, "Connection Properties", wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxFRAME_FLOAT_ON_PARENT),
      m_raiseOnMain(*mainWindow, *this)
{
    // The sheet's commands and their states are the sheet's own: like a dialog's, they go no
    // further than this window, so that the main window's rules for its menus never reach them.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    m_pSheet = new CSchemaPropertiesSheet(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pSheet, 1, wxEXPAND);
    SetSizerAndFit(sizer);
    Bind(wxEVT_CLOSE_WINDOW, &CSchemaPropertiesSheetFrame::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CSchemaPropertiesSheetFrame::OnCharHook, this);
    // The Close button takes the same path as Esc and the close box.
    m_pSheet->GetCloseButton()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClosePropertiesFrame(); });
}

CSchemaPropertiesSheetFrame::~CSchemaPropertiesSheetFrame()
{
    // Clears the single instance only if it is this frame, so a later Get with create makes a new
    // one.
    if (s_pFrame == this)
        s_pFrame = nullptr;
}

void CSchemaPropertiesSheetFrame::ClosePropertiesFrame()
{
    // The main window is enabled before the frame hides so that activation can go back to it, and
    // it is raised before the weakly held return window gets the focus; a window already destroyed
    // reads as null and is skipped.
    m_pSheet->ResetPages();
    wxWindow* main = GetParent();
    if (main)
        main->Enable(true);
    Hide();
    if (main)
        main->Raise();
    if (m_returnFocus)
        m_returnFocus->SetFocus();
}

void CSchemaPropertiesSheetFrame::OnClose(wxCloseEvent& event)
{
    // The frame lives as long as the main window; closing it only hides it.
    if (!event.CanVeto()) {
        event.Skip();
        return;
    }
    event.Veto();
    ClosePropertiesFrame();
}

void CSchemaPropertiesSheetFrame::OnCharHook(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    // Ctrl+Break: the Pause key held with Ctrl, which the display reports as its Break key (a key
    // the toolkit has no code for) and some keyboards as Cancel.
    if (code == WXK_ESCAPE || code == WXK_CANCEL || (event.GetRawKeyCode() == kBreakKeySym && event.ControlDown()) ||
        (code == WXK_PAUSE && modifiers == wxMOD_CONTROL)) {
        ClosePropertiesFrame();
        return;
    }
    // Taken here, before a page's list or combo box could use the keys for itself.
    if ((code == WXK_TAB && (modifiers == wxMOD_CONTROL || modifiers == (wxMOD_CONTROL | wxMOD_SHIFT))) ||
        ((code == WXK_PAGEDOWN || code == WXK_PAGEUP) && modifiers == wxMOD_CONTROL)) {
        // Ctrl+PgDn and Ctrl+Tab go forward; Ctrl+PgUp and Ctrl+Shift+Tab go back.
        m_pSheet->AdvancePage(code == WXK_PAGEDOWN || (code == WXK_TAB && modifiers == wxMOD_CONTROL));
        return;
    }
    // Every other key goes on to the focused control.
    event.Skip();
}

