/*
 * Reads and writes data link files. DecodeText picks an encoding from the raw bytes and converts
 * the content to UTF-8. Decode keeps the first line that is not blank, a comment or the section
 * header. Read adds the file checks and turns each failure into the exception callers sort on.
 * Write goes the other way, through Encode and a replacing file whose permissions depend on
 * whether the string may hold a password.
 */
#include "DataLinkFile.h"

#include "common/ErrorText.h"
#include "common/TrimText.h"

#include "ConnectStringUtil.h"
#include "ado/ConnectionString.h"
#include "platform/com/ComTypes.h"
#include "platform/MessageBox.h"
#include "platform/RegularFile.h"
#include "ReplacingFile.h"
#include "Utf8.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::string_view kUtf16Bom = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianBom = "\xFE\xFF";
// Lines end in CR LF, and Encode puts the connect string directly after this header.
constexpr std::string_view kHeader = "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n";

bool IsSectionLine(std::string_view line)
{
    constexpr std::string_view section = "[oledb]";
    // Lengths must match exactly and letters are compared lower-cased, so "[OLEDB]" counts but
    // "[oledb] x" does not; Decode trims the line first.
    if (line.size() != section.size())
        return false;
    for (size_t i = 0; i < line.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != section[i])
            return false;
    return true;
}

std::string ByteText(size_t offset)
{
    return fmt::format("byte {}", offset + 1);
}

// Strict UTF-16 in either byte order: the text, or BadContent naming the unit that is not text.
std::string FromUtf16(std::string_view bytes, utf8::Utf16Order order, size_t offset)
{
    const char* orderName = order == utf8::Utf16Order::BigEndian ? "big-endian" : "little-endian";
    std::string text;
    size_t badAt = 0;
    if (!utf8::FromUtf16(bytes, order, text, badAt)) {
        // An odd byte count is blamed first. Any other failure is taken as a broken surrogate pair
        // at badAt, shifted by offset so that it counts from the start of the file.
        if (bytes.size() % 2 != 0)
            throw DataLinkFile::BadContent(fmt::format(
                "The file is UTF-16 ({}) text, but it ends in half a character (an odd number of bytes).", orderName));
        throw DataLinkFile::BadContent(
            fmt::format("The file is UTF-16 ({}) text, but the character at {} is half of a surrogate pair.",
                        orderName, ByteText(offset + badAt)));
    }
    // A NUL character is two zero bytes in either order.
    for (size_t i = 0; i < bytes.size(); i += 2)
        if (bytes[i] == '\0' && bytes[i + 1] == '\0')
            throw DataLinkFile::BadContent(fmt::format("The file is UTF-16 ({}) text, but it holds a NUL character at {}.",
                                                       orderName, ByteText(offset + i)));
    return text;
}

// A string that cannot be read as attributes may hold one too.
bool HoldsPassword(std::string_view connectString)
{
    try {
        // A string the parser cannot read counts as holding a password, so Write then makes the
        // file private.
        return !ado::detail::TranslateConnectionString(connectString).password.empty();
    } catch (const ado::detail::ConnectionStringError&) {
        return true;
    }
}

} // namespace

std::string DataLinkFile::DecodeText(std::string_view bytes)
{
    // An offset of 2 keeps the mark in reported positions: a fault at badAt 4 is reported as byte
    // 7.
    if (bytes.substr(0, 2) == kUtf16Bom)
        return FromUtf16(bytes.substr(2), utf8::Utf16Order::LittleEndian, 2);
    if (bytes.substr(0, 2) == kUtf16BigEndianBom)
        return FromUtf16(bytes.substr(2), utf8::Utf16Order::BigEndian, 2);
    if (bytes.substr(0, 3) == utf8::kByteOrderMark) {
        std::string_view rest = bytes.substr(3);
        for (size_t pos = 0; pos < rest.size();) {
            char32_t cp;
            // The start of each character is kept because Decode moves pos past it; adding 3 for
            // the mark gives the position in the file.
            size_t at = pos;
            if (!utf8::Decode(rest, pos, cp))
                throw BadContent(fmt::format("The file begins with a UTF-8 byte order mark, but {} is not UTF-8.",
                                             ByteText(at + 3)));
            if (cp == 0)
                throw BadContent(fmt::format("The file holds a NUL character at {}.", ByteText(at + 3)));
        }
        return std::string(rest);
    }
    // Without a mark, UTF-16 text shows in its ASCII characters (those of the "[oledb]" line and
    // the keywords at least), each with its zero byte on the side of the byte order.
    if (const std::optional<utf8::Utf16Order> order = utf8::Utf16OrderOfZeros(bytes))
        return FromUtf16(bytes, *order, 0);
    // With no UTF-16 pattern of zeros found, any NUL byte rules out 8-bit text, and the first one
    // is named.
    if (bytes.find('\0') != std::string_view::npos)
        throw BadContent(fmt::format("The file holds a NUL byte at {} and is neither UTF-16 nor 8-bit text.",
                                     ByteText(bytes.find('\0'))));
    // Pure ASCII passes this test and is kept as it is. Anything else is read as Windows-1252 and
    // converted to UTF-8.
    if (utf8::IsValid(bytes))
        return std::string(bytes);
    return utf8::FromWindows1252(bytes);
}

