// Plays a script on a modal dialog while it is shown, as a person would: each step runs on a timer
// tick and returns true once done, so a step can wait for the keys before it to arrive. Keys
// and text go through the display to whatever holds the focus.
#pragma once

#include "tests/support/TestTiming.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/textentry.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <vector>

namespace window_test {

inline bool HasFocusIn(wxWindow* window)
{
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == window)
            return true;
    return false;
}

// Drives the dialogs of the class Dialog; a step is given the dialog as a wxDialog.
template <class Dialog>
class CDialogDriver : public wxModalDialogHook {
public:
    using Step = std::function<bool(wxDialog&)>;

    // onEnter sees the dialog as it opens, before any step.
    explicit CDialogDriver(std::vector<Step> steps, std::function<void(Dialog&)> onEnter = {})
        : m_steps(std::move(steps)), m_onEnter(std::move(onEnter))
    {
        Register();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        m_timer.Start(30);
    }
    ~CDialogDriver() override
    {
        m_timer.Stop();
        Unregister();
    }
    bool Finished() const { return m_next == m_steps.size() || m_stuckAt >= 0; }
    // The step that did not finish in time (the dialog was then cancelled), or -1.
    int StuckAt() const { return m_stuckAt; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* typed = dynamic_cast<Dialog*>(dialog)) {
            m_dialog = typed;
            m_deadline = std::chrono::steady_clock::now() + torvane::test::Scaled(std::chrono::seconds(30));
            if (m_onEnter)
                m_onEnter(*typed);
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
        if (!m_dialog || !m_dialog->IsShown() || Finished() || m_inStep)
            return;
        m_inStep = true;
        if (m_steps[m_next](*m_dialog)) {
            ++m_next;
        } else if (std::chrono::steady_clock::now() > m_deadline) {
            // A script that went wrong must not leave the dialog waiting for ever.
            m_stuckAt = static_cast<int>(m_next);
            m_dialog->EndModal(wxID_CANCEL);
        }
        m_inStep = false;
    }

    std::vector<Step> m_steps;
    std::function<void(Dialog&)> m_onEnter;
    size_t m_next = 0;
    bool m_inStep = false;
    wxTimer m_timer;
    Dialog* m_dialog = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    int m_stuckAt = -1;
};

// Steps that work on any dialog.
namespace dialog_steps {

using Step = std::function<bool(wxDialog&)>;
using Steps = std::vector<Step>;

inline Steps Join(std::initializer_list<Steps> parts)
{
    Steps all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Puts the focus into the text box (or combo) of the field and types the text over what it holds.
inline Steps Fill(int field, const wxString& text)
{
    auto entry = [field](wxDialog& dialog) { return dynamic_cast<wxTextEntry*>(dialog.FindWindow(field)); };
    return {[field](wxDialog& dialog) {
                dialog.FindWindow(field)->SetFocus();
                return true;
            },
            [field, entry](wxDialog& dialog) {
                if (!HasFocusIn(dialog.FindWindow(field)))
                    return false;
                entry(dialog)->SelectAll();
                return true;
            },
            [text](wxDialog&) {
                if (text.empty())
                    wxUIActionSimulator().Char(WXK_DELETE);
                else
                    wxUIActionSimulator().Text(text.utf8_str());
                return true;
            },
            [entry, text](wxDialog& dialog) { return entry(dialog)->GetValue() == text; }};
}

inline Steps Press(int key, int modifiers = wxMOD_NONE)
{
    return {[key, modifiers](wxDialog&) {
        wxUIActionSimulator().Char(key, modifiers);
        return true;
    }};
}

// Waits until the condition holds.
inline Steps Until(std::function<bool(wxDialog&)> condition)
{
    return {std::move(condition)};
}

} // namespace dialog_steps

} // namespace window_test
