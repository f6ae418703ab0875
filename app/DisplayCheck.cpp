/*
 * Reports a display when DISPLAY or WAYLAND_DISPLAY is set and non-empty; an empty value counts as
 * unset.
 */
#include "DisplayCheck.h"

#include <cstdlib>

namespace process_start {

bool HaveDisplay()
{
    static const char* const kNames[] = {"DISPLAY", "WAYLAND_DISPLAY"};
    for (const char* name : kNames) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

} // namespace process_start
