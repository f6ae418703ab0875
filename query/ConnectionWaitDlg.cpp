#include "ConnectionWaitDlg.h"

#include "common/DialogLayout.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

// An attempt that ends within this long is waited for without an event loop: the windows do
// not miss a repaint meanwhile.
constexpr std::chrono::milliseconds kWithoutLoop{50};
// From then on the windows paint; the wait window shows only for an attempt still going after
// this long, so that an ordinary connect to a server does not flash it.
constexpr std::chrono::milliseconds kWindowAfter{500};
// How often the waiting looks whether the attempt is over: before the wait window shows, often
// enough that an open just over the first wait costs next to nothing more; then soon enough to
// pass unnoticed.
constexpr int kLoopPollMilliseconds = 5;
constexpr int kWindowPollMilliseconds = 50;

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

CConnectionWaitDlg::CConnectionWaitDlg(wxWindow* parent, std::shared_ptr<CConnectionAttempt> attempt)
    : wxDialog(parent, wxID_ANY, wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(), wxDefaultPosition,
               wxDefaultSize, wxCAPTION),
      m_attempt(std::move(attempt)), m_poll(this)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, kConnectionWaitText), 0, wxALL, 10);
    auto* stop = new wxButton(this, wxID_CANCEL, kConnectionWaitStop);
    top->Add(stop, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);
    ApplyNaturalLayout(*this);
    SetEscapeId(wxID_CANCEL);
    stop->SetFocus();
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (IsOver(*m_attempt))
            EndModal(wxID_OK);
    });
}

int CConnectionWaitDlg::ShowModal()
{
    m_poll.Start(kWindowPollMilliseconds);
    const int result = wxDialog::ShowModal();
    m_poll.Stop();
    return result;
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
