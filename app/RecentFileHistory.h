// The recent query file list of the document manager, kept in "Recent File List" as "File1",
// "File2", ... It notes what this copy of the program changed, so that its list at the end is
// merged into the one stored then rather than written over another copy's.
#pragma once

#include "MruFileList.h"

#include <wx/filehistory.h>

class CRecentFileHistory : public wxFileHistory {
public:
    CRecentFileHistory(size_t maxFiles, wxWindowID firstId) : wxFileHistory(maxFiles, firstId) {}

    void AddFileToHistory(const wxString& file) override;
    void RemoveFileFromHistory(size_t i) override;

    // Reads the stored list; nothing read counts as a change.
    void Load(CSettingsStore& store = CSettingsStore::Get());
    // Merges this copy's changes into the stored list.
    void Save(CSettingsStore& store = CSettingsStore::Get()) const;

private:
    CRecentChanges m_changes;
    // Set while a file is added: the history's own removals then (the file's old place, the
    // oldest at the size limit) are no one's choice to drop a file.
    bool m_bAdding = false;
};
