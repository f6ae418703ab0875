// The export dialogs under Xvfb: what they open with from the settings, and their checks on OK
// as tables (message, whether the dialog stays open, what is stored, what happens to a file
// that is already there).
#include "common/SettingsTable.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "query/ExportDialogs.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/TestDatabases.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The filter lists ADTG, delimited and XML in that order, and the tests use the type indexes 1, 2
// and 3 for them: SetFileType(1) gives .adtg, 2 gives .csv and 3 gives .xml.
const char* const kFilter = "ADTG Files (*.adtg)|*.adtg|Export Files (*.csv)|*.csv|XML Files (*.xml)|*.xml|";
// The grid dialog offers only delimited text or all files, so it has no file type that skips the
// delimiter checks.
const char* const kGridFilter = "Export Files (*.csv)|*.csv|All Files (*.*)|*.*|";
// Both dialogs read and write their choices in this one section. SetUp and TearDown delete it, so
// each test starts with nothing stored.
const char* const kSection = "Grid\\Export Options";
// The messages are compared as whole strings, so any change of wording in the dialogs must also be
// made here.
const wxString kMixed = "<Delimiter> field cannot contain mixed characters.";
const wxString kForbidden = "<Delimiter> field cannot contain any of the following characters:\n\n<>/";
const wxString kXmlExtension = "Invalid file extension given for the selected file type. Please change the file "
                               "extension to <XML> and then try again.";

class ExportDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_DISPLAY();
        // The section is cleared before any dialog is built, because the constructors load their
        // first choices from it.
        CSettingsStore::Get().DeleteSection(kSection);
        // Each test gets a folder of its own, and In() builds every dialog path inside it.
        m_folder = torvane::test::NewTempPath("-dialogs");
        fs::create_directory(m_folder);
    }
    void TearDown() override
    {
        // Settings are touched only when a display is present, the same condition that SetUp
        // requires.
        if (window_test::HaveDisplay())
            CSettingsStore::Get().DeleteSection(kSection);
    }
    // The "<absent>" and -99 defaults let a check tell a key that was never written from one that
    // was written as empty or as 0.
    static wxString Stored(const char* key) { return CSettingsStore::Get().GetProfileString(kSection, key, "<absent>"); }
    static int StoredInt(const char* key) { return CSettingsStore::Get().GetProfileInt(kSection, key, -99); }
    // Paths are converted from UTF-8, so they compare equal to the dialog's wxString paths even
    // when the folder name is not ASCII.
    wxString In(const std::string& name) const { return wxString::FromUTF8((m_folder / name).string()); }
    static std::vector<wxString> Items(wxComboBox& box)
    {
        std::vector<wxString> items;
        for (unsigned i = 0; i < box.GetCount(); ++i)
            items.push_back(box.GetString(i));
        return items;
    }

    fs::path m_folder;
};

