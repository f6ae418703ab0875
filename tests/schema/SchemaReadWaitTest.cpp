// The schema pane's catalog reads when the database makes them wait: a SQLite file that another
// process holds locked, a PostgreSQL catalog table that another session holds locked, a server
// process that stopped answering. The window goes on handling its events, a wait window offers
// Stop (and Esc), a stopped read leaves its node closed and unloaded with the reason said, and
// the connection takes no other request until a stopped read has returned. Keys go through the
// display, so these run one at a time (InputTest in their names).
#include "ado/Ado.h"
#include "app/MainFrame.h"
#include "common/CommandIds.h"
#include "editor/QryView.h"
#include "editor/TorvaneDoc.h"
#include "platform/MessageBox.h"
#include "query/ChildFrame.h"
#include "query/TVStatusBar.h"
#include "querycore/QueryRunState.h"
#include "common/ItemComboBoxEx.h"
#include "schema/RelationshipsPage.h"
#include "schema/SchemaFindProgressDlg.h"
#include "schema/SchemaPropertiesSheet.h"
#include "schema/SchemaView.h"
#include "schemacore/CatalogReadThread.h"
#include "schemacore/SchemaCommandIds.h"
#include "schemacore/SchemaTreeSearch.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/schema/DisplayInput.h"
#include "tests/schema/SchemaWindowTest.h"
#include "tests/schema/TimedSteps.h"
#include "tests/schema/TreeTestHelpers.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestTiming.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;

using namespace std::chrono_literals;
using namespace torvane::test;
using schema_test::CTimedSteps;
using window_test::Pump;
using window_test::PumpUntil;

namespace {

// The ticks of a timer of the program's loop, and the longest time between two of them: how
// long the window went without handling its events.
class CTickGaps {
public:
    CTickGaps()
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            const auto now = std::chrono::steady_clock::now();
            if (m_ticks++ > 0)
                m_longest = std::max(m_longest, std::chrono::duration_cast<std::chrono::milliseconds>(now - m_last));
            m_last = now;
        });
        m_timer.Start(10);
    }
    int Ticks() const { return m_ticks; }
    std::chrono::milliseconds Longest() const { return m_longest; }

private:
    wxTimer m_timer;
    int m_ticks = 0;
    std::chrono::steady_clock::time_point m_last;
    std::chrono::milliseconds m_longest{0};
};

// The wait window of a catalog read, when one shows.
CSchemaFindProgressDlg* ShownWaitWindow(const wxString& title = "Schema")
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<CSchemaFindProgressDlg*>(window);
        if (dialog && dialog->IsShown() && dialog->GetTitle() == title)
            return dialog;
    }
    return nullptr;
}

