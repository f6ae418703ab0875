/*
 * Keeps one recent list and saves it by merging. Add and Remove change the in-memory list and
 * record each change in CRecentChanges. Load reads the stored keys and clears the record. Save
 * rereads the stored list, merges the recorded changes into it and rewrites the keys. Because of
 * this, entries another running copy wrote after Load are kept.
 */
#include "MruFileList.h"

#include <wx/filename.h>

#include <algorithm>

namespace {

// Keys beyond the largest list size are removed too, so a list that shrank leaves no strays.
constexpr size_t kMaxListSize = 16;

} // namespace

// The size is clamped to 1..16, so 0 becomes 1 and 20 becomes 16.
CMruFileList::CMruFileList(int firstId, const settings::RecentListKey& key, int size)
    : m_firstId(firstId), m_section(key.section), m_entryFormat(key.entryFormat),
      m_size(static_cast<size_t>(std::clamp(size, 1, static_cast<int>(kMaxListSize))))
{
}

void CMruFileList::Add(const wxString& entry)
{
    wxString path = entry;
    // wxFileName::MakeAbsolute resolves a relative path against the current working directory.
    if (!path.empty() && !wxIsAbsolutePath(path)) {
        wxFileName fn(path);
        fn.MakeAbsolute();
        path = fn.GetFullPath();
    }
    if (path.empty())
        return;
    auto found = std::find(m_entries.begin(), m_entries.end(), path);
    if (found != m_entries.end())
        m_entries.erase(found);
    m_entries.insert(m_entries.begin(), path);
    // A re-added entry is recorded again, so Merge puts it on top even when the stored list lists
    // it lower.
    m_changes.Added(path);
    // Entries cut off here are not recorded as removed. If they are still in the stored list, Save
    // keeps them after the added ones.
    if (m_entries.size() > m_size)
        m_entries.resize(m_size);
}

void CMruFileList::Remove(size_t index)
{
    if (index >= m_entries.size())
        return;
    m_changes.Removed(m_entries[index]);
    m_entries.erase(m_entries.begin() + index);
}

wxString CMruFileList::GetDisplayName(size_t index) const
{
    if (index >= m_entries.size())
        return wxString();
    // A name with no "/" is returned whole.
    return m_entries[index].AfterLast('/');
}

wxString CMruFileList::GetMenuText(size_t index) const
{
    wxString name = GetDisplayName(index);
    // For example, a 35-character name becomes its first 27 characters plus "...", 30 in all.
    if (name.length() > kMenuTextMax)
        name = name.Left(kMenuTextMax - 3) + "...";
    return name;
}

void CMruFileList::Load(CSettingsStore& store)
{
    m_entries = LoadEntries(m_section, m_entryFormat, m_size, store);
    // Only changes made after this Load are merged by Save.
    m_changes = CRecentChanges();
}

void CMruFileList::Save(CSettingsStore& store) const
{
    SaveEntries(m_section, m_entryFormat, m_entries, m_changes, m_size, store);
}

std::vector<wxString> CMruFileList::LoadEntries(const wxString& section, const wxString& entryFormat, size_t size,
                                                CSettingsStore& store)
{
    std::vector<wxString> entries;
    // Keys are numbered from 1; empty values are skipped, so gaps in the stored keys close up.
    for (size_t i = 1; i <= size; ++i) {
        wxString value = store.GetProfileString(section, wxString::Format(entryFormat, static_cast<int>(i)));
        if (!value.empty())
            entries.push_back(value);
    }
    return entries;
}

void CMruFileList::SaveEntries(const wxString& section, const wxString& entryFormat,
                               const std::vector<wxString>& entries, const CRecentChanges& changes, size_t size,
                               CSettingsStore& store)
{
    const auto keyOf = [&entryFormat](size_t i) { return wxString::Format(entryFormat, static_cast<int>(i)); };
    store.Update([&](CSettingsStore::Editor& editor) {
        std::vector<wxString> stored;
        // All 16 possible keys are read, whatever this list's size, so entries from a copy with a
        // longer list take part in the merge.
        for (size_t i = 1; i <= kMaxListSize; ++i) {
            const wxString value = editor.GetString(section, keyOf(i));
            if (!value.empty())
                stored.push_back(value);
        }
        const std::vector<wxString> merged = changes.Merge(entries, stored, size);
        // Keys past the merged list, up to 16, are deleted, so a list that shrank leaves no old
        // entries behind.
        for (size_t i = 1; i <= std::max(kMaxListSize, merged.size()); ++i) {
            if (i <= merged.size())
                editor.WriteString(section, keyOf(i), merged[i - 1]);
            else if (editor.HasKey(section, keyOf(i)))
                editor.DeleteKey(section, keyOf(i));
        }
    });
}

void CRecentChanges::Added(const wxString& entry)
{
    m_removed.erase(entry);
    m_added.insert(entry);
}

void CRecentChanges::Removed(const wxString& entry)
{
    m_added.erase(entry);
    m_removed.insert(entry);
}

std::vector<wxString> CRecentChanges::Merge(const std::vector<wxString>& mine, const std::vector<wxString>& stored,
                                            size_t size) const
{
    std::vector<wxString> merged;
    // An entry already taken is skipped, so an entry added here and still stored appears only
    // once.
    const auto take = [&merged](const wxString& entry) {
        if (std::find(merged.begin(), merged.end(), entry) == merged.end())
            merged.push_back(entry);
    };
    // Example: mine [C,A,B], added {C}, removed {B}, stored [X,B,A], size 3. C is taken first,
    // then X; B is skipped as removed; A follows, giving [C,X,A].
    for (const wxString& entry : mine)
        if (m_added.count(entry))
            take(entry);
    for (const wxString& entry : stored)
        if (!m_removed.count(entry))
            take(entry);
    if (merged.size() > size)
        merged.resize(size);
    return merged;
}
