/*
 * Runs a worker body on a pooled thread and lets its owner query it, change its priority and wait
 * for it, without ever killing it. Begin and the thread share one Control block through
 * shared_ptr, so a thread that WaitUntil or the destructor detaches keeps that block alive and
 * finishes on it after the CWorkerThread is gone. The mutex orders the thread's start (tid,
 * started) against SetThreadPriority, and its end (done) against IsRunning and WaitUntil.
 */
#include "WorkerThread.h"

#include "common/UnexpectedError.h"
#include "platform/PooledThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

// The thread sets started and tid together under the mutex. priority holds the last value asked
// for, so a value set before the thread starts still takes effect.
struct CWorkerThread::Control {
    CPooledThread thread;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool started = false;
    pid_t tid = 0;
    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
};

void CWorkerThread::ApplyPriority(long tid, int priority)
{
    // Linux keeps a nice value per thread.
    const int nice = NiceForPriority(priority);
    // A refused negative nice falls back to 0, the normal level. A failed call for a zero or
    // positive nice is left as it is.
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) != 0 && nice < 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 0);
}

int CWorkerThread::NiceForPriority(int priority)
{
    // Between the two ends the scale is multiplied by -5: HIGHEST 2 gives -10, LOWEST -2 gives 10,
    // and 5 would give -25, which is clamped to -20.
    if (priority >= THREAD_PRIORITY_TIME_CRITICAL)
        return -20;
    if (priority <= THREAD_PRIORITY_IDLE)
        return 19;
    const int nice = -5 * priority;
    return nice < -20 ? -20 : (nice > 19 ? 19 : nice);
}

std::unique_ptr<CWorkerThread> CWorkerThread::Begin(std::function<void()> body, int priority)
{
    std::unique_ptr<CWorkerThread> worker(new CWorkerThread);
    auto control = std::make_shared<Control>();
    control->priority = priority;
    worker->m_control = control;
    control->thread = CPooledThread([control, body = std::move(body)]() mutable {
        {
            // This runs under the mutex, so SetThreadPriority either sees started and applies the
            // new value itself, or stores it before this line reads it.
            std::lock_guard<std::mutex> lock(control->mutex);
            control->tid = static_cast<pid_t>(syscall(SYS_gettid));
            control->started = true;
            ApplyPriority(control->tid, control->priority);
        }
        try {
            body();
        } catch (...) {
            // Bodies report their own failures; one that escapes is a fault, seen in the log.
            LogUnexpectedError("worker thread", std::current_exception());
        }
        // What the body holds goes before anyone waiting is told that it ended.
        body = nullptr;
        std::lock_guard<std::mutex> lock(control->mutex);
        control->done = true;
        control->ended.notify_all();
    });
    return worker;
}

CWorkerThread::~CWorkerThread()
{
    // A deadline of now means no waiting: a finished thread is joined and a running one is
    // detached.
    WaitUntil(std::chrono::steady_clock::now());
}

bool CWorkerThread::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_control->mutex);
    return !m_control->done;
}

void CWorkerThread::SetThreadPriority(int priority)
{
    std::lock_guard<std::mutex> lock(m_control->mutex);
    m_control->priority = priority;
    if (m_control->started && !m_control->done)
        ApplyPriority(m_control->tid, priority);
}

bool CWorkerThread::WaitUntil(std::chrono::steady_clock::time_point deadline)
{
    bool done;
    {
        std::unique_lock<std::mutex> lock(m_control->mutex);
        done = m_control->ended.wait_until(lock, deadline, [this] { return m_control->done; });
    }
    // After a first WaitUntil has joined or detached the thread, joinable is false, so a later
    // call, including the destructor's, only reports done.
    if (m_control->thread.joinable()) {
        if (done)
            m_control->thread.join();
        else
            m_control->thread.detach();
    }
    return done;
}
