/*
 * Builds the modal options dialogs on a shared base. Each subclass loads its options object, binds
 * controls to the object's fields with generic validators, and finishes with FinishLayout. On OK,
 * the base transfers the control values into those fields and then asks the subclass's Accept.
 * Accept validates the values and either saves them or calls Refuse, which shows a message and
 * puts the focus on the field it names, by id. The dialog closes only when Accept returns true.
 */
#include "OptionsDialogs.h"

#include "common/DialogLayout.h"
#include "common/SettingsTable.h"
#include "common/TreeHelpers.h"
#include "platform/MessageBox.h"

#include <wx/bmpbndl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/valgen.h>

namespace {

// The id shared by the Reset All button and the handler bound to it.
constexpr int kResetAllId = 3;
// Spacing in pixels between rows and between a box and its note.
constexpr int kGap = 8;

// The validator holds a pointer to the caller's bool, which must outlive the dialog. Values move
// only when the window's data is transferred: into the box when the dialog initialises, and back
// into the bool on OK.
wxCheckBox* AddCheck(wxWindow* parent, wxSizer* sizer, const wxString& label, bool* value)
{
    auto* check = new wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0,
                                 wxGenericValidator(value));
    sizer->Add(check, 0, wxTOP, kGap);
    return check;
}

// A label and its number (or text) box on one row of a two-column grid, with an optional note
// after the box.
wxTextCtrl* AddBox(wxWindow* parent, wxFlexGridSizer* grid, int id, const wxString& label, wxString* value,
                   int maxLength, const wxString& after = wxString())
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    // The width leaves room for seven digits, as measured in this window's font, plus 24 pixels
    // for the box's borders. The id is what lets Refuse find the box again.
    auto* box = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition,
                               wxSize(parent->GetTextExtent("9999999").x + 24, -1), 0, wxGenericValidator(value));
    // A maxLength of 0 or less leaves the length unlimited, as with the login time-out.
    if (maxLength > 0)
        box->SetMaxLength(maxLength);
    if (after.empty()) {
        grid->Add(box, 0, wxALIGN_CENTER_VERTICAL);
    } else {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(box, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(new wxStaticText(parent, wxID_ANY, after), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
        grid->Add(row, 0, wxALIGN_CENTER_VERTICAL);
    }
    return box;
}

wxFlexGridSizer* NewGrid()
{
    // Two columns: labels on the left, boxes (or box-and-note rows) on the right.
    auto* grid = new wxFlexGridSizer(2, kGap, kGap);
    grid->AddGrowableCol(1);
    return grid;
}

// The pictures of the login items, drawn for this program on a 16 x 16 grid: a data link, a data
// link file, the group of drivers, one driver, and no login.
wxVector<wxBitmapBundle> StartupImages()
{
    // Each picture's position in this array is its index in the tree's image list, which is the
    // index that an item's image field selects. Reordering the array changes which picture each
    // item shows.
    const char* const svgs[] = {
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<rect x="1.5" y="5.5" width="7" height="5" rx="2.5" fill="none" stroke="#1565c0" stroke-width="1.6"/>
<rect x="7.5" y="5.5" width="7" height="5" rx="2.5" fill="none" stroke="#2e7d32" stroke-width="1.6"/>
</svg>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<path d="M2.5 1.5h8l3 3v10h-11z" fill="#ffffff" stroke="#555555" stroke-width="1" stroke-linejoin="round"/>
<rect x="4" y="8" width="4.5" height="3.2" rx="1.6" fill="none" stroke="#1565c0" stroke-width="1.1"/>
<rect x="7.5" y="8" width="4.5" height="3.2" rx="1.6" fill="none" stroke="#2e7d32" stroke-width="1.1"/>
</svg>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<path d="M1.5 3.5h5l1.5 1.5h6.5v8.5h-13z" fill="#ffd54f" stroke="#8d6e00" stroke-width="1" stroke-linejoin="round"/>
</svg>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<ellipse cx="8" cy="3.5" rx="5.5" ry="2" fill="#90caf9" stroke="#0d47a1" stroke-width="1"/>
<path d="M2.5 3.5v9a5.5 2 0 0 0 11 0v-9" fill="#64b5f6" stroke="#0d47a1" stroke-width="1"/>
</svg>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<circle cx="8" cy="8" r="5.5" fill="#ffffff" stroke="#c62828" stroke-width="1.6"/>
<path d="M4.2 11.8l7.6-7.6" stroke="#c62828" stroke-width="1.6"/>
</svg>)",
    };
    wxVector<wxBitmapBundle> images;
    for (const char* svg : svgs)
        images.push_back(wxBitmapBundle::FromSVG(svg, wxSize(16, 16)));
    return images;
}

