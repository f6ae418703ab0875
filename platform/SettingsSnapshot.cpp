#include "SettingsSnapshot.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cwctype>
#include <unordered_set>

namespace {

// The code point at `pos` of valid UTF-8 and its length in bytes.
char32_t DecodeAt(std::string_view text, size_t pos, size_t& length)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    if (lead < 0xE0) {
        length = 2;
        return (char32_t(lead & 0x1F) << 6) | (byte(1) & 0x3F);
    }
    if (lead < 0xF0) {
        length = 3;
        return (char32_t(lead & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    }
    length = 4;
    return (char32_t(lead & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) | (char32_t(byte(2) & 0x3F) << 6)
        | (byte(3) & 0x3F);
}

void Encode(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF), as the library's
// reader takes a file without a byte order mark.
bool IsStrictUtf8(std::string_view text)
{
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t min = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            min = 0x10000;
        } else {
            return false;
        }
        if (size - i < length)
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        size_t decoded = 0;
        const char32_t c = DecodeAt(text, i, decoded);
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Names compare as the library compares them: code point by code point, each lowered.
void AppendFolded(std::string_view name, std::string& folded)
{
    for (size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x80) {
            const wint_t lower = std::towlower(byte);
            if (lower < 0x80) {
                folded += static_cast<char>(lower);
                ++i;
                continue;
            }
        }
        size_t length = 0;
        const char32_t c = DecodeAt(name, i, length);
        Encode(static_cast<char32_t>(std::towlower(static_cast<wint_t>(c))), folded);
        i += length;
    }
}

std::string Fold(std::string_view name)
{
    std::string folded;
    AppendFolded(name, folded);
    return folded;
}

bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Whether the text starts with what the library's reader skips as white space.
bool StartsWithSpace(std::string_view text)
{
    if (text.empty())
        return false;
    if (static_cast<unsigned char>(text[0]) < 0x80)
        return IsAsciiSpace(text[0]);
    size_t length = 0;
    return std::iswspace(static_cast<wint_t>(DecodeAt(text, 0, length))) != 0;
}

// A name as the file shows it, its escapes ("\" before any character) removed.
void AppendUnescaped(std::string_view raw, std::string& name)
{
    if (raw.find('\\') == std::string_view::npos) {
        name.append(raw);
        return;
    }
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && ++i == raw.size())
            break;
        name += raw[i];
    }
}

std::string Unescape(std::string_view raw)
{
    std::string name;
    AppendUnescaped(raw, name);
    return name;
}

// A value as the file shows it, quotes and escapes removed; false where the library's reader
// would have something to say about it.
bool AppendUnquoted(std::string_view text, std::string& value)
{
    const bool quoted = !text.empty() && text[0] == '"';
    for (size_t i = quoted ? 1 : 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            if (++i == text.size())
                return false;
            switch (text[i]) {
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case 't': value += '\t'; break;
            case '\\': value += '\\'; break;
            case '"': value += '"'; break;
            default:
                // Any other escaped character is dropped, all of it.
                while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                    ++i;
                break;
            }
        } else if (c != '"' || !quoted) {
            // The run up to the next escape or quote goes over whole.
            const size_t run = std::min(text.find_first_of("\\\"", i + 1), text.size());
            value.append(text.substr(i, run - i));
            i = run - 1;
        } else if (i != text.size() - 1) {
            return false;
        }
    }
    return true;
}

// A section's path as the file names it: non-empty names between single slashes, none "." or "..".
bool IsPlainPath(std::string_view path)
{
    if (path.empty())
        return false;
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == path.size())
            return true;
        start = end + 1;
    }
}

// Holds what the library reports while it parses the file, to be told again with the file's
// name (a parse from memory names no file).
class CParseReports : public wxLog {
public:
    CParseReports() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CParseReports() override { Restore(); }

    void Retell(const wxString& path)
    {
        Restore();
        for (const auto& [level, text] : m_reports) {
            wxString told = text;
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
    std::string& text = snapshot->m_text;
    text.reserve(bytes.size() * 2);
    std::vector<std::string> paths{std::string()};
    std::unordered_set<std::string> headed;
    std::vector<Read_> keys;
    keys.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t end = std::min(bytes.find('\n', pos), bytes.size());
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (StartsWithSpace(line))
            return nullptr;

        if (line[0] == '[') {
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
        while (equals < line.size() && line[equals] != '=') {
            if (line[equals] == '\\' && ++equals == line.size())
                break;
            ++equals;
        }
        if (equals == 0 || equals >= line.size() || IsAsciiSpace(line[equals - 1]))
            return nullptr;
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
        AppendFolded(snapshot->Text(key.entry.name, key.entry.nameLength), text);
        key.foldedLength = text.size() - key.folded;
        std::string_view stored = line.substr(equals + 1);
        while (!stored.empty() && IsAsciiSpace(stored[0]))
            stored.remove_prefix(1);
        key.entry.value = text.size();
        if (StartsWithSpace(stored) || !AppendUnquoted(stored, text))
            return nullptr;
        key.entry.valueLength = text.size() - key.entry.value;
        keys.push_back(key);
    }
    if (!snapshot->Index(paths, keys))
        return nullptr;
    return snapshot;
}

bool CSettingsSnapshot::Index(const std::vector<std::string>& paths, const std::vector<Read_>& keys)
{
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
        if (!sections[key.section]->emplace(Text(key.folded, key.foldedLength), key.entry).second)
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
    std::vector<wxString> pending{"/"};
    while (!pending.empty()) {
        const wxString group = pending.back();
        pending.pop_back();
        config.SetPath(group);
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
    wxMemoryInputStream in(bytes.data(), bytes.size());
    std::unique_ptr<wxFileConfig> config;
    if (reportBadLines) {
        CParseReports reports;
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
    const size_t last = full.rfind('/');
    name = Fold(full.Mid(last + 1).utf8_string());
    std::vector<std::string> parts;
    std::string current;
    const std::string sections = full.Left(last).utf8_string();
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
    const std::string_view stored = Text(entry->second.value, entry->second.valueLength);
    value = wxString::FromUTF8(stored.data(), stored.size());
    return true;
}

std::vector<wxString> CSettingsSnapshot::Keys(const wxString& section) const
{
    std::string path;
    std::string name;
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
        const std::string_view name = Text(entry->second.name, entry->second.nameLength);
        keys.push_back(wxString::FromUTF8(name.data(), name.size()));
    }
    return keys;
}

bool CSettingsSnapshot::operator==(const CSettingsSnapshot& other) const
{
    if (m_sections.size() != other.m_sections.size())
        return false;
    for (const auto& [path, section] : m_sections) {
        const auto found = other.m_sections.find(path);
        if (found == other.m_sections.end() || found->second.size() != section.size())
            return false;
        for (const auto& [folded, entry] : section) {
            const auto match = found->second.find(folded);
            if (match == found->second.end()
                || Text(entry.name, entry.nameLength) != other.Text(match->second.name, match->second.nameLength)
                || Text(entry.value, entry.valueLength) != other.Text(match->second.value, match->second.valueLength))
                return false;
        }
    }
    return true;
}
