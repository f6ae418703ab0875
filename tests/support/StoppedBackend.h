// A server process of PostgreSQL stopped with SIGSTOP for as long as the object lives: the
// connection it serves gets no answer, and nothing times out. Only a backend of a connection the
// test made itself may be stopped (the cluster is shared by every test).
//
// Continued when the object goes, and by a watchdog thread once the bound has passed, so that a
// test whose thread is frozen waiting for the server is let go (and sees that the watchdog
// fired). Test thread only, apart from the watchdog.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace torvane::test {

class CStoppedBackend {
public:
    // Stops the process; the bound is scaled (TestTiming.h).
    CStoppedBackend(pid_t pid, std::chrono::milliseconds bound);
    ~CStoppedBackend();
    CStoppedBackend(const CStoppedBackend&) = delete;
    CStoppedBackend& operator=(const CStoppedBackend&) = delete;

    bool Stopped() const { return m_stopped; }
    // Lets the process go on (once).
    void Continue();
    bool WatchdogFired();

private:
    void ContinueLocked();

    const pid_t m_pid;
    bool m_stopped = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_continued = false;
    bool m_fired = false;
    std::thread m_watchdog;
};

} // namespace torvane::test
