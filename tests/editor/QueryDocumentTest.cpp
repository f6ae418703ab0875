/*
 * Tests a query document against real editor windows and files in the test's own folder. A file is
 * opened, edited and saved back, and the saved bytes are compared with what was expected for its
 * encoding and line ends. Each test writes files with the fixture, opens them into a document, and
 * reads the result straight from disk. The fixture's message script records every message box, so
 * checks on its texts show which warnings appeared. Some cases set file times with utimensat to
 * control whether an open reads the file again.
 */
#include "EditorFixture.h"

#include "common/CommandIds.h"
#include "common/SettingsTable.h"
#include "tests/support/TestFiles.h"
#include "tests/window/DialogAnswer.h"

#include <wx/filedlg.h>
#include <wx/stc/stc.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using torvane::test::Utf16Bytes;

// One file as raw bytes, with the encoding and line end that opening it must report, the text it
// must show, and the exact bytes expected after a line is typed at its end and saved.
struct FileCase {
    const char* name;
    std::string bytes;
    QueryFileEncoding encoding;
    QueryFileLineEnd lineEnd;
    wxString text;     // what the editor shows, line ends as "\n"
    wxString added;    // typed at the end of the text
    std::string saved; // the file after the addition was saved
};

// Parameterized over FileCase, so each case runs in a fresh fixture with its own folder and its
// own query.sql.
class QueryFileRoundTrip : public EditorFixture, public testing::WithParamInterface<FileCase> {};

TEST_P(QueryFileRoundTrip, OpensUnmodifiedAndSavesInItsOwnEncodingAndLineEnds)
{
    const FileCase& c = GetParam();
    const wxString path = TempPath("query.sql");
    WriteFile(path, c.bytes);
    CTorvaneDoc* doc = OpenDoc(path);
    ASSERT_TRUE(doc);
    wxStyledTextCtrl* edit = EditOf(doc);
    wxString shown = edit->GetText();
    // CRLF files may be held with CR LF in the editor; folding them to "\n" lets one expected text
    // serve both line-end kinds.
    shown.Replace("\r\n", "\n");
    EXPECT_EQ(shown, c.text);
    EXPECT_EQ(doc->GetEncoding(), c.encoding);
    EXPECT_EQ(doc->GetLineEnd(), c.lineEnd);
    // Loading is no edit: neither the document nor its title is marked.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->IsTitleMarked());
    EXPECT_EQ(doc->GetTitle(), "query.sql");

    // Saved unchanged, the file keeps every byte.
    const wxString copy = TempPath("copy.sql");
    // Saving to another path before any edit must give back c.bytes exactly, which checks that the
    // byte order mark, the encoding and the line ends all survive a load and save.
    ASSERT_TRUE(doc->OnSaveDocument(copy));
    EXPECT_EQ(ReadFile(copy), c.bytes);

    // A new line takes the file's own line end and its characters the file's encoding.
    edit->DocumentEnd();
    // NewLine inserts the editor's own line end, so the saved bytes show that it follows the file:
    // for utf8_crlf the addition is "\r\n-- Ω", saved as "\r\n-- \xCE\xA9".
    edit->NewLine();
    edit->AddText(c.added);
    EXPECT_TRUE(doc->IsModified());
    // SaveQueryFile writes to the document's own filename; every added character fits the file's
    // encoding (cp1252 "€ñ" becomes \x80\xF1), so no message may appear.
    ASSERT_TRUE(doc->SaveQueryFile());
    EXPECT_EQ(ReadFile(doc->GetFilename()), c.saved);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(m_messages->Texts().empty());
}

