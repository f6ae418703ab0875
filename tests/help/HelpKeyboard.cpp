/*
 * Implements the Help menu test helpers: a tracker of the main window's menu highlight, step
 * factories that each return a callable polled until it returns true, and the fixture that opens a
 * query window and runs the steps. SelectStep uses the tracker to decide when to send the next
 * arrow key, so Forget must be called before a menu is opened. Run hands the steps to
 * window_test::Steps and pumps events until they finish or a scaled limit runs out.
 */
#include "HelpKeyboard.h"

#include "common/CommandIds.h"
#include "platform/SettingsStore.h"
#include "query/ChildFrame.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/support/TestTiming.h"
#include "tests/window/WindowTestMain.h"

#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include <chrono>

using namespace std::chrono_literals;
using window_test::Main;

namespace help_test {

MenuHighlight::MenuHighlight()
{
    Main().Bind(wxEVT_MENU_HIGHLIGHT, &MenuHighlight::OnHighlight, this);
}

MenuHighlight::~MenuHighlight()
{
    Main().Unbind(wxEVT_MENU_HIGHLIGHT, &MenuHighlight::OnHighlight, this);
}

void MenuHighlight::OnHighlight(wxMenuEvent& event)
{
    // Skip lets other handlers still see the event, such as the one that puts the item's prompt in
    // the message pane.
    event.Skip();
    m_id = event.GetMenuId();
}

wxString MessagePane()
{
    wxStatusBar* bar = Main().GetStatusBar();
    // An empty string when the main window has no status bar.
    return bar ? bar->GetStatusText(0) : wxString();
}

std::function<bool()> PressStep(int key, int modifiers)
{
    return [key, modifiers] {
        wxUIActionSimulator().Char(key, modifiers);
        return true;
    };
}

// Returns the predicate unchanged; the name only makes step lists read clearly.
std::function<bool()> WaitStep(std::function<bool()> until)
{
    return until;
}

std::function<bool()> SelectStep(MenuHighlight& highlight, int id, int key)
{
    // One key per look: the next goes only once the menu has answered the one before.
    auto last = std::make_shared<int>(wxID_NONE - 1);
    // Shared state lets every copy of the returned function keep its memory between polls. The
    // starting value differs from wxID_NONE, so the first poll after Forget always sends a key.
    auto sent = std::make_shared<std::chrono::steady_clock::time_point>();
    return [&highlight, id, key, last, sent] {
        if (highlight.Current() == id)
            return true;
        const auto now = std::chrono::steady_clock::now();
        // A key is sent when the highlight has moved since the last key, or when a second has
        // passed without an answer.
        if (highlight.Current() != *last || now - *sent > 1s) {
            *last = highlight.Current();
            *sent = now;
            wxUIActionSimulator().Char(key);
        }
        return false;
    };
}

std::vector<std::function<bool()>> SqlOnTheWebSteps(MenuHighlight& highlight, int id)
{
    return {
        [&highlight] {
            highlight.Forget();
            wxUIActionSimulator().Char('h', wxMOD_ALT);
            return true;
        },
        SelectStep(highlight, ID_MENU_SQL_ON_WEB),
        PressStep(WXK_RIGHT),
        WaitStep([&highlight] { return highlight.Current() == ID_SQL_LINKS_ORGANIZE; }),
        SelectStep(highlight, id),
    };
}

void HelpKeyboard::SetUp()
{
    CleanDatabaseWindowTest::SetUp();
    // If the base skipped or failed, no window is opened.
    if (IsSkipped() || HasFatalFailure())
        return;
    m_frame = window_test::OpenQueryWindow(m_connect);
    ASSERT_TRUE(m_frame);
    // The window has the display's focus before any key is sent.
    Main().Raise();
    m_frame->SetFocus();
    // The condition is never true, so this only pumps events for 300 ms to let the raise and the
    // focus take effect.
    window_test::PumpUntil([] { return false; }, 300ms);
}

void HelpKeyboard::TearDown()
{
    // A menu left open by a failed step goes.
    if (window_test::HaveDisplay())
        wxUIActionSimulator().Char(WXK_ESCAPE);
    window_test::Pump();
    CleanDatabaseWindowTest::TearDown();
}

bool HelpKeyboard::Run(std::vector<std::function<bool()>> steps)
{
    window_test::Steps run(m_modal, std::move(steps));
    // False on a timeout, or when any assertion in the test has failed.
    return window_test::PumpUntil([&run] { return run.Done(); }, torvane::test::Scaled(90s)) && !HasFailure();
}

} // namespace help_test