TEST_F(ExportDialogsTest, TheSaveDialogOpensWithTheStoredChoices)
{
    {
        // Nothing stored: the XML type, the built-in delimiters with the first selected, publish on.
        CExportDialogEx dlg(nullptr, "Execute and Save As", kFilter, In("q"));
        // With nothing stored, the dialog opens on type 3 (XML).
        EXPECT_EQ(dlg.GetFileType(), 3);
        EXPECT_EQ(Items(*dlg.GetDelimiterBox()), (std::vector<wxString>{"|", ","}));
        EXPECT_EQ(dlg.GetDelimiterBox()->GetValue(), "|");
        EXPECT_FALSE(dlg.GetDelimiterBox()->IsEnabled());
        EXPECT_TRUE(dlg.GetPublishBox()->IsEnabled());
        EXPECT_TRUE(dlg.GetPublishBox()->GetValue());
        EXPECT_FALSE(dlg.GetExcelBox()->IsEnabled());
        // The base path "q" has no extension, so the selected type adds its own.
        EXPECT_EQ(dlg.GetPathName(), In("q.xml"));
        // Each type enables its own boxes and gives its own extension.
        dlg.SetFileType(2);
        EXPECT_TRUE(dlg.GetDelimiterBox()->IsEnabled());
        EXPECT_FALSE(dlg.GetPublishBox()->IsEnabled());
        // The workbook step is there for delimited text, on by default.
        EXPECT_TRUE(dlg.GetExcelBox()->IsEnabled());
        EXPECT_TRUE(dlg.GetExcelBox()->GetValue());
        EXPECT_EQ(dlg.GetPathName(), In("q.csv"));
        dlg.SetFileType(1);
        EXPECT_FALSE(dlg.GetDelimiterBox()->IsEnabled());
        EXPECT_FALSE(dlg.GetPublishBox()->IsEnabled());
        EXPECT_EQ(dlg.GetPathName(), In("q.adtg"));
        // A base path that already has an extension keeps it: "q.txt" stays as it is even though
        // the ADTG type is selected.
        dlg.SetBasePath(In("q.txt"));
        EXPECT_EQ(dlg.GetPathName(), In("q.txt"));
    }
    {
        CSettingsStore::Get().WriteProfileInt(kSection, "Filter Index", 2);
        CSettingsStore::Get().WriteProfileString(kSection, "Format", "<none>");
        CSettingsStore::Get().WriteProfileInt(kSection, "Publish XML as HTML Table", 0);
        CExportDialogEx dlg(nullptr, "Execute and Save As", kFilter, In("q"));
        EXPECT_EQ(dlg.GetFileType(), 2);
        EXPECT_EQ(dlg.GetDelimiterBox()->GetValue(), "");
        EXPECT_TRUE(dlg.GetDelimiterBox()->IsEnabled());
        EXPECT_FALSE(dlg.GetPublishBox()->GetValue());
    }
    {
        // At most 16 stored delimiters are loaded, in their order, and the stored one is selected.
        wxString list;
        // There are 20 entries, each wrapped as "<x/>", the form that DelimiterList is stored in.
        // Only the first 16 are loaded: ";", "|", "#", then "a" to "m", so the last item is "m".
        for (const char* item : {";", "|", "#", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q"})
            list += wxString("<") + item + "/>";
        CSettingsStore::Get().WriteProfileString(kSection, "DelimiterList", list);
        CSettingsStore::Get().WriteProfileString(kSection, "Format", "#");
        // The grid dialog reads the same section as the save dialog, so the list stored above
        // applies to it too.
        CExportDlg dlg(nullptr, "Save Grid Results", kGridFilter, In("g"));
        const std::vector<wxString> items = Items(*dlg.GetDelimiterBox());
        ASSERT_EQ(items.size(), 16u);
        EXPECT_EQ(items.front(), ";");
        EXPECT_EQ(items.back(), "m");
        EXPECT_EQ(dlg.GetDelimiterBox()->GetValue(), "#");
        EXPECT_TRUE(dlg.GetColumnNamesBox()->GetValue());
        EXPECT_TRUE(dlg.GetDelimiterBox()->IsEnabled());
    }
}

TEST_F(ExportDialogsTest, TheSaveDialogAsksAboutAnExistingFileBeforeItChecksTheChoices)
{
    // The text starts with a line break because the shown message begins with the chosen path. The
    // loop adds GetPathName() in front of such texts before comparing.
    const wxString kReplace = "\nThis file already exists.\nReplace existing file?";
    // Both files hold the 8 bytes "old data". The size checks after each case show that OK never
    // writes to an existing file.
    std::ofstream(m_folder / "old.csv") << "old data";
    std::ofstream(m_folder / "old.xml") << "old data";
    struct Case {
        int type;
        std::string name;
        wxString delimiter;
        // 0 means no replace question is expected, and then the script answers with wxID_OK.
        int answer;                    // to the replace question, when asked
        std::vector<wxString> messages; // in order
        bool keepsOpen;
        std::string path;              // the accepted path
    } cases[] = {
        {2, "out", ";;", 0, {}, false, "out.csv"},
        {2, "out", "", 0, {}, false, "out.csv"},
        {2, "out", ";,", 0, {kMixed}, true, ""},
        {2, "out", "/", 0, {kForbidden}, true, ""},
        {2, "out", "<<", 0, {kForbidden}, true, ""},
        {3, "out.txt", "", 0, {kXmlExtension}, true, ""},
        {3, "OUT.XML", "", 0, {}, false, "OUT.XML"},
        {3, "out", "", 0, {}, false, "out.xml"},
        {1, "out", ";,", 0, {}, false, "out.adtg"},
        // The question about the file comes first: No keeps the dialog open and checks nothing
        // more; after Yes a refused delimiter or extension still keeps it open. The file stays.
        {2, "old", ";,", wxID_NO, {kReplace}, true, ""},
        {2, "old", ";,", wxID_YES, {kReplace, kMixed}, true, ""},
        {3, "old.csv", "", wxID_YES, {kReplace, kXmlExtension}, true, ""},
        // Yes with sound choices accepts. The file stays until a run replaces it.
        {2, "old", ",", wxID_NO, {kReplace}, true, ""},
        {2, "old", ",", wxID_YES, {kReplace}, false, "old.csv"},
        {3, "old", "", wxID_YES, {kReplace}, false, "old.xml"},
    };
    // In these cases ";;" passes because it repeats one character, while ";," is mixed and fails.
    // "OUT.XML" passes, so the extension check ignores case. ADTG never checks the delimiter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " type " + std::to_string(c.type) + " delimiter " + c.delimiter.utf8_string());
        CSettingsStore::Get().DeleteSection(kSection);
        CExportDialogEx dlg(nullptr, "Execute and Save As", kFilter, In(c.name));
        dlg.SetFileType(c.type);
        dlg.GetDelimiterBox()->SetValue(c.delimiter);
        CMessageScript script{c.answer ? c.answer : wxID_OK};
        // OnFileNameOK returns true when the dialog must stay open, which matches keepsOpen.
        EXPECT_EQ(dlg.OnFileNameOK(), c.keepsOpen);
        std::vector<wxString> shown = script.Texts();
        ASSERT_EQ(shown.size(), c.messages.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            if (c.messages[i].StartsWith("\n"))
                EXPECT_EQ(shown[i], dlg.GetPathName() + c.messages[i]);
            else
                EXPECT_EQ(shown[i], c.messages[i]);
        }
        EXPECT_EQ(fs::file_size(m_folder / "old.csv"), 8u);
        EXPECT_EQ(fs::file_size(m_folder / "old.xml"), 8u);
        // A refused choice or a No answer writes nothing to the settings.
        if (c.keepsOpen) {
            // A refused choice stores nothing.
            EXPECT_EQ(Stored("Filter Index"), "<absent>");
            EXPECT_EQ(Stored("Format"), "<absent>");
            continue;
        }
        EXPECT_EQ(dlg.m_strPath, In(c.path));
        EXPECT_EQ(StoredInt("Filter Index"), c.type);
        // The stored folder always ends with a slash.
        EXPECT_EQ(Stored("InitialDir"), wxString::FromUTF8(m_folder.string()) + "/");
        if (c.type == 2) {
            EXPECT_EQ(dlg.m_strDelimiter, c.delimiter);
            // An empty delimiter is stored as "<None>".
            EXPECT_EQ(Stored("Format"), c.delimiter.empty() ? wxString("<None>") : c.delimiter);
            // The accepted delimiter goes at the front of the built-in list unless it is empty or
            // is already the built-in ",". For example, ";;" is stored as "<;;/><|/><,/>".
            EXPECT_EQ(Stored("DelimiterList"), c.delimiter.empty() || c.delimiter == ","
                                                   ? wxString("<|/><,/>")
                                                   : "<" + c.delimiter + "/><|/><,/>");
        } else {
            EXPECT_EQ(Stored("Format"), "<absent>");
        }
        // The publish choice is stored, and m_bPublish set, only for the XML type.
        EXPECT_EQ(StoredInt("Publish XML as HTML Table"), c.type == 3 ? 1 : -99);
        EXPECT_EQ(dlg.m_bPublish, c.type == 3 ? 1 : 0);
    }
}

// In the grid dialog the delimiter is checked before any replace question. The case "old" with
// "|," shows only the mixed-characters message, even though the file exists.
TEST_F(ExportDialogsTest, TheGridExportDialogChecksItsDelimiterAlways)
{
    std::ofstream(m_folder / "old.csv") << "old data";
    struct Case {
        std::string name;
        wxString delimiter;
        int answer;
        std::vector<wxString> messages;
        bool keepsOpen;
        std::string path;
    } cases[] = {
        {"grid", "\t", 0, {}, false, "grid.csv"},
        {"grid.txt", "||", 0, {}, false, "grid.txt"},
        {"grid", "|,", 0, {kMixed}, true, ""},
        {"grid", ">", 0, {kForbidden}, true, ""},
        {"old", "|,", wxID_YES, {kMixed}, true, ""},
        {"old", ",", wxID_NO, {"\nThis file already exists.\nReplace existing file?"}, true, ""},
        {"old", ",", wxID_YES, {"\nThis file already exists.\nReplace existing file?"}, false, "old.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " delimiter " + c.delimiter.utf8_string());
        CSettingsStore::Get().DeleteSection(kSection);
        CExportDlg dlg(nullptr, "Save Grid Results", kGridFilter, In(c.name));
        dlg.GetDelimiterBox()->SetValue(c.delimiter);
        // Column names and the workbook step are turned off here. The stored 0 then shows that the
        // dialog wrote the choice, rather than a default.
        dlg.GetColumnNamesBox()->SetValue(false);
        // The workbook box is enabled in the grid dialog, because it always exports delimited
        // text.
        EXPECT_TRUE(dlg.GetExcelBox()->IsEnabled());
        dlg.GetExcelBox()->SetValue(false);
        CMessageScript script{c.answer ? c.answer : wxID_OK};
        EXPECT_EQ(dlg.OnFileNameOK(), c.keepsOpen);
        std::vector<wxString> shown = script.Texts();
        ASSERT_EQ(shown.size(), c.messages.size());
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], c.messages[i].StartsWith("\n") ? dlg.GetPathName() + c.messages[i] : c.messages[i]);
        EXPECT_EQ(fs::file_size(m_folder / "old.csv"), 8u);
        if (c.keepsOpen) {
            // Even ColumnNames is left unstored when the dialog stays open, so no choice is kept
            // from a refused OK.
            EXPECT_EQ(Stored("ColumnNames"), "<absent>");
            continue;
        }
        EXPECT_EQ(dlg.m_strPath, In(c.path));
        EXPECT_EQ(dlg.m_strDelimiter, c.delimiter);
        EXPECT_EQ(dlg.m_bColumnNames, 0);
        EXPECT_EQ(StoredInt("ColumnNames"), 0);
        // The grid dialog stores the delimiter as it is, with no "<None>" case: every accepted
        // case here has a delimiter that is not empty.
        EXPECT_EQ(Stored("Format"), c.delimiter);
        EXPECT_EQ(Stored("InitialDir"), wxString::FromUTF8(m_folder.string()) + "/");
        EXPECT_EQ(dlg.m_bExportToExcel, 0);
        EXPECT_EQ(StoredInt("ExportToExcel"), 0);
    }
}

} // namespace
