// The program's command line end to end: the program itself runs as a subprocess, without a
// display (as on a server or in CI) and under Xvfb, against SQLite and PostgreSQL. Checked are
// its exit status, the files it writes and what it says on standard error.
#include "ado/Ado.h"
#include "querycore/DataLinkFile.h"
#include "tests/persist/AdtgReader.h"
#include "tests/persist/RowsetXmlReader.h"
#include "tests/support/GermanLocale.h"
#include "tests/support/SilentServer.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestTiming.h"
#include "tests/support/WindowManager.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <thread>
#include <utility>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using torvane::test::DatabaseTest;
using torvane::test::FileBytes;
using torvane::test::NewTempPath;
using torvane::test::SilentServer;
using torvane::test::Names;
using torvane::test::WriteFile;

namespace {

struct Outcome {
    int status = -1; // the exit status; -1 when it did not end in time (it is then killed)
    std::string errors;
};

// Where the program's standard error (and, when not a file, standard output) goes.
enum class Streams {
    File,       // a file, read into Outcome::errors
    Closed,     // as with 2>&-
    BrokenPipe, // a pipe whose reader has gone, as with 2>&1 | head -1 once head has ended
    Unread,     // a pipe of one page whose reader reads nothing, as a stalled pager's
};

// Runs the program with the arguments, with or without the display of this process.
// whileRunning is called every few milliseconds with the process id until the program ends.
// Unless streams is File, errors stays empty. environment is set in the program's environment
// on top of this process's.
Outcome RunProgram(const std::vector<std::string>& args, bool display,
                   std::chrono::seconds timeout = 60s,
                   const std::function<void(pid_t)>& whileRunning = nullptr, Streams streams = Streams::File,
                   const std::vector<std::pair<std::string, std::string>>& environment = {})
{
    const std::string errPath = NewTempPath(".stderr");
    int unread[2] = {-1, -1};
    if (streams == Streams::Unread && pipe2(unread, O_CLOEXEC) == 0)
        fcntl(unread[1], F_SETPIPE_SZ, 4096);
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        if (streams == Streams::Closed)
            close(STDERR_FILENO);
        // As a shell starts it, whatever this process does with the signal.
        signal(SIGPIPE, SIG_DFL);
        int pipeEnds[2];
        if (streams == Streams::BrokenPipe && pipe(pipeEnds) == 0) {
            close(pipeEnds[0]);
            dup2(pipeEnds[1], STDOUT_FILENO);
            dup2(pipeEnds[1], STDERR_FILENO);
            close(pipeEnds[1]);
        }
        if (streams == Streams::Unread)
            dup2(unread[1], STDERR_FILENO);
        if (!display) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(TORVANE_PROGRAM)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(TORVANE_PROGRAM, argv.data());
        _exit(127);
    }
    if (unread[1] >= 0)
        close(unread[1]);
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + torvane::test::Scaled(timeout);
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        if (whileRunning)
            whileRunning(pid);
        std::this_thread::sleep_for(10ms);
    }
    if (unread[0] >= 0)
        close(unread[0]);
    outcome.errors = FileBytes(errPath);
    return outcome;
}

const char* const kLaterFile = "_[0-9A-Fa-f]{8}_[0-9A-Fa-f]{4}_[0-9A-Fa-f]{4}_[0-9A-Fa-f]{4}_[0-9A-Fa-f]{12}";

class CommandLineRunTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Exec("CREATE TABLE items (id integer, name varchar(40), price decimal(8,2))");
        Exec("INSERT INTO items VALUES (1, 'plain', 2.50)");
        Exec("INSERT INTO items VALUES (2, 'comma, and \"quotes\"', NULL)");
        Exec("INSERT INTO items VALUES (3, NULL, 10.00)");
        m_folder = NewTempPath("-cmdline");
        fs::create_directory(m_folder);
        m_input = m_folder / "in.sql";
        WriteFile(m_input, "SELECT id, name, price FROM items ORDER BY id\r\nGO\r\n"
                           "UPDATE items SET id = id WHERE id < 3\r\nGO\r\nSELECT 'second' AS what\r\n");
    }
    std::string Connect() const { return "Provider=MSDASQL;" + ConnectionString(); }
    std::string Out(const std::string& name) const { return (m_folder / "out" / name).string(); }

    fs::path m_folder;
    fs::path m_input;
};

TEST_P(CommandLineRunTest, WithoutADisplayTheBatchRunWritesItsFilesAndSaysSo)
{
    const Outcome outcome = RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out("r.csv")}, false);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    // The expected file: a comma between fields (no -d given), quotes where a value needs them,
    // CR LF line ends.
    // SQLite keeps the decimals as floating-point numbers.
    EXPECT_EQ(FileBytes(Out("r.csv")), std::string("id,name,price\r\n") +
                                           (IsSqlite() ? "1,plain,2.5\r\n" : "1,plain,2.50\r\n") +
                                           "2,\"comma, and \"\"quotes\"\"\",\r\n" +
                                           (IsSqlite() ? "3,,10\r\n" : "3,,10.00\r\n"));
    const std::vector<std::string> names = Names(m_folder / "out");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(std::regex_match(names[1], std::regex(std::string("r") + kLaterFile + "\\.csv"))) << names[1];
    EXPECT_EQ(FileBytes(m_folder / "out" / names[1]), "what\r\nsecond\r\n");
    EXPECT_EQ(outcome.errors, "Saved " + Out("r.csv") + " successfully.\n\n(2 row(s) affected)\n\nSaved " +
                                  Out(names[1]) + " successfully.\nQuery batch completed\n");
}

// A run without a display must not wait for the window toolkit to load: the dynamic loader's
// own list of the files it opened names none of the toolkit's libraries, for a plain run and for
// one that makes the workbook. Nor for the libraries of commands it does not use: the plain run
// opens neither the workbook writer nor the XML libraries, which the workbook run opens when it
// makes the workbook.
TEST_P(CommandLineRunTest, WithoutADisplayNoWindowToolkitLibraryIsLoaded)
{
#ifdef TORVANE_SANITIZED
    GTEST_SKIP() << "the sanitizer build's cast checks link the window toolkit's type information";
#endif
    const fs::path log = m_folder / "loaded";
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, std::vector<std::string>{"-q", "1"}}) {
        SCOPED_TRACE(extra.empty() ? "plain" : "workbook");
        fs::remove_all(log);
        fs::create_directory(log);
        setenv("LD_DEBUG", "files", 1);
        setenv("LD_DEBUG_OUTPUT", (log / "ld").c_str(), 1);
        std::vector<std::string> args{"-C", Connect(), "-i", m_input.string(), "-o", Out("r.csv")};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome outcome = RunProgram(args, false);
        unsetenv("LD_DEBUG");
        unsetenv("LD_DEBUG_OUTPUT");
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        std::string loaded;
        for (const auto& entry : fs::directory_iterator(log))
            loaded += FileBytes(entry.path());
        ASSERT_NE(loaded.find("libtorvane_ado"), std::string::npos) << "the loader wrote no list";
        for (const char* toolkit : {"libgtk", "libgdk", "libwx_gtk", "libtorvane_platform.so", "libcups"})
            EXPECT_EQ(loaded.find(toolkit), std::string::npos) << toolkit;
        for (const char* rare : {"libxml2", "libxslt"})
            EXPECT_EQ(loaded.find(rare), std::string::npos) << rare;
        EXPECT_EQ(loaded.find("libxlsxwriter") != std::string::npos, !extra.empty());
    }
}

