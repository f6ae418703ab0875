// The size and place of the program's dialogs: each gets the size its content needs and opens in
// the middle of the window it belongs to.
//
// On GTK the height of a window's title bar and border is learnt only when the first window of
// its kind is shown; a dialog sized before then loses that much of its content (buttons squashed
// to slivers). So the content's size stays the dialog's smallest client size, and the dialog
// grows back to it whenever it is made smaller. A parent that is not on screen yet (a query
// window still being opened) cannot be centred on; the nearest shown window above it is used.
// Window thread only.
#pragma once

#include <wx/gdicmn.h>

#include <vector>

class wxDialog;
class wxTopLevelWindow;
class wxWindow;

// Sizes the dialog to its sizer's content (at least minClient) and centres it now and each time
// it is shown. Call once, after the dialog's controls and sizer are in place. When that content
// does not fit the display's work area, the parts (windows that scroll what they hold) give up
// the difference first, see ShrinkPartsToDisplay.
void ApplyNaturalLayout(wxDialog& dialog, const wxSize& minClient = wxDefaultSize,
                        const std::vector<wxWindow*>& parts = {});

// The width the window's title bar needs to show its whole caption: a narrower window shows it
// cut short in the middle.
int CaptionWidth(const wxTopLevelWindow& window);

// On a screen too small for the window's content, takes the excess from the smallest size of
// each of parts, windows that scroll their content, so the whole window (its buttons too) lies on
// the screen; each part keeps a few lines. Does nothing where the content fits. Returns whether
// it took anything.
bool ShrinkPartsToDisplay(wxTopLevelWindow& window, const std::vector<wxWindow*>& parts);

// Moves the window to the middle of its nearest shown parent (else of the application's main
// window, else of its display), kept inside that display's work area.
void CentreOnShownParent(wxTopLevelWindow& window);
