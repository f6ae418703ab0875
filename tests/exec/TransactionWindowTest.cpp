// Query windows with autocommit off: the one transaction that runs accumulate in, the question
// before closing, and what a failed commit leaves; closing while a cancelled statement still
// holds the connection (a PostgreSQL server process stopped with SIGSTOP), and after the
// database ended the transaction by itself (a SQLite lock held by another process); the
// autocommit pane's explanation; the Results in Text switch and its warning.
#include "app/MainFrame.h"
#include "app/TorvaneApp.h"
#include "common/CommandIds.h"
#include "editor/QryView.h"
#include "editor/TorvaneDoc.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "query/BatchExecution.h"
#include "query/ChildFrame.h"
#include "query/QueryKeyRouting.h"
#include "query/ResultView.h"
#include "query/TransactionControl.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/SqliteLockHolder.h"
#include "tests/support/StoppedBackend.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestTiming.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>

using namespace std::chrono_literals;
using namespace torvane::test;
using window_test::Main;
using window_test::Pump;
using window_test::PumpUntil;

namespace {

const auto kHang = Scaled(15s);

const char* const kPendingQuestion = "There may be uncommited transactions pending.\n\nDo you wish to commit these "
                                     "transactions before performing the requested operation?";

class TransactionWindowTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        REQUIRE_DISPLAY();
        DatabaseTest::SetUp();
        ASSERT_EQ(Main().GetConnectionCount(), 0u);
        CSettingsStore::Get().WriteProfileInt("Configure", "Auto Commit", 0);
    }
    void TearDown() override
    {
        if (!window_test::HaveDisplay())
            return;
        CSettingsStore::Get().DeleteKey("Configure", "Auto Commit");
        window_test::CloseQueryWindows();
    }

    CChildFrame* Open(const std::string& extra = std::string())
    {
        CChildFrame* frame = window_test::OpenQueryWindow(ConnectionString() + extra);
        if (frame)
            window_test::SetResultsInText(*frame, true);
        return frame;
    }

    static void Run(CChildFrame* frame, const wxString& sql)
    {
        frame->GetQueryView()->GetEditCtrl()->SetText(sql);
        wxCommandEvent execute(wxEVT_MENU, ID_QUERY_EXECUTE);
        frame->GetEventHandler()->ProcessEvent(execute);
        ASSERT_TRUE(PumpUntil([frame] { return !frame->IsExecuting(); }, kHang));
        // The question about closing is about the transaction, not about the editor's text.
        frame->GetQueryDoc()->Modify(false);
    }

    // What another connection sees of the table.
    std::string Count(const std::string& table) const
    {
        auto cn = ado::Connection::Create();
        cn->Open(ConnectionString());
        return cn->Execute("SELECT count(*) FROM " + table)->GetCollect(0).ToString();
    }

    static bool IsOpen(CChildFrame* frame)
    {
        const auto& windows = Main().GetQueryWindows();
        return std::find(windows.begin(), windows.end(), frame) != windows.end();
    }

    // Executes the text and presses Stop once the run is under way; true when the run then ended
    // (cancelled) although its statement had not returned.
    static bool RunAndStop(CChildFrame* frame, const wxString& sql)
    {
        frame->GetQueryView()->GetEditCtrl()->SetText(sql);
        Command(frame, ID_QUERY_EXECUTE);
        // Past a second of elapsed time: the statement waits at the data source.
        if (!PumpUntil([frame] { return !window_test::StatusPane(*frame, 2).StartsWith("Exec time: 00:00:00"); },
                       kHang) ||
            !frame->IsExecuting())
            return false;
        Command(frame, ID_QUERY_CANCEL);
        const bool ended = PumpUntil([frame] { return !frame->IsExecuting(); }, kHang);
        frame->GetQueryDoc()->Modify(false);
        return ended && window_test::StatusPane(*frame, 0) == "Query batch canceled";
    }
    static void Command(CChildFrame* frame, int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(command);
    }

    // Closes the window as a person does who was told to close it again later: again and again,
    // each time told that the cancelled batch still holds the connection, until the close asks
    // about the transaction (answered Cancel). False when it never came to that.
    static bool CloseUntilAsked(CChildFrame* frame)
    {
        bool asked = false;
        bool onlyHeld = true;
        PumpUntil(
            [&] {
                CMessageScript messages{wxID_CANCEL};
                Disconnect(frame);
                for (const wxString& text : messages.Texts()) {
                    asked = asked || text == kPendingQuestion;
                    onlyHeld = onlyHeld && (text == kPendingQuestion || text == kTransactionHeldByCanceledBatch);
                }
                return asked || !onlyHeld || !IsOpen(frame);
            },
            kHang);
        EXPECT_TRUE(onlyHeld) << "a message other than the question or the held connection's";
        return asked && onlyHeld && IsOpen(frame);
    }
    // File > Disconnect on the window, made the active one first.
    static void Disconnect(CChildFrame* frame)
    {
        frame->Activate();
        Pump();
        window_test::ChooseMenuItem("File", "Disconnect", ID_FILE_DISCONNECT);
    }

    // The number on the last line of the window's text output.
    static long LastNumber(CChildFrame* frame)
    {
        const wxString text = frame->GetResultView()->GetText();
        long value = 0;
        return text.AfterLast('\n').Trim().ToLong(&value) ? value : 0;
    }
};

