// Has the toolkit lay a window out again on its next layout pass, from its top-level window down
// to the window itself. On GTK a request for layout made inside the multiple-document client area
// can stop part way up when a window on the way was left marked as still to be laid out while its
// parent was not (it happens when the main window resizes the client area while itself being laid
// out, as when another query window opens): the toolkit takes the mark as a request already made
// and goes no further, so the windows below keep their old places and sizes on screen and are not
// painted there, until the main window happens to be laid out again for some other reason. Marking
// every window on the way reaches them whichever of them holds the stale mark.
#pragma once

class wxWindow;

void LayoutFromTop(wxWindow& window);
