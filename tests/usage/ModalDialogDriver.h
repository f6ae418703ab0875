// A test helper of the modal dialogs: plays steps on a dialog while it shows. Each step runs on
// a timer tick and returns true once done, so a step can wait for the keys and clicks before it
// to arrive. Steps run only while the dialog itself is in front, not while a dialog it opened
// is up. A step that does not come about in time ends the dialog with Cancel, so that a script
// that went wrong never leaves it waiting.
#pragma once

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

template <class Dialog>
class CModalDialogDriver : public wxModalDialogHook {
public:
    using Step = std::function<bool(Dialog&)>;

    CModalDialogDriver(std::vector<Step> steps, std::chrono::milliseconds stepTimeout)
        : m_steps(std::move(steps)), m_stepTimeout(stepTimeout)
    {
        Register();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        m_timer.Start(30);
    }
    ~CModalDialogDriver() override
    {
        m_timer.Stop();
        Unregister();
    }
    bool Finished() const { return m_next == m_steps.size() || m_stuckAt >= 0; }
    // The step that did not come about in time, or -1.
    int StuckAt() const { return m_stuckAt; }
    bool Shown() const { return m_shown; }
    // The dialog came and has gone again.
    bool Ended() const { return m_shown && !m_dialog; }

protected:
    // The dialog as it opens, before the first step.
    virtual void OnShown(Dialog&) {}

    int Enter(wxDialog* dialog) override
    {
        if (auto* typed = dynamic_cast<Dialog*>(dialog)) {
            m_dialog = typed;
            m_shown = true;
            m_since = std::chrono::steady_clock::now();
            OnShown(*typed);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == m_dialog)
            m_dialog = nullptr;
    }

private:
    void Tick()
    {
        if (!m_dialog || !m_dialog->IsShown() || !m_dialog->IsEnabled() || Finished() || m_inStep)
            return;
        m_inStep = true;
        if (m_steps[m_next](*m_dialog)) {
            ++m_next;
            m_since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - m_since > m_stepTimeout) {
            m_stuckAt = static_cast<int>(m_next);
            m_dialog->EndModal(wxID_CANCEL);
        }
        m_inStep = false;
    }

    std::vector<Step> m_steps;
    std::chrono::milliseconds m_stepTimeout;
    size_t m_next = 0;
    bool m_inStep = false;
    bool m_shown = false;
    wxTimer m_timer;
    Dialog* m_dialog = nullptr;
    std::chrono::steady_clock::time_point m_since;
    int m_stuckAt = -1;
};
