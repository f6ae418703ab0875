// What the display shows, read from the X server itself over a connection of the test's own. The
// toolkit's screen drawing context can hand back an older picture of the program's windows than
// the one on the screen, so a test that looks at what a person sees asks the server.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

namespace window_test {

// The pixels of the screen rectangle as they show now; an invalid image when the display cannot
// be read.
wxImage ReadScreen(const wxRect& screenRect);

} // namespace window_test
