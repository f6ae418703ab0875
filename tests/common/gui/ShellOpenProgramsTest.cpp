// Opening with programs that end at once, on a real event loop: the exit status of a program
// is its outcome, however soon it comes.
#include "GuiTest.h"

#include "common/ShellOpen.h"
#include "tests/support/TestTiming.h"

#include <wx/evtloop.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <pthread.h>
#include <sys/wait.h>

using namespace std::chrono_literals;

namespace {

// While set, a fork of this process returns in the parent only once the child has ended, as on
// a loaded machine where a quick program is over before its start has returned.
std::atomic<bool> g_parentWaitsForChild = false;

void WaitForTheChildToEnd()
{
    if (!g_parentWaitsForChild)
        return;
    // The ended child stays for its watcher to collect.
    siginfo_t info{};
    waitid(P_ALL, 0, &info, WEXITED | WNOWAIT);
}

// The outcome of one opening, once the event loop has brought it; none when it did not come
// about in time.
std::optional<wxString> OpenAndWait(const wxString& program)
{
    std::optional<wxString> outcome;
    wxGUIEventLoop loop;
    OpenWithPrograms("file:///nowhere", {{program, true}}, [&outcome, &loop](const wxString& error) {
        outcome = error;
        if (loop.IsRunning())
            loop.Exit();
    });
    if (!outcome) {
        wxTimer deadline;
        deadline.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
        deadline.StartOnce(static_cast<int>(torvane::test::Scaled(30s).count()));
        loop.Run();
    }
    return outcome;
}

TEST(ShellOpenPrograms, AProgramOverBeforeItsStartReturnsIsToldByItsStatus)
{
    static const bool registered = pthread_atfork(nullptr, WaitForTheChildToEnd, nullptr) == 0;
    ASSERT_TRUE(registered);
    for (const bool overAtOnce : {false, true}) {
        SCOPED_TRACE(overAtOnce ? "over before its start returns" : "over later");
        g_parentWaitsForChild = overAtOnce;
        const std::optional<wxString> failed = OpenAndWait("/bin/false");
        const std::optional<wxString> opened = OpenAndWait("/bin/true");
        g_parentWaitsForChild = false;
        ASSERT_TRUE(failed) << "the failed opening was never told";
        EXPECT_EQ(*failed, "Errors occurred.");
        ASSERT_TRUE(opened) << "the opening was never told";
        EXPECT_EQ(*opened, "");
    }
}

} // namespace