TEST_P(CommandLineRunTest, EachOutputFormat)
{
    struct Case {
        std::vector<std::string> extra;
        const char* file;
    } cases[] = {
        {{}, "r.xml"}, {{}, "R.XML"}, {{}, "r.adtg"}, {{"-d", "\\t"}, "r.txt"}, {{"-d", ";;"}, "r.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args{"-C", Connect(), "-i", m_input.string(), "-o", Out(c.file), "-q", "0"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Outcome outcome = RunProgram(args, false);
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        const std::string bytes = FileBytes(Out(c.file));
        const std::string name = c.file;
        if (name == "r.xml" || name == "R.XML") {
            const auto rowset = torvane::test::ReadRowsetXml(bytes);
            ASSERT_EQ(rowset.rows.size(), 3u);
            EXPECT_EQ(rowset.rows[1][1].value_or("<null>"), "comma, and \"quotes\"");
            EXPECT_FALSE(rowset.rows[1][2].has_value());
        } else if (name == "r.adtg") {
            const auto document = torvane::test::ReadAdtg(bytes);
            ASSERT_EQ(document.rows.size(), 3u);
            EXPECT_EQ(document.rows[0][1].ToString(), "plain");
            EXPECT_TRUE(document.rows[2][1].IsNull());
        } else if (name == "r.txt") {
            EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), "id\tname\tprice");
        } else {
            EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), "id;;name;;price");
        }
    }
}

// The files and messages of a run are the same bytes under a German user's locale (decimal
// comma, day.month.year dates) as under the C locale, with a display and without: numbers,
// dates and times of the database keep their own forms.
TEST_P(CommandLineRunTest, UnderAGermanLocaleTheFilesAreTheSameBytes)
{
    Exec("CREATE TABLE measures (id integer, ratio double precision, amount decimal(10,3), day date, "
         "at timestamp, small real)");
    Exec("INSERT INTO measures VALUES (1, 1.5, 1234.567, '2024-03-01', '2024-03-01 10:20:30', 0.25)");
    Exec("INSERT INTO measures VALUES (2, -0.000125, -987654.321, '1999-12-31', '1999-12-31 23:59:59', -2.5)");
    Exec("INSERT INTO measures VALUES (3, 12345678.875, 0.5, NULL, NULL, 1e10)");
    WriteFile(m_input, "SELECT id, ratio, amount, day, at, small, ratio * 2 AS twice, 2.75 AS literal "
                       "FROM measures ORDER BY id\r\n");
    const std::vector<std::pair<std::string, std::string>> german = torvane::test::GermanLocaleEnvironment();
    const std::vector<std::pair<std::string, std::string>> c = {{"LC_ALL", "C"}};
    for (const char* file : {"r.csv", "r.xml"}) {
        std::optional<std::string> first;
        for (bool display : {false, true}) {
            // The messages go to standard error without a display only; with one, to the window.
            std::optional<std::string> firstErrors;
            for (const auto* environment : {&c, &german}) {
                SCOPED_TRACE(std::string(file) + (display ? " with a display" : " without a display") +
                             (environment == &german ? " under de_DE.UTF-8" : " under C"));
                fs::remove_all(m_folder / "out");
                const Outcome outcome = RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out(file), "-q", "0"},
                                                   display, 60s, nullptr, Streams::File, *environment);
                ASSERT_EQ(outcome.status, 0) << outcome.errors;
                const std::string bytes = FileBytes(Out(file));
                if (!firstErrors) {
                    firstErrors = outcome.errors;
                } else {
                    EXPECT_EQ(outcome.errors, *firstErrors);
                }
                if (!first) {
                    first = bytes;
                    // The run under C is the reference; it holds the numbers in their C forms.
                    EXPECT_NE(bytes.find("1.5"), std::string::npos) << bytes;
                    EXPECT_NE(bytes.find("1234.567"), std::string::npos) << bytes;
                    continue;
                }
                EXPECT_EQ(bytes, *first);
            }
        }
    }
}

TEST_P(CommandLineRunTest, HeadersHoldingDotsAreWrittenWhole)
{
    WriteFile(m_input, "SELECT 1 AS \"x.y\", 2 AS \"..\", name AS \"items.name\" FROM items WHERE id = 1\r\n");
    const Outcome outcome = RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out("r.csv")}, false);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(FileBytes(Out("r.csv")), "x.y,..,items.name\r\n1,2,plain\r\n");
}

TEST_P(CommandLineRunTest, WithQTheRunPublishesOrMakesTheWorkbookWithoutOpeningAnything)
{
    // XML: both files linked to one stylesheet named after the first; an upper-case extension
    // gets its stylesheet beside it, never over it.
    Outcome outcome = RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out("R.XML"), "-q"}, false);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    std::vector<std::string> names = Names(m_folder / "out");
    ASSERT_EQ(names.size(), 3u) << outcome.errors;
    EXPECT_EQ(names[0], "R.XML");
    EXPECT_EQ(names[1], "R.xsl");
    const std::string link = "<?xml-stylesheet type=\"text/xsl\" href=\"R.xsl\"?>\r\n";
    for (const std::string& name : {names[0], names[2]}) {
        const std::string bytes = FileBytes(Out(name));
        ASSERT_EQ(bytes.substr(0, link.size()), link) << name;
        EXPECT_NO_THROW(torvane::test::ReadRowsetXml(bytes.substr(link.size()))) << name;
    }
    EXPECT_NE(FileBytes(Out("R.xsl")).find("<title>in.sql</title>"), std::string::npos);
    EXPECT_TRUE(outcome.errors.ends_with("successfully.\n\nPublished " + Out(names[2]) +
                                         " successfully.\nQuery batch completed\n"))
        << outcome.errors;

    // Delimited text: the last file of the run gets its workbook; the delimited files stay.
    fs::remove_all(m_folder / "out");
    outcome = RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out("r.csv"), "-q", "1"}, false);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    names = Names(m_folder / "out");
    ASSERT_EQ(names.size(), 3u) << outcome.errors;
    const std::string workbook = names[1].substr(0, names[1].size() - 4) + ".xlsx";
    EXPECT_EQ(names[2], workbook);
    EXPECT_TRUE(outcome.errors.ends_with("\n\nExported " + Out(workbook) +
                                         " to Excel successfully.\nQuery batch completed\n"))
        << outcome.errors;
}

