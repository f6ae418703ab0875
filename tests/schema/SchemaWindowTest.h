// The fixture of the schema pane's tests in real query windows, per driver: a fresh database
// with the table items (id, label), skipped without a display, the query window on it and its
// schema pane at hand, the windows closed at the end. UI thread only; a failed open fails the test.
#pragma once

#include "query/ChildFrame.h"
#include "schema/SchemaView.h"
#include "tests/schema/TreeTestHelpers.h"
#include "tests/support/TestDatabases.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>

#include <string>

namespace schema_test {

class SchemaWindowTest : public torvane::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (!window_test::HaveDisplay())
            GTEST_SKIP() << "no display";
        Exec("CREATE TABLE items (id INTEGER PRIMARY KEY, label VARCHAR(20))");
    }
    void TearDown() override
    {
        if (window_test::HaveDisplay())
            window_test::CloseQueryWindows();
    }
    // A derived SetUp goes on only when this one did.
    bool SetUpStopped() const { return IsSkipped() || HasFailure(); }

    // Opens the query window on the database: m_frame, with its schema pane m_view.
    void OpenWindow()
    {
        m_frame = window_test::OpenQueryWindow(ConnectionString());
        ASSERT_TRUE(m_frame);
        m_view = dynamic_cast<CSchemaView*>(m_frame->GetSchemaView());
        ASSERT_TRUE(m_view);
    }

    // A table's or view's name as the pane shows it.
    std::string Shown(const std::string& name) const { return IsPostgres() ? name + " (public)" : name; }
    CSchemaTreeStore& Tree() const { return m_view->Tree(); }
    // The item at a path of labels below the root ("Tables|items").
    TreeItem Item(const std::string& path) const { return Find(Tree(), path); }

    CChildFrame* m_frame = nullptr;
    CSchemaView* m_view = nullptr;
};

} // namespace schema_test
