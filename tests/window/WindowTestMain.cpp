#include "WindowTestMain.h"

#include "app/TorvaneApp.h"
#include "platform/SettingsStore.h"
#include "query/ConnectionWaitDlg.h"
#include "tests/support/PrivateFolders.h"
#include "tests/support/WxAssertFailures.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

bool g_display = false;
std::string g_openedLog;
std::unique_ptr<wxEventLoopBase> g_loop;

// Settings, the single-instance socket and the query files of this process stay in a folder
// of its own, so that test processes running side by side never meet.
void UsePrivateFolders()
{
    std::filesystem::path base;
    try {
        base = torvane::test::UsePrivateXdgFolders("torvane-window");
    } catch (const std::runtime_error&) {
        return;
    }
    // The desktop's opener stands in: it notes what it was asked to open, and no program of the
    // desktop starts from a test.
    std::filesystem::create_directories(base / "bin");
    const std::filesystem::path opener = base / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << (base / "opened.txt").string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    setenv("PATH", ((base / "bin").string() + ":" + (path ? path : "")).c_str(), 1);
    g_openedLog = (base / "opened.txt").string();
    static const std::string folder = base.string();
    std::atexit([] { std::filesystem::remove_all(folder); });
}

bool StartApplication(int& argc, char** argv)
{
    torvane::test::FailTestsOnWxAsserts();
    auto* app = new CTorvaneApp;
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv))
        return false;
    // Logged errors go to standard error, not to a message box at the end.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    g_loop = std::make_unique<wxGUIEventLoop>();
    wxEventLoopBase::SetActive(g_loop.get());
    // No start-up action: the tests open their own windows.
    CSettingsStore::Get().WriteProfileInt("Configure", "Startup", 2);
    startup::Services services = startup::Services::Default();
    services.gridAvailable = [] { return true; };
    app->SetStartupServices(services);
    app->SetCommandLine({});
    return app->InitInstance() && app->GetMainFrame();
}

} // namespace

namespace window_test {

bool HaveDisplay()
{
    return g_display;
}

std::string ClipboardText()
{
    std::string text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText().utf8_string();
        wxTheClipboard->Close();
    }
    return text;
}

void Settle()
{
    PumpUntil([] { return false; }, std::chrono::milliseconds(200));
}

void Pump()
{
    if (!g_display)
        return;
    g_loop->YieldFor(wxEVT_CATEGORY_ALL);
    wxTheApp->ProcessPendingEvents();
    for (int i = 0; i < 20 && wxTheApp->ProcessIdle(); ++i) {
    }
}

bool PumpUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        Pump();
        // The next event, or a few milliseconds: what changes without an event (a worker's
        // progress, the database) is looked at again then. Without a display only a worker
        // changes anything.
        if (g_display)
            g_loop->DispatchTimeout(5);
        else
            std::this_thread::yield();
    }
    return true;
}

bool RunLoopUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (!g_display || std::chrono::steady_clock::now() >= deadline)
            return false;
        g_loop->DispatchTimeout(5);
    }
    return true;
}

namespace {

// Opens a menu with open(); once it shows, reads it with read and lets it go with then() (Escape
// when none is given). What read gave, or nothing when no menu of owner's came within timeout.
template <class T>
std::optional<T> ReadShownMenu(wxEvtHandler& owner, const std::function<void()>& open,
                               std::chrono::milliseconds timeout, std::function<T(wxMenu&)> read,
                               const std::function<void()>& then)
{
    // Shared with the call queued below, which may come after a hung wait has given up.
    struct Seen {
        std::optional<T> value;
        bool opened = false, closed = false;
    };
    const auto seen = std::make_shared<Seen>();
    const auto onOpen = [seen, read, then](wxMenuEvent& event) {
        event.Skip();
        if (!event.GetMenu() || seen->opened)
            return;
        seen->opened = true;
        // Once the menu shows: read as it shows, then the menu goes as a person lets it go.
        wxTheApp->CallAfter([seen, read, then, menu = event.GetMenu()] {
            seen->value = read(*menu);
            if (then)
                then();
            else
                wxUIActionSimulator().Char(WXK_ESCAPE);
        });
    };
    const auto onClose = [seen](wxMenuEvent& event) {
        event.Skip();
        seen->closed = seen->opened;
    };
    owner.Bind(wxEVT_MENU_OPEN, onOpen);
    owner.Bind(wxEVT_MENU_CLOSE, onClose);
    open();
    PumpUntil([&seen] { return seen->value.has_value() && seen->closed; }, timeout);
    owner.Unbind(wxEVT_MENU_OPEN, onOpen);
    owner.Unbind(wxEVT_MENU_CLOSE, onClose);
    return seen->value;
}

} // namespace

std::optional<bool> ContextMenuOffers(wxEvtHandler& owner, int id, const std::function<void()>& open,
                                      std::chrono::milliseconds timeout)
{
    return ReadShownMenu<bool>(
        owner, open, timeout,
        [id](wxMenu& menu) {
            wxMenuItem* item = menu.FindItem(id);
            return item && item->IsEnabled();
        },
        {});
}

std::optional<std::vector<ShownMenuItem>> MenuAsShown(wxEvtHandler& owner, const std::function<void()>& open,
                                                      std::chrono::milliseconds timeout,
                                                      const std::function<void()>& then)
{
    return ReadShownMenu<std::vector<ShownMenuItem>>(
        owner, open, timeout,
        [](wxMenu& menu) {
            std::vector<ShownMenuItem> items;
            for (wxMenuItem* item : menu.GetMenuItems())
                items.push_back({item->GetId(), item->GetItemLabel(), item->IsEnabled(),
                                 item->IsCheckable() && item->IsChecked()});
            return items;
        },
        then);
}

DialogScript::DialogScript() : m_timer(std::make_unique<wxTimer>())
{
    m_timer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
    m_timer->Start(20);
}

DialogScript::~DialogScript()
{
    m_timer->Stop();
}

void DialogScript::Poll()
{
    if (m_steps.empty())
        return;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (!dialog || !dialog->IsModal() || !dialog->IsShown())
            continue;
        const int id = m_steps.front()(dialog);
        if (id == wxID_NONE)
            continue;
        m_steps.pop_front();
        ++m_answered;
        dialog->EndModal(id);
        return;
    }
}

int CancelModalDialogs::Enter(wxDialog* dialog)
{
    // The wait for a connection that takes long on a loaded machine ends by itself.
    if (dynamic_cast<CConnectionWaitDlg*>(dialog))
        return wxID_NONE;
    m_titles.push_back(dialog ? dialog->GetTitle() : wxString());
    return wxID_CANCEL;
}

std::vector<std::string> OpenedFiles()
{
    std::vector<std::string> lines;
    std::ifstream log(g_openedLog);
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    return lines;
}

} // namespace window_test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery) needs no display.
    const bool listing = ::testing::GTEST_FLAG(list_tests);
    UsePrivateFolders();
    if (!listing && std::getenv("DISPLAY"))
        g_display = StartApplication(argc, argv);
    const int result = RUN_ALL_TESTS();
    if (g_display) {
        TheApp().ShutDown();
        wxEventLoopBase::SetActive(nullptr);
        g_loop.reset();
        wxEntryCleanup();
    }
    return torvane::test::WxAssertFailedOutsideTests() ? 1 : result;
}