TEST_P(CommandLineRunTest, TextThatIsNotUtf8FailsTheWorkbookAndKeepsTheDelimitedFile)
{
    if (!IsSqlite())
        GTEST_SKIP() << "PostgreSQL keeps only valid UTF-8";
    WriteFile(m_input, "SELECT CAST(x'66ff6f' AS text) AS s");
    const Outcome outcome = RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out("r.csv"), "-q", "1"}, false);
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    EXPECT_EQ(Names(m_folder / "out"), (std::vector<std::string>{"r.csv"}));
    EXPECT_EQ(FileBytes(Out("r.csv")), "s\r\nf\xFFo\r\n");
    EXPECT_NE(outcome.errors.find("'" + Out("r.csv") + "'.\nLine 2, field 1 holds a byte sequence that is not valid "
                                                       "UTF-8. The workbook was not written."),
              std::string::npos)
        << outcome.errors;
    EXPECT_EQ(outcome.errors.find("successfully.\nQuery batch completed"), std::string::npos) << outcome.errors;
}

TEST_P(CommandLineRunTest, AFailedBatchIsTheRunsExitStatus)
{
    WriteFile(m_input, "SELECT id FROM items\nGO\nSELECT * FROM no_such_table\nGO\nSELECT 'never' AS n\n");
    const Outcome outcome = RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out("r.csv")}, false);
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    // The batch before the error is saved; the error stops the rest.
    EXPECT_EQ(Names(m_folder / "out"), (std::vector<std::string>{"r.csv"}));
    EXPECT_TRUE(outcome.errors.starts_with("Saved " + Out("r.csv") + " successfully.\n\n<eb1>")) << outcome.errors;
    EXPECT_NE(outcome.errors.find("no_such_table"), std::string::npos) << outcome.errors;
    EXPECT_TRUE(outcome.errors.ends_with("</eb1>\nQuery batch completed with errors\n")) << outcome.errors;
}

TEST_P(CommandLineRunTest, AStopLeavesNoFileBehind)
{
    WriteFile(m_input, IsSqlite() ? "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 50000000) "
                                    "SELECT x, 'text ' || x FROM c"
                                  : "SELECT x, 'text ' || x FROM generate_series(1, 10000000) x");
    // Ctrl+C, kill, and the terminal going away.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const char* file : {"stop.csv", "stop.xml"}) {
            SCOPED_TRACE(std::string(file) + " " + strsignal(signal));
            bool sent = false;
            const auto stopOnceWriting = [&](pid_t pid) {
                if (!sent && torvane::test::IsWritingIn(pid, m_folder / "out")) {
                    kill(pid, signal);
                    sent = true;
                }
            };
            const Outcome outcome =
                RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out(file)}, false, 60s, stopOnceWriting);
            ASSERT_TRUE(sent);
            EXPECT_EQ(outcome.status, 1) << outcome.errors;
            EXPECT_TRUE(Names(m_folder / "out").empty());
            EXPECT_EQ(outcome.errors, "Query canceled by user.\nQuery batch canceled\n");
        }
    }
}

TEST_P(CommandLineRunTest, ARunKilledOutrightLeavesNoFileBehind)
{
    WriteFile(m_input, IsSqlite() ? "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 50000000) "
                                    "SELECT x, 'text ' || x FROM c"
                                  : "SELECT x, 'text ' || x FROM generate_series(1, 10000000) x");
    fs::create_directories(m_folder / "out");
    for (const char* file : {"killed.csv", "killed.xml", "kept.csv"}) {
        SCOPED_TRACE(file);
        // One run replaces a file that is there: that one must stay as it was.
        const bool replacing = std::string(file) == "kept.csv";
        if (replacing)
            WriteFile(Out(file), "old");
        bool sent = false;
        const auto killOnceWriting = [&](pid_t pid) {
            if (!sent && torvane::test::HasFileOpenIn(pid, m_folder / "out")) {
                kill(pid, SIGKILL);
                sent = true;
            }
        };
        const Outcome outcome =
            RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out(file)}, false, 60s, killOnceWriting);
        ASSERT_TRUE(sent);
        EXPECT_EQ(outcome.status, 128 + SIGKILL);
        EXPECT_EQ(Names(m_folder / "out"), replacing ? std::vector<std::string>{"kept.csv"} : std::vector<std::string>{});
        if (replacing) {
            EXPECT_EQ(FileBytes(Out(file)), "old");
        }
    }
}

// Drivers read statement text only up to a NUL character: "DELETE FROM items<NUL> WHERE id = 1"
// would delete every row. Such a file is refused whole, before anything is sent.
TEST_P(CommandLineRunTest, SqlHoldingANulCharacterIsRefusedBeforeAnythingRuns)
{
    const std::string sql = std::string("SELECT id FROM items\r\nGO\r\nDELETE FROM items") + '\0' + " WHERE id = 1\r\n";
    WriteFile(m_input, sql);
    Outcome outcome = RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out("r.csv")}, false);
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    EXPECT_EQ(outcome.errors, "'" + m_input.string() +
                                  "'.\nLine 3 holds a NUL character (byte 0), which SQL text cannot contain.\n"
                                  "Nothing was run.\n");
    EXPECT_TRUE(Names(m_folder / "out").empty());

    // Text that is not what its mark says is refused for what it is, not for the zero bytes that
    // reading it as 8-bit text shows.
    const struct {
        std::string bytes;
        std::string fault;
    } faults[] = {
        {"\xFF\xFE" + torvane::test::Utf16Bytes(u"DELETE FROM items\xD800", false),
         "The file is UTF-16 text (byte order mark FF FE), but its code unit D800 at byte 37 is half of a surrogate "
         "pair without its other half, which is no character."},
        {std::string("\xFF\xFE\0\0S\0\0\0", 8),
         "The file is UTF-32 text (byte order mark FF FE 00 00), which is not read here: save it as UTF-8 or UTF-16."},
    };
    for (const auto& c : faults) {
        WriteFile(m_input, c.bytes);
        outcome = RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out("r.csv")}, false);
        EXPECT_EQ(outcome.status, 1) << outcome.errors;
        EXPECT_EQ(outcome.errors, "'" + m_input.string() + "'.\n" + c.fault + "\nNothing was run.\n");
        EXPECT_TRUE(Names(m_folder / "out").empty());
    }

    WriteFile(m_input, "SELECT count(*) AS n FROM items");
    outcome = RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out("count.csv")}, false);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(FileBytes(Out("count.csv")), "n\r\n3\r\n");
}

// A query file saved as UTF-16 (as editors of another desktop save SQL) runs as its text, in
// either byte order, with or without a byte-order mark.
TEST_P(CommandLineRunTest, Utf16InputFilesRunAsTheirText)
{
    const std::u16string sql = u"SELECT name FROM items WHERE id = 1\r\nGO\r\nSELECT '\u00E9\u20AC' AS t\r\n";
    for (const bool bigEndian : {false, true}) {
        for (const bool mark : {true, false}) {
            SCOPED_TRACE(std::string(bigEndian ? "big-endian" : "little-endian") + (mark ? " with" : " without") +
                         " a mark");
            fs::remove_all(m_folder / "out");
            WriteFile(m_input, std::string(mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "") +
                                   torvane::test::Utf16Bytes(sql, bigEndian));
            const Outcome outcome = RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out("r.csv")}, false);
            ASSERT_EQ(outcome.status, 0) << outcome.errors;
            const std::vector<std::string> names = Names(m_folder / "out");
            ASSERT_EQ(names.size(), 2u);
            EXPECT_EQ(FileBytes(Out("r.csv")), "name\r\nplain\r\n");
            EXPECT_EQ(FileBytes(Out(names[1])), "t\r\n\xC3\xA9\xE2\x82\xAC\r\n");
        }
    }
}

