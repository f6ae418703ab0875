#include "editor/TorvaneDoc.h"

#include "common/CommandIds.h"
#include "common/FileException.h"
#include "common/SettingsTable.h"
#include "common/TextPositions.h"
#include "editor/EditorHost.h"
#include "editor/QryView.h"
#include "editor/SqlEditTransforms.h"
#include "querycore/BatchSplitter.h"
#include "platform/MessageBox.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/wfstream.h>
#include <wx/file.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <utility>

wxIMPLEMENT_DYNAMIC_CLASS(CTorvaneDoc, wxDocument);

namespace {

const wxString kFilter = "Query Files (*.sql)|*.sql|All Files (*.*)|*";
const char* const kReplaceQuestion = "A file named \"%s\" already exists.\nDo you want to replace it?";

// Everything after the last path separator.
wxString FileNamePart(const wxString& path)
{
    size_t slash = path.find_last_of('/');
    return slash == wxString::npos ? path : path.Mid(slash + 1);
}

// Marks the loop of a query window's editor for as long as it lives.
class CHostLoop {
public:
    explicit CHostLoop(IEditorHost* host) : m_host(host)
    {
        if (m_host)
            m_host->BeginNestedLoop();
    }
    ~CHostLoop()
    {
        if (m_host)
            m_host->EndNestedLoop();
    }
    CHostLoop(const CHostLoop&) = delete;
    CHostLoop& operator=(const CHostLoop&) = delete;

private:
    IEditorHost* m_host;
};

wxString FileErrorText(const wxString& path, int error)
{
    return wxString::Format("'%s'\n", path) + GetFileExceptionText(CFileException::ErrnoToCause(error));
}

} // namespace

std::optional<CQueryFileStatus> CQueryFileStatus::Read(const wxString& path)
{
    struct stat st {};
    if (stat(path.fn_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    CQueryFileStatus status;
    status.valid = true;
    status.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    status.size = static_cast<int64_t>(st.st_size);
    return status;
}

CTorvaneDoc::CTorvaneDoc()
{
    Bind(wxEVT_MENU, &CTorvaneDoc::OnSaveCommand, this, ID_FILE_SAVE);
    Bind(wxEVT_MENU, &CTorvaneDoc::OnSaveAsCommand, this, ID_FILE_SAVE_AS);
    Bind(wxEVT_MENU, &CTorvaneDoc::OnSaveAllCommand, this, ID_FILE_SAVE_ALL);
    Bind(wxEVT_UPDATE_UI, &CTorvaneDoc::OnUpdateSave, this, ID_FILE_SAVE);
    Bind(wxEVT_UPDATE_UI, &CTorvaneDoc::OnUpdateSaveAs, this, ID_FILE_SAVE_AS);
    Bind(wxEVT_UPDATE_UI, &CTorvaneDoc::OnUpdateSave, this, ID_FILE_SAVE_ALL);
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT}) {
        Bind(wxEVT_MENU, &CTorvaneDoc::OnPrintCommand, this, id);
        Bind(wxEVT_UPDATE_UI, &CTorvaneDoc::OnUpdatePrint, this, id);
    }
}

CQryView* CTorvaneDoc::GetQryView() const
{
    for (wxView* view : const_cast<CTorvaneDoc*>(this)->GetViewsVector())
        if (auto* qry = dynamic_cast<CQryView*>(view))
            return qry;
    return nullptr;
}

wxStyledTextCtrl* CTorvaneDoc::Editor() const
{
    CQryView* view = GetQryView();
    return view ? view->GetEditCtrl() : nullptr;
}

const CQueryTitleConnection* CTorvaneDoc::TitleConnection(CQueryTitleConnection& out) const
{
    return m_pFrame && m_pFrame->GetTitleConnection(out) ? &out : nullptr;
}

wxString CTorvaneDoc::LastExecutedSql() const
{
    return m_pFrame ? m_pFrame->GetLastExecutedSql() : wxString();
}

