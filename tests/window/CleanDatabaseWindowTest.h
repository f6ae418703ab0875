// Window tests on each driver, each on a database of its own with nothing in it: no query window
// open at the start, and the windows the test opened closed at the end (CleanDatabaseWindowTest:
// every window, dialogs left showing too).
#pragma once

#include "app/MainFrame.h"
#include "tests/support/TestDatabases.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/toplevel.h>

#include <string>
#include <vector>

namespace window_test {

inline torvane::test::Driver DriverOf(torvane::test::Driver driver)
{
    return driver;
}
inline torvane::test::Driver DriverOf(const RunPath& path)
{
    return path.driver;
}

// The fixture for a parameter that names the driver (a Driver, or a RunPath); query windows the
// test opened are closed at the end.
template <class Param>
class CleanDatabaseTest : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        REQUIRE_DISPLAY();
        ASSERT_EQ(Main().GetConnectionCount(), 0u);
        if (IsPostgres() && !torvane::test::PostgresConfigured())
            GTEST_SKIP() << "no PostgreSQL";
        m_connect = torvane::test::CleanDatabaseConnectionString(DriverOf(this->GetParam()));
    }
    void TearDown() override
    {
        if (HaveDisplay())
            CloseQueryWindows();
    }

    bool IsPostgres() const { return DriverOf(this->GetParam()) == torvane::test::Driver::PostgreSQL; }
    bool IsSqlite() const { return DriverOf(this->GetParam()) == torvane::test::Driver::SQLite; }

    std::string m_connect;
};

class CleanDatabaseWindowTest : public CleanDatabaseTest<torvane::test::Driver> {
protected:
    void TearDown() override
    {
        if (HaveDisplay())
            for (wxWindow* window : std::vector<wxWindow*>(wxTopLevelWindows.begin(), wxTopLevelWindows.end()))
                if (window != &Main())
                    window->Close();
        CleanDatabaseTest::TearDown();
    }
};

} // namespace window_test