// Messages that go nowhere leave the run as it would be. Started with standard error closed
// (2>&-), the program must not let a database connection (the SQLite file, the server's socket)
// take its number and receive them; a reader that has gone away (2>&1 | head -1) must not end the
// run. Every batch runs and is saved, and the exit status is the run's.
TEST_P(CommandLineRunTest, MessagesThatGoNowhereLeaveTheRunWhole)
{
    int rows = 3;
    for (const Streams streams : {Streams::Closed, Streams::BrokenPipe}) {
        SCOPED_TRACE(streams == Streams::Closed ? "closed" : "a broken pipe");
        fs::remove_all(m_folder / "out");
        ++rows;
        WriteFile(m_input, "SELECT id FROM items WHERE id < 4 ORDER BY id\nGO\nINSERT INTO items VALUES (" +
                               std::to_string(rows) + ", 'more', 4)\nGO\nSELECT count(*) AS n FROM items\nGO\n"
                               "SELECT 'last' AS what\n");
        Outcome outcome = RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out("r.csv")}, false, 60s, nullptr,
                                     streams);
        EXPECT_EQ(outcome.status, 0);
        const std::vector<std::string> names = Names(m_folder / "out");
        ASSERT_EQ(names.size(), 3u);
        EXPECT_EQ(FileBytes(Out("r.csv")), "id\r\n1\r\n2\r\n3\r\n");
        std::vector<std::string> later{FileBytes(Out(names[1])), FileBytes(Out(names[2]))};
        std::sort(later.begin(), later.end());
        EXPECT_EQ(later, (std::vector<std::string>{"n\r\n" + std::to_string(rows) + "\r\n", "what\r\nlast\r\n"}));

        // A failed batch still fails the run.
        WriteFile(m_input, "SELECT * FROM no_such_table\n");
        outcome = RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out("failed.csv")}, false, 60s, nullptr,
                             streams);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_FALSE(fs::exists(Out("failed.csv")));
    }

    // The database is whole.
    WriteFile(m_input, "SELECT count(*) AS n FROM items");
    const Outcome outcome = RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out("again.csv")}, false);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(FileBytes(Out("again.csv")), "n\r\n5\r\n");
}

// A private file stays private when a run replaces it, whatever the format.
TEST_P(CommandLineRunTest, ReplacedOutputFilesKeepTheirMode)
{
    fs::create_directories(m_folder / "out");
    for (const char* file : {"r.csv", "r.xml", "r.adtg"}) {
        for (const fs::perms mode : {fs::perms(0600), fs::perms(0640)}) {
            SCOPED_TRACE(file);
            WriteFile(Out(file), "old");
            fs::permissions(Out(file), mode);
            const Outcome outcome = RunProgram({"-C", Connect(), "-i", m_input.string(), "-o", Out(file)}, false);
            ASSERT_EQ(outcome.status, 0) << outcome.errors;
            EXPECT_NE(FileBytes(Out(file)), "old");
            EXPECT_EQ(fs::status(Out(file)).permissions(), mode);
            for (const std::string& name : Names(m_folder / "out"))
                if (name != file)
                    fs::remove(m_folder / "out" / name);
        }
    }
}

TEST_P(CommandLineRunTest, ADataLinkFileNamedWithItsOwnLetterCase)
{
    const fs::path link = m_folder / "Links" / "My Data.UDL";
    fs::create_directories(link.parent_path());
    DataLinkFile::Write(link.string(), Connect());
    const Outcome outcome =
        RunProgram({"-C", "File Name=" + link.string(), "-i", m_input.string(), "-o", Out("r.csv")}, false);
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_TRUE(fs::exists(Out("r.csv")));
}

TORVANE_INSTANTIATE_FOR_DRIVERS(CommandLineRunTest);

// With a display the program opens the query window, runs it minimised, and ends by itself
// once the run succeeded. (A DSN-less PostgreSQL login without a password would ask for one in
// the window, so SQLite stands for both here.)
TEST(CommandLineWithDisplay, TheWindowRunsAndClosesTheProgram)
{
    REQUIRE_DISPLAY();
    const fs::path folder = NewTempPath("-display");
    fs::create_directory(folder);
    const std::string sqlite = torvane::test::NewSqliteConnectionString();
    torvane::test::ExecDirect(sqlite, "CREATE TABLE t (n integer)");
    const std::string connect = "Provider=MSDASQL;" + sqlite;
    const std::string input = (folder / "in.sql").string();
    WriteFile(input, "INSERT INTO t VALUES (1)\nGO\nSELECT n FROM t ORDER BY n\n");

    Outcome outcome = RunProgram({"-C", connect, "-i", input, "-o", (folder / "out" / "r.xml").string()}, true);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    ASSERT_EQ(Names(folder / "out"), std::vector<std::string>{"r.xml"});
    EXPECT_EQ(torvane::test::ReadRowsetXml(FileBytes(folder / "out" / "r.xml")).rows.size(), 1u);

    // The same file without a display: the statement of the first run was committed once.
    outcome = RunProgram({"-C", connect, "-i", input, "-o", (folder / "count.csv").string()}, false);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(FileBytes(folder / "count.csv"), "n\r\n1\r\n1\r\n");
}

// The desktop's recent-files list learns of the file the program opens, not of the files its own
// recent list only names: listing them at start-up is not using them.
TEST(CommandLineWithDisplay, OnlyTheOpenedFileGoesToTheDesktopsRecentFiles)
{
    REQUIRE_DISPLAY();
    const fs::path folder = NewTempPath("-recent");
    fs::create_directories(folder / "config" / "torvane");
    fs::create_directories(folder / "data");
    const fs::path opened = folder / "opened.sql";
    const fs::path listed = folder / "listed.sql";
    // Long enough for the toolkit to write the desktop's list while the run goes on.
    WriteFile(opened, "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 3000000) "
                      "SELECT count(*) AS n FROM c\n");
    WriteFile(listed, "SELECT 2\n");
    WriteFile(folder / "config" / "torvane" / "Torvane 5.0.conf",
              "[Recent\\ File\\ List]\nFile1=" + listed.string() + "\n");
    const auto keep = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> config = keep("XDG_CONFIG_HOME");
    const std::optional<std::string> data = keep("XDG_DATA_HOME");
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    const Outcome outcome = RunProgram({"-C", "Provider=MSDASQL;" + torvane::test::NewSqliteConnectionString(), "-i",
                                        opened.string(), "-o", (folder / "r.csv").string()},
                                       true);
    for (const auto& [name, value] : {std::pair{"XDG_CONFIG_HOME", config}, std::pair{"XDG_DATA_HOME", data}}) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(FileBytes(folder / "r.csv"), "n\r\n3000000\r\n");
    const std::string desktopList = FileBytes(folder / "data" / "recently-used.xbel");
    EXPECT_NE(desktopList.find("opened.sql"), std::string::npos) << desktopList;
    EXPECT_EQ(desktopList.find("listed.sql"), std::string::npos) << desktopList;
    // The program's own list keeps both, the opened file on top.
    const std::string settings = FileBytes(folder / "config" / "torvane" / "Torvane 5.0.conf");
    EXPECT_NE(settings.find("File1=" + opened.string() + "\nFile2=" + listed.string() + "\n"), std::string::npos)
        << settings;
}

