// The module dialogs on a 1024x600 screen (the test program runs on a display of that size of its
// own, with a window manager framing its windows): the provider types dialog and the driver
// information sheet lie wholly on the screen, buttons too, and a page too low for the sheet
// scrolls to its last row.
#include "platform/MessageBox.h"
#include "query/CompanionCommands.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/modules/ModalSteps.h"
#include "tests/modules/PluginWindowTest.h"
#include "tests/support/WindowManager.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>

#include <functional>

using namespace torvane::test;
using namespace window_test;

namespace {

// Whether the dialog and its Save As and Close buttons lie on the screen.
void ExpectOnScreen(wxDialog& dialog)
{
    const wxRect screen = wxDisplay(&dialog).GetClientArea();
    ASSERT_LE(screen.height, 600) << "runs on a display of its own, 1024x600";
    EXPECT_TRUE(screen.Contains(dialog.GetScreenRect())) << dialog.GetTitle() << ": bottom at "
                                                         << dialog.GetScreenRect().GetBottom();
    for (int id : {wxID_OK, wxID_CANCEL}) {
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_TRUE(button) << id;
        EXPECT_TRUE(screen.Contains(button->GetScreenRect()))
            << dialog.GetTitle() << ": " << button->GetLabel() << " at " << button->GetScreenRect().GetBottom();
    }
    // It can be made smaller down to a size that fits.
    EXPECT_LE(dialog.GetMinSize().y, screen.height);
}

class SmallScreenTest : public PluginWindowTest {
protected:
    explicit SmallScreenTest(const char* library) : PluginWindowTest(library) {}
    CWindowManager m_windowManager;
};

class ProviderTypesSmallScreenTest : public SmallScreenTest {
protected:
    ProviderTypesSmallScreenTest() : SmallScreenTest(TAMSEL_LIBRARY) {}
};

class DriverInfoSmallScreenTest : public SmallScreenTest {
protected:
    DriverInfoSmallScreenTest() : SmallScreenTest(FERROW_LIBRARY) {}
};

wxNotebook* Pages(wxDialog& sheet)
{
    for (wxWindow* child : sheet.GetChildren())
        if (auto* book = dynamic_cast<wxNotebook*>(child))
            return book;
    return nullptr;
}

TEST_P(ProviderTypesSmallScreenTest, DialogAndItsButtonsLieOnTheScreen)
{
    ModalDialogWatch modalHook;
    Steps steps(modalHook, {
        [&] {
            wxDialog* types = ShownModalDialog([](wxDialog& d) { return d.GetTitle() == "Provider Types"; });
            if (!types)
                return false;
            ExpectOnScreen(*types);
            types->EndModal(wxID_CANCEL);
            return true;
        },
    });
    CMessageScript messages;
    ChooseToolsMenuItem("Types...", ID_PROVIDER_TYPES);
    EXPECT_TRUE(steps.Done());
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

TEST_P(DriverInfoSmallScreenTest, SheetLiesOnTheScreenAndMisc2ScrollsToItsLastRow)
{
    ModalDialogWatch modalHook;
    wxDialog* sheet = nullptr;
    wxWindow* page = nullptr;
    Steps steps(modalHook, {
        [&] {
            sheet = ShownModalDialog(
                [](wxDialog& d) { return d.GetTitle() == "ODBC Driver Information" && Pages(d); });
            if (!sheet)
                return false;
            ExpectOnScreen(*sheet);
            Pages(*sheet)->SetSelection(7);
            page = Pages(*sheet)->GetPage(7);
            return true;
        },
        [&] {
            if (!page->IsShownOnScreen())
                return false;
            // The last check box of the last group: the groups' boxes hold them.
            wxCheckBox* last = nullptr;
            std::function<void(wxWindow&)> find = [&](wxWindow& window) {
                for (wxWindow* child : window.GetChildren()) {
                    if (auto* box = dynamic_cast<wxCheckBox*>(child))
                        last = box;
                    find(*child);
                }
            };
            find(*page);
            EXPECT_TRUE(last);
            auto* scrolled = dynamic_cast<wxScrollHelper*>(page);
            EXPECT_TRUE(scrolled) << "Misc. 2 does not scroll";
            if (last && scrolled) {
                int rateX = 0, rateY = 0;
                scrolled->GetScrollPixelsPerUnit(&rateX, &rateY);
                if (rateY > 0)
                    scrolled->Scroll(-1, page->GetVirtualSize().y / rateY + 1);
                EXPECT_TRUE(page->GetScreenRect().Contains(last->GetScreenRect()))
                    << last->GetLabel() << " at " << last->GetScreenRect().GetBottom() << ", page ends at "
                    << page->GetScreenRect().GetBottom();
            }
            sheet->EndModal(wxID_CANCEL);
            return true;
        },
    });
    CMessageScript messages;
    ChooseToolsMenuItem("ODBC Driver Information...", ID_ODBC_DRIVER_INFO);
    EXPECT_TRUE(steps.Done());
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

} // namespace

TORVANE_INSTANTIATE_FOR_DRIVERS(ProviderTypesSmallScreenTest);
TORVANE_INSTANTIATE_FOR_DRIVERS(DriverInfoSmallScreenTest);
