/*
 * Builds the two export file dialogs on a shared base. The base constructor splits the filter into
 * descriptions and patterns, creates the path and delimiter boxes and binds Browse and OK. Each
 * derived constructor then adds its own controls, calls LayOut and loads the stored choices from
 * settings. OK runs the virtual OnFileNameOK, which checks the input in a fixed order and writes
 * the confirmed choices back to settings before the dialog ends. Browse rebuilds the wildcard from
 * the split filter and hands the chosen file to the virtual OnBrowsed. The delimiter list rules
 * live in export_options, which works on UTF-8 std::string.
 */
#include "ExportDialogs.h"

#include "common/DialogLayout.h"
#include "common/ReportPathDialog.h"
#include "common/SettingsTable.h"
#include "platform/MessageBox.h"
#include "querycore/ExportOptions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace {

// Asked before a file that is there is written over.
const char* const kReplaceExisting = "%s\nThis file already exists.\nReplace existing file?";

// The export_options helpers take and return UTF-8 std::string, so these two convert at that
// boundary.
std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

wxString FromUtf8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// The folder part of a path with its trailing "/"; the whole path when it has none.
wxString InitialDirOf(const wxString& path)
{
    // Only '/' is searched: "/tmp/out.csv" gives "/tmp/", while "out.csv" comes back whole.
    const size_t slash = path.rfind('/');
    return slash == wxString::npos ? path : path.Left(slash + 1);
}

} // namespace

// ---- Delimiter list ----

void FillDelimiterCombo(wxComboBox& combo, const wxString& stored)
{
    std::vector<std::string> items;
    for (unsigned i = 0; i < combo.GetCount(); ++i)
        items.push_back(Utf8(combo.GetString(i)));
    // Items past the old count are the ones FillDelimiterList added. Only those are appended, so
    // the box's existing items are not repeated; for example, 2 items grown to 5 appends indices 2
    // to 4.
    const size_t before = items.size();
    export_options::FillDelimiterList(items, Utf8(stored));
    for (size_t i = before; i < items.size(); ++i)
        combo.Append(FromUtf8(items[i]));
}

wxString GetDelimiterComboList(wxComboBox& combo, const wxString& current)
{
    std::vector<std::string> items;
    for (unsigned i = 0; i < combo.GetCount(); ++i)
        items.push_back(Utf8(combo.GetString(i)));
    const size_t before = items.size();
    const std::string stored = export_options::StoreDelimiterList(items, Utf8(current));
    // When StoreDelimiterList added the current text, the box gets it at the top too, so the box
    // and the stored list stay in the same order.
    if (items.size() > before)
        combo.Insert(current, 0);
    return FromUtf8(stored);
}

// ---- Shared part ----

CExportDialogBase::CExportDialogBase(wxWindow* parent, const wxString& title, const wxString& filter,
                                     const wxString& path)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    // The filter is read in description/pattern pairs. "A|*.a|B|*.b|" gives descriptions {A, B}
    // and patterns {*.a, *.b}, and the trailing "|" leaves rest empty, which ends the loop.
    wxString rest = DesktopFileFilter(filter);
    while (!rest.empty()) {
        const wxString description = rest.BeforeFirst('|');
        rest = rest.AfterFirst('|');
        const wxString pattern = rest.BeforeFirst('|');
        rest = rest.AfterFirst('|');
        m_descriptions.push_back(description);
        m_patterns.push_back(pattern);
    }
    // The path and delimiter boxes are created here so the derived constructors can place them in
    // their own sizers before calling LayOut.
    m_path = new wxTextCtrl(this, IDC_FILE_NAME, path, wxDefaultPosition, wxSize(420, -1));
    m_delimiter = new wxComboBox(this, IDC_DELIMITER, wxString(), wxDefaultPosition, wxSize(160, -1));
    Bind(wxEVT_BUTTON, &CExportDialogBase::OnBrowse, this, IDC_BROWSE);
    // OnOK does not skip the event, so wxDialog's own OK handling never runs; the dialog closes
    // only through OnOK's EndModal.
    Bind(wxEVT_BUTTON, &CExportDialogBase::OnOK, this, wxID_OK);
}