// The lambda names each instance after its case, so a failure reports, say,
// Files/QueryFileRoundTrip.OpensUnmodified.../cp1252_crlf.
INSTANTIATE_TEST_SUITE_P(
    Files, QueryFileRoundTrip,
    testing::Values(
        FileCase{"utf8_lf", "select 'caf\xC3\xA9'\ngo", QueryFileEncoding::Utf8, QueryFileLineEnd::LF,
                 wxString::FromUTF8("select 'café'\ngo"), wxString::FromUTF8("-- €"),
                 "select 'caf\xC3\xA9'\ngo\n-- \xE2\x82\xAC"},
        FileCase{"utf8_crlf", "select 1\r\ngo", QueryFileEncoding::Utf8, QueryFileLineEnd::CRLF, "select 1\ngo",
                 wxString::FromUTF8("-- Ω"), "select 1\r\ngo\r\n-- \xCE\xA9"},
        FileCase{"cp1252_lf", "select 'caf\xE9'\ngo", QueryFileEncoding::Windows1252, QueryFileLineEnd::LF,
                 wxString::FromUTF8("select 'café'\ngo"), wxString::FromUTF8("-- €ñ"),
                 "select 'caf\xE9'\ngo\n-- \x80\xF1"},
        FileCase{"cp1252_crlf", "-- na\xEFve\r\nselect 1", QueryFileEncoding::Windows1252, QueryFileLineEnd::CRLF,
                 wxString::FromUTF8("-- naïve\nselect 1"), "go", "-- na\xEFve\r\nselect 1\r\ngo"},
        FileCase{"utf16le_bom_crlf", Utf16Bytes(u"\uFEFFselect 'caf\u00E9'\r\ngo", false), QueryFileEncoding::Utf16LEBom,
                 QueryFileLineEnd::CRLF, wxString::FromUTF8("select 'café'\ngo"), wxString::FromUTF8("-- Ω"),
                 Utf16Bytes(u"\uFEFFselect 'caf\u00E9'\r\ngo\r\n-- \u03A9", false)},
        FileCase{"utf16be_lf", Utf16Bytes(u"select 1\ngo", true), QueryFileEncoding::Utf16BE, QueryFileLineEnd::LF,
                 "select 1\ngo", wxString::FromUTF8("-- €"), Utf16Bytes(u"select 1\ngo\n-- \u20AC", true)}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(EditorFixture, NewDocumentsAreUtf8WithLineFeeds)
{
    CTorvaneDoc* doc = NewDoc();
    ASSERT_TRUE(doc);
    wxStyledTextCtrl* edit = EditOf(doc);
    edit->AddText(wxString::FromUTF8("select 'é'"));
    edit->NewLine();
    edit->AddText("go");
    const wxString path = TempPath("new.sql");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    // An untitled document has no file to follow, so it is saved as UTF-8 with "\n", and without a
    // byte order mark.
    EXPECT_EQ(ReadFile(path), "select '\xC3\xA9'\ngo");
}

TEST_F(EditorFixture, CharactersWindows1252CannotHoldAreSavedAsUtf8)
{
    const wxString path = TempPath("latin.sql");
    // A lone \xE9 is é in Windows-1252 but cannot start valid UTF-8 here.
    WriteFile(path, "select '\xE9'");
    CTorvaneDoc* doc = OpenDoc(path);
    ASSERT_TRUE(doc);
    EditOf(doc)->AppendText(wxString::FromUTF8(" -- Ω"));
    ASSERT_TRUE(doc->SaveQueryFile());
    // Ω has no Windows-1252 byte, so the whole file is saved as UTF-8, the earlier é included, and
    // one message is shown.
    EXPECT_EQ(ReadFile(path), "select '\xC3\xA9' -- \xCE\xA9");
    EXPECT_EQ(doc->GetEncoding(), QueryFileEncoding::Utf8);
    ASSERT_EQ(m_messages->Texts().size(), 1u);
}

TEST_F(EditorFixture, SizeLimit)
{
    const wxString limit = TempPath("limit.sql");
    // Exactly kMaxFileSize bytes still opens; the file one byte longer is refused.
    WriteFile(limit, std::string(CTorvaneDoc::kMaxFileSize, 'x'));
    CTorvaneDoc* doc = OpenDoc(limit);
    ASSERT_TRUE(doc);
    EXPECT_EQ(EditOf(doc)->GetTextLength(), CTorvaneDoc::kMaxFileSize);

    const wxString over = TempPath("over.sql");
    WriteFile(over, std::string(CTorvaneDoc::kMaxFileSize + 1, 'x'));
    EXPECT_FALSE(doc->OpenQueryFile(over, false));
    ASSERT_EQ(m_messages->Shown().size(), 1u);
    EXPECT_EQ(m_messages->Shown()[0].text, "'" + over +
                                               "'\nFile size is too large to open. The maximum size limit is 16 MB "
                                               "(16777215 bytes).");
    // Shown() keeps each box's style as well as its text, so the icon can be checked.
    EXPECT_TRUE(m_messages->Shown()[0].style & wxICON_INFORMATION);
    // The document keeps what it had.
    EXPECT_EQ(doc->GetFilename(), limit);
    EXPECT_EQ(EditOf(doc)->GetTextLength(), CTorvaneDoc::kMaxFileSize);
}

TEST_F(EditorFixture, MissingFile)
{
    CTorvaneDoc* doc = NewDoc();
    const wxString path = TempPath("missing.sql");
    EXPECT_FALSE(doc->OpenQueryFile(path, false));
    ASSERT_EQ(m_messages->Texts().size(), 1u);
    EXPECT_EQ(m_messages->Texts()[0], "'" + path + "'.\nCannot open file. File not found.");
}

void SetModifiedTime(const wxString& path, const timespec& when)
{
    // The same time is given for both access and modification.
    timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, path.fn_str(), times, 0), 0);
}

