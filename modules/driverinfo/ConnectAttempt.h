// Opening the plugin's own connection on a thread of its own, so that the window that asked keeps
// answering while the driver waits (for a database file another program has locked, for a
// server that does not answer). The caller waits as long as it likes and may walk away; an
// attempt left behind runs to its end on its own and closes what it opened. No window.
//
// Threads: Start, WaitFor, Take and Abandon on the caller's thread; the attempt's thread shares
// only the state behind its lock. Errors: Take rethrows the DriverError of a failed open.
#pragma once

#include "OdbcSession.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace ferrow {

class ConnectAttempt {
public:
    // Starts opening. ended runs on the attempt's thread as its last step, whether or not
    // anyone still waits.
    static std::shared_ptr<ConnectAttempt> Start(std::string connectString, PromptMode prompt, bool useCursorLibrary,
                                                 std::function<void()> ended);

    // True once the open is over, waiting up to timeout for it.
    bool WaitFor(std::chrono::milliseconds timeout);
    // Once over: the open session, or nullptr when the driver manager gave no data (a login
    // the user cancelled); rethrows the failure of the open.
    std::unique_ptr<OdbcSession> Take();
    // The caller waits no more: what the open brings is closed.
    void Abandon();

private:
    ConnectAttempt() = default;
    void Finish(std::unique_ptr<OdbcSession> session, std::exception_ptr error);

    std::mutex m_mutex;
    std::condition_variable m_over;
    bool m_done = false;
    bool m_abandoned = false;
    std::unique_ptr<OdbcSession> m_session;
    std::exception_ptr m_error;
};

} // namespace ferrow
