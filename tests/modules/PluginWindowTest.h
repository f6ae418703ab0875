// The fixture of the plugin window tests: the plugin library registered, a query window open on
// the test database; and the Tools menu item a person chooses to reach the plugin.
#pragma once

#include "app/MainFrame.h"
#include "platform/ComRuntime.h"
#include "query/ChildFrame.h"
#include "tests/support/TestDatabases.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>

namespace window_test {

// Chooses Tools > label on the main window's menu bar.
inline void ChooseToolsMenuItem(const wxString& label, int id)
{
    ChooseMenuItem("Tools", label, id);
}

class PluginWindowTest : public torvane::test::DatabaseTest {
protected:
    explicit PluginWindowTest(const char* library) : m_library(library) {}

    void SetUp() override
    {
        REQUIRE_DISPLAY();
        DatabaseTest::SetUp();
        ASSERT_EQ(CallServerRegistration(m_library, true), S_OK);
        m_frame = OpenQueryWindow(ConnectionString());
        ASSERT_TRUE(m_frame);
    }
    void TearDown() override
    {
        if (HaveDisplay())
            CloseQueryWindows();
    }

    // The plugin's object created by its ProgID, as the registry knows it; the test fails when it
    // cannot be.
    template <class Interface>
    static void CreateByProgID(const char* progId, const IID& iid, ComPtr<Interface>& object)
    {
        CLSID clsid;
        ASSERT_EQ(CLSIDFromProgID(progId, clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, iid, object.AsOut()), S_OK);
    }

    const char* m_library;
    CChildFrame* m_frame = nullptr;
};

} // namespace window_test
