// The calls of the workbook writer (libxlsxwriter), opened on the first workbook rather than at
// every start: the library, its zip packer and the crypto library it needs cost each start of the
// program and of a batch run several milliseconds, and only the workbook export uses them.
//
// The library joins the program's global scope when it opens, as if linked in, so the zip calls
// the program defines for fast packing (WorkbookPacking.h) still come first for it and find the
// packer's own behind them.
//
// Thread contract: any thread; the library opens once. Errors: none thrown; nullptr when the
// library cannot be opened or lacks a call, with the reason in `why` when given.
#pragma once

#include <xlsxwriter.h>

#include <string>

struct WorkbookCalls {
    decltype(&workbook_new_opt) newWorkbook = nullptr;
    decltype(&workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&workbook_add_format) addFormat = nullptr;
    decltype(&workbook_close) close = nullptr;
    decltype(&format_set_num_format_index) setNumberFormat = nullptr;
    decltype(&format_set_align) setAlign = nullptr;
    decltype(&lxw_format_get_xf_index) formatIndex = nullptr;
    decltype(&worksheet_set_column) setColumn = nullptr;
    decltype(&worksheet_freeze_panes) freezePanes = nullptr;
    decltype(&lxw_strerror) errorText = nullptr;
};

const WorkbookCalls* WorkbookLibrary(std::string* why = nullptr);
