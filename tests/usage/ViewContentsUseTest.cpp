// View Contents on a value of 800,000 characters, as a person meets it on SQLite and PostgreSQL:
// a double click on the cell through the display, the keys that select, copy, switch word wrap
// and close the dialog, and where the box draws the value's characters.
#include "common/SettingsTable.h"
#include "editor/QryView.h"
#include "query/ChildFrame.h"
#include "query/GridViewContentsDlg.h"
#include "query/MSHFlexGrid.h"
#include "query/ResultView.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/grid/GridWindowFixture.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestTiming.h"
#include "tests/window/CleanDatabaseWindowTest.h"
#include "tests/window/ModalDialogDriver.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/stc/stc.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;
using namespace torvane::test;
using window_test::Main;
using window_test::PumpUntil;

namespace {

const auto kWait = Scaled(30s);
constexpr size_t kLength = 800000;

using ContentsDriver = window_test::CModalDialogDriver<CGridViewContentsDlg>;
using Step = ContentsDriver::Step;

// Positions of characters across the value: its ends, either side of the 1,000th, 2,000th and
// 4,000th characters (where a box may cut lines that are too long for it), and some far in.
const std::vector<long> kSampled = {0,    1,    2,    999,    1000,   1001,   1999,   2000,   2001,   3999,  4000,
                                    4001, 100000, 100001, 123457, 399999, 400000, 400001, 799998, 799999};

// What is wrong with where the box draws the sampled characters, or "": each must come after the
// one before it in reading order (further right on the same line, or on a line below), so that no
// two are drawn over each other; with wrap, each must also lie within the box's width.
template <class Box>
std::string PlacesWrong(Box& box, bool wrapped)
{
    const int width = box.GetClientSize().x;
    wxPoint before(-1, -1);
    for (const long position : kSampled) {
        const wxPoint at = box.PositionToCoords(position);
        const std::string where = "character " + std::to_string(position) + " at (" + std::to_string(at.x) + ", " +
                                  std::to_string(at.y) + ")";
        if (at == wxDefaultPosition)
            return where + ": no place";
        if (position > 0 && !(at.y > before.y || (at.y == before.y && at.x > before.x)))
            return where + ": not after (" + std::to_string(before.x) + ", " + std::to_string(before.y) + ")";
        if (wrapped && (at.x < 0 || at.x >= width))
            return where + ": outside the width " + std::to_string(width);
        before = at;
    }
    return {};
}

class ViewContentsUseTest : public window_test::CleanDatabaseWindowTest {
protected:
    // A one-row result of a hexadecimal text of kLength characters.
    std::string LongValueQuery() const
    {
        return IsPostgres() ? "select string_agg(md5(i::text), '') as blob_hex from generate_series(1, 25000) i"
                            : "select hex(randomblob(400000)) as blob_hex";
    }
};

} // namespace

