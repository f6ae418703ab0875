/*
 * Drives the data link dialog on the display. It checks the drivers the dialog offers, which
 * fields each driver enables, and that the connect string the dialog builds matches the one its
 * fields build. It also checks the message a connection test shows and the data link file the
 * dialog saves. Each test builds its own dialog on the main frame and reads its controls by their
 * ids. A CMessageScript made in a test records the message boxes shown after it, so nothing waits
 * for a person.
 */
#include "app/MainFrame.h"
#include "app/TorvaneApp.h"
#include "platform/MessageBox.h"
#include "query/DataLinkDlg.h"
#include "querycore/DataLinkFile.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/TestDatabases.h"
#include "DataLinkTestFields.h"
#include "WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <filesystem>

using namespace torvane::test;

namespace {

class DataLinkDlgTest : public ::testing::Test {
protected:
    // Every test here shows a real dialog, so each first passes REQUIRE_DISPLAY.
    void SetUp() override { REQUIRE_DISPLAY(); }
};

TEST_F(DataLinkDlgTest, OffersTheInstalledDriversAndTheFieldsTheyNeed)
{
    CDataLinkDlg dlg(TheApp().GetMainFrame());
    // The control is found by id and cast to its class; a null means it is missing or of another
    // class, and ASSERT_TRUE stops before the lookups use it.
    auto* drivers = dynamic_cast<wxChoice*>(dlg.FindWindow(CDataLinkDlg::IDC_DRIVER));
    ASSERT_TRUE(drivers);
    EXPECT_NE(drivers->FindString("SQLite3"), wxNOT_FOUND);
    EXPECT_NE(drivers->FindString("PostgreSQL Unicode"), wxNOT_FOUND);

    const CDataLinkFields sqlite = SqliteLinkFields("/tmp/x.db");
    // A file driver enables the database file box and disables the server box, and the dialog's
    // string equals the fields' own BuildConnectString.
    dlg.SetFields(sqlite);
    EXPECT_TRUE(dlg.FindWindow(CDataLinkDlg::IDC_DATABASE_FILE)->IsEnabled());
    EXPECT_FALSE(dlg.FindWindow(CDataLinkDlg::IDC_SERVER)->IsEnabled());
    EXPECT_EQ(dlg.GetConnectString(), sqlite.BuildConnectString());

    CDataLinkFields pg = PostgresLinkFields("127.0.0.1", "postgres", "torvane", "secret");
    pg.port = "5432";
    // Switching the same dialog to the server driver flips both boxes, so SetFields sets the
    // enabled state on each call, not only at construction.
    dlg.SetFields(pg);
    EXPECT_FALSE(dlg.FindWindow(CDataLinkDlg::IDC_DATABASE_FILE)->IsEnabled());
    EXPECT_TRUE(dlg.FindWindow(CDataLinkDlg::IDC_SERVER)->IsEnabled());
    EXPECT_EQ(dlg.GetConnectString(), pg.BuildConnectString());

    // A blank password is given as one.
    dynamic_cast<wxCheckBox*>(dlg.FindWindow(CDataLinkDlg::IDC_BLANK_PASSWORD))->SetValue(true);
    // The fields still hold a password, yet with the box checked the string carries PWD with an
    // empty value.
    EXPECT_TRUE(dlg.GetConnectString().Contains("PWD=;"));
}

TEST_F(DataLinkDlgTest, TestConnectionReportsTheOutcome)
{
    // A fresh SQLite database parsed into fields, so the test connection succeeds and exactly one
    // message, the success text, is shown.
    CDataLinkDlg dlg(TheApp().GetMainFrame(), CDataLinkFields::Parse(wxString::FromUTF8(NewSqliteConnectionString())));
    CMessageScript messages;
    EXPECT_TRUE(dlg.TestConnection());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Test connection succeeded.");

    // A file in a folder that does not exist cannot be opened: TestConnection returns false and
    // shows one message that starts with the fixed prefix.
    dlg.SetFields(SqliteLinkFields("/nonexistent-folder/x.db"));
    messages.Clear();
    EXPECT_FALSE(dlg.TestConnection());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_TRUE(messages.Shown()[0].text.StartsWith("Test connection failed because of an error in initializing provider. "));
    // The style is masked, so other bits in it do not matter; only the stop icon must be set.
    EXPECT_EQ(messages.Shown()[0].style & wxICON_STOP, wxICON_STOP);
}

TEST_F(DataLinkDlgTest, SavesADataLinkFileTheConnectCommandsRead)
{
    CDataLinkDlg dlg(TheApp().GetMainFrame(), CDataLinkFields::Parse(wxString::FromUTF8(NewSqliteConnectionString())));
    const std::string path = NewTempPath(".udl");
    ASSERT_TRUE(dlg.SaveDataLinkFile(wxString::FromUTF8(path)));
    // Reading the saved file back gives the dialog's connect string unchanged.
    EXPECT_EQ(wxString::FromUTF8(DataLinkFile::LoadConnectString(path)), dlg.GetConnectString());
}

// The password goes into the file only when "Allow saving password" is checked; the file may
// hold it, so only its owner may read it.
TEST_F(DataLinkDlgTest, SavesThePasswordOnlyWhenAllowed)
{
    CDataLinkFields pg = PostgresLinkFields("127.0.0.1", "postgres", "torvane", "s3cret");
    // The extra attributes carry a second password keyword; it must go or stay with the password
    // while SSLmode always stays.
    pg.otherAttributes = "Pwd=other;SSLmode=disable;";
    CDataLinkDlg dlg(TheApp().GetMainFrame(), pg);
    auto* allow = dynamic_cast<wxCheckBox*>(dlg.FindWindow(CDataLinkDlg::IDC_SAVE_PASSWORD));
    ASSERT_TRUE(allow);
    EXPECT_EQ(allow->GetLabel(), "&Allow saving password");
    // Both settings save from the same dialog into separate files, so the check box alone decides
    // what is written.
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        allow->SetValue(allowed);
        const std::string path = NewTempPath(".udl");
        ASSERT_TRUE(dlg.SaveDataLinkFile(wxString::FromUTF8(path)));
        const std::string saved = DataLinkFile::LoadConnectString(path);
        EXPECT_EQ(saved.find("s3cret") != std::string::npos, allowed) << saved;
        EXPECT_EQ(saved.find("other") != std::string::npos, allowed) << saved;
        EXPECT_NE(saved.find("SSLmode=disable"), std::string::npos) << saved;
        EXPECT_NE(saved.find("UID=torvane"), std::string::npos) << saved;
        // 0600 is read and write for the owner and nothing for group or others, whether or not the
        // password was written.
        EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0600));
        // The dialog itself still connects with the password.
        EXPECT_TRUE(dlg.GetConnectString().Contains("PWD=s3cret"));
    }
}

TEST_F(DataLinkDlgTest, DataSourceNamesNeedOneChosen)
{
    CDataLinkDlg dlg(TheApp().GetMainFrame());
    // Data source mode with no name chosen: Validate refuses and shows one message asking for one.
    dynamic_cast<wxRadioButton*>(dlg.FindWindow(CDataLinkDlg::IDC_USE_DSN))->SetValue(true);
    dynamic_cast<wxChoice*>(dlg.FindWindow(CDataLinkDlg::IDC_DSN))->SetSelection(wxNOT_FOUND);
    CMessageScript messages;
    EXPECT_FALSE(dlg.Validate());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "Please select a data source name.");
}

} // namespace
