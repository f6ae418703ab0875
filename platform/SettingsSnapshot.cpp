/*
 * Builds a snapshot of a settings file as a map from folded section path to a map from folded key
 * name to the name and value as stored, and answers lookups, listings and edits on it. Read first
 * tries ParsePlain, one pass that accepts only files in a narrow plain form and returns null on
 * anything else; otherwise the file, with refused lines taken out, goes to wxFileConfig, and
 * FromConfig walks that object's sections and keys. Both ways append names and values to m_text
 * and collect their offsets in Read_ records, which Index turns into views once m_text stops
 * growing. Write adds its text through Keep.
 */
#include "SettingsSnapshot.h"

#include "SettingsText.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <unordered_set>

namespace {

using settings_text::AppendFolded;
using settings_text::AppendUnescaped;
using settings_text::AppendUnquoted;
using settings_text::Fold;
using settings_text::IsAsciiSpace;
using settings_text::IsPlainPath;
using settings_text::IsStrictUtf8;
using settings_text::StartsWithSpace;
using settings_text::Unescape;

// Holds what the library reports while it parses the file, to be told again with the file's
// name (a parse from memory names no file).
class CParseReports : public wxLog {
public:
    // The constructor makes this object the active log target and keeps the previous one; Restore
    // puts it back once, from Retell or from the destructor, whichever comes first.
    CParseReports() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CParseReports() override { Restore(); }

    void Retell(const wxString& path)
    {
        // The previous target is restored first, so the retold messages reach it instead of being
        // caught in m_reports again.
        Restore();
        for (const auto& [level, text] : m_reports) {
            wxString told = text;
            // Each mention of "file ''" gets the real path; the rest of the text is told as it
            // was.
            told.Replace("file ''", "file '" + path + "'");
            wxLogGeneric(level, "%s", told);
        }
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        m_reports.emplace_back(level, msg);
    }

private:
    void Restore()
    {
        if (m_restored)
            return;
        m_restored = true;
        wxLog::SetActiveTarget(m_previous);
    }

    wxLog* m_previous;
    bool m_restored = false;
    std::vector<std::pair<wxLogLevel, wxString>> m_reports;
};

} // namespace