TEST_P(TransactionWindowTest, RunsAccumulateInOneTransactionUntilTheWindowCloses)
{
    Exec("CREATE TABLE t (id integer)");
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->Connection().m_bAutoCommit);
    EXPECT_TRUE(frame->GetExecution().Transactions().IsTransactionOpen());

    Run(frame, "INSERT INTO t VALUES (1)");
    Run(frame, "INSERT INTO t VALUES (2)");
    EXPECT_EQ(frame->GetResultView()->GetText(), "(1 row(s) affected)");
    EXPECT_EQ(Count("t"), "0") << "nothing is committed between runs";

    {
        CMessageScript messages{wxID_CANCEL};
        frame->Close();
        Pump();
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, kPendingQuestion);
        EXPECT_EQ(messages.Shown()[0].style & (wxYES_NO | wxCANCEL | wxICON_QUESTION),
                  wxYES_NO | wxCANCEL | wxICON_QUESTION);
        EXPECT_TRUE(IsOpen(frame));
    }
    {
        CMessageScript messages{wxID_YES};
        frame->Close();
        ASSERT_TRUE(PumpUntil([] { return Main().GetConnectionCount() == 0; }, kHang));
        EXPECT_EQ(messages.Texts().size(), 1u);
    }
    EXPECT_EQ(Count("t"), "2");
}

TEST_P(TransactionWindowTest, NoRollsTheWorkBack)
{
    Exec("CREATE TABLE t (id integer)");
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    Run(frame, "INSERT INTO t VALUES (1)");
    CMessageScript messages{wxID_NO};
    frame->Close();
    ASSERT_TRUE(PumpUntil([] { return Main().GetConnectionCount() == 0; }, kHang));
    EXPECT_EQ(messages.Texts(), std::vector<wxString>{kPendingQuestion});
    EXPECT_EQ(Count("t"), "0");
}

