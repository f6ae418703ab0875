// Help > OLE DB Provider Information > "Properties..." in a query window on SQLite and
// PostgreSQL: the query typed into the dialog runs on the window's connection, the report of
// its properties is written with passwords masked, readable by its owner only, and handed to the
// desktop's opener; a statement without a result, a failing query or a link planted at the
// report's name writes nothing through it and keeps the dialog open where it should.
#include "common/FileHelpers.h"
#include "platform/MessageBox.h"
#include "query/ChildFrame.h"
#include "query/ProviderPropertiesDlg.h"
#include "query/ResultCommands.h"
#include "tests/common/WxStringPrinter.h"
#include "common/ShellOpen.h"
#include "tests/modules/ModalSteps.h"
#include "tests/support/OwnDesktop.h"
#include "tests/modules/PluginWindowTest.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestTiming.h"
#include "tests/window/QueryWindowTest.h"
#include "tests/window/WindowTestMain.h"

#include <gtest/gtest.h>
#include <wx/regex.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using namespace std::chrono_literals;
using namespace torvane::test;
using namespace window_test;

namespace {

// The report goes to the temporary folder under a fixed name: this test process has a folder of
// its own, set before anything reads it, so that processes running side by side never meet there.
const std::string g_tempFolder = [] {
    std::string folder = (std::filesystem::temp_directory_path() / "torvane-props.XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return std::string();
    setenv("TMPDIR", folder.c_str(), 1);
    // Removed at exit through a copy that outlives the string this initialises.
    static const std::string* const removeAtExit = new std::string(folder);
    std::atexit([] { std::filesystem::remove_all(*removeAtExit); });
    return folder;
}();

// A password first in the driver's string, in lower case and in braces that hold ";" and an
// escaped "}"; kept by the connection so that it reaches the properties.
constexpr const char* kSecret = "Zq9;x}}w";
constexpr const char* kSecretStart = "Zq9";

bool IsProviderProperties(wxDialog& dialog)
{
    return dialog.GetTitle() == "Provider Properties";
}

wxTextCtrl* QueryEdit(wxDialog& dialog)
{
    return wxDynamicCast(dialog.FindWindow(CProviderPropertiesDlg::kQueryEditId), wxTextCtrl);
}

// The reports in the temporary folder (private to this test process).
std::vector<std::string> Reports()
{
    std::vector<std::string> names = Names(GetTempFolder().utf8_string());
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return n.find("_Props].txt") == std::string::npos; }),
                names.end());
    return names;
}

bool WasOpened(const std::string& path)
{
    const std::vector<std::string> opened = OpenedFiles();
    return std::find(opened.begin(), opened.end(), path) != opened.end();
}

unsigned Mode(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// The step that, once the dialog is up, puts query in its box and presses Dump; shown, when
// given, is set to the dialog.
std::function<bool()> DumpStep(ModalDialogWatch& hook, const wxString& query, wxDialog** shown = nullptr)
{
    return [&hook, query, shown] {
        wxDialog* dialog = ShownModalDialog(IsProviderProperties);
        if (shown)
            *shown = dialog;
        if (!dialog || hook.Current() != dialog)
            return false;
        QueryEdit(*dialog)->SetValue(query);
        wxQueueEvent(dialog, new wxCommandEvent(wxEVT_BUTTON, wxID_OK));
        return true;
    };
}

class ProviderPropertiesWindowTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        REQUIRE_DISPLAY();
        ASSERT_FALSE(g_tempFolder.empty());
        ASSERT_EQ(GetTempFolder(), wxString::FromUTF8(g_tempFolder) + "/");
        DatabaseTest::SetUp();
        Exec(IsPostgres() ? "create table people (id serial primary key, name varchar(20))"
                          : "create table people (id integer primary key, name varchar(20))");
        Exec("insert into people (name) values ('ada')");
        for (const std::string& name : Reports())
            std::filesystem::remove(GetTempFolder().utf8_string() + name);
        m_frame = OpenQueryWindow("Provider=MSDASQL;Persist Security Info=True;Extended Properties=\"pwd={" +
                                  std::string(kSecret) + "};" + ConnectionString() + "\"");
        ASSERT_TRUE(m_frame);
    }
    void TearDown() override
    {
        if (HaveDisplay())
            CloseQueryWindows();
    }

    std::string ReportPath() const
    {
        return GetTempFolder().utf8_string() + (IsPostgres() ? "[MSDASQL_POSTGRESQL_Props].txt" : "[MSDASQL_SQLITE_Props].txt");
    }

    // Dumps the query as a person does, from Help > Properties....
    void Dump(const wxString& query)
    {
        ModalDialogWatch modalHook;
        Steps run(modalHook, {DumpStep(modalHook, query)});
        ChooseMenuItem("Help", "Properties...", ID_PROVIDER_PROPERTIES);
        EXPECT_TRUE(run.Done());
    }

    // Dumps each query in turn as the Dump button does, calling check after each once its message
    // (if any) came; then closes the dialog unless a Dump closed it.
    void DumpEach(const std::vector<wxString>& queries, CMessageScript& messages,
                  const std::function<void(size_t, wxDialog&)>& check)
    {
        ModalDialogWatch modalHook;
        wxDialog* dialog = nullptr;
        size_t next = 0;
        size_t seen = 0;
        std::vector<std::function<bool()>> steps;
        for (size_t i = 0; i < queries.size(); ++i) {
            steps.push_back([&, i, dump = DumpStep(modalHook, queries[i], &dialog)] {
                seen = messages.Texts().size();
                if (!dump())
                    return false;
                next = i;
                return true;
            });
            steps.push_back([&, i] {
                if (messages.Texts().size() == seen)
                    return false;
                check(i, *dialog);
                return true;
            });
        }
        steps.push_back([&] {
            ShownModalDialog(IsProviderProperties)->EndModal(wxID_CANCEL);
            return true;
        });
        Steps run(modalHook, steps);
        ChooseMenuItem("Help", "Properties...", ID_PROVIDER_PROPERTIES);
        EXPECT_TRUE(run.Done()) << "after query " << next;
    }

    CChildFrame* m_frame = nullptr;
};

