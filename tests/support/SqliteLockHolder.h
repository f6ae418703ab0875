// Another program holding a SQLite database file locked: the sqlite3 shell in a process of its
// own, inside BEGIN EXCLUSIVE (with a write made when a table is named), kept alive until Release
// (or the destructor) ends its input and waits for it to go, which lets the lock go. Connections
// of the process under test that want to read or write the file wait for the lock meanwhile.
// Test thread only.
#pragma once

#include <sys/types.h>

#include <string>

namespace torvane::test {

class SqliteLockHolder {
public:
    // Starts the shell on the file and returns once the lock is held, as a reader through the
    // SQLite ODBC driver finds it; table, when given, is a table of the file that gets a row
    // inside the transaction. Throws std::runtime_error when the shell could not be started or
    // did not take the lock.
    explicit SqliteLockHolder(const std::string& file, const std::string& table = std::string());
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

// The file a "Driver=SQLite3;Database=<path>;" connection string names.
std::string SqliteDatabasePath(const std::string& connectionString);

} // namespace torvane::test
