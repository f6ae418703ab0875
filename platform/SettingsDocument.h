// The lines of a settings file in the plain form (see CSettingsSnapshot), changed the way the
// library's file object changes them, so that a change of a large file costs one pass over it
// instead of the library's reading, which slows down with the square of the file's size. The
// bytes it gives are the library's to the byte: lines kept as they are read, blank lines left
// out, a changed key's line written anew in place, a new key after the last key of its section,
// a new section after the last section of its parent (or its parent's last key), deleted keys
// and sections (with the sections below them) taken out line by line, comments staying.
//
// Sections name a path of sections ("Grid\\Export Options" or "Grid/Export Options"). The
// Takes functions say which names the document carries out exactly as the library does; any
// other name (an empty part, "." or "..", a key holding "/" or starting with "!", a NUL) is the
// library's.
//
// Thread: none of its own; one change uses it at a time. Errors: std::length_error for bytes past
// kMaxBytes, nothing else; a file not in the plain form gives lines that need not match the
// library's, but is read safely.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CSettingsDocument {
public:
    // Lines are found by 32-bit offsets: a larger file is the library's.
    static constexpr size_t kMaxBytes = 0x7FFFFFFF;

    // `bytes` at most kMaxBytes long.
    explicit CSettingsDocument(std::string bytes);

    // Whether the names (and the value) are ones this document handles as the library does.
    static bool TakesSection(const wxString& section);
    static bool TakesKey(const wxString& section, const wxString& key, const wxString& value = wxString());

    // The bytes the document was read from.
    const std::string& Source() const { return m_bytes; }

    // As the library's Read: the sections on the way are made (without lines) when missing.
    wxString Get(const wxString& section, const wxString& key);
    // As the library's HasEntry: no section is made.
    bool Has(const wxString& section, const wxString& key);
    void Write(const wxString& section, const wxString& key, const wxString& value);
    void Delete(const wxString& section, const wxString& key);
    // False when there was no such section.
    bool DeleteSection(const wxString& section);

    // The file as the library saves it.
    std::string Bytes() const;

private:
    enum class Kind : uint8_t { Other, Header, Key };
    struct Line {
        // Into m_bytes, or into m_written when `written`.
        uint32_t start;
        uint32_t length;
        int32_t prev;
        int32_t next;
        // The section a key belongs to or a header names.
        int32_t group;
        Kind kind;
        bool written;
    };
    struct Entry {
        std::string name;
        std::string value;
        int32_t line;
    };
    struct Group {
        std::string name;
        int32_t parent;
        std::unordered_map<std::string, int32_t> children; // by folded name
        // The header; for the top level, the first key's line.
        int32_t line = -1;
        // The line of the last key, and the last section below, that the file has.
        int32_t lastEntry = -1;
        int32_t lastGroup = -1;
        // The lines after the header, up to the next header: where the keys are read from.
        int32_t bodyBegin = -1;
        int32_t bodyEnd = -1;
        bool indexed = false;
        std::unordered_map<std::string, Entry> entries; // by folded name
    };

    std::string_view Text(const Line& line) const;
    // The section of a path, made when `create`; -1 when missing.
    int32_t FindGroup(const std::vector<std::string>& parts, bool create);
    int32_t Child(int32_t parent, const std::string& name, bool create);
    // Reads the keys of a section from its lines, the first time they are needed.
    Group& Indexed(int32_t group);
    std::string FullName(int32_t group) const;

    int32_t GroupLine(int32_t group);
    int32_t LastGroupLine(int32_t group);
    int32_t LastEntryLine(int32_t group);
    void DeleteGroup(int32_t parent, int32_t group);
    // Takes out the lines of a section's keys and of the sections below it.
    void RemoveLines(int32_t group);

    // A new line after `after` (at the start when -1).
    int32_t Insert(std::string text, int32_t after, Kind kind, int32_t group);
    void Append(uint32_t start, uint32_t length, Kind kind, int32_t group);
    void Rewrite(int32_t line, std::string text);
    void Remove(int32_t line);

    std::string m_bytes;
    std::vector<Line> m_lines;
    int32_t m_head = -1;
    int32_t m_tail = -1;
    std::vector<std::string> m_written;
    // Sections are never taken out of here, only unlinked from their parent.
    std::deque<Group> m_groups;
};
