// The settings reader on any bytes as the settings file: every key of the table, the window
// placement, the link list and the recent lists read without failing and within their bounds;
// and a write of one key keeps every other key as it was read, in the file the next start reads;
// a file the one-pass reader takes reads as the library's full reader reads it.
#include "FuzzCheck.h"

#include "app/MruFileList.h"
#include "app/WindowPlacement.h"
#include "common/SettingsTable.h"
#include "common/SqlLinkList.h"
#include "platform/SettingsSnapshot.h"
#include "platform/SettingsStore.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

namespace {

char g_folder[] = "/tmp/torvane-fuzz-settings.XXXXXX";

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

std::string SettingsPath()
{
    return std::string(g_folder) + "/Torvane 5.0.conf";
}

// Every key of the table as it is stored (integers too, as text).
std::map<std::pair<wxString, wxString>, wxString> StoredKeys(CSettingsStore& store)
{
    std::map<std::pair<wxString, wxString>, wxString> keys;
    const auto keep = [&](const char* section, const char* key) {
        if (store.HasKey(section, key))
            keys[{section, key}] = store.GetProfileString(section, key);
    };
    for (const settings::IntKey* key : settings::AllIntKeys())
        keep(key->section, key->key);
    for (const settings::StringKey* key : settings::AllStringKeys())
        keep(key->section, key->key);
    keep(settings::SqlUrls.section, settings::SqlUrls.key);
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!mkdtemp(g_folder))
        std::abort();
    // The library checks some lines it skips (a key without a name, a section given twice) with
    // assertions that only print; what counts here is what the store makes of the file.
    wxSetAssertHandler(nullptr);
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::ofstream(SettingsPath(), std::ios::binary | std::ios::trunc).write(input.data(), input.size());
    wxLogNull quiet;
    // A file the one-pass reader takes reads as the library's full reader reads it.
    if (const auto plain = CSettingsSnapshot::ParsePlain(input)) {
        wxMemoryInputStream in(input.data(), input.size());
        wxFileConfig full(in);
        full.SetExpandEnvVars(false);
        fuzz::Check(*plain == *CSettingsSnapshot::FromConfig(full), "both readers read the same keys", input);
    }
    std::map<std::pair<wxString, wxString>, wxString> before;
    {
        CSettingsStore store(SettingsPath());
        for (const settings::IntKey* key : settings::AllIntKeys()) {
            const int value = settings::ReadInt(*key, store);
            fuzz::Check(key->repair == settings::Repair::None || (value >= key->min && value <= key->max),
                        "a bounded integer reads within its bounds", input);
        }
        for (const settings::StringKey* key : settings::AllStringKeys())
            settings::ReadString(*key, store);
        settings::InterpretBatchSeparator(settings::ReadBatchSeparatorSetting(store));

        WindowPlacement wp;
        if (ReadWindowPlacement(wp, store)) {
            const std::vector<wxRect> areas{{0, 0, 1920, 1080}, {1920, -200, 1280, 1024}};
            if (const std::optional<wxRect> rect = FitInsideDisplays(wp, areas)) {
                bool inside = false;
                for (const wxRect& area : areas)
                    inside = inside || area.Contains(*rect);
                fuzz::Check(inside, "a stored placement is brought inside a display", input);
            }
        }

        const std::vector<CSqlLink> links = CSqlLinkList(store, g_folder).Load();
        fuzz::Check(links.size() <= CSqlLinkList::kMaxLinks, "the link list keeps its bound", input);
        for (const CSqlLink& link : links)
            fuzz::Check(link.name.length() <= CSqlLinkList::kMaxNameLength
                            && link.url.length() <= CSqlLinkList::kMaxUrlLength,
                        "names and addresses keep their bounds", input);

        for (const settings::RecentListKey* list :
             {&settings::RecentFileList, &settings::RecentDataLinkFiles, &settings::RecentDsnLessLogins}) {
            CMruFileList mru(1, *list, settings::ReadInt(*list->size, store));
            mru.Load(store);
            fuzz::Check(mru.GetCount() <= mru.GetSize(), "a recent list reads no more than its size", input);
            mru.Save(store);
        }
        before = StoredKeys(store);
        fuzz::Check(store.WriteProfileString("Fuzz", "Marker", "written"), "a write reaches the file", input);
    }
    CSettingsStore next(SettingsPath());
    fuzz::Check(next.GetProfileString("Fuzz", "Marker") == "written", "a written key reads back", input);
    next.DeleteKey("Fuzz", "Marker");
    fuzz::Check(StoredKeys(next) == before, "a write keeps every other key as it was read", input);
    return 0;
}
