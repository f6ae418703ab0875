/*
 * Helpers for the window benches, kept to a set order: UsePrivateFolders points the XDG folders at
 * a fresh temporary tree, StartApplication brings up the program with its main frame shown, and
 * each run then opens a query window, queues Execute with ExecuteOnceTheLoopRuns, and waits in
 * RunEventLoop. RunEventLoop polls a caller's condition on a 5 ms timer, and the longest gap
 * between ticks is the stall the benches report. MemoryPeak reads the process's resident memory
 * from /proc, and FillGrids drives a grid worker thread through the window's mailbox.
 */
#include "WindowBench.h"

#include "app/MainFrame.h"
#include "app/StartupChecks.h"
#include "app/TorvaneApp.h"
#include "common/CommandIds.h"
#include "editor/TorvaneDoc.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "query/ChildFrame.h"
#include "querycore/GridWorker.h"

#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace window_bench {

namespace {

using Clock = std::chrono::steady_clock;

// A stopped worker ends at its next row or result set.
constexpr std::chrono::seconds kStopLimit{30};

// Installed by StartApplication, it drops every assertion report, so asserts neither stop the
// bench nor print.
void QuietAssert(const wxString&, int, const wxString&, const wxString&, const wxString&) {}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const std::string& field)
{
    // Reads the status file line by line; atol stops at the " kB" suffix, so "VmRSS:   12345 kB"
    // gives 12345, and a missing field gives 0.
    std::ifstream status("/proc/self/status");
    const std::string prefix = field + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    return 0;
}

} // namespace

MemoryPeak::MemoryPeak()
{
    // Handing freed heap back first lowers the starting RSS; writing "5" to clear_refs resets
    // VmHWM to the current RSS, so AddedKb sees only the peak reached after this point.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    m_nStartKb = StatusKb("VmRSS");
}

long MemoryPeak::AddedKb() const
{
    // Clamped at zero; with 200,000 kB at start and a peak of 260,000 kB it gives 60,000.
    return std::max(StatusKb("VmHWM") - m_nStartKb, 0L);
}

long MemoryPeak::HeldKb() const
{
    // Unlike AddedKb this uses the current RSS, so it is what is still held now rather than the
    // highest reached.
    return std::max(StatusKb("VmRSS") - m_nStartKb, 0L);
}

std::filesystem::path UsePrivateFolders(const std::string& bench)
{
    std::string pattern = "/tmp/torvane-bench-" + bench + "-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, which is why it gets the string's own buffer; root
    // points into pattern.
    const char* root = mkdtemp(pattern.data());
    if (!root)
        throw std::runtime_error("no temporary folder");
    const std::filesystem::path base(root);
    for (const char* name : {"config", "data", "runtime"})
        std::filesystem::create_directories(base / name);
    // The runtime folder is made owner-only, the mode XDG requires of it.
    std::filesystem::permissions(base / "runtime", std::filesystem::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (base / "runtime").c_str(), 1);
    return base;
}

void StartApplication(int& argc, char** argv)
{
    // The program's command ids lie above the library's own range, which it asserts on.
    wxSetAssertHandler(QuietAssert);
    auto* app = new CTorvaneApp;
    // The instance is registered before wxEntryStart so the library initialises this application
    // object.
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv))
        throw std::runtime_error("no display");
    // SetActiveTarget hands back the previous target, which is freed here; log messages go to
    // stderr from now on.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // The program's windows always work inside its event loop; a catalog read that waits while
    // no loop is active takes it as the program ending and stops.
    static wxGUIEventLoop mainLoop;
    // Static, so the loop stays valid and active after this function returns.
    wxEventLoopBase::SetActive(&mainLoop);
    CSettingsStore::Get().WriteProfileInt("Configure", "Startup", 2);
    startup::Services services = startup::Services::Default();
    // The startup checks are told the grid is available, whatever the default check would find.
    services.gridAvailable = [] { return true; };
    app->SetStartupServices(services);
    app->SetCommandLine({});
    if (!app->InitInstance() || !app->GetMainFrame())
        throw std::runtime_error("the application did not start");
    Main().SetSize(1200, 800);
    Main().Show();
}

CMainFrame& Main()
{
    return *TheApp().GetMainFrame();
}

CChildFrame& OpenQueryWindow(const std::string& connectString)
{
    CMessageScript quiet;
    CTorvaneDoc* doc = Main().NewQueryWindow(wxString::FromUTF8(connectString));
    if (!doc || !QueryFrameOf(doc))
        throw std::runtime_error("the query window did not open");
    CChildFrame& frame = *QueryFrameOf(doc);
    frame.Raise();
    // Lets the events queued by opening and raising the window run before the bench works with it.
    wxYield();
    return frame;
}

void CloseQueryWindow(CChildFrame& frame)
{
    // The query text the bench typed is not the user's to save.
    frame.GetQueryDoc()->Modify(false);
    // Passing true forces the close, so no handler can veto it.
    frame.Close(true);
    // Yields at most 50 times while the main frame still counts connections; after that it returns
    // without an error.
    for (int i = 0; i < 50 && Main().GetConnectionCount() > 0; ++i)
        wxYield();
}

