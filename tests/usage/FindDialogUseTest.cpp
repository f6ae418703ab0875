// The program's one Find dialog as a person uses it between the SQL editor and the results pane
// of a query window: keys and clicks go through the display, under a window manager (the focus
// that a click gives a pane, or a raised dialog, is the desktop's doing); the checks read the
// dialogs on the screen and the selections in the panes.
#include "app/MainFrame.h"
#include "app/TorvaneApp.h"
#include "editor/TorvaneDoc.h"
#include "editor/QryView.h"
#include "query/ChildFrame.h"
#include "query/MSHFlexGrid.h"
#include "query/ResultView.h"
#include "query/TVStatusBar.h"
#include "platform/MessageBox.h"
#include "DesktopWindowTest.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestTiming.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/fdrepdlg.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace std::chrono_literals;
using window_test::Main;
using window_test::PumpUntil;

namespace {

const auto kWait = torvane::test::Scaled(15s);

// The find and replace dialogs on the screen.
std::vector<wxFindReplaceDialog*> ShownFindDialogs()
{
    std::vector<wxFindReplaceDialog*> shown;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxFindReplaceDialog*>(window); dialog && dialog->IsShown())
            shown.push_back(dialog);
    return shown;
}

// The text the dialog looks for, as its box shows it.
wxString DialogText(const wxFindReplaceDialog& dialog)
{
    for (wxWindow* child : dialog.GetChildren())
        if (auto* box = dynamic_cast<wxTextCtrl*>(child))
            return box->GetValue();
    return "<no text box>";
}

// The dialog's text boxes, the search text's first.
std::vector<wxTextCtrl*> DialogBoxes(const wxFindReplaceDialog& dialog)
{
    std::vector<wxTextCtrl*> boxes;
    for (wxWindow* child : dialog.GetChildren())
        if (auto* box = dynamic_cast<wxTextCtrl*>(child))
            boxes.push_back(box);
    return boxes;
}

bool FocusIn(wxWindow& window)
{
    wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == &window || window.IsDescendant(focus));
}

// The focus is in one of the find dialogs.
bool FocusInFindDialog()
{
    wxWindow* focus = wxWindow::FindFocus();
    return focus && dynamic_cast<wxFindReplaceDialog*>(wxGetTopLevelParent(focus));
}

// Where a text occurs in a text, in order.
std::vector<long> Occurrences(const wxString& text, const wxString& find)
{
    std::vector<long> at;
    for (size_t from = text.find(find); from != wxString::npos; from = text.find(find, from + 1))
        at.push_back(static_cast<long>(from));
    return at;
}

class FindDialogUse : public DesktopWindowTest {
protected:
    void TearDown() override
    {
        if (window_test::HaveDisplay())
            for (wxFindReplaceDialog* dialog : ShownFindDialogs())
                dialog->Close();
        DesktopWindowTest::TearDown();
    }

    CChildFrame* Open(const wxString& sql)
    {
        CChildFrame* frame = OpenSqliteWindow();
        if (frame)
            frame->GetQueryView()->GetEditCtrl()->SetText(sql);
        return frame;
    }

    static void MoveTo(const wxPoint& screen)
    {
        wxUIActionSimulator().MouseMove(screen);
        EXPECT_TRUE(PumpUntil([screen] { return wxGetMousePosition() == screen; }, kWait));
    }

    // A click into the window at a point of its own; true once the window has the focus.
    static bool ClickInto(wxWindow& window, const wxPoint& client)
    {
        MoveTo(window.ClientToScreen(client));
        wxUIActionSimulator().MouseClick();
        return PumpUntil([&window] { return FocusIn(window); }, kWait);
    }

    // A click on a character of a text.
    static bool ClickAt(wxStyledTextCtrl& text, long position)
    {
        return ClickInto(text, text.PointFromPosition(position) + wxPoint(1, text.TextHeight(0) / 2));
    }

    // A click on the first cell of the grid; true once the grid has the focus.
    static bool ClickFirstCell(CMSHFlexGrid& grid)
    {
        const wxRect cell = grid.CellToRect(0, 0);
        wxWindow& cells = *grid.GetGridWindow();
        MoveTo(cells.ClientToScreen(grid.CalcScrolledPosition(cell.GetPosition()) +
                                    wxPoint(cell.width / 2, cell.height / 2)));
        wxUIActionSimulator().MouseClick();
        return PumpUntil([&grid] { return FocusIn(grid); }, kWait);
    }

    static void ClickButton(wxWindow& dialog, int id)
    {
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_TRUE(button);
        MoveTo(button->ClientToScreen(wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2)));
        wxUIActionSimulator().MouseClick();
    }

    static void Key(int key, int modifiers = wxMOD_NONE) { wxUIActionSimulator().Char(key, modifiers); }

    // F5 in the editor, then the end of the run.
    static bool Run(CChildFrame& frame)
    {
        if (!ClickAt(*frame.GetQueryView()->GetEditCtrl(), 0))
            return false;
        Key(WXK_F5);
        return PumpUntil([&frame] { return window_test::StatusPane(frame, 0).StartsWith("Query batch completed"); },
                         kWait);
    }
};

