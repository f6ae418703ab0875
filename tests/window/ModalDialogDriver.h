// Plays a script on a modal dialog of the program while it is shown, as a person works it: each
// step runs on a timer tick and returns true once done, so a step can wait for the keys before it
// to arrive. The script is finished once its steps are done and the dialog has closed. A script
// that gets stuck, or leaves the dialog open, cancels it after the deadline instead of leaving it
// waiting for ever.
#pragma once

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <vector>

namespace window_test {

template <class Dialog>
class CModalDialogDriver : public wxModalDialogHook {
public:
    using Step = std::function<bool(Dialog&)>;

    // onEnter sees the dialog as it opens, before the first step.
    CModalDialogDriver(std::vector<Step> steps, std::chrono::milliseconds deadline,
                       std::function<void(Dialog&)> onEnter = {})
        : m_steps(std::move(steps)), m_onEnter(std::move(onEnter)), m_limit(deadline)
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
    bool Finished() const { return (m_next == m_steps.size() && m_closed) || m_stuckAt >= 0; }
    // The step that did not finish in time (the dialog was then cancelled), or -1.
    int StuckAt() const { return m_stuckAt; }
    // The dialog the script worked has closed.
    bool Closed() const { return m_closed; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* typed = dynamic_cast<Dialog*>(dialog)) {
            m_dialog = typed;
            m_deadline = std::chrono::steady_clock::now() + m_limit;
            if (m_onEnter)
                m_onEnter(*typed);
        }
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == m_dialog) {
            m_dialog = nullptr;
            m_closed = true;
        }
    }

private:
    void Tick()
    {
        if (!m_dialog || !m_dialog->IsShown() || m_stuckAt >= 0 || m_inStep)
            return;
        m_inStep = true;
        if (m_next < m_steps.size() && m_steps[m_next](*m_dialog)) {
            ++m_next;
        } else if (std::chrono::steady_clock::now() > m_deadline) {
            m_stuckAt = static_cast<int>(m_next);
            m_dialog->EndModal(wxID_CANCEL);
        }
        m_inStep = false;
    }

    std::vector<Step> m_steps;
    std::function<void(Dialog&)> m_onEnter;
    std::chrono::milliseconds m_limit;
    size_t m_next = 0;
    bool m_inStep = false;
    wxTimer m_timer;
    Dialog* m_dialog = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    int m_stuckAt = -1;
    bool m_closed = false;
};

} // namespace window_test
