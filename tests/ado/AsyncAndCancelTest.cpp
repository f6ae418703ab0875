/*
 * Tests, for each driver the instantiation macro covers, how asynchronous opens report their end
 * through connection events, and how Cancel, connection Close, a command timeout and a dropped
 * server session stop running work. The fixture's CancelOnceReady runs the work on a second
 * thread, waits until a readiness probe holds, cancels from the test thread, and measures how long
 * the work took to end. LongQueryUnderWay builds that probe. For PostgreSQL it watches the
 * session's server process from a second connection; for SQLite it watches this process's
 * processor time. Most tests end by checking that the connection still answers a simple query.
 */
#include "AdoTestHelpers.h"
#include "tests/support/TestTiming.h"

#include <time.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

using namespace ado;
using namespace adotest;
using namespace std::chrono_literals;

namespace {

// The processor time this process has used.
std::chrono::nanoseconds ProcessorTime()
{
    timespec used{};
    // This clock counts computing time of all the process's threads, not wall time, so a thread
    // that only waits does not advance it.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

bool WaitFor(const std::function<bool()>& condition)
{
    // Every condition wait here hands the shared helper a 20 second limit.
    return torvane::test::WaitFor(condition, 20s);
}

// What tells that the long query a session is about to run is under way: its PostgreSQL server
// process sleeps in it; SQLite runs it in this process, which has then computed for a tenth of a
// second, far longer than anything before the statement's first step takes.
std::function<bool()> LongQueryUnderWay(const ConnectionPtr& cn, bool postgres, const std::string& connectionString)
{
    if (postgres) {
        // The backend pid is read on cn before the long query starts, because cn is busy once it
        // runs; for the same reason the probe gets a connection of its own.
        const std::string pid = Scalar(cn, "select pg_backend_pid()");
        const ConnectionPtr probe = Connect(connectionString);
        return [probe, pid] {
            // Holds once the server lists that backend as waiting in its sleep, that is, the long
            // query has reached pg_sleep.
            return Scalar(probe, "SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid +
                                     " AND wait_event = 'PgSleep'") == "1";
        };
    }
    // start is taken when the probe is built, which is why the probe must be made before the query
    // begins; 100 ms of processor time after that shows the recursive query is computing.
    const std::chrono::nanoseconds start = ProcessorTime();
    return [start] { return ProcessorTime() - start > 100ms; };
}

} // namespace

class AdoAsyncCancel : public torvane::test::DatabaseTest {
protected:
    // A query that runs until something stops it (SQLite) or for 30 seconds (PostgreSQL).
    std::string LongQuery() const
    {
        // The recursive CTE has no end condition, so count(*) does not finish by itself.
        return IsSqlite() ? "with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c"
                          : "SELECT pg_sleep(30)";
    }
    // Call before the long query starts on cn.
    std::function<bool()> LongQueryUnderWay(const ConnectionPtr& cn) const
    {
        return ::LongQueryUnderWay(cn, IsPostgres(), ConnectionString());
    }

    // Runs work on another thread, cancels with cancel once ready holds, and returns the error
    // the work ended with and how long after the cancel it ended.
    template <class Work, class CancelFn>
    std::pair<std::string, std::chrono::milliseconds> CancelOnceReady(Work work, CancelFn cancel,
                                                                      const std::function<bool()>& ready)
    {
        // The outcome is the error description, or a fixed text when the work returns normally, so
        // callers compare a single string.
        std::promise<std::string> outcome;
        std::thread worker([&] {
            try {
                work();
                outcome.set_value("finished without error");
            } catch (const _com_error& e) {
                outcome.set_value(e.Description());
            }
        });
        // The test cancels and joins even when ready never held, so a failed wait is reported
        // without leaving the worker behind.
        EXPECT_TRUE(WaitFor(ready)) << "the work was not under way";
        // took runs from just before the cancel until the outcome arrives or the wait below gives
        // up.
        auto cancelled = std::chrono::steady_clock::now();
        cancel();
        auto future = outcome.get_future();
        // If the scaled 20 seconds run out, the result is "did not end". join still follows,
        // because the worker holds outcome by reference, so the worker must finish before outcome
        // goes out of scope.
        bool done = future.wait_for(torvane::test::Scaled(20s)) == std::future_status::ready;
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - cancelled);
        worker.join();
        return {done ? future.get() : "did not end", took};
    }
};