void CExportDialogBase::LayOut(wxSizer* extra)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* name = new wxBoxSizer(wxHORIZONTAL);
    name->Add(new wxStaticText(this, wxID_ANY, "File &name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    name->Add(m_path, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    name->Add(new wxButton(this, IDC_BROWSE, "&Browse..."), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(name, 0, wxEXPAND | wxALL, 10);
    top->Add(extra, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    // The OK button exists only once the standard button sizer has made it, so it is found by id
    // and relabelled afterwards.
    if (auto* ok = FindWindow(wxID_OK))
        ok->SetLabel("&Save");
    SetSizer(top);
    ApplyNaturalLayout(*this);
}

wxString CExportDialogBase::GetBasePath() const
{
    return m_path->GetValue();
}

void CExportDialogBase::SetBasePath(const wxString& path)
{
    // ChangeValue sends no wxEVT_TEXT, so setting the path here does not run the text handlers
    // bound in the derived dialog.
    m_path->ChangeValue(path);
}

bool CExportDialogBase::CheckDelimiter(const wxString& delimiter)
{
    // A returned message means the delimiter is refused; nullopt means it is accepted.
    if (std::optional<std::string> refusal = export_options::CheckDelimiter(Utf8(delimiter))) {
        TVMessageBox(FromUtf8(*refusal), wxOK | wxICON_INFORMATION, this);
        m_delimiter->SetFocus();
        return false;
    }
    return true;
}

bool CExportDialogBase::ConfirmReplace(const wxString& path)
{
    std::error_code error;
    // With the error_code overload a failed check returns false, so a path that cannot be examined
    // is treated as absent and no question is asked.
    if (!std::filesystem::exists(std::filesystem::path(Utf8(path)), error))
        return true;
    if (TVMessageBox(wxString::Format(kReplaceExisting, path), wxYES_NO | wxICON_QUESTION, this) == wxID_YES)
        return true;
    m_path->SetFocus();
    return false;
}

void CExportDialogBase::LoadDelimiter()
{
    FillDelimiterCombo(*m_delimiter, settings::ReadString(settings::ExportDelimiterList));
    const wxString format = settings::ReadString(settings::ExportFormat);
    // "<None>" in any case leaves the delimiter text empty instead of selecting an item.
    if (format.IsSameAs("<None>", false)) {
        m_delimiter->SetValue(wxString());
        return;
    }
    // The match here is case-sensitive; a format not in the list selects the first item.
    const int index = m_delimiter->FindString(format, true);
    m_delimiter->SetSelection(index == wxNOT_FOUND ? 0 : index);
}

void CExportDialogBase::StoreDelimiter(const wxString& delimiter)
{
    // Both keys are written together so the stored format and the list agree. The list comes back
    // with the delimiter first when it was not yet an item.
    settings::WriteString(settings::ExportFormat, FromUtf8(export_options::StoredFormat(Utf8(delimiter))));
    settings::WriteString(settings::ExportDelimiterList, GetDelimiterComboList(*m_delimiter, delimiter));
}

void CExportDialogBase::StoreInitialDir(const wxString& path)
{
    settings::WriteString(settings::ExportInitialDir, InitialDirOf(path));
}

void CExportDialogBase::OnBrowse(wxCommandEvent&)
{
    wxString wildcard;
    for (size_t i = 0; i < m_descriptions.size(); ++i)
        wildcard += (i ? "|" : "") + m_descriptions[i] + "|" + m_patterns[i];
    // The file chooser opens in the folder and on the name now typed in the box.
    wxFileName current(GetBasePath());
    wxFileDialog dlg(this, GetTitle(), current.GetPath(), current.GetFullName(), wildcard, wxFD_SAVE);
    // The base dialog shows the first type; the Execute and Save As dialog shows its current type
    // minus one.
    dlg.SetFilterIndex(GetBrowseFilterIndex());
    if (dlg.ShowModal() == wxID_OK)
        OnBrowsed(dlg.GetPath(), dlg.GetFilterIndex());
}

void CExportDialogBase::OnBrowsed(const wxString& path, int)
{
    SetBasePath(path);
}

void CExportDialogBase::OnOK(wxCommandEvent&)
{
    // True from OnFileNameOK keeps the dialog open with the focus already moved; only false closes
    // it with wxID_OK.
    if (!OnFileNameOK())
        EndModal(wxID_OK);
}

// ---- Execute and Save As ----

CExportDialogEx::CExportDialogEx(wxWindow* parent, const wxString& title, const wxString& filter,
                                 const wxString& path)
    : CExportDialogBase(parent, title, filter, path), m_nFileType(settings::ReadInt(settings::ExportFilterIndex))
{
    // The program writes the workbook itself (WorkbookExport.h), so the step is always there.
    m_bExcelAvailable = 1;
    // A stored type outside 1 to the number of descriptions, such as 0, falls back to XML.
    if (m_nFileType < 1 || m_nFileType > static_cast<int>(Descriptions().size()))
        m_nFileType = export_options::XML;

    m_fileType = new wxChoice(this, IDC_FILE_TYPE);
    for (const wxString& description : Descriptions())
        m_fileType->Append(description);
    m_excel = new wxCheckBox(this, IDC_EXPORT_TO_EXCEL, "&Export the resulting CSV data to Excel");
    m_publish = new wxCheckBox(this, IDC_PUBLISH, "&Apply XSLT to the resulting XML data and publish it");

    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->Add(new wxStaticText(this, wxID_ANY, "Save as &type:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_fileType, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Delimite&r:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_delimiter, 0);
    auto* extra = new wxBoxSizer(wxVERTICAL);
    extra->Add(grid, 0, wxBOTTOM, 8);
    extra->Add(m_excel, 0, wxBOTTOM, 4);
    extra->Add(m_publish, 0);
    LayOut(extra);

    // The delimiter box is filled only after it has been placed by LayOut.
    LoadDelimiter();
    m_excel->SetValue(settings::ReadInt(settings::ExportToExcel) != 0);
    m_publish->SetValue(settings::ReadInt(settings::PublishXmlAsHtmlTable) != 0);
    // The choice's items count from 0 and the types from 1, so type 2 selects item 1.
    m_fileType->SetSelection(m_nFileType - 1);

    m_fileType->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTypeChange(); });
    // Typing in the path box also runs OnTypeChange, which re-reads the type from the choice and
    // re-enables the boxes.
    m_path->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTypeChange(); });
    // This call sets the boxes' enabled state before the dialog is first shown.
    OnTypeChange();
}

