/*
 * WorkbookLibrary.cpp loads the workbook library once on first use and resolves every call the
 * export uses into a shared table, which is returned only when all are found.
 */
#include "WorkbookLibrary.h"

#include "platform/LazyLibrary.h"

const WorkbookCalls* WorkbookLibrary(std::string* why)
{
    static CLazyLibrary library("libxlsxwriter.so.4", true);
    static WorkbookCalls c;
    // The lookups run once, and && stops at the first call that is missing.
    static const bool found =
        library.Find(c.newWorkbook, "workbook_new_opt") && library.Find(c.addWorksheet, "workbook_add_worksheet") &&
        library.Find(c.addFormat, "workbook_add_format") && library.Find(c.close, "workbook_close") &&
        library.Find(c.setNumberFormat, "format_set_num_format_index") && library.Find(c.setAlign, "format_set_align") &&
        library.Find(c.formatIndex, "lxw_format_get_xf_index") && library.Find(c.setColumn, "worksheet_set_column") &&
        library.Find(c.freezePanes, "worksheet_freeze_panes") && library.Find(c.errorText, "lxw_strerror");
    if (!found) {
        if (why)
            *why = library.Error();
        return nullptr;
    }
    return &c;
}
