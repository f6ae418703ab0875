// Window tests that open their own query windows: none is open at the start (a test that left one
// behind would show here), and every query window is closed at the end, answering "No" to any
// question. Test thread only.
#pragma once

#include "app/MainFrame.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>

namespace window_test {

class QueryWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_DISPLAY();
        ASSERT_EQ(Main().GetConnectionCount(), 0u);
    }
    void TearDown() override
    {
        if (HaveDisplay())
            CloseQueryWindows();
    }
};

} // namespace window_test