TEST_P(TransactionWindowTest, AWindowWhereNothingRanClosesWithoutAQuestion)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->GetExecution().Transactions().IsTransactionOpen());
    CMessageScript messages;
    frame->Close();
    ASSERT_TRUE(PumpUntil([] { return Main().GetConnectionCount() == 0; }, kHang));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_P(TransactionWindowTest, AFailedCommitKeepsTheWindowOpenWithTheError)
{
    std::string extra;
    if (IsPostgres()) {
        Exec("CREATE TABLE u (id integer UNIQUE DEFERRABLE INITIALLY DEFERRED)");
    } else {
        // The driver enforces foreign keys only when asked to.
        extra = "FKSupport=1;";
        Exec("CREATE TABLE parent (id integer PRIMARY KEY)");
        Exec("CREATE TABLE u (id integer REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED)");
    }
    CChildFrame* frame = Open(extra);
    ASSERT_TRUE(frame);
    Run(frame, IsPostgres() ? "INSERT INTO u VALUES (1); INSERT INTO u VALUES (1)" : "INSERT INTO u VALUES (1)");
    EXPECT_EQ(window_test::StatusPane(*frame, 0), "Query batch completed") << frame->GetResultView()->GetText();
    {
        CMessageScript messages{wxID_YES, wxID_OK};
        frame->Close();
        Pump();
        ASSERT_EQ(messages.Shown().size(), 2u);
        EXPECT_EQ(messages.Shown()[0].text, kPendingQuestion);
        // The commit's failure, shown; the window stays with the work as it was.
        EXPECT_TRUE(messages.Shown()[1].style & wxICON_STOP);
        EXPECT_TRUE(messages.Shown()[1].text.Lower().Contains(IsPostgres() ? "unique" : "foreign key"))
            << messages.Shown()[1].text;
        EXPECT_TRUE(IsOpen(frame));
        EXPECT_TRUE(frame->GetExecution().Transactions().IsTransactionOpen());
    }
    if (IsSqlite()) {
        // The work is still there: mended, it commits.
        Run(frame, "INSERT INTO parent VALUES (1)");
        CMessageScript messages{wxID_YES};
        frame->Close();
        ASSERT_TRUE(PumpUntil([] { return Main().GetConnectionCount() == 0; }, kHang));
        EXPECT_EQ(messages.Texts(), std::vector<wxString>{kPendingQuestion});
        EXPECT_EQ(Count("u"), "1");
    } else {
        // The work that failed to commit is still pending: the next close asks again.
        CMessageScript messages{wxID_NO};
        frame->Close();
        ASSERT_TRUE(PumpUntil([] { return Main().GetConnectionCount() == 0; }, kHang));
        EXPECT_EQ(messages.Texts(), std::vector<wxString>{kPendingQuestion});
        EXPECT_EQ(Count("u"), "0");
    }
}

// The statement of a cancelled run waits for a server that does not answer: the window let it go
// after the cancel's grace, and it goes on holding the connection. Closing the window then must
// neither wait for the server (a commit or rollback would queue behind the statement on the
// window's thread) nor report anything as done: the window stays and says why. Once the statement
// has returned, closing asks again and does what the person chose.
TEST_P(TransactionWindowTest, ClosingWhileACanceledStatementHoldsTheConnectionWaitsForNeither)
{
    if (!IsPostgres())
        GTEST_SKIP() << "a server process to stop is PostgreSQL's";
    Exec("CREATE TABLE t (id integer)");
    struct Case {
        const char* name;
        int answer;
        const char* committed;
    };
    for (const Case& c : {Case{"Yes commits", wxID_YES, "1"}, Case{"No rolls back", wxID_NO, "0"}}) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM t");
        CChildFrame* frame = Open();
        ASSERT_TRUE(frame);
        Run(frame, "INSERT INTO t VALUES (1); SELECT pg_backend_pid()");
        const long backend = LastNumber(frame);
        ASSERT_GT(backend, 0) << frame->GetResultView()->GetText();
        {
            CStoppedBackend stopped(static_cast<pid_t>(backend), 60s);
            ASSERT_TRUE(stopped.Stopped());
            ASSERT_TRUE(RunAndStop(frame, "SELECT 2")) << window_test::StatusPane(*frame, 0);

            // Both ways of closing it: the window answers at once and stays, saying why.
            for (const bool all : {false, true}) {
                SCOPED_TRACE(all ? "Disconnect All" : "Disconnect");
                // The person's answer, should the question come: only the notice may.
                CMessageScript messages{c.answer};
                if (all)
                    window_test::ChooseMenuItem("File", "Disconnect All", ID_FILE_CLOSE_ALL);
                else
                    Disconnect(frame);
                Pump();
                EXPECT_FALSE(stopped.WatchdogFired()) << "the close waited for the stopped server";
                EXPECT_EQ(messages.Texts(), std::vector<wxString>{kTransactionHeldByCanceledBatch});
                ASSERT_TRUE(IsOpen(frame));
            }
            EXPECT_EQ(Count("t"), "0") << "nothing is committed meanwhile";
        }
        // The server goes on, the statement returns: the close asks, and does what was chosen.
        ASSERT_TRUE(CloseUntilAsked(frame));
        CMessageScript messages{c.answer};
        Disconnect(frame);
        ASSERT_TRUE(PumpUntil([frame] { return !IsOpen(frame); }, kHang));
        EXPECT_EQ(messages.Texts(), std::vector<wxString>{kPendingQuestion});
        EXPECT_EQ(Count("t"), c.committed);
    }
}

