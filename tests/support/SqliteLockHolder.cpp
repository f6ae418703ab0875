#include "SqliteLockHolder.h"

#include "TestTiming.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace torvane::test {

namespace {

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

CSqliteLockHolder::CSqliteLockHolder(const std::string& databasePath, std::chrono::milliseconds bound)
{
    int toShell[2] = {-1, -1}, fromShell[2] = {-1, -1};
    if (pipe2(toShell, O_CLOEXEC) != 0)
        return;
    if (pipe2(fromShell, O_CLOEXEC) != 0) {
        close(toShell[0]);
        close(toShell[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toShell[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromShell[1], STDOUT_FILENO);
    std::string path = databasePath;
    char program[] = "sqlite3";
    char* argv[] = {program, path.data(), nullptr};
    const bool started = posix_spawnp(&m_pid, "sqlite3", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(toShell[0]);
    close(fromShell[1]);
    m_input = toShell[1];
    if (!started) {
        m_pid = -1;
        close(fromShell[0]);
        return;
    }
    // The shell answers the marker only once BEGIN EXCLUSIVE has taken the lock.
    WriteAll(m_input, "BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + Scaled(bound);
    while (output.find("locked\n") == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd fd{fromShell[0], POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(fromShell[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, static_cast<size_t>(n));
    }
    close(fromShell[0]);
    m_holding = output.find("locked\n") != std::string::npos;
}

CSqliteLockHolder::~CSqliteLockHolder()
{
    Release();
}

void CSqliteLockHolder::Release()
{
    if (m_input >= 0) {
        WriteAll(m_input, "ROLLBACK;\n.quit\n");
        close(m_input);
        m_input = -1;
    }
    if (m_pid > 0) {
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
    m_holding = false;
}

std::string SqliteDatabasePath(const std::string& connectionString)
{
    const std::string key = "Database=";
    const size_t start = connectionString.find(key);
    if (start == std::string::npos)
        return std::string();
    const size_t from = start + key.size();
    const size_t end = connectionString.find(';', from);
    return connectionString.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

} // namespace torvane::test
