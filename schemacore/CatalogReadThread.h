// A catalog read on a worker thread while the window thread waits, painting and answering
// through a wait function, so that a read which waits at the database (a lock held by another
// session, a server that does not answer) never freezes the window and can be stopped.
//
// Threads: Run and OpenSchema are called on the window thread. The work runs on the worker and
// owns everything it uses (captured by value): a read that the wait lets go goes on alone and
// ends on its own, touching nothing of the caller's. The connection stays the worker's until
// then: the reader it holds marks it in use (see ISchemaHost::GetCatalogReader).
#pragma once

#include "SchemaHost.h"

#include <chrono>
#include <functional>
#include <stdexcept>

// The failure of a read the user stopped; what() is the text he is shown.
class CCatalogReadStopped : public std::runtime_error {
public:
    CCatalogReadStopped();
};

inline constexpr const char* kCatalogReadStoppedText = "Operation has been cancelled by the user.";

class CCatalogReadThread {
public:
    // Called about every kWaitInterval while the worker reads: lets the window's events through
    // and returns false once the read is to be let go. It is not called during the grace that
    // follows.
    using Wait = std::function<bool()>;
    static constexpr std::chrono::milliseconds kWaitInterval{15};
    // How long a stopped read is given to end after its cancel, before it is let go: short, so
    // that Stop takes effect at once. A cancelled read fails at its next catalog call or fetch,
    // and drivers whose cancel reaches the call under way end it well within this; a read held
    // in one long call (a lock wait, a whole catalog's columns) goes on alone and keeps the
    // connection until it returns.
    static constexpr std::chrono::milliseconds kStopGrace{20};

    // Runs work on a worker thread (on this one when no thread can be had) while waiting through
    // wait; cancel is called once when the wait gives up. True when the work ended; false when it
    // was let go. Without a wait the thread simply waits for the work.
    static bool Run(std::function<void()> work, const Wait& wait, const std::function<void()>& cancel);

    // OpenSchema through the reader that way: the rowset, or the read's own failure rethrown;
    // CCatalogReadStopped when the wait gave up (even when the read ended in the grace).
    static ado::RecordsetPtr OpenSchema(const CatalogReader& reader, ado::SchemaEnum schema,
                                        const std::vector<_variant_t>& restrictions, const Wait& wait,
                                        const std::function<void()>& cancel);
};