timespec ModifiedTime(const wxString& path)
{
    struct stat st {};
    stat(path.fn_str(), &st);
    // The nanosecond part counts, since the timespec is copied whole into SetModifiedTime.
    return st.st_mtim;
}

TEST_F(EditorFixture, UnchangedFileIsNotReadAgainButAnyChangeIs)
{
    const wxString path = TempPath("same.sql");
    WriteFile(path, "select 1");
    const timespec first = ModifiedTime(path);
    CTorvaneDoc* doc = OpenDoc(path);
    ASSERT_TRUE(doc);
    wxStyledTextCtrl* edit = EditOf(doc);

    // Unchanged on disk: opening again only activates the editor and keeps its text.
    edit->SetText("unsaved edit");
    // With the force flag false, an unchanged path, size and time leave the editor's unsaved text
    // in place.
    EXPECT_TRUE(doc->OpenQueryFile(path, false));
    EXPECT_EQ(edit->GetText(), "unsaved edit");
    // A forced reload reads it again.
    EXPECT_TRUE(doc->OpenQueryFile(path, true));
    EXPECT_EQ(edit->GetText(), "select 1");

    // Same size, new time: read again (the edit would be lost on the next save otherwise).
    WriteFile(path, "select 2");
    timespec later = first;
    later.tv_sec += 10;
    SetModifiedTime(path, later);
    EXPECT_TRUE(doc->OpenQueryFile(path, false));
    EXPECT_EQ(edit->GetText(), "select 2");

    // Same time, new size: read again.
    WriteFile(path, "select 33");
    SetModifiedTime(path, later);
    EXPECT_TRUE(doc->OpenQueryFile(path, false));
    EXPECT_EQ(edit->GetText(), "select 33");
}

TEST_F(EditorFixture, PathsCompareExactly)
{
    // These names differ only in case; on a case-sensitive file system they are two files with
    // equal times, so only an exact path comparison tells them apart.
    const wxString lower = TempPath("a.sql"), upper = TempPath("A.sql");
    WriteFile(lower, "select 'lower'");
    WriteFile(upper, "select 'UPPER'");
    SetModifiedTime(upper, ModifiedTime(lower));
    CTorvaneDoc* doc = OpenDoc(lower);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->OpenQueryFile(upper, false));
    EXPECT_EQ(EditOf(doc)->GetText(), "select 'UPPER'");
    EXPECT_EQ(doc->GetFilename(), upper);
}

TEST_F(EditorFixture, SaveTabsAsSpaces)
{
    // This setting is global to the process, so the test sets it back to 0 at its end.
    settings::WriteInt(settings::QuerySaveTabsAsSpaces, 1);
    const wxString path = TempPath("tabs.sql");
    WriteFile(path, "\tselect\t1");
    CTorvaneDoc* doc = OpenDoc(path);
    ASSERT_TRUE(doc);
    wxStyledTextCtrl* edit = EditOf(doc);

    // Unmodified: nothing is converted.
    ASSERT_TRUE(doc->OnSaveDocument(path));
    EXPECT_EQ(ReadFile(path), "\tselect\t1");

    edit->AppendText("\t--x");
    // The three tabs each grow by three characters, 9 in all; the selection start stays at 1, and
    // the end goes from 7 to 16.
    edit->SetSelection(1, 7); // "select"
    ASSERT_TRUE(doc->OnSaveDocument(path));
    EXPECT_EQ(ReadFile(path), "    select    1    --x");
    EXPECT_EQ(edit->GetText(), "    select    1    --x");
    EXPECT_EQ(edit->GetSelectionStart(), 1);
    EXPECT_EQ(edit->GetSelectionEnd(), 7 + 9); // the end moves by the whole growth
    settings::WriteInt(settings::QuerySaveTabsAsSpaces, 0);
}

