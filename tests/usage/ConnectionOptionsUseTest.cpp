// Current Connection Options as a person uses it, on SQLite and PostgreSQL: the dialog opens from
// the Query menu, its fields are typed into and its keys pressed through the display,
// and what the window then does is read from its panes: a run the time-out ends, batches the
// separator and stop-on-error shape, the nice value of the workers as the system shows it.
#include "common/CommandIds.h"
#include "editor/QryView.h"
#include "platform/MessageBox.h"
#include "query/ChildFrame.h"
#include "query/ConnectionOptionsDlg.h"
#include "query/MSHFlexGrid.h"
#include "query/ResultView.h"
#include "querycore/ConnectionOptions.h"
#include "querycore/WorkerThread.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestTiming.h"
#include "tests/window/CleanDatabaseWindowTest.h"
#include "tests/window/LongQuery.h"
#include "tests/window/ModalDialogDriver.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/choice.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using namespace torvane::test;
using window_test::Editor;
using window_test::Main;
using window_test::Pump;
using window_test::PumpUntil;
using window_test::Settle;

namespace {

const auto kWait = Scaled(15s);

using OptionsDriver = window_test::CModalDialogDriver<CConnectionOptionsDlg>;
using Step = OptionsDriver::Step;

using Steps = window_test::DialogSteps<CConnectionOptionsDlg>;
using window_test::HasFocusIn;

template <class Field>
std::vector<Step> Fill(Field* CConnectionOptionsDlg::*field, const wxString& text)
{
    return Steps::Fill(field, text);
}
std::vector<Step> Press(int key)
{
    return Steps::Press(key);
}
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts)
{
    return Steps::Join(parts);
}

// The focus into a control, then a key pressed there.
std::vector<Step> PressIn(std::function<wxWindow*(CConnectionOptionsDlg&)> control, int key)
{
    return {[control](CConnectionOptionsDlg& dialog) {
                control(dialog)->SetFocus();
                return true;
            },
            [control, key](CConnectionOptionsDlg& dialog) {
                if (!HasFocusIn(control(dialog)))
                    return false;
                wxUIActionSimulator().Char(key);
                return true;
            }};
}

std::vector<Step> Until(Step condition)
{
    return Steps::Until(std::move(condition));
}

// The priority list through its keys (End chooses the last name, Home the first), then until the
// warning has been answered as often as given and the list shows the name.
std::vector<Step> ChoosePriority(int key, const CMessageScript& answers, size_t asked, const wxString& shown)
{
    return Join({PressIn([](CConnectionOptionsDlg& dialog) { return dialog.m_comboPriority; }, key),
                 Until([&answers, asked, shown](CConnectionOptionsDlg& dialog) {
                     return answers.Shown().size() == asked && dialog.m_comboPriority->GetStringSelection() == shown;
                 })});
}

// OK by its key, from a field (in the list the key opens the list).
std::vector<Step> PressOk()
{
    return PressIn([](CConnectionOptionsDlg& dialog) { return dialog.m_editTimeout; }, WXK_RETURN);
}

// What the dialog showed as it opened.
struct Shown {
    wxString timeout, cacheSize, separator, priority;
    bool stopOnError = false;
    bool quoted = false;
};

// ---- The nice values of this process's threads, as /proc shows them ----

std::vector<int> ThreadNiceValues()
{
    std::vector<int> values;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream in(task.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t end = stat.rfind(')');
        if (end == std::string::npos)
            continue;
        // After the name: the state is the third field, the nice value the nineteenth.
        std::istringstream fields(stat.substr(end + 1));
        std::string field;
        for (int n = 3; n <= 19 && fields >> field; ++n)
            if (n == 19)
                values.push_back(std::stoi(field));
    }
    return values;
}

bool SomeThreadAtNice(int nice)
{
    for (int value : ThreadNiceValues())
        if (value == nice)
            return true;
    return false;
}

// Keeps this thread (and the threads it starts) from raising a priority while it lives.
class WithoutRaisingPriorities {
public:
    WithoutRaisingPriorities()
    {
        if (syscall(SYS_capget, &m_header, m_data) != 0)
            return;
        m_saved[0] = m_data[0];
        m_saved[1] = m_data[1];
        m_data[0].effective &= ~(1u << CAP_SYS_NICE);
        m_dropped = syscall(SYS_capset, &m_header, m_data) == 0;
    }
    ~WithoutRaisingPriorities()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
    }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_data[2] = {};
    __user_cap_data_struct m_saved[2] = {};
    bool m_dropped = false;
};

