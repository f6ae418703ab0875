// Query window tests on a desktop with a window manager (openbox), which gives the focus and puts
// title bars round windows as a person's desktop does: none open at the start, every query window
// closed at the end. Tests without openbox are skipped. Test thread only.
#pragma once

#include "app/MainFrame.h"
#include "query/ChildFrame.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/WindowManager.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/QueryWindowsTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>

class DesktopWindowTest : public window_test::QueryWindowsTest {
protected:
    void SetUp() override
    {
        QueryWindowsTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!m_desktop.Running())
            GTEST_SKIP() << "no window manager (openbox)";
    }

    // A query window on a new SQLite database, raised; nullptr with a failed expectation when it
    // did not open.
    static CChildFrame* OpenSqliteWindow()
    {
        CChildFrame* frame = window_test::OpenQueryWindow(torvane::test::NewSqliteConnectionString());
        if (frame)
            frame->Raise();
        return frame;
    }

    torvane::test::CWindowManager m_desktop;
};