// Attaches to a tree item the login item it stands for. It keeps a reference, not a copy, so it
// depends on the dialog's m_items staying unchanged while the tree exists. The tree owns this
// object and deletes it.
class CStartupItemData : public wxTreeItemData {
public:
    explicit CStartupItemData(const CStartupItem& item) : m_item(item) {}
    const CStartupItem& m_item;
};

} // namespace

// ---- Common ----

COptionsDialog::COptionsDialog(wxWindow* parent, const wxString& caption) : wxDialog(parent, wxID_ANY, caption)
{
    // Replaces the default OK handling, so that Accept decides whether the dialog closes.
    Bind(wxEVT_BUTTON, &COptionsDialog::OnOK, this, wxID_OK);
    // The first box opens with its value selected, so that typing replaces it. The selection is
    // made once the dialog shows: filling the boxes from the settings would undo it.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        // Skipping lets the default handler run first, and that handler transfers the settings
        // into the controls.
        event.Skip();
        CallAfter([this] {
            // Searches in creation order and stops at the first enabled text box. A dialog without
            // one leaves the focus where it is.
            for (wxWindow* child : GetChildren()) {
                if (auto* box = dynamic_cast<wxTextCtrl*>(child); box && box->IsEnabled()) {
                    box->SetFocus();
                    box->SelectAll();
                    return;
                }
            }
        });
    });
}

// The message box is modal, so the focus moves only after the user dismisses it. A field id that
// matches no window gives just the message.
void COptionsDialog::Refuse(const COptionsRefusal& refusal)
{
    TVMessageBox(refusal.message, wxOK | wxICON_INFORMATION, this);
    wxWindow* field = FindWindow(refusal.field);
    if (!field)
        return;
    field->SetFocus();
    if (auto* box = dynamic_cast<wxTextCtrl*>(field))
        box->SelectAll();
}

// An empty check passes. A filled one is shown through Refuse, and the result is false.
bool COptionsDialog::Passes(const OptionsCheck& check)
{
    if (check)
        Refuse(*check);
    return !check;
}

void COptionsDialog::FinishLayout(wxSizer* content, bool resetAll)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The content stretches with the dialog inside a 12-pixel margin.
    sizer->Add(content, 1, wxEXPAND | wxALL, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    if (resetAll)
        buttons->Add(new wxButton(this, kResetAllId, "&Reset All"));
    // The stretch spacer keeps Reset All on the left and pushes OK and Cancel to the right edge.
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK);
    // As the default button, OK also answers Enter.
    ok->SetDefault();
    buttons->Add(ok, 0, wxLEFT, kGap);
    buttons->Add(new wxButton(this, wxID_CANCEL), 0, wxLEFT, kGap);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizer(sizer);
    ApplyNaturalLayout(*this);
}

void COptionsDialog::OnOK(wxCommandEvent&)
{
    // The busy cursor lasts until the handler returns, and that time includes the modal refusal
    // message.
    wxBusyCursor wait;
    // A failed transfer leaves the dialog open, and Accept is never reached.
    if (!TransferDataFromWindow())
        return;
    // When Accept returns false the dialog stays open with the user's values, so they can be
    // corrected.
    if (Accept())
        EndModal(wxID_OK);
}

// ---- New Connections ----

