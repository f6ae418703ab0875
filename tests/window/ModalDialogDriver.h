// Plays a script on a modal dialog of the program while it is shown, as a person works it: each
// step runs on a timer tick and returns true once done, so a step can wait for the keys and
// clicks before it to arrive. Keys and text go through the display to whatever holds the focus.
// Steps run only while the dialog itself is in front, not while a dialog it opened is up. The
// script is finished once its steps are done and the dialog has closed. A step that does not come
// about in time, or a dialog left open after the last step, is cancelled instead of leaving the
// dialog waiting for ever.
// Main thread only; failures show as StuckAt(), for the test to report.
#pragma once

#include "tests/support/TestTiming.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/textentry.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace window_test {

// How long one step may take to come about, unless a script says otherwise.
inline std::chrono::milliseconds DialogStepWait()
{
    return torvane::test::Scaled(std::chrono::seconds(30));
}

// Drives the dialogs of the class Dialog; a step sees the dialog as a Seen (the dialog's own
// class, or wxDialog for scripts that find its controls by id).
template <class Dialog, class Seen = Dialog>
class CModalDialogDriver : public wxModalDialogHook {
public:
    using Step = std::function<bool(Seen&)>;

    // onEnter sees the dialog as it opens, before the first step.
    explicit CModalDialogDriver(std::vector<Step> steps, std::chrono::milliseconds stepWait = DialogStepWait(),
                                std::function<void(Dialog&)> onEnter = {})
        : m_steps(std::move(steps)), m_onEnter(std::move(onEnter)), m_stepWait(stepWait)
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
    bool Finished() const { return (m_next == m_steps.size() && Closed()) || m_stuckAt >= 0; }
    // The step that did not come about in time (the dialog was then cancelled), or -1; the
    // number of steps when the dialog stayed open after the last one.
    int StuckAt() const { return m_stuckAt; }
    bool Shown() const { return m_shown; }
    // The dialog came and has gone again.
    bool Closed() const { return m_shown && !m_dialog; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* typed = dynamic_cast<Dialog*>(dialog)) {
            m_dialog = typed;
            m_shown = true;
            m_since = std::chrono::steady_clock::now();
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
        if (!m_dialog || !m_dialog->IsShown() || !m_dialog->IsEnabled() || m_stuckAt >= 0 || m_inStep)
            return;
        m_inStep = true;
        if (m_next < m_steps.size() && m_steps[m_next](*m_dialog)) {
            ++m_next;
            m_since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - m_since > m_stepWait) {
            m_stuckAt = static_cast<int>(m_next);
            m_dialog->EndModal(wxID_CANCEL);
        }
        m_inStep = false;
    }

    std::vector<Step> m_steps;
    std::function<void(Dialog&)> m_onEnter;
    std::chrono::milliseconds m_stepWait;
    size_t m_next = 0;
    bool m_inStep = false;
    bool m_shown = false;
    wxTimer m_timer;
    Dialog* m_dialog = nullptr;
    std::chrono::steady_clock::time_point m_since;
    int m_stuckAt = -1;
};

// The focus is in window or in one of its children.
inline bool HasFocusIn(wxWindow* window)
{
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == window)
            return true;
    return false;
}

// The steps most scripts are made of, for steps that see the dialog as a Seen.
template <class Seen>
struct DialogSteps {
    using Step = std::function<bool(Seen&)>;
    using Steps = std::vector<Step>;

    // The focus into a text field (or the entry of a combo box), its text typed over what it
    // holds, until the field shows it. field finds it in the dialog (a member pointer will do).
    static Steps Fill(std::function<wxWindow*(Seen&)> field, const wxString& text)
    {
        auto entry = [field](Seen& dialog) { return dynamic_cast<wxTextEntry*>(field(dialog)); };
        return {[field](Seen& dialog) {
                    field(dialog)->SetFocus();
                    return true;
                },
                [field, entry](Seen& dialog) {
                    if (!HasFocusIn(field(dialog)))
                        return false;
                    entry(dialog)->SelectAll();
                    return true;
                },
                [text](Seen&) {
                    if (text.empty())
                        wxUIActionSimulator().Char(WXK_DELETE);
                    else
                        wxUIActionSimulator().Text(text.utf8_str());
                    return true;
                },
                [entry, text](Seen& dialog) { return entry(dialog)->GetValue() == text; }};
    }
    // The field by its window id.
    static Steps Fill(int field, const wxString& text)
    {
        return Fill([field](Seen& dialog) { return dialog.FindWindow(field); }, text);
    }

    // A key pressed where the focus is.
    static Steps Press(int key, int modifiers = wxMOD_NONE)
    {
        return {[key, modifiers](Seen&) {
            wxUIActionSimulator().Char(key, modifiers);
            return true;
        }};
    }

    // Waits until the condition holds.
    static Steps Until(Step condition) { return {std::move(condition)}; }

    static Steps Join(std::initializer_list<Steps> parts)
    {
        Steps all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

// The steps of scripts that find a dialog's controls by id.
namespace dialog_steps {

using Script = DialogSteps<wxDialog>;
using Step = Script::Step;
using Steps = Script::Steps;

inline Steps Fill(int field, const wxString& text)
{
    return Script::Fill(field, text);
}
inline Steps Press(int key, int modifiers = wxMOD_NONE)
{
    return Script::Press(key, modifiers);
}
inline Steps Until(Step condition)
{
    return Script::Until(std::move(condition));
}
inline Steps Join(std::initializer_list<Steps> parts)
{
    return Script::Join(parts);
}

} // namespace dialog_steps

} // namespace window_test
