// Work on a connection done on a thread of its own (the open of a query window and its first
// reads), against a SQLite file that a sqlite3 shell in another process holds locked: the caller
// gets the connection the work opened, or its failure; an attempt the caller walked away from
// closes its connection once the driver lets it go, so it keeps nothing of the database held.
#include "ado/Ado.h"
#include "querycore/ConnectionAttempt.h"
#include "tests/support/SqliteLockHolder.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestTiming.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace torvane::test;

namespace {

struct LockedDatabase {
    LockedDatabase() : file(NewTempPath(".sqlite"))
    {
        ExecDirect("Driver=SQLite3;Database=" + file + ";", "CREATE TABLE t(i INTEGER)");
        holder = std::make_unique<SqliteLockHolder>(file, "t");
    }
    std::string Connect() const { return "Provider=MSDASQL;Driver=SQLite3;Database=" + file + ";Timeout=60000"; }

    std::string file;
    std::unique_ptr<SqliteLockHolder> holder;
};

// Opens the connection and takes the file's lock for itself, waiting for the other program's.
std::function<void()> OpenAndLock(const ado::ConnectionPtr& connection, const std::string& text)
{
    return [connection, text] {
        connection->Open(text);
        connection->Execute("BEGIN EXCLUSIVE");
        connection->Execute("INSERT INTO t VALUES (2)");
    };
}

} // namespace

TEST(ConnectionAttempt, TheCallerGetsTheConnectionOnceTheLockGoes)
{
    LockedDatabase db;
    auto connection = ado::Connection::Create();
    auto attempt = CConnectionAttempt::Start(connection, OpenAndLock(connection, db.Connect()));
    EXPECT_FALSE(attempt->WaitFor(0ms)) << "the work did not wait for the lock";
    db.holder->Release();
    ASSERT_TRUE(attempt->WaitFor(Scaled(15000ms)));
    EXPECT_NO_THROW(attempt->Take());
    EXPECT_TRUE(connection->GetState() & ado::adStateOpen);
    EXPECT_TRUE(SqliteFileLocked(db.file)) << "the caller's connection holds its transaction";
    connection->Close();
    EXPECT_FALSE(SqliteFileLocked(db.file));
}

TEST(ConnectionAttempt, AnAttemptLeftBehindClosesItsConnectionWhenItEnds)
{
    LockedDatabase db;
    std::weak_ptr<CConnectionAttempt> watched;
    {
        auto connection = ado::Connection::Create();
        auto attempt = CConnectionAttempt::Start(connection, OpenAndLock(connection, db.Connect()));
        watched = attempt;
        attempt->Abandon();
    }
    db.holder->Release();
    // Once the work has its lock and ends, the attempt closes the connection: the file is free.
    EXPECT_TRUE(WaitFor([&] { return watched.expired() && !SqliteFileLocked(db.file); }, 15000ms));
}

TEST(ConnectionAttempt, TheWorksFailureComesBackToTheCaller)
{
    auto connection = ado::Connection::Create();
    const std::string missing = NewTempPath(".sqlite");
    auto attempt = CConnectionAttempt::Start(
        connection, [connection, missing] { connection->Open("Provider=MSDASQL;Driver=SQLite3;Database=" + missing); });
    ASSERT_TRUE(attempt->WaitFor(Scaled(15000ms)));
    EXPECT_THROW(attempt->Take(), _com_error);
    EXPECT_FALSE(connection->GetState() & ado::adStateOpen);
}
