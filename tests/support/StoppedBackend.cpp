/*
 * Stops a process with SIGSTOP and sends SIGCONT at most once. That comes from Continue, from the
 * destructor, or from a watchdog thread that waits out the scaled bound under the shared mutex.
 */
#include "StoppedBackend.h"

#include "TestTiming.h"

#include <signal.h>

namespace torvane::test {

CStoppedBackend::CStoppedBackend(pid_t pid, std::chrono::milliseconds bound) : m_pid(pid)
{
    m_stopped = pid > 0 && kill(m_pid, SIGSTOP) == 0;
    // A process that could not be stopped counts as continued, so no SIGCONT is sent and the
    // watchdog returns at once.
    m_continued = !m_stopped;
    m_watchdog = std::thread([this, bound] {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_wake.wait_for(lock, Scaled(bound), [this] { return m_continued; })) {
            m_fired = true;
            ContinueLocked();
        }
    });
}

CStoppedBackend::~CStoppedBackend()
{
    Continue();
    m_watchdog.join();
}

void CStoppedBackend::Continue()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ContinueLocked();
    m_wake.notify_all();
}

bool CStoppedBackend::WatchdogFired()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fired;
}

void CStoppedBackend::ContinueLocked()
{
    if (!m_continued)
        kill(m_pid, SIGCONT);
    m_continued = true;
}

} // namespace torvane::test
