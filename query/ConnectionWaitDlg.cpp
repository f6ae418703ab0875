#include "ConnectionWaitDlg.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/utils.h>

namespace {

// An attempt that ends within this long is waited for without an event loop: the windows do
// not miss a repaint meanwhile.
constexpr std::chrono::milliseconds kWithoutLoop{50};
// From then on the windows paint; the wait window shows only for an attempt still going after
// this long, so that an ordinary connect to a server does not flash it.
constexpr std::chrono::milliseconds kWindowAfter{500};
// How often the waiting looks whether the attempt is over before the wait window shows: often
// enough that an open just over the first wait costs next to nothing more.
constexpr int kLoopPollMilliseconds = 5;

// The busy cursor of the callers, lifted while the wait window is up: its Stop button must look
// as clickable as it is.
class CBusyCursorPause {
public:
    CBusyCursorPause()
    {
        for (; wxIsBusy(); ++m_levels)
            wxEndBusyCursor();
    }
    ~CBusyCursorPause()
    {
        for (int i = 0; i < m_levels; ++i)
            wxBeginBusyCursor();
    }
    CBusyCursorPause(const CBusyCursorPause&) = delete;
    CBusyCursorPause& operator=(const CBusyCursorPause&) = delete;

private:
    int m_levels = 0;
};

bool IsOver(CConnectionAttempt& attempt)
{
    return attempt.WaitFor(std::chrono::milliseconds(0));
}

} // namespace

CConnectionWaitDlg::CConnectionWaitDlg(wxWindow* parent, const std::shared_ptr<CConnectionAttempt>& attempt)
    : CStopWaitDlg(parent, wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(), kConnectionWaitText,
                   kConnectionWaitStop, [attempt] { return IsOver(*attempt); })
{
}

bool CConnectionWaitDlg::Wait(wxWindow* parent, const std::shared_ptr<CConnectionAttempt>& attempt)
{
    if (attempt->WaitFor(kWithoutLoop))
        return true;
    {
        // A loop of its own, so that the windows paint also at start-up, before the program's
        // main loop runs.
        const auto windowAt = std::chrono::steady_clock::now() + kWindowAfter - kWithoutLoop;
        wxWindowDisabler noInput;
        wxGUIEventLoop loop;
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // Never from inside a loop something else started meanwhile: that one would end instead.
            if (wxEventLoopBase::GetActive() == &loop &&
                (IsOver(*attempt) || std::chrono::steady_clock::now() >= windowAt))
                loop.Exit();
        });
        poll.Start(kLoopPollMilliseconds);
        loop.Run();
        poll.Stop();
    }
    if (IsOver(*attempt))
        return true;
    CBusyCursorPause pointer;
    CConnectionWaitDlg waiting(parent, attempt);
    if (waiting.ShowModal() == wxID_OK)
        return true;
    attempt->Abandon();
    return false;
}
