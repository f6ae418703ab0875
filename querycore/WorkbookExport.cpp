/*
 * WorkbookExport.cpp turns a delimited text file into a workbook beside it. The file is read a
 * record at a time and each record is checked against the worksheet limits and measured for column
 * widths. The rows' markup goes to PackedSheetRows, which compresses it as it arrives, while the
 * library writes the workbook to a replacement copy. On close, FastPackingScope splices the packed
 * rows into the sheet part, and only after a successful close is the copy committed over the
 * target. Every failure after the workbook exists goes through one path that closes it and sets
 * the error text.
 */
#include "WorkbookExport.h"

#include "common/IdentifierText.h"
#include "DelimitedRecordReader.h"
#include "ReplacingFile.h"
#include "SheetDataWriter.h"
#include "Utf8.h"
#include "WorkbookLibrary.h"
#include "WorkbookPacking.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

namespace workbook_export {

// A dot counts as an extension only after the last slash and not as the name's first character:
// "/tmp/a.csv" gives "/tmp/a.xlsx", "/tmp/.hidden" gives "/tmp/.hidden.xlsx" and "/x.y/f" gives
// "/x.y/f.xlsx".
std::string WorkbookPathFor(const std::string& delimitedPath)
{
    const size_t slash = delimitedPath.rfind('/');
    const size_t dot = delimitedPath.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? delimitedPath.substr(0, dot) : delimitedPath) + ".xlsx";
}

std::string SheetNameFor(std::string_view baseName)
{
    wxString name = wxString::FromUTF8(baseName.data(), baseName.size());
    // Lengths are in wxString characters and the cut comes before the brackets are removed. A
    // 31-character name stays whole, a 32-character one keeps 30, and the brackets then make it
    // shorter still.
    if (name.length() > 31)
        name.Truncate(30);
    name.Replace("[", "");
    name.Replace("]", "");
    return MakeIdentifierName(name).utf8_string();
}

long CellLength(std::string_view text)
{
    long units = 0;
    // Each byte that is not a continuation starts a character, and a four-byte lead adds a second
    // unit: "é😀" counts 1 + 2 = 3.
    for (char c : text) {
        if (!utf8::IsContinuationByte(c))
            ++units;
        // A character outside the basic plane takes two units.
        if (utf8::SequenceLength(c) == 4)
            ++units;
    }
    return units;
}

} // namespace workbook_export

namespace {

using namespace workbook_export;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string Quoted(const std::string& path) { return "'" + path + "'.\n"; }

std::string TooLargeText(const std::string& path, const std::string& what)
{
    return Quoted(path) + what + " The workbook was not written.";
}

} // namespace