TEST_P(AdoAsyncCancel, AsyncOpenCompletesWithAnEventOnItsOwnThread)
{
    auto cn = Connect(ConnectionString());
    EventLog log;
    long cookie = cn->Advise(&log);
    auto rs = Recordset::Create();
    // adAsyncExecute makes Open return at once; its end arrives as a completion event in log.
    rs->Open(_variant_t("select 6 * 7 as answer"), cn, adOpenForwardOnly, adLockReadOnly, adAsyncExecute);
    ASSERT_TRUE(log.WaitForCompletions(1));
    auto done = log.Completions().at(0);
    EXPECT_EQ(done.status, adStatusOK);
    EXPECT_TRUE(done.error.empty());
    EXPECT_EQ(done.recordset, rs.get());
    // The recordset is already open while the event handler runs, so the handler can read it.
    EXPECT_EQ(done.stateDuringEvent, adStateOpen);
    EXPECT_EQ(rs->GetCollect(0L).ToLong(), 42);

    // A statement without rows: the count comes with the event and the recordset is closed.
    cn->Execute("create table a (id integer)");
    auto insert = Recordset::Create();
    // A statement without rows still raises a completion event, which carries the affected count.
    insert->Open(_variant_t("insert into a values (1), (2)"), cn, adOpenForwardOnly, adLockReadOnly, adAsyncExecute);
    ASSERT_TRUE(log.WaitForCompletions(2));
    EXPECT_EQ(log.Completions().at(1).recordsAffected, 2);
    EXPECT_EQ(insert->GetState(), adStateClosed);
    EXPECT_EQ(ErrorOf([&] { insert->NextRecordset(); }), S_OK) << "the finished command ends quietly";

    // Execute can run asynchronously too.
    auto executed = cn->Execute("select 5", nullptr, long(adCmdText) | adAsyncExecute);
    ASSERT_TRUE(log.WaitForCompletions(3));
    EXPECT_EQ(log.Completions().at(2).recordset, executed.get());
    EXPECT_EQ(executed->GetCollect(0L).ToLong(), 5);

    // Synchronous work raises no completion event.
    cn->Execute("select 1");
    Recordset::Create()->Open(_variant_t("select 1"), cn, adOpenForwardOnly, adLockReadOnly, adCmdText);
    // Three completions still: neither synchronous call added an event.
    EXPECT_EQ(log.Completions().size(), 3u);
    cn->Unadvise(cookie);
}

TEST_P(AdoAsyncCancel, AsyncFailureComesWithTheEventNotAnException)
{
    auto cn = Connect(ConnectionString());
    EventLog log;
    cn->Advise(&log);
    auto rs = Recordset::Create();
    // The asynchronous open does not throw for a bad statement. The failure shows in the event's
    // status and text and in the connection's Errors collection.
    EXPECT_NO_THROW(rs->Open(_variant_t("select * from no_such_table"), cn, adOpenForwardOnly, adLockReadOnly, adAsyncExecute));
    ASSERT_TRUE(log.WaitForCompletions(1));
    auto done = log.Completions().at(0);
    EXPECT_EQ(done.status, adStatusErrorsOccurred);
    EXPECT_NE(done.error.find("no_such_table"), std::string::npos) << done.error;
    EXPECT_EQ(rs->GetState(), adStateClosed);
    ASSERT_GE(cn->GetErrors()->GetCount(), 1);
    EXPECT_EQ(cn->GetErrors()->GetItem(0)->GetDescription(), done.error);
    // Closing a recordset the failure already closed reports adErrObjectClosed.
    EXPECT_EQ(ErrorOf([&] { rs->Close(); }), AdoError(adErrObjectClosed));
}

