/*
 * Sends every open of a named file through the application's OpenDocumentFile, and sizes the
 * recent-file list by the MaxFiles setting.
 */
#include "TorvaneDocManager.h"

#include "common/CommandIds.h"
#include "common/SettingsTable.h"
#include "RecentFileHistory.h"
#include "TorvaneApp.h"

#include <wx/filehistory.h>

wxFileHistory* CTorvaneDocManager::OnCreateFileHistory()
{
    return new CRecentFileHistory(settings::ReadInt(settings::MaxFiles), ID_FILE_MRU_FIRST);
}

wxDocument* CTorvaneDocManager::CreateDocument(const wxString& path, long flags)
{
    // An empty path makes a new document the library's way.
    if (path.empty())
        return wxDocManager::CreateDocument(path, flags);
    return TheApp().OpenDocumentFile(path);
}
