// Another program holding a SQLite database file locked: the sqlite3 shell in a process of its
// own, inside BEGIN EXCLUSIVE with a write made, kept alive until Release (or the destructor)
// ends its input and waits for it to go, which lets the lock go. Test thread only.
#pragma once

#include <sys/types.h>

#include <string>

namespace torvane::test {

class SqliteLockHolder {
public:
    // Starts the shell on the file (a database with a table named table) and returns once the
    // lock is held, as a reader through the SQLite ODBC driver finds it. Throws
    // std::runtime_error when the shell could not be started or did not take the lock.
    SqliteLockHolder(const std::string& file, const std::string& table);
    ~SqliteLockHolder();
    SqliteLockHolder(const SqliteLockHolder&) = delete;
    SqliteLockHolder& operator=(const SqliteLockHolder&) = delete;

    // Ends the shell and with it the lock, once the process has gone.
    void Release();

private:
    pid_t m_pid = -1;
    int m_input = -1;
};

// True when a reader through the driver finds the file locked.
bool SqliteFileLocked(const std::string& file);

} // namespace torvane::test