CNewConnectionsOptionsDlg::CNewConnectionsOptionsDlg(wxWindow* parent, CSettingsStore& store)
    : COptionsDialog(parent, "New Connections"), m_options(CNewConnectionsOptions::Load(store)), m_store(store)
{
    // m_options is loaded in the initialiser list, before this body creates validators that point
    // at its fields.
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* grid = NewGrid();
    AddBox(this, grid, options_field::kLoginTimeOut, "Login &Time-out (secs)*:", &m_options.m_strLoginTimeOut, 0);
    AddBox(this, grid, options_field::kCacheSize, "&Cache size:", &m_options.m_strCacheSize, 6);
    AddBox(this, grid, options_field::kBatchSeparator, "&Query batch separator:", &m_options.m_strBatchSeparator, 8);
    content->Add(grid, 0, wxEXPAND);
    content->AddSpacer(kGap);
    AddCheck(this, content, "&When a query batch fails do not execute subsequent query batches",
             &m_options.m_bStopOnError);
    AddCheck(this, content, "&Use quoted identifiers", &m_options.m_bUseQuotedIdentifiers);
    AddCheck(this, content, "&Display DBMS name and\nversion info in the title bar", &m_options.m_bDisplayDbmsVer);
    AddCheck(this, content, "&Autocommit", &m_options.m_bAutoCommit);
    // The asterisk on the time-out label refers to this note.
    content->Add(new wxStaticText(this, wxID_ANY, "*A login time-out of 0 means infinite."), 0, wxTOP, 2 * kGap);
    FinishLayout(content, true);
    Bind(wxEVT_BUTTON, &CNewConnectionsOptionsDlg::OnResetAll, this, kResetAllId);
}

void CNewConnectionsOptionsDlg::OnResetAll(wxCommandEvent&)
{
    // Assignment keeps every field at its address, so the validators' pointers remain valid. Only
    // the controls show the defaults; nothing is saved until OK.
    m_options = CNewConnectionsOptions();
    TransferDataToWindow();
}

bool CNewConnectionsOptionsDlg::Accept()
{
    // Saving follows validation, so a refused value never reaches the store.
    if (!Passes(m_options.Validate()))
        return false;
    m_options.Save(m_store);
    return true;
}

// ---- Editor ----

CEditorOptionsDlg::CEditorOptionsDlg(wxWindow* parent, CSettingsStore& store, std::function<int(int)> tryUndoLimit)
    : COptionsDialog(parent, "Editor"), m_options(CEditorOptions::Load(store)), m_store(store),
      m_tryUndoLimit(std::move(tryUndoLimit))
{
    // m_tryUndoLimit may be empty; Accept then takes the wanted limit as accepted.
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* grid = NewGrid();
    AddBox(this, grid, options_field::kTabSize, "&Tab size (in spaces):", &m_options.m_strTabSize, 2);
    AddBox(this, grid, options_field::kUndoLimit, "&Maximum undo limit:", &m_options.m_strUndoLimit, 4);
    content->Add(grid, 0, wxEXPAND);
    AddCheck(this, content, "&Save tabs as spaces", &m_options.m_bSaveTabsAsSpaces);
    AddCheck(this, content, "&Word wrap", &m_options.m_bWordWrap);
    AddCheck(this, content, "&Use Torvane as the default editor\nfor files with .sql extension",
             &m_options.m_bDefaultEditor);
    FinishLayout(content);
}

bool CEditorOptionsDlg::Accept()
{
    if (!Passes(m_options.Validate()))
        return false;
    // The editors open now, not those open when the dialog was made, are asked.
    const int wanted = m_options.UndoLimit();
    // The callback returns the highest limit it could apply, up to the one asked. For example,
    // asking 1000 and getting 500 takes the branch below.
    const int accepted = m_tryUndoLimit ? m_tryUndoLimit(wanted) : wanted;
    // In that case 500 is written to the store and shown in the box, and the user is told.
    // Returning false keeps the dialog open. A second OK with 500 then passes, because the
    // accepted limit equals the wanted one.
    if (accepted < wanted) {
        settings::WriteInt(settings::MaxUndoLimit, accepted, m_store);
        m_options.m_strUndoLimit = wxString::Format("%d", accepted);
        TransferDataToWindow();
        Refuse(CEditorOptions::UndoLimitRefused(accepted));
        return false;
    }
    // On success nothing is written to the store in this method.
    return true;
}

