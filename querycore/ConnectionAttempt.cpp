#include "ConnectionAttempt.h"

#include <thread>

std::shared_ptr<CConnectionAttempt> CConnectionAttempt::Start(ado::ConnectionPtr connection,
                                                              std::function<void()> work)
{
    std::shared_ptr<CConnectionAttempt> attempt(new CConnectionAttempt(std::move(connection)));
    // The thread holds the attempt: a caller that walked away leaves it to the thread.
    std::thread([attempt, work = std::move(work)]() mutable {
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        // What the work holds (statements on the connection) goes before the connection closes.
        work = nullptr;
        attempt->Finish(error);
    }).detach();
    return attempt;
}

void CConnectionAttempt::Finish(std::exception_ptr error)
{
    ado::ConnectionPtr leftBehind;
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_error = error;
        if (m_abandoned)
            leftBehind = std::move(m_connection);
    }
    m_over.notify_all();
    // Outside the lock: closing may itself wait for the server.
    Close(leftBehind);
}

bool CConnectionAttempt::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_over.wait_for(lock, timeout, [this] { return m_done; });
}

void CConnectionAttempt::Take()
{
    std::exception_ptr error;
    {
        std::lock_guard lock(m_mutex);
        error = m_error;
        m_error = nullptr;
    }
    if (error)
        std::rethrow_exception(error);
}

void CConnectionAttempt::Abandon()
{
    ado::ConnectionPtr ended;
    {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_error = nullptr;
        if (m_done)
            ended = std::move(m_connection);
    }
    Close(ended);
}

void CConnectionAttempt::Close(const ado::ConnectionPtr& connection)
{
    if (!connection)
        return;
    try {
        if (connection->GetState() & ado::adStateOpen)
            connection->Close();
    } catch (...) {
        // Nobody waits for this connection any more; releasing it ends it regardless.
    }
}
