// What the command-line benchmarks share: running a program while measuring its wall time and
// peak memory, the best of three runs, a row of the printed table, and spans in seconds.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct Measure {
    double seconds = 0;
    long peakKb = 0;
    int status = 0;     // as wait gives it
    std::string errors; // the standard error
};

struct Row {
    std::string driver, tool;
    long rows;
    Measure m;
};

// A measured span in seconds, as the tables print it.
inline double Seconds(std::chrono::steady_clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

// The row count of a benchmark: TORVANE_BENCH_ROWS when set, else 1,000,000.
long BenchRows();

// Runs a program without a display, its standard input from inPath and its standard output into
// outPath; wall time and peak resident memory. Its standard error is shown only when it fails
// (thrown as std::runtime_error), unless mustSucceed is false: a run meant to fail (a time-out)
// comes back with its status and standard error.
Measure Run(const std::vector<std::string>& args, const std::string& outPath = "/dev/null",
            const std::string& inPath = "/dev/null", bool mustSucceed = true);

// The same with the display of this process kept, for programs that open windows.
Measure RunOnDisplay(const std::vector<std::string>& args);

// The best time of three runs, with the largest peak memory seen.
Measure Best(const std::vector<std::string>& args, const std::string& outPath = "/dev/null",
             const std::string& inPath = "/dev/null");

// A scratch database on the benchmarks' PostgreSQL cluster (TORVANE_PG_CONNECT, TORVANE_PG_PORT),
// made with psql, filled by the given statements and dropped again when the object goes.
class ScratchPostgres {
public:
    ScratchPostgres(const std::string& connect, const std::string& name, const std::vector<std::string>& fill);
    ~ScratchPostgres();
    ScratchPostgres(const ScratchPostgres&) = delete;
    ScratchPostgres& operator=(const ScratchPostgres&) = delete;

    // The cluster's connect string pointed at the scratch database.
    const std::string& ConnectString() const { return m_connect; }
    // A psql command line on the scratch database with the given arguments after it.
    std::vector<std::string> Psql(const std::vector<std::string>& args) const { return PsqlOn(m_name, args); }

private:
    std::vector<std::string> PsqlOn(const std::string& database, const std::vector<std::string>& args) const;

    std::string m_port;
    std::string m_name;
    std::string m_connect;
};

namespace window_bench {

// Runs this program again under xvfb-run when there is no display; returns when there is one.
void EnsureDisplay(int argc, char** argv);

} // namespace window_bench
