// Opening a query file as large as the editor takes, as a person does it: Ctrl+O through the
// display and the file dialog answered. The window keeps painting while the text goes in, the
// text comes in whole, and a close asked for meanwhile waits for it. Under a window manager, for
// the focus that the keys go to.
#include "app/MainFrame.h"
#include "editor/QryView.h"
#include "editor/TorvaneDoc.h"
#include "platform/MessageBox.h"
#include "query/ChildFrame.h"
#include "DesktopWindowTest.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestTiming.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include "FileDialogAnswer.h"

#include <gtest/gtest.h>
#include <wx/stc/stc.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace std::chrono_literals;
using window_test::Main;
using window_test::PumpUntil;
using window_test::RunLoopUntil;

namespace {

const auto kWait = torvane::test::Scaled(60s);

// A query file just under the editor's limit, written in Windows-1252 with CR LF line ends, and
// the text the editor shows of it.
struct CLargeFile {
    std::filesystem::path path;
    std::string text;
};

CLargeFile WriteLargeFile(const std::string& name)
{
    const std::string line = "select 'caf\xE9', id from customers where id = 42 order by name;\r\n";
    const std::string shown = "select 'caf\xC3\xA9', id from customers where id = 42 order by name;\r\n";
    CLargeFile file;
    // A folder of its own: the file dialog reads the whole folder before it takes the name.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("torvane-" + std::to_string(::getpid()) + "-open");
    std::filesystem::create_directories(folder);
    file.path = folder / name;
    std::string bytes;
    for (size_t size = 0; size + line.size() <= static_cast<size_t>(CTorvaneDoc::kMaxFileSize); size += line.size()) {
        bytes += line;
        file.text += shown;
    }
    torvane::test::WriteFile(file.path, bytes);
    return file;
}

// What the editor showed each time it painted while the file went in.
struct CPaintDuringLoad {
    long length;
    wxString status;
};

class LargeFileOpen : public DesktopWindowTest {
protected:
    void TearDown() override
    {
        if (!window_test::HaveDisplay())
            return;
        DesktopWindowTest::TearDown();
        if (!m_file.path.empty())
            std::filesystem::remove_all(m_file.path.parent_path());
    }

    // Ctrl+O in the editor and the file's path in the dialog; returns once the dialog has been
    // answered, with the file going in or in.
    void OpenWithCtrlO(CChildFrame& frame, CFileDialogAnswer& files)
    {
        wxStyledTextCtrl& editor = *frame.GetQueryView()->GetEditCtrl();
        editor.SetFocus();
        ASSERT_TRUE(PumpUntil([&editor] { return wxWindow::FindFocus() == &editor; }, kWait));
        files.Answer(wxString::FromUTF8(m_file.path.string()));
        wxUIActionSimulator().Char('O', wxMOD_CONTROL);
    }

    // Notes what the editor shows whenever it paints while it holds part of the file.
    void WatchPaints(wxStyledTextCtrl& editor)
    {
        editor.Bind(wxEVT_PAINT, [this, &editor](wxPaintEvent& event) {
            event.Skip();
            const long length = editor.GetLength();
            if (length > 0 && length < static_cast<long>(m_file.text.size()))
                m_paints.push_back({length, Main().GetStatusBar()->GetStatusText(0)});
        });
    }

