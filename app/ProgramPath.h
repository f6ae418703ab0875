// The program a person starts. The window program (torvane-window) runs in its place when there
// is a display, so its own path is not the one to show or register.
#pragma once

#include <wx/string.h>

// torvane, in the folder of whichever of the two programs is running: the name the usage text
// shows and the desktop entry starts.
wxString ProgramPath();
