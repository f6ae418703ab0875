// Time-out benchmark: how promptly the time-outs of a query window end what they limit, beside
// the tool a user would pick instead, in one run:
//   - query time-out 2 s on "SELECT pg_sleep(10)" in a query window, against psql with
//     statement_timeout at 2 s;
//   - query time-out 2 s on a runaway recursive SQLite query in a query window, against the
//     sqlite3 shell stopped by "timeout 2";
//   - login time-out 2 s (the New Connections setting, through the connect path of a query
//     window) against a port that accepts and never answers, against psql with connect_timeout 2.
// Each must end at most 0.5 s after its time-out and 0.3 s after the other tool; the bench
// fails when one does not.
//
// Environment: TORVANE_PG_CONNECT and TORVANE_PG_PORT (set by scripts/bench.sh). Without a
// display it runs itself under xvfb-run.
#include "BenchSupport.h"
#include "WindowBench.h"
#include "common/SettingsTable.h"
#include "editor/QryView.h"
#include "platform/SettingsStore.h"
#include "query/ChildFrame.h"
#include "query/ResultView.h"
#include "querycore/QuerySession.h"

#include <fmt/format.h>
#include <wx/stc/stc.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeout = 2;
constexpr double kAfterTimeout = 0.5;
constexpr double kAfterPeer = 0.3;

const char* const kRunaway = "with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c";

// The query in a new query window with the window's query time-out set, from Execute until the
// run has ended; the run must end with the time-out's error.
double RunInWindow(const std::string& connectString, const std::string& sql)
{
    CChildFrame& frame = window_bench::OpenQueryWindow(connectString);
    if (!frame.SetCommandTimeout(kTimeout))
        throw std::runtime_error("the window did not take the time-out");
    frame.GetQueryView()->GetEditCtrl()->SetText(sql);
    bool started = false;
    Clock::time_point start;
    window_bench::ExecuteOnceTheLoopRuns(frame, started, &start);
    window_bench::RunEventLoop([&] { return started && !frame.IsExecuting(); }, std::chrono::seconds(60),
                               "the run in the query window");
    const double seconds = Seconds(Clock::now() - start);
    const wxString messages = frame.GetResultView()->GetText();
    if (!messages.Lower().Contains("timeout"))
        throw std::runtime_error("the run ended without the time-out's error: " + messages.utf8_string());
    window_bench::CloseQueryWindow(frame);
    return seconds;
}

// A port on 127.0.0.1 that accepts connections (the system completes them) and never answers.
class SilentPort {
public:
    SilentPort()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_socket, 16) != 0 || getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no port to listen on");
        m_port = ntohs(address.sin_port);
    }
    ~SilentPort() { close(m_socket); }
    int Port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// Opens a connection as a query window does (a new connection, the login time-out of the
// settings, then Open); the open must fail.
double ConnectAsWindow(const std::string& connectString)
{
    settings::WriteInt(settings::LoginTimeOut, kTimeout);
    CConnectionInfo info(CSettingsStore::Get());
    CQuerySession session(info);
    session.CreateConnection();
    const auto start = Clock::now();
    try {
        info.m_pConnection->Open(connectString);
    } catch (const _com_error&) {
        return Seconds(Clock::now() - start);
    }
    throw std::runtime_error("the connection opened");
}

struct Line {
    std::string what, peer;
    double window = 0, peerSeconds = 0;
};

bool Report(const Line& line)
{
    const bool ok = line.window <= kTimeout + kAfterTimeout && line.window <= line.peerSeconds + kAfterPeer;
    fmt::print("{:<34} {:<30} {:>9.2f} {:>9.2f} {:>9.2f}  {}\n", line.what, line.peer, line.window, line.peerSeconds,
               line.window / line.peerSeconds, ok ? "ok" : "MISSED");
    return ok;
}

} // namespace

int main(int argc, char** argv)
try {
    window_bench::EnsureDisplay(argc, argv);
    const std::filesystem::path folder = window_bench::UsePrivateFolders("timeout");
    window_bench::StartApplication(argc, argv);

    fmt::print("Time-outs of {} s: a query window (its query time-out, its login time-out) against the tool a user "
               "would pick instead\n\n",
               kTimeout);
    fmt::print("{:<34} {:<30} {:>9} {:>9} {:>9}\n", "what", "against", "Torvane s", "other s", "ratio");
    fmt::print("{:<34} {:<30} {:>9} {:>9} {:>9}\n", "(goal)", "", fmt::format("<= {:.1f}", kTimeout + kAfterTimeout),
               "", "");
    bool ok = true;

    const std::string file = (folder / "bench.db").string();
    Run({"sqlite3", file, "CREATE TABLE t (x integer)"});
    Line sqlite{"SQLite runaway recursive query", "timeout 2 sqlite3"};
    sqlite.peerSeconds = Run({"timeout", std::to_string(kTimeout), "sqlite3", file, kRunaway}, "/dev/null",
                             "/dev/null", false)
                             .seconds;
    sqlite.window = RunInWindow("Driver=SQLite3;Database=" + file + ";", kRunaway);
    ok = Report(sqlite) && ok;

    if (const char* pg = std::getenv("TORVANE_PG_CONNECT")) {
        const std::string port = std::getenv("TORVANE_PG_PORT") ? std::getenv("TORVANE_PG_PORT") : "5432";
        Line sleep{"PostgreSQL SELECT pg_sleep(10)", "psql, statement_timeout 2 s"};
        const Measure psql = Run({"env", fmt::format("PGOPTIONS=-c statement_timeout={}", kTimeout * 1000), "psql",
                                  "-X", "-q", "-h", "127.0.0.1", "-p", port, "-U", "torvane", "-d", "postgres", "-c",
                                  "SELECT pg_sleep(10)"},
                                 "/dev/null", "/dev/null", false);
        if (psql.errors.find("statement timeout") == std::string::npos)
            throw std::runtime_error("psql ended otherwise: " + psql.errors);
        sleep.peerSeconds = psql.seconds;
        sleep.window = RunInWindow(pg, "SELECT pg_sleep(10)");
        ok = Report(sleep) && ok;

        SilentPort silent;
        Line login{"PostgreSQL login, silent port", "psql, connect_timeout 2"};
        login.peerSeconds =
            Run({"psql", "-X", "-q", "-w",
                 fmt::format("host=127.0.0.1 port={} dbname=postgres user=torvane connect_timeout={}", silent.Port(),
                             kTimeout),
                 "-c", "SELECT 1"},
                "/dev/null", "/dev/null", false)
                .seconds;
        login.window = ConnectAsWindow(
            fmt::format("Driver={{PostgreSQL Unicode}};Server=127.0.0.1;Port={};Database=postgres;Uid=torvane;Pwd=;",
                        silent.Port()));
        ok = Report(login) && ok;
    } else {
        fmt::print(stderr, "TORVANE_PG_CONNECT is not set: PostgreSQL is left out (scripts/bench.sh sets it)\n");
    }
    std::filesystem::remove_all(folder);
    fmt::print("\nTorvane: from Execute until the run has ended with the time-out's error, or from Open until it "
               "failed; ratio: Torvane / other\n");
    std::fflush(stdout);
    // The windows go with the process; their teardown is not part of the measure.
    _exit(ok ? 0 : 1);
} catch (const std::exception& e) {
    std::fflush(stdout);
    fmt::print(stderr, "bench_timeout: {}\n", e.what());
    return 1;
}