TEST_P(ProviderPropertiesWindowTest, WithoutAResultTheDialogStaysOpenAndNothingIsWritten)
{
    CMessageScript messages;
    const std::vector<wxString> queries = {"update people set name = 'bea'", "select * from no_such_table"};
    DumpEach(queries, messages, [&](size_t i, wxDialog& dialog) {
        const TVShownMessage shown = messages.Shown().back();
        if (i == 0) {
            EXPECT_EQ(shown.text, "Query returned zero record/column. Cannot dump provider properties.");
            EXPECT_EQ(shown.style & wxICON_MASK, wxICON_INFORMATION);
        } else {
            // The driver's own error, as the window shows provider errors.
            EXPECT_NE(shown.text.Lower().Find("no_such_table"), wxNOT_FOUND) << shown.text;
            EXPECT_NE(shown.text.Find("State: "), wxNOT_FOUND) << shown.text;
            EXPECT_EQ(shown.style & wxICON_MASK, wxICON_STOP);
        }
        EXPECT_TRUE(dialog.IsShown()) << "the query can be corrected";
        EXPECT_EQ(QueryEdit(dialog)->GetValue(), queries[i]);
        EXPECT_TRUE(Reports().empty());
    });
    EXPECT_EQ(messages.Texts().size(), 2u);
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(std::none_of(OpenedFiles().begin(), OpenedFiles().end(),
                             [](const std::string& f) { return f.find("_Props]") != std::string::npos; }));
    // The statement did run on the window's connection; the window is idle again.
    EXPECT_TRUE(CommandEnabled(*m_frame, ID_PROVIDER_PROPERTIES));
    EXPECT_EQ(m_frame->Connection().m_pRecordset->GetState(), ado::adStateClosed);
}

TEST_P(ProviderPropertiesWindowTest, ALinkAtTheReportsNameIsLeftAloneAndTheReportTakesAUniqueName)
{
    if (IsPostgres())
        GTEST_SKIP() << "the report file does not depend on the driver";
    const std::string victim = NewTempPath("-victim.txt");
    WriteFile(victim, "keep");
    std::filesystem::create_symlink(victim, ReportPath());

    CMessageScript messages;
    Dump("select name from people");
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    EXPECT_FALSE(ShownModalDialog(IsProviderProperties)) << "the dialog ends once the report is opened";

    EXPECT_EQ(FileBytes(victim), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(ReportPath()));
    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 2u) << "the link and the report";
    const std::string unique = reports[0] == GetPathFileName(wxString::FromUTF8(ReportPath())).utf8_string()
                                   ? reports[1]
                                   : reports[0];
    EXPECT_TRUE(wxRegEx("^\\[[0-9A-F]{8}(_[0-9A-F]{4}){3}_[0-9A-F]{12}_Props\\]\\.txt$").Matches(unique)) << unique;
    const std::string report = GetTempFolder().utf8_string() + unique;
    EXPECT_EQ(Mode(report), 0600u);
    EXPECT_EQ(FileBytes(report).rfind("Provider Properties\r\n", 0), 0u);
    EXPECT_TRUE(PumpUntil([&] { return WasOpened(report); }, Scaled(20s)));
}