// ---------------------------------------------------------------------------------------------
// Title

void CTorvaneDoc::SetTitle(const wxString* title)
{
    CQueryTitleConnection connection;
    const CQueryTitleConnection* conn = TitleConnection(connection);
    wxString editorText;
    if (conn && title) {
        // One character beyond what the title shows tells that the text goes on.
        if (CQryView* view = GetQryView())
            editorText = view->GetLeadingText(CQueryTitle::kTextPartLength + 1);
    }
    std::optional<wxString> argument;
    if (title)
        argument = *title;
    ApplyTitle(CQueryTitle::Compose(argument, GetTitle(), conn, editorText, LastExecutedSql()));
}

void CTorvaneDoc::ApplyTitle(const wxString& title)
{
    wxDocument::SetTitle(title);
    for (wxView* view : GetViewsVector())
        view->OnChangeFilename();
}

wxString CTorvaneDoc::GetPlainTitle(const wxString& title)
{
    wxString plain = CQueryTitle::Plain(title, m_bTitleMarked);
    wxDocument::SetTitle(plain);
    return plain;
}

void CTorvaneDoc::OnEditorChange()
{
    if (m_bLoading || m_bTitleMarked)
        return;
    std::optional<wxString> marked = CQueryTitle::MarkedArgument(GetTitle());
    if (!marked)
        return;
    SetTitle(&*marked);
    m_bTitleMarked = true;
}

// ---------------------------------------------------------------------------------------------
// Opening

bool CTorvaneDoc::OnNewDocument()
{
    Modify(false);
    SetDocumentSaved(false);
    return true;
}

bool CTorvaneDoc::OnOpenDocument(const wxString& path)
{
    return OpenQueryFile(path, false);
}

bool CTorvaneDoc::OpenQueryFile(const wxString& path, bool forceReload)
{
    // The document takes one file at a time: an open asked for while a file goes in is refused.
    if (m_bLoading)
        return false;
    wxBusyCursor wait;
    std::optional<CQueryFileStatus> status = CQueryFileStatus::Read(path);

    // File names are case-sensitive here; and a file counts as unchanged only when neither its
    // time nor its size moved, so an edit that keeps the size is still read.
    if (status && path == GetFilename() && *status == m_fileStatus && !forceReload) {
        if (CQryView* view = GetQryView()) {
            view->Activate(true);
            if (view->GetEditCtrl())
                view->GetEditCtrl()->SetFocus();
        }
        return true;
    }

    SetMainStatusText("Opening " + path + "...");
    bool ok = false;
    if (!status) {
        TVMessageBox(wxString::Format("'%s'.\nCannot open file. File not found.", path), wxOK | wxICON_STOP);
    } else if (status->size > kMaxFileSize) {
        TVMessageBox(wxString::Format("'%s'\nFile size is too large to open. The maximum size limit is %d MB (%d bytes).",
                                      path, static_cast<int>((kMaxFileSize >> 20) + 1), static_cast<int>(kMaxFileSize)),
                     wxOK | wxICON_INFORMATION);
    } else {
        std::string bytes;
        wxFile file;
        bool read = false;
        {
            wxLogNull quiet; // failures are reported below, once, in the program's own words
            if (file.Open(path, wxFile::read)) {
                bytes.resize(static_cast<size_t>(status->size));
                ssize_t got = bytes.empty() ? 0 : file.Read(bytes.data(), bytes.size());
                read = got == static_cast<ssize_t>(bytes.size());
            }
        }
        int error = errno;
        wxStyledTextCtrl* edit = Editor();
        const QueryFileText text = CQueryFileCodec::DecodeBuffer(std::move(bytes));
        const size_t nulLine = read ? BatchSplitter::LineOfNulCharacter(text.utf8) : 0;
        if (!read) {
            TVMessageBox(FileErrorText(path, error), wxOK | wxICON_STOP);
        } else if (!text.fault.empty()) {
            TVMessageBox("'" + path + "'.\n" + wxString::FromUTF8(text.fault) + "\nThe file was not opened.",
                         wxOK | wxICON_STOP);
        } else if (nulLine != 0) {
            // Shown, it would look like SQL that runs whole; sent, the driver would stop at it.
            TVMessageBox(wxString::FromUTF8(BatchSplitter::NulCharacterRefusal(path.utf8_string(), nulLine)) +
                             "\nThe file was not opened.",
                         wxOK | wxICON_STOP);
        } else if (edit) {
            if (!PutTextInEditor(*edit, text.utf8, text.lineEnd))
                return false;
            m_encoding = text.encoding;
            m_lineEnd = text.lineEnd;
            // The status after reading: an edit made meanwhile shows on the next open.
            m_fileStatus = CQueryFileStatus::Read(path).value_or(*status);
            SetFilename(path, true);
            SetDocumentSaved(true);
            wxDocument::Modify(false);
            SetTitle(FileNamePart(path));
            m_bTitleMarked = false;
            ok = true;
        }
    }
    SetMainStatusText(wxString());
    return ok;
}

