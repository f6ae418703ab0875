// Answers the modal dialogs of one class in place of a person, before they show, for as long as
// it lives: the answer sees each dialog (to read it or fill in its fields) and gives what its
// ShowModal returns, or wxID_NONE to let it show. Other dialogs get what the test chose for them.
// Main thread only.
#pragma once

#include <wx/defs.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <functional>
#include <utility>

namespace window_test {

template <class Dialog>
class CDialogAnswer : public wxModalDialogHook {
public:
    // others: what a dialog of any other class returns (wxID_NONE: it shows as usual).
    explicit CDialogAnswer(std::function<int(Dialog&)> answer, int others = wxID_NONE)
        : m_answer(std::move(answer)), m_others(others)
    {
        Register();
    }
    ~CDialogAnswer() override { Unregister(); }
    CDialogAnswer(const CDialogAnswer&) = delete;
    CDialogAnswer& operator=(const CDialogAnswer&) = delete;

    // How many dialogs of the class were answered.
    int Asked() const { return m_asked; }

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* typed = dynamic_cast<Dialog*>(dialog);
        if (!typed)
            return m_others;
        ++m_asked;
        return m_answer(*typed);
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(Dialog&)> m_answer;
    int m_others;
    int m_asked = 0;
};

} // namespace window_test
