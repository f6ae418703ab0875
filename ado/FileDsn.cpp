/*
 * Expands FILEDSN in a connect string's attributes. ExpandFileDsn reads the named file, with a
 * size cap, and parses its [ODBC] section into key=value attributes. It then lays the connect
 * string's own attributes, all but FILEDSN, over the file's. The result must name DRIVER or DSN.
 */
#include "FileDsn.h"

#include "platform/RegularFile.h"

#include <fmt/format.h>

#include <cstring>
#include <string_view>

namespace ado::detail {

namespace {

std::string_view Trim(std::string_view s)
{
    // Carriage returns are trimmed too, so files with CRLF line ends parse the same.
    while (!s.empty() && std::strchr(" \t\r\n", s.front()))
        s.remove_prefix(1);
    while (!s.empty() && std::strchr(" \t\r\n", s.back()))
        s.remove_suffix(1);
    return s;
}

// The key=value lines of the [ODBC] section, in order. Lines starting with ";" or "#" are
// comments; a value written in braces stands without them.
AttributeList ReadOdbcSection(std::string_view text)
{
    AttributeList section;
    bool inSection = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // A last line without a newline is still read; the loop then ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // The header must be exactly six characters, so "[ ODBC ]" does not open the section;
            // any other header closes it.
            inSection = line.size() == 6 && KeywordIs(line.substr(1, 4), "ODBC") && line.back() == ']';
            continue;
        }
        const size_t equals = line.find('=');
        // Lines outside [ODBC], and lines with no "=", are skipped.
        if (!inSection || equals == std::string_view::npos)
            continue;
        const std::string_view key = Trim(line.substr(0, equals));
        std::string_view value = Trim(line.substr(equals + 1));
        // One pair of braces is stripped: "PWD={a;b}" gives a;b.
        if (value.size() >= 2 && value.front() == '{' && value.back() == '}')
            value = value.substr(1, value.size() - 2);
        if (!key.empty())
            section.Set(key, std::string(value));
    }
    return section;
}

} // namespace

AttributeList ExpandFileDsn(const AttributeList& attributes)
{
    const std::string* path = attributes.Find("FILEDSN");
    if (!path)
        return attributes;
    std::string bytes;
    int error = 0;
    // On failure, error holds the code passed to strerror.
    switch (const CRegularFile::Outcome outcome = CRegularFile::Read(*path, kMaxFileDsnBytes, bytes, error)) {
    case CRegularFile::Outcome::Read:
        break;
    case CRegularFile::Outcome::OpenFailed:
    case CRegularFile::Outcome::ReadFailed:
        throw FileDsnError(fmt::format("'{}'.\nThe file data source cannot be read: {}.", *path, std::strerror(error)));
    case CRegularFile::Outcome::NotRegular:
    case CRegularFile::Outcome::TooLarge:
        throw FileDsnError(CRegularFile::RefusalText(outcome, *path, kMaxFileDsnBytes));
    }
    AttributeList merged = ReadOdbcSection(bytes);
    // The connect string wins over the file: file UID=a with connect UID=b gives b.
    for (const ConnectionAttribute& a : attributes.Items())
        if (!KeywordIs(a.key, "FILEDSN"))
            merged.Set(a.key, a.value);
    if (!merged.Find("DRIVER") && !merged.Find("DSN"))
        throw FileDsnError(
            fmt::format("'{}'.\nThe file data source names no driver (DRIVER= in its [ODBC] section).", *path));
    return merged;
}

} // namespace ado::detail
