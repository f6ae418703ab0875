// Steps run one after the other from a timer while the program sits in a loop of its own (a
// modal dialog, a search, a wait for the database): each step runs again on every tick until it
// returns true. UI thread only; a step that never comes about leaves Done() false.
#pragma once

#include <wx/timer.h>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace schema_test {

class CTimedSteps {
public:
    explicit CTimedSteps(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (m_next < m_steps.size() && m_steps[m_next]())
                ++m_next;
        });
        m_timer.Start(20);
    }
    bool Done() const { return m_next == m_steps.size(); }

private:
    std::vector<std::function<bool()>> m_steps;
    std::size_t m_next = 0;
    wxTimer m_timer;
};

} // namespace schema_test
