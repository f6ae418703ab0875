// The settings reader on any bytes as the settings file: every key of the table, the window
// placement, the link list and the recent lists read without failing and within their bounds;
// and a write of one key keeps every other key as it was read, in the file the next start reads;
// a file the one-pass reader takes reads as the library's full reader reads it. And the writers:
// on a file in the plain form, changes of its own keys and sections (values changed, kept and
// escaped, keys and sections added and deleted) give, line by line, the library's bytes, a file
// the one-pass reader takes again, with the keys the store then answers from; the store's own
// write gives the library's bytes whatever the file.
#include "FuzzCheck.h"

#include "app/MruFileList.h"
#include "app/WindowPlacement.h"
#include "common/SettingsTable.h"
#include "common/SqlLinkList.h"
#include "platform/SettingsDocument.h"
#include "platform/SettingsSnapshot.h"
#include "platform/SettingsStore.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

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

std::string ReadFile()
{
    std::ifstream in(SettingsPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

wxString PathOf(const wxString& section, const wxString& key = wxString())
{
    wxString path = "/" + section;
    path.Replace("\\", "/");
    return key.empty() ? path : path + "/" + key;
}

std::string Saved(wxFileConfig& config)
{
    wxMemoryOutputStream out;
    config.Save(out);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// The sections of the file (as the store names them) and their keys, as the library lists them.
void Enumerate(wxFileConfig& config, const wxString& group, std::vector<std::pair<wxString, std::vector<wxString>>>& out)
{
    config.SetPath(group);
    std::vector<wxString> keys;
    wxString name;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(name, cookie); more; more = config.GetNextEntry(name, cookie))
        keys.push_back(name);
    std::vector<wxString> groups;
    for (bool more = config.GetFirstGroup(name, cookie); more; more = config.GetNextGroup(name, cookie))
        groups.push_back(name);
    wxString section = group.Mid(1);
    section.Replace("/", "\\");
    // A section whose name holds a backslash cannot be named through the store.
    if (group != "/" && group.Mid(1).find('\\') == wxString::npos)
        out.emplace_back(section, keys);
    for (const wxString& child : groups)
        Enumerate(config, (group == "/" ? group : group + "/") + child, out);
    config.SetPath("/");
}

// One change of the file's own keys and sections, chosen by the input, on the document and on
// the library's file object alike: both give the same bytes, a file in the plain form again,
// whose keys the snapshot kept up to date holds.
void CheckWriters(std::string_view input)
{
    wxMemoryInputStream in(input.data(), input.size());
    wxFileConfig config(in);
    config.SetExpandEnvVars(false);
    std::vector<std::pair<wxString, std::vector<wxString>>> sections;
    Enumerate(config, "/", sections);

    CSettingsDocument document{std::string(input)};
    auto snapshot = CSettingsSnapshot::ParsePlain(input);
    const auto write = [&](const wxString& section, const wxString& key, const wxString& value) {
        if (!CSettingsDocument::TakesKey(section, key, value))
            return;
        config.Write(PathOf(section, key), value);
        document.Write(section, key, value);
        snapshot->Write(section, key, value);
    };
    const auto remove = [&](const wxString& section, const wxString& key) {
        if (!CSettingsDocument::TakesKey(section, key))
            return;
        config.DeleteEntry(PathOf(section, key), false);
        document.Delete(section, key);
        snapshot->Delete(section, key);
    };
    const auto removeSection = [&](const wxString& section) {
        if (!CSettingsDocument::TakesSection(section))
            return;
        fuzz::Check(config.DeleteGroup(PathOf(section)) == document.DeleteSection(section),
                    "both writers find the same sections to delete", input);
        snapshot->DeleteSection(section);
    };
    const auto read = [&](const wxString& section, const wxString& key) {
        if (CSettingsDocument::TakesKey(section, key))
            fuzz::Check(config.Read(PathOf(section, key), wxString()) == document.Get(section, key)
                            && config.HasEntry(PathOf(section, key)) == document.Has(section, key),
                        "both writers read the same value", input);
    };

    static const wxString values[] = {"1", "", " blank first", "\"quoted", "a\tb\nc\rd\\e \"f\"",
                                      wxString::FromUTF8("caf\xC3\xA9\xE3\x80\x80"), wxString::FromUTF8("\xE3\x80\x80w")};
    size_t seed = std::hash<std::string_view>()(input);
    const auto pick = [&seed](size_t count) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<size_t>(seed >> 33) % count;
    };
    for (int step = 0; step < 6; ++step) {
        const auto& [section, keys] = sections.empty() ? std::pair<wxString, std::vector<wxString>>{"New", {}}
                                                         : sections[pick(sections.size())];
        const wxString key = keys.empty() ? wxString("Key") : keys[pick(keys.size())];
        switch (pick(8)) {
        case 0: write(section, key, values[pick(std::size(values))]); break;
        case 1: write(section, key, config.Read(PathOf(section, key), wxString())); break;
        case 2: write(section, "Added Key", values[pick(std::size(values))]); break;
        case 3: write(section + "\\New [Below]", "a=b", "2"); break;
        case 4: write(wxString::Format("Added %d", step), "Key", "3"); break;
        case 5: remove(section, key); break;
        case 6: removeSection(section); break;
        default: read("Read Only", "Key"); removeSection("Read Only"); break;
        }
        read(section, key);
    }
    const std::string written = document.Bytes();
    fuzz::Check(written == Saved(config), "both writers give the same bytes", input);
    const auto again = CSettingsSnapshot::ParsePlain(written);
    fuzz::Check(again != nullptr, "a plain file stays plain when written", input);
    fuzz::Check(*again == *snapshot, "the snapshot kept up to date holds the keys of the file written", input);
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
        CheckWriters(input);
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
        const std::string file = ReadFile();
        wxMemoryInputStream in(file.data(), file.size());
        wxFileConfig library(in);
        library.SetExpandEnvVars(false);
        library.Write("/Fuzz/Marker", "written");
        fuzz::Check(store.WriteProfileString("Fuzz", "Marker", "written"), "a write reaches the file", input);
        fuzz::Check(ReadFile() == Saved(library), "the store writes the library's bytes", input);
    }
    CSettingsStore next(SettingsPath());
    fuzz::Check(next.GetProfileString("Fuzz", "Marker") == "written", "a written key reads back", input);
    next.DeleteKey("Fuzz", "Marker");
    fuzz::Check(StoredKeys(next) == before, "a write keeps every other key as it was read", input);
    return 0;
}
