#include "WorkbookLibrary.h"

#include "platform/LazyLibrary.h"

#include <type_traits>

namespace {

CLazyLibrary& Library()
{
    static CLazyLibrary library("libxlsxwriter.so.4", true);
    return library;
}

template <class Call>
bool Find(Call& call, const char* name, std::string& missing)
{
    call = Library().Get<std::remove_pointer_t<Call>>(name);
    if (!call && missing.empty())
        missing = Library().Error();
    return call != nullptr;
}

} // namespace

const WorkbookCalls* WorkbookLibrary(std::string* why)
{
    static std::string missing;
    static const WorkbookCalls calls = [] {
        WorkbookCalls c;
        Find(c.newWorkbook, "workbook_new_opt", missing);
        Find(c.addWorksheet, "workbook_add_worksheet", missing);
        Find(c.addFormat, "workbook_add_format", missing);
        Find(c.close, "workbook_close", missing);
        Find(c.setNumberFormat, "format_set_num_format_index", missing);
        Find(c.setAlign, "format_set_align", missing);
        Find(c.formatIndex, "lxw_format_get_xf_index", missing);
        Find(c.setColumn, "worksheet_set_column", missing);
        Find(c.freezePanes, "worksheet_freeze_panes", missing);
        Find(c.errorText, "lxw_strerror", missing);
        return c;
    }();
    if (!missing.empty()) {
        if (why)
            *why = missing;
        return nullptr;
    }
    return &calls;
}
