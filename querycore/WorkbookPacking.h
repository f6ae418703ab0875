// Packing a large workbook fast. libxlsxwriter packs the workbook with minizip at zlib's default
// level on one thread and offers no setting; for a sheet of hundreds of megabytes of cell markup
// that is most of an export's time. In constant-memory mode it also copies the rows through two
// temporary files (its row file, then the assembled sheet) before packing them.
//
// Here the rows skip both: PackedSheetRows deflates the row markup while the rows are still being
// written, in chunks on a few threads at zlib's fastest level, each chunk primed with the 32 KiB
// before it and ended on a byte boundary, so the chunks join into one deflate stream whose CRC is
// combined from theirs; only the packed bytes go to a temporary file. The program defines the
// minizip calls the library makes to open, write and close a packed part (the library binds to
// the program's definitions first). While a FastPackingScope lives on the calling thread, every
// deflated part is packed the same way in parallel, and the sheet part gets the packed rows
// spliced in right after its "<sheetData>" tag, where the library would have copied its (then
// empty) row file. Outside a scope every call goes on to minizip unchanged. The file stays a valid
// zip, its parts byte for byte as the library would write them, a little larger packed than at
// the default level.
//
// Thread: both classes are used by one thread; the chunks are packed on threads of their own, at
// most a few chunks per thread held at a time. Errors: a failed write of the packed rows throws
// errno (int); a failed write or close of a part returns minizip's error to the library, which
// fails the close.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class PackedSheetRows {
public:
    PackedSheetRows();
    ~PackedSheetRows();
    PackedSheetRows(const PackedSheetRows&) = delete;
    PackedSheetRows& operator=(const PackedSheetRows&) = delete;

    // Appends markup of the sheet's rows.
    void Append(std::string_view markup);

    // Packs what is left and waits for every chunk. Call once, after the last Append.
    void Finish();

    struct State;

private:
    friend class FastPackingScope;
    std::unique_ptr<State> m_state;
};

class FastPackingScope {
public:
    // rows (finished, outliving the scope) go into the part named sheetPart.
    FastPackingScope(PackedSheetRows& rows, std::string sheetPart);
    ~FastPackingScope();
    FastPackingScope(const FastPackingScope&) = delete;
    FastPackingScope& operator=(const FastPackingScope&) = delete;
};
