#include "RunUpdateInterval.h"

#include <wx/event.h>

namespace {

// Runs under way in all query windows; the interval is the toolkit's, shared by every window.
int g_nRuns = 0;

} // namespace

CRunUpdateInterval::CRunUpdateInterval()
{
    if (g_nRuns++ == 0)
        wxUpdateUIEvent::SetUpdateInterval(static_cast<long>(kInterval.count()));
}

CRunUpdateInterval::~CRunUpdateInterval()
{
    if (--g_nRuns == 0)
        wxUpdateUIEvent::SetUpdateInterval(0);
}
