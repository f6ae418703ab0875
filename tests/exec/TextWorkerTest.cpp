// The Results in Text worker, the cancel thread and the event sink on real databases, without a
// window: the worker writes into a run state whose window is already gone.
#include "querycore/ConnectionEventsSink.h"
#include "querycore/QueryCancel.h"
#include "querycore/TextWorker.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/DetachedRunState.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestTiming.h"
#include "tests/window/LongQuery.h"

#include <gtest/gtest.h>
#include <wx/event.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using torvane::test::DatabaseTest;
using torvane::test::DetachedRunState;

namespace {

// Waits for the end of asynchronous opens.
class CompletionLog : public ado::ConnectionEvents {
public:
    void ExecuteComplete(long recordsAffected, ado::Error* pError, ado::EventStatusEnum*, ado::Recordset*,
                         ado::Connection*) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_recordsAffected = recordsAffected;
        m_failed = pError != nullptr;
        m_done = true;
        m_cv.notify_all();
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, torvane::test::Scaled(10s), [this] { return m_done; });
    }
    long m_recordsAffected = -1;
    bool m_failed = false;

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
};

class TextWorkerTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_connection = ado::Connection::Create();
        m_connection->Open(ConnectionString());
        m_state = DetachedRunState();
    }

    CExecutionBlock Block(const std::string& batch)
    {
        CExecutionBlock block;
        block.state = m_state;
        block.recordset = ado::Recordset::Create();
        block.connection = m_connection;
        block.batch = batch;
        block.batchStart = 17;
        block.textOutput = true;
        return block;
    }

    // The batch run by the worker itself (no asynchronous execution).
    wxString RunSync(const std::string& batch, int* error = nullptr)
    {
        m_state->ClearOutput(false, true);
        CExecutionBlock block = Block(batch);
        const int failed = RunTextBatch(block);
        if (error)
            *error = failed;
        return m_state->CopyTextOutput();
    }

    // The batch opened asynchronously, as the window does, and then read by the worker.
    wxString RunAsync(const std::string& batch, int* error = nullptr)
    {
        m_state->ClearOutput(false, true);
        CompletionLog log;
        const long cookie = m_connection->Advise(&log);
        CExecutionBlock block = Block(batch);
        block.recordset->Open(_variant_t(batch), m_connection, ado::adOpenForwardOnly, ado::adLockReadOnly,
                              ado::adAsyncExecute);
        EXPECT_TRUE(log.Wait());
        m_connection->Unadvise(cookie);
        block.recordsAffected = _variant_t(static_cast<int32_t>(log.m_recordsAffected));
        block.workerExecutes = false;
        int failed = 0;
        if (log.m_failed) {
            failed = 1; // the window reports such a failure itself
        } else {
            failed = RunTextBatch(block);
        }
        if (error)
            *error = failed;
        return m_state->CopyTextOutput();
    }

    ado::ConnectionPtr m_connection;
    std::shared_ptr<CQueryRunState> m_state;
};

TEST_P(TextWorkerTest, SeveralStatementsAndResultSetsInOneBatch)
{
    Exec("CREATE TABLE pets (id integer, name varchar(20))");
    const std::string batch = "INSERT INTO pets VALUES (1, 'cat'), (2, 'dog');\n"
                              "SELECT name FROM pets ORDER BY id;\n"
                              "SELECT id AS n FROM pets WHERE id > 5;\n"
                              "UPDATE pets SET id = id + 10";
    const wxString expected = "(2 row(s) affected)\n\nname\n----\ncatdog\n\nn\n-\n\n(2 row(s) affected)";
    int error = -1;
    EXPECT_EQ(RunSync(batch, &error), expected);
    EXPECT_EQ(error, 0);
    Exec("DELETE FROM pets");
    EXPECT_EQ(RunAsync(batch, &error), expected);
    EXPECT_EQ(error, 0);
}

TEST_P(TextWorkerTest, OnlyTheFirstFieldOfAResultSetIsWritten)
{
    // Procedure and view text comes one line per row, each with its own line end.
    EXPECT_EQ(RunSync("SELECT 'line one\n' AS text, 2 AS ignored UNION ALL SELECT 'line two\n', 3"),
              "text\n----\nline one\nline two\n");
    if (IsSqlite()) { // PostgreSQL refuses an empty name
        EXPECT_EQ(RunSync("SELECT 1 AS \"\""), "\n----\n1");
    }
}