TEST_F(EditorFixture, SaveAllSavesInOrderAndStopsAtAFailure)
{
    // Separate folders let one document be made unwritable by removing its folder while the other
    // stays writable.
    const wxString dirA = TempPath("a"), dirB = TempPath("b");
    ASSERT_TRUE(wxFileName::Mkdir(dirA));
    ASSERT_TRUE(wxFileName::Mkdir(dirB));
    WriteFile(dirA + "/one.sql", "one");
    WriteFile(dirB + "/two.sql", "two");
    CTorvaneDoc* one = OpenDoc(dirA + "/one.sql");
    CTorvaneDoc* two = OpenDoc(dirB + "/two.sql");
    ASSERT_TRUE(one && two);
    EditOf(one)->SetText("one changed");
    // Unmodified documents are saved too.
    WriteFile(dirB + "/two.sql", "changed on disk");
    EXPECT_TRUE(CTorvaneDoc::SaveAll(m_manager));
    EXPECT_EQ(ReadFile(dirA + "/one.sql"), "one changed");
    EXPECT_EQ(ReadFile(dirB + "/two.sql"), "two");

    // The first document can no longer be written: the walk stops there.
    EditOf(two)->SetText("two changed");
    // The first document's folder is gone, so its save fails; two.sql keeps "two", its edit is not
    // written, and exactly one message is recorded.
    ASSERT_TRUE(wxFileName::Rmdir(dirA, wxPATH_RMDIR_RECURSIVE));
    EXPECT_FALSE(CTorvaneDoc::SaveAll(m_manager));
    EXPECT_EQ(ReadFile(dirB + "/two.sql"), "two");
    EXPECT_EQ(m_messages->Texts().size(), 1u);
}

// Cancels the Save As file dialog before it shows, and keeps whether it was asked to have the
// desktop confirm replacing an existing file. Any other dialog is cancelled too.
class SaveAsCancel : public window_test::CDialogAnswer<wxFileDialog> {
public:
    // The handler answers the file dialog, and the second argument answers any other dialog that
    // opens.
    SaveAsCancel()
        : CDialogAnswer(
              [this](wxFileDialog& file) {
                  // This flag makes the desktop dialog ask before replacing an existing file.
                  m_asks = file.HasFlag(wxFD_OVERWRITE_PROMPT);
                  return wxID_CANCEL;
              },
              wxID_CANCEL)
    {
    }
    bool AsksBeforeReplacing() const { return m_asks; }

private:
    bool m_asks = false;
};

TEST_F(EditorFixture, SaveAsOverAnExistingQueryFileAsksFirst)
{
    CTorvaneDoc* doc = NewDoc();
    // A name given whole: the desktop's file dialog asks before it is replaced.
    {
        SaveAsCancel dialog;
        wxCommandEvent saveAs(wxEVT_MENU, ID_FILE_SAVE_AS);
        // The Save As menu command is sent to the document just as the menu would send it.
        doc->ProcessEvent(saveAs);
        EXPECT_EQ(dialog.Asked(), 1);
        EXPECT_TRUE(dialog.AsksBeforeReplacing());
    }
    // A name without an extension under the query files' filter gets ".sql" after the dialog:
    // replacing that file is asked here.
    const wxString existing = TempPath("report.sql");
    WriteFile(existing, "old text");
    const wxString question = "A file named \"report.sql\" already exists.\nDo you want to replace it?";
    const struct {
        const char* chosen;
        int filter;
        int answer;
        const char* path; // in the test's folder; "" for none
        // Traced for the first case: "report" under filter 0 becomes report.sql, which exists, so
        // the question is asked, and No returns an empty path.
        bool asked;
    } cases[] = {
        {"report", 0, wxID_NO, "", true},
        {"report", 0, wxID_YES, "report.sql", true},
        {"fresh", 0, wxID_NO, "fresh.sql", false},
        {"report", 1, wxID_NO, "report", false},
        {"report.sql", 0, wxID_NO, "report.sql", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " " + std::to_string(c.filter) + " " + std::to_string(c.answer));
        // This script gives the case's answer to the question and records its text.
        CMessageScript answer{c.answer};
        const wxString path = doc->ConfirmSaveAsPath(TempPath(c.chosen), c.filter);
        EXPECT_EQ(path, *c.path ? TempPath(c.path) : wxString());
        EXPECT_EQ(answer.Texts(), c.asked ? std::vector<wxString>{question} : std::vector<wxString>{});
    }
    // None of the cases writes the file: this only chooses a path.
    EXPECT_EQ(ReadFile(existing), "old text");
}

TEST_F(EditorFixture, SaveAsProposesThePlainTitleWithTheDefaultExtension)
{
    CTorvaneDoc* doc = NewDoc();
    doc->SetTitle(wxString("Untitled_1"));
    // An untitled document's proposed name is its title plus ".sql"; an opened file proposes its
    // own name.
    EXPECT_EQ(doc->GetSaveAsDefaultName(), "Untitled_1.sql");
    const wxString path = TempPath("named.sql");
    WriteFile(path, "x");
    CTorvaneDoc* named = OpenDoc(path);
    EXPECT_EQ(named->GetSaveAsDefaultName(), "named.sql");
}

} // namespace
