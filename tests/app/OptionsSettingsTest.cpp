// The Options dialogs' values without the dialogs: what each shows for stored settings, which
// typed values are refused with which message and field, and what OK writes, read back from the
// store's real file.
#include "TempEnvironment.h"

#include "common/SettingsTable.h"
#include "platform/SettingsStore.h"
#include "querycore/OptionsSettings.h"

#include "tests/common/WxStringPrinter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The shared temporary environment supplies the directory in which every test's settings file is
// created.
extern CTempEnvironment* g_env;

namespace {

// Each test gets its own settings store, backed by a real file, so what Save writes can be read
// back through the same store.
class OptionsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static across every test in the process, so successive SetUp calls open
        // "options-1.conf", "options-2.conf" and so on, and values left by one test never reach
        // another test's Load.
        static int counter = 0;
        m_store = std::make_unique<CSettingsStore>(
            wxString::FromUTF8(g_env->Path("options-" + std::to_string(++counter) + ".conf")));
    }

    // Valid only after SetUp has created the store.
    CSettingsStore& Store() { return *m_store; }

    std::unique_ptr<CSettingsStore> m_store;
};

using namespace options_field;

} // namespace

// ReadLeadingNumber trims the text, takes an optional sign and then digits up to the first
// non-digit. So "12x" gives 12, "1 2" gives 1 and "x12" gives 0.
TEST(OptionsNumbers, TheLeadingNumberOfTheTrimmedText)
{
    // A 64-bit value holds results past the range of an int, such as 4294967297, which is 2^32 +
    // 1. Larger inputs are capped at plus or minus 2^40.
    const struct {
        const char* text;
        int64_t value;
    } cases[] = {
        {"12", 12},   {" 12 ", 12},  {"12x", 12}, {"x12", 0}, {"", 0}, {"-5", -5}, {"+7", 7}, {"0012", 12},
        {"1 2", 1},
        // Too large for an int: kept beyond every range instead of wrapping round into one.
        {"4294967297", 4294967297}, {"99999999999999999999999", int64_t{1} << 40},
        {"-99999999999999999999999", -(int64_t{1} << 40)},
    };
    // The text is quoted in the failure message so that leading and trailing blanks stay visible.
    for (const auto& c : cases)
        EXPECT_EQ(ReadLeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(OptionsSettingsTest, NewConnectionsShowsTheStoredValuesAsTheDialogDoes)
{
    // Nothing stored: the defaults, which are also what Reset All puts back.
    CNewConnectionsOptions shown = CNewConnectionsOptions::Load(Store());
    // A default-constructed object holds the values that Reset All puts back, so they are checked
    // against what Load shows for an empty store.
    const CNewConnectionsOptions reset;
    EXPECT_EQ(shown.m_strLoginTimeOut, "0");
    EXPECT_EQ(shown.m_strCacheSize, "100");
    EXPECT_EQ(shown.m_strBatchSeparator, "GO");
    EXPECT_EQ(reset.m_strLoginTimeOut, "0");
    EXPECT_EQ(reset.m_strCacheSize, "100");
    EXPECT_EQ(reset.m_strBatchSeparator, "GO");
    EXPECT_TRUE(reset.m_bStopOnError && reset.m_bUseQuotedIdentifiers && !reset.m_bDisplayDbmsVer &&
                reset.m_bAutoCommit);

    // Each row writes all three keys and then reloads. A stored time-out outside 0..99999 (100000
    // or -1) is shown as "0", while a stored cache size of 0 is shown unchanged even though
    // Validate would refuse it.
    const struct {
        int loginTimeOut, cacheSize;
        const char* separator;
        const char* shownTimeOut;
        const char* shownCache;
        const char* shownSeparator;
    } cases[] = {
        {100000, 0, "go;", "0", "0", "go;"},    // out of range time-out shown as 0; a cache of 0 as stored
        {-1, 250, "<null>", "0", "250", ""},     // "<NULL>" in any case: an empty box
        {99999, 999999, "a b", "99999", "999999", "GO"}, // a blank inside: "GO"
        {5, 7, "", "5", "7", "GO"},
    };
    // All rows share one store. Every row overwrites all three keys, so no value carries over from
    // the previous row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.separator);
        Store().WriteProfileInt("Configure", "LoginTimeOut", c.loginTimeOut);
        Store().WriteProfileInt("Configure", "Cache Size", c.cacheSize);
        Store().WriteProfileString("Configure", "Batch Separator", c.separator);
        // Reassigning from Load replaces every field, including the booleans, with what the store
        // now holds.
        shown = CNewConnectionsOptions::Load(Store());
        EXPECT_EQ(shown.m_strLoginTimeOut, c.shownTimeOut);
        EXPECT_EQ(shown.m_strCacheSize, c.shownCache);
        EXPECT_EQ(shown.m_strBatchSeparator, c.shownSeparator);
    }
}

TEST_F(OptionsSettingsTest, NewConnectionsRefusesWhatItCannotStore)
{
    // Each row sets exactly one bad field, or none, so the expected refusal names the single field
    // whose message and focus target Validate must report.
    const struct {
        const char* timeOut;
        const char* cache;
        const char* separator;
        // OptionsCheck is empty when the values are acceptable; otherwise it holds the message and
        // the field to return to.
        OptionsCheck refusal;
    } cases[] = {
        {"", "100", "GO", COptionsRefusal{"<Login Time-out> is a required field. The default value is Zero.", kLoginTimeOut}},
        {"  ", "100", "GO", COptionsRefusal{"<Login Time-out> is a required field. The default value is Zero.", kLoginTimeOut}},
        {"100000", "100", "GO", COptionsRefusal{"Please enter an integer between 0 and 99999.", kLoginTimeOut}},
        {"-1", "100", "GO", COptionsRefusal{"Please enter an integer between 0 and 99999.", kLoginTimeOut}},
        {"4294967296", "100", "GO", COptionsRefusal{"Please enter an integer between 0 and 99999.", kLoginTimeOut}},
        {"0", "", "GO", COptionsRefusal{"<Cache size> is a required field. The default value is 100.", kCacheSize}},
        {"0", "0", "GO", COptionsRefusal{"Please enter an integer between 1 and 999999.", kCacheSize}},
        {"0", "100", "a b", COptionsRefusal{"Invalid <Query batch separator>.", kBatchSeparator}},
        {"0", "100", "a\tb", COptionsRefusal{"Invalid <Query batch separator>.", kBatchSeparator}},
        {"12x", "1", " GO ", std::nullopt},
        {"99999", "999999", "", std::nullopt},
    };
    // A fresh object per row keeps the booleans at their defaults, so only the three text fields
    // vary.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.timeOut) + "|" + c.cache + "|" + c.separator);
        CNewConnectionsOptions options;
        options.m_strLoginTimeOut = c.timeOut;
        options.m_strCacheSize = c.cache;
        options.m_strBatchSeparator = c.separator;
        // "4294967296" is 2^32 and would wrap to 0 in a 32-bit int, which lies inside the range.
        // Because ReadLeadingNumber keeps it as a 64-bit value, it is refused instead. " GO "
        // passes because only blanks inside the separator are refused, while an empty separator is
        // accepted.
        EXPECT_EQ(options.Validate(), c.refusal);
    }
}