TEST_F(FindDialogUse, OneFindDialogSearchesThePaneLastActivated)
{
    CChildFrame* frame = Open("select * from no_such_table\n-- no_such_table");
    ASSERT_TRUE(frame);
    wxStyledTextCtrl& editor = *frame->GetQueryView()->GetEditCtrl();
    CResultView& results = *frame->GetResultView();
    ASSERT_TRUE(Run(*frame));
    ASSERT_FALSE(results.IsGridVisible());
    const std::vector<long> inEditor = Occurrences(editor.GetText(), "no_such_table");
    const std::vector<long> inResults = Occurrences(results.GetText(), "no_such_table");
    ASSERT_EQ(inEditor.size(), 2u);
    ASSERT_FALSE(inResults.empty()) << results.GetText();
    const auto selection = [](wxStyledTextCtrl& text) {
        return std::pair<long, long>(text.GetSelectionStart(), text.GetSelectionEnd());
    };
    const auto match = [](long at) { return std::pair(at, at + 13); };

    // The table's name chosen in the editor, then Ctrl+F: the dialog looks for it.
    ASSERT_TRUE(ClickAt(editor, 0));
    MoveTo(editor.ClientToScreen(editor.PointFromPosition(inEditor[0] + 3) + wxPoint(0, editor.TextHeight(0) / 2)));
    wxUIActionSimulator().MouseDblClick();
    ASSERT_TRUE(PumpUntil([&] { return selection(editor) == match(inEditor[0]); }, kWait)) << editor.GetSelectedText();
    Key('F', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([] { return ShownFindDialogs().size() == 1; }, kWait));
    wxFindReplaceDialog* dialog = ShownFindDialogs()[0];
    EXPECT_EQ(dialog->GetTitle(), "Find");
    EXPECT_EQ(DialogText(*dialog), "no_such_table");

    // Into the results text: the Find stays, and Ctrl+F there brings up the same one.
    ASSERT_TRUE(ClickAt(results, 0));
    EXPECT_EQ(ShownFindDialogs(), std::vector<wxFindReplaceDialog*>{dialog});
    Key('F', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil(FocusInFindDialog, kWait)) << "Ctrl+F brought no find dialog up";
    EXPECT_EQ(ShownFindDialogs(), std::vector<wxFindReplaceDialog*>{dialog});

    // Its Find Next searches the results, and the editor keeps its selection.
    ClickButton(*dialog, wxID_FIND);
    EXPECT_TRUE(PumpUntil([&] { return selection(results) == match(inResults[0]); }, kWait))
        << results.GetSelectedText();
    EXPECT_EQ(selection(editor), match(inEditor[0]));

    // F3 goes on with the same search in whichever pane has the focus.
    ASSERT_TRUE(ClickAt(editor, 0));
    EXPECT_EQ(ShownFindDialogs(), std::vector<wxFindReplaceDialog*>{dialog}) << "the editor keeps the dialog";
    Key(WXK_F3);
    EXPECT_TRUE(PumpUntil([&] { return selection(editor) == match(inEditor[0]); }, kWait));
    Key(WXK_F3);
    EXPECT_TRUE(PumpUntil([&] { return selection(editor) == match(inEditor[1]); }, kWait));
    ASSERT_TRUE(ClickAt(results, 0));
    Key(WXK_F3);
    EXPECT_TRUE(PumpUntil([&] { return selection(results) == match(inResults[0]); }, kWait))
        << results.GetSelectedText();

    // Back in the editor, the dialog searches there again.
    ASSERT_TRUE(ClickAt(editor, 0));
    ClickButton(*dialog, wxID_FIND);
    EXPECT_TRUE(PumpUntil([&] { return selection(editor) == match(inEditor[0]); }, kWait));
    EXPECT_EQ(ShownFindDialogs(), std::vector<wxFindReplaceDialog*>{dialog});
}

// The results pane keeps a Find over its text only: a Replace, or a grid in front, closes the
// dialog as the pane takes the focus.
TEST_F(FindDialogUse, TheResultsPaneClosesAReplaceAndAFindOverAGrid)
{
    CChildFrame* frame = Open("select 'x' as a");
    ASSERT_TRUE(frame);
    wxStyledTextCtrl& editor = *frame->GetQueryView()->GetEditCtrl();
    CResultView& results = *frame->GetResultView();
    ASSERT_TRUE(Run(*frame));
    ASSERT_TRUE(results.IsGridVisible());
    CMSHFlexGrid& grid = *results.GetCurrentGrid();

    const struct {
        int key;
        bool grid;
        const char* name;
    } cases[] = {
        {'H', true, "a Replace, a grid"},
        {'F', true, "a Find, a grid"},
        {'H', false, "a Replace, the messages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (results.IsGridVisible() != c.grid) {
            // The messages take the pane, and the focus with it.
            Key('1', wxMOD_ALT);
            ASSERT_TRUE(PumpUntil([frame] { return window_test::StatusPane(*frame, 3) == "Messages"; }, kWait));
            ASSERT_TRUE(PumpUntil([&results] { return FocusIn(results); }, kWait));
        }
        ASSERT_TRUE(ClickAt(editor, 0));
        Key(c.key, wxMOD_CONTROL);
        ASSERT_TRUE(PumpUntil([] { return ShownFindDialogs().size() == 1; }, kWait));
        EXPECT_EQ((ShownFindDialogs()[0]->GetWindowStyle() & wxFR_REPLACEDIALOG) != 0, c.key == 'H');
        ASSERT_TRUE(c.grid ? ClickFirstCell(grid) : ClickAt(results, 0));
        EXPECT_TRUE(PumpUntil([] { return ShownFindDialogs().empty(); }, kWait));
    }
}

