// Closing many query windows: the Windows dialog (opened, every row chosen with Ctrl+A, Close
// Window(s)) against Disconnect All, on 200 SQLite and 50 PostgreSQL windows each, in the same
// run. Prints the ratio the dialog is held to:
//   - dialog time / Disconnect All time   (goal <= 1.2)
// Each time runs from the command until every window and its connection are gone.
//
// Environment: TORVANE_PG_CONNECT names the PostgreSQL cluster (scripts/bench.sh sets it);
// without it the PostgreSQL windows are left out. Without a display it runs itself under xvfb-run.
#include "BenchSupport.h"
#include "WindowBench.h"
#include "app/MainFrame.h"
#include "app/WindowsDlg.h"

#include <fmt/format.h>
#include <wx/app.h>
#include <wx/listctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSqliteWindows = 200;
constexpr int kPostgresWindows = 50;

struct Connections {
    std::string sqlite;
    std::string postgres; // empty without a cluster
};

int OpenWindows(const Connections& connect)
{
    for (int i = 0; i < kSqliteWindows; ++i)
        window_bench::OpenQueryWindow(connect.sqlite);
    if (!connect.postgres.empty())
        for (int i = 0; i < kPostgresWindows; ++i)
            window_bench::OpenQueryWindow(connect.postgres);
    return static_cast<int>(window_bench::Main().GetConnectionCount());
}

// The windows closed are destroyed at the next idle time: that is part of the close.
void FinishClosing()
{
    for (int i = 0; i < 100 && wxTheApp->ProcessIdle(); ++i) {
    }
    if (window_bench::Main().GetConnectionCount() != 0)
        throw std::runtime_error("query windows were left open");
}

double CloseWithDialog()
{
    const auto start = Clock::now();
    CWindowsDlg dialog(window_bench::Main());
    dialog.CallAfter([&dialog] {
        // As Ctrl+A chooses every row, then Close Window(s).
        wxListCtrl& list = *dialog.GetList();
        for (long row = 0; row < list.GetItemCount(); ++row)
            list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        dialog.OnCloseWindows();
    });
    dialog.ShowModal();
    FinishClosing();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double CloseWithDisconnectAll()
{
    const auto start = Clock::now();
    window_bench::Main().CloseAll();
    FinishClosing();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
try {
    window_bench::EnsureDisplay(argc, argv);
    const std::filesystem::path folder = window_bench::UsePrivateFolders("windows_dialog");
    window_bench::StartApplication(argc, argv);

    const std::string file = (folder / "bench.db").string();
    Run({"sqlite3", file, "CREATE TABLE t (a INTEGER);"});
    Connections connect;
    connect.sqlite = "Driver=SQLite3;Database=" + file + ";";
    if (const char* pg = std::getenv("TORVANE_PG_CONNECT"))
        connect.postgres = pg;

    // Each way twice, alternating, the best time of each kept.
    double dialog = 0;
    double disconnectAll = 0;
    int windows = 0;
    for (int round = 0; round < 2; ++round) {
        windows = OpenWindows(connect);
        const double d = CloseWithDialog();
        if (OpenWindows(connect) != windows)
            throw std::runtime_error("the second set of windows did not all open");
        const double a = CloseWithDisconnectAll();
        dialog = round == 0 ? d : std::min(dialog, d);
        disconnectAll = round == 0 ? a : std::min(disconnectAll, a);
    }

    fmt::print("Closing query windows: {} SQLite and {} PostgreSQL windows closed with the Windows dialog "
               "against Disconnect All\n",
               kSqliteWindows, connect.postgres.empty() ? 0 : kPostgresWindows);
    fmt::print("{:<9} {:>16} {:>10} {:>10}\n", "windows", "Disconnect All s", "dialog s", "ratio");
    fmt::print("{:<9} {:>16} {:>10} {:>10}\n", "(goal)", "", "", "<= 1.2");
    fmt::print("{:<9} {:>16.2f} {:>10.2f} {:>10.2f}\n", windows, disconnectAll, dialog, dialog / disconnectAll);
    fmt::print("\ndialog: from opening it until every chosen window and its connection are gone; the best of two "
               "runs each\n");
    return 0;
} catch (const std::exception& e) {
    fmt::print(stderr, "bench_windows_dialog: {}\n", e.what());
    return 1;
}
