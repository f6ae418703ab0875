// Helpers of the Help menu tests: a query window on each driver, the Help menu walked with the
// keys a person presses (each step once the menu shows what the key before it did), and the
// modal windows its commands open stepped through on a timer while they are up.
#pragma once

#include "app/MainFrame.h"
#include "tests/modules/ModalSteps.h"
#include "tests/window/CleanDatabaseWindowTest.h"

#include <wx/menu.h>

#include <functional>
#include <vector>

class CChildFrame;

namespace help_test {

// The item the open menu shows selected, as its highlight events tell.
class MenuHighlight {
public:
    MenuHighlight();
    ~MenuHighlight();
    int Current() const { return m_id; }
    void Forget() { m_id = wxID_NONE; }

private:
    void OnHighlight(wxMenuEvent& event);

    int m_id = wxID_NONE;
};

// The text of the main window's message pane, where a menu item's prompt shows.
wxString MessagePane();

// Steps that send one key, or wait for a state, or move through the open menu with the arrow
// key until the item with id shows selected.
std::function<bool()> PressStep(int key, int modifiers = wxMOD_NONE);
std::function<bool()> WaitStep(std::function<bool()> until);
std::function<bool()> SelectStep(MenuHighlight& highlight, int id, int key = WXK_DOWN);

// Opens Help (Alt+H), then SQL on the Web, and selects the item with id there; steps that go on
// from there follow.
std::vector<std::function<bool()>> SqlOnTheWebSteps(MenuHighlight& highlight, int id);

class HelpKeyboard : public window_test::CleanDatabaseWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the steps to their end; false when one did not come about.
    bool Run(std::vector<std::function<bool()>> steps);

    window_test::ModalDialogWatch m_modal;
    MenuHighlight m_highlight;
    CChildFrame* m_frame = nullptr;
};

} // namespace help_test