// ---- Results ----

CResultsOptionsDlg::CResultsOptionsDlg(wxWindow* parent, CSettingsStore& store, bool copyColNames)
    : COptionsDialog(parent, "Results"), m_options(CResultsOptions::Load(store, copyColNames))
{
    // The two radio buttons each have their own bool: the first shows the inverse of the sort
    // flag, and the second shows the flag itself. On OK, the sort flag takes the second button's
    // state.
    m_bSelectColumn = !m_options.m_bSortColumn;
    auto* content = new wxBoxSizer(wxVERTICAL);
    AddCheck(this, content, "&Beep when a query batch completes", &m_options.m_bBeep);
    AddCheck(this, content, "&Display execution time with one millisecond accuracy", &m_options.m_bMsAccuracy);

    auto* header = new wxStaticBoxSizer(wxVERTICAL, this, "When a column header is clicked:");
    // Controls in a static box are created with the box as their parent. wxRB_GROUP starts the
    // group, which makes these two buttons mutually exclusive.
    header->Add(new wxRadioButton(header->GetStaticBox(), 1104, "Se&lect the column", wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP, wxGenericValidator(&m_bSelectColumn)),
                0, wxALL, 4);
    header->Add(new wxRadioButton(header->GetStaticBox(), 1105, "Select and s&ort the column", wxDefaultPosition,
                                  wxDefaultSize, 0, wxGenericValidator(&m_options.m_bSortColumn)),
                0, wxALL, 4);
    content->Add(header, 0, wxEXPAND | wxTOP, kGap);
    AddCheck(this, content, "&Include column name(s) when\ncopying grid data", &m_options.m_bCopyColNames);

    auto* text = new wxStaticBoxSizer(wxVERTICAL, this, "Results in text:");
    auto* grid = NewGrid();
    AddBox(text->GetStaticBox(), grid, options_field::kTabSize, "&Tab size (in spaces):", &m_options.m_strTabSize, 2);
    text->Add(grid, 0, wxEXPAND | wxALL, 4);
    AddCheck(text->GetStaticBox(), text, "&Save tabs as spaces", &m_options.m_bSaveTabsAsSpaces);
    AddCheck(text->GetStaticBox(), text, "&Word wrap", &m_options.m_bWordWrap);
    text->AddSpacer(4);
    content->Add(text, 0, wxEXPAND | wxTOP, kGap);
    FinishLayout(content);
}

bool CResultsOptionsDlg::Accept()
{
    // Only validates; this dialog holds no store, and nothing is written here.
    return Passes(m_options.Validate());
}

// ---- Workspace ----

CWorkspaceOptionsDlg::CWorkspaceOptionsDlg(wxWindow* parent, CSettingsStore& store)
    : COptionsDialog(parent, "Workspace"), m_options(CWorkspaceOptions::Load(store)), m_store(store)
{
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* grid = NewGrid();
    // A maximum length of 2 allows at most two digits in each box. Validate decides which values
    // are allowed.
    AddBox(this, grid, options_field::kMaxFiles, "Recent &file list contains:", &m_options.m_strMaxFiles, 2,
           "file(s)*");
    AddBox(this, grid, options_field::kMaxDlkFiles, "Recent &data link file list contains:",
           &m_options.m_strMaxDlkFiles, 2, "data link file(s)*");
    AddBox(this, grid, options_field::kMaxDsnLessLogins, "Recent \"DSN-less\" lo&gin list contains:",
           &m_options.m_strMaxDsnLessLogins, 2, "\"DSN-less\" login(s)*");
    content->Add(grid, 0, wxEXPAND);
    content->Add(new wxStaticText(this, wxID_ANY, "*Changes take effect the next\n  time you start the application."),
                 0, wxTOP, 2 * kGap);
    FinishLayout(content);
}

