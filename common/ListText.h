// The keys the list column sorter compares.
#pragma once

#include <wx/string.h>

#include <cstdint>

// The number at the start of a text (blanks, a sign, decimal digits); 0 when there is none.
// 64 bits wide, so large counts and bit masks sort by their value.
int64_t ParseListSortNumber(const wxString& text);
