/*
 * Keeps a settings file as its original bytes plus a doubly linked list of lines held in a vector,
 * so a line's number never changes, and a tree of sections in a deque from which no section is
 * taken out. The constructor makes one pass that links every non-empty line and records, for each
 * section, its header, its last key, its last sub-section and the range of lines its keys are read
 * from. Keys themselves are parsed per section by Indexed, only the first time they are needed.
 * Edits add text to m_written and relink lines instead of moving bytes. Bytes walks the list,
 * copying neighbouring untouched lines from the source in one run.
 */
#include "SettingsDocument.h"

#include "SettingsText.h"

#include <algorithm>
#include <stdexcept>

namespace {

using settings_text::AppendEscapedName;
using settings_text::AppendStoredValue;
using settings_text::AppendUnescaped;
using settings_text::AppendUnquoted;
using settings_text::Fold;
using settings_text::IsAsciiSpace;
using settings_text::Unescape;

// The parts of a section's name, split at "/" and "\".
std::vector<std::string> PartsOf(const wxString& section)
{
    std::vector<std::string> parts;
    std::string current;
    for (const char c : section.utf8_string()) {
        if (c == '/' || c == '\\') {
            parts.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part is always pushed, so the result is never empty: an empty name gives one empty
    // part, and "Grid/" gives "Grid" and an empty one, which TakesSection refuses and
    // DeleteSection relies on for parts.back().
    parts.push_back(std::move(current));
    return parts;
}

// Text the library writes as it is: no NUL (its writer ends a line there) and nothing that is
// not a character.
bool IsWritable(const wxString& text)
{
    for (const wxUniChar c : text) {
        const auto value = static_cast<uint32_t>(c.GetValue());
        // Surrogate halves and values past 0x10FFFF have no UTF-8 form as characters.
        if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            return false;
    }
    return true;
}

} // namespace

CSettingsDocument::CSettingsDocument(std::string bytes) : m_bytes(std::move(bytes))
{
    Group& root = m_groups.emplace_back();
    root.parent = -1;
    root.bodyBegin = 0;
    int32_t current = 0;
    // The limit keeps every byte offset within uint32_t and every line number, which cannot exceed
    // the byte count, within int32_t.
    if (m_bytes.size() > kMaxBytes)
        throw std::length_error("settings file too large for its lines to be found");
    // There is at most one line per line end plus the last one, so the vector is sized once.
    m_lines.reserve(static_cast<size_t>(std::count(m_bytes.begin(), m_bytes.end(), '\n')) + 1);
    const std::string_view text(m_bytes);
    for (size_t pos = 0; pos < text.size();) {
        // A missing final '\n' makes the line run to the end of the text.
        const size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = text.substr(pos, end - pos);
        const auto start = static_cast<uint32_t>(pos);
        pos = end + 1;
        // The library's reader drops empty lines.
        if (line.empty())
            continue;
        const auto index = static_cast<int32_t>(m_lines.size());
        // Comment lines stay in the list as Other, so Bytes writes them back where they were.
        if (line[0] == ';' || line[0] == '#') {
            Append(start, static_cast<uint32_t>(line.size()), Kind::Other, current);
            continue;
        }
        // Any other non-header line counts as a key line, with or without '='; Indexed later skips
        // those without one.
        if (line[0] != '[') {
            Append(start, static_cast<uint32_t>(line.size()), Kind::Key, current);
            m_groups[current].lastEntry = index;
            // Only the top level can still have no line here, since every other section gets its
            // header line when it becomes current.
            if (m_groups[current].line < 0)
                m_groups[current].line = index;
            continue;
        }
        // Steps over each backslash and the byte after it, so an escaped ']' does not close the
        // name: for "[a\]b]" close stops at the last byte.
        size_t close = 1;
        while (close < line.size() && line[close] != ']')
            close += line[close] == '\\' ? 2 : 1;
        std::vector<std::string> parts;
        // An unclosed header gives no parts, and empty parts are dropped: "[Grid//Export]" names
        // Grid/Export, while "[]" or "[/]" name nothing and stay an Other line.
        if (close < line.size()) {
            for (std::string& part : PartsOf(wxString::FromUTF8(Unescape(line.substr(1, close - 1)))))
                if (!part.empty())
                    parts.push_back(std::move(part));
        }
        if (parts.empty()) {
            Append(start, static_cast<uint32_t>(line.size()), Kind::Other, current);
            continue;
        }
        // A header makes its section and any missing ones above it; it ends the previous section's
        // body, becomes its parent's last sub-section, and starts its own body on the next line.
        const int32_t group = FindGroup(parts, true);
        Append(start, static_cast<uint32_t>(line.size()), Kind::Header, group);
        m_groups[current].bodyEnd = index;
        m_groups[m_groups[group].parent].lastGroup = group;
        m_groups[group].line = index;
        m_groups[group].bodyBegin = index + 1;
        current = group;
    }
    // The last section read runs to the end of the file.
    m_groups[current].bodyEnd = static_cast<int32_t>(m_lines.size());
}

bool CSettingsDocument::TakesSection(const wxString& section)
{
    if (!IsWritable(section))
        return false;
    // Every part must be a real name: "Grid/" has an empty last part and "a/../b" has a "..", so
    // both are refused.
    for (const std::string& part : PartsOf(section))
        if (part.empty() || part == "." || part == "..")
            return false;
    return true;
}

bool CSettingsDocument::TakesKey(const wxString& section, const wxString& key, const wxString& value)
{
    return TakesSection(section) && !key.empty() && key[0] != '!' && key.find('/') == wxString::npos
        && IsWritable(key) && IsWritable(value);
}

std::string_view CSettingsDocument::Text(const Line& line) const
{
    // For a written line, start indexes m_written, not m_bytes, and its length is not used.
    if (line.written)
        return m_written[line.start];
    return std::string_view(m_bytes).substr(line.start, line.length);
}

int32_t CSettingsDocument::Child(int32_t parent, const std::string& name, bool create)
{
    // Sections are matched by folded name, so two spellings that fold alike name one section; the
    // spelling seen first is the one kept in name.
    std::string folded = Fold(name);
    const auto found = m_groups[parent].children.find(folded);
    if (found != m_groups[parent].children.end())
        return found->second;
    if (!create)
        return -1;
    // The new section has no line and no body (-1), so Indexed finds no keys for it until Write
    // adds some.
    const auto index = static_cast<int32_t>(m_groups.size());
    Group& group = m_groups.emplace_back();
    group.name = name;
    group.parent = parent;
    m_groups[parent].children.emplace(std::move(folded), index);
    return index;
}

int32_t CSettingsDocument::FindGroup(const std::vector<std::string>& parts, bool create)
{
    // The walk starts at group 0, so an empty list of parts gives the top level itself.
    int32_t group = 0;
    for (const std::string& part : parts) {
        group = Child(group, part, create);
        if (group < 0)
            return -1;
    }
    return group;
}

CSettingsDocument::Group& CSettingsDocument::Indexed(int32_t index)
{
    Group& group = m_groups[index];
    if (group.indexed)
        return group;
    group.indexed = true;
    // Runs over m_lines indices, which are file order for lines read from the file; lines added
    // later lie past every body and go into entries as they are made. A section made without a
    // header has both bounds at -1, so nothing is read.
    for (int32_t i = std::max(group.bodyBegin, 0); i < group.bodyEnd; ++i) {
        const Line& line = m_lines[i];
        if (line.kind != Kind::Key || line.group != index)
            continue;
        const std::string_view text = Text(line);
        // Finds the first '=' that is not escaped; a key line without one gives no entry.
        size_t equals = 0;
        while (equals < text.size() && text[equals] != '=')
            equals += text[equals] == '\\' ? 2 : 1;
        if (equals >= text.size())
            continue;
        Entry entry{Unescape(text.substr(0, equals)), std::string(), i};
        std::string_view stored = text.substr(equals + 1);
        while (!stored.empty() && IsAsciiSpace(stored[0]))
            stored.remove_prefix(1);
        AppendUnquoted(stored, entry.value);
        std::string folded = Fold(entry.name);
        // A key given twice keeps its later line, since insert_or_assign replaces the earlier
        // entry.
        group.entries.insert_or_assign(std::move(folded), std::move(entry));
    }
    return group;
}

std::string CSettingsDocument::FullName(int32_t group) const
{
    // Joins the names up to, but not including, group 0: a section Export Options below Grid gives
    // "Grid/Export Options".
    std::string name = m_groups[group].name;
    for (int32_t up = m_groups[group].parent; up > 0; up = m_groups[up].parent)
        name = m_groups[up].name + "/" + name;
    return name;
}

int32_t CSettingsDocument::GroupLine(int32_t index)
{
    // A section the file does not have gets its header after the last line of its parent's.
    if (m_groups[index].line < 0 && m_groups[index].parent >= 0) {
        std::string header = "[";
        AppendEscapedName(FullName(index), header);
        header += ']';
        const int32_t parent = m_groups[index].parent;
        // LastGroupLine can reach GroupLine for the parent and the sections above it, so their
        // missing headers are made first, each after its own parent's last lines.
        const int32_t after = LastGroupLine(parent);
        m_groups[index].line = Insert(std::move(header), after, Kind::Header, index);
        m_groups[parent].lastGroup = index;
    }
    return m_groups[index].line;
}

int32_t CSettingsDocument::LastGroupLine(int32_t index)
{
    // Follows the chain of last sub-sections as deep as it goes, so a new section is placed after
    // the last lines of the deepest, last-placed section below its parent.
    if (m_groups[index].lastGroup >= 0)
        return LastGroupLine(m_groups[index].lastGroup);
    return LastEntryLine(index);
}

int32_t CSettingsDocument::LastEntryLine(int32_t index)
{
    // With no key, a section's last line is its header, which is made when missing; for the top
    // level without a key line GroupLine gives -1, which Insert takes as the start of the file.
    if (m_groups[index].lastEntry >= 0)
        return m_groups[index].lastEntry;
    return GroupLine(index);
}

wxString CSettingsDocument::Get(const wxString& section, const wxString& key)
{
    // Missing sections are made, without lines, so an absent section and an absent key both give
    // an empty string.
    const Group& group = Indexed(FindGroup(PartsOf(section), true));
    const auto found = group.entries.find(Fold(key.utf8_string()));
    if (found == group.entries.end())
        return wxString();
    return wxString::FromUTF8(found->second.value);
}

bool CSettingsDocument::Has(const wxString& section, const wxString& key)
{
    const int32_t index = FindGroup(PartsOf(section), false);
    if (index < 0)
        return false;
    return Indexed(index).entries.count(Fold(key.utf8_string())) != 0;
}

void CSettingsDocument::Write(const wxString& section, const wxString& key, const wxString& value)
{
    const int32_t index = FindGroup(PartsOf(section), true);
    std::string name = key.utf8_string();
    std::string folded = Fold(name);
    std::string stored = value.utf8_string();
    auto found = Indexed(index).entries.find(folded);
    if (found != m_groups[index].entries.end()) {
        // The same value leaves the line as it is, however it was written.
        Entry& entry = found->second;
        if (entry.value == stored)
            return;
        std::string text;
        // The rewritten line keeps the name as the file spells it, not as the caller does: writing
        // "KEY" over "key=1" gives a line named key.
        AppendEscapedName(entry.name, text);
        text += '=';
        AppendStoredValue(stored, text);
        entry.value = std::move(stored);
        Rewrite(entry.line, std::move(text));
        return;
    }
    std::string text;
    AppendEscapedName(name, text);
    text += '=';
    AppendStoredValue(stored, text);
    // Traced on an empty file, Write("Grid", "a", "1") finds no key, so LastEntryLine calls
    // GroupLine, which asks the top level for its last line, gets -1, and inserts "[Grid]" as the
    // only line; "a=1" then goes after it, and Bytes gives "[Grid]\na=1\n".
    const int32_t after = LastEntryLine(index);
    const int32_t line = Insert(std::move(text), after, Kind::Key, index);
    Group& group = m_groups[index];
    // The new line becomes the section's last key; for the top level without a key line it also
    // becomes its line.
    group.lastEntry = line;
    if (group.line < 0)
        group.line = line;
    group.entries.emplace(std::move(folded), Entry{std::move(name), std::move(stored), line});
}

void CSettingsDocument::Delete(const wxString& section, const wxString& key)
{
    const int32_t index = FindGroup(PartsOf(section), true);
    Group& group = Indexed(index);
    const auto found = group.entries.find(Fold(key.utf8_string()));
    if (found == group.entries.end())
        return;
    const int32_t line = found->second.line;
    if (line == group.lastEntry) {
        // The key before becomes the last one only when it is the line just before.
        const int32_t prev = m_lines[line].prev;
        const bool isKey = prev >= 0 && m_lines[prev].kind == Kind::Key && m_lines[prev].group == index;
        // With -1, the next new key goes straight after the header, through LastEntryLine.
        group.lastEntry = isKey ? prev : -1;
    }
    // Remove only unlinks: the Line stays in m_lines, so no other index changes.
    Remove(line);
    group.entries.erase(found);
}

bool CSettingsDocument::DeleteSection(const wxString& section)
{
    std::vector<std::string> parts = PartsOf(section);
    // The list is never empty, so back() always has a name: "Grid\\Export" splits into the parent
    // Grid and the name Export.
    const std::string name = parts.back();
    parts.pop_back();
    const int32_t parent = FindGroup(parts, true);
    // The last part is looked up without create, so a missing section gives false and nothing is
    // made for it.
    const int32_t group = Child(parent, name, false);
    if (group < 0)
        return false;
    DeleteGroup(parent, group);
    return true;
}

void CSettingsDocument::DeleteGroup(int32_t parent, int32_t index)
{
    RemoveLines(index);
    const int32_t line = m_groups[index].line;
    if (line >= 0) {
        Group& up = m_groups[parent];
        if (up.lastGroup == index) {
            // The parent's last section is the nearest header of another of its sections above,
            // searched back as far as the parent's own header.
            up.lastGroup = -1;
            // The walk starts from the header's prev link, so it must run before Remove(line)
            // clears it; the lines of the sections below are already unlinked and not met.
            for (int32_t before = m_lines[line].prev; before >= 0; before = m_lines[before].prev) {
                const Line& candidate = m_lines[before];
                if (candidate.kind == Kind::Header && m_groups[candidate.group].parent == parent) {
                    up.lastGroup = candidate.group;
                    break;
                }
                if (before == up.line)
                    break;
            }
        }
        Remove(line);
    }
    // The Group stays in m_groups; only its parent forgets it, so a later lookup by that name
    // makes a new one.
    m_groups[parent].children.erase(Fold(m_groups[index].name));
}

void CSettingsDocument::RemoveLines(int32_t index)
{
    // Indexed runs first, so keys still found only in the file's lines are removed too.
    for (const auto& [folded, entry] : Indexed(index).entries)
        Remove(entry.line);
    m_groups[index].entries.clear();
    // Where the sections below leave this one's last lines does not matter: it goes too.
    for (const auto& [folded, child] : m_groups[index].children) {
        RemoveLines(child);
        if (m_groups[child].line >= 0)
            Remove(m_groups[child].line);
    }
    m_groups[index].children.clear();
}

void CSettingsDocument::Append(uint32_t start, uint32_t length, Kind kind, int32_t group)
{
    const auto index = static_cast<int32_t>(m_lines.size());
    // Lines are linked in the order they are read, each after m_tail.
    m_lines.push_back(Line{start, length, m_tail, -1, group, kind, false});
    if (m_tail >= 0)
        m_lines[m_tail].next = index;
    else
        m_head = index;
    m_tail = index;
}

int32_t CSettingsDocument::Insert(std::string text, int32_t after, Kind kind, int32_t group)
{
    const auto index = static_cast<int32_t>(m_lines.size());
    const auto written = static_cast<uint32_t>(m_written.size());
    m_written.push_back(std::move(text));
    // Inserting after the tail, or into an empty list when after and m_tail are both -1, is an
    // append.
    if (after == m_tail) {
        m_lines.push_back(Line{written, 0, -1, -1, group, kind, true});
        m_lines[index].prev = m_tail;
        if (m_tail >= 0)
            m_lines[m_tail].next = index;
        else
            m_head = index;
        m_tail = index;
        return index;
    }
    // Here after is not the tail, so next is a real line whose prev can be set; with after at -1
    // the line becomes the new head.
    const int32_t next = after >= 0 ? m_lines[after].next : m_head;
    m_lines.push_back(Line{written, 0, after, next, group, kind, true});
    m_lines[next].prev = index;
    if (after >= 0)
        m_lines[after].next = index;
    else
        m_head = index;
    return index;
}

void CSettingsDocument::Rewrite(int32_t line, std::string text)
{
    // The old bytes stay in m_bytes; start now indexes the new text in m_written, so Bytes takes
    // this line out of any run.
    m_lines[line].start = static_cast<uint32_t>(m_written.size());
    m_lines[line].written = true;
    m_written.push_back(std::move(text));
}

void CSettingsDocument::Remove(int32_t line)
{
    const int32_t prev = m_lines[line].prev;
    const int32_t next = m_lines[line].next;
    if (prev >= 0)
        m_lines[prev].next = next;
    else
        m_head = next;
    if (next >= 0)
        m_lines[next].prev = prev;
    else
        m_tail = prev;
    // Clearing the links leaves the Line in m_lines but outside the list.
    m_lines[line].prev = m_lines[line].next = -1;
}

std::string CSettingsDocument::Bytes() const
{
    std::string bytes;
    // One more byte for the line end the last line may lack.
    bytes.reserve(m_bytes.size() + 1);
    // Lines that follow each other in the file as read go over as one run, line ends included.
    size_t runStart = 0;
    size_t runEnd = 0;
    const auto flush = [&] {
        // The file's last line may have no line end of its own.
        bytes.append(m_bytes, runStart, std::min(runEnd, m_bytes.size()) - runStart);
        if (runEnd > m_bytes.size())
            bytes += '\n';
    };
    for (int32_t index = m_head; index >= 0; index = m_lines[index].next) {
        const Line& line = m_lines[index];
        // A read line joins the open run only when it starts right after the run's last line end.
        // For "a=1\n\nb=2" the lines start at 0 and 5, so the run 0 to 4 is flushed as "a=1\n" and
        // the last run gives "b=2" plus the '\n' it lacked; the blank line drops out.
        if (!line.written && line.start == runEnd && runEnd > runStart) {
            runEnd = line.start + line.length + 1;
            continue;
        }
        flush();
        // Zero for both marks no open run, which the check runEnd > runStart needs, since a run
        // may start at offset 0.
        runStart = runEnd = 0;
        if (line.written) {
            bytes += m_written[line.start];
            bytes += '\n';
        } else {
            runStart = line.start;
            runEnd = line.start + line.length + 1;
        }
    }
    flush();
    return bytes;
}
