// Brings a window forward with the keys whenever the desktop activates its owner while the owner
// is disabled (a click on it): a disabled window takes no keys, so whatever the person typed next
// would be lost. Held by the window for as long as it lives. Window thread only.
#pragma once

#include <wx/toplevel.h>
#include <wx/weakref.h>

class CRaiseOnOwnerActivate {
public:
    CRaiseOnOwnerActivate(wxWindow& owner, wxTopLevelWindow& window);
    ~CRaiseOnOwnerActivate();
    CRaiseOnOwnerActivate(const CRaiseOnOwnerActivate&) = delete;
    CRaiseOnOwnerActivate& operator=(const CRaiseOnOwnerActivate&) = delete;

private:
    void OnOwnerActivate(wxActivateEvent& event);

    wxWeakRef<wxWindow> m_owner;
    wxWeakRef<wxTopLevelWindow> m_window;
};