bool CTorvaneDoc::PutTextInEditor(wxStyledTextCtrl& edit, std::string_view text, QueryFileLineEnd lineEnd)
{
    using Clock = std::chrono::steady_clock;
    // The longest the window goes without painting while the text goes in, and the bytes put in
    // at once (about a millisecond's work).
    constexpr std::chrono::milliseconds kTurn{40};
    constexpr size_t kPiece = 256 * 1024;

    wxWeakRef<CTorvaneDoc> self(this);
    wxWeakRef<wxStyledTextCtrl> editor(&edit);
    // The window stays until the text is in: a close asked for meanwhile comes after.
    const CHostLoop loop(m_pFrame);

    m_bLoading = true;
    edit.SetEOLMode(lineEnd == QueryFileLineEnd::CRLF ? wxSTC_EOL_CRLF
                    : lineEnd == QueryFileLineEnd::CR ? wxSTC_EOL_CR
                                                      : wxSTC_EOL_LF);
    // A file never holds more than the editor does, and the document is told below: the change
    // events, each with a wide copy of the text, would only cost time. Nor is the load a step to
    // undo, so the history keeps no copy of it.
    const int eventMask = edit.GetModEventMask();
    const bool readOnly = edit.GetReadOnly();
    edit.SetModEventMask(0);
    edit.SetUndoCollection(false);
    edit.SetReadOnly(false);
    edit.ClearAll();
    for (size_t from = 0;;) {
        // The first piece alone, so that the top of the file shows at once; then a turn's worth.
        const auto turnEnd = Clock::now() + (from == 0 ? Clock::duration::zero() : Clock::duration(kTurn));
        do {
            const size_t end = CTextPositions::PieceEnd(text, from, kPiece);
            edit.AppendTextRaw(text.data() + from, static_cast<int>(end - from));
            from = end;
        } while (from < text.size() && Clock::now() < turnEnd);
        if (from == text.size())
            break;
        wxEventLoopBase* active = wxEventLoopBase::GetActive();
        if (!active || active->IsYielding())
            continue;
        // The window paints and its timers tick; keys and clicks wait until the text is in, and
        // what is dropped on the editor meanwhile is refused.
        edit.SetReadOnly(true);
        active->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_TIMER);
        // Only a window forced shut goes meanwhile; the document may have gone with it.
        if (!self || !editor)
            return false;
        edit.SetReadOnly(false);
    }
    edit.SetReadOnly(readOnly);
    edit.SetUndoCollection(true);
    edit.SetModEventMask(eventMask);
    edit.EmptyUndoBuffer();
    edit.SetSavePoint();
    edit.GotoPos(0);
    m_bLoading = false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Saving