std::unique_ptr<CSettingsSnapshot> CSettingsSnapshot::ParsePlain(std::string_view bytes)
{
    // A byte order mark, a NUL or a CR are the full reader's to interpret.
    if (bytes.find('\0') != std::string_view::npos || bytes.find('\r') != std::string_view::npos
        || bytes.substr(0, 3) == "\xEF\xBB\xBF" || !IsStrictUtf8(bytes))
        return nullptr;

    auto snapshot = std::make_unique<CSettingsSnapshot>();
    snapshot->m_plain = true;
    std::string& text = snapshot->m_text;
    text.reserve(bytes.size() * 2);
    // paths[0] is the top level; each header adds its folded path, and a key belongs to the last
    // path added.
    std::vector<std::string> paths{std::string()};
    std::unordered_set<std::string> headed;
    // Read_ keeps offsets rather than views because m_text still grows; views are taken only in
    // Index, after the last append.
    std::vector<Read_> keys;
    keys.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t end = std::min(bytes.find('\n', pos), bytes.size());
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        // Any line the plain form does not cover returns null, which sends the whole file to the
        // full reader in Read.
        if (StartsWithSpace(line))
            return nullptr;

        if (line[0] == '[') {
            // Finds ']' stepping over a backslash and the byte after it; reaching the end of the
            // line leaves closed false.
            size_t close = 0;
            bool closed = false;
            for (;;) {
                if (++close >= line.size())
                    break;
                if (line[close] == ']') {
                    closed = true;
                    break;
                }
                if (line[close] == '\\' && ++close >= line.size())
                    break;
            }
            if (!closed)
                return nullptr;
            // After ']' only spaces and tabs may come before a comment: "[Grid] ; note" passes,
            // "[Grid] x" is refused.
            for (size_t i = close + 1; i < line.size() && line[i] != '#' && line[i] != ';'; ++i)
                if (line[i] != ' ' && line[i] != '\t')
                    return nullptr;
            const std::string name = Unescape(line.substr(1, close - 1));
            if (!IsPlainPath(name))
                return nullptr;
            std::string path = Fold(name);
            // A section given twice is reported by the full reader.
            if (!headed.insert(path).second)
                return nullptr;
            paths.push_back(std::move(path));
            continue;
        }

        size_t equals = 0;
        // Finds the first unescaped '='; a backslash at the very end stops the scan at the line's
        // end.
        while (equals < line.size() && line[equals] != '=') {
            if (line[equals] == '\\' && ++equals == line.size())
                break;
            ++equals;
        }
        // No name (as in "=1"), no '=' at all, or a space just before '=' (as in "a =1") all leave
        // the file to the full reader.
        if (equals == 0 || equals >= line.size() || IsAsciiSpace(line[equals - 1]))
            return nullptr;
        // The key belongs to the last section headed above it, index 0 for keys before any header.
        Read_ key{paths.size() - 1, 0, 0, {}};
        key.entry.name = text.size();
        AppendUnescaped(line.substr(0, equals), text);
        key.entry.nameLength = text.size() - key.entry.name;
        const std::string_view name = std::string_view(text).substr(key.entry.name);
        // A leading "!" marks a key the full reader keeps apart; a "/" makes a name no lookup finds.
        if (name.empty() || name[0] == '!' || name.find('/') != std::string_view::npos)
            return nullptr;
        // Lowering a name makes it at most half as long again, so the name stays in place.
        text.reserve(text.size() + 2 * name.size());
        key.folded = text.size();
        // AppendFolded reads the name from text while appending to it; the reserve above keeps
        // text from moving under that view.
        AppendFolded(snapshot->Text(key.entry.name, key.entry.nameLength), text);
        key.foldedLength = text.size() - key.folded;
        std::string_view stored = line.substr(equals + 1);
        // Spaces after '=' are dropped; a value StartsWithSpace still flags, or one AppendUnquoted
        // refuses, leaves the file to the full reader.
        while (!stored.empty() && IsAsciiSpace(stored[0]))
            stored.remove_prefix(1);
        key.entry.value = text.size();
        if (StartsWithSpace(stored) || !AppendUnquoted(stored, text))
            return nullptr;
        key.entry.valueLength = text.size() - key.entry.value;
        keys.push_back(key);
    }
    // Index fails only on a repeated key.
    if (!snapshot->Index(paths, keys))
        return nullptr;
    return snapshot;
}

bool CSettingsSnapshot::Index(const std::vector<std::string>& paths, const std::vector<Read_>& keys)
{
    // Counting first lets each section reserve once; a path with no keys gets no section, so a
    // header with nothing under it leaves no trace in the snapshot.
    std::vector<size_t> counts(paths.size());
    for (const Read_& key : keys)
        ++counts[key.section];
    std::vector<Section*> sections(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        if (counts[i] == 0)
            continue;
        sections[i] = &m_sections[paths[i]];
        sections[i]->reserve(sections[i]->size() + counts[i]);
    }
    for (const Read_& key : keys) {
        // A key given twice in a section is reported by the full reader.
        const Entry entry{Text(key.entry.name, key.entry.nameLength), Text(key.entry.value, key.entry.valueLength)};
        // sections[key.section] is set, since this key was counted for it.
        if (!sections[key.section]->emplace(Text(key.folded, key.foldedLength), entry).second)
            return false;
    }
    return true;
}