bool ExportToExcel(const std::string& path, bool freezeHeader, const std::string& delimiter, std::string& errorText,
                   long columnCount, std::string& workbookPath, const std::atomic<int>* stop)
{
    errorText.clear();
    workbookPath.clear();
    // The "e" in the mode is glibc's close-on-exec flag.
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rbe"));
    if (!file) {
        errorText = Quoted(path) + std::strerror(errno) + ".";
        return false;
    }
    const std::string target = WorkbookPathFor(path);
    std::optional<ReplacingFile> out;
    try {
        // The replacement copy is made before the library is loaded, so a target that cannot be
        // written fails without loading it.
        out.emplace(target);
    } catch (const std::filesystem::filesystem_error& e) {
        errorText = Quoted(target) + e.code().message() + ".";
        return false;
    }

    std::string why;
    const WorkbookCalls* lxw = WorkbookLibrary(&why);
    if (!lxw) {
        errorText = Quoted(target) + "The workbook could not be created: " + why;
        return false;
    }
    lxw_workbook_options options{};
    // Constant-memory mode writes rows as they come instead of keeping the sheet in memory; zip64
    // allows parts beyond 4 GiB.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    // The library opens the file by name: it writes the copy that replaces the target.
    lxw_workbook* book = lxw->newWorkbook(out->PathForWriter().c_str(), &options);
    // Every failure after this point comes through here. An empty text is the stop case, which the
    // header promises reports no message.
    const auto fail = [&](std::string text) {
        if (book) {
            // Closing is the only way to free the workbook; what it writes goes with the copy.
            lxw->close(book);
            book = nullptr;
        }
        errorText = std::move(text);
        return false;
    };
    if (!book)
        return fail(Quoted(target) + "The workbook could not be created.");

    const size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // Requiring dot > 0 keeps a name such as ".data" whole instead of leaving it empty.
    if (const size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0)
        base.resize(dot);
    const std::string sheetName = SheetNameFor(base);
    // A null name lets the library choose its default, which is also tried again when it rejects
    // the derived name.
    lxw_worksheet* sheet = lxw->addWorksheet(book, sheetName.empty() ? nullptr : sheetName.c_str());
    if (!sheet)
        sheet = lxw->addWorksheet(book, nullptr);
    if (!sheet)
        return fail(Quoted(target) + "The worksheet could not be created.");
    lxw_format* cellFormat = lxw->addFormat(book);
    lxw->setNumberFormat(cellFormat, 49); // the built-in text format, "@"
    lxw->setAlign(cellFormat, LXW_ALIGN_LEFT);
    lxw->setAlign(cellFormat, LXW_ALIGN_VERTICAL_CENTER);

    // columnCount -1 gives no preset widths; larger counts are capped at kMaxColumns, and lines
    // with more fields grow the vector below.
    std::vector<long> widths(columnCount > 0 ? static_cast<size_t>(std::min(columnCount, kMaxColumns)) : 0, 0);
    std::vector<std::string> fields;
    size_t count = 0;
    long row = 0;
    // The rows are packed as they come, bypassing the library's row file; they join the sheet
    // when the workbook is closed.
    std::optional<PackedSheetRows> packedRows;
    try {
        packedRows.emplace();
        SheetDataWriter rows(sheet, cellFormat, [&](std::string_view markup) { packedRows->Append(markup); });
        DelimitedRecordReader records(file.get(), delimiter, stop);
        while (records.Next(fields, count)) {
            // The stop flag is read only every 1024 rows (rows 0, 1024, 2048 …).
            if (stop && (row & 1023) == 0 && stop->load(std::memory_order_relaxed))
                return fail(std::string());
            // The test comes before the row is written, so a file of exactly kMaxRows lines still
            // succeeds.
            if (row == kMaxRows)
                return fail(TooLargeText(path, "The data has more lines than a worksheet has rows "
                                               "(1,048,576)."));
            if (count > static_cast<size_t>(kMaxColumns))
                return fail(TooLargeText(path, fmt::format("Line {} has {} fields; a worksheet holds at most 16,384 "
                                                           "columns.",
                                                           row + 1, count)));
            if (count > widths.size())
                widths.resize(count, 0);
            for (size_t c = 0; c < count; ++c) {
                const std::string& text = fields[c];
                // Empty fields leave the width as it is.
                if (text.empty())
                    continue;
                const long length = CellLength(text);
                if (length > kMaxCellChars)
                    return fail(TooLargeText(path, fmt::format("Line {}, field {} has {} characters; a worksheet cell "
                                                               "holds at most 32,767.",
                                                               row + 1, c + 1, length)));
                widths[c] = std::max(widths[c], length);
            }
            // WriteRow answers the index of a field that is not valid UTF-8, which becomes the
            // 1-based field number in the message.
            if (const std::optional<size_t> bad = rows.WriteRow(static_cast<lxw_row_t>(row), fields, count))
                return fail(fmt::format("{}Line {}, field {} holds a byte sequence that is not valid UTF-8. The "
                                        "workbook was not written.",
                                        Quoted(path), row + 1, *bad + 1));
            ++row;
        }
        rows.Finish();
        packedRows->Finish();
    } catch (int error) {
        // The row packing throws errno values, and ENOMEM when compression fails.
        return fail(Quoted(path) + std::strerror(error) + ".");
    }
    if (stop && stop->load(std::memory_order_relaxed))
        return fail(std::string());
    for (size_t c = 0; c < widths.size(); ++c) {
        // As wide as the longest text and a little margin; a worksheet column is at most 255 wide.
        const double width = static_cast<double>(std::clamp(widths[c] + 2, 3L, 255L));
        lxw->setColumn(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, cellFormat);
    }
    if (freezeHeader && row > 0)
        lxw->freezePanes(sheet, 1, 0);
    lxw_error closed;
    {
        // The workbook's only sheet.
        const FastPackingScope packing(*packedRows, "xl/worksheets/sheet1.xml");
        // Closing writes the zip. The scope must stay open around it so that the sheet part takes
        // the packed rows, and it ends before any later call that could write a zip.
        closed = lxw->close(book);
    }
    // The library frees the workbook on close whether it succeeded or not, so fail must not close
    // it again.
    book = nullptr;
    if (closed != LXW_NO_ERROR)
        return fail(Quoted(target) + lxw->errorText(closed));
    try {
        // The target is replaced only here, after the workbook closed without error.
        out->Commit();
    } catch (const std::filesystem::filesystem_error& e) {
        return fail(Quoted(target) + e.code().message() + ".");
    }
    workbookPath = target;
    return true;
}
