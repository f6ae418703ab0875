// Opening an address a user chose (a link of the Help menu, the About box's link): with the
// desktop's opener first, then with the browser program of the desktop's alternatives. Neither
// runs a shell, so nothing in the address is taken as a command. Window thread only.
#pragma once

#include "ShellOpen.h"

// The program tried when the desktop's opener fails.
inline constexpr const char* kBrowserProgram = "x-www-browser";

// The outcome (ShellOpen.h) is empty when a program took the address; otherwise it is the
// opener's error text.
void OpenAddress(const wxString& address, OpenOutcome outcome);
