// The data link file reader on any bytes, as content and as a file on disk: it gives text or
// names the fault, and never fails otherwise; the file reader gives what the content decodes to,
// or its fault as the file's error, or refuses a file over its limit. The input taken as a
// connect string (when it can be one: well-formed UTF-8 on one line, trimmed, not a comment or
// the section line) comes back from a file written with it in either encoding, and read.
#include "FuzzCheck.h"

#include "common/TrimText.h"
#include "querycore/DataLinkFile.h"
#include "platform/com/ComTypes.h"
#include "querycore/Utf8.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace {

bool IsSectionLine(std::string_view s)
{
    constexpr std::string_view section = "[oledb]";
    if (s.size() != section.size())
        return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != section[i])
            return false;
    return true;
}

// One file of this process that each input is written to.
const std::string& FilePath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("fuzz-data-link-" + std::to_string(getpid()) + ".udl")).string();
    static const bool removed = std::atexit([] { std::filesystem::remove(path); }) == 0;
    (void)removed;
    return path;
}

void WriteBytes(std::string_view bytes)
{
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::optional<std::string> decoded;
    try {
        decoded = DataLinkFile::Decode(input);
    } catch (const DataLinkFile::BadContent&) {
    }

    WriteBytes(input);
    try {
        const std::string read = DataLinkFile::Read(FilePath());
        fuzz::Check(decoded && read == *decoded, "the file reads as its content decodes", input);
    } catch (const _com_error&) {
        fuzz::Check(!decoded, "a file whose content decodes reads", input);
    } catch (const DataLinkFile::Refused&) {
        fuzz::Check(size > DataLinkFile::kMaxFileBytes, "a file within the limit is read", input);
    }

    const std::string_view connect = TrimWhitespace(input);
    if (connect.empty() || connect.front() == ';' || IsSectionLine(connect) || !utf8::IsValid(connect)
        || connect.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return 0;
    for (auto encoding : {DataLinkFile::Encoding::Utf16LE, DataLinkFile::Encoding::EightBit}) {
        try {
            fuzz::Check(DataLinkFile::Decode(DataLinkFile::Encode(connect, encoding)) == connect,
                        "a written connect string reads back", input);
            DataLinkFile::Write(FilePath(), connect, encoding);
            fuzz::Check(DataLinkFile::Read(FilePath()) == connect, "a written file reads back", input);
        } catch (const DataLinkFile::BadContent&) {
            fuzz::Fail("a written file is text", input);
        } catch (const _com_error&) {
            fuzz::Fail("a written file is read", input);
        }
    }
    return 0;
}