TEST_P(TextWorkerTest, ValuesOfEveryType)
{
    struct Case {
        std::string expression;
        wxString text;
    };
    std::vector<Case> cases = {
        {"NULL", ""},
        {"42", "42"},
        {"-7.25", "-7.25"},
        {"'text with\ttab'", "text with\ttab"},
        {"'Grüße 日本'", wxString::FromUTF8("Grüße 日本")},
    };
    if (IsPostgres()) {
        cases.insert(cases.end(), {
                                      {"true", "1"},
                                      {"false", "0"},
                                      {"9223372036854775807::bigint", "9223372036854775807"},
                                      {"12345.678::numeric(10,3)", "12345.678"},
                                      {"DATE '2024-02-29'", "2024-02-29"},
                                      {"'text'::bytea", "<Binary/Raw>"},
                                      {"'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'::uuid",
                                       "{A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11}"},
                                  });
    } else {
        cases.push_back({"9223372036854775807", "9223372036854775807"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        int error = -1;
        EXPECT_EQ(RunSync("SELECT " + c.expression + " AS v", &error), "v\n-\n" + c.text);
        EXPECT_EQ(error, 0);
    }
    // Bytes from a binary column: raw bytes show as such; bytes that hold a terminated text show
    // as that text.
    Exec(IsSqlite() ? "CREATE TABLE blobs (id integer, v blob)" : "CREATE TABLE blobs (id integer, v bytea)");
    Exec(IsSqlite() ? "INSERT INTO blobs VALUES (1, x'00ff10'), (2, x'6869000a')"
                    : "INSERT INTO blobs VALUES (1, '\\x00ff10'), (2, '\\x686900')");
    EXPECT_EQ(RunSync("SELECT v FROM blobs WHERE id = 1"), "v\n-\n<Binary/Raw>");
    EXPECT_EQ(RunSync("SELECT v FROM blobs WHERE id = 2"), IsSqlite() ? "v\n-\n<Binary/Raw>" : "v\n-\nhi");
}

TEST_P(TextWorkerTest, TextValuesOfManyRowsComeWholeAndInOrder)
{
    // Values around the sizes the rows are read in (a cell's buffer, a long value read again in
    // full), in several blocks of rows, with NULLs, empty texts, characters of two to four
    // bytes, line ends and digits that stay text.
    std::string accents;
    for (int i = 0; i < 2500; ++i)
        accents += "é";
    const std::vector<std::optional<std::string>> values = {
        "plain",
        std::nullopt,
        "",
        "Grüße 日本 \xF0\x9F\x99\x82",
        "0042",
        "-7.250",
        "line\r\n",
        "tab\there\n",
        std::string(255, 'a'),
        std::string(256, 'b'),
        std::string(300, 'c'),
        accents,
        std::string(70000, 'd') + "end",
        std::nullopt,
        "last",
    };
    Exec("CREATE TABLE texts (id integer, v " + std::string(IsSqlite() ? "text" : "varchar") + ")");
    std::string expected = "v\n-\n";
    int id = 0;
    for (int round = 0; round < 3; ++round) {
        for (const auto& value : values) {
            std::string literal = "NULL";
            if (value) {
                literal = "'";
                for (char c : *value)
                    literal += c == '\'' ? std::string("''") : std::string(1, c);
                literal += "'";
                expected += *value;
            }
            Exec("INSERT INTO texts VALUES (" + std::to_string(++id) + ", " + literal + ")");
        }
        // Short rows in between, so that the next round's values fall elsewhere in a block.
        std::string filler = "INSERT INTO texts VALUES ";
        for (int i = 0; i < 70 + round; ++i) {
            const std::string row = std::to_string(++id);
            filler += (i ? ", (" : "(") + row + ", 'r" + row + "')";
            expected += "r" + row;
        }
        Exec(filler);
    }
    int error = -1;
    const wxString text = RunSync("SELECT v FROM texts ORDER BY id", &error);
    EXPECT_EQ(error, 0);
    const std::string utf8 = text.utf8_string();
    ASSERT_EQ(utf8.size(), expected.size());
    EXPECT_TRUE(utf8 == expected) << "first difference at byte "
                                  << std::mismatch(utf8.begin(), utf8.end(), expected.begin()).first - utf8.begin();
    EXPECT_EQ(RunAsync("SELECT v FROM texts ORDER BY id"), text);
}

TEST_P(TextWorkerTest, AFailingStatementEndsTheBatchWithAnErrorTag)
{
    int error = 0;
    const wxString text = RunSync("SELECT 1 AS one; SELECT * FROM no_such_table", &error);
    EXPECT_EQ(error, 1);
    ASSERT_EQ(static_cast<int>(m_state->ErrorTags().size()), 1);
    EXPECT_EQ(m_state->ErrorTags()[0].batchStart, 17);
    EXPECT_TRUE(text.StartsWith(IsSqlite() ? "one\n---\n1\n\n<eb1>" : "<eb1>")) << text;
    EXPECT_TRUE(text.Contains("no_such_table")) << text;
    EXPECT_TRUE(text.Contains("\rState: ")) << text;
    EXPECT_TRUE(text.EndsWith("</eb1>")) << text;
}

TEST_P(TextWorkerTest, ProviderMessagesReachTheBufferOfTheMode)
{
    if (!IsPostgres())
        GTEST_SKIP() << "SQLite sends no notices";
    CConnectionEventsSink sink(m_state);
    sink.SetTextOutput(true);
    const long cookie = m_connection->Advise(&sink);
    const wxString text =
        RunSync("DO $$ BEGIN RAISE NOTICE 'first notice'; RAISE NOTICE 'second notice'; END $$; SELECT 5 AS five");
    EXPECT_EQ(text, "NOTICE: first notice\n\nNOTICE: second notice\n\nfive\n----\n5");

    // In grid mode they go to the messages; while no run goes they are dropped.
    sink.SetTextOutput(false);
    RunSync("DO $$ BEGIN RAISE NOTICE 'to the messages'; END $$");
    EXPECT_EQ(m_state->CopyMessages(), "NOTICE: to the messages");
    m_state->EndRun();
    RunSync("DO $$ BEGIN RAISE NOTICE 'nobody listens'; END $$");
    EXPECT_EQ(m_state->CopyMessages(), "NOTICE: to the messages");
    m_connection->Unadvise(cookie);
}

TEST_P(TextWorkerTest, TheCancelThreadStopsTheWorkerWithinBounds)
{
    // The worker runs the statement itself: no recordset of it exists to cancel, the
    // connection's Cancel reaches it.
    m_state->SetRunningConnection(m_connection);
    CExecutionBlock block = Block(window_test::LongQuery(GetParam()));
    auto worker = std::async(std::launch::async, [&block] { return RunTextBatch(block); });
    // Cancelled once the statement runs at the database.
    ASSERT_TRUE(torvane::test::WaitFor(
        [this] { return window_test::LongQueryRunning(GetParam(), ConnectionString()); }, 15s))
        << "the statement did not start";

    m_state->SetCancelling(true);
    std::thread canceller(CancelQueryThreadProc,
                          CCancelBlock{m_state, block.recordset, m_connection, true, -1, std::make_shared<CCancelTicket>()});
    // Well before the minute of the statement: only a cancel that never arrives fails here.
    ASSERT_EQ(worker.wait_for(torvane::test::Scaled(15s)), std::future_status::ready);
    canceller.join();
    EXPECT_EQ(worker.get(), 0) << "a cancelled batch reports no error";
    EXPECT_TRUE(m_state->IsStopRequested());
    EXPECT_TRUE(m_state->IsOutputEmpty(true)) << m_state->CopyTextOutput();
    m_state->SetRunningConnection(nullptr);
}

TEST_P(TextWorkerTest, ACancelThatOutlivesItsRunStopsNothing)
{
    m_state->ClearStop();
    auto ticket = std::make_shared<CCancelTicket>();
    {
        std::lock_guard<std::mutex> lock(ticket->mutex);
        ticket->live = false; // the run ended first
    }
    CancelQueryThreadProc({m_state, nullptr, m_connection, true, -1, ticket});
    EXPECT_FALSE(m_state->IsStopRequested());
}

// A statement of the connection under test that waits for a lock another connection of the test
// holds, so that it runs for as long as the test wants and then ends by itself: on PostgreSQL an
// advisory lock; on SQLite a read transaction, which keeps the statement's insert from
// committing (the insert holds the lock that keeps new readers out while it waits).
class LockWait {
public:
    LockWait(torvane::test::Driver driver, const std::string& connect) : m_driver(driver), m_connect(connect)
    {
        if (IsSqlite())
            torvane::test::ExecDirect(connect, "CREATE TABLE lock_waits (x integer)");
        m_holder = ado::Connection::Create();
        m_holder->Open(connect);
        if (IsSqlite()) {
            m_holder->Execute("BEGIN");
            m_holder->Execute("SELECT count(*) FROM lock_waits");
        } else {
            m_holder->Execute("SELECT pg_advisory_lock(7306)");
        }
    }
    ~LockWait() { Release(); }
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

    std::string Statement() const
    {
        return IsSqlite() ? "INSERT INTO lock_waits VALUES (1)" : "SELECT pg_advisory_xact_lock(7306)";
    }

    // The statement waits for the lock, as a third connection sees it.
    bool StatementWaits() const
    {
        try {
            if (!IsSqlite()) {
                torvane::test::ExecDirect(m_connect,
                                          "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_stat_activity WHERE datname = "
                                          "current_database() AND pid <> pg_backend_pid() AND wait_event_type = "
                                          "'Lock' AND query LIKE '%pg_advisory_xact_lock(%') THEN RAISE EXCEPTION "
                                          "'not waiting'; END IF; END $$");
                return true;
            }
            const std::string separator = m_connect.back() != ';' ? ";" : "";
            torvane::test::ExecDirect(m_connect + separator + "Timeout=1;", "SELECT count(*) FROM lock_waits");
            return false;
        } catch (const std::runtime_error& e) {
            return IsSqlite() && std::string(e.what()).find("locked") != std::string::npos;
        }
    }

    // The holder goes, and its lock with it: the statement goes on to its end.
    void Release()
    {
        if (m_holder && (m_holder->GetState() & ado::adStateOpen))
            m_holder->Close();
    }

private:
    bool IsSqlite() const { return m_driver == torvane::test::Driver::SQLite; }

    torvane::test::Driver m_driver;
    std::string m_connect;
    ado::ConnectionPtr m_holder;
};

// The next run's statement runs on the same connection when the cancel of the run before comes
// (its thread was slow to start, or the server slow to answer): it runs on to its end.
TEST_P(TextWorkerTest, ACancelThatOutlivesItsRunLeavesTheNextRunsStatementAlone)
{
    m_state->ClearStop();
    m_state->SetRunningConnection(m_connection);
    // Running when the late cancel comes, and ending once the test lets it.
    LockWait lock(GetParam(), ConnectionString());
    CExecutionBlock block = Block(lock.Statement());
    auto worker = std::async(std::launch::async, [&block] { return RunTextBatch(block); });
    ASSERT_TRUE(torvane::test::WaitFor([&lock] { return lock.StatementWaits(); }, 15s))
        << "the statement did not start";

    auto ticket = std::make_shared<CCancelTicket>();
    {
        std::lock_guard<std::mutex> lock(ticket->mutex);
        ticket->live = false; // its run ended
    }
    CancelQueryThreadProc({m_state, block.recordset, m_connection, true, -1, ticket});
    lock.Release();
    ASSERT_EQ(worker.wait_for(torvane::test::Scaled(60s)), std::future_status::ready);
    EXPECT_EQ(worker.get(), 0) << m_state->CopyTextOutput();
    EXPECT_FALSE(m_state->IsStopRequested());
    EXPECT_FALSE(m_state->CopyTextOutput().Contains("<eb")) << m_state->CopyTextOutput();
    m_state->SetRunningConnection(nullptr);
}

TEST_P(TextWorkerTest, TheWaitForACancelIsBounded)
{
    m_state->ClearStop();
    m_state->SetCancelling(true); // a cancel that never finishes
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForCancelDone(*m_state, 600ms), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 500ms);
    // Only a wait that ignores its bound takes this long, however loaded the machine.
    EXPECT_LT(took, torvane::test::Scaled(10s));
    m_state->SetCancelling(false);
}

TORVANE_INSTANTIATE_FOR_DRIVERS(TextWorkerTest);

} // namespace