class ConnectionOptionsUseTest : public window_test::CleanDatabaseWindowTest {
protected:
    CChildFrame* Open(const std::string& extra = std::string())
    {
        CChildFrame* frame = window_test::OpenQueryWindow(m_connect + extra);
        if (frame) {
            frame->Raise();
            Editor(frame).SetFocus();
            Settle();
        }
        return frame;
    }

    // The dialog chosen from the Query menu, worked by the steps; true once they are through and
    // the dialog has gone.
    bool Options(CChildFrame* frame, std::vector<Step> steps, Shown* shown = nullptr)
    {
        OptionsDriver driver(std::move(steps), kWait, [shown](CConnectionOptionsDlg& dialog) {
            if (shown)
                *shown = {dialog.m_editTimeout->GetValue(), dialog.m_editCacheSize->GetValue(),
                          dialog.m_editSeparator->GetValue(), dialog.m_comboPriority->GetStringSelection(),
                          dialog.m_checkStopOnError->GetValue(), dialog.m_checkQuotedIdentifiers->GetValue()};
        });
        frame->Raise();
        Editor(frame).SetFocus();
        Settle();
        wxMenuItem* item = Main().GetMenuBar()->FindItem(ID_QUERY_CONNECTION_OPTIONS);
        if (!item)
            return false;
        item->GetMenu()->UpdateUI(Main().GetEventHandler());
        EXPECT_TRUE(item->IsEnabled());
        // As the menu chooses it, once the test waits.
        frame->CallAfter([item] { item->GetMenu()->SendEvent(item->GetId()); });
        const bool finished = PumpUntil([&driver] { return driver.Finished(); }, kWait);
        EXPECT_EQ(driver.StuckAt(), -1);
        Pump();
        return finished && driver.StuckAt() < 0;
    }

    // F5 in the editor with the text, then the end of the run; the status text it ended with.
    static wxString Run(CChildFrame* frame, const wxString& sql)
    {
        Editor(frame).SetText(sql);
        frame->Raise();
        Editor(frame).SetFocus();
        Settle();
        // The run writes its end into the pane the test empties here.
        frame->SetFindStatusText(wxString());
        wxUIActionSimulator().Char(WXK_F5);
        EXPECT_TRUE(PumpUntil(
            [frame] { return !frame->IsExecuting() && window_test::StatusPane(*frame, 0).StartsWith("Query batch"); },
            kWait))
            << "the run did not end";
        Pump();
        return window_test::StatusPane(*frame, 0);
    }
    static wxString ResultSetPane(CChildFrame* frame) { return window_test::StatusPane(*frame, 3); }
    static wxString Messages(CChildFrame* frame) { return frame->GetResultView()->GetText(); }
};

TEST_P(ConnectionOptionsUseTest, TheQueryTimeOutEndsALongQueryWithItsError)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(Options(frame, Join({Fill(&CConnectionOptionsDlg::m_editTimeout, "2"), Press(WXK_RETURN)})));

    const wxString status = Run(frame, wxString::FromUTF8(window_test::LongQuery(GetParam())));
    EXPECT_EQ(status, "Query batch completed with errors");
    EXPECT_TRUE(Messages(frame).Lower().Contains("timeout")) << Messages(frame);

    // The window keeps it: the dialog opens with it.
    Shown shown;
    ASSERT_TRUE(Options(frame, Press(WXK_ESCAPE), &shown));
    EXPECT_EQ(shown.timeout, "2");
    EXPECT_EQ(shown.cacheSize, "100");
    // The provider properties report shows the window's command with it.
    ASSERT_TRUE(frame->Connection().m_pCommand);
    EXPECT_EQ(frame->Connection().m_pCommand->GetCommandTimeout(), 2);
}

TEST_P(ConnectionOptionsUseTest, ClearingQuotedIdentifiersTakesTheQuotesFromTheWindowOnly)
{
    CChildFrame* other = Open();
    CChildFrame* frame = Open();
    ASSERT_TRUE(other && frame);
    ASSERT_EQ(frame->Connection().m_strQuotePrefix, "\"");
    Shown shown;
    ASSERT_TRUE(Options(frame,
                        Join({PressIn([](CConnectionOptionsDlg& dialog) { return dialog.m_checkQuotedIdentifiers; },
                                      WXK_SPACE),
                              Until([](CConnectionOptionsDlg& dialog) {
                                  return !dialog.m_checkQuotedIdentifiers->GetValue();
                              }),
                              PressOk()}),
                        &shown));
    EXPECT_TRUE(shown.quoted);
    // Names the window generates go unquoted from now on; the other window keeps its quotes.
    EXPECT_EQ(frame->Connection().m_strQuotePrefix, "");
    EXPECT_EQ(frame->Connection().m_strQuoteSuffix, "");
    EXPECT_EQ(other->Connection().m_strQuotePrefix, "\"");

    // The dialog shows the window's choice again, and OK without a change keeps it.
    ASSERT_TRUE(Options(frame, PressOk(), &shown));
    EXPECT_FALSE(shown.quoted);
    EXPECT_EQ(frame->Connection().m_strQuotePrefix, "");
}