    CLargeFile m_file;
    std::vector<CPaintDuringLoad> m_paints;
};

// The file comes in as the editor showed it before it went in pieces: every character, the
// file's encoding and line ends kept for the save, unmodified, nothing to undo, the caret at the
// start and the file's name in the title. Meanwhile the editor paints the text so far, under
// "Opening <file>..." in the status bar.
TEST_F(LargeFileOpen, TheTextComesInWholeWhileTheWindowPaints)
{
    CChildFrame* frame = OpenSqliteWindow();
    ASSERT_TRUE(frame);
    wxStyledTextCtrl& editor = *frame->GetQueryView()->GetEditCtrl();
    CTorvaneDoc& doc = *frame->GetQueryDoc();
    m_file = WriteLargeFile("large query.sql");
    WatchPaints(editor);
    CFileDialogAnswer files;
    OpenWithCtrlO(*frame, files);
    ASSERT_TRUE(RunLoopUntil([&] { return files.Done() && frame->GetTitle().Contains("large query.sql"); }, kWait))
        << frame->GetTitle();

    ASSERT_EQ(editor.GetLength(), static_cast<long>(m_file.text.size()));
    EXPECT_TRUE(std::string_view(editor.GetCharacterPointer(), m_file.text.size()) == m_file.text);
    EXPECT_EQ(doc.GetEncoding(), QueryFileEncoding::Windows1252);
    EXPECT_EQ(doc.GetLineEnd(), QueryFileLineEnd::CRLF);
    EXPECT_EQ(editor.GetEOLMode(), wxSTC_EOL_CRLF);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_EQ(editor.GetCurrentPos(), 0);
    EXPECT_FALSE(editor.GetReadOnly());

    ASSERT_FALSE(m_paints.empty()) << "the editor did not paint while the file went in";
    const wxString opening = "Opening " + wxString::FromUTF8(m_file.path.string()) + "...";
    for (const CPaintDuringLoad& paint : m_paints)
        EXPECT_EQ(paint.status, opening) << "at " << paint.length << " bytes";

    // A key typed once the text is in changes it as any edit does, and one Undo takes back
    // only that.
    editor.SetFocus();
    ASSERT_TRUE(PumpUntil([&editor] { return wxWindow::FindFocus() == &editor; }, kWait));
    wxUIActionSimulator().Char('X', wxMOD_SHIFT);
    ASSERT_TRUE(PumpUntil([&] { return editor.GetLength() == static_cast<long>(m_file.text.size()) + 1; }, kWait));
    EXPECT_EQ(editor.GetTextRange(0, 8), "Xselect ");
    EXPECT_TRUE(doc.IsModified());
    wxUIActionSimulator().Char('Z', wxMOD_CONTROL);
    ASSERT_TRUE(PumpUntil([&] { return editor.GetLength() == static_cast<long>(m_file.text.size()); }, kWait));
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_FALSE(doc.IsModified());
}

// The main window closed (as its title bar's close button closes it) while the file goes in:
// the query window stays until the text is in whole, then closes without a question, and the
// program goes on.
TEST_F(LargeFileOpen, AWindowClosedMeanwhileClosesOnceTheTextIsIn)
{
    CChildFrame* frame = OpenSqliteWindow();
    ASSERT_TRUE(frame);
    wxStyledTextCtrl& editor = *frame->GetQueryView()->GetEditCtrl();
    m_file = WriteLargeFile("closed meanwhile.sql");
    // What the editor held each time the window was asked to close.
    std::vector<long> closeAskedAt;
    frame->Bind(wxEVT_CLOSE_WINDOW, [&closeAskedAt, &editor](wxCloseEvent& event) {
        event.Skip();
        closeAskedAt.push_back(editor.GetLength());
    });
    // The desktop's close of the main window, asked for while the editor holds part of the file.
    using CloseWindow = void (*)(void*);
    static const auto closeWindow = reinterpret_cast<CloseWindow>(dlsym(RTLD_DEFAULT, "gtk_window_close"));
    ASSERT_TRUE(closeWindow);
    bool closeSent = false;
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const long length = editor.GetLength();
        if (!closeSent && length > 0 && length < static_cast<long>(m_file.text.size())) {
            closeSent = true;
            closeWindow(Main().GetHandle());
        }
    });
    closer.Start(5);
    CMessageScript messages;
    CFileDialogAnswer files;
    OpenWithCtrlO(*frame, files);
    wxWeakRef<CChildFrame> window(frame);
    ASSERT_TRUE(RunLoopUntil([&] { return files.Done() && !window; }, kWait));
    closer.Stop();

    ASSERT_TRUE(closeSent) << "the file went in before the close could be asked for";
    ASSERT_EQ(closeAskedAt.size(), 2u);
    EXPECT_LT(closeAskedAt[0], static_cast<long>(m_file.text.size()));
    EXPECT_EQ(closeAskedAt[1], static_cast<long>(m_file.text.size()));
    EXPECT_EQ(messages.Texts(), std::vector<wxString>{});
    EXPECT_TRUE(Main().IsShown());
    EXPECT_EQ(Main().GetConnectionCount(), 0u);
}

} // namespace
