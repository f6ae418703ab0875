#include "PooledThread.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <vector>

struct CPooledThread::Task {
    std::function<void()> body;
    std::atomic<std::thread::id> runner{};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

namespace {

// The calling thread's nice value (Linux keeps one per thread).
int CurrentNice()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : 0;
}

struct IdleThread {
    int nice = 0;
    std::condition_variable wake;
    std::shared_ptr<CPooledThread::Task> task; // set by a start, under the pool's lock
    std::atomic<bool> given{false};            // task is set
};

// How long a thread that has just ended a body looks for the next one before it sleeps. Waking a
// sleeping thread costs its starter a system call and often the other processor an interrupt,
// which in a virtual machine costs more than a short batch; the next batch's body usually comes
// within this span.
constexpr std::chrono::microseconds kLookBeforeSleep{300};

class ThreadPool {
public:
    // Never destroyed: kept threads may still wait on it while the process exits.
    static ThreadPool& Instance()
    {
        static ThreadPool* pool = new ThreadPool;
        return *pool;
    }

    void Start(std::shared_ptr<CPooledThread::Task> task)
    {
        const int nice = CurrentNice();
        {
            std::lock_guard lock(m_mutex);
            const auto idle = std::find_if(m_idle.rbegin(), m_idle.rend(),
                                           [nice](const IdleThread* t) { return t->nice == nice; });
            if (idle != m_idle.rend()) {
                IdleThread* thread = *idle;
                m_idle.erase(std::next(idle).base());
                thread->task = std::move(task);
                thread->given.store(true, std::memory_order_release);
                // Costs no system call while the thread is still looking.
                thread->wake.notify_one();
                return;
            }
        }
        // A new thread inherits this thread's nice value.
        std::thread([this, task = std::move(task)]() mutable { Keep(std::move(task)); }).detach();
    }

private:
    void Keep(std::shared_ptr<CPooledThread::Task> task)
    {
        IdleThread self;
        for (;;) {
            Run(*task);
            task.reset();
            self.nice = CurrentNice();
            self.given = false;
            {
                std::lock_guard lock(m_mutex);
                m_idle.push_back(&self);
            }
            const auto sleepAt = std::chrono::steady_clock::now() + kLookBeforeSleep;
            while (!self.given.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < sleepAt)
                std::this_thread::yield();
            std::unique_lock lock(m_mutex);
            if (!self.wake.wait_for(lock, CPooledThread::kIdleLife, [&self] { return self.task != nullptr; })) {
                m_idle.erase(std::find(m_idle.begin(), m_idle.end(), &self));
                return;
            }
            task = std::move(self.task);
        }
    }

    static void Run(CPooledThread::Task& task)
    {
        task.runner = std::this_thread::get_id();
        task.body();
        // What the body captured goes before a join returns, as when its own thread ends.
        task.body = nullptr;
        std::lock_guard lock(task.mutex);
        task.done = true;
        task.ended.notify_all();
    }

    std::mutex m_mutex;
    std::vector<IdleThread*> m_idle; // the most recently idle last
};

} // namespace

CPooledThread::CPooledThread(std::function<void()> body) : m_task(std::make_shared<Task>())
{
    m_task->body = std::move(body);
    try {
        ThreadPool::Instance().Start(m_task);
    } catch (...) {
        m_task.reset();
        throw;
    }
}

CPooledThread& CPooledThread::operator=(CPooledThread&& other) noexcept
{
    m_task = std::move(other.m_task);
    return *this;
}

void CPooledThread::join()
{
    if (!m_task)
        return;
    std::unique_lock lock(m_task->mutex);
    m_task->ended.wait(lock, [this] { return m_task->done; });
    lock.unlock();
    m_task.reset();
}

bool CPooledThread::try_join_until(std::chrono::steady_clock::time_point deadline)
{
    if (!m_task)
        return true;
    std::unique_lock lock(m_task->mutex);
    if (!m_task->ended.wait_until(lock, deadline, [this] { return m_task->done; }))
        return false;
    lock.unlock();
    m_task.reset();
    return true;
}

std::thread::id CPooledThread::get_id() const noexcept
{
    return m_task ? m_task->runner.load() : std::thread::id();
}
