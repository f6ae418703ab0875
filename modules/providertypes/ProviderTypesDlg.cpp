/*
 * Drives the Provider Types dialog. SetConnection keeps the caller's _Connection,
 * LoadProviderTypes fills m_mapTypes from it, and DoModal builds the controls, runs the dialog and
 * drops the connection, in that order. The list shows the map's keys. Selecting a row looks its
 * name up in the map and copies that type's 19 texts into read-only fields. Save As, by button or
 * Enter, reads the connection's facts again for the default file name and the report header.
 */
#include "ProviderTypesDlg.h"

#include "ProviderTypesReport.h"
#include "TamselStrings.h"

#include "common/DialogLayout.h"
#include "common/FileException.h"
#include "common/ListSortHelper.h"
#include "common/ReportPathDialog.h"
#include "modules/shared/DefaultButtonKey.h"
#include "platform/MessageBox.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

CProviderTypesDlg::CProviderTypesDlg() = default;

CProviderTypesDlg::~CProviderTypesDlg()
{
    // Lets go of the connection when DoModal never ran, as when loading throws before the window
    // exists.
    m_pConnection.Release();
}

void CProviderTypesDlg::SetConnection(IDispatch* conn)
{
    ComPtr<ado::_Connection> connection;
    // A null conn counts as E_POINTER and is thrown, not tolerated like E_NOINTERFACE.
    const HRESULT hr = conn ? conn->QueryInterface(ado::IID__Connection, connection.AsOut()) : E_POINTER;
    if (FAILED(hr) && hr != E_NOINTERFACE)
        throw _com_error(hr);
    m_pConnection = connection;
}

HRESULT CProviderTypesDlg::LoadProviderTypes()
{
    // Both an empty pointer and a _Connection with no underlying connection end as E_POINTER.
    ado::ConnectionPtr connection = m_pConnection ? m_pConnection->GetConnection() : nullptr;
    if (!connection)
        throw _com_error(E_POINTER);
    ::LoadProviderTypes(*connection, m_mapTypes);
    // Failures inside the loader propagate as exceptions, so success is the only value returned
    // here.
    return S_OK;
}

