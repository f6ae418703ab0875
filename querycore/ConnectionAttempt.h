// Work on a connection that a driver may keep waiting for long (a database file another program
// holds locked, a server that accepts and never answers), done on a thread of its own so that the
// window that asked goes on answering. The caller waits as long as it likes and may walk away: an
// attempt left behind runs to its end on its own thread and then closes its connection there.
// No window.
//
// Threads: Start, WaitFor, Take and Abandon on the caller's thread. The work runs on the
// attempt's thread and has the connection (and whatever else it was given) to itself until it is
// over: the caller does not touch them meanwhile. Errors: Take rethrows what the work threw.
#pragma once

#include "ado/Ado.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class CConnectionAttempt {
public:
    // Starts work on a thread of its own; connection is what an abandoned attempt closes.
    static std::shared_ptr<CConnectionAttempt> Start(ado::ConnectionPtr connection, std::function<void()> work);

    // True once the work is over, waiting up to timeout for it.
    bool WaitFor(std::chrono::milliseconds timeout);
    // Once over: rethrows the work's failure, if any.
    void Take();
    // The caller waits no more and lets the connection go: it is closed once the work is over,
    // on the attempt's thread, or here when the work has already ended.
    void Abandon();

    CConnectionAttempt(const CConnectionAttempt&) = delete;
    CConnectionAttempt& operator=(const CConnectionAttempt&) = delete;

private:
    explicit CConnectionAttempt(ado::ConnectionPtr connection) : m_connection(std::move(connection)) {}
    void Finish(std::exception_ptr error);
    static void Close(const ado::ConnectionPtr& connection);

    std::mutex m_mutex;
    std::condition_variable m_over;
    bool m_done = false;
    bool m_abandoned = false;
    ado::ConnectionPtr m_connection;
    std::exception_ptr m_error;
};