bool CWorkspaceOptionsDlg::Accept()
{
    // The new sizes are saved, but, as the note says, they take effect only at the next start.
    if (!Passes(m_options.Validate()))
        return false;
    m_options.Save(m_store);
    return true;
}

// ---- Application Startup ----

CCustomizeApplicationStartup::CCustomizeApplicationStartup(wxWindow* parent, CSettingsStore& store,
                                                           const std::vector<wxString>& driverMenuTexts)
    : COptionsDialog(parent, "Application Startup"), m_store(store),
      m_items(CStartupOptions::BuildTree(driverMenuTexts))
{
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(new wxStaticText(this, wxID_ANY,
                                  "&Select the login item you want to show up at the application startup:"));
    // The root is hidden, so the groups and logins appear as top-level items. Single selection
    // makes SelectedItem unambiguous.
    m_pTree = new wxTreeCtrl(this, options_field::kStartupTree, wxDefaultPosition, wxSize(-1, 220),
                             wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    m_pTree->SetImages(StartupImages());
    content->Add(m_pTree, 1, wxEXPAND | wxTOP, 4);

    const wxTreeItemId root = m_pTree->AddRoot(wxString());
    std::vector<wxTreeItemId> groups;
    for (const CStartupItem& item : m_items) {
        // A group is expanded after its children are inserted so that they show when the dialog
        // opens.
        const wxTreeItemId id = InsertTreeItem(*m_pTree, root, item.children.empty() ? 0 : 1, item.image, item.text,
                                               new CStartupItemData(item));
        for (const CStartupItem& child : item.children)
            InsertTreeItem(*m_pTree, id, 0, child.image, child.text, new CStartupItemData(child));
        if (!item.children.empty())
            m_pTree->Expand(id);
    }
    // The layout comes before the selection below, so the focus is set on a window that has
    // already been laid out.
    FinishLayout(content);

    // The stored choice, found among the items; without one the focus waits on OK.
    wxTreeItemId found;
    // The path holds one index per tree level. For example, {2, 1} means the third top-level item
    // and then its second child. The walk relies on the tree's children being in the same order as
    // m_items.
    if (auto path = CStartupOptions::FindStoredItem(m_items, store)) {
        found = root;
        for (size_t index : *path) {
            wxTreeItemIdValue cookie;
            wxTreeItemId child = m_pTree->GetFirstChild(found, cookie);
            // Counting stops early if the children run out, leaving an invalid id.
            for (size_t i = 0; i < index && child.IsOk(); ++i)
                child = m_pTree->GetNextChild(found, cookie);
            found = child;
        }
    }
    if (found.IsOk()) {
        m_pTree->SelectItem(found);
        m_pTree->EnsureVisible(found);
        m_pTree->SetFocus();
    } else {
        // Once shown: showing gives the focus to the first control otherwise.
        CallAfter([this] {
            if (wxWindow* ok = FindWindow(wxID_OK))
                ok->SetFocus();
        });
    }
    // Right-clicking selects the clicked item, so a following OK accepts that item.
    m_pTree->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &CCustomizeApplicationStartup::OnTreeRightClick, this);
}

void CCustomizeApplicationStartup::OnTreeRightClick(wxTreeEvent& event)
{
    if (event.GetItem().IsOk())
        m_pTree->SelectItem(event.GetItem());
}

const CStartupItem* CCustomizeApplicationStartup::SelectedItem() const
{
    const wxTreeItemId selected = m_pTree->GetSelection();
    // The hidden root is no login item, whatever the control reports.
    if (!selected.IsOk() || selected == m_pTree->GetRootItem())
        return nullptr;
    // An item without this data counts as no selection.
    auto* data = dynamic_cast<CStartupItemData*>(m_pTree->GetItemData(selected));
    return data ? &data->m_item : nullptr;
}

bool CCustomizeApplicationStartup::Accept()
{
    const CStartupItem* selected = SelectedItem();
    // Save dereferences the selection, so this relies on Validate refusing a null one.
    if (!Passes(CStartupOptions::Validate(selected)))
        return false;
    CStartupOptions::Save(m_store, *selected);
    return true;
}
