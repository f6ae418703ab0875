// Help > Comments and Bug Report and a link of Help > SQL on the Web, chosen with the keys, with
// the desktop's opener pointed at a handler of the test's own: what the person is told when the
// handler fails or none is there, and that nothing is said when it opens. Keys go to whichever
// window has the display's focus: these tests run alone.
#include "HelpKeyboard.h"

#include "app/TorvaneApp.h"
#include "common/CommandIds.h"
#include "common/ShellOpen.h"
#include "common/SqlLinkList.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/OwnDesktop.h"
#include "tests/support/TestTiming.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <string>

using namespace help_test;
using namespace std::chrono_literals;
using torvane::test::OwnDesktop;

namespace {

struct OpenerCase {
    const char* name;
    OwnDesktop::Handler handler;
    const char* told; // the stop box's text; empty: none
};

const OpenerCase kOpenerCases[] = {
    {"HandlerFails", OwnDesktop::Handler::Fails, kHandlerFailed},
    {"NoneRegistered", OwnDesktop::Handler::None, kNoAssociation},
    {"HandlerOpens", OwnDesktop::Handler::Opens, ""},
};

class DesktopOpenerKeyboard : public HelpKeyboard {
protected:
    // Chooses Help > Comments and Bug Report with the keys.
    void ChooseComments()
    {
        ASSERT_TRUE(Run({
            [this] {
                m_highlight.Forget();
                return wxUIActionSimulator().Char('h', wxMOD_ALT);
            },
            SelectStep(m_highlight, ID_HELP_COMMENTS),
            PressStep(WXK_RETURN),
        }));
    }

    // Waits until the handler or the box has had its say; for an opener that opens, until the
    // handler has its argument.
    static void WaitForOutcome(const OpenerCase& c, const OwnDesktop& desktop, const CMessageScript& messages)
    {
        const bool settled = window_test::PumpUntil(
            [&] {
                if (*c.told)
                    return !messages.Shown().empty();
                const auto handed = desktop.HandedOver();
                return std::any_of(handed.begin(), handed.end(),
                                   [](const std::string& line) { return line.starts_with("handler: "); });
            },
            torvane::test::Scaled(60s));
        ASSERT_TRUE(settled) << "nothing came of the opening";
    }

    static void ExpectTold(const OpenerCase& c, const CMessageScript& messages)
    {
        if (!*c.told) {
            // A box that would come late has had time while the handler was waited for.
            window_test::Pump();
            EXPECT_TRUE(messages.Texts().empty()) << ::testing::PrintToString(messages.Texts());
            return;
        }
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, c.told);
        EXPECT_EQ(messages.Shown()[0].style & wxICON_STOP, wxICON_STOP);
    }
};

TEST_P(DesktopOpenerKeyboard, CommentsAndBugReportTellsWhenNothingOpensTheReadme)
{
    const std::string readme = (TheApp().GetProgramFolder() + "/readme.htm").utf8_string();
    for (const OpenerCase& c : kOpenerCases) {
        SCOPED_TRACE(c.name);
        OwnDesktop desktop(c.handler);
        CMessageScript messages;
        ChooseComments();
        WaitForOutcome(c, desktop, messages);
        ExpectTold(c, messages);
        // The browser program first, handed the address whole; then the desktop's opener.
        const auto handed = desktop.HandedOver();
        ASSERT_FALSE(handed.empty());
        EXPECT_EQ(handed[0], "browser: file://" + readme + "#CommentsBug");
        if (c.handler != OwnDesktop::Handler::None) {
            ASSERT_EQ(handed.size(), 2u) << ::testing::PrintToString(handed);
            EXPECT_EQ(handed[1], "handler: " + readme);
        } else {
            EXPECT_EQ(handed.size(), 1u) << ::testing::PrintToString(handed);
        }
    }
}

TEST_P(DesktopOpenerKeyboard, ALinkTellsWhenNothingOpensIt)
{
    CSettingsStore::Get().DeleteKey("General", "SQLURLs Imported");
    const std::string text = CSqlLinkList::Join({{"Docs", "https://docs.example.org/"}}).utf8_string();
    ASSERT_TRUE(CSettingsStore::Get().WriteProfileBinary("General", "SQLURLs",
                                                         std::vector<uint8_t>(text.begin(), text.end())));
    for (const OpenerCase& c : kOpenerCases) {
        SCOPED_TRACE(c.name);
        OwnDesktop desktop(c.handler);
        CMessageScript messages;
        std::vector<std::function<bool()>> steps = SqlOnTheWebSteps(m_highlight, ID_SQL_LINK_FIRST);
        // Its address shows as the prompt once the item is selected.
        steps.push_back(WaitStep([] { return MessagePane() == "https://docs.example.org/"; }));
        steps.push_back(PressStep(WXK_RETURN));
        ASSERT_TRUE(Run(steps));
        WaitForOutcome(c, desktop, messages);
        ExpectTold(c, messages);
        // The desktop's opener first; when it fails, the browser program, but the opener's
        // reason is the one told.
        std::vector<std::string> expected;
        if (c.handler != OwnDesktop::Handler::None)
            expected.push_back("handler: https://docs.example.org/");
        if (c.handler != OwnDesktop::Handler::Opens)
            expected.push_back("browser: https://docs.example.org/");
        EXPECT_EQ(desktop.HandedOver(), expected);
    }
    CSettingsStore::Get().DeleteKey("General", "SQLURLs");
}

// The connection plays no part: one driver is enough.
INSTANTIATE_TEST_SUITE_P(Drivers, DesktopOpenerKeyboard, ::testing::Values(torvane::test::Driver::SQLite),
                         [](const ::testing::TestParamInfo<torvane::test::Driver>& info) {
                             return std::string(torvane::test::DriverName(info.param));
                         });

} // namespace
