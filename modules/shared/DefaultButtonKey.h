// Enter in the plugin dialogs belongs to the default button (Save As), wherever the focus is but
// on another button: a list with the focus would take the key for itself. Window thread only.
#pragma once

#include <wx/button.h>
#include <wx/event.h>
#include <wx/window.h>

// Whether the key of a dialog's char hook is Enter for the default button.
inline bool IsDefaultButtonEnter(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    return (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers() &&
           !dynamic_cast<wxButton*>(wxWindow::FindFocus());
}