std::string DataLinkFile::Decode(std::string_view bytes)
{
    const std::string text = DecodeText(bytes);
    std::string_view rest = text;
    while (!rest.empty()) {
        // CR and LF each end a line, so a CR LF pair leaves an empty line between them, which is
        // skipped as blank.
        size_t end = rest.find_first_of("\r\n");
        std::string_view line = TrimWhitespace(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty() || line.front() == ';' || IsSectionLine(line))
            continue;
        return std::string(line);
    }
    return {};
}

std::string DataLinkFile::Encode(std::string_view connectString, Encoding encoding)
{
    std::string text(kHeader);
    text += connectString;
    text += "\r\n";
    // The 8-bit form is the text itself, written without a byte order mark.
    if (encoding == Encoding::EightBit)
        return text;
    return std::string(kUtf16Bom) + utf8::ToUtf16LE(text);
}

std::string DataLinkFile::Read(const std::string& path)
{
    const auto failure = [&](int error) {
        // Access denied maps to E_ACCESSDENIED and any other errno to E_FAIL. The message names
        // the path and gives the system's text for the error.
        return _com_error(error == EACCES ? E_ACCESSDENIED : E_FAIL, "'" + path + "'.\n" + std::strerror(error));
    };
    std::string bytes;
    int error = 0;
    switch (const CRegularFile::Outcome outcome = CRegularFile::Read(path, kMaxFileBytes, bytes, error)) {
    case CRegularFile::Outcome::Read:
        break;
    case CRegularFile::Outcome::OpenFailed:
        // ENOENT and ENOTDIR are both reported as a missing file.
        if (error == ENOENT || error == ENOTDIR)
            throw NotFound("'" + path + "'.\nCannot open file. File not found.");
        throw failure(error);
    case CRegularFile::Outcome::ReadFailed:
        throw failure(error);
    case CRegularFile::Outcome::NotRegular:
    case CRegularFile::Outcome::TooLarge:
        throw Refused(CRegularFile::RefusalText(outcome, path, kMaxFileBytes));
    }
    try {
        return Decode(bytes);
    } catch (const BadContent& e) {
        // Content faults leave as _com_error with the path prefixed, so callers never see
        // BadContent from here.
        throw _com_error(E_FAIL, "'" + path + "'.\n" + e.what());
    }
}

void DataLinkFile::Write(const std::string& path, std::string_view connectString, Encoding encoding)
{
    // The string may hold a password: a new file is private, like the settings file, and one
    // that does hold a password is made private even where it replaces a file others could read.
    ReplacingFile file(path, 0600, HoldsPassword(connectString) ? ReplacingFile::Access::OwnerOnly
                                                                : ReplacingFile::Access::AsReplaced);
    file.Write(Encode(connectString, encoding));
    file.Commit();
}

std::string DataLinkFile::LoadConnectString(const std::string& path)
{
    std::string s = Read(path);
    // Only a Provider at the outer level keeps the string; otherwise the caller gets an empty
    // string and no error.
    return HasProviderKeyword(s) ? s : std::string();
}

wxString DataLinkFile::ConnectFromCommandLine(const wxString& path, bool* reported)
{
    wxString message;
    try {
        wxString connect = wxString::FromUTF8(LoadConnectString(path.utf8_string()));
        // reported is cleared only on success; every catch below leads to the message box, which
        // sets it.
        if (reported)
            *reported = false;
        return connect;
    } catch (const NotFound& e) {
        message = wxString::FromUTF8(e.what());
    } catch (const Refused& e) {
        message = wxString::FromUTF8(e.what());
    } catch (const _com_error& e) {
        message = GetComErrorText(e);
    } catch (...) {
        message = "Errors occurred.";
    }
    TVMessageBox(message, wxOK | wxICON_STOP);
    if (reported)
        *reported = true;
    return wxString();
}
