#include "CloseDecision.h"

CloseStep DecideClose(const CCloseState& state)
{
    // A run told to stop is being cancelled until it has ended, also once the cancel thread has
    // done its part (a statement that outlives the cancel keeps the run going meanwhile).
    if (state.executing && !state.cancelling && !state.stopped)
        return CloseStep::AskCancelQuery;
    if (state.findInFiles && !state.stopped)
        return CloseStep::AskStopSearch;
    if ((state.cancelling && !state.stopped) || (state.executing && (state.cancelling || state.stopped)))
        return CloseStep::StayOpen;
    // A window is never destroyed under its own message loop.
    if (state.nestedLoop)
        return CloseStep::Defer;
    if (state.cancelling)
        return CloseStep::CloseRecordset;
    return CloseStep::Close;
}
