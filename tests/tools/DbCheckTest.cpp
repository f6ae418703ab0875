/*
 * Runs the torvane-dbcheck tool through the shell on a new SQLite database and checks its exit
 * status and standard output. Each result set is printed as CSV, with a blank line between sets. A
 * failing statement or a bad provider gives status 1, and no arguments gives status 2.
 */
#include "tests/support/ShellCommand.h"
#include "tests/support/TestDatabases.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

struct Outcome {
    int status;
    std::string out;
};

// Runs torvane-dbcheck through the shell; standard error is dropped.
Outcome DbCheck(const std::string& arguments)
{
    std::string command = std::string(TORVANE_DBCHECK) + " " + arguments + " 2>/dev/null";
    torvane::test::CommandOutput run = torvane::test::RunShellCommand(command);
    // If the command could not run, the test records a failure but still returns the status and
    // output it got.
    EXPECT_TRUE(run.ran) << command;
    return {run.status, std::move(run.out)};
}

} // namespace

TEST(DbCheck, PrintsEveryResultSetAsCsv)
{
    std::string cs = torvane::test::NewSqliteConnectionString();
    auto r = DbCheck(torvane::test::ShellQuoted(cs) + " " + torvane::test::ShellQuoted("create table t (id integer, note text, data blob)") + " " +
                     torvane::test::ShellQuoted("insert into t values (1, 'a, \"b\"', x'0aff'), (2, NULL, NULL);"
                           "select id, note, data from t order by id; select count(*) as n from t"));
    EXPECT_EQ(r.status, 0);
    // 'a, "b"' is quoted and its quotes doubled, the blob x'0aff' is printed as 0x0aff, and a NULL
    // is printed as an empty field.
    EXPECT_EQ(r.out, "id,note,data\n1,\"a, \"\"b\"\"\",0x0aff\n2,,\n\nn\n2\n");
}

TEST(DbCheck, FailsWithStatusOneAndUsageWithTwo)
{
    std::string cs = torvane::test::NewSqliteConnectionString();
    EXPECT_EQ(DbCheck(torvane::test::ShellQuoted(cs) + " " + torvane::test::ShellQuoted("select * from missing")).status, 1);
    EXPECT_EQ(DbCheck(torvane::test::ShellQuoted("Provider=Nope;Data Source=x")).status, 1);
    EXPECT_EQ(DbCheck("").status, 2);
}
