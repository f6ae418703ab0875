// The Windows dialog as a person uses it, on SQLite and PostgreSQL: opened with Ctrl+W from the
// editor, rows chosen with clicks, Ctrl+click and Ctrl+A, its buttons clicked and its context menu
// opened with the menu key; the checks read the buttons and rows as they show, the query windows'
// tabs, the connection count and the files written.
#include "FileDialogAnswer.h"

#include "app/MainFrame.h"
#include "app/MDIClientWnd.h"
#include "app/WindowsDlg.h"
#include "common/CommandIds.h"
#include "editor/GotoLineDlg.h"
#include "editor/QryView.h"
#include "editor/TorvaneDoc.h"
#include "platform/MessageBox.h"
#include "query/ChildFrame.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestTiming.h"
#include "tests/window/CleanDatabaseWindowTest.h"
#include "tests/window/ModalDialogDriver.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <dlfcn.h>

#include <algorithm>

#include <fstream>
#include <functional>
#include <map>
#include <set>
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

const auto kWait = Scaled(30s);

using CWindowsDlgDriver = window_test::CModalDialogDriver<CWindowsDlg>;
using Step = CWindowsDlgDriver::Step;

// What the dialog shows: the rows' texts, which rows are selected, which buttons are enabled.
struct CDialogView {
    std::vector<std::pair<wxString, wxString>> rows;
    std::set<long> selected;
    std::set<int> enabled;
};

CDialogView Look(CWindowsDlg& dialog)
{
    CDialogView view;
    wxListCtrl& list = *dialog.GetList();
    for (long row = 0; row < list.GetItemCount(); ++row) {
        view.rows.emplace_back(list.GetItemText(row, 0), list.GetItemText(row, 1));
        if (list.GetItemState(row, wxLIST_STATE_SELECTED))
            view.selected.insert(row);
    }
    for (int id : std::initializer_list<int>{CWindowsDlg::IDC_ACTIVATE, CWindowsDlg::IDC_SAVE, CWindowsDlg::IDC_CLOSE_WINDOWS,
                   CWindowsDlg::IDC_CASCADE, CWindowsDlg::IDC_TILE_HORZ, CWindowsDlg::IDC_TILE_VERT,
                   CWindowsDlg::IDC_MINIMIZE, static_cast<int>(wxID_OK)})
        if (wxWindow* button = dialog.FindWindow(id); button && button->IsEnabled())
            view.enabled.insert(id);
    return view;
}

// A step that notes what the dialog shows.
Step Note(CDialogView& into)
{
    return [&into](CWindowsDlg& dialog) {
        into = Look(dialog);
        return true;
    };
}

// A step that waits until the dialog shows what pred wants.
Step WaitFor(std::function<bool(const CDialogView&)> pred)
{
    return [pred](CWindowsDlg& dialog) { return pred(Look(dialog)); };
}

Step WaitForSelected(std::set<long> rows)
{
    return WaitFor([rows](const CDialogView& view) { return view.selected == rows; });
}

// Clicks a row in the middle of its first column, with the modifier keys held.
Step ClickRow(long row, int modifiers = wxMOD_NONE, bool twice = false)
{
    return [row, modifiers, twice](CWindowsDlg& dialog) {
        wxListCtrl& list = *dialog.GetList();
        wxRect rect;
        if (!list.GetItemRect(row, rect))
            return false;
        wxUIActionSimulator input;
        input.MouseMove(list.ClientToScreen(wxPoint(rect.x + list.GetColumnWidth(0) / 2, rect.y + rect.height / 2)));
        if (modifiers & wxMOD_CONTROL)
            input.KeyDown(WXK_CONTROL);
        if (twice)
            input.MouseDblClick();
        else
            input.MouseClick();
        if (modifiers & wxMOD_CONTROL)
            input.KeyUp(WXK_CONTROL);
        return true;
    };
}

