// Opening an address a user chose (a link of the Help menu, the About box's link): with the
// desktop's opener first, then with the browser program of the desktop's alternatives. Neither
// runs a shell, so nothing in the address is taken as a command. Window thread only.
#pragma once

#include <wx/string.h>

// The program tried when the desktop's opener fails.
inline constexpr const char* kBrowserProgram = "x-www-browser";

// True when a program took the address; otherwise false with the opener's error text.
bool OpenAddress(const wxString& address, wxString& errorText);