TEST_P(ConnectionOptionsUseTest, AnEmptySeparatorRunsTheWholeTextAsOneBatch)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    // Cut at the GO line the first batch is incomplete; in one piece GO names the column.
    const wxString sql = "select 1 as\nGO\n";
    EXPECT_EQ(Run(frame, sql), "Query batch completed with errors");

    ASSERT_TRUE(Options(frame, Join({Fill(&CConnectionOptionsDlg::m_editSeparator, ""), Press(WXK_RETURN)})));
    EXPECT_EQ(Run(frame, sql), "Query batch completed");
    EXPECT_TRUE(ResultSetPane(frame).StartsWith("Results grid #1 of 1;")) << ResultSetPane(frame);
    CMSHFlexGrid* grid = frame->GetResultGrid(1);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->GetColLabelValue(0).Lower(), "go");
    EXPECT_FALSE(frame->GetResultGrid(2));
}

TEST_P(ConnectionOptionsUseTest, WithStopOnErrorOffTheBatchesAfterAFailedOneRun)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    const wxString sql = "select * from no_such_table\nGO\nselect 2 as b\n";
    EXPECT_EQ(Run(frame, sql), "Query batch completed with errors");
    EXPECT_FALSE(frame->GetResultGrid(1));

    Shown shown;
    ASSERT_TRUE(Options(frame,
                        Join({PressIn([](CConnectionOptionsDlg& dialog) { return dialog.m_checkStopOnError; },
                                      WXK_SPACE),
                              Until([](CConnectionOptionsDlg& dialog) {
                                  return !dialog.m_checkStopOnError->GetValue();
                              }),
                              Press(WXK_RETURN)}),
                        &shown));
    EXPECT_TRUE(shown.stopOnError);
    EXPECT_EQ(Run(frame, sql), "Query batch completed with errors");
    ASSERT_TRUE(frame->GetResultGrid(1));
    EXPECT_EQ(frame->GetResultGrid(1)->GetColLabelValue(0), "b");
    EXPECT_TRUE(Messages(frame).Contains("no_such_table")) << Messages(frame);
}

// A query whose rows come slowly and without end, so that the worker fetching them runs for as
// long as the test looks at it.
std::string SlowRows(Driver driver)
{
    return driver == Driver::PostgreSQL
               ? "select x, pg_sleep(0.005) from generate_series(1, 10000000) x"
               : "with recursive c(x) as (select 1 union all select x + 1 from c) "
                 "select x, (with recursive d(y) as (select x union all select y + 1 from d where y < x + 20000) "
                 "select count(*) from d) as n from c";
}