Step ClickButton(int id)
{
    return [id](CWindowsDlg& dialog) {
        wxWindow* button = dialog.FindWindow(id);
        if (!button || !button->IsEnabled())
            return false;
        const wxSize size = button->GetSize();
        wxUIActionSimulator input;
        input.MouseMove(button->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
        input.MouseClick();
        return true;
    };
}

// The context menu as it showed: its items and whether each was enabled.
struct CMenuSeen {
    bool opened = false;
    bool closed = false;
    std::map<int, bool> items;
};

// Opens the list's context menu with the menu key; once it shows, its items are noted and it
// goes with Escape, as a person lets it go.
Step OpenContextMenu(CMenuSeen& seen)
{
    return [&seen](CWindowsDlg& dialog) {
        dialog.Bind(wxEVT_MENU_OPEN, [&seen](wxMenuEvent& event) {
            event.Skip();
            if (!event.GetMenu() || seen.opened)
                return;
            seen.opened = true;
            wxTheApp->CallAfter([&seen, menu = event.GetMenu()] {
                for (wxMenuItem* item : menu->GetMenuItems())
                    seen.items[item->GetId()] = item->IsEnabled();
                wxUIActionSimulator().Char(WXK_ESCAPE);
            });
        });
        dialog.Bind(wxEVT_MENU_CLOSE, [&seen](wxMenuEvent& event) {
            event.Skip();
            seen.closed = seen.opened;
        });
        dialog.GetList()->SetFocus();
        wxUIActionSimulator().Char(WXK_MENU);
        return true;
    };
}

Step Press(int key, int modifiers = wxMOD_NONE)
{
    return [key, modifiers](CWindowsDlg&) {
        wxUIActionSimulator().Char(key, modifiers);
        return true;
    };
}

// The colour the screen shows at a point.
wxColour ScreenPixel(const wxPoint& point)
{
    wxBitmap pixel(1, 1);
    {
        wxScreenDC screen;
        wxMemoryDC memory(pixel);
        memory.Blit(0, 0, 1, 1, &screen, point.x, point.y);
    }
    const wxImage image = pixel.ConvertToImage();
    return wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
}

// Where the toolkit has a window on screen, in its parent's client coordinates: what was drawn
// there, whatever the window's own size says.
wxRect ShownRect(wxWindow& window)
{
    struct CAllocation {
        int x, y, width, height;
    };
    using GetAllocation = void (*)(void*, CAllocation*);
    static const auto get = reinterpret_cast<GetAllocation>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation"));
    CAllocation a{};
    if (get && window.GetHandle())
        get(window.GetHandle(), &a);
    return {a.x, a.y, a.width, a.height};
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class WindowsDialogUseTest : public window_test::CleanDatabaseWindowTest {
protected:
    // Opens count query windows; the last is the active one.
    std::vector<CChildFrame*> OpenWindows(int count)
    {
        std::vector<CChildFrame*> windows;
        for (int i = 0; i < count; ++i) {
            CChildFrame* frame = window_test::OpenQueryWindow(m_connect);
            if (!frame)
                return {};
            windows.push_back(frame);
        }
        Main().Raise();
        Settle();
        return windows;
    }

    // Ctrl+W in the active window's editor, then the steps on the dialog it opens; true when the
    // dialog came and every step came about.
    static bool RunDialog(std::vector<Step> steps)
    {
        CChildFrame* active = Main().GetActiveQueryWindow();
        if (!active)
            return false;
        Editor(active).SetFocus();
        Settle();
        CWindowsDlgDriver driver(std::move(steps), kWait);
        wxUIActionSimulator().Char('W', wxMOD_CONTROL);
        const bool finished = PumpUntil([&driver] { return driver.Finished(); }, kWait * 3);
        EXPECT_TRUE(driver.Shown()) << "Ctrl+W showed no Windows dialog";
        EXPECT_EQ(driver.StuckAt(), -1) << "a step did not come about";
        // The dialog goes once its last step closed it.
        EXPECT_TRUE(PumpUntil([&driver] { return driver.Closed(); }, kWait)) << "the dialog stayed";
        return finished && driver.StuckAt() == -1;
    }

    // The row texts of a window as the dialog shows them.
    std::pair<wxString, wxString> RowOf(CChildFrame* frame) const
    {
        const wxString title = frame->GetQueryDoc()->GetTitle();
        const size_t sep = title.find(" - ");
        return {title.Left(sep), title.Mid(sep + 3)};
    }
};

TEST_P(WindowsDialogUseTest, ButtonsAndMenuFollowTheChosenRows)
{
    const std::vector<CChildFrame*> windows = OpenWindows(3);
    ASSERT_EQ(windows.size(), 3u);
    using D = CWindowsDlg;
    CDialogView opened, none, all;
    CMenuSeen menu;
    ASSERT_TRUE(RunDialog({
        Note(opened),
        // Ctrl+click takes the active window's row out of the choice: none is chosen.
        ClickRow(2, wxMOD_CONTROL),
        WaitForSelected({}),
        Note(none),
        Press('A', wxMOD_CONTROL),
        WaitForSelected({0, 1, 2}),
        Note(all),
        // The context menu, from the keyboard, offers what the buttons offer.
        OpenContextMenu(menu),
        [&menu](CWindowsDlg&) { return menu.closed; },
        Press(WXK_ESCAPE),
    }));

    // One row per window in the order of their tabs, the active window's chosen.
    ASSERT_EQ(opened.rows.size(), 3u);
    for (size_t i = 0; i < windows.size(); ++i)
        EXPECT_EQ(opened.rows[i], RowOf(windows[i])) << i;
    EXPECT_TRUE(opened.rows[0].second.StartsWith("Untitled_")) << opened.rows[0].second;
    EXPECT_EQ(opened.selected, (std::set<long>{2}));
    EXPECT_EQ(opened.enabled, (std::set<int>{D::IDC_ACTIVATE, D::IDC_SAVE, D::IDC_CLOSE_WINDOWS, D::IDC_MINIMIZE,
                                             wxID_OK}));
    EXPECT_EQ(none.enabled, std::set<int>{wxID_OK});
    EXPECT_EQ(all.enabled, (std::set<int>{D::IDC_SAVE, D::IDC_CLOSE_WINDOWS, D::IDC_CASCADE, D::IDC_TILE_HORZ,
                                          D::IDC_TILE_VERT, D::IDC_MINIMIZE, wxID_OK}));
    EXPECT_EQ(menu.items, (std::map<int, bool>{{D::ID_WINDOWS_ACTIVATE, false},
                                               {D::ID_WINDOWS_SAVE, true},
                                               {D::ID_WINDOWS_CLOSE, true},
                                               {D::ID_WINDOWS_CASCADE, true},
                                               {D::ID_WINDOWS_TILE_HORZ, true},
                                               {D::ID_WINDOWS_TILE_VERT, true},
                                               {D::ID_WINDOWS_MINIMIZE, true}}));
    // Escape closed the dialog and nothing else.
    EXPECT_EQ(Main().GetConnectionCount(), 3u);
}

TEST_P(WindowsDialogUseTest, CloseStopsAtTheWindowWhoseSaveQuestionIsCancelled)
{
    const std::vector<CChildFrame*> windows = OpenWindows(3);
    ASSERT_EQ(windows.size(), 3u);
    Editor(windows[1]).SetText("select 2");
    ASSERT_TRUE(windows[1]->GetQueryDoc()->IsModified());
    const auto first = RowOf(windows[0]);
    const auto second = RowOf(windows[1]);

    CMessageScript answers{wxID_CANCEL};
    CDialogView after;
    ASSERT_TRUE(RunDialog({
        Press('A', wxMOD_CONTROL),
        WaitForSelected({0, 1, 2}),
        ClickButton(CWindowsDlg::IDC_CLOSE_WINDOWS),
        // The last row's window closes, the second asks and is kept, the first is not reached.
        WaitFor([](const CDialogView& view) { return view.rows.size() == 2; }),
        Note(after),
        ClickButton(wxID_OK),
    }));

    ASSERT_EQ(answers.Texts().size(), 1u);
    EXPECT_TRUE(answers.Texts()[0].StartsWith("Save changes to ")) << answers.Texts()[0];
    EXPECT_EQ(Main().GetQueryWindows(), (std::vector<CChildFrame*>{windows[0], windows[1]}));
    EXPECT_EQ(Main().GetConnectionCountText(), "Total number of connections: 2");
    EXPECT_EQ(after.rows, (std::vector<std::pair<wxString, wxString>>{first, second}));
}

TEST_P(WindowsDialogUseTest, ClosingTheLastWindowsEndsTheDialog)
{
    ASSERT_EQ(OpenWindows(2).size(), 2u);
    ASSERT_TRUE(RunDialog({
        Press('A', wxMOD_CONTROL),
        WaitForSelected({0, 1}),
        ClickButton(CWindowsDlg::IDC_CLOSE_WINDOWS),
    }));
    EXPECT_EQ(Main().GetConnectionCount(), 0u);
}

TEST_P(WindowsDialogUseTest, SaveOfAnUntitledWindowAsksForItsFileAndShowsItsPath)
{
    const std::vector<CChildFrame*> windows = OpenWindows(2);
    ASSERT_EQ(windows.size(), 2u);
    Editor(windows[1]).SetText("select 42");
    const std::string path = NewTempPath("-saved.sql");
    const wxString connection = RowOf(windows[1]).first;

    CFileDialogAnswer files;
    files.Answer(wxString::FromUTF8(path));
    CDialogView saved;
    ASSERT_TRUE(RunDialog({
        WaitForSelected({1}),
        ClickButton(CWindowsDlg::IDC_SAVE),
        WaitFor([&path](const CDialogView& view) {
            return view.rows.size() == 2 && view.rows[1].second.StartsWith(wxString::FromUTF8(path));
        }),
        Note(saved),
        Press(WXK_ESCAPE),
    }));

    EXPECT_TRUE(files.Done());
    EXPECT_EQ(ReadFile(path), "select 42");
    EXPECT_FALSE(windows[1]->GetQueryDoc()->IsModified());
    EXPECT_EQ(saved.rows[1], std::make_pair(connection, wxString::FromUTF8(path) + " - (select 42)"));
    EXPECT_EQ(saved.selected, std::set<long>{1});
}

TEST_P(WindowsDialogUseTest, CascadeTwoOfFiveMinimisesTheOthersAndTileShowsTheTwo)
{
    Main().SetSize(0, 0, 1200, 800);
    const std::vector<CChildFrame*> windows = OpenWindows(5);
    ASSERT_EQ(windows.size(), 5u);
    CMDIClientWnd* client = Main().GetMDIClient();
    const auto minimised = [&windows] {
        std::vector<bool> flags;
        for (CChildFrame* w : windows)
            flags.push_back(Main().IsQueryWindowMinimised(*w));
        return flags;
    };
    const std::vector<bool> others{true, false, true, false, true};

    std::vector<bool> afterCascade;
    int setsAfterCascade = 0;
    bool cascadeShowsAChosen = false;
    ASSERT_TRUE(RunDialog({
        ClickRow(1),
        WaitForSelected({1}),
        ClickRow(3, wxMOD_CONTROL),
        WaitForSelected({1, 3}),
        ClickButton(CWindowsDlg::IDC_CASCADE),
        [&](CWindowsDlg&) {
            afterCascade = minimised();
            if (afterCascade != others)
                return false;
            setsAfterCascade = client->GetTabSetCount();
            CChildFrame* active = Main().GetActiveQueryWindow();
            cascadeShowsAChosen = active && (active == windows[1] || active == windows[3]) && active->IsShownOnScreen();
            return true;
        },
        ClickButton(CWindowsDlg::IDC_TILE_VERT),
        [&](CWindowsDlg&) { return client->GetTabSetCount() == 2; },
        Press(WXK_ESCAPE),
    }));
    EXPECT_EQ(afterCascade, others);
    EXPECT_EQ(setsAfterCascade, 1);
    EXPECT_EQ(Main().GetStatusBar()->GetStatusText(0),
              "Minimized windows wait behind their marked tabs; choosing a tab restores its window.");
    EXPECT_TRUE(cascadeShowsAChosen);

    // Tiled: the two chosen side by side, the three others behind as marked tabs.
    Pump();
    EXPECT_EQ(minimised(), others);
    const wxRect left = windows[1]->GetScreenRect();
    const wxRect right = windows[3]->GetScreenRect();
    EXPECT_TRUE(windows[1]->IsShownOnScreen());
    EXPECT_TRUE(windows[3]->IsShownOnScreen());
    EXPECT_GE(right.x, left.GetRight()) << "side by side";
    EXPECT_EQ(right.y, left.y);
    for (size_t i : {0u, 2u, 4u})
        EXPECT_FALSE(windows[i]->IsShownOnScreen()) << i;

    // A double click on a minimised window's row restores and activates it and ends the dialog.
    ASSERT_TRUE(RunDialog({ClickRow(0, wxMOD_NONE, true)}));
    EXPECT_EQ(Main().GetActiveQueryWindow(), windows[0]);
    EXPECT_FALSE(Main().IsQueryWindowMinimised(*windows[0]));
    EXPECT_TRUE(windows[0]->IsShownOnScreen());
}

TEST_P(WindowsDialogUseTest, TilingFourWindowsShowsEachInItsPane)
{
    Main().SetSize(0, 0, 1200, 800);
    // The first window opens on the connection; the others with Ctrl+N, as a person opens them.
    ASSERT_EQ(OpenWindows(1).size(), 1u);
    for (size_t count = 2; count <= 4; ++count) {
        CChildFrame* active = Main().GetActiveQueryWindow();
        ASSERT_TRUE(active);
        Editor(active).SetFocus();
        Settle();
        wxUIActionSimulator().Char('N', wxMOD_CONTROL);
        ASSERT_TRUE(PumpUntil([count] { return Main().GetQueryWindows().size() == count; }, kWait)) << count;
        Settle();
    }
    const std::vector<CChildFrame*> windows = Main().GetQueryWindows();
    CMDIClientWnd* client = Main().GetMDIClient();
    Main().GetStatusBar()->SetStatusText("before", 0);
    ASSERT_TRUE(RunDialog({
        Press('A', wxMOD_CONTROL),
        WaitForSelected({0, 1, 2, 3}),
        ClickButton(CWindowsDlg::IDC_TILE_VERT),
        [client](CWindowsDlg&) { return client->GetTabSetCount() == 4; },
        Press(WXK_ESCAPE),
    }));
    // Every window was chosen: none was minimised, and the status bar does not say so.
    EXPECT_EQ(Main().GetStatusBar()->GetStatusText(0), "");

    // Each window, and its editor, is on screen where and as large as its pane has it, side by
    // side: none keeps the whole client area it had before, none is left without a size.
    const auto placed = [&windows] {
        for (CChildFrame* w : windows) {
            wxWindow& editor = Editor(w);
            if (ShownRect(*w) != w->GetRect() || ShownRect(editor).GetSize() != editor.GetSize())
                return false;
        }
        return true;
    };
    EXPECT_TRUE(PumpUntil(placed, kWait));
    const int share = client->GetClientSize().x / 4;
    for (size_t i = 0; i < windows.size(); ++i) {
        const wxRect shown = ShownRect(*windows[i]);
        const wxSize editor = ShownRect(Editor(windows[i])).GetSize();
        EXPECT_TRUE(windows[i]->IsShownOnScreen()) << i;
        EXPECT_GT(editor.x, 0) << i;
        EXPECT_GT(editor.y, 0) << i;
        EXPECT_LE(shown.width, share) << i;
        EXPECT_LE(editor.x, shown.width) << i;
        if (i > 0) {
            EXPECT_GE(shown.x, ShownRect(*windows[i - 1]).GetRight()) << i;
        }
    }
}

TEST_P(WindowsDialogUseTest, MinimisingEveryWindowLeavesOnlyTheirTabs)
{
    const std::vector<CChildFrame*> windows = OpenWindows(2);
    ASSERT_EQ(windows.size(), 2u);
    ASSERT_TRUE(RunDialog({
        Press('A', wxMOD_CONTROL),
        WaitForSelected({0, 1}),
        ClickButton(CWindowsDlg::IDC_MINIMIZE),
        [&windows](CWindowsDlg&) {
            return Main().IsQueryWindowMinimised(*windows[0]) && Main().IsQueryWindowMinimised(*windows[1]);
        },
        ClickButton(wxID_OK),
    }));
    // Both tabs stay; the gray background covers the panes below them.
    CMDIClientWnd* client = Main().GetMDIClient();
    EXPECT_EQ(client->GetPageCount(), 2u);
    const wxRect area = client->GetScreenRect();
    const wxPoint inside(area.x + 20, area.y + area.height / 2);
    EXPECT_TRUE(PumpUntil([&inside] { return ScreenPixel(inside) == wxColour(0x80, 0x80, 0x80); }, kWait))
        << "the minimised windows still show: " << ScreenPixel(inside).GetAsString(wxC2S_HTML_SYNTAX);

    // The next window, chosen with its keys, is restored and shows; the other stays behind its tab.
    CChildFrame* active = Main().GetActiveQueryWindow();
    ASSERT_TRUE(active);
    CChildFrame* other = active == windows[0] ? windows[1] : windows[0];
    wxUIActionSimulator().Char(WXK_F6, wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([other] { return !Main().IsQueryWindowMinimised(*other); }, kWait));
    EXPECT_TRUE(Main().IsQueryWindowMinimised(*active));
    EXPECT_TRUE(PumpUntil([other] { return other->IsShownOnScreen(); }, kWait));
    EXPECT_EQ(Main().GetActiveQueryWindow(), other);
}

// Clicks a window's tab, at the first point of the tab row that shows it.
void ClickTab(CChildFrame* frame)
{
    wxAuiTabCtrl* tabs = nullptr;
    int at = 0;
    ASSERT_TRUE(Main().GetMDIClient()->FindTab(frame, &tabs, &at));
    const int y = tabs->GetPage(at).rect.y + tabs->GetPage(at).rect.height / 2;
    for (int x = 0; x < tabs->GetClientSize().x; x += 4) {
        wxWindow* hit = nullptr;
        if (tabs->TabHitTest(x, y, &hit) && hit == frame) {
            wxUIActionSimulator input;
            input.MouseMove(tabs->ClientToScreen(wxPoint(x + 8, y)));
            input.MouseClick();
            return;
        }
    }
    FAIL() << "the window's tab does not show";
}

TEST_P(WindowsDialogUseTest, TheWindowMenuListsTheWindowsAndChoosingOneActivatesIt)
{
    const std::vector<CChildFrame*> windows = OpenWindows(3);
    ASSERT_EQ(windows.size(), 3u);
    // The first one minimised: chosen from the menu it comes back too.
    ASSERT_TRUE(RunDialog({
        ClickRow(0),
        WaitForSelected({0}),
        ClickButton(CWindowsDlg::IDC_MINIMIZE),
        [&windows](CWindowsDlg&) { return Main().IsQueryWindowMinimised(*windows[0]); },
        Press(WXK_ESCAPE),
    }));
    Editor(windows[2]).SetFocus();
    Settle();

    // Alt+W opens the menu; its entry 1 is chosen with its key.
    const auto shown = window_test::MenuAsShown(
        Main(), [] { wxUIActionSimulator().Char('W', wxMOD_ALT); }, kWait, [] { wxUIActionSimulator().Char('1'); });
    ASSERT_TRUE(shown) << "Alt+W opened no menu";
    std::vector<wxString> entries;
    std::vector<bool> checked;
    size_t first = shown->size();
    for (size_t i = 0; i < shown->size(); ++i) {
        const window_test::ShownMenuItem& item = (*shown)[i];
        if (item.id < ID_WINDOW_LIST_FIRST || item.id > ID_WINDOW_LIST_LAST)
            continue;
        first = std::min(first, i);
        entries.push_back(item.label);
        checked.push_back(item.checked);
        EXPECT_TRUE(item.enabled) << item.label;
    }
    // After the window commands and a separator, one entry per window in the order they were
    // opened, the active window's checked; "Windows..." ends the menu.
    ASSERT_EQ(entries.size(), 3u);
    for (size_t i = 0; i < windows.size(); ++i)
        EXPECT_EQ(entries[i], wxString::Format("&%zu ", i + 1) + windows[i]->GetTitle()) << i;
    EXPECT_EQ(checked, (std::vector<bool>{false, false, true}));
    ASSERT_GT(first, 0u);
    EXPECT_EQ((*shown)[first - 1].id, wxID_SEPARATOR);
    EXPECT_EQ(shown->back().id, ID_WINDOWS_DIALOG);
    EXPECT_EQ(first + entries.size() + 1, shown->size());

    EXPECT_TRUE(PumpUntil([&windows] { return Main().GetActiveQueryWindow() == windows[0]; }, kWait));
    EXPECT_FALSE(Main().IsQueryWindowMinimised(*windows[0]));
    EXPECT_TRUE(PumpUntil([&windows] { return windows[0]->IsShownOnScreen(); }, kWait));
}

TEST_P(WindowsDialogUseTest, TheNoteOnMinimisedWindowsGoesOnceNoneIsMinimised)
{
    // Wide enough for both tabs, whose titles name the connection.
    Main().SetSize(0, 0, 1500, 800);
    const std::vector<CChildFrame*> windows = OpenWindows(2);
    ASSERT_EQ(windows.size(), 2u);
    const wxString note = "Minimized windows wait behind their marked tabs; choosing a tab restores its window.";
    const auto status = [] { return Main().GetStatusBar()->GetStatusText(0); };
    const auto minimiseFirst = [&] {
        return RunDialog({
            ClickRow(0),
            WaitForSelected({0}),
            ClickButton(CWindowsDlg::IDC_MINIMIZE),
            [&windows](CWindowsDlg&) { return Main().IsQueryWindowMinimised(*windows[0]); },
            Press(WXK_ESCAPE),
        });
    };

    // Restored by a click on its tab.
    ASSERT_TRUE(minimiseFirst());
    EXPECT_EQ(status(), note);
    ClickTab(windows[0]);
    ASSERT_TRUE(PumpUntil([&windows] { return !Main().IsQueryWindowMinimised(*windows[0]); }, kWait));
    Pump();
    EXPECT_EQ(status(), "");

    // Restored from the dialog, with a double click on its row.
    ASSERT_TRUE(minimiseFirst());
    EXPECT_EQ(status(), note);
    ASSERT_TRUE(RunDialog({ClickRow(0, wxMOD_NONE, true)}));
    EXPECT_FALSE(Main().IsQueryWindowMinimised(*windows[0]));
    EXPECT_EQ(status(), "");
}

TEST_P(WindowsDialogUseTest, FocusGivenToTheMainWindowGoesToTheGoToDialog)
{
    const std::vector<CChildFrame*> windows = OpenWindows(1);
    ASSERT_EQ(windows.size(), 1u);
    Editor(windows[0]).SetText("select 1\nselect 2\nselect 3\n");
    Editor(windows[0]).SetFocus();
    Settle();
    wxUIActionSimulator().Char('G', wxMOD_CONTROL);
    CGoToDlg* dialog = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&dialog] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* found = dynamic_cast<CGoToDlg*>(window); found && found->IsShown())
                    dialog = found;
            return dialog != nullptr;
        },
        kWait))
        << "Ctrl+G showed no Go To dialog";
    auto* line = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(CGoToDlg::IDC_LINE));
    ASSERT_TRUE(line);

    // The editor takes the focus back; then the main window is given it.
    Editor(windows[0]).SetFocus();
    ASSERT_TRUE(PumpUntil([&windows] { return wxWindow::FindFocus() == &Editor(windows[0]); }, kWait));
    Main().SetFocus();
    const auto inDialog = [dialog] {
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
            if (w == dialog)
                return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil(inDialog, kWait)) << "the focus stayed in the main window";
    // What is typed now goes to the dialog, not into the query.
    Settle();
    wxUIActionSimulator().Text("2");
    EXPECT_TRUE(PumpUntil([line] { return line->GetValue() == "2"; }, kWait)) << line->GetValue();
    EXPECT_EQ(Editor(windows[0]).GetText(), "select 1\nselect 2\nselect 3\n");
}

INSTANTIATE_TEST_SUITE_P(Drivers, WindowsDialogUseTest, ::testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         [](const ::testing::TestParamInfo<Driver>& info) { return DriverName(info.param); });

} // namespace