// A write waits for another process's lock on the SQLite file and is cancelled: SQLite rolls the
// transaction back by itself once the write gives up, and the driver's commit and rollback then
// fail with "no transaction is active". Nothing is pending: the window closes whatever the
// answer.
TEST_P(TransactionWindowTest, AfterTheDatabaseEndedTheTransactionClosingEndsIt)
{
    if (!IsSqlite())
        GTEST_SKIP() << "the file lock is SQLite's";
    Exec("CREATE TABLE nums (i integer)");
    Exec("INSERT INTO nums VALUES (5)");
    for (const int answer : {wxID_YES, wxID_NO}) {
        SCOPED_TRACE(answer == wxID_YES ? "Yes" : "No");
        CChildFrame* frame = Open();
        ASSERT_TRUE(frame);
        {
            SqliteLockHolder holder(SqliteDatabasePath(ConnectionString()));
            ASSERT_TRUE(RunAndStop(frame, "update nums set i=i where i=5"));
        }
        ASSERT_TRUE(CloseUntilAsked(frame));
        CMessageScript messages{answer};
        Disconnect(frame);
        ASSERT_TRUE(PumpUntil([frame] { return !IsOpen(frame); }, kHang))
            << (messages.Texts().empty() ? wxString() : messages.Texts().back());
        EXPECT_EQ(messages.Texts(), std::vector<wxString>{kPendingQuestion});
    }
    EXPECT_EQ(Count("nums"), "1");
}

TEST_P(TransactionWindowTest, TheAutocommitPaneExplainsItself)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    wxStatusBar* bar = frame->GetQueryStatusBar();
    wxRect pane;
    ASSERT_TRUE(bar->GetFieldRect(frame->GetExecution().Transactions().m_nAutocommitPane, pane));
    CMessageScript messages;
    for (wxPoint at : {pane.GetLeftTop() + wxPoint(2, 2), wxPoint(bar->GetSize().x - 5, 3)}) {
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetPosition(at);
        click.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(click);
        Pump();
    }
    ASSERT_EQ(messages.Shown().size(), 1u) << "only a click on the pane explains";
    EXPECT_EQ(messages.Shown()[0].text, "Connection was established with autocommit mode off.");
    EXPECT_TRUE(messages.Shown()[0].style & wxICON_INFORMATION);
}

TEST_P(TransactionWindowTest, ResultsInTextWarnsUntilToldNotTo)
{
    CSettingsStore::Get().DeleteKey("Configure", "Auto Commit");
    CSettingsStore::Get().DeleteKey("General", "ResultsInTextWarning");
    CChildFrame* first = Open();
    CChildFrame* second = Open();
    ASSERT_TRUE(first && second);
    window_test::SetResultsInText(*first, false);
    EXPECT_TRUE(first->Connection().m_bResultsInTextWarning);
    const auto toggle = [first] {
        wxCommandEvent command(wxEVT_MENU, ID_RESULTS_IN_TEXT);
        first->GetEventHandler()->ProcessEvent(command);
    };
    {
        CMessageScript messages{wxID_YES};
        toggle();
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_TRUE(messages.Texts()[0].StartsWith("Warning: The <Results in Text> option is GOOD ONLY FOR"));
        EXPECT_TRUE(first->OutputMode().m_bResultsInText);
        toggle(); // turning it off never warns
        EXPECT_EQ(messages.Texts().size(), 1u);
        EXPECT_FALSE(first->OutputMode().m_bResultsInText);
    }
    {
        CMessageScript messages{wxID_NO};
        toggle();
        EXPECT_EQ(messages.Texts().size(), 1u);
        EXPECT_TRUE(first->OutputMode().m_bResultsInText);
    }
    EXPECT_FALSE(first->Connection().m_bResultsInTextWarning);
    EXPECT_FALSE(second->Connection().m_bResultsInTextWarning);
    EXPECT_EQ(CSettingsStore::Get().GetProfileInt("General", "ResultsInTextWarning", 1), 0);
    CMessageScript messages;
    window_test::SetResultsInText(*first, false);
    toggle();
    EXPECT_TRUE(messages.Texts().empty());
    CSettingsStore::Get().DeleteKey("General", "ResultsInTextWarning");
}

TORVANE_INSTANTIATE_FOR_DRIVERS(TransactionWindowTest);

} // namespace