// Replace All in a text near the editor's limit, from Ctrl+H and the dialog's button: the
// replacements that fit go in whole, the first that does not ends it, and the rest of the text
// stays as it was; the messages say how many went in and why it stopped, and one Undo takes the
// replacement back.
TEST_F(FindDialogUse, ReplaceAllStopsWholeAtTheEditorsLimit)
{
    CChildFrame* frame = Open("");
    ASSERT_TRUE(frame);
    wxStyledTextCtrl& editor = *frame->GetQueryView()->GetEditCtrl();
    // A query file near the limit, opened as File > Open does. Characters, not bytes, make the
    // limit: a thousand of them Windows-1252 writes in one byte and the editor holds in two.
    const long limit = CQryView::kMaxTextLength;
    const std::string tail = " foo foo foo";
    std::string body;
    body.reserve(static_cast<size_t>(limit));
    for (long chars = 1000; chars < limit - 4 - static_cast<long>(tail.size()); ++chars)
        body += chars % 100 == 99 ? '\n' : 'a';
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("torvane-near-the-limit-" + std::to_string(::getpid()) + ".sql");
    torvane::test::WriteFile(path, std::string(1000, '\xE9') + body + tail);
    const bool opened = TheApp().OpenDocumentFile(wxString::FromUTF8(path.string())) != nullptr;
    std::filesystem::remove(path);
    ASSERT_TRUE(opened);
    std::string before;
    for (int i = 0; i < 1000; ++i)
        before += "\xC3\xA9";
    before += body;
    const std::string text = before + tail;
    ASSERT_EQ(editor.GetLength(), static_cast<long>(text.size()));
    wxString accents;
    for (int i = 0; i < 15; ++i)
        accents += wxString::FromUTF8("\xC3\xA9");
    EXPECT_TRUE(frame->GetQueryDoc()->GetTitle().EndsWith(".sql - (" + accents + "...)"))
        << frame->GetQueryDoc()->GetTitle();

    CMessageScript answers{wxID_OK, wxID_YES};
    ASSERT_TRUE(ClickAt(editor, 0));
    Key('H', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([] { return ShownFindDialogs().size() == 1; }, kWait));
    wxFindReplaceDialog& dialog = *ShownFindDialogs()[0];
    const std::vector<wxTextCtrl*> boxes = DialogBoxes(dialog);
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& [box, typed] : {std::pair(boxes[0], "foo"), std::pair(boxes[1], "barbaz")}) {
        ASSERT_TRUE(ClickInto(*box, wxPoint(box->GetClientSize().x / 2, box->GetClientSize().y / 2)));
        Key('A', wxMOD_CONTROL);
        wxUIActionSimulator().Text(typed);
        ASSERT_TRUE(PumpUntil([box, typed] { return box->GetValue() == typed; }, kWait)) << box->GetValue();
    }
    ClickButton(dialog, wxID_REPLACE_ALL);
    ASSERT_TRUE(PumpUntil([&answers] { return answers.Texts().size() == 2; }, kWait));

    EXPECT_EQ(editor.GetLength(), static_cast<long>(text.size()) + 3);
    EXPECT_EQ(editor.GetTextRange(static_cast<long>(before.size()), editor.GetLength()), " barbaz foo foo");
    EXPECT_EQ(std::string_view(editor.GetCharacterPointer(), before.size()), before);
    EXPECT_EQ(answers.Texts(),
              (std::vector<wxString>{"The text reached the editor's limit of 16,777,215 characters, so Replace All "
                                     "stopped.\n1 occurrence(s) have been replaced; the rest of the text is "
                                     "unchanged.",
                                     "1 occurrence(s) have been replaced.\n\nDo you want this message box to be "
                                     "displayed again?"}));

    ASSERT_TRUE(ClickAt(editor, 0));
    Key('Z', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&editor, &text] { return editor.GetLength() == static_cast<long>(text.size()); }, kWait));
    EXPECT_EQ(std::string_view(editor.GetCharacterPointer(), text.size()), text);
    frame->GetQueryDoc()->Modify(false);
}

} // namespace