TEST_F(OptionsSettingsTest, NewConnectionsWritesWhatANewWindowReads)
{
    CNewConnectionsOptions options;
    // Every value differs from its default, so each key read back shows that Save wrote it rather
    // than leaving a default in place.
    options.m_strLoginTimeOut = " 12x ";
    options.m_strCacheSize = "250";
    options.m_strBatchSeparator = "";
    // Stop On Error is stored under "Do Not Exec Continuosly", spelled exactly as the key reads.
    // With this option false, 0 is written.
    options.m_bStopOnError = false;
    options.m_bUseQuotedIdentifiers = false;
    options.m_bDisplayDbmsVer = true;
    options.m_bAutoCommit = false;
    // Asserting first keeps Save from being checked on values that Validate refuses.
    ASSERT_EQ(options.Validate(), std::nullopt);
    options.Save(Store());
    // The fallback of -1 separates a missing key from a stored 0. " 12x " is stored as its leading
    // number, 12.
    EXPECT_EQ(Store().GetProfileInt("Configure", "LoginTimeOut", -1), 12);
    EXPECT_EQ(Store().GetProfileInt("Configure", "Cache Size", -1), 250);
    // An empty separator is stored as the marker "<NULL>", which Load turns back into an empty
    // box. The earlier test shows that the marker is matched in any letter case.
    EXPECT_EQ(Store().GetProfileString("Configure", "Batch Separator"), "<NULL>");
    EXPECT_EQ(Store().GetProfileInt("Configure", "Do Not Exec Continuosly", -1), 0);
    EXPECT_EQ(Store().GetProfileInt("Configure", "Use QI", -1), 0);
    EXPECT_EQ(Store().GetProfileInt("Configure", "Display DBMS Ver", -1), 1);
    EXPECT_EQ(Store().GetProfileInt("Configure", "Auto Commit", -1), 0);
    // The empty separator comes back as an empty box.
    EXPECT_EQ(CNewConnectionsOptions::Load(Store()).m_strBatchSeparator, "");
}

