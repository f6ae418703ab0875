/*
 * Adapts a pipe-separated filter for the desktop file chooser and runs a Save dialog for text
 * reports. It appends ".txt" afterwards and asks its own overwrite question for the name that
 * results.
 */
#include "ReportPathDialog.h"

#include "platform/MessageBox.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/arrstr.h>

wxString DesktopFileFilter(const wxString& filter)
{
    wxString text = filter;
    if (text.EndsWith("|"))
        text.RemoveLast();
    // The '\0' escape means no escape character. Example: "Text|*.txt|All|*.*|" loses its trailing
    // bar, splits into four parts, and the pattern at index 3 becomes "*".
    wxArrayString parts = wxSplit(text, '|', '\0');
    // Descriptions and patterns alternate: only the patterns change.
    for (size_t i = 1; i < parts.size(); i += 2)
        if (parts[i] == "*.*")
            parts[i] = "*";
    return wxJoin(parts, '|', '\0');
}

wxString ChooseTextReportPath(wxWindow* parent, const wxString& title, const wxString& defaultName,
                              const wxString& filter)
{
    wxFileDialog dialog(parent, title, wxStandardPaths::Get().GetDocumentsDir(),
                        defaultName.empty() ? wxString() : defaultName + ".txt", DesktopFileFilter(filter),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    wxString path = dialog.GetPath();
    if (!path.empty() && dialog.GetFilterIndex() == 0 && !wxFileName(path).HasExt()) {
        path += ".txt";
        // The chooser's overwrite prompt covered only the name without ".txt". A No here returns
        // empty, the same as a cancel.
        if (wxFileExists(path) &&
            TVMessageBox(path + " already exists.\nDo you want to replace it?", wxYES_NO | wxICON_WARNING, parent,
                         title) != wxID_YES)
            return {};
    }
    return path;
}
