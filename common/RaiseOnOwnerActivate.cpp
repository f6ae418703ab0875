/*
 * Listens for activation events on the owner. When a disabled owner is activated while the window
 * is shown, it raises the window on a later event-loop pass. Weak references let the owner or the
 * window be destroyed before this object without a dangling pointer.
 */
#include "RaiseOnOwnerActivate.h"

CRaiseOnOwnerActivate::CRaiseOnOwnerActivate(wxWindow& owner, wxTopLevelWindow& window)
    : m_owner(&owner), m_window(&window)
{
    owner.Bind(wxEVT_ACTIVATE, &CRaiseOnOwnerActivate::OnOwnerActivate, this);
}

CRaiseOnOwnerActivate::~CRaiseOnOwnerActivate()
{
    if (m_owner)
        m_owner->Unbind(wxEVT_ACTIVATE, &CRaiseOnOwnerActivate::OnOwnerActivate, this);
}

void CRaiseOnOwnerActivate::OnOwnerActivate(wxActivateEvent& event)
{
    // Skipped first so the owner's own activation handling still runs.
    event.Skip();
    if (!event.GetActive() || !m_window || !m_window->IsShown() || !m_owner || m_owner->IsEnabled())
        return;
    // The desktop is still activating the owner: the window asks for the keys after that.
    wxWeakRef<wxTopLevelWindow> window = m_window;
    // The lambda captures a weak reference, so a window destroyed before the call runs is not
    // raised.
    window->CallAfter([window] {
        if (window && window->IsShown())
            window->Raise();
    });
}