// An X display of the test's own, on a free display number, for as long as the object lives:
// a window manager started on it manages no window of the other tests.
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        int numberPipe[2];
        if (pipe2(numberPipe, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            // Xvfb writes the display number it took to this descriptor once it accepts clients.
            const int writeEnd = dup(numberPipe[1]);
            const std::string fd = std::to_string(writeEnd);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(numberPipe[1]);
        std::string number;
        char c = 0;
        while (m_pid > 0 && read(numberPipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(numberPipe[0]);
        if (!number.empty())
            m_name = ":" + number;
    }
    ~PrivateDisplay()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Empty when Xvfb did not start.
    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// With a window manager, which shows the minimised main window again when one run's window
// closes and the next is activated, the runs of several files still end the program once all
// of them have succeeded.
TEST(CommandLineWithDisplay, SeveralFilesRunUnderAWindowManagerAndTheProgramEnds)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v openbox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no Xvfb or no openbox";
    const PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const std::string ownDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", display.Name().c_str(), 1);
    struct RestoreDisplay {
        const std::string& name;
        ~RestoreDisplay()
        {
            if (name.empty())
                unsetenv("DISPLAY");
            else
                setenv("DISPLAY", name.c_str(), 1);
        }
    } restore{ownDisplay};
    const torvane::test::CWindowManager windowManager;
    ASSERT_TRUE(windowManager.Running()) << "openbox did not start";

    const fs::path folder = NewTempPath("-several");
    fs::create_directory(folder);
    const std::string sqlite = torvane::test::NewSqliteConnectionString();
    torvane::test::ExecDirect(sqlite, "CREATE TABLE t (what varchar(10))");
    const std::vector<std::string> files{"first", "second", "third"};
    std::string list;
    for (const std::string& name : files) {
        WriteFile(folder / (name + ".sql"), "INSERT INTO t VALUES ('" + name + "')\nGO\nSELECT what FROM t\n");
        list += (folder / (name + ".sql")).string() + "|";
    }

    const Outcome outcome = RunProgram({"-C", "Provider=MSDASQL;" + sqlite, "-E", list}, true);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    auto cn = ado::Connection::Create();
    cn->Open(sqlite);
    auto rs = cn->Execute("SELECT what FROM t ORDER BY what", nullptr, ado::adCmdText);
    std::vector<std::string> ran;
    for (; !rs->IsEOF(); rs->MoveNext())
        ran.push_back(rs->GetCollect(0L).ToString());
    cn->Close();
    EXPECT_EQ(ran, files);
    fs::remove_all(folder);
}

// The desktop's real opener (not the stand-in of the other tests) hands the published page to
// the program registered for its type: here a desktop entry of the test's own, in its own XDG
// folders, that notes the file it was given. The run then ends as succeeded.
TEST(CommandLineWithDisplay, ThePublishedPageOpensInTheProgramRegisteredForIt)
{
    REQUIRE_DISPLAY();
    const fs::path folder = NewTempPath("-opener");
    fs::create_directories(folder / "config");
    fs::create_directories(folder / "data" / "applications");
    const fs::path opened = folder / "opened.txt";
    const fs::path viewer = folder / "viewer.sh";
    WriteFile(viewer, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + opened.string() + ".part' && mv '" + opened.string() +
                          ".part' '" + opened.string() + "'\n");
    fs::permissions(viewer, fs::perms::owner_all);
    WriteFile(folder / "data" / "applications" / "torvane-test-viewer.desktop",
              "[Desktop Entry]\nType=Application\nName=Test viewer\nExec=" + viewer.string() +
                  " %f\nMimeType=text/html;\n");
    WriteFile(folder / "config" / "mimeapps.list", "[Default Applications]\ntext/html=torvane-test-viewer.desktop\n");

    const std::string sqlite = torvane::test::NewSqliteConnectionString();
    const std::string input = (folder / "in.sql").string();
    WriteFile(input, "SELECT 1 AS n");
    // The system's PATH, without the stand-in opener that the test program puts first.
    const std::string path = std::getenv("PATH");
    const std::string config = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const std::string data = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("PATH", path.substr(path.find(':') + 1).c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    const Outcome outcome = RunProgram(
        {"-C", "Provider=MSDASQL;" + sqlite, "-i", input, "-o", (folder / "out" / "r.xml").string(), "-q"}, true);
    setenv("PATH", path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    // The viewer runs on its own; its note comes when it has run.
    ASSERT_TRUE(torvane::test::WaitFor([&opened] { return fs::exists(opened); }, 30s)) << "the viewer did not run";
    const std::string page = FileBytes(opened);
    ASSERT_TRUE(page.ends_with(".html\n")) << page;
    EXPECT_NE(FileBytes(page.substr(0, page.size() - 1)).find("<table"), std::string::npos);
    fs::remove(page.substr(0, page.size() - 1));
    fs::remove_all(folder);
}

TEST(CommandLineRefusals, EachEndsTheProgramWithItsMessage)
{
    const fs::path folder = NewTempPath("-refusals");
    fs::create_directory(folder);
    const std::string input = (folder / "in.sql").string();
    WriteFile(input, "SELECT 1");
    const std::string sqlite = "Provider=MSDASQL;Driver=SQLite3;Database=" + (folder / "x.db").string();
    const fs::path others = NewTempPath("-refused");
    fs::create_directory(others);
    const std::string fifo = (others / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Sparse: one byte over the limit takes no room on the disk.
    const std::string huge = (others / "huge.sql").string();
    WriteFile(huge, "");
    fs::resize_file(huge, (uint64_t(512) << 20) + 1);
    const std::string longString = "Provider=MSDASQL;Driver=SQLite3;Database=" + std::string(40000, 'x');
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message; // the start of standard error
    } cases[] = {
        {{}, 2, "Usage: torvane\n"},
        {{"-q"}, 2, "Usage: torvane\n"},
        {{"-C", sqlite, "-i", input}, 2, "-o <output filename> is a required command line option.\n"},
        {{"-C", sqlite, "-i", input, "-o", (folder / "r.json").string()},
         2,
         "'" + (folder / "r.json").string() +
             "'.\nFile extension missing or invalid. Valid file extensions are .adtg, .csv, .txt, and .xml.\n"},
        {{"-C", sqlite, "-i", input, "-o", (folder / "r.csv").string(), "-d", ";,"},
         2,
         "The delimiter option cannot contain mixed characters.\n"},
        // What needs a window is refused without a display.
        {{"-C", sqlite, "-f", input}, 2, "Query windows need a display."},
        {{input}, 2, "Query windows need a display."},
        {{"-C", "Driver=SQLite3;Database=/tmp/x.db", "-i", input, "-o", (folder / "r.csv").string()},
         2,
         "The connect string names no provider"},
        // A delimiter that delimited text is parsed by, and options without their values.
        {{"-C", sqlite, "-i", input, "-o", (folder / "r.csv").string(), "-d", "\""},
         2,
         "The delimiter option cannot contain a double quote (\"), a carriage return or a line feed.\n"},
        {{"-C", sqlite, "-i", input, "-o", (folder / "r.csv").string(), "-d", "\r\r"},
         2,
         "The delimiter option cannot contain a double quote (\"), a carriage return or a line feed.\n"},
        {{"-C", sqlite, "-i", input, "-o", (folder / "r.txt").string(), "-d", "\n"},
         2,
         "The delimiter option cannot contain a double quote (\"), a carriage return or a line feed.\n"},
        // An empty delimiter would fuse the columns ("1", "" and "1.5" would read "11.5").
        {{"-C", sqlite, "-i", input, "-o", (folder / "r.csv").string(), "-d", ""}, 2, "Usage: torvane\n"},
        {{"-C", sqlite, "-o", (folder / "r.csv").string(), "-i"}, 2, "Usage: torvane\n"},
        {{"-C", sqlite, "-i", "-o", (folder / "r.csv").string()}, 2, "Usage: torvane\n"},
        {{"-C", sqlite, "-i", input, "-o"}, 2, "Usage: torvane\n"},
        {{"-C", sqlite, "-i", input, "-o", "-d", ";"}, 2, "Usage: torvane\n"},
        // Failures of the run itself.
        {{"-C", "Provider=MSDASQL;Driver=No Such Driver", "-i", input, "-o", (folder / "r.csv").string()},
         1,
         ""},
        // SQLite: a database that is not named, or not there, is not made up.
        {{"-C", "Provider=MSDASQL;Driver={SQLite3};StepAPI=1;", "-i", input, "-o", (folder / "r.csv").string()},
         1,
         "The connection names no SQLite database file."},
        {{"-C", sqlite, "-i", input, "-o", (folder / "r.csv").string()},
         1,
         "The database file '" + (folder / "x.db").string() + "' does not exist."},
        {{"-C", "Provider=MSDASQL;Driver=SQLite3;Database=\"" + (folder / "a;b.db").string() + "\"", "-i", input, "-o",
          (folder / "r.csv").string()},
         1,
         "The SQLite driver cannot open a database file whose path holds \";\": '" + (folder / "a;b.db").string() +
             "'."},
        {{"-C", sqlite, "-i", (folder / "missing.sql").string(), "-o", (folder / "r.csv").string()},
         1,
         "'" + (folder / "missing.sql").string() + "'.\nThe file could not be located.\n"},
        {{"-C", "File Name=" + (folder / "missing.udl").string(), "-i", input, "-o", (folder / "r.csv").string()},
         1,
         "'" + (folder / "missing.udl").string() + "'.\nCannot open file. File not found.\n"},
        // A file that is no regular file would hold the start (a FIFO) or never end (a device);
        // one over the limit would take all memory. Each is refused unread.
        {{"-C", sqlite, "-i", fifo, "-o", (folder / "r.csv").string()},
         1,
         "'" + fifo + "'.\nThe file is not a regular file (it is a pipe, a device or a socket) and was not read.\n"
         "Nothing was run.\n"},
        {{"-C", sqlite, "-i", "/dev/zero", "-o", (folder / "r.csv").string()},
         1,
         "'/dev/zero'.\nThe file is not a regular file (it is a pipe, a device or a socket) and was not read.\n"},
        {{"-C", sqlite, "-i", huge, "-o", (folder / "r.csv").string()},
         1,
         "'" + huge + "'.\nThe file is larger than 512 MB, the most that is read here, and was not read.\n"},
        {{"-C", "File Name=" + fifo, "-i", input, "-o", (folder / "r.csv").string()},
         1,
         "'" + fifo + "'.\nThe file is not a regular file (it is a pipe, a device or a socket) and was not read.\n"},
        {{"-C", "File Name=/dev/zero", "-i", input, "-o", (folder / "r.csv").string()},
         1,
         "'/dev/zero'.\nThe file is not a regular file (it is a pipe, a device or a socket) and was not read.\n"},
        // A string no connection can take says so, whatever it names.
        {{"-C", longString, "-i", input, "-o", (folder / "r.csv").string()},
         2,
         "The connection string is " + std::to_string(longString.size()) +
             " characters long; the limit is 32767.\n"},
    };
    const std::vector<std::string> here = Names(fs::current_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        const Outcome outcome = RunProgram(c.args, false);
        EXPECT_EQ(outcome.status, c.status) << outcome.errors;
        EXPECT_TRUE(outcome.errors.starts_with(c.message)) << outcome.errors;
        EXPECT_FALSE(outcome.errors.empty());
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"in.sql"}));
    }
    // Nothing is made up in the current folder either (a file named "TRUE", or one named after
    // a connect string).
    EXPECT_EQ(Names(fs::current_path()), here);
    fs::remove_all(others);
}

// A settings file that is a FIFO would hold the program before anything begins, with the stop
// signals blocked; one far beyond the size that is read would hold it for many seconds. Each is
// left alone, and the run goes on with the default settings.
TEST(CommandLineSettings, ASettingsFileThatCannotBeReadIsLeftAloneAndTheRunGoesOn)
{
    const struct Case {
        const char* name;
        void (*make)(const std::string& settings);
        const char* told; // the start of standard error, after the file's name
    } cases[] = {
        {"a FIFO", [](const std::string& settings) { ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0); }, ""},
        {"over the limit",
         [](const std::string& settings) {
             // Sparse: the size is refused before a byte is read.
             WriteFile(settings, "[Configure]\nBatch Separator=<NULL>\n");
             fs::resize_file(settings, (uint64_t(16) << 20) + 1);
         },
         "' is larger than 16 MB, the most that is read, and was not read; the settings are the defaults, and "
         "changes to them are not kept.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = NewTempPath("-unread-settings");
        fs::create_directories(folder / "config" / "torvane");
        const std::string settings = (folder / "config" / "torvane" / "Torvane 5.0.conf").string();
        c.make(settings);
        const fs::file_status before = fs::status(settings);
        const uintmax_t size = before.type() == fs::file_type::regular ? fs::file_size(settings) : 0;
        const std::string sqlite = torvane::test::NewSqliteConnectionString();
        const std::string input = (folder / "in.sql").string();
        WriteFile(input, "SELECT 7 AS n\nGO\nSELECT 8 AS n");
        const char* const old = std::getenv("XDG_CONFIG_HOME");
        const std::string kept = old ? old : "";
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        const Outcome outcome =
            RunProgram({"-C", "Provider=MSDASQL;" + sqlite, "-i", input, "-o", (folder / "r.csv").string()}, false, 30s);
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
        if (*c.told) {
            EXPECT_TRUE(outcome.errors.starts_with("The settings file '" + settings + c.told)) << outcome.errors;
        }
        // The default separator, GO, split the script: the second batch has a file of its own.
        EXPECT_EQ(FileBytes(folder / "r.csv"), "n\r\n7\r\n");
        const std::vector<std::string> names = Names(folder);
        EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".csv"); }),
                  2)
            << ::testing::PrintToString(names);
        EXPECT_EQ(fs::status(settings).type(), before.type());
        if (size) {
            EXPECT_EQ(fs::file_size(settings), size);
        }
        fs::remove_all(folder);
    }
}

