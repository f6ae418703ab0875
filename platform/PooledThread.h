// A thread of its own for one body, as std::thread gives, taken from threads kept for reuse. A
// script of many short batches starts two threads per batch (the statement's and its worker's);
// creating each one anew cost the kernel more than a short batch's whole work.
//
// A body never waits for another: it runs at once on an idle kept thread, or on a new one when
// none is idle. The kept thread takes on the nice value of the thread that starts the body, as a
// new thread would inherit it; one left at another value by its body waits only for bodies
// started at that value. A thread idle for kIdleLife ends.
//
// Thread contract: any thread may start bodies; one object is used by one thread at a time, as
// std::thread. Errors: the constructor throws std::system_error when no thread can start; an
// exception that leaves the body ends the process, as on a std::thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class CPooledThread {
public:
    static constexpr std::chrono::seconds kIdleLife{10};

    CPooledThread() noexcept = default;
    explicit CPooledThread(std::function<void()> body);
    CPooledThread(CPooledThread&&) noexcept = default;
    // A body still attached is let go first, as by detach().
    CPooledThread& operator=(CPooledThread&& other) noexcept;
    ~CPooledThread() = default;

    // A body is attached: started and neither joined nor detached.
    bool joinable() const noexcept { return m_task != nullptr; }
    // Waits until the body has returned and what it captured is destroyed.
    void join();
    // As join(), at most until the deadline; true when joined. A body still running stays
    // attached.
    bool try_join_until(std::chrono::steady_clock::time_point deadline);
    void detach() noexcept { m_task.reset(); }
    // The id of the thread running the body; a default id before it has begun.
    std::thread::id get_id() const noexcept;

    struct Task;

private:
    std::shared_ptr<Task> m_task;
};