TEST_P(ProviderPropertiesWindowTest, AReportThatNothingOpensIsKeptAndSaysSo)
{
    if (IsPostgres())
        GTEST_SKIP() << "the opening does not depend on the driver";
    torvane::test::OwnDesktop desktop(torvane::test::OwnDesktop::Handler::Fails);
    CMessageScript messages;
    Dump("select name from people");
    ASSERT_TRUE(PumpUntil([&] { return !messages.Shown().empty(); }, Scaled(60s))) << "nothing was said";
    EXPECT_EQ(messages.Shown()[0].text,
              "'" + wxString::FromUTF8(ReportPath()) + "' was saved, but nothing could open it.\n" + kHandlerFailed);
    EXPECT_EQ(messages.Shown()[0].style & wxICON_MASK, wxICON_STOP);
    EXPECT_EQ(FileBytes(ReportPath()).rfind("Provider Properties\r\n", 0), 0u);
    EXPECT_EQ(desktop.HandedOver(), std::vector<std::string>{"handler: " + ReportPath()});
}

TORVANE_INSTANTIATE_FOR_DRIVERS(ProviderPropertiesWindowTest);

// Keys through the display: these tests run alone, since the display's focus is shared by every
// test process.
class ProviderPropertiesInputTest : public ProviderPropertiesWindowTest {};

TEST_P(ProviderPropertiesInputTest, ATypedQueryDumpsTheMaskedReportAndOpensIt)
{
    const wxString query = "select id, name from people";
    CMessageScript messages;
    ModalDialogWatch modalHook;
    wxUIActionSimulator keys;
    wxDialog* dialog = nullptr;
    wxString proposed = "?";
    Steps run(modalHook, {
        [&] {
            dialog = ShownModalDialog(IsProviderProperties);
            if (!dialog || modalHook.Current() != dialog)
                return false;
            wxTextCtrl* edit = QueryEdit(*dialog);
            EXPECT_TRUE(edit);
            if (!edit)
                return true;
            proposed = edit->GetValue();
            // Into the query's box, as a person clicks there.
            keys.MouseMove(edit->GetScreenRect().GetPosition() + wxPoint(10, edit->GetSize().y / 2));
            keys.MouseClick();
            return true;
        },
        [&] {
            if (!QueryEdit(*dialog)->HasFocus())
                return false;
            keys.Text(query.utf8_str());
            return true;
        },
        [&] {
            if (QueryEdit(*dialog)->GetValue() != query)
                return false;
            SaveScreenshot(*dialog, IsPostgres() ? "provider-properties-postgresql.png" : "provider-properties-sqlite.png");
            // Alt+D, the "&Dump" button's key.
            keys.Char('d', wxMOD_ALT);
            return true;
        },
    });
    ChooseMenuItem("Help", "Properties...", ID_PROVIDER_PROPERTIES);
    EXPECT_TRUE(run.Done());
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    EXPECT_EQ(proposed, "") << "neither DBMS has a query the dialog knows";
    EXPECT_FALSE(ShownModalDialog(IsProviderProperties));

    const std::string report = ReportPath();
    ASSERT_TRUE(PumpUntil([&] { return WasOpened(report); }, Scaled(20s))) << report;
    EXPECT_EQ(Mode(report), 0600u);
    const std::string bytes = FileBytes(report);
    const std::string dbms = IsPostgres() ? "POSTGRESQL" : "SQLITE";
    EXPECT_EQ(bytes.rfind("Provider Properties\r\n-------------------\r\n Provider Name: MSDASQL.DLL 02.80.0000\r\n", 0), 0u)
        << bytes.substr(0, 200);
    EXPECT_NE(bytes.find("\r\n     DBMS Name: " + dbms + " "), std::string::npos);
    EXPECT_NE(bytes.find("\r\n   ADO Version: 2.8\r\n\r\nProvider "), std::string::npos);
    // Every line ends in CR LF.
    for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
        ASSERT_EQ(bytes[at - 1], '\r') << at;

    // The four sections in order, each with its properties.
    size_t at = 0;
    for (const char* section : {"Connection", "Command", "Recordset", "Field"}) {
        const std::string heading = std::string("Properties Collection for the ") + section + " object\r\n";
        const size_t found = bytes.find(heading, at);
        ASSERT_NE(found, std::string::npos) << section;
        // Under the heading its dashes, then the first property.
        const std::string first = "\r\nProperty 001: ";
        EXPECT_EQ(bytes.compare(found + heading.size() + heading.size() - 2, first.size(), first), 0) << section;
        at = found + heading.size();
    }
    // The password shows nowhere, masked where the properties hold it.
    EXPECT_EQ(bytes.find(kSecretStart), std::string::npos);
    EXPECT_NE(bytes.find(": Password\r\n\t\t  Type       = (adBSTR) A null-terminated character string "
                         "(Unicode)\r\n\t\t  Value      = <*****>\r\n"),
              std::string::npos);
}

TORVANE_INSTANTIATE_FOR_DRIVERS(ProviderPropertiesInputTest);

} // namespace