// A file data source connects to the driver and database it names.
TEST(CommandLineFileDsn, ConnectsToTheDriverTheFileNames)
{
    const fs::path folder = NewTempPath("-filedsn");
    fs::create_directory(folder);
    const std::string database = (folder / "t.db").string();
    torvane::test::ExecDirect("Driver=SQLite3;Database=" + database, "CREATE TABLE t (n integer)");
    torvane::test::ExecDirect("Driver=SQLite3;Database=" + database, "INSERT INTO t VALUES (42)");
    const std::string dsn = (folder / "f.dsn").string();
    WriteFile(dsn, "[ODBC]\nDriver=SQLite3\nDatabase=" + database + "\n");
    const std::string input = (folder / "in.sql").string();
    WriteFile(input, "SELECT n FROM t");
    Outcome outcome = RunProgram({"-C", "Provider=MSDASQL;FILEDSN=" + dsn, "-i", input, "-o", (folder / "r.csv").string()},
                                 false);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(FileBytes(folder / "r.csv"), "n\r\n42\r\n");

    // A file that names no driver says so.
    WriteFile(dsn, "[ODBC]\nDatabase=" + database + "\n");
    outcome = RunProgram({"-C", "Provider=MSDASQL;FILEDSN=" + dsn, "-i", input, "-o", (folder / "s.csv").string()}, false);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.errors.starts_with("'" + dsn + "'.\nThe file data source names no driver")) << outcome.errors;
    fs::remove_all(folder);
}

