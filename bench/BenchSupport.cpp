/*
 * Runs external programs as child processes and measures their wall time on the steady clock and
 * their peak resident memory from wait4's usage record, keeping their standard error in a
 * temporary file. Run, RunOnDisplay and Best all go through Spawn. ScratchPostgres builds psql
 * command lines with PsqlOn and runs them with Run to create, fill and drop a database.
 * EnsureDisplay starts the program again under xvfb-run when DISPLAY is unset.
 */
#include "BenchSupport.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

long BenchRows()
{
    const char* rows = std::getenv("TORVANE_BENCH_ROWS");
    // A value that is not a number makes atol return 0.
    return rows ? std::atol(rows) : 1000000;
}

namespace {

Measure Spawn(const std::vector<std::string>& args, const std::string& outPath, const std::string& inPath,
              bool mustSucceed, bool keepDisplay)
{
    // mkstemp needs a writable array: it replaces the XXXXXX in place with a unique suffix and
    // opens that file.
    char errPath[] = "/tmp/torvane-bench-stderr.XXXXXX";
    int errFd = mkstemp(errPath);
    // The clock starts before fork, so fork and exec time are part of the measure.
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(inPath.c_str(), O_RDONLY);
        dup2(in, STDIN_FILENO);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        // Without DISPLAY and WAYLAND_DISPLAY the child cannot reach the display of this process.
        if (!keepDisplay) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails; 127 then comes back as the exit status.
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    wait4(pid, &status, 0, &usage);
    Measure m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKb = usage.ru_maxrss;
    std::string errors;
    char buf[4096];
    // The child wrote through a descriptor it shares with this process, which leaves the offset at
    // the end, so it is rewound before reading.
    lseek(errFd, 0, SEEK_SET);
    for (ssize_t n; (n = read(errFd, buf, sizeof buf)) > 0;)
        errors.append(buf, static_cast<size_t>(n));
    close(errFd);
    unlink(errPath);
    // A non-zero exit or death by a signal both throw; status is the raw wait status.
    if (mustSucceed && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
        throw std::runtime_error(fmt::format("{} failed (status {}):\n{}", args.front(), status, errors));
    m.status = status;
    m.errors = std::move(errors);
    return m;
}

} // namespace

Measure Run(const std::vector<std::string>& args, const std::string& outPath, const std::string& inPath,
            bool mustSucceed)
{
    return Spawn(args, outPath, inPath, mustSucceed, false);
}

Measure RunOnDisplay(const std::vector<std::string>& args)
{
    return Spawn(args, "/dev/null", "/dev/null", true, true);
}

Measure Best(const std::vector<std::string>& args, const std::string& outPath, const std::string& inPath)
{
    Measure best;
    // Any real run is faster, so the first run always sets the time.
    best.seconds = 1e300;
    for (int i = 0; i < 3; ++i) {
        Measure m = Run(args, outPath, inPath);
        best.seconds = std::min(best.seconds, m.seconds);
        best.peakKb = std::max(best.peakKb, m.peakKb);
    }
    return best;
}

ScratchPostgres::ScratchPostgres(const std::string& connect, const std::string& name,
                                 const std::vector<std::string>& fill)
    : m_port(std::getenv("TORVANE_PG_PORT") ? std::getenv("TORVANE_PG_PORT") : "5432"), m_name(name), m_connect(connect)
{
    // The scratch database does not exist yet, so it is made from the postgres database;
    // ON_ERROR_STOP turns a failed statement into a non-zero exit that Run throws on.
    Run(PsqlOn("postgres", {"-c", "CREATE DATABASE " + m_name}));
    std::vector<std::string> args;
    for (const auto& statement : fill)
        args.insert(args.end(), {"-c", statement});
    Run(PsqlOn(m_name, args));
    size_t at = m_connect.find("Database=postgres");
    if (at != std::string::npos)
        m_connect.replace(at, 17, "Database=" + m_name);
}

ScratchPostgres::~ScratchPostgres()
{
    try {
        Run(PsqlOn("postgres", {"-c", "DROP DATABASE " + m_name}));
    } catch (const std::exception&) {
        // The cluster is thrown away with the run; a database left behind costs nothing.
    }
}

std::vector<std::string> ScratchPostgres::PsqlOn(const std::string& database, const std::vector<std::string>& args) const
{
    std::vector<std::string> command = {"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1",
                                        "-p", m_port, "-U", "torvane", "-d", database};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

namespace window_bench {

void EnsureDisplay(int argc, char** argv)
{
    if (std::getenv("DISPLAY"))
        return;
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1600x1000x24")};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    // On success execvp never returns; the rerun finds DISPLAY set and returns at once.
    execvp(args[0], args.data());
    throw std::runtime_error("no display, and xvfb-run did not start");
}

} // namespace window_bench
