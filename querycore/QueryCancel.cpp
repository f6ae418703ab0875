/*
 * Carries out a cancel on its own thread and lets the workers wait for it. CancelQueryThreadProc
 * runs its work through CancelWhileLive, which checks the shared ticket under its mutex and counts
 * the cancel as going out on the run state until the work returns. WaitForCancelDone polls that
 * count. The statement is interrupted, the block's objects are released, the stop flag is set only
 * while the ticket is live, and CCancelDone is then posted with the ticket.
 */
#include "QueryCancel.h"

#include <thread>

int WaitForCancelDone(const CQueryRunState& state, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Example: with a 1000 ms limit there are at most four sleeps, so the wait can run up to about
    // 250 ms past the limit.
    while (state.IsCancelling() && !state.IsStopRequested() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return state.IsStopRequested();
}

bool CancelWhileLive(CQueryRunState& state, CCancelTicket& ticket, const std::function<void()>& cancel)
{
    {
        std::lock_guard<std::mutex> lock(ticket.mutex);
        if (!ticket.live)
            return false;
        // The count starts under the ticket's lock, so the window cannot withdraw the ticket
        // between the check and the count.
        state.BeginCancelOut();
    }
    // The destructor ends the count even when cancel throws.
    struct Done {
        CQueryRunState& state;
        ~Done() { state.EndCancelOut(); }
    } done{state};
    cancel();
    return true;
}

void CancelQueryThreadProc(CCancelBlock block)
{
    CancelWhileLive(*block.state, *block.ticket, [&block] {
        try {
            if (block.recordset && RunsAsynchronously(block.asyncSupported, block.queryKind)) {
                const long state = block.recordset->GetState();
                // Cancel is called on the recordset only in these states.
                if (state == ado::adStateExecuting || state == (ado::adStateOpen | ado::adStateExecuting) ||
                    state == ado::adStateOpen || state == ado::adStateFetching)
                    block.recordset->Cancel();
            }
        } catch (const _com_error&) {
            // The statement ended meanwhile; the stop flag below stops the run all the same.
        }
        block.state->CancelRunningStatement();
        // The objects are released inside the counted span, so a worker that waits for the cancel
        // finds them no longer held.
        block.recordset.reset();
        block.connection.reset();
        // Before the cancel counts as done: a worker waiting for it then finds the run stopped.
        std::lock_guard<std::mutex> lock(block.ticket->mutex);
        if (block.ticket->live)
            block.state->RequestStop();
    });
    // These run again because a withdrawn ticket skips the lambda, and the block must let go of
    // its objects either way.
    block.recordset.reset();
    block.connection.reset();
    // The ticket travels with the message, so the window can tell which cancel has finished.
    block.state->Mailbox().Post(CCancelDone{std::move(block.ticket)});
}
