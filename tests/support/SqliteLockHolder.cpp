/*
 * Starts the sqlite3 shell reading statements from a pipe, sends it an exclusive transaction, and
 * waits until a driver connection sees the file locked. Closing the kept write end in Release ends
 * the shell, which rolls the transaction back.
 */
#include "SqliteLockHolder.h"

#include "TestDatabases.h"
#include "TestTiming.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

extern char** environ;

namespace torvane::test {

using namespace std::chrono_literals;

bool SqliteFileLocked(const std::string& file)
{
    try {
        // A busy time-out of 1 ms: the answer comes at once.
        ExecDirect("Driver=SQLite3;Database=" + file + ";Timeout=1;", "SELECT count(*) FROM sqlite_master");
        return false;
    } catch (const std::runtime_error& e) {
        // Only an error whose text contains "locked" counts; any other failure reads as not
        // locked.
        return std::string(e.what()).find("locked") != std::string::npos;
    }
}

SqliteLockHolder::SqliteLockHolder(const std::string& file, const std::string& table)
{
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for the sqlite3 shell");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end becomes the shell's input. O_CLOEXEC keeps both original pipe ends out of the
    // shell, so the shell sees the end of its input once this process closes the write end.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "sqlite3";
    std::string batch = "-batch";
    std::string path = file;
    char* argv[] = {program.data(), batch.data(), path.data(), nullptr};
    const int spawned = posix_spawnp(&m_pid, "sqlite3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    if (spawned != 0) {
        close(input[1]);
        throw std::runtime_error("the sqlite3 shell could not be started");
    }
    m_input = input[1];
    // The shell waits its turn too: the reader that looks for the lock may be inside the file
    // just then.
    const std::string statements = ".timeout 15000\nBEGIN EXCLUSIVE;\n" +
                                   (table.empty() ? std::string() : "INSERT INTO " + table + " DEFAULT VALUES;\n");
    if (write(m_input, statements.data(), statements.size()) != static_cast<ssize_t>(statements.size()) ||
        !WaitFor([&file] { return SqliteFileLocked(file); }, 15000ms)) {
        Release();
        throw std::runtime_error("the sqlite3 shell did not lock " + file);
    }
}

SqliteLockHolder::~SqliteLockHolder()
{
    Release();
}

void SqliteLockHolder::Release()
{
    if (m_input >= 0) {
        // At the end of its input the shell ends, and the open transaction is rolled back.
        close(m_input);
        m_input = -1;
    }
    if (m_pid <= 0)
        return;
    int status = 0;
    // A shell that has not exited within 15 seconds is killed and then reaped.
    if (!WaitFor([this, &status] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, 15000ms)) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
}

std::string SqliteDatabasePath(const std::string& connectionString)
{
    const std::string key = "Database=";
    const size_t start = connectionString.find(key);
    if (start == std::string::npos)
        return std::string();
    const size_t from = start + key.size();
    const size_t end = connectionString.find(';', from);
    // Without a following semicolon the rest is taken: "Driver=SQLite3;Database=/tmp/a.db" gives
    // "/tmp/a.db". A string without the key gives an empty string.
    return connectionString.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

} // namespace torvane::test