void ExecuteOnceTheLoopRuns(CChildFrame& frame, bool& started, std::chrono::steady_clock::time_point* pressedAt)
{
    // Queued, so Execute runs inside the loop that RunEventLoop starts afterwards; frame and
    // started are captured by reference and must outlive that loop. started is set only once
    // ProcessEvent has returned, so a tick checking started && !IsExecuting() cannot take a run
    // that has not begun for one that has ended.
    frame.CallAfter([&frame, &started, pressedAt] {
        if (pressedAt)
            *pressedAt = std::chrono::steady_clock::now();
        wxCommandEvent execute(wxEVT_MENU, ID_QUERY_EXECUTE);
        frame.GetEventHandler()->ProcessEvent(execute);
        started = true;
    });
}

std::chrono::seconds DeadlineFor(long rows)
{
    // 120 s plus 1 s per 5,000 rows: 1,000,000 rows give 320 s, and negative counts count as 0.
    return std::chrono::seconds(120 + std::max(rows, 0L) / 5000);
}

double RunEventLoop(const std::function<bool()>& onTick, std::chrono::seconds limit, const std::string& what)
{
    wxGUIEventLoop loop;
    wxTimer ticker;
    const Clock::time_point deadline = Clock::now() + limit;
    Clock::time_point lastTick = Clock::now();
    double longestGap = 0;
    bool overdue = false;
    // The deadline is only checked on a tick where onTick returned false, so a run that finishes
    // on that tick still counts as done.
    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const auto now = Clock::now();
        longestGap = std::max(longestGap, std::chrono::duration<double, std::milli>(now - lastTick).count());
        lastTick = now;
        if (onTick()) {
            loop.Exit();
        } else if (now >= deadline) {
            overdue = true;
            loop.Exit();
        }
    });
    ticker.Start(5);
    loop.Run();
    ticker.Stop();
    // Thrown only after the loop has exited and the timer has stopped, so no tick fires once this
    // frame is gone.
    if (overdue)
        throw std::runtime_error(what + " did not end within " + std::to_string(limit.count()) + " s");
    return longestGap;
}

FillTimes FillGrids(CChildFrame& frame, const std::string& select, std::chrono::seconds limit,
                    const std::function<bool()>& onTick, const std::string& waitingFor)
{
    // What the worker leaves behind is shared with it: a worker that does not stop when told
    // outlives this call.
    struct Outcome {
        std::atomic<bool> done{false};
        std::string error;
        Clock::time_point firstFetch{}, end{};
    };
    // Held by shared pointer and copied into the worker, so a detached worker still writes into
    // live memory.
    const auto outcome = std::make_shared<Outcome>();
    // A run state of the bench's own on the window's mailbox: the grids arrive as a run's do.
    const auto state = std::make_shared<CQueryRunState>(frame.GetMailbox().shared_from_this());
    ado::ConnectionPtr connection = frame.Connection().m_pConnection;
    state->BeginRun(connection);
    CGridWorker::Options options;
    options.multipleResults = frame.Connection().m_bMultipleResults != 0;
    options.measures = frame.GridMeasures();

    FillTimes times;
    times.start = Clock::now();
    std::thread worker([outcome, state, connection, options, select] {
        try {
            _variant_t affected;
            ado::RecordsetPtr rs = connection->Execute(select, &affected, ado::adCmdText);
            outcome->firstFetch = Clock::now();
            CGridWorker grids(state, options);
            grids.Run(rs, affected);
        } catch (const _com_error& e) {
            outcome->error = e.Description();
        } catch (const std::exception& e) {
            outcome->error = e.what();
        }
        outcome->end = Clock::now();
        outcome->done = true;
        // Wakes the idle handling so the loop runs without waiting for outside events.
        wxWakeUpIdle();
    });
    try {
        // onTick is only asked once the worker is done, so waitingFor can be something the
        // worker's results bring in later.
        times.longestStallMs = RunEventLoop([&] { return outcome->done && onTick(); }, limit, "the grid fill");
    } catch (const std::runtime_error& e) {
        const std::string failure =
            e.what() + std::string(outcome->done ? ": its worker had ended, " + waitingFor + " had not come"
                                                 : ": its worker was still filling");
        // The worker is asked to stop and given kStopLimit to end; if it does not, it is detached
        // rather than joined, so the throw is not held up by a worker that never ends.
        state->RequestStop();
        try {
            RunEventLoop([&] { return outcome->done.load(); }, kStopLimit, "the stopped worker");
            worker.join();
        } catch (const std::runtime_error&) {
            worker.detach();
        }
        state->EndRun();
        throw std::runtime_error(failure);
    }
    worker.join();
    state->EndRun();
    if (!outcome->error.empty())
        throw std::runtime_error("grid fill: " + outcome->error);
    times.firstFetch = outcome->firstFetch;
    times.end = outcome->end;
    return times;
}

} // namespace window_bench