void CTorvaneDoc::ExpandTabsInEditor()
{
    wxStyledTextCtrl* edit = Editor();
    CQryView* view = GetQryView();
    if (!edit || !view)
        return;
    long selStart = CTextPositions::ByteToChar(*edit, edit->GetSelectionStart());
    long selEnd = CTextPositions::ByteToChar(*edit, edit->GetSelectionEnd());
    auto expanded = CSqlEditTransforms::ExpandTabsForSave(edit->GetText(), view->GetTabSize(), selStart, selEnd);
    edit->Freeze();
    edit->SetText(expanded.text);
    edit->SetSelection(CTextPositions::CharToByte(*edit, expanded.selStart),
                       CTextPositions::CharToByte(*edit, expanded.selEnd));
    edit->Thaw();
    edit->Refresh();
}

bool CTorvaneDoc::OnSaveDocument(const wxString& path)
{
    // Half a file is never written over a whole one.
    if (m_bLoading)
        return false;
    wxBusyCursor wait;
    wxStyledTextCtrl* edit = Editor();
    if (edit && edit->GetModify() && settings::ReadInt(settings::QuerySaveTabsAsSpaces))
        ExpandTabsInEditor();
    if (!wxDocument::OnSaveDocument(path))
        return false;
    if (auto status = CQueryFileStatus::Read(path))
        m_fileStatus = *status;
    SetTitle(FileNamePart(path));
    m_bTitleMarked = false;
    return true;
}

bool CTorvaneDoc::DoSaveDocument(const wxString& path)
{
    wxStyledTextCtrl* edit = Editor();
    if (!edit)
        return false;
    std::string_view text(edit->GetCharacterPointer(), static_cast<size_t>(edit->GetTextLength()));
    std::string bytes;
    if (!CQueryFileCodec::Encode(text, m_encoding, bytes)) {
        // Saving in the file's own code page would lose characters typed since; UTF-8 keeps them.
        CQueryFileCodec::Encode(text, QueryFileEncoding::Utf8, bytes);
        m_encoding = QueryFileEncoding::Utf8;
        TVMessageBox(wxString::Format("'%s'\nThe text holds characters that Windows-1252 cannot represent, "
                                      "so the file is saved as UTF-8.", path),
                     wxOK | wxICON_INFORMATION);
    }
    // Written beside the file and renamed over it, so a failed write leaves the old file whole.
    wxLogNull quiet;
    wxTempFile file;
    errno = 0;
    if (!file.Open(path) || !file.Write(bytes.data(), bytes.size()) || !file.Commit()) {
        int error = errno ? errno : EIO;
        TVMessageBox(FileErrorText(path, error), wxOK | wxICON_STOP);
        return false;
    }
    return true;
}

wxString CTorvaneDoc::GetSaveAsDefaultName()
{
    wxString name = GetPlainTitle(GetTitle());
    name.Trim(true).Trim(false);
    if (wxFileName(name).GetExt().empty())
        name += ".sql";
    return name;
}

wxString CTorvaneDoc::ConfirmSaveAsPath(const wxString& chosen, int filterIndex)
{
    if (filterIndex != 0 || !wxFileName(chosen).GetExt().empty())
        return chosen;
    const wxString path = chosen + ".sql";
    if (wxFileName::FileExists(path) &&
        TVMessageBox(wxString::Format(kReplaceQuestion, FileNamePart(path)), wxYES_NO | wxICON_QUESTION,
                     GetDocumentWindow()) != wxID_YES)
        return wxString();
    return path;
}

