// Closing a window of this process as the desktop's close button does: WM_DELETE_WINDOW sent to
// it through the display, where the toolkit takes it like any other request from the desktop.
#pragma once

#include <string>

// Sends the request to this process's top-level window of the title; false when there is none.
bool AskToCloseThroughTheDisplay(const std::string& title);