void CExportDialogEx::SetFileType(int fileType)
{
    // SetSelection sends no wxEVT_CHOICE, so OnTypeChange is called directly to update the type
    // and the boxes.
    m_fileType->SetSelection(fileType - 1);
    OnTypeChange();
}

void CExportDialogEx::OnTypeChange()
{
    m_nFileType = m_fileType->GetSelection() + 1;
    m_delimiter->Enable(m_nFileType == export_options::Delimited);
    m_publish->Enable(m_nFileType == export_options::XML);
    // The Excel box is enabled only for delimited text, and only when m_bExcelAvailable is
    // nonzero.
    m_excel->Enable(m_nFileType == export_options::Delimited && m_bExcelAvailable);
}

void CExportDialogEx::OnBrowsed(const wxString& path, int filterIndex)
{
    SetBasePath(path);
    // The chooser's filter index counts from 0: index 2 selects type 3. An index outside the
    // descriptions leaves the type as it was.
    if (filterIndex >= 0 && filterIndex < static_cast<int>(Descriptions().size()))
        SetFileType(filterIndex + 1);
}

wxString CExportDialogEx::GetPathName() const
{
    // The extension is added according to the current type, so the same base name gives a
    // different path for each type.
    return FromUtf8(export_options::PathWithExtension(Utf8(GetBasePath()), m_nFileType));
}

