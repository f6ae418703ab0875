// Help > About as a person meets it on query windows of SQLite and PostgreSQL: opened from the
// keyboard, its texts, the memory figure read again every second, and its link to the installed
// help page, blue until it has been opened and purple afterwards. Keys and clicks go to whichever
// window has the display's focus: these tests run alone.
#include "HelpKeyboard.h"

#include "app/AboutDlg.h"
#include "app/TorvaneApp.h"
#include "common/CommandIds.h"
#include "common/HyperlinkStatic.h"
#include "platform/MessageBox.h"
#include "querycore/PageFileUsage.h"
#include "tests/common/WxStringPrinter.h"

#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <atomic>
#include <string>

using namespace help_test;

namespace {

class AboutKeyboard : public HelpKeyboard {
protected:
    // Puts back the program's own page-file source after the base teardown, because the source set
    // in the test captures that test's local counter by reference and must not be read by later
    // tests.
    void TearDown() override
    {
        HelpKeyboard::TearDown();
        TheApp().SetPageFileUsageSource(GetPageFileUsagePercent);
    }

    // Null when no modal window is up or the current one is not a CAboutDlg.
    CAboutDlg* About() const { return dynamic_cast<CAboutDlg*>(m_modal.Current()); }
    wxString Text(int id) const
    {
        auto* text = dynamic_cast<wxStaticText*>(About()->FindWindow(id));
        // A missing id or a control that is not a wxStaticText gives a placeholder, so the
        // comparison fails with a readable value.
        return text ? text->GetLabel() : wxString("<no such text>");
    }
};

TEST_P(AboutKeyboard, ShowsTheBuildTheDataLayerTheMemoryInUseEverySecondAndItsLink)
{
    // The steps below change this between waits, and each new value must reach the page-file text
    // through the source set next.
    std::atomic<int> percent = 42;
    TheApp().SetPageFileUsageSource([&percent] { return percent.load(); });
    CMessageScript messages;
    wxString product, version, build, ado;
    CHyperlinkStatic* link = nullptr;
    bool blueAtFirst = false;
    wxColour visitedColour;
    const std::string readme = (TheApp().GetProgramFolder() + "/readme.htm").utf8_string();
    const auto opened = [&readme] {
        const std::vector<std::string> files = window_test::OpenedFiles();
        return std::find(files.begin(), files.end(), readme) != files.end();
    };
    // If the page were already recorded as open, the check after the click would pass without the
    // click doing anything.
    ASSERT_FALSE(opened());

    ASSERT_TRUE(Run({
        [this] {
            // Clears the last highlighted id, so the SelectStep for About cannot stop at once on
            // an id left by an earlier menu walk.
            m_highlight.Forget();
            return wxUIActionSimulator().Char('h', wxMOD_ALT);
        },
        SelectStep(m_highlight, ID_APP_ABOUT),
        PressStep(WXK_RETURN),
        WaitStep([&] {
            // Returns false until the dialog is up, so its texts and link are read while it exists
            // and before Escape closes it.
            if (!About() || !About()->IsShown())
                return false;
            product = Text(CAboutDlg::IDC_PRODUCT);
            version = Text(CAboutDlg::IDC_VERSION);
            build = Text(CAboutDlg::IDC_BUILD);
            ado = Text(CAboutDlg::IDC_ADO_VERSION);
            link = About()->GetLink();
            // The colour is taken before the click, since after the click the same link shows its
            // visited colour.
            blueAtFirst = !link->GetVisited() && link->GetShownColour() == wxColour(0, 0, 255);
            return true;
        }),
        WaitStep([this] { return Text(CAboutDlg::IDC_PAGE_FILE) == "42%"; }),
        [&percent] {
            // A negative reading should show as "<Unknown>", which the next wait checks.
            percent = -1;
            return true;
        },
        WaitStep([this] { return Text(CAboutDlg::IDC_PAGE_FILE) == "<Unknown>"; }),
        [&percent] {
            percent = 97;
            return true;
        },
        WaitStep([this] { return Text(CAboutDlg::IDC_PAGE_FILE) == "97%"; }),
        // A click on the link opens the help page beside the program.
        [&link] {
            wxUIActionSimulator mouse;
            // Aims at the link's centre: its screen position plus half its size.
            mouse.MouseMove(link->GetScreenRect().GetPosition() + link->GetSize() / 2);
            mouse.MouseClick();
            return true;
        },
        WaitStep([&] {
            // Read on every poll, so the colour kept is the one shown when the page was found
            // opened and the link marked visited.
            visitedColour = link->GetShownColour();
            return opened() && link->GetVisited();
        }),
        PressStep(WXK_ESCAPE),
        WaitStep([this] { return m_modal.Current() == nullptr; }),
    }));
    EXPECT_EQ(product, "Torvane");
    EXPECT_EQ(version, "Version 5.0");
    EXPECT_EQ(build, "(MBCS build)");
    EXPECT_FALSE(ado.empty());
    EXPECT_EQ(ado, TheApp().GetAdoVersion());
    EXPECT_TRUE(blueAtFirst);
    EXPECT_EQ(visitedColour, wxColour(128, 0, 128));
    // No message box text may have been recorded during the whole run.
    EXPECT_TRUE(messages.Texts().empty());
}

// Each test runs once per listed driver, with the driver's name as the instance name.
INSTANTIATE_TEST_SUITE_P(Drivers, AboutKeyboard,
                         ::testing::Values(torvane::test::Driver::SQLite, torvane::test::Driver::PostgreSQL),
                         [](const ::testing::TestParamInfo<torvane::test::Driver>& info) {
                             return torvane::test::DriverName(info.param);
                         });

} // namespace
