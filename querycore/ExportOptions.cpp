/*
 * Works out the file and text details behind the save and export options. It adds a default
 * extension by file type and checks a delimiter before it is used. The delimiter history is kept
 * as one string of "<item/>" entries, parsed by FillDelimiterList and written back by
 * StoreDelimiterList. It also names the target of a repeated save and makes a publish title free
 * of angle brackets.
 */
#include "ExportOptions.h"

#include "common/TrimText.h"

#include "FindNoCase.h"
#include "Utf8.h"

#include <filesystem>

namespace export_options {

namespace {

constexpr std::string_view kBuiltInList = "<|/><,/>";
constexpr size_t kMaxLoadedItems = 16;

bool Holds(const std::vector<std::string>& items, std::string_view item)
{
    for (const std::string& existing : items)
        if (EqualsNoCase(existing, item))
            return true;
    return false;
}

} // namespace

std::string PathWithExtension(const std::string& path, int fileType)
{
    // Any existing extension is kept: "out" as Delimited becomes "out.csv", while "out.txt" stays
    // as it is.
    if (std::filesystem::path(path).has_extension())
        return path;
    switch (fileType) {
    case ADTG: return path + ".adtg";
    case Delimited: return path + ".csv";
    case XML: return path + ".xml";
    default: return path;
    }
}

std::optional<std::string> CheckDelimiter(std::string_view delimiter)
{
    size_t pos = 0;
    // Every code point must equal the first, so ",," passes and ",;" fails; an empty delimiter
    // passes both checks.
    if (!delimiter.empty()) {
        char32_t first = utf8::Next(delimiter, pos);
        while (pos < delimiter.size())
            if (utf8::Next(delimiter, pos) != first)
                return "<Delimiter> field cannot contain mixed characters.";
    }
    // These are the characters the stored "<item/>" list is built from.
    if (delimiter.find_first_of("<>/") != std::string_view::npos)
        return "<Delimiter> field cannot contain any of the following characters:\n\n<>/";
    return std::nullopt;
}

bool HasXmlExtension(const std::string& path)
{
    return EqualsNoCase(std::filesystem::path(path).extension().string(), ".xml");
}

std::string ReplaceQuestion(const std::string& path)
{
    return path + "\nThis file already exists.\nReplace existing file?";
}

std::string StoredFormat(std::string_view delimiter)
{
    // An empty delimiter is stored as the text "<None>".
    return delimiter.empty() ? "<None>" : std::string(delimiter);
}

void FillDelimiterList(std::vector<std::string>& items, std::string_view stored)
{
    std::string_view rest = TrimWhitespace(stored);
    // A blank stored list falls back to the built-in one.
    if (rest.empty())
        rest = kBuiltInList;
    for (size_t end = rest.find("/>"); end != std::string_view::npos; end = rest.find("/>")) {
        // An item is everything between its first byte and "/>", and that first byte is not
        // checked; "<|/><,/>" gives "|" then ",", and a list starting with "/>" gives an empty
        // item.
        std::string_view item = end > 0 ? rest.substr(1, end - 1) : std::string_view();
        rest = rest.substr(end + 2);
        if (!Holds(items, item)) {
            items.emplace_back(item);
            // Items that repeat one already loaded, compared in any case, are skipped and do not
            // count toward the cap of 16.
            if (items.size() >= kMaxLoadedItems)
                break;
        }
    }
}

std::string StoreDelimiterList(std::vector<std::string>& items, std::string_view current)
{
    // The current delimiter goes first unless it is empty or already listed in any case; the
    // caller's vector is changed in place.
    if (!current.empty() && !Holds(items, current))
        items.insert(items.begin(), std::string(current));
    std::string stored;
    for (const std::string& item : items)
        stored += "<" + item + "/>";
    return stored;
}

std::string SaveTargetPath(const std::string& path, int savedCount, const std::string& uniqueName)
{
    // The first save keeps the path. A later one with uniqueName "X" turns "dir/a.csv" into
    // "dir/a_X.csv".
    if (savedCount <= 0)
        return path;
    std::filesystem::path p(path);
    std::filesystem::path target = p.parent_path() / p.stem();
    target += "_" + uniqueName + p.extension().string();
    return target.string();
}

std::string PublishTitle(const std::string& documentTitle)
{
    std::string title;
    // ASCII is kept except "<" and ">". Each multi-byte character becomes a single "_", so "a<é"
    // gives "a__".
    for (size_t i = 0; i < documentTitle.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(documentTitle[i]);
        if (c < 0x80) {
            title += c == '<' || c == '>' ? '_' : static_cast<char>(c);
            continue;
        }
        // One "_" for the whole UTF-8 sequence of the character.
        title += '_';
        while (i + 1 < documentTitle.size() && utf8::IsContinuationByte(documentTitle[i + 1]))
            ++i;
    }
    return title;
}

} // namespace export_options
