// Another copy of the program writing its settings, for the tests of copies running side by
// side: it opens the same store (the XDG_CONFIG_HOME it inherits) and does what a copy does.
//   settings_writer cache-size N        Options > New Connections confirmed with Cache size N
//   settings_writer recent-file PATH    a run that opened PATH and ended (the recent file list)
//   settings_writer keys PREFIX COUNT   COUNT keys "PREFIX1".. in section "Many", one write each
// Exits 0 when every write reached the file.
#include "app/RecentFileHistory.h"
#include "common/CommandIds.h"
#include "common/SettingsTable.h"
#include "platform/SettingsStore.h"
#include "querycore/OptionsSettings.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    wxInitializer init;
    if (argc < 3)
        return 2;
    const std::string action = argv[1];
    CSettingsStore& store = CSettingsStore::Get();
    if (action == "cache-size") {
        CNewConnectionsOptions options = CNewConnectionsOptions::Load(store);
        options.m_strCacheSize = argv[2];
        if (options.Validate())
            return 2;
        options.Save(store);
        return store.GetProfileInt("Configure", "Cache Size", 0) == std::atoi(argv[2]) ? 0 : 1;
    }
    if (action == "recent-file") {
        CRecentFileHistory history(settings::ReadInt(settings::MaxFiles, store), ID_FILE_MRU_FIRST);
        history.Load(store);
        history.AddFileToHistory(wxString::FromUTF8(argv[2]));
        history.Save(store);
        return 0;
    }
    if (action == "keys" && argc == 4) {
        const int count = std::atoi(argv[3]);
        for (int i = 1; i <= count; ++i)
            if (!store.WriteProfileInt("Many", wxString::Format("%s%d", argv[2], i), i))
                return 1;
        return 0;
    }
    return 2;
}