TEST_P(ConnectionOptionsUseTest, LowestRaisesTheNiceValueOfTheWorkersAfterTheWarning)
{
    // PostgreSQL hands the rows over in blocks as they are fetched.
    CChildFrame* frame = Open(IsPostgres() ? "UseDeclareFetch=1;Fetch=10;" : "");
    ASSERT_TRUE(frame);
    const int lowest = CWorkerThread::NiceForPriority(THREAD_PRIORITY_LOWEST);
    const int highest = CWorkerThread::NiceForPriority(THREAD_PRIORITY_HIGHEST);
    // Starts the slow rows, waits until the grid's worker is well into them (past the first rows,
    // which it fetches at a priority of its own), and tells whether seen() comes true within a
    // second while it goes on; the run is then cancelled.
    const auto whileFetching = [this, frame](const std::function<bool()>& seen) {
        Editor(frame).SetText(wxString::FromUTF8(SlowRows(GetParam())));
        frame->Raise();
        Editor(frame).SetFocus();
        Settle();
        wxUIActionSimulator().Char(WXK_F5);
        // The grids of the run before go as this one starts.
        EXPECT_TRUE(PumpUntil([frame] { return frame->IsExecuting(); }, kWait)) << "the run did not start";
        const bool fetching = PumpUntil(
            [frame] { return frame->GetResultGrid(1) && frame->GetResultGrid(1)->GetNumberRows() > 150; }, kWait);
        EXPECT_TRUE(fetching) << "the rows did not come";
        const bool result = fetching && PumpUntil(seen, 1s);
        wxCommandEvent cancel(wxEVT_MENU, ID_QUERY_CANCEL);
        frame->GetEventHandler()->ProcessEvent(cancel);
        EXPECT_TRUE(PumpUntil([frame] { return !frame->IsExecuting(); }, kWait)) << "the run did not end";
        return result;
    };
    const auto atNice = [](int nice) { return [nice] { return SomeThreadAtNice(nice); }; };
    EXPECT_FALSE(whileFetching(atNice(lowest)));

    // No to the warning: back to Normal, and nothing changes.
    {
        CMessageScript answers{wxID_NO};
        ASSERT_TRUE(Options(frame, Join({ChoosePriority(WXK_END, answers, 1, "Normal"), PressOk()})));
        ASSERT_EQ(answers.Shown().size(), 1u);
        EXPECT_EQ(answers.Shown()[0].text, CConnectionOptions::kPriorityWarning);
        EXPECT_EQ(answers.Shown()[0].style & (wxYES_NO | wxICON_QUESTION), wxYES_NO | wxICON_QUESTION);
    }
    Shown shown;
    ASSERT_TRUE(Options(frame, Press(WXK_ESCAPE), &shown));
    EXPECT_EQ(shown.priority, "Normal");

    // Yes: the workers of the next run get it.
    {
        CMessageScript answers{wxID_YES};
        ASSERT_TRUE(Options(frame, Join({ChoosePriority(WXK_END, answers, 1, "Lowest"), PressOk()})));
        EXPECT_EQ(answers.Shown().size(), 1u);
    }
    EXPECT_TRUE(whileFetching(atNice(lowest)));
    ASSERT_TRUE(Options(frame, Press(WXK_ESCAPE), &shown));
    EXPECT_EQ(shown.priority, "Lowest");

    // A raise the system refuses leaves the workers at Normal.
    {
        CMessageScript answers{wxID_YES, wxID_YES};
        ASSERT_TRUE(Options(frame, Join({ChoosePriority(WXK_HOME, answers, 1, "Time critical"),
                                         ChoosePriority(WXK_DOWN, answers, 2, "Highest"), PressOk()})));
        EXPECT_EQ(answers.Shown().size(), 2u);
    }
    WithoutRaisingPriorities refused;
    EXPECT_FALSE(whileFetching(atNice(highest)));
}

TEST_P(ConnectionOptionsUseTest, ARefusedDialogLeavesTheWindowAsItWas)
{
    CChildFrame* frame = Open();
    ASSERT_TRUE(frame);
    const struct {
        const char* what;
        const char *timeout, *cacheSize, *separator;
        const char* message;
        wxTextCtrl* CConnectionOptionsDlg::*focus;
    } refusals[] = {
        {"no time-out", "", "50", "GO", "<Query Time-out> is a required field. The default value is Zero.",
         &CConnectionOptionsDlg::m_editTimeout},
        {"cache size 0", "2", "0", "GO", "Please enter an integer between 1 and 999999.",
         &CConnectionOptionsDlg::m_editCacheSize},
        {"a separator of two words", "2", "50", "A B", "Invalid <Query batch separator>.",
         &CConnectionOptionsDlg::m_editSeparator},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        CMessageScript answers{wxID_OK};
        bool focused = false;
        ASSERT_TRUE(Options(frame, Join({Fill(&CConnectionOptionsDlg::m_editTimeout, refusal.timeout),
                                         Fill(&CConnectionOptionsDlg::m_editCacheSize, refusal.cacheSize),
                                         Fill(&CConnectionOptionsDlg::m_editSeparator, refusal.separator),
                                         Press(WXK_RETURN),
                                         Until([&](CConnectionOptionsDlg& dialog) {
                                             if (answers.Texts().empty())
                                                 return false;
                                             focused = HasFocusIn(dialog.*refusal.focus);
                                             return true;
                                         }),
                                         Press(WXK_ESCAPE)})));
        EXPECT_EQ(answers.Texts(), std::vector<wxString>{refusal.message});
        EXPECT_EQ(answers.Shown().at(0).style & wxICON_INFORMATION, wxICON_INFORMATION);
        EXPECT_TRUE(focused);

        // Cancelled after the refusal: the dialog opens with what the window had.
        Shown shown;
        ASSERT_TRUE(Options(frame, Press(WXK_ESCAPE), &shown));
        EXPECT_EQ(shown.timeout, "0");
        EXPECT_EQ(shown.cacheSize, "100");
        EXPECT_EQ(shown.separator, "GO");
    }
    // And a run longer than the time-out typed goes on to its end.
    if (IsPostgres()) {
        EXPECT_EQ(Run(frame, "select pg_sleep(3)"), "Query batch completed");
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, ConnectionOptionsUseTest, ::testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         [](const ::testing::TestParamInfo<Driver>& info) { return DriverName(info.param); });

} // namespace