bool CExportDialogEx::OnFileNameOK()
{
    // The type is refreshed from the choice so every check below uses the type shown.
    OnTypeChange();
    // An empty name part, as in "" or "/tmp/", keeps the dialog open with no message.
    if (wxFileName(GetBasePath()).GetName().empty()) {
        m_path->SetFocus();
        return true;
    }
    // The extension is added before the checks, so the existence question and the extension check
    // see the final name.
    m_strPath = GetPathName();
    // The question about an existing file comes first. Yes only agrees to the replacement: the
    // run writes the new file beside the old one and puts it in place once it is complete.
    if (!ConfirmReplace(m_strPath))
        return true;
    // The box states were just set from the type, so these flags follow the type: xml is true for
    // every XML path, whether or not publishing is ticked.
    const bool delimited = m_nFileType == export_options::Delimited && m_delimiter->IsEnabled();
    const bool xml = m_nFileType == export_options::XML && m_publish->IsEnabled();
    if (delimited) {
        m_strDelimiter = m_delimiter->GetValue();
        if (!CheckDelimiter(m_strDelimiter))
            return true;
    }
    // An XML path whose name lacks the XML extension is refused, for example "out.txt" with type
    // XML.
    if (xml && !export_options::HasXmlExtension(Utf8(m_strPath))) {
        TVMessageBox(export_options::kXmlExtensionMessage, wxOK | wxICON_INFORMATION, this);
        m_path->SetFocus();
        return true;
    }

    // Settings are written only after every check has passed, so a refused or declined attempt
    // leaves the stored choices as they were.
    if (delimited) {
        StoreDelimiter(m_strDelimiter);
        if (m_excel->IsEnabled()) {
            m_bExportToExcel = m_excel->GetValue();
            settings::WriteInt(settings::ExportToExcel, m_bExportToExcel);
        }
    }
    if (xml) {
        m_bPublish = m_publish->GetValue();
        settings::WriteInt(settings::PublishXmlAsHtmlTable, m_bPublish);
    }
    StoreInitialDir(m_strPath);
    // The constructor reads this index back, so the next dialog opens on the same type.
    settings::WriteInt(settings::ExportFilterIndex, m_nFileType);
    // Returning false lets OnOK end the dialog with wxID_OK.
    return false;
}

// ---- Grid export ----

CExportDlg::CExportDlg(wxWindow* parent, const wxString& title, const wxString& filter, const wxString& path)
    : CExportDialogBase(parent, title, filter, path)
{
    // The program writes the workbook itself (WorkbookExport.h), so the step is always there.
    m_bExcelAvailable = 1;
    m_columnNames = new wxCheckBox(this, IDC_COLUMN_NAMES, "&First row contains field names");
    m_excel = new wxCheckBox(this, IDC_EXPORT_TO_EXCEL, "&Export the resulting CSV data to Excel");

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Delimite&r:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(m_delimiter, 0);
    auto* extra = new wxBoxSizer(wxVERTICAL);
    extra->Add(row, 0, wxBOTTOM, 8);
    extra->Add(m_columnNames, 0, wxBOTTOM, 4);
    extra->Add(m_excel, 0);
    LayOut(extra);

    LoadDelimiter();
    m_columnNames->SetValue(settings::ReadInt(settings::ExportColumnNames) != 0);
    m_excel->SetValue(settings::ReadInt(settings::ExportToExcel) != 0);
    // The Excel box follows m_bExcelAvailable, which is set to 1 just above.
    m_excel->Enable(m_bExcelAvailable != 0);
}

wxString CExportDlg::GetPathName() const
{
    // The grid export always takes the delimited text extension, whatever the name typed.
    return FromUtf8(export_options::PathWithExtension(Utf8(GetBasePath()), export_options::Delimited));
}

bool CExportDlg::OnFileNameOK()
{
    if (wxFileName(GetBasePath()).GetName().empty()) {
        m_path->SetFocus();
        return true;
    }
    // Here the delimiter is checked before the existence question, so the user is asked about
    // replacing a file only for a request that will otherwise go through.
    m_strPath = GetPathName();
    m_strDelimiter = m_delimiter->GetValue();
    if (!CheckDelimiter(m_strDelimiter))
        return true;
    if (!ConfirmReplace(m_strPath))
        return true;
    // As in the Execute and Save As dialog, nothing is stored until both checks have passed.
    StoreInitialDir(m_strPath);
    StoreDelimiter(m_strDelimiter);
    if (m_columnNames->IsEnabled()) {
        m_bColumnNames = m_columnNames->GetValue();
        settings::WriteInt(settings::ExportColumnNames, m_bColumnNames);
    }
    if (m_excel->IsEnabled()) {
        m_bExportToExcel = m_excel->GetValue();
        settings::WriteInt(settings::ExportToExcel, m_bExportToExcel);
    }
    return false;
}