// The usage text names the program as it is installed, the readme it points to is there, and each
// example's connection, its placeholders filled in, runs a batch here.
TEST(CommandLineUsage, NamesThisProgramAndItsExamplesRun)
{
    const Outcome usage = RunProgram({}, false);
    ASSERT_EQ(usage.status, 2);
    ASSERT_TRUE(usage.errors.starts_with("Usage: torvane\n")) << usage.errors;
    EXPECT_NE(usage.errors.find("\nExamples: torvane\n"), std::string::npos) << usage.errors;
    EXPECT_EQ(usage.errors.find('\\'), std::string::npos) << "no Windows path: " << usage.errors;
    std::smatch readme;
    ASSERT_TRUE(std::regex_search(usage.errors, readme, std::regex("More information can be found in (/.+)\\.\n$")));
    EXPECT_TRUE(fs::exists(readme[1].str())) << readme[1];

    const fs::path folder = NewTempPath("-usage");
    fs::create_directory(folder);
    const std::string input = (folder / "in.sql").string();
    WriteFile(input, "SELECT 1 AS n");
    const std::string database = (folder / "test.db").string();
    torvane::test::ExecDirect("Driver=SQLite3;Database=" + database, "CREATE TABLE t (n integer)");
    const std::string udl = (folder / "test.udl").string();
    DataLinkFile::Write(udl, "Provider=MSDASQL;Driver=SQLite3;Database=" + database);
    const char* const pg = std::getenv("TORVANE_PG_CONNECT");
    const auto pgValue = [&](const char* key) {
        std::smatch value;
        const std::string text = pg ? pg : "";
        return std::regex_search(text, value, std::regex(std::string(key) + "=([^;]*)")) ? value[1].str() : std::string();
    };
    const std::pair<std::string, std::string> fillIns[] = {
        {"</path/test.db>", database}, {"</path/test.udl>", udl},
        {"<Srvr>", pgValue("Server") + ";Port=" + pgValue("Port")}, {"<DB>", pgValue("Database")},
        {"<UID>", pgValue("Uid")}, {"<PWD>", pgValue("Pwd")},
    };
    const std::regex example("\n\t-C \"([^\"]*)\"");
    int examples = 0;
    for (auto it = std::sregex_iterator(usage.errors.begin(), usage.errors.end(), example); it != std::sregex_iterator();
         ++it) {
        std::string connect = (*it)[1];
        SCOPED_TRACE(connect);
        ++examples;
        if (connect.find("PostgreSQL") != std::string::npos && !pg)
            continue;
        for (const auto& [placeholder, value] : fillIns)
            if (const size_t at = connect.find(placeholder); at != std::string::npos)
                connect.replace(at, placeholder.size(), value);
        const std::string output = (folder / ("out" + std::to_string(examples) + ".csv")).string();
        const Outcome outcome = RunProgram({"-C", connect, "-i", input, "-o", output}, false);
        EXPECT_EQ(outcome.status, 0) << outcome.errors;
        EXPECT_EQ(FileBytes(output), "n\r\n1\r\n");
    }
    EXPECT_EQ(examples, 3);
}

// A database path with braces reaches the driver as it stands.
TEST(CommandLineDatabasePath, BracesInThePathOpenThatFile)
{
    const fs::path folder = NewTempPath("-braces");
    fs::create_directory(folder);
    const std::string database = (folder / "we{ir}d.db").string();
    torvane::test::ExecDirect("Driver=SQLite3;Database=" + database, "CREATE TABLE t (n integer)");
    torvane::test::ExecDirect("Driver=SQLite3;Database=" + database, "INSERT INTO t VALUES (42)");
    const std::string input = (folder / "in.sql").string();
    WriteFile(input, "SELECT n FROM t");
    const Outcome outcome = RunProgram({"-C", "Provider=MSDASQL;Driver=SQLite3;Database=" + database, "-i", input, "-o",
                                        (folder / "r.csv").string()},
                                       false);
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(FileBytes(folder / "r.csv"), "n\r\n42\r\n");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"in.sql", "r.csv", "we{ir}d.db"}));
}

const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Runs the program on input until ready(pid) holds, then sends signal: the run must end as
// stopped, leaving no file in out. Without the signal it would wait for a long time.
void ExpectStopEndsTheRun(const std::string& connect, const fs::path& folder, int signal,
                          const std::function<bool(pid_t)>& ready)
{
    SCOPED_TRACE(strsignal(signal));
    const fs::path input = folder / "in.sql";
    bool sent = false;
    const Outcome outcome = RunProgram({"-C", connect, "-i", input.string(), "-o", (folder / "out" / "r.xml").string()},
                                       false, 60s, [&](pid_t pid) {
                                           if (!sent && ready(pid)) {
                                               kill(pid, signal);
                                               sent = true;
                                           }
                                       });
    ASSERT_TRUE(sent);
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    EXPECT_TRUE(outcome.errors.ends_with("Query canceled by user.\nQuery batch canceled\n")) << outcome.errors;
    EXPECT_TRUE(Names(folder / "out").empty());
}

TEST(CommandLineStop, EndsAConnectToAServerThatNeverAnswers)
{
    const fs::path folder = NewTempPath("-silent");
    fs::create_directories(folder / "out");
    WriteFile(folder / "in.sql", "SELECT 1 AS n");
    for (const int signal : kStopSignals) {
        SilentServer server;
        const std::string connect = "Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" +
                                    std::to_string(server.Port()) + ";Database=postgres;Uid=torvane;Pwd=x;";
        ExpectStopEndsTheRun(connect, folder, signal, [&](pid_t) { return server.Connected(); });
    }
}