int CProviderTypesDlg::DoModal()
{
    Create(wxGetActiveWindow(), IDD, tamsel::kDialogCaption, wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    // The controls are built in code, after the window exists and before the modal loop starts.
    OnInitDialog();
    const int result = ShowModal();
    // Closed: nothing reads the connection any more.
    m_pConnection.Release();
    return result;
}

void CProviderTypesDlg::OnInitDialog()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    m_listTypes = new wxListCtrl(this, IDC_TYPES, wxDefaultPosition, wxSize(200, 380),
                                 wxLC_REPORT | wxLC_SINGLE_SEL);
    body->Add(m_listTypes, 0, wxEXPAND | wxALL, 7);

    // The details scroll when the screen is too low for all of them.
    auto* details = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    // Two columns with 4 px between rows and 6 px between columns; only the field column grows
    // with the dialog.
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1);
    for (const TypeDetailDef& def : GetTypeDetailDefs()) {
        wxString label = def.label;
        // Leading blanks of a label are dropped so that it sits right-aligned against its field.
        grid->Add(new wxStaticText(details, wxID_ANY, label.Trim(false)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(details, def.controlId, wxString(), wxDefaultPosition, wxSize(300, -1),
                                    wxTE_READONLY);
        // Stored by the detail's index, not the loop position, so that ShowTypeDetails can copy
        // texts[i] straight into m_details[i].
        m_details[static_cast<size_t>(def.detail)] = edit;
        grid->Add(edit, 1, wxEXPAND);
    }
    details->SetSizer(grid);
    details->SetScrollRate(0, 10);
    // With the grid's full size as its minimum, the natural layout shows every detail without
    // scrolling.
    details->SetMinSize(grid->GetMinSize());
    body->Add(details, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 7);
    top->Add(body, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* saveAs = new wxButton(this, wxID_OK, tamsel::kSaveAsButton);
    saveAs->SetDefault();
    buttons->Add(saveAs, 0, wxRIGHT, 7);
    buttons->Add(new wxButton(this, wxID_CANCEL, tamsel::kCloseButton), 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 7);
    SetSizer(top);
    // Its content's size, in the middle of the program's window and wholly on the screen; on a
    // low screen the list and the details give up height and scroll.
    ApplyNaturalLayout(*this, wxDefaultSize, {m_listTypes, details});
    // Save As never ends the dialog; Close and Escape do.
    Bind(wxEVT_BUTTON, &CProviderTypesDlg::OnSaveAs, this, wxID_OK);
    Bind(wxEVT_CHAR_HOOK, &CProviderTypesDlg::OnCharHook, this);
    SetEscapeId(wxID_CANCEL);
    // With no affirmative id, wxID_OK is not treated as a closing button, while Escape still maps
    // to Close.
    SetAffirmativeId(wxID_NONE);

    // Added after the layout so that the single column spans the list's laid-out width.
    m_listTypes->InsertColumn(0, tamsel::kTypeNameColumn, wxLIST_FORMAT_LEFT,
                              m_listTypes->GetClientSize().GetWidth());
    const wxBitmap mark = wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_LIST, wxSize(16, 16));
    // Without that icon there is no image list, and FillTypeList then passes -1 for the image.
    if (mark.IsOk()) {
        m_imageList = std::make_unique<wxImageList>(16, 16, true, 1);
        m_imageList->Add(mark);
        m_listTypes->SetImageList(m_imageList.get(), wxIMAGE_LIST_SMALL);
    }
    m_listTypes->Bind(wxEVT_LIST_ITEM_SELECTED, &CProviderTypesDlg::OnItemChangedTypes, this);
    m_listTypes->Bind(wxEVT_LIST_COL_CLICK, &CProviderTypesDlg::OnColumnClickTypes, this);

    // The first row in map order starts selected, and its details are shown straight away.
    if (FillTypeList() && m_listTypes->GetItemCount() > 0) {
        m_listTypes->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                  wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        ShowTypeDetails(0);
    }
    m_listTypes->SetFocus();
}

bool CProviderTypesDlg::FillTypeList()
{
    // Rows are appended in map order, so the list starts ascending, which matches the initial
    // m_bSortDirection of true.
    long row = 0;
    for (const auto& entry : m_mapTypes) {
        // InsertItem answers a negative index on failure, and the fill stops at the first such
        // row.
        if (m_listTypes->InsertItem(row, entry.first, m_imageList ? 0 : -1) < 0)
            return false;
        ++row;
    }
    return true;
}

// The details stay as they were and false is returned for a row out of range or a name missing
// from the map.
bool CProviderTypesDlg::ShowTypeDetails(long item)
{
    if (item < 0 || item >= m_listTypes->GetItemCount())
        return false;
    // Looked up by the row's text, not its index, because sorting reorders rows but leaves the map
    // unchanged.
    auto found = m_mapTypes.find(m_listTypes->GetItemText(item, 0));
    if (found == m_mapTypes.end())
        return false;
    for (size_t i = 0; i < kTypeDetailCount; ++i)
        m_details[i]->ChangeValue(found->second.texts[i]);
    return true;
}

void CProviderTypesDlg::OnItemChangedTypes(wxListEvent& event)
{
    ShowTypeDetails(event.GetIndex());
}

void CProviderTypesDlg::OnColumnClickTypes(wxListEvent& event)
{
    // The list starts in ascending order, so the first click sorts descending.
    const bool ascending = !m_bSortDirection;
    m_bSortDirection = !m_bSortDirection;
    // A negative column, as from a click outside any column, falls back to column 0.
    CListSortHelper sorter(*m_listTypes, event.GetColumn() < 0 ? 0 : event.GetColumn(), false);
    sorter.Sort(ascending);
    // The selection moves with its row during the sort, so only scrolling is needed to keep it
    // visible.
    const long selected = m_listTypes->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (selected >= 0)
        m_listTypes->EnsureVisible(selected);
}

void CProviderTypesDlg::OnCharHook(wxKeyEvent& event)
{
    // Enter with the focus on the list, for example, saves, while Enter on the Close button passes
    // through and closes. Other keys are skipped on to the default handling, which includes
    // Escape.
    if (IsDefaultButtonEnter(event)) {
        wxCommandEvent saveAs(wxEVT_BUTTON, wxID_OK);
        OnSaveAs(saveAs);
        return;
    }
    event.Skip();
}

void CProviderTypesDlg::OnSaveAs(wxCommandEvent&)
{
    wxString defaultName;
    {
        wxBusyCursor wait;
        // Reading the header queries connection properties, hence the busy cursor around it.
        defaultName = GetDefaultFileName(MakeReportIdentifier(ReadHeader()));
    }
    const wxString path = ChooseTextReportPath(this, tamsel::kSaveAsTitle, defaultName, tamsel::kReportFilter);
    // An empty path means the choice was cancelled, so nothing is written.
    if (!path.empty())
        SaveReport(path);
}

void CProviderTypesDlg::SaveReport(const wxString& path)
{
    wxBusyCursor wait;
    try {
        WriteProviderTypesReport(path, ReadHeader(), m_mapTypes);
    } catch (const CFileException& e) {
        // A file error names the file and its cause, and the dialog stays open either way.
        TVMessageBox(e.m_strFileName + "\n" + GetFileExceptionText(e.m_cause), wxOK | wxICON_STOP, this,
                     tamsel::kAppTitle);
    } catch (const std::exception&) {
        TVMessageBox(tamsel::kErrorsOccurred, wxOK | wxICON_STOP, this, tamsel::kAppTitle);
    }
}

ProviderTypesHeader CProviderTypesDlg::ReadHeader() const
{
    ado::ConnectionPtr connection = m_pConnection ? m_pConnection->GetConnection() : nullptr;
    // Without a connection the header is empty, and its identifier becomes just "_".
    return connection ? ReadReportHeader(*connection) : ProviderTypesHeader{};
}
