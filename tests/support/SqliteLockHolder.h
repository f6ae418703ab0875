// Another process holding a SQLite database file locked: the sqlite3 shell, started on the file,
// in a transaction begun with BEGIN EXCLUSIVE. Connections of the process under test that want
// to read or write the file wait for the lock meanwhile. Test thread only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace torvane::test {

class CSqliteLockHolder {
public:
    // Starts the shell on the file and waits until it holds the lock; Holding() says whether it
    // came to that within the bound (scaled).
    CSqliteLockHolder(const std::string& databasePath, std::chrono::milliseconds bound);
    // Releases the lock and waits for the shell to end.
    ~CSqliteLockHolder();
    CSqliteLockHolder(const CSqliteLockHolder&) = delete;
    CSqliteLockHolder& operator=(const CSqliteLockHolder&) = delete;

    bool Holding() const { return m_holding; }
    // Rolls its transaction back and ends the shell; the lock is gone when this returns.
    void Release();

private:
    pid_t m_pid = -1;
    int m_input = -1;
    bool m_holding = false;
};

// The file a "Driver=SQLite3;Database=<path>;" connection string names.
std::string SqliteDatabasePath(const std::string& connectionString);

} // namespace torvane::test
