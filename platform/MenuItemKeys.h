// Shows a menu item's keys as the program writes them ("F4/F8", "Shift+F4/F8", "Alt+Break") on
// the right of the item, where the toolkit shows a key. GTK shows one accelerator of an item, in
// its own words ("Shift+Ctrl+Delete", "Alt+Pause"), and nothing for a key that is no accelerator
// (Tab in the editor); the item's accelerators keep working as they were, only the text beside
// the label changes. Window thread only; elsewhere than on GTK the toolkit's text stays.
#pragma once

class wxMenuItem;
class wxString;

void ShowMenuItemKeys(wxMenuItem& item, const wxString& keys);
