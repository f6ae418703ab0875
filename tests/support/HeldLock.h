// Another program holding the advisory lock (flock) of a file, as a copy of the program stopped
// inside a settings write does: flock(1) around a long sleep, in a process group of its own.
// The lock is let go by ending that group, never by waiting for the sleep.
//
// Thread: Release may come from any thread (the rescue below runs on its own); the rest from the
// test's thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace torvane::test {

class CHeldLock {
public:
    // Starts the holder on `path` and waits until the lock is taken; Held() says whether it was.
    explicit CHeldLock(const std::string& path);
    // Lets go, also when the test failed before it could.
    ~CHeldLock();
    CHeldLock(const CHeldLock&) = delete;
    CHeldLock& operator=(const CHeldLock&) = delete;

    bool Held() const { return m_held; }
    void Release();

    // A code path that would wait for the lock for good is freed by letting go once `bound`
    // (scaled, TestTiming.h) has passed without a Release: the test then ends, and Rescued()
    // tells that it had to be freed.
    void ReleaseAfter(std::chrono::milliseconds bound);
    bool Rescued() const;

private:
    std::string m_path;
    pid_t m_group = -1;
    bool m_held = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_gone = false;
    bool m_rescued = false;
    std::thread m_rescue;
};

} // namespace torvane::test