TEST_P(AdoAsyncCancel, TheProbeSurvivesAnImmediateCancelAndClose)
{
    auto cn = Connect(ConnectionString());
    EventLog log;
    cn->Advise(&log);
    // Forty short opens, each cancelled or closed at once, so that the cancel meets the
    // asynchronous work at varying points.
    for (int i = 0; i < 40; ++i) {
        auto rs = Recordset::Create();
        rs->Open(_variant_t("SELECT 2*3"), cn, adOpenForwardOnly, adLockReadOnly, adAsyncExecute);
        long state = rs->GetState();
        // Cancel is called only in an executing, open or fetching state; a recordset that is
        // already closed is left alone.
        if (state == adStateExecuting || state == (adStateOpen | adStateExecuting) || state == adStateOpen
            || state == adStateFetching)
            rs->Cancel();
        if (rs->GetState() != adStateClosed)
            rs->Close();
        EXPECT_EQ(rs->GetState(), adStateClosed);
    }
    // All 40 opens must raise their completion events, including the cancelled ones.
    ASSERT_TRUE(log.WaitForCompletions(40)) << "every asynchronous open reports its end, cancelled or not";
    EXPECT_EQ(Scalar(cn, "select 5"), "5");
}

TEST_P(AdoAsyncCancel, CancelStopsALongSynchronousOpenWithinASecond)
{
    auto cn = Connect(ConnectionString());
    auto rs = Recordset::Create();
    auto [error, took] = CancelOnceReady(
        [&] { rs->Open(_variant_t(LongQuery()), cn, adOpenForwardOnly, adLockReadOnly, adCmdText); },
        [&] {
            // Runs on the test thread while the worker's synchronous Open is blocked, so the state
            // is read from outside the call.
            EXPECT_EQ(rs->GetState(), adStateExecuting);
            rs->Cancel();
        },
        LongQueryUnderWay(cn));
    EXPECT_EQ(error, "Operation has been cancelled by the user.");
    EXPECT_LT(took, torvane::test::Scaled(1000ms));
    EXPECT_EQ(rs->GetState(), adStateClosed);
    EXPECT_EQ(Scalar(cn, "select 8"), "8") << "the connection stays usable";
}

TEST_P(AdoAsyncCancel, CancelWhileAnotherThreadFetchesEndsTheReadingCleanly)
{
    // Rows that keep coming until something stops them: the server makes each as it is fetched.
    auto cn = Connect(ConnectionString());
    // Rows are produced as they are fetched, so the reading does not reach EOF within the test.
    const std::string rows = IsSqlite()
                                 ? "with recursive c(x) as (select 1 union all select x + 1 from c) select x || 'th row' from c"
                                 : "SELECT generate_series(1, 2000000000) || 'th row'";
    // The cancel lands at a different point of the reading each time.
    for (int round = 0; round < 12; ++round) {
        auto rs = Recordset::Create();
        rs->Open(_variant_t(rows), cn, adOpenForwardOnly, adLockReadOnly, adCmdText);
        std::atomic<long> read{0};
        auto [error, took] = CancelOnceReady(
            [&] {
                FieldPtr field = rs->GetFields()->GetItem(0L);
                while (!rs->IsEOF()) {
                    // Every produced row has text, so in practice reading stops only through the
                    // cancel's error.
                    if (field->GetValue().ToString().empty())
                        break;
                    ++read;
                    rs->MoveNext();
                }
            },
            [&] { rs->Cancel(); }, [&read, round] { return read > round * 997; });
        EXPECT_EQ(error, "Operation has been cancelled by the user.") << "round " << round << ", " << read << " rows";
        EXPECT_LT(took, torvane::test::Scaled(1000ms));
        // At least one row was read before the cancel.
        EXPECT_GT(read.load(), 0);
        rs->Close();
    }
    EXPECT_EQ(Scalar(cn, "select 10"), "10") << "the connection stays usable";
}

