#include "RecentFileHistory.h"

void CRecentFileHistory::AddFileToHistory(const wxString& file)
{
    m_bAdding = true;
    wxFileHistory::AddFileToHistory(file);
    m_bAdding = false;
    if (GetCount() > 0)
        m_changes.Added(GetHistoryFile(0));
}

void CRecentFileHistory::RemoveFileFromHistory(size_t i)
{
    if (!m_bAdding && i < GetCount())
        m_changes.Removed(GetHistoryFile(i));
    wxFileHistory::RemoveFileFromHistory(i);
}

void CRecentFileHistory::Load(CSettingsStore& store)
{
    const settings::RecentListKey& key = settings::RecentFileList;
    const std::vector<wxString> entries = CMruFileList::LoadEntries(key.section, key.entryFormat, GetMaxFiles(), store);
    // The history puts each file on top, so the oldest goes in first. The toolkit's own addition
    // also tells the desktop's recent-files list that the file was just used; a file only listed
    // again was not, and telling it costs the start the desktop list's loading.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        wxFileHistoryBase::AddFileToHistory(*entry);
    m_changes = CRecentChanges();
}

void CRecentFileHistory::Save(CSettingsStore& store) const
{
    std::vector<wxString> entries;
    for (size_t i = 0; i < GetCount(); ++i)
        entries.push_back(GetHistoryFile(i));
    const settings::RecentListKey& key = settings::RecentFileList;
    CMruFileList::SaveEntries(key.section, key.entryFormat, entries, m_changes, GetMaxFiles(), store);
}