std::unique_ptr<CSettingsSnapshot> CSettingsSnapshot::FromConfig(wxFileConfig& config)
{
    auto snapshot = std::make_unique<CSettingsSnapshot>();
    std::string& text = snapshot->m_text;
    std::vector<std::string> paths;
    std::vector<Read_> keys;
    const wxString old = config.GetPath();
    // A stack of paths starting at "/" visits every section once, depth first; the order does not
    // matter because Index files keys by path.
    std::vector<wxString> pending{"/"};
    while (!pending.empty()) {
        const wxString group = pending.back();
        pending.pop_back();
        config.SetPath(group);
        // The path is stored folded and without its leading "/": "/Grid/Export" gives the folded
        // "Grid/Export", and "/" the empty top-level path.
        paths.push_back(Fold(group.utf8_string().substr(1)));
        wxString name;
        long cookie = 0;
        for (bool more = config.GetFirstEntry(name, cookie); more; more = config.GetNextEntry(name, cookie)) {
            wxString value;
            // A name holding "/" cannot be read by name; it is listed with an empty value.
            if (name.find('/') == wxString::npos)
                config.Read(name, &value);
            const std::string utf8 = name.utf8_string();
            Read_ key{paths.size() - 1, 0, 0, {}};
            key.entry.name = text.size();
            text += utf8;
            key.entry.nameLength = utf8.size();
            key.folded = text.size();
            AppendFolded(utf8, text);
            key.foldedLength = text.size() - key.folded;
            key.entry.value = text.size();
            text += value.utf8_string();
            key.entry.valueLength = text.size() - key.entry.value;
            keys.push_back(key);
        }
        const wxString prefix = group == "/" ? wxString("/") : group + "/";
        // cookie is reset because the listing of groups starts its own enumeration.
        for (bool more = config.GetFirstGroup(name, cookie = 0); more; more = config.GetNextGroup(name, cookie))
            pending.push_back(prefix + name);
    }
    config.SetPath(old);
    snapshot->Index(paths, keys);
    return snapshot;
}

std::unique_ptr<CSettingsSnapshot> CSettingsSnapshot::Read(std::string_view bytes, const wxString& path,
                                                           bool reportBadLines)
{
    if (auto plain = ParsePlain(bytes))
        return plain;
    std::vector<std::string> refused;
    const std::optional<std::string> taken = settings_text::WithoutRefusedLines(bytes, refused);
    // bytes then views taken, which lives to the end of this function, past the read below.
    if (taken)
        bytes = *taken;
    if (reportBadLines)
        for (const std::string& why : refused)
            wxLogWarning("file '%s', %s", path, wxString::FromUTF8(why));
    wxMemoryInputStream in(bytes.data(), bytes.size());
    std::unique_ptr<wxFileConfig> config;
    if (reportBadLines) {
        CParseReports reports;
        // The whole stream is read in the constructor, so every report of the parse is caught
        // before Retell.
        config = std::make_unique<wxFileConfig>(in);
        reports.Retell(path);
    } else {
        wxLogNull quiet;
        config = std::make_unique<wxFileConfig>(in);
    }
    // Values are stored verbatim; no environment-variable expansion of "$" in connection strings.
    config->SetExpandEnvVars(false);
    return FromConfig(*config);
}

void CSettingsSnapshot::Locate(const wxString& section, const wxString& key, std::string& path, std::string& name)
{
    // Split as the full reader splits a key's path: the name after the last "/", the sections
    // before it with empty names skipped and ".." going up one.
    wxString full = section;
    full.Replace("\\", "/");
    full = "/" + full + "/" + key;
    // For section "Grid\\..\\Data" and key "k" the text is "/Grid/../Data/k": name is Fold("k"),
    // and the parts go Grid, then ".." drops it, then Data, so path is Fold("Data"). A key holding
    // "/" is split the same way: key "a/b" in "S" looks for "b" under "S/a".
    const size_t last = full.rfind('/');
    name = Fold(full.Mid(last + 1).utf8_string());
    std::vector<std::string> parts;
    std::string current;
    const std::string sections = full.Left(last).utf8_string();
    // i runs one past the end, so the last part is handled like any other.
    for (size_t i = 0; i <= sections.size(); ++i) {
        if (i < sections.size() && sections[i] != '/') {
            current += sections[i];
            continue;
        }
        if (current == ".")
            continue;
        if (current == "..") {
            if (!parts.empty())
                parts.pop_back();
            current.clear();
        } else if (!current.empty()) {
            parts.push_back(std::move(current));
            current.clear();
        }
    }
    path.clear();
    for (const std::string& part : parts) {
        if (!path.empty())
            path += '/';
        path += Fold(part);
    }
}