TEST_P(AdoAsyncCancel, ConnectionCancelReachesASynchronousExecute)
{
    auto cn = Connect(ConnectionString());
    // The connection's Cancel, not a recordset's, stops an Execute running on another thread.
    auto [error, took] = CancelOnceReady([&] { cn->Execute(LongQuery()); }, [&] { cn->Cancel(); }, LongQueryUnderWay(cn));
    EXPECT_EQ(error, "Operation has been cancelled by the user.");
    EXPECT_LT(took, torvane::test::Scaled(1000ms));
    EXPECT_EQ(Scalar(cn, "select 9"), "9");
}

TEST_P(AdoAsyncCancel, ConnectionCancelEndsACatalogReadOfEveryTableAtItsNextCall)
{
    // The indexes of every table are asked table by table: a read of thousands of catalog calls.
    const int tables = IsSqlite() ? 3000 : 800;
    if (IsSqlite()) {
        // All CREATE statements go in one BEGIN/COMMIT script sent by a single Exec.
        std::string script = "BEGIN;";
        for (int i = 0; i < tables; ++i)
            script += "CREATE TABLE cat" + std::to_string(i) + " (id INTEGER PRIMARY KEY, v TEXT);";
        Exec(script + "COMMIT;");
    } else {
        // A DO block creates the tables on the server in one call; format puts i into each name,
        // giving cat1 to cat800.
        Exec("DO $$ BEGIN FOR i IN 1.." + std::to_string(tables) +
             " LOOP EXECUTE format('CREATE TABLE cat%s (id integer PRIMARY KEY, v text)', i); END LOOP; END $$");
    }
    auto cn = Connect(ConnectionString());
    // The cancel lands at a different point of the reading each time.
    for (int round = 0; round < 4; ++round) {
        const std::chrono::nanoseconds start = ProcessorTime();
        auto [error, took] = CancelOnceReady(
            [&] { cn->OpenSchema(adSchemaIndexes, {}); }, [&] { cn->Cancel(); },
            [start, round] { return ProcessorTime() - start > (round + 1) * 10ms; });
        EXPECT_EQ(error, "Operation has been cancelled by the user.") << "round " << round;
        EXPECT_LT(took, torvane::test::Scaled(1000ms)) << "round " << round;
    }
    // Nothing of the cancel stays with the connection.
    RecordsetPtr rs = cn->OpenSchema(adSchemaTables, {_variant_t(), _variant_t(), _variant_t("cat1")});
    EXPECT_FALSE(rs->IsEOF());
    EXPECT_EQ(Scalar(cn, "select 11"), "11");
}

TEST_P(AdoAsyncCancel, CancelStopsAnAsyncOpenAndTheEventSaysSo)
{
    auto cn = Connect(ConnectionString());
    EventLog log;
    cn->Advise(&log);
    auto rs = Recordset::Create();
    // The probe is built before Open, as the processor-time start requires.
    const auto underWay = LongQueryUnderWay(cn);
    rs->Open(_variant_t(LongQuery()), cn, adOpenForwardOnly, adLockReadOnly, adAsyncExecute);
    // While the query runs, the state is open plus executing, and moving through the rows is
    // refused with adErrStillExecuting.
    EXPECT_EQ(rs->GetState(), adStateOpen | adStateExecuting);
    EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), AdoError(adErrStillExecuting));
    ASSERT_TRUE(WaitFor(underWay));
    auto start = std::chrono::steady_clock::now();
    rs->Cancel();
    // The completion event must arrive within a scaled 5 seconds, and the check below needs it
    // within a scaled 1 second of the cancel.
    ASSERT_TRUE(log.WaitForCompletions(1, torvane::test::Scaled(5s)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, torvane::test::Scaled(1000ms));
    auto done = log.Completions().at(0);
    EXPECT_EQ(done.status, adStatusErrorsOccurred);
    EXPECT_EQ(done.error, "Operation has been cancelled by the user.");
    EXPECT_EQ(rs->GetState(), adStateClosed);
}

