// Whether the program was started with a display: what decides between the window program and
// the command-line batch run. Needs nothing but the C library, so that the program a person
// starts can decide before any other library is loaded.
//
// Thread: any; reads the environment only.
#pragma once

namespace process_start {

// True when DISPLAY or WAYLAND_DISPLAY names a display.
bool HaveDisplay();

} // namespace process_start
