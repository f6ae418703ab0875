// A new query window whose connect the driver keeps waiting: a SQLite file that another program
// (a sqlite3 shell) holds locked, and a server that takes the connection and never answers.
// Meanwhile the program goes on answering with "Establishing new connection..." in its status
// bar, and a wait window offers "&Stop"; Stop (a click, or Esc) ends it as a cancelled login
// ends: no message, no window left behind, the window that was active keeps its menus. A connect
// that was waited for opens its window as usual once the lock goes; the same holds at start-up.
// Tests that send keys and clicks through the display run alone (their names hold "Keyboard").
#include "GuiSupport.h"
#include "DesktopClose.h"
#include "TempEnvironment.h"

#include "app/MainFrame.h"
#include "app/TorvaneApp.h"
#include "common/SettingsTable.h"
#include "platform/MessageBox.h"
#include "query/ChildFrame.h"
#include "query/ConnectionWaitDlg.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/SilentServer.h"
#include "tests/support/SqliteLockHolder.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestTiming.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

extern CTempEnvironment* g_env;

using namespace std::chrono_literals;
using torvane::test::Scaled;
using torvane::test::SilentServer;
using torvane::test::SqliteLockHolder;

namespace {

// The longest the program may go without answering while it waits: far below the waits the
// fixtures cause, so that only a window that does not answer exceeds it.
constexpr std::chrono::milliseconds kAnswerBound{2000};
// How long the drivers would wait at the most, should nobody stop them: the test still ends.
constexpr int kDriverWaitSeconds = 60;

CConnectionWaitDlg* WaitWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* wait = dynamic_cast<CConnectionWaitDlg*>(window); wait && wait->IsShown())
            return wait;
    return nullptr;
}

wxButton* StopButton(wxDialog& wait)
{
    return wxDynamicCast(wait.FindWindow(wxID_CANCEL), wxButton);
}

// Watches the program on a timer of its own while a connect is waited for: how long it went
// without answering (the longest time between two ticks), what its status bar said, and a step
// that runs on each tick until it reports itself done.
class CWaitWatch {
public:
    explicit CWaitWatch(std::function<bool()> step) : m_step(std::move(step))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    }
    ~CWaitWatch() { m_timer.Stop(); }

    // Runs call with the watch on.
    template <class Call>
    auto During(Call call)
    {
        m_last = std::chrono::steady_clock::now();
        m_watching = true;
        m_timer.Start(10);
        auto result = call();
        Tick();
        m_watching = false;
        m_timer.Stop();
        return result;
    }

    std::chrono::milliseconds Longest() const { return m_longest; }
    bool StepDone() const { return m_stepDone; }
    // The main window's status text seen while the wait window was up.
    const wxString& StatusWhileWaiting() const { return m_status; }

private:
    void Tick()
    {
        if (!m_watching)
            return;
        const auto now = std::chrono::steady_clock::now();
        m_longest = std::max(m_longest, std::chrono::duration_cast<std::chrono::milliseconds>(now - m_last));
        m_last = now;
        if (CMainFrame* frame = TheApp().GetMainFrame(); frame && WaitWindow() && m_status.empty())
            m_status = frame->GetStatusBar()->GetStatusText(0);
        if (!m_stepDone && !m_inStep) {
            m_inStep = true;
            m_stepDone = m_step();
            m_inStep = false;
        }
    }

    std::function<bool()> m_step;
    wxTimer m_timer;
    bool m_watching = false;
    bool m_stepDone = false;
    bool m_inStep = false;
    std::chrono::steady_clock::time_point m_last;
    std::chrono::milliseconds m_longest{0};
    wxString m_status;
};

enum class Holdup { LockedFile, SilentServer };
enum class StopBy { Click, Escape };