bool CTorvaneDoc::SaveWithDialog()
{
    const wxString fullTitle = GetTitle();
    wxString defaultName = GetSaveAsDefaultName();
    wxString dir = wxFileName(GetFilename()).GetPath();
    wxFileDialog dialog(GetDocumentWindow(), "Save As", dir, defaultName, kFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    wxString path;
    if (dialog.ShowModal() == wxID_OK) {
        path = ConfirmSaveAsPath(dialog.GetPath(), dialog.GetFilterIndex());
    }
    if (path.empty() || !OnSaveDocument(path)) {
        ApplyTitle(fullTitle);
        return false;
    }
    // A file saved under a new name is one opened lately, as much as one read.
    if (wxDocManager* manager = GetDocumentManager())
        manager->AddFileToHistory(path);
    return true;
}

bool CTorvaneDoc::SaveQueryFile()
{
    if (!GetDocumentSaved() || GetFilename().empty())
        return SaveWithDialog();
    const wxString fullTitle = GetTitle();
    GetPlainTitle(fullTitle);
    if (!OnSaveDocument(GetFilename())) {
        ApplyTitle(fullTitle);
        return false;
    }
    return true;
}

bool CTorvaneDoc::SaveQueryFileAs()
{
    return SaveWithDialog();
}

bool CTorvaneDoc::Save()
{
    return SaveQueryFile();
}

bool CTorvaneDoc::SaveAs()
{
    return SaveQueryFileAs();
}

bool CTorvaneDoc::OnSaveModified()
{
    const wxString fullTitle = GetTitle();
    if (!IsModified())
        return true;
    wxString plain = GetPlainTitle(fullTitle);
    int answer = TVMessageBox(wxString::Format("Save changes to %s?", plain),
                              wxYES_NO | wxCANCEL | wxICON_EXCLAMATION, GetDocumentWindow());
    bool ok = answer == wxID_NO || (answer == wxID_YES && Save());
    if (!ok)
        ApplyTitle(fullTitle);
    return ok;
}

bool CTorvaneDoc::IsModified() const
{
    // While a file goes in, the editor's half text is no change of the user's.
    wxStyledTextCtrl* edit = m_bLoading ? nullptr : Editor();
    return wxDocument::IsModified() || (edit && edit->GetModify());
}

void CTorvaneDoc::Modify(bool modified)
{
    wxDocument::Modify(modified);
    if (!modified)
        if (wxStyledTextCtrl* edit = Editor())
            edit->SetSavePoint();
}

bool CTorvaneDoc::SaveAll(wxDocManager* manager)
{
    if (!manager)
        return true;
    for (wxDocument* doc : manager->GetDocumentsVector()) {
        auto* query = dynamic_cast<CTorvaneDoc*>(doc);
        if (!query)
            continue;
        if (!wxFileName::FileExists(query->GetFilename()) && query->GetFrame())
            query->GetFrame()->ActivateWindow();
        if (!query->SaveQueryFile())
            return false;
    }
    return true;
}

void CTorvaneDoc::SetMainStatusText(const wxString& text)
{
    auto* frame = dynamic_cast<wxFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (frame && frame->GetStatusBar())
        frame->SetStatusText(text, 0);
}

// ---------------------------------------------------------------------------------------------
// Commands

void CTorvaneDoc::OnSaveCommand(wxCommandEvent&)
{
    SaveQueryFile();
}

void CTorvaneDoc::OnSaveAsCommand(wxCommandEvent&)
{
    SaveQueryFileAs();
}

void CTorvaneDoc::OnSaveAllCommand(wxCommandEvent&)
{
    SaveAll(GetDocumentManager());
}

void CTorvaneDoc::OnUpdateSave(wxUpdateUIEvent& event)
{
    event.Enable(true);
}

void CTorvaneDoc::OnUpdateSaveAs(wxUpdateUIEvent& event)
{
    // With the results pane active its own Save As decides; the schema pane saves nothing.
    event.Enable(!m_pFrame || m_pFrame->IsEditorPaneActive());
}

void CTorvaneDoc::OnPrintCommand(wxCommandEvent& event)
{
    wxWindow* pane = m_pFrame ? m_pFrame->GetPrintingPane() : nullptr;
    if (!pane) {
        event.Skip();
        return;
    }
    pane->ProcessWindowEventLocally(event);
}

void CTorvaneDoc::OnUpdatePrint(wxUpdateUIEvent& event)
{
    if (m_pFrame && m_pFrame->GetPrintingPane())
        event.Enable(true);
    else
        event.Skip();
}