// A sqlite3 process that holds the database file locked (BEGIN EXCLUSIVE and a write) until it
// is released; readers of the file wait meanwhile.
class CSqliteLockHolder {
public:
    explicit CSqliteLockHolder(std::string path) : m_path(std::move(path))
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>("sqlite3"), const_cast<char*>(m_path.c_str()), nullptr};
        if (posix_spawnp(&m_pid, "sqlite3", &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        m_in = fds[1];
        Send("BEGIN EXCLUSIVE;\nINSERT INTO items VALUES (100, 'held');\n");
    }
    ~CSqliteLockHolder() { Release(); }
    CSqliteLockHolder(const CSqliteLockHolder&) = delete;
    CSqliteLockHolder& operator=(const CSqliteLockHolder&) = delete;

    // The write has begun: its journal is there, and the lock is held.
    bool IsHeld() const { return m_pid > 0 && std::filesystem::exists(m_path + "-journal"); }
    // The transaction ends without its write, and the process with it.
    void Release()
    {
        if (m_pid <= 0)
            return;
        Send("ROLLBACK;\n.quit\n");
        close(m_in);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    void Send(const std::string& text)
    {
        if (write(m_in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            ADD_FAILURE() << "sqlite3 did not take its input";
    }

    std::string m_path;
    pid_t m_pid = -1;
    int m_in = -1;
};

// The server processes of the window's session, stopped until this goes.
class CStoppedBackends {
public:
    explicit CStoppedBackends(std::vector<pid_t> pids) : m_pids(std::move(pids))
    {
        for (pid_t pid : m_pids)
            EXPECT_EQ(kill(pid, SIGSTOP), 0) << pid;
    }
    ~CStoppedBackends() { Continue(); }
    CStoppedBackends(const CStoppedBackends&) = delete;
    CStoppedBackends& operator=(const CStoppedBackends&) = delete;

    void Continue()
    {
        for (pid_t pid : m_pids)
            kill(pid, SIGCONT);
        m_pids.clear();
    }

private:
    std::vector<pid_t> m_pids;
};

class SchemaReadWaitInputTest : public schema_test::SchemaWindowTest {
protected:
    void SetUp() override
    {
        SchemaWindowTest::SetUp();
        if (SetUpStopped())
            return;
        Exec("CREATE TABLE parts (part_id INTEGER PRIMARY KEY, item_id INTEGER REFERENCES items(id))");
        OpenWindow();
    }
    void TearDown() override
    {
        ReleaseLock();
        SchemaWindowTest::TearDown();
    }

    // Another process or session holds what the catalog reads need, until ReleaseLock.
    void HoldLock()
    {
        if (IsPostgres()) {
            m_pgHolder = ado::Connection::Create();
            m_pgHolder->Open(ConnectionString());
            m_pgHolder->BeginTrans();
            m_pgHolder->Execute("LOCK TABLE pg_catalog.pg_class IN ACCESS EXCLUSIVE MODE");
        } else {
            const std::string& connect = ConnectionString();
            const size_t named = connect.find("Database=") + 9;
            m_sqliteHolder = std::make_unique<CSqliteLockHolder>(connect.substr(named, connect.size() - named - 1));
            ASSERT_TRUE(PumpUntil([this] { return m_sqliteHolder->IsHeld(); }, Scaled(20s))) << "no lock was taken";
        }
    }
    void ReleaseLock()
    {
        if (m_pgHolder) {
            m_pgHolder->CommitTrans();
            m_pgHolder->Close();
            m_pgHolder.reset();
        }
        m_sqliteHolder.reset();
    }

    std::vector<std::string> Children(const std::string& path) const { return ChildTexts(Tree(), Item(path)); }
    wxString MainStatus() const { return window_test::Main().GetStatusBar()->GetStatusText(0); }
    wxString WindowStatus() const { return m_frame->GetQueryStatusBar()->GetStatusText(0); }

    // A click on the item's label, with the window raised: the item is the focused one.
    void ClickOn(const std::string& path)
    {
        ASSERT_TRUE(schema_test::CDisplayInput::Raise(window_test::Main(), *m_view));
        Tree().EnsureVisible(Item(path));
        Pump();
        const wxRect rect = m_view->GetItemRect(Item(path), true);
        ASSERT_TRUE(m_input.MoveTo(m_view->ClientToScreen(rect.GetPosition() + wxPoint(8, rect.height / 2))));
        ASSERT_TRUE(m_input.Click());
        ASSERT_EQ(Tree().GetCaret(), Item(path));
    }
    // A key through the display; its release may come while the pane waits for a read, so what
    // it is to bring is awaited rather than the release.
    void Press(int key, const std::function<bool()>& until)
    {
        wxUIActionSimulator().Char(key);
        ASSERT_TRUE(PumpUntil(until, Scaled(60s))) << "key " << key << " did not bring it";
    }
    // Steps that stop the read with Esc once its wait window shows and the window has handled
    // its events for a while: whether the main window was disabled, and the status it showed.
    std::vector<std::function<bool()>> EscOnceWaiting(const wxString& title = "Schema")
    {
        return {
            [this, title] {
                CSchemaFindProgressDlg* wait = ShownWaitWindow(title);
                if (!wait || !wait->IsActive())
                    return false;
                m_ticksAtWaitWindow = m_gaps.Ticks();
                m_bMainDisabledWhileWaiting = !window_test::Main().IsEnabled();
                m_strStatusWhileWaiting = MainStatus();
                return true;
            },
            [this] {
                if (m_gaps.Ticks() < m_ticksAtWaitWindow + 5)
                    return false;
                wxUIActionSimulator().Char(WXK_ESCAPE);
                return true;
            },
        };
    }
    // The read's end as the user sees it: the stop message, no wait window, the window usable.
    void ExpectStoppedAndTold(CMessageScript& messages, const wxString& text = kCatalogReadStoppedText)
    {
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, text);
        EXPECT_TRUE(messages.Shown()[0].style & wxICON_STOP);
        EXPECT_TRUE(PumpUntil([] { return !ShownWaitWindow(); }, Scaled(10s)));
        EXPECT_TRUE(window_test::Main().IsEnabled());
        EXPECT_EQ(MainStatus(), "");
    }
    void ExpectClosedAndUnloaded(const std::string& path)
    {
        EXPECT_FALSE(Tree().IsExpanded(Item(path))) << path;
        EXPECT_FALSE(Tree().IsLoaded(Item(path))) << path;
    }
    bool ReadOut() const { return m_frame->GetRunState().IsCatalogReadOut(); }

    schema_test::CDisplayInput m_input;
    CTickGaps m_gaps;
    int m_ticksAtWaitWindow = 0;
    bool m_bMainDisabledWhileWaiting = false;
    wxString m_strStatusWhileWaiting;
    ado::ConnectionPtr m_pgHolder;
    std::unique_ptr<CSqliteLockHolder> m_sqliteHolder;
};

TEST_P(SchemaReadWaitInputTest, EscStopsAFolderReadThatWaitsForALockAndTheFolderLoadsOnceItIsFree)
{
    HoldLock();
    ClickOn("Tables");
    CTimedSteps steps(EscOnceWaiting());
    CMessageScript messages;
    const auto ticksBefore = m_gaps.Ticks();
    Press(WXK_RIGHT, [&] { return !messages.Texts().empty(); });
    EXPECT_TRUE(steps.Done());
    // The window handled its events while the read waited, disabled behind the wait window.
    EXPECT_GT(m_ticksAtWaitWindow, ticksBefore);
    EXPECT_TRUE(m_bMainDisabledWhileWaiting);
    EXPECT_EQ(m_strStatusWhileWaiting, "Please wait...");
    std::cout << "longest gap between ticks while the read waited: " << m_gaps.Longest().count() << " ms\n";
    ExpectStoppedAndTold(messages);
    ExpectClosedAndUnloaded("Tables");
    EXPECT_TRUE(Children("Tables").empty());

    // Once the lock is gone (and the stopped read has returned), opening the folder loads it.
    ReleaseLock();
    ASSERT_TRUE(PumpUntil([this] { return !ReadOut(); }, Scaled(60s)));
    ClickOn("Tables");
    Press(WXK_RIGHT, [this] { return Tree().IsLoaded(Item("Tables")); });
    EXPECT_EQ(Children("Tables"), (std::vector<std::string>{Shown("items"), Shown("parts")}));
    EXPECT_TRUE(Tree().IsExpanded(Item("Tables")));
    EXPECT_TRUE(messages.Texts().size() == 1u);
}

TEST_P(SchemaReadWaitInputTest, EscStopsAFindWhileItReadsTheRestOfManyTablesAtOnce)
{
    // The first tables are open already; the search reads the others' columns at once, and that
    // read waits for the lock.
    const int tables = CSchemaTreeSearch::kLoadsBeforeReadAhead;
    for (int i = 1; i <= tables; ++i)
        Exec("CREATE TABLE t" + std::to_string(10 + i) + " (id INTEGER PRIMARY KEY, item_id INTEGER REFERENCES items(id))");
    Tree().Expand(Item("Tables"));
    Pump();
    const std::vector<std::string> all = Children("Tables");
    ASSERT_EQ(all.size(), size_t(tables) + 2);
    for (int i = 0; i < tables; ++i)
        Tree().Expand(Item("Tables|" + all[i]));
    Pump();
    const std::string firstUnread = "Tables|" + all[tables], lastUnread = "Tables|" + all[tables + 1];
    ASSERT_TRUE(Tree().IsLoaded(Item("Tables|" + all[tables - 1])));
    ASSERT_FALSE(Tree().IsLoaded(Item(firstUnread)));
    m_view->FindOptions() = CSchemaFindOptions{"no such name", false, false};
    HoldLock();
    {
        CTimedSteps steps(EscOnceWaiting("Schema Find"));
        CMessageScript messages;
        ClickOn("Tables");
        Press(WXK_F3, [&] { return steps.Done() && !m_view->GetFindProgress(); });
        EXPECT_TRUE(m_bMainDisabledWhileWaiting);
        // Stopped silently, with nothing of the stopped read loaded.
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_TRUE(window_test::Main().IsEnabled());
        EXPECT_FALSE(Tree().IsLoaded(Item(firstUnread)));
        EXPECT_FALSE(Tree().IsLoaded(Item(lastUnread)));
        EXPECT_EQ(Tree().GetCaret(), Item("Tables"));
    }
    // Once the lock is gone, a search from the same place loads the tables it passes.
    ReleaseLock();
    ASSERT_TRUE(PumpUntil([this] { return !ReadOut(); }, Scaled(60s)));
    m_view->FindOptions() = CSchemaFindOptions{all[tables + 1].substr(0, 3), false, false};
    CMessageScript messages;
    ClickOn("Tables");
    Press(WXK_F3, [&] { return Tree().GetCaret() == Item(lastUnread) && !m_view->GetFindProgress(); });
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(ChildKinds(Tree(), Item(firstUnread)), (std::vector<int>{kindPrimaryKeyColumn, kindForeignKeyColumn}));
    // The hit itself loads when it is opened.
    Tree().Expand(Item(lastUnread));
    Pump();
    EXPECT_EQ(ChildKinds(Tree(), Item(lastUnread)), (std::vector<int>{kindPrimaryKeyColumn, kindForeignKeyColumn}));
}

TEST_P(SchemaReadWaitInputTest, RefreshExpandAllAndFindWaitingForALockCanBeStopped)
{
    // Tables is loaded and open before the lock; each command reads again under it.
    ASSERT_TRUE(Item("Tables"));
    Tree().Expand(Item("Tables"));
    Pump();
    ASSERT_EQ(Children("Tables"), (std::vector<std::string>{Shown("items"), Shown("parts")}));
    struct Case {
        const char* name;
        std::function<void(std::function<bool()>)> run;
        const char* waitTitle;
        // The node the stopped read leaves closed and unloaded.
        std::string stoppedNode;
        // A stopped read says why; a search the user stopped ends silently.
        bool told;
    };
    const std::string items = "Tables|" + Shown("items");
    const std::vector<Case> cases = {
        {"Refresh (F8) of the folder",
         [this](std::function<bool()> until) {
             ClickOn("Tables");
             Press(WXK_F8, std::move(until));
         },
         "Schema", "Tables", true},
        {"Expand All",
         [this, items](std::function<bool()> until) {
             ClickOn(items);
             Tree().SetCaret(Tree().GetRoot());
             wxCommandEvent command(wxEVT_MENU, ID_SCHEMA_EXPAND_ALL);
             m_view->GetEventHandler()->ProcessEvent(command);
             ASSERT_TRUE(PumpUntil(until, Scaled(60s)));
         },
         "Schema", "", true},
        {"Find Next (F3)",
         [this, items](std::function<bool()> until) {
             m_view->FindOptions() = CSchemaFindOptions{"no such name", false, false};
             ClickOn(items);
             Press(WXK_F3, std::move(until));
         },
         "Schema Find", items, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoldLock();
        CTimedSteps steps(EscOnceWaiting(c.waitTitle));
        CMessageScript messages;
        c.run([&] { return c.told ? !messages.Texts().empty() : steps.Done() && !m_view->GetFindProgress(); });
        EXPECT_TRUE(steps.Done());
        EXPECT_TRUE(m_bMainDisabledWhileWaiting);
        if (c.told) {
            ExpectStoppedAndTold(messages);
        } else {
            EXPECT_TRUE(messages.Texts().empty());
            EXPECT_TRUE(window_test::Main().IsEnabled());
        }
        EXPECT_FALSE(m_view->GetFindProgress());
        if (!c.stoppedNode.empty())
            ExpectClosedAndUnloaded(c.stoppedNode);
        ReleaseLock();
        ASSERT_TRUE(PumpUntil([this] { return !ReadOut(); }, Scaled(60s)));
        // Back to the folder open and loaded, for the next command.
        Tree().Collapse(Item("Tables"));
        Tree().Expand(Item("Tables"));
        Pump();
        ASSERT_EQ(Children("Tables"), (std::vector<std::string>{Shown("items"), Shown("parts")}));
    }
}

TEST_P(SchemaReadWaitInputTest, APropertyPageWhoseReadIsStoppedShowsErrorsOccurred)
{
    Tree().Expand(Item("Tables"));
    Pump();
    const std::string items = "Tables|" + Shown("items");
    ClickOn(items);
    HoldLock();
    CTimedSteps steps(EscOnceWaiting());
    CMessageScript messages;
    wxCommandEvent command(wxEVT_MENU, ID_SCHEMA_RELATIONSHIPS);
    m_view->GetEventHandler()->ProcessEvent(command);
    ASSERT_TRUE(PumpUntil([&] { return steps.Done() && !ShownWaitWindow(); }, Scaled(60s)));
    CSchemaPropertiesSheetFrame* frame = CSchemaPropertiesSheetFrame::Get(nullptr, false);
    ASSERT_TRUE(frame && frame->IsShown());
    CRelationshipsPage& page = *frame->GetSheet()->GetRelationshipsPage();
    ASSERT_TRUE(PumpUntil([&] { return page.IsLoaded(); }, Scaled(30s)));
    // The page's own way of telling a failure: no message box.
    ASSERT_EQ(page.GetNameCombo()->GetCount(), 1u);
    EXPECT_EQ(page.GetNameCombo()->GetString(0), "<Errors occurred>");
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_TRUE(m_bMainDisabledWhileWaiting);
    // The sheet still keeps the main window disabled while it shows.
    EXPECT_FALSE(window_test::Main().IsEnabled());
    frame->ClosePropertiesFrame();
    Pump();
    EXPECT_TRUE(window_test::Main().IsEnabled());
}

TORVANE_INSTANTIATE_FOR_DRIVERS(SchemaReadWaitInputTest);

// The server process of the window's session stops answering: a cancel cannot reach the read,
// so Stop lets it go. The connection is then the stopped read's until it returns: the window
// neither runs a query nor reads the catalog on it, and says why.
class SchemaStoppedServerInputTest : public SchemaReadWaitInputTest {
protected:
    void SetUp() override
    {
        if (GetParam() != Driver::PostgreSQL)
            GTEST_SKIP() << "a SQLite database has no server process";
        SchemaReadWaitInputTest::SetUp();
    }
    // The backends of the test's database other than the asking one's: the window's.
    static std::vector<pid_t> WindowBackends()
    {
        auto cn = ado::Connection::Create();
        cn->Open(PostgresConnectionString());
        auto rs = cn->Execute("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                              "AND pid <> pg_backend_pid() AND backend_type = 'client backend'");
        std::vector<pid_t> pids;
        for (; !rs->IsEOF(); rs->MoveNext())
            pids.push_back(static_cast<pid_t>(std::stol(rs->GetCollect(0L).ToString())));
        cn->Close();
        return pids;
    }
    void Execute(const char* sql)
    {
        m_frame->GetQueryView()->GetEditCtrl()->SetText(sql);
        wxCommandEvent execute(wxEVT_MENU, ID_QUERY_EXECUTE);
        m_frame->GetEventHandler()->ProcessEvent(execute);
    }
};

TEST_P(SchemaStoppedServerInputTest, AReadLetGoKeepsTheConnectionUntilTheServerAnswers)
{
    const std::vector<pid_t> backends = WindowBackends();
    ASSERT_FALSE(backends.empty());
    CStoppedBackends stopped(backends);
    ClickOn("Tables");
    {
        CTimedSteps steps(EscOnceWaiting());
        CMessageScript messages;
        Press(WXK_RIGHT, [&] { return !messages.Texts().empty(); });
        EXPECT_TRUE(steps.Done());
        ExpectStoppedAndTold(messages);
        ExpectClosedAndUnloaded("Tables");
    }
    ASSERT_TRUE(ReadOut()) << "the read returned from a stopped server";

    // Meanwhile neither a run nor another read uses the connection.
    Execute("SELECT 1");
    Pump();
    EXPECT_FALSE(m_frame->IsExecuting());
    EXPECT_EQ(WindowStatus(), kConnectionStillInUse);
    {
        CMessageScript messages;
        ClickOn("Tables");
        Press(WXK_RIGHT, [&] { return !messages.Texts().empty(); });
        ExpectStoppedAndTold(messages, kConnectionStillInUse);
        ExpectClosedAndUnloaded("Tables");
    }

    // The server answers again: the read returns, and the connection is free.
    stopped.Continue();
    ASSERT_TRUE(PumpUntil([this] { return !ReadOut(); }, Scaled(60s)));
    ClickOn("Tables");
    Press(WXK_RIGHT, [this] { return Tree().IsLoaded(Item("Tables")); });
    EXPECT_EQ(Children("Tables"), (std::vector<std::string>{Shown("items"), Shown("parts")}));
    Execute("SELECT 1");
    ASSERT_TRUE(PumpUntil([this] { return !m_frame->IsExecuting(); }, Scaled(30s)));
    EXPECT_NE(WindowStatus(), kConnectionStillInUse);
    m_frame->GetQueryDoc()->Modify(false);
}

TORVANE_INSTANTIATE_FOR_DRIVERS(SchemaStoppedServerInputTest);

} // namespace
