// The keys of the settings file as last read, for lookups: what the store answers reads from.
// A file in the plain form the store writes (UTF-8, one "[section]" header per section, one
// "key=value" line per key, comments and blank lines) is read in one pass over its bytes; any
// other file is read by the library's full reader, which also tells what it could not take.
// Both readers give the same keys and values: names compare without regard to case, a
// section's keys are listed in the order the full reader sorts them.
//
// Thread: none of its own; its owner reads and changes it under one lock. Errors: none;
// ParsePlain answers "not plain" instead.
#pragma once

#include <wx/string.h>

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class wxFileConfig;

class CSettingsSnapshot {
public:
    // The file's keys; `reportBadLines` lets the full reader's reports through to wxLog, each
    // naming `path`.
    static std::unique_ptr<CSettingsSnapshot> Read(std::string_view bytes, const wxString& path, bool reportBadLines);
    // The keys of a file in the plain form, or null when the file needs the full reader.
    static std::unique_ptr<CSettingsSnapshot> ParsePlain(std::string_view bytes);
    // Every key the library's reader holds.
    static std::unique_ptr<CSettingsSnapshot> FromConfig(wxFileConfig& config);

    // `section` nests with "\\" ("Grid\\Export Options").
    bool Find(const wxString& section, const wxString& key, wxString& value) const;
    std::vector<wxString> Keys(const wxString& section) const;

    // Whether the file was read in one pass, in the plain form.
    bool IsPlain() const { return m_plain; }

    // What a change of the file does to its keys, for a snapshot kept up to date with the file
    // the store writes itself. A key already there keeps its name; a section goes with every
    // section below it.
    void Write(const wxString& section, const wxString& key, const wxString& value);
    void Delete(const wxString& section, const wxString& key);
    void DeleteSection(const wxString& section);

    bool operator==(const CSettingsSnapshot& other) const;

private:
    // The name as the file has it and the value, escapes removed (UTF-8), held in m_text or m_kept.
    struct Entry {
        std::string_view name;
        std::string_view value;
    };
    // Offsets into m_text of an entry as it is read, before m_text is complete.
    struct Offsets {
        size_t name;
        size_t nameLength;
        size_t value;
        size_t valueLength;
    };
    // Keyed by the folded name, held in m_text.
    using Section = std::unordered_map<std::string_view, Entry>;
    // A key as read, before the sections are indexed.
    struct Read_ {
        size_t section; // index into the paths
        size_t folded;
        size_t foldedLength;
        Offsets entry;
    };

    std::string_view Text(size_t offset, size_t length) const { return std::string_view(m_text).substr(offset, length); }
    // Indexes the keys read; false when a section has a name twice.
    bool Index(const std::vector<std::string>& paths, const std::vector<Read_>& keys);

    // The folded path of a section and the folded name of a key, as the full reader finds them.
    static void Locate(const wxString& section, const wxString& key, std::string& path, std::string& name);

    // Keeps a text written after the snapshot was read, where no later one moves it.
    std::string_view Keep(std::string text);

    // Every folded name, name and value, one after another; not changed once read.
    std::string m_text;
    // Names and values written since.
    std::deque<std::string> m_kept;
    bool m_plain = false;
    // Keyed by the folded path: names joined with "/", the top level "".
    std::unordered_map<std::string, Section> m_sections;
};