TEST_P(ViewContentsUseTest, AVeryLongValueReadsAndCopiesWholeInBothWrapModes)
{
    settings::WriteInt(settings::GridViewContents, 0);
    CChildFrame* frame = window_test::OpenQueryWindow(m_connect);
    ASSERT_TRUE(frame);
    frame->Raise();
    wxStyledTextCtrl& editor = *frame->GetQueryView()->GetEditCtrl();
    editor.SetText(LongValueQuery());
    editor.SetFocus();
    ASSERT_TRUE(PumpUntil([&editor] { return editor.HasFocus(); }, kWait));
    wxUIActionSimulator().Char(WXK_F5);
    ASSERT_TRUE(PumpUntil([frame] { return grid_test::Pane(*frame, 0) == "Query batch completed"; }, kWait))
        << grid_test::Pane(*frame, 0);
    CMSHFlexGrid* grid = frame->GetResultView()->GetCurrentGrid();
    ASSERT_TRUE(grid && grid->IsShown());
    const wxString value = grid->GetTextMatrix(1, 1);
    ASSERT_EQ(value.length(), kLength);

    std::string noWrapPlaces = "not looked at", wrapPlaces = "not looked at";
    wxString shownValue;
    std::string partCopied;
    const auto clickInto = [](wxWindow& box) {
        wxUIActionSimulator mouse;
        mouse.MouseMove(box.ClientToScreen(wxPoint(box.GetClientSize().x / 2, box.GetClientSize().y / 2)));
        mouse.MouseClick();
    };
    const auto press = [](int key, int modifiers) {
        return Step([key, modifiers](CGridViewContentsDlg&) {
            wxUIActionSimulator().Char(key, modifiers);
            return true;
        });
    };
    const auto clipboardIs = [&value](CGridViewContentsDlg&) { return grid_test::ClipboardText() == value.utf8_string(); };
    std::vector<Step> steps = {
        // The value without wrap, on lines that scroll sideways.
        [&](CGridViewContentsDlg& dialog) {
            if (!dialog.GetVisibleBox()->IsShownOnScreen() || dialog.GetVisibleBox()->GetId() != CGridViewContentsDlg::kNoWrapId)
                return false;
            shownValue = dialog.GetVisibleBox()->GetValue();
            return true;
        },
        // The box may lay the lines out after it shows; in the end they must be in order.
        [&](CGridViewContentsDlg& dialog) { return (noWrapPlaces = PlacesWrong(*dialog.GetVisibleBox(), false)).empty(); },
        [&](CGridViewContentsDlg& dialog) {
            clickInto(*dialog.GetVisibleBox());
            return true;
        },
        [](CGridViewContentsDlg& dialog) { return window_test::HasFocusIn(dialog.GetVisibleBox()); },
        // Select All and Copy give the value itself.
        [](CGridViewContentsDlg&) {
            if (wxTheClipboard->Open()) {
                wxTheClipboard->Clear();
                wxTheClipboard->Close();
            }
            return true;
        },
        press('A', wxMOD_CONTROL), press('C', wxMOD_CONTROL), clipboardIs,
        // Word wrap by its key: the same value wrapped within the box.
        press('W', wxMOD_ALT),
        [&](CGridViewContentsDlg& dialog) {
            return dialog.GetVisibleBox()->GetId() == CGridViewContentsDlg::kWrapId &&
                   dialog.GetVisibleBox()->IsShownOnScreen();
        },
        [&](CGridViewContentsDlg& dialog) { return (wrapPlaces = PlacesWrong(*dialog.GetVisibleBox(), true)).empty(); },
        [&](CGridViewContentsDlg& dialog) {
            clickInto(*dialog.GetVisibleBox());
            return true;
        },
        [](CGridViewContentsDlg& dialog) { return window_test::HasFocusIn(dialog.GetVisibleBox()); },
        // A part selected with the keys from the start, past where a line of the box might be cut.
        press(WXK_HOME, wxMOD_CONTROL), press(WXK_PAGEDOWN, wxMOD_SHIFT), press(WXK_PAGEDOWN, wxMOD_SHIFT),
        press(WXK_PAGEDOWN, wxMOD_SHIFT), press(WXK_PAGEDOWN, wxMOD_SHIFT), press(WXK_INSERT, wxMOD_CONTROL),
        [&](CGridViewContentsDlg&) {
            partCopied = grid_test::ClipboardText();
            return partCopied.size() > 2500 && partCopied != value.utf8_string();
        },
        // Tab goes on from the box to the dialog's other controls, and Escape closes it.
        press(WXK_TAB, wxMOD_NONE),
        [](CGridViewContentsDlg& dialog) {
            return window_test::HasFocusIn(&dialog) && !window_test::HasFocusIn(dialog.GetVisibleBox());
        },
        press(WXK_ESCAPE, wxMOD_NONE)};
    ContentsDriver driver(steps, kWait);

    const wxRect cell = grid->CellToRect(0, 0);
    wxUIActionSimulator mouse;
    mouse.MouseMove(grid->GetGridWindow()->ClientToScreen(grid->CalcScrolledPosition(cell.GetPosition()) +
                                                          wxPoint(cell.width / 2, cell.height / 2)));
    mouse.MouseDblClick();
    ASSERT_TRUE(PumpUntil([&driver] { return driver.Finished(); }, kWait * 2));
    EXPECT_EQ(driver.StuckAt(), -1) << "the script did not get through";
    EXPECT_TRUE(driver.Closed());

    EXPECT_TRUE(shownValue == value) << "the box holds " << shownValue.length() << " characters";
    EXPECT_EQ(noWrapPlaces, "");
    EXPECT_EQ(wrapPlaces, "");
    EXPECT_EQ(partCopied, value.utf8_string().substr(0, partCopied.size())) << "a part copied is the value's start";
    EXPECT_EQ(settings::ReadInt(settings::GridViewContents), 1) << "word wrap is kept";
}

INSTANTIATE_TEST_SUITE_P(Drivers, ViewContentsUseTest, ::testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         [](const ::testing::TestParamInfo<Driver>& info) { return DriverName(info.param); });
