#include "HeldLock.h"

#include "TestTiming.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace torvane::test {

namespace {

// Whether another open file holds the lock: a try of our own is refused.
bool HeldElsewhere(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

CHeldLock::CHeldLock(const std::string& path) : m_path(path)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<std::string> args{"flock", path, "sleep", "300"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "flock", nullptr, &attributes, argv.data(), environ) == 0)
        m_group = pid;
    posix_spawnattr_destroy(&attributes);
    if (m_group < 0)
        return;
    m_held = WaitFor(
        [this] {
            int status = 0;
            // A holder that ended (flock missing) will never take it.
            return HeldElsewhere(m_path) || ::waitpid(m_group, &status, WNOHANG) == m_group;
        },
        std::chrono::seconds(30)) &&
             HeldElsewhere(m_path);
}

CHeldLock::~CHeldLock()
{
    Release();
    if (m_rescue.joinable())
        m_rescue.join();
}

void CHeldLock::Release()
{
    std::lock_guard lock(m_mutex);
    if (m_gone)
        return;
    m_gone = true;
    if (m_group > 0) {
        // flock and the sleep it started, which holds the lock too.
        ::kill(-m_group, SIGKILL);
        int status = 0;
        ::waitpid(m_group, &status, 0);
        // The sleep is no child of ours: its end shows only in the lock it lets go.
        WaitFor([this] { return !HeldElsewhere(m_path); }, std::chrono::seconds(30));
    }
    m_released.notify_all();
}

void CHeldLock::ReleaseAfter(std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + Scaled(bound);
    m_rescue = std::thread([this, deadline] {
        {
            std::unique_lock lock(m_mutex);
            if (m_released.wait_until(lock, deadline, [this] { return m_gone; }))
                return;
            m_rescued = true;
        }
        Release();
    });
}

bool CHeldLock::Rescued() const
{
    std::lock_guard lock(m_mutex);
    return m_rescued;
}

} // namespace torvane::test