TEST_F(OptionsSettingsTest, EditorAndResultsShowRepairedValuesWithoutWritingThem)
{
    // Each stored value lies outside its dialog's range: tab 65 is past 64, undo 10000 is past
    // 9999, and a result tab of 0 is below 1. A WrapWord of 7 is nonzero.
    Store().WriteProfileInt("Query", "Tab Size", 65);
    Store().WriteProfileInt("Query", "Max Undo Limit", 10000);
    Store().WriteProfileInt("Query", "WrapWord", 7);
    Store().WriteProfileInt("Result", "Tab Size", 0);
    Store().WriteProfileInt("Result", "Sort column", 0);
    const CEditorOptions editor = CEditorOptions::Load(Store());
    // Out-of-range numbers are shown as their defaults: tab 4 and undo 1000.
    EXPECT_EQ(editor.m_strTabSize, "4");
    EXPECT_EQ(editor.m_strUndoLimit, "1000");
    EXPECT_TRUE(editor.m_bWordWrap);
    // A stored "Sort column" of 0 shows as unselected, and Copy Column Names, which was never
    // written, shows as false.
    const CResultsOptions results = CResultsOptions::Load(Store(), false);
    EXPECT_EQ(results.m_strTabSize, "4");
    EXPECT_FALSE(results.m_bSortColumn);
    EXPECT_FALSE(results.m_bCopyColNames);
    // Opening a dialog writes nothing.
    EXPECT_EQ(Store().GetProfileInt("Query", "Tab Size", -1), 65);
    EXPECT_EQ(Store().GetProfileInt("Result", "Tab Size", -1), 0);
}

TEST_F(OptionsSettingsTest, EditorResultsAndWorkspaceRefuseOutOfRangeNumbers)
{
    const wxString tabRequired = "<Tab size (in spaces)> is a required field. The default value is 4.";
    // Both dialogs use these tab-size messages, so one table drives the checks for both.
    const wxString tabRange = "Please enter a number between 1 and 64.";
    const struct {
        const char* tab;
        const char* undo;
        OptionsCheck refusal;
    } editorCases[] = {
        {"", "1000", COptionsRefusal{tabRequired, kTabSize}},
        {"0", "1000", COptionsRefusal{tabRange, kTabSize}},
        {"65", "1000", COptionsRefusal{tabRange, kTabSize}},
        {"8", "", COptionsRefusal{"<Maximum undo limit> is a required field. The default value is 1000.", kUndoLimit}},
        {"8", "0", COptionsRefusal{"Please enter a number between 1 and 9999.", kUndoLimit}},
        {"8", "10000", COptionsRefusal{"Please enter a number between 1 and 9999.", kUndoLimit}},
        {"12x", "9999", std::nullopt},
    };
    for (const auto& c : editorCases) {
        SCOPED_TRACE(std::string(c.tab) + "|" + c.undo);
        CEditorOptions editor;
        editor.m_strTabSize = c.tab;
        editor.m_strUndoLimit = c.undo;
        EXPECT_EQ(editor.Validate(), c.refusal);
        CResultsOptions results;
        results.m_strTabSize = c.tab;
        // Results has only the tab-size field, so only rows refused for that field can be
        // compared. A row refused for the undo limit would pass the Results check.
        if (c.refusal && c.refusal->field == kTabSize) {
            EXPECT_EQ(results.Validate(), c.refusal);
        }
    }

    // All three workspace counts share the 1..16 range and its message.
    const wxString range = "Please enter a number between 1 and 16.";
    const struct {
        const char* files;
        const char* dlk;
        const char* logins;
        OptionsCheck refusal;
    } workspaceCases[] = {
        {"", "9", "9",
         COptionsRefusal{"<Recent file list contains> is a required field. The default value is nine.", kMaxFiles}},
        {"0", "9", "9", COptionsRefusal{range, kMaxFiles}},
        {"9", "17", "9", COptionsRefusal{range, kMaxDlkFiles}},
        {"9", "", "9",
         COptionsRefusal{"<Recent data link file list contains> is a required field. The default value is nine.",
                         kMaxDlkFiles}},
        {"9", "9", "",
         COptionsRefusal{"<Recent \"DSN-less\" logins list contains> is a required field. The default value is nine.",
                         kMaxDsnLessLogins}},
        {"9", "9", "0", COptionsRefusal{range, kMaxDsnLessLogins}},
        {"16", "1", "12x", std::nullopt},
    };
    for (const auto& c : workspaceCases) {
        SCOPED_TRACE(std::string(c.files) + "|" + c.dlk + "|" + c.logins);
        CWorkspaceOptions workspace;
        workspace.m_strMaxFiles = c.files;
        workspace.m_strMaxDlkFiles = c.dlk;
        workspace.m_strMaxDsnLessLogins = c.logins;
        EXPECT_EQ(workspace.Validate(), c.refusal);
        // Only the accepted row is saved. Reading it back through the settings table shows that
        // "12x" is stored as 12 and that both ends of the range, 16 and 1, are kept.
        if (!c.refusal) {
            workspace.Save(Store());
            EXPECT_EQ(settings::ReadInt(settings::MaxFiles, Store()), 16);
            EXPECT_EQ(settings::ReadInt(settings::MaxDlkFiles, Store()), 1);
            EXPECT_EQ(settings::ReadInt(settings::MaxDsnLessLogins, Store()), 12);
        }
    }
}

