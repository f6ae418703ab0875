/*
 * Opens an ODBC session on a detached thread and hands the outcome back through state guarded by
 * one mutex. Start creates the attempt and the thread, and the thread ends by calling Finish,
 * which stores the session or exception and wakes WaitFor. Take moves that result out once.
 * Abandon drops any stored result and makes a later Finish discard its own.
 */
#include "ConnectAttempt.h"

#include <thread>

namespace ferrow {

std::shared_ptr<ConnectAttempt> ConnectAttempt::Start(std::string connectString, PromptMode prompt,
                                                      bool useCursorLibrary, std::function<void()> ended)
{
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<ConnectAttempt> attempt(new ConnectAttempt);
    // The thread holds the attempt: a caller that walked away leaves it to the thread.
    std::thread([attempt, text = std::move(connectString), prompt, useCursorLibrary, ended = std::move(ended)] {
        auto session = std::make_unique<OdbcSession>();
        std::exception_ptr error;
        try {
            if (!session->Open(text, prompt, useCursorLibrary))
                session.reset();
        } catch (...) {
            session.reset();
            error = std::current_exception();
        }
        // Finish comes before ended, so WaitFor already answers true by the time ended runs.
        attempt->Finish(std::move(session), error);
        if (ended)
            ended();
    }).detach();
    return attempt;
}

void ConnectAttempt::Finish(std::unique_ptr<OdbcSession> session, std::exception_ptr error)
{
    {
        std::lock_guard lock(m_mutex);
        // m_done is set even for an abandoned attempt, so WaitFor still ends.
        m_done = true;
        if (!m_abandoned) {
            m_session = std::move(session);
            m_error = error;
        }
    }
    m_over.notify_all();
    // An abandoned open closes here, outside the lock.
}

bool ConnectAttempt::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_over.wait_for(lock, timeout, [this] { return m_done; });
}

std::unique_ptr<OdbcSession> ConnectAttempt::Take()
{
    std::unique_ptr<OdbcSession> session;
    std::exception_ptr error;
    {
        std::lock_guard lock(m_mutex);
        session = std::move(m_session);
        error = m_error;
        // Clearing the error makes a second Take return nullptr instead of throwing again.
        m_error = nullptr;
    }
    if (error)
        std::rethrow_exception(error);
    return session;
}

void ConnectAttempt::Abandon()
{
    std::unique_ptr<OdbcSession> session;
    {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
        // The session is moved to a local, so it closes when the local goes out of scope after the
        // lock is released.
        session = std::move(m_session);
        m_error = nullptr;
    }
}

} // namespace ferrow