// True once process pid, the test's own child at first, runs the batch run that the program
// becomes without a display.
bool RunsTheBatchRun(pid_t pid)
{
    std::error_code error;
    const fs::path batchRun = fs::canonical(TORVANE_PROGRAM, error).parent_path() / "torvane-batch";
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error) == batchRun;
}

// True when the main thread of process pid waits in a write to its standard error.
bool WaitsWritingStandardError(pid_t pid)
{
    if (!RunsTheBatchRun(pid))
        return false;
    // The call a thread waits in: its number and arguments, the descriptor first.
    return FileBytes("/proc/" + std::to_string(pid) + "/syscall").starts_with(std::to_string(SYS_write) + " 0x2 ");
}

// Runs the program headless on the script with standard error a pipe whose reader reads
// nothing, the settings file holding the lines given; once the program waits to write there,
// sends SIGTERM. The run's database is made when the run connects.
Outcome StopWhileMessagesWait(const fs::path& folder, const std::string& script, const std::string& settings)
{
    fs::create_directories(folder / "config" / "torvane");
    fs::create_directories(folder / "out");
    WriteFile(folder / "in.sql", script);
    WriteFile(folder / "config" / "torvane" / "Torvane 5.0.conf", settings);
    const std::string connect =
        "Provider=MSDASQL;Driver=SQLite3;Database=" + (folder / "run.sqlite").string() + ";NoCreat=0;";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string ownConfig = config ? config : "";
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    bool sent = false;
    Outcome outcome = RunProgram(
        {"-C", connect, "-i", (folder / "in.sql").string(), "-o", (folder / "out" / "r.csv").string()}, false, 60s,
        [&](pid_t pid) {
            if (!sent && WaitsWritingStandardError(pid)) {
                kill(pid, SIGTERM);
                sent = true;
            }
        },
        Streams::Unread);
    if (config)
        setenv("XDG_CONFIG_HOME", ownConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(sent) << "the program never waited on its messages";
    return outcome;
}

// A stop signal that comes while the program is still starting, before it has connected,
// ends it there with the stop's status. Here its messages about the settings file hold the
// start.
TEST(CommandLineStop, EndsAStartHeldByAReaderThatReadsNothing)
{
    const fs::path folder = NewTempPath("-held-start");
    std::string settings = "[Settings]\n";
    for (int line = 0; line < 200; ++line)
        settings += "a line the settings reader reports\n";
    const Outcome outcome = StopWhileMessagesWait(folder, "SELECT 1 AS n", settings);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_FALSE(fs::exists(folder / "run.sqlite"));
    EXPECT_TRUE(Names(folder / "out").empty());
    fs::remove_all(folder);
}

// The same once the run has begun: its batches' messages hold it, the stop cannot reach it,
// and it is abandoned without its last words, which could not be written either.
TEST(CommandLineStop, EndsARunHeldByAReaderThatReadsNothing)
{
    const fs::path folder = NewTempPath("-held-run");
    std::string script = "CREATE TABLE t (n integer)\nGO\n";
    for (int batch = 0; batch < 2000; ++batch)
        script += "INSERT INTO t VALUES (" + std::to_string(batch) + ")\nGO\n";
    const Outcome outcome = StopWhileMessagesWait(folder, script, "");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(fs::exists(folder / "run.sqlite"));
    EXPECT_TRUE(Names(folder / "out").empty());
    fs::remove_all(folder);
}

// True when every thread of process pid sleeps: the process waits for something outside it.
bool EveryThreadSleeps(pid_t pid)
{
    std::error_code error;
    bool any = false;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        // The state follows the thread's name, which stands in parentheses and may hold any
        // character.
        const std::string stat = FileBytes(task.path() / "stat");
        const size_t name = stat.rfind(')');
        if (name == std::string::npos || name + 2 >= stat.size() || stat[name + 2] != 'S')
            return false;
        any = true;
    }
    return any;
}

// The process id of the server process that serves the other connection to this test's
// scratch database.
std::string OtherBackendPid()
{
    auto cn = ado::Connection::Create();
    cn->Open(torvane::test::PostgresConnectionString());
    auto rs = cn->Execute("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                          "AND pid <> pg_backend_pid() AND backend_type = 'client backend'",
                          nullptr, ado::adCmdText);
    std::string pid = rs->IsEOF() ? std::string() : rs->GetCollect(0L).ToString();
    cn->Close();
    return pid;
}

TEST(CommandLineStop, EndsARunWhoseServerFrozeMidFetch)
{
    if (!torvane::test::PostgresConfigured())
        GTEST_SKIP() << "no PostgreSQL";
    const fs::path folder = NewTempPath("-frozen");
    fs::create_directories(folder / "out");
    WriteFile(folder / "in.sql", "SELECT x, repeat('y', 200) AS filler FROM generate_series(1, 5000000) x");
    const std::string connect = "Provider=MSDASQL;" + torvane::test::PostgresConnectionString();
    for (const int signal : kStopSignals) {
        pid_t frozen = 0;
        bool waitedBefore = false;
        ExpectStopEndsTheRun(connect, folder, signal, [&](pid_t pid) {
            if (frozen == 0 && torvane::test::HasFileOpenIn(pid, folder / "out")) {
                // The file is being written: the server stops answering.
                const std::string backend = OtherBackendPid();
                if (!backend.empty() && kill(static_cast<pid_t>(std::stol(backend)), SIGSTOP) == 0)
                    frozen = static_cast<pid_t>(std::stol(backend));
            }
            // The program goes on with the rows it has had, then waits for the server: every
            // thread of it asleep, seen twice in a row.
            const bool waiting = frozen != 0 && EveryThreadSleeps(pid);
            const bool ready = waiting && waitedBefore;
            waitedBefore = waiting;
            return ready;
        });
        if (frozen != 0)
            kill(frozen, SIGCONT);
    }
}

TEST(CommandLineStop, EndsARunWaitingForASqliteLock)
{
    const fs::path folder = NewTempPath("-locked");
    fs::create_directories(folder / "out");
    WriteFile(folder / "in.sql", "SELECT n FROM t");
    const std::string sqlite = torvane::test::NewSqliteConnectionString();
    torvane::test::ExecDirect(sqlite, "CREATE TABLE t (n integer)");
    const size_t named = sqlite.find("Database=") + 9;
    const std::string database = sqlite.substr(named, sqlite.size() - named - 1);
    // Another connection holds the file locked; readers wait for it.
    auto holder = ado::Connection::Create();
    holder->Open(sqlite);
    holder->Execute("BEGIN EXCLUSIVE");
    holder->Execute("INSERT INTO t VALUES (1)");
    for (const int signal : kStopSignals) {
        ExpectStopEndsTheRun("Provider=MSDASQL;" + sqlite, folder, signal, [&](pid_t pid) {
            // Once the program has the database open, it is waiting for the lock.
            if (!RunsTheBatchRun(pid))
                return false;
            std::error_code error;
            const fs::path proc = "/proc/" + std::to_string(pid);
            for (const auto& fd : fs::directory_iterator(proc / "fd", error))
                if (fs::read_symlink(fd.path(), error) == database)
                    return true;
            return false;
        });
    }
    holder->Execute("COMMIT");
}

} // namespace