TEST_F(OptionsSettingsTest, ResultsWritesBothRadioButtons)
{
    CResultsOptions results;
    // Sort and Select are two radio buttons. Save writes both keys, one the opposite of the other,
    // so clearing Sort stores "Select column" as 1.
    results.m_bSortColumn = false;
    results.m_bMsAccuracy = false;
    results.m_bWordWrap = true;
    results.m_strTabSize = "8";
    ASSERT_EQ(results.Validate(), std::nullopt);
    results.Save(Store());
    EXPECT_EQ(Store().GetProfileInt("Result", "Sort column", -1), 0);
    EXPECT_EQ(Store().GetProfileInt("Result", "Select column", -1), 1);
    // This result option is stored in the "Configure" section, not in "Result".
    EXPECT_EQ(Store().GetProfileInt("Configure", "MsAccuracy", -1), 0);
    EXPECT_EQ(Store().GetProfileInt("Result", "WrapWord", -1), 1);
    EXPECT_EQ(Store().GetProfileInt("Result", "Tab Size", -1), 8);
}

TEST_F(OptionsSettingsTest, TheStartupTreeFindsTheStoredChoiceByItsText)
{
    // Each driver name loses its trailing "...": "SQLite3..." is listed as "SQLite3". The drivers
    // become the children of the group at top-level index 2, among four top-level items.
    const std::vector<CStartupItem> tree = CStartupOptions::BuildTree({"PostgreSQL Unicode...", "SQLite3..."});
    ASSERT_EQ(tree.size(), 4u);
    EXPECT_EQ(tree[2].data, CStartupItem::kGroup);
    ASSERT_EQ(tree[2].children.size(), 2u);
    EXPECT_EQ(tree[2].children[1].text, "SQLite3");
    EXPECT_EQ(tree[2].children[1].data, CStartupItem::kDriver);

    using Path = std::vector<size_t>;
    // A stored Startup value is not a tree index. 2 selects top item 3, and 3 means a DSN-less
    // driver looked up by exact name under the group. Unknown values, an empty name or an
    // unmatched name find nothing.
    const struct {
        int startup;
        const char* dsnLess;
        std::optional<Path> found;
    } cases[] = {
        {0, "", Path{0}},
        {1, "", Path{1}},
        {2, "", Path{3}},
        {3, "SQLite3", Path{2, 1}},
        {3, "sqlite3", std::nullopt},        // texts compare exactly
        {3, "Gone Driver", std::nullopt},    // a driver no longer installed
        {3, "", std::nullopt},
        {7, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startup);
        EXPECT_EQ(CStartupOptions::FindStoredItem(tree, c.startup, c.dsnLess), c.found);
    }

    // Nothing selected and the group item itself are refused, each with its own message, while the
    // top-level item at index 3 passes.
    EXPECT_EQ(CStartupOptions::Validate(nullptr), (COptionsRefusal{"Please select a login item.", kStartupTree}));
    EXPECT_EQ(CStartupOptions::Validate(&tree[2]),
              (COptionsRefusal{"The item you have selected is an invalid login item.", kStartupTree}));
    EXPECT_EQ(CStartupOptions::Validate(&tree[3]), std::nullopt);

    // A driver stores its name; any other choice leaves the stored login as it was.
    CStartupOptions::Save(Store(), tree[2].children[0]);
    EXPECT_EQ(Store().GetProfileInt("Configure", "Startup", -1), 3);
    EXPECT_EQ(Store().GetProfileString("Configure", "Startup DSN-less String"), "PostgreSQL Unicode");
    // Saving top item 3 writes Startup 2, the reverse of the lookup above, and leaves the stored
    // driver name as it was.
    CStartupOptions::Save(Store(), tree[3]);
    EXPECT_EQ(Store().GetProfileInt("Configure", "Startup", -1), 2);
    EXPECT_EQ(Store().GetProfileString("Configure", "Startup DSN-less String"), "PostgreSQL Unicode");
}
