#include "ListText.h"

#include <cstdlib>

int64_t ParseListSortNumber(const wxString& text)
{
    const std::string s = text.utf8_string();
    // strtoll stops at the first character that is not part of the number and saturates
    // on overflow, as a sort key should.
    return static_cast<int64_t>(std::strtoll(s.c_str(), nullptr, 10));
}
