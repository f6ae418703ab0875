// Plays a script on a modal dialog of the program while it is shown, as a person works it: each
// step runs on a timer tick and returns true once done, so a step can wait for the keys before it
// to arrive. The script is finished once its steps are done and the dialog has closed. A script
// that gets stuck, or leaves the dialog open, cancels it after the deadline instead of leaving it
// waiting for ever.
#pragma once

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <initializer_list>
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

// The focus is in window or in one of its children.
inline bool HasFocusIn(wxWindow* window)
{
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == window)
            return true;
    return false;
}

// The steps most scripts are made of.
template <class Dialog>
struct DialogSteps {
    using Step = typename CModalDialogDriver<Dialog>::Step;

    // The focus into a text field (or the entry of a combo box), its text typed over what it
    // holds, until the field shows it.
    template <class Field>
    static std::vector<Step> Fill(Field* Dialog::*field, const wxString& text)
    {
        return {[field](Dialog& dialog) {
                    (dialog.*field)->SetFocus();
                    return true;
                },
                [field](Dialog& dialog) {
                    if (!HasFocusIn(dialog.*field))
                        return false;
                    (dialog.*field)->SelectAll();
                    return true;
                },
                [text](Dialog&) {
                    if (text.empty())
                        wxUIActionSimulator().Char(WXK_DELETE);
                    else
                        wxUIActionSimulator().Text(text.utf8_str());
                    return true;
                },
                [field, text](Dialog& dialog) { return (dialog.*field)->GetValue() == text; }};
    }

    // A key pressed where the focus is.
    static std::vector<Step> Press(int key)
    {
        return {[key](Dialog&) {
            wxUIActionSimulator().Char(key);
            return true;
        }};
    }

    static std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts)
    {
        std::vector<Step> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

} // namespace window_test