bool CSettingsSnapshot::Find(const wxString& section, const wxString& key, wxString& value) const
{
    std::string path;
    std::string name;
    Locate(section, key, path, name);
    const auto found = m_sections.find(path);
    if (found == m_sections.end())
        return false;
    const auto entry = found->second.find(name);
    if (entry == found->second.end())
        return false;
    const std::string_view stored = entry->second.value;
    value = wxString::FromUTF8(stored.data(), stored.size());
    return true;
}

std::vector<wxString> CSettingsSnapshot::Keys(const wxString& section) const
{
    std::string path;
    std::string name;
    // An empty key puts nothing after the last "/", so only the section's path is used.
    Locate(section, wxString(), path, name);
    const auto found = m_sections.find(path);
    if (found == m_sections.end())
        return {};
    // Sorted by folded name, as the full reader lists them.
    std::vector<const Section::value_type*> entries;
    for (const auto& entry : found->second)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    std::vector<wxString> keys;
    for (const auto* entry : entries) {
        // The names returned are the stored spellings, not the folded keys.
        const std::string_view name = entry->second.name;
        keys.push_back(wxString::FromUTF8(name.data(), name.size()));
    }
    return keys;
}

bool CSettingsSnapshot::operator==(const CSettingsSnapshot& other) const
{
    // Sections and keys are matched by folded name, but stored names and values must be equal byte
    // for byte, so a key spelt "Key" in one snapshot and "key" in the other makes them differ.
    if (m_sections.size() != other.m_sections.size())
        return false;
    for (const auto& [path, section] : m_sections) {
        const auto found = other.m_sections.find(path);
        if (found == other.m_sections.end() || found->second.size() != section.size())
            return false;
        for (const auto& [folded, entry] : section) {
            const auto match = found->second.find(folded);
            if (match == found->second.end()
                || entry.name != match->second.name || entry.value != match->second.value)
                return false;
        }
    }
    return true;
}

std::string_view CSettingsSnapshot::Keep(std::string text)
{
    // Returns a view of the kept string, so a Section, which holds views, can refer to text that
    // is not in m_text.
    return m_kept.emplace_back(std::move(text));
}

void CSettingsSnapshot::Write(const wxString& section, const wxString& key, const wxString& value)
{
    std::string path;
    std::string name;
    Locate(section, key, path, name);
    Section& keys = m_sections[path];
    const std::string_view stored = Keep(value.utf8_string());
    const auto found = keys.find(name);
    // An existing key keeps its stored name; only the value view changes, and the old value's text
    // stays where it was.
    if (found != keys.end())
        found->second.value = stored;
    else
        keys.emplace(Keep(std::move(name)), Entry{Keep(key.utf8_string()), stored});
}

void CSettingsSnapshot::Delete(const wxString& section, const wxString& key)
{
    std::string path;
    std::string name;
    Locate(section, key, path, name);
    const auto found = m_sections.find(path);
    if (found == m_sections.end())
        return;
    // A section left empty is removed, as Index never makes one without keys, so operator== still
    // matches a snapshot read afresh.
    found->second.erase(name);
    if (found->second.empty())
        m_sections.erase(found);
}

void CSettingsSnapshot::DeleteSection(const wxString& section)
{
    std::string path;
    std::string name;
    Locate(section, wxString(), path, name);
    // The trailing "/" limits the prefix match to real sub-sections: for path "a" it removes "a/b"
    // but not "ab".
    const std::string below = path + "/";
    for (auto it = m_sections.begin(); it != m_sections.end();) {
        if (it->first == path || it->first.compare(0, below.size(), below) == 0)
            it = m_sections.erase(it);
        else
            ++it;
    }
}