TEST_P(AdoAsyncCancel, ClosingTheConnectionStopsWhatRunsOnIt)
{
    auto cn = Connect(ConnectionString());
    EventLog log;
    cn->Advise(&log);
    auto rs = Recordset::Create();
    const auto underWay = LongQueryUnderWay(cn);
    rs->Open(_variant_t(LongQuery()), cn, adOpenForwardOnly, adLockReadOnly, adAsyncExecute);
    ASSERT_TRUE(WaitFor(underWay));
    auto start = std::chrono::steady_clock::now();
    // Close must return within a scaled 2 seconds even though a query runs on the connection, and
    // the open still ends with an error event.
    cn->Close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, torvane::test::Scaled(2000ms));
    EXPECT_EQ(cn->GetState(), adStateClosed);
    ASSERT_TRUE(log.WaitForCompletions(1, torvane::test::Scaled(5s)));
    EXPECT_EQ(log.Completions().at(0).status, adStatusErrorsOccurred);
    EXPECT_EQ(rs->GetState(), adStateClosed);
}

TEST_P(AdoAsyncCancel, CommandTimeoutEndsALongQuery)
{
    auto cn = Connect(ConnectionString());
    // A one-second command timeout ends the long query; the check accepts either wording of the
    // timeout message.
    cn->PutCommandTimeout(1);
    auto start = std::chrono::steady_clock::now();
    try {
        cn->Execute(LongQuery());
        FAIL() << "the query ran to its end";
    } catch (const _com_error& e) {
        std::string text = e.Description();
        EXPECT_TRUE(text.find("timeout") != std::string::npos || text.find("Query timeout expired") != std::string::npos)
            << text;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, torvane::test::Scaled(10s));
    // Zero removes the limit again before the follow-up query.
    cn->PutCommandTimeout(0);
    EXPECT_EQ(Scalar(cn, "select 3"), "3");
}

TORVANE_INSTANTIATE_FOR_DRIVERS(AdoAsyncCancel);

class AdoServerFailure : public torvane::test::DatabaseTest {};

TEST_P(AdoServerFailure, AServerThatDropsTheSessionGivesAClearError)
{
    if (IsSqlite())
        GTEST_SKIP() << "an embedded database has no server to lose";
    auto cn = Connect(ConnectionString());
    // The pid is read before the worker starts, while cn is free.
    std::string pid = Scalar(cn, "select pg_backend_pid()");
    const auto underWay = LongQueryUnderWay(cn, true, ConnectionString());
    std::promise<std::string> outcome;
    std::thread worker([&] {
        try {
            cn->Execute("SELECT pg_sleep(30)");
            outcome.set_value("finished without error");
        } catch (const _com_error& e) {
            outcome.set_value(e.Description());
        }
    });
    EXPECT_TRUE(WaitFor(underWay)) << "the query did not start";
    // A separate direct connection ends cn's server process while it sleeps.
    torvane::test::ExecDirect(ConnectionString(), "select pg_terminate_backend(" + pid + ")");
    auto future = outcome.get_future();
    ASSERT_EQ(future.wait_for(torvane::test::Scaled(10s)), std::future_status::ready) << "the query hangs after its server went away";
    worker.join();
    std::string error = future.get();
    EXPECT_NE(error, "finished without error");
    EXPECT_FALSE(error.empty());
    // The failure is also recorded in the connection's Errors collection.
    ASSERT_GE(cn->GetErrors()->GetCount(), 1);

    // Later calls fail the same clear way; closing still works.
    EXPECT_NE(ErrorOf([&] { cn->Execute("select 1"); }), S_OK);
    EXPECT_NO_THROW(cn->Close());
}

TORVANE_INSTANTIATE_FOR_DRIVERS(AdoServerFailure);
