// What the person sees when an opening (ShellOpen.h) fails: the error text with the stop icon,
// over the window that asked while it is still there. Window thread only.
#pragma once

#include "ShellOpen.h"

class wxWindow;

// An outcome that shows a failure's text, after `before` when one is given.
OpenOutcome ShowOpenFailure(wxWindow* parent, const wxString& before = wxString());

// For a file the program has just written: the file stays, and the box says that it was saved
// but that nothing could open it.
OpenOutcome ShowSavedFileOpenFailure(wxWindow* parent, const wxString& file);