// What keeps the connect waiting, for as long as the object lives.
class CHoldup {
public:
    explicit CHoldup(Holdup kind)
    {
        if (kind == Holdup::LockedFile) {
            const std::string file = g_env->Path("locked-" + std::to_string(++s_count) + ".sqlite");
            torvane::test::ExecDirect("Driver=SQLite3;Database=" + file + ";NoCreat=0;", "CREATE TABLE t(i INTEGER)");
            m_holder = std::make_unique<SqliteLockHolder>(file, "t");
            // The driver's own wait for the lock ends, should nobody stop it.
            m_connect = wxString::Format("Provider=MSDASQL;Driver=SQLite3;Database=%s;Timeout=%d",
                                         wxString::FromUTF8(file), kDriverWaitSeconds * 1000);
        } else {
            m_server = std::make_unique<SilentServer>();
            m_connect = wxString::Format("Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%d;"
                                         "Database=postgres;Uid=torvane;Pwd=x;",
                                         m_server->Port());
        }
    }
    const wxString& Connect() const { return m_connect; }
    void Release()
    {
        m_holder.reset();
        m_server.reset();
    }

private:
    static inline int s_count = 0;
    std::unique_ptr<SqliteLockHolder> m_holder;
    std::unique_ptr<SilentServer> m_server;
    wxString m_connect;
};

// Stops the wait as a person does: the pointer on Stop, then a click or Esc.
void StopTheWait(wxDialog& wait, StopBy by)
{
    wxButton* stop = StopButton(wait);
    if (!stop)
        return;
    wxUIActionSimulator input;
    const wxRect button = stop->GetScreenRect();
    input.MouseMove(button.GetLeft() + button.GetWidth() / 2, button.GetTop() + button.GetHeight() / 2);
    if (by == StopBy::Click)
        input.MouseClick();
    else
        input.Char(WXK_ESCAPE);
}

class ConnectWaitTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Without a login time-out a server that never answers would be waited for without end.
        settings::WriteInt(settings::LoginTimeOut, kDriverWaitSeconds);
    }
};

class ConnectWaitKeyboardTest : public ConnectWaitTest {};

} // namespace

TEST_F(ConnectWaitKeyboardTest, TheProgramAnswersWhileAConnectWaitsAndStopLeavesNothingBehind)
{
    struct Case {
        const char* what;
        Holdup holdup;
        StopBy stopBy;
    } cases[] = {
        {"locked file, Stop clicked", Holdup::LockedFile, StopBy::Click},
        {"locked file, Esc", Holdup::LockedFile, StopBy::Escape},
        {"silent server, Stop clicked", Holdup::SilentServer, StopBy::Click},
        {"silent server, Esc", Holdup::SilentServer, StopBy::Escape},
    };
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Frame().NewQueryWindow(SqliteConnect(m_db)));
    Pump(100);
    CChildFrame* previous = Frame().GetActiveQueryWindow();
    ASSERT_NE(previous, nullptr);
    wxMenuBar* menus = Frame().GetMenuBar();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHoldup holdup(c.holdup);
        wxString stopLabel;
        CWaitWatch watch([&] {
            CConnectionWaitDlg* wait = WaitWindow();
            if (!wait || !StopButton(*wait))
                return false;
            stopLabel = StopButton(*wait)->GetLabel();
            StopTheWait(*wait, c.stopBy);
            return true;
        });
        CMessageScript messages;
        CTorvaneDoc* opened = watch.During([&] { return Frame().NewQueryWindow(holdup.Connect()); });
        Pump(100);

        EXPECT_TRUE(watch.StepDone()) << "no wait window";
        EXPECT_EQ(stopLabel, "&Stop");
        EXPECT_EQ(watch.StatusWhileWaiting(), "Establishing new connection...");
        EXPECT_LT(watch.Longest(), Scaled(kAnswerBound)) << "the program did not answer for "
                                                          << watch.Longest().count() << " ms";
        EXPECT_EQ(opened, nullptr);
        EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
        EXPECT_EQ(WaitWindow(), nullptr);
        EXPECT_EQ(Frame().GetQueryWindows().size(), 1u);
        EXPECT_EQ(Frame().GetActiveQueryWindow(), previous);
        EXPECT_EQ(Frame().GetMenuBar(), menus);
        EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(0), "");
        EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(1), "Total number of connections: 1");
    }
}

