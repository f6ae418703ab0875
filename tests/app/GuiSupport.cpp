/*
 * Runs the wx event loop from the tests and intercepts the modal dialogs the code under test
 * opens. Pump dispatches events and idle handlers round after round, polling a condition, and
 * makes a loop of its own when none is active. CDialogAnswerer hooks every modal dialog and, for a
 * match, returns its action's code from ShowModal without showing the dialog; CDialogShowing keeps
 * a process-wide list of predicates that the catch-all answerer in main consults. ShellTest gives
 * each test fresh settings, default start-up services and a new empty SQLite file, and shuts the
 * program down afterwards.
 */
#include "GuiSupport.h"

#include "TempEnvironment.h"

#include "app/TorvaneApp.h"
#include "common/SettingsTable.h"
#include "platform/SettingsStore.h"
#include "query/DataLinkDlg.h"
#include "tests/support/TestTiming.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>

#include <algorithm>
#include <memory>

bool Pump(int milliseconds, const std::function<bool()>& until)
{
    // Outside a running loop (a test body) a loop is made and activated for this call only; the
    // activator, declared later, is destroyed first and deactivates it.
    std::unique_ptr<wxGUIEventLoop> own;
    std::unique_ptr<wxEventLoopActivator> activator;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop) {
        own = std::make_unique<wxGUIEventLoop>();
        activator = std::make_unique<wxEventLoopActivator>(own.get());
        loop = own.get();
    }
    wxStopWatch watch;
    for (;;) {
        while (loop->Pending())
            loop->Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        // The condition is checked after each round of events, so one that already holds returns
        // true after a single round.
        if (until && until())
            return true;
        // Without a condition, reaching the time counts as success: Pump(50) returns true after
        // about 50 ms, while Pump(50, cond) returns false if cond never held.
        if (watch.Time() >= milliseconds)
            return !until;
        // The next event, or a few milliseconds: what changes without an event (a worker's
        // progress, the database) is looked at again then.
        loop->DispatchTimeout(5);
    }
}

int HangMs(int milliseconds)
{
    return static_cast<int>(torvane::test::Scaled(std::chrono::milliseconds(milliseconds)).count());
}

CDialogAnswerer::CDialogAnswerer(std::function<bool(wxDialog&)> matches, std::function<int(wxDialog&)> action)
    : m_matches(std::move(matches)), m_action(std::move(action))
{
    // From here on every modal dialog shown while this object lives passes through Enter.
    Register();
}

CDialogAnswerer::~CDialogAnswerer()
{
    Unregister();
}

int CDialogAnswerer::Enter(wxDialog* dialog)
{
    // wxID_NONE lets the dialog go on to the other hooks and, if none answers, show normally.
    if (!dialog || !m_matches(*dialog))
        return wxID_NONE;
    // Counted only for dialogs that matched, before the action runs.
    ++m_answered;
    return m_action(*dialog);
}

namespace {

std::vector<CDialogShowing*>& Showings()
{
    // A function-local static, so the list exists whenever a CDialogShowing is constructed.
    static std::vector<CDialogShowing*> showings;
    return showings;
}

} // namespace

CDialogShowing::CDialogShowing(std::function<bool(wxDialog&)> matches) : m_matches(std::move(matches))
{
    Showings().push_back(this);
}

CDialogShowing::~CDialogShowing()
{
    // Copying is deleted, so each object is in the list at most once.
    std::erase(Showings(), this);
}

bool CDialogShowing::Allows(wxDialog& dialog)
{
    // With no live CDialogShowing this is false, and the catch-all answerer in main cancels the
    // dialog.
    return std::any_of(Showings().begin(), Showings().end(),
                       [&dialog](CDialogShowing* showing) { return showing->m_matches(dialog); });
}

CDataLinkAnswer::CDataLinkAnswer(const wxString& connect)
    : CDialogAnswerer([](wxDialog& dialog) { return dynamic_cast<CDataLinkDlg*>(&dialog) != nullptr; },
                      [connect](wxDialog& dialog) {
                          // CDataLinkAnswer("") therefore cancels the dialog.
                          if (connect.empty())
                              return static_cast<int>(wxID_CANCEL);
                          // The matcher has already checked the dynamic type, so the static_cast
                          // is valid.
                          static_cast<CDataLinkDlg&>(dialog).SetFields(CDataLinkFields::Parse(connect));
                          return static_cast<int>(wxID_OK);
                      })
{
}

wxString SqliteConnect(const std::string& file)
{
    return "Provider=MSDASQL;Driver=SQLite3;Database=" + wxString::FromUTF8(file);
}

extern CTempEnvironment* g_env;

void ShellTest::SetUp()
{
    CSettingsStore::Get().DeleteAll();
    TheApp().SetStartupServices(startup::Services::Default());
    TheApp().SetCommandLine({});
    static int counter = 0;
    // The counter gives each test its own file in the run's temporary folder: db-1.sqlite,
    // db-2.sqlite and so on.
    m_db = g_env->Path("db-" + std::to_string(++counter) + ".sqlite");
    // An empty file is an empty database; the data layer creates none.
    WriteWholeFile(m_db, "");
}

void ShellTest::TearDown()
{
    TheApp().ShutDown();
    // Lets the events and idle processing that follow the shutdown run before the next test
    // begins.
    Pump(50);
}

bool ShellTest::Start(const std::vector<wxString>& args, int startup)
{
    // Written before InitInstance reads it.
    settings::WriteInt(settings::Startup, startup);
    TheApp().SetCommandLine(args);
    bool ok = TheApp().InitInstance();
    Pump(100);
    return ok;
}

CMainFrame& ShellTest::Frame()
{
    return *TheApp().GetMainFrame();
}
