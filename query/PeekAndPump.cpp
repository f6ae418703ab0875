/*
 * Each pump handles the waiting events of the active loop and returns false once there is no loop
 * or the program is ending. The ending check runs again after the events are handled, because a
 * handled event may close the main window.
 */
#include "PeekAndPump.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/window.h>

namespace {

// Ending means no application object, no top window, or a top window already being deleted.
bool ProgramEnding()
{
    if (!wxTheApp)
        return true;
    wxWindow* top = wxTheApp->GetTopWindow();
    return !top || top->IsBeingDeleted();
}

} // namespace

bool PeekAndPump(bool idle)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop || ProgramEnding())
        return false;
    if (loop->IsYielding())
        return true;
    loop->YieldFor(wxEVT_CATEGORY_ALL);
    if (ProgramEnding())
        return false;
    if (!idle)
        return true;
    // Idle handlers may ask for more idle time without end; a few rounds keep the loop moving.
    for (int round = 0; round < 16 && wxTheApp->ProcessIdle(); ++round) {
    }
    return !ProgramEnding();
}

bool PumpLongLoop(bool idle)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop || !loop->IsYielding())
        return PeekAndPump(idle);
    // At most 64 events are handled per call, so the caller's loop regains control.
    for (int n = 0; n < 64 && loop->Pending(); ++n)
        loop->Dispatch();
    if (wxTheApp)
        wxTheApp->ProcessPendingEvents();
    return !ProgramEnding();
}

bool PumpWithoutInput()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop || ProgramEnding())
        return false;
    if (!loop->IsYielding())
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_TIMER);
    return !ProgramEnding();
}