TEST_F(ConnectWaitKeyboardTest, AStartThatConnectsShowsTheMainWindowWhileItWaitsAndStopEndsTheWait)
{
    CHoldup holdup(Holdup::LockedFile);
    bool mainWindowShown = false;
    CWaitWatch watch([&] {
        CConnectionWaitDlg* wait = WaitWindow();
        if (!wait || !StopButton(*wait))
            return false;
        mainWindowShown = TheApp().GetMainFrame() && TheApp().GetMainFrame()->IsShownOnScreen();
        StopTheWait(*wait, StopBy::Click);
        return true;
    });
    CMessageScript messages;
    const bool started = watch.During([&] { return Start({"-C", holdup.Connect()}); });

    ASSERT_TRUE(started);
    EXPECT_TRUE(watch.StepDone()) << "no wait window";
    EXPECT_TRUE(mainWindowShown);
    EXPECT_EQ(watch.StatusWhileWaiting(), "Establishing new connection...");
    EXPECT_LT(watch.Longest(), Scaled(kAnswerBound)) << "the program did not answer for " << watch.Longest().count()
                                                     << " ms";
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    EXPECT_TRUE(Frame().GetQueryWindows().empty());
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(0), "");

    // The program goes on: once the lock has gone the same connect opens its window.
    holdup.Release();
    ASSERT_TRUE(Frame().NewQueryWindow(holdup.Connect()));
    EXPECT_EQ(Frame().GetQueryWindows().size(), 1u);
}

TEST_F(ConnectWaitTest, AConnectKeptWaitingByALockOpensItsWindowOnceTheLockGoes)
{
    ASSERT_TRUE(Start());
    CHoldup holdup(Holdup::LockedFile);
    CWaitWatch watch([&] {
        if (!WaitWindow())
            return false;
        holdup.Release();
        return true;
    });
    CMessageScript messages;
    CTorvaneDoc* opened = watch.During([&] { return Frame().NewQueryWindow(holdup.Connect()); });
    Pump(100);

    EXPECT_TRUE(watch.StepDone()) << "no wait window";
    EXPECT_LT(watch.Longest(), Scaled(kAnswerBound)) << "the program did not answer for " << watch.Longest().count()
                                                     << " ms";
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    EXPECT_EQ(WaitWindow(), nullptr);
    ASSERT_EQ(Frame().GetQueryWindows().size(), 1u);
    CChildFrame* window = Frame().GetQueryWindows()[0];
    EXPECT_EQ(Frame().GetActiveQueryWindow(), window);
    EXPECT_TRUE(window->IsConnectionOpen());
    EXPECT_EQ(window->Connection().m_strDbmsName, "SQLite");
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(0), "");
}

TEST_F(ConnectWaitKeyboardTest, ClosingTheMainWindowWhileAConnectWaitsWaitsForTheStop)
{
    ASSERT_TRUE(Start());
    CHoldup holdup(Holdup::SilentServer);
    bool asked = false;
    CWaitWatch watch([&] {
        CConnectionWaitDlg* wait = WaitWindow();
        if (!wait || !StopButton(*wait))
            return false;
        // The display hands the close request over before the click that follows it.
        asked = AskToCloseThroughTheDisplay(Frame().GetTitle().utf8_string());
        StopTheWait(*wait, StopBy::Click);
        return true;
    });
    CMessageScript messages;
    CTorvaneDoc* opened = watch.During([&] { return Frame().NewQueryWindow(holdup.Connect()); });
    Pump(100);

    EXPECT_TRUE(watch.StepDone()) << "no wait window";
    EXPECT_TRUE(asked);
    EXPECT_EQ(opened, nullptr);
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    ASSERT_NE(TheApp().GetMainFrame(), nullptr);
    EXPECT_FALSE(Frame().IsBeingDeleted());
    EXPECT_TRUE(Frame().GetQueryWindows().empty());

    // Asked again, now that nothing waits, the program ends.
    ASSERT_TRUE(AskToCloseThroughTheDisplay(Frame().GetTitle().utf8_string()));
    EXPECT_TRUE(Pump(HangMs(15000), [] { return TheApp().GetMainFrame() == nullptr; }));
}
