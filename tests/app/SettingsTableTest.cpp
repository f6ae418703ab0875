// The settings table: defaults, bounds and repairs, fonts, window placement and recent lists,
// each read back from the store's real file.
#include "CapturedLog.h"
#include "TempEnvironment.h"

#include "app/MruFileList.h"
#include "app/WindowPlacement.h"
#include "common/ProfileFont.h"
#include "common/SettingsTable.h"
#include "platform/SettingsStore.h"
#include "querycore/QueryWindowSettings.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The shared environment gives every path used here: Path names a file or folder under it, and
// ConfigHome is the folder under which CSettingsStore::Get keeps its file, as the store-file test
// checks.
extern CTempEnvironment* g_env;

namespace {

// Each test gets a store on a file name no other test uses, and Reopen stands for the next start
// of the program, which reads only what the file holds.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter is static, so it keeps counting across tests and each SetUp gets a new name;
        // no test reads what an earlier one left in its file.
        static int counter = 0;
        m_path = g_env->Path("settings-" + std::to_string(++counter) + ".conf");
        // The file need not exist yet. Tests that write the file themselves with WriteWholeFile
        // call Reopen afterwards, so that the new text is what gets read.
        m_store = std::make_unique<CSettingsStore>(m_path);
    }

    // Another store on the same file: what the next start of the program reads.
    std::unique_ptr<CSettingsStore> Reopen()
    {
        // The old store is destroyed before the new one is made, so only one store of this object
        // is open on the file when it is read again. Afterwards m_store is empty until the caller
        // assigns a store back to it.
        m_store.reset();
        return std::make_unique<CSettingsStore>(m_path);
    }

    // The path as given to the store; tests also read and write the file through it directly.
    std::string m_path;
    std::unique_ptr<CSettingsStore> m_store;
};

} // namespace

// Every integer and string key in the table reads as its own default on an empty file. Reading
// never adds the key to the file.
TEST_F(SettingsTest, EveryIntegerKeyReadsItsDefaultWhenAbsent)
{
    for (const settings::IntKey* key : settings::AllIntKeys()) {
        SCOPED_TRACE(std::string(key->section) + "/" + key->key);
        EXPECT_EQ(settings::ReadInt(*key, *m_store), key->defaultValue);
        // This differs from ReadInvalidFileExts, whose first read does write its default.
        EXPECT_FALSE(m_store->HasKey(key->section, key->key)) << "a read must not write";
    }
    for (const settings::StringKey* key : settings::AllStringKeys())
        EXPECT_EQ(settings::ReadString(*key, *m_store), wxString(key->defaultValue));
}

// The defaults are listed by hand here, so a change to the table's defaults has to be made in both
// places.
TEST_F(SettingsTest, DefaultsOfTheTable)
{
    // The case holds a reference to the table's own key, so the section, key name and bounds come
    // from the table and are not retyped.
    struct Case {
        const settings::IntKey& key;
        int expected;
    } cases[] = {
        {settings::LoginTimeOut, 0},   {settings::CacheSize, 100},     {settings::DoNotExecContinuously, 1},
        {settings::UseQI, 1},          {settings::AutoCommit, 1},      {settings::MsAccuracy, 1},
        {settings::Startup, 0},        {settings::QueryTabSize, 4},    {settings::MaxUndoLimit, 1000},
        {settings::ResultTabSize, 4},  {settings::SortColumn, 1},      {settings::CopyColNames, 1},
        {settings::ExportFilterIndex, 3}, {settings::FindLookInSubFolders, 1}, {settings::ShowAllProcs, 1},
        {settings::MaxFiles, 9},       {settings::MaxDlkFiles, 9},     {settings::MaxDsnLessLogins, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::ReadInt(c.key, *m_store), c.expected) << c.key.section << "/" << c.key.key;
}

// A value outside its bounds reads as a repaired value, and the cases show that keys differ in
// how. QueryTabSize 0 or 65 reads 4 and the file is rewritten to 4. LoginTimeOut 100000 reads 0,
// but the file keeps 100000. MaxFiles 40 is cut down to 16, while MaxFiles 0 or -5 reads the
// default 9 instead. Values exactly at a bound, such as tab size 64 or MaxFiles 16, are taken as
// stored.
TEST_F(SettingsTest, StoredValuesOutsideTheirBoundsAreRepaired)
{
    struct Case {
        const settings::IntKey& key;
        int stored;
        int read;
        int storedAfter; // what the file holds after the read
    } cases[] = {
        {settings::LoginTimeOut, 100000, 0, 100000},
        {settings::LoginTimeOut, -1, 0, -1},
        {settings::LoginTimeOut, 99999, 99999, 99999},
        {settings::CacheSize, 0, 100, 0},
        {settings::CacheSize, 1000000, 100, 1000000},
        {settings::CacheSize, 1, 1, 1},
        {settings::QueryTabSize, 0, 4, 4},
        {settings::QueryTabSize, 65, 4, 4},
        {settings::QueryTabSize, 64, 64, 64},
        {settings::ResultTabSize, 0, 4, 4},
        {settings::ResultTabSize, 1, 1, 1},
        {settings::MaxUndoLimit, 10000, 1000, 10000},
        {settings::MaxUndoLimit, 0, 1000, 0},
        {settings::MaxUndoLimit, 9999, 9999, 9999},
        {settings::MaxFiles, 0, 9, 0},
        {settings::MaxFiles, -5, 9, -5},
        {settings::MaxFiles, 40, 16, 40},
        {settings::MaxFiles, 16, 16, 16},
        {settings::MaxDlkFiles, 17, 16, 17},
        {settings::MaxDlkFiles, 0, 9, 0},
        {settings::MaxDsnLessLogins, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("%s/%s = %d", c.key.section, c.key.key, c.stored).ToStdString());
        // The raw value is written straight to the store, past the table's checks, as a person
        // editing the file might have done.
        m_store->WriteProfileInt(c.key.section, c.key.key, c.stored);
        EXPECT_EQ(settings::ReadInt(c.key, *m_store), c.read);
        // Reopen empties m_store, so the file's content after the repairing read is seen by a new
        // store. The last line of the loop puts that store back for the next case.
        auto reopened = Reopen();
        // -12345 is no case's value, so a key missing from the file could not pass for any
        // expected number.
        EXPECT_EQ(reopened->GetProfileInt(c.key.section, c.key.key, -12345), c.storedAfter);
        m_store = std::move(reopened);
    }
}

// CQueryWindowSettings takes each of its fields from the store when it is built, with the same
// defaults as the table. It has to be built again to see later writes.
TEST_F(SettingsTest, AQueryWindowCopiesItsSettingsFromTheTable)
{
    struct Case {
        const char* section;
        const char* key;
        // A pointer to member lets one list of cases check different fields through .*.
        int CQueryWindowSettings::*field;
        int byDefault;
        int stored;
    } cases[] = {
        {"Configure", "MsAccuracy", &CQueryWindowSettings::m_bMsAccuracy, 1, 0},
        {"Configure", "Auto Commit", &CQueryWindowSettings::m_bAutoCommit, 1, 0},
        {"Configure", "Display DBMS Ver", &CQueryWindowSettings::m_bDisplayDbmsVer, 0, 1},
        {"Configure", "Do Not Exec Continuosly", &CQueryWindowSettings::m_bStopOnError, 1, 0},
        {"Configure", "Cache Size", &CQueryWindowSettings::m_nCacheSize, 100, 250},
        {"Configure", "Use QI", &CQueryWindowSettings::m_bUseQuotedIdentifiers, 1, 0},
        {"Configure", "Beep", &CQueryWindowSettings::m_bBeep, 0, 1},
        {"General", "ResultsInTextWarning", &CQueryWindowSettings::m_bResultsInTextWarning, 1, 0},
    };
    // On an empty file the batch separator field holds the empty text, not the GO that
    // InterpretBatchSeparator makes of "", so the field carries the stored setting as it is.
    const CQueryWindowSettings defaults(*m_store);
    for (const Case& c : cases)
        EXPECT_EQ(defaults.*c.field, c.byDefault) << c.key;
    EXPECT_EQ(defaults.m_strBatchSeparator, "");

    for (const Case& c : cases)
        m_store->WriteProfileInt(c.section, c.key, c.stored);
    m_store->WriteProfileString("Configure", "Batch Separator", "RUN");
    const CQueryWindowSettings stored(*m_store);
    for (const Case& c : cases)
        EXPECT_EQ(stored.*c.field, c.stored) << c.key;
    EXPECT_EQ(stored.m_strBatchSeparator, "RUN");
}

// The cases show the rules. Empty text, or text holding a blank, tab, line feed or carriage
// return, gives GO. <NULL> in any letter case gives no separator at all, but "<NULL> " with a
// trailing blank gives GO. Any other text is used as it is, keeping its case, so "go" stays "go".
TEST_F(SettingsTest, BatchSeparatorInterpretation)
{
    struct Case {
        const char* stored;
        const char* separator;
    } cases[] = {
        {"", "GO"},          {"GO", "GO"},       {"go", "go"},     {"a b", "GO"},     {"\t", "GO"},
        {"END\n", "GO"},     {"x\ry", "GO"},     {"<NULL>", ""},   {"<null>", ""},    {"<Null>", ""},
        {"END", "END"},      {"<NULL> ", "GO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::InterpretBatchSeparator(wxString::FromUTF8(c.stored)), wxString::FromUTF8(c.separator))
            << '"' << c.stored << '"';
}

// The first read, with the key absent, returns the default list and also writes it to the file;
// the reopened store sees it. After that a value the user stored is returned instead.
TEST_F(SettingsTest, InvalidFileExtsIsFilledOnceAndKeptAfterwards)
{
    EXPECT_EQ(settings::ReadInvalidFileExts(*m_store), "*.EXE;*.DLL;*.OCX;*.SYS;*.COM;*.DOS;*.CAB;*.ZIP");
    EXPECT_EQ(Reopen()->GetProfileString("Find In Files", "Invalid File Exts"),
              "*.EXE;*.DLL;*.OCX;*.SYS;*.COM;*.DOS;*.CAB;*.ZIP");
    // The store made by the Reopen call just above was a temporary, gone at the end of its
    // statement, so m_store is empty here and gets a new store.
    m_store = Reopen();
    m_store->WriteProfileString("Find In Files", "Invalid File Exts", "*.bak");
    EXPECT_EQ(settings::ReadInvalidFileExts(*m_store), "*.bak");
}

// Hiding is on only when Schema/Hide reads as non-zero; an absent key counts as not hidden.
TEST_F(SettingsTest, SchemaHideAtWindowOpening)
{
    EXPECT_FALSE(settings::ReadSchemaHiddenAtOpen(*m_store));
    m_store->WriteProfileInt("Schema", "Hide", 1);
    EXPECT_TRUE(settings::ReadSchemaHiddenAtOpen(*m_store));
    m_store->WriteProfileInt("Schema", "Hide", 0);
    EXPECT_FALSE(settings::ReadSchemaHiddenAtOpen(*m_store));
}

// Section names can hold a backslash, which here stands for a nested section. History keys are
// numbered from 1, with the number appended after "Find_".
TEST_F(SettingsTest, NestedSectionsAndHistoryKeys)
{
    settings::WriteString(settings::ExportDelimiterList, "<,/><;/>", *m_store);
    EXPECT_EQ(Reopen()->GetProfileString("Grid\\Export Options", "DelimiterList"), "<,/><;/>");
    EXPECT_EQ(settings::FindHistoryKey(1), "Find_1");
    EXPECT_EQ(settings::FindHistoryKey(16), "Find_16");
}

// These values are written and read back with no change to their characters, although they hold
// the signs a settings file uses for its own syntax.
TEST_F(SettingsTest, ValuesSurviveARestartVerbatim)
{
    // Connection strings hold "$", "=", ";", quotes and backslashes.
    const wxString connect = "Driver={SQLite3};Database=/tmp/$HOME/a;b.db;PWD=\"x\\y\"";
    m_store->WriteProfileString("Configure", "Startup DSN-less String", connect);
    m_store->WriteProfileInt("Configure", "Startup", 3);
    auto reopened = Reopen();
    EXPECT_EQ(reopened->GetProfileString("Configure", "Startup DSN-less String"), connect);
    EXPECT_EQ(reopened->GetProfileInt("Configure", "Startup", 0), 3);
}

// The shared store lives in the config home of the environment, and its file may be read and
// written only by its owner (mode 0600).
TEST(SettingsStoreFile, LivesInTheXdgConfigFolderReadableByItsOwnerOnly)
{
    CSettingsStore& store = CSettingsStore::Get();
    EXPECT_EQ(store.GetFilePath(), wxString(g_env->ConfigHome() + "/torvane/Torvane 5.0.conf"));
    store.WriteProfileString("General", "From UDL File", "/home/x/");
    // The stat buffer is zeroed so the mode check never reads an unset field.
    struct stat st{};
    ASSERT_EQ(stat(store.GetFilePath().utf8_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Removing everything and writing again starts a new file with the same protection.
    store.DeleteAll();
    store.WriteProfileInt("Configure", "Beep", 1);
    ASSERT_EQ(stat(store.GetFilePath().utf8_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(store.GetProfileString("General", "From UDL File"), "");
}

// A font is stored as separate keys under its section. Bold and size are stored next to the font
// fields and come back through the pointers passed to ReadProfileFont.
TEST_F(SettingsTest, FontRecordRoundTripWithBoldAndSize)
{
    LogFont lf;
    lf.lfHeight = -13;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfUnderline = 0;
    lf.lfPitchAndFamily = 0x31;
    lf.lfCharSet = 0;
    lf.lfFaceName = "DejaVu Sans Mono";
    // The third argument is true on both the write and the read. The values 1 and 10 are the bold
    // and size numbers that come back below.
    WriteProfileFont("Grid\\Font", lf, true, 1, 10, *m_store);

    auto reopened = Reopen();
    LogFont read;
    int bold = -1;
    int size = -1;
    ReadProfileFont("Grid\\Font", read, true, &bold, &size, *reopened);
    EXPECT_EQ(read.lfHeight, -13);
    EXPECT_EQ(read.lfWeight, 700);
    EXPECT_EQ(read.lfItalic, 1);
    EXPECT_EQ(read.lfPitchAndFamily, 0x31);
    EXPECT_EQ(read.lfCharSet, 0);
    EXPECT_EQ(read.lfFaceName, "DejaVu Sans Mono");
    EXPECT_EQ(bold, 1);
    EXPECT_EQ(size, 10);
    // Width is a LogFont field that is not written, so it stays out of the file.
    EXPECT_FALSE(reopened->HasKey("Grid\\Font", "Width")) << "only the listed fields are stored";
}

// A height of 0 marks a font that was never set: writing it stores nothing. Reading a section
// without a height leaves the caller's font and bold number exactly as they were.
TEST_F(SettingsTest, FontRecordWithoutHeightLeavesThePaneFont)
{
    LogFont none;
    WriteProfileFont("Query\\Font", none, true, 1, 12, *m_store);
    EXPECT_TRUE(m_store->GetKeys("Query\\Font").empty()) << "a height of 0 writes nothing";

    LogFont prepared;
    prepared.lfFaceName = "Courier New";
    prepared.lfWeight = 400;
    int bold = 7;
    // A null size pointer means the size is not asked for; only bold is passed.
    ReadProfileFont("Query\\Font", prepared, true, &bold, nullptr, *m_store);
    EXPECT_EQ(prepared.lfHeight, 0);
    EXPECT_EQ(prepared.lfFaceName, "Courier New");
    EXPECT_EQ(prepared.lfWeight, 400);
    EXPECT_EQ(bold, 7);

    // Even with a face name stored, a stored Height of 0 makes the whole record be ignored, so the
    // prepared face name stays.
    m_store->WriteProfileInt("Schema\\Font", "Height", 0);
    m_store->WriteProfileString("Schema\\Font", "FaceName", "Ignored");
    ReadProfileFont("Schema\\Font", prepared, false, nullptr, nullptr, *m_store);
    EXPECT_EQ(prepared.lfFaceName, "Courier New");
}

// With only a height stored, the charset reads as 1 and the face name as "System". A longer stored
// face name is cut to 31 characters: 40 'F's come back as 31.
TEST_F(SettingsTest, FontRecordDefaultsAndLongFaceNames)
{
    m_store->WriteProfileInt("Result\\Font", "Height", -16);
    LogFont lf;
    ReadProfileFont("Result\\Font", lf, false, nullptr, nullptr, *m_store);
    EXPECT_EQ(lf.lfCharSet, 1);
    EXPECT_EQ(lf.lfFaceName, "System");

    m_store->WriteProfileString("Result\\Font", "FaceName", wxString('F', 40));
    ReadProfileFont("Result\\Font", lf, false, nullptr, nullptr, *m_store);
    EXPECT_EQ(lf.lfFaceName, wxString('F', 31));
}

// Parse takes exactly ten comma-separated integers that each fit in an int. A trailing blank is
// accepted. Too few or too many numbers, letters, an empty field, trailing text, and values such
// as 2147483648, -2147483649 or 4294967296 all fail, while INT_MAX is taken.
TEST(WindowPlacementText, ParsesExactlyTenNumbers)
{
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"0,1,-1,-1,-1,-1,10,20,810,620", true},
        {"2,3,-1,-1,-8,-8,100,50,1124,818", true},
        {"0,1,-1,-1,-1,-1,10,20,810,620 ", true},
        {"0,1,-1,-1,-1,-1,10,20,810", false},
        {"0,1,-1,-1,-1,-1,10,20,810,620,5", false},
        {"0,1,-1,-1,-1,-1,10,x,810,620", false},
        {"0,1,-1,-1,-1,-1,10,20,810,620abc", false},
        {"0,1,-1,-1,-1,-1,0,0,2147483648,1024", false},
        {"0,1,-1,-1,-1,-1,-2147483649,0,800,600", false},
        {"4294967296,1,-1,-1,-1,-1,0,0,800,600", false},
        {"0,1,-1,-1,-1,-1,0,0,2147483647,2147483647", true},
        {"0,1,-1,-1,-1,-1,10,,810,620", false},
        {"", false},
        {"placement", false},
    };
    for (const Case& c : cases) {
        WindowPlacement wp;
        EXPECT_EQ(WindowPlacement::Parse(c.text, wp), c.ok) << c.text;
    }
    WindowPlacement wp;
    // The fields are in a fixed order: the first number goes to flags, the second to showCmd, the
    // seventh to left and the tenth to bottom. Format writes back the same text.
    ASSERT_TRUE(WindowPlacement::Parse("2,3,-1,-1,-8,-8,100,50,1124,818", wp));
    EXPECT_EQ(wp.flags, WPF_RESTORETOMAXIMIZED);
    EXPECT_EQ(wp.showCmd, static_cast<unsigned>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(wp.left, 100);
    EXPECT_EQ(wp.bottom, 818);
    EXPECT_EQ(wp.Format(), "2,3,-1,-1,-8,-8,100,50,1124,818");
}

// The placement is stored as its Format text under Settings/WindowPos. An absent key, or a text
// with only nine numbers, makes ReadWindowPlacement return false.
TEST_F(SettingsTest, WindowPlacementIsStoredAndReadBack)
{
    WindowPlacement absent;
    EXPECT_FALSE(ReadWindowPlacement(absent, *m_store));

    WindowPlacement wp;
    wp.showCmd = SW_SHOWNORMAL;
    wp.left = 30;
    wp.top = 40;
    wp.right = 830;
    wp.bottom = 640;
    SaveWindowPlacement(wp, *m_store);
    auto reopened = Reopen();
    // Only showCmd and the rectangle were set, so the other fields show what an untouched
    // WindowPlacement formats to: 0 for flags and -1 for the next four numbers.
    EXPECT_EQ(reopened->GetProfileString("Settings", "WindowPos"), "0,1,-1,-1,-1,-1,30,40,830,640");
    WindowPlacement read;
    ASSERT_TRUE(ReadWindowPlacement(read, *reopened));
    EXPECT_EQ(read.right, 830);

    reopened->WriteProfileString("Settings", "WindowPos", "0,1,-1,-1,-1,-1,30,40,830");
    EXPECT_FALSE(ReadWindowPlacement(read, *reopened));
}

// Add puts an entry at the top. Adding one already present moves it there, and going past the size
// drops the oldest: after a, b, c, a, d with size 3 the list is d, a, c. Entries are compared with
// case kept, so "/data/A.udl" is a new entry.
TEST_F(SettingsTest, RecentListOrderSizeAndStorage)
{
    CMruFileList list(32889, settings::RecentDataLinkFiles, 3);
    list.Add("/data/a.udl");
    list.Add("/data/b.udl");
    list.Add("/data/c.udl");
    list.Add("/data/a.udl"); // moves to the top
    list.Add("/data/d.udl"); // b drops out
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list[0], "/data/d.udl");
    EXPECT_EQ(list[1], "/data/a.udl");
    EXPECT_EQ(list[2], "/data/c.udl");
    list.Add("/data/A.udl"); // another file on a case-sensitive system
    EXPECT_EQ(list[0], "/data/A.udl");
    EXPECT_EQ(list[1], "/data/d.udl");
    // Save writes the entries from the top as File1, File2, ..., so File1 is the newest.
    list.Save(*m_store);

    auto reopened = Reopen();
    EXPECT_EQ(reopened->GetProfileString("Recent Data Link Files", "File1"), "/data/A.udl");
    EXPECT_EQ(reopened->GetProfileString("Recent Data Link Files", "File3"), "/data/a.udl");
    EXPECT_FALSE(reopened->HasKey("Recent Data Link Files", "File4"));

    CMruFileList again(32889, settings::RecentDataLinkFiles, 3);
    again.Load(*reopened);
    EXPECT_EQ(again.Entries(), list.Entries());
    // Each Remove(0) drops the current top. After two of them only "/data/a.udl" is left, and Save
    // has to delete the File2 and File3 keys written before.
    again.Remove(0);
    again.Remove(0);
    again.Save(*reopened);
    EXPECT_EQ(reopened->GetKeys("Recent Data Link Files"), std::vector<wxString>{"File1"});
}

// Load stops at the list's size, so 9 of the 12 stored logins are taken. The display name is the
// part after the last slash, so "/tmp/Driver 1" shows as "Driver 1". Ids run from the first id
// given up to that id plus size minus one.
TEST_F(SettingsTest, RecentListLoadsNoMoreThanItsSize)
{
    for (int i = 1; i <= 12; ++i)
        m_store->WriteProfileString("Recent DSN-less Logins", wxString::Format("DSNLessLogin%d", i),
                                    wxString::Format("/tmp/Driver %d", i));
    CMruFileList list(32995, settings::RecentDsnLessLogins, 9);
    list.Load(*m_store);
    EXPECT_EQ(list.GetCount(), 9u);
    EXPECT_EQ(list.GetDisplayName(0), "Driver 1");
    EXPECT_TRUE(list.HasId(32995 + 8));
    EXPECT_FALSE(list.HasId(32995 + 9));
}

// Menu text is the display name, cut to 30 characters ending in "..." when the name is longer.
TEST(RecentListText, MenuTextShowsTheNameAfterTheLastSlashCutToThirty)
{
    CMruFileList list(32889, settings::RecentDataLinkFiles, 9);
    list.Add("/srv/data links/short.udl");
    list.Add("/srv/a-very-long-data-link-file-name-indeed.udl");
    EXPECT_EQ(list.GetDisplayName(1), "short.udl");
    EXPECT_EQ(list.GetMenuText(1), "short.udl");
    EXPECT_EQ(list.GetMenuText(0).length(), 30u);
    EXPECT_TRUE(list.GetMenuText(0).EndsWith("..."));
}

namespace {

// Runs another copy's writes (tests/app/SettingsWriter.cpp) on this process's settings; the
// process, to be waited for with Wait.
pid_t StartOtherCopy(std::vector<std::string> args)
{
    // SETTINGS_WRITER serves both as the program to run and as its argv[0].
    args.insert(args.begin(), SETTINGS_WRITER);
    // argv points into the strings of args, so args must stay alive and unchanged until
    // posix_spawn returns.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // posix_spawn needs the argument array to end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid = -1;
    // The child gets this process's environment, so it resolves the same config home and so writes
    // the same file that CSettingsStore::Get uses here. A failed spawn returns -1, which Wait also
    // turns into -1.
    return posix_spawn(&pid, SETTINGS_WRITER, nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Wait returns the child's exit code. It returns -1 when the child never started, when waitpid
// fails, or when the child ended without exiting, for example by a signal; the tests require 0.
int Wait(pid_t pid)
{
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(SettingsOfCopiesSideBySide, AWriteKeepsWhatAnotherCopyWroteMeanwhile)
{
    CSettingsStore& store = CSettingsStore::Get();
    // DeleteAll empties the shared file, so the cache size reads its default of 100 before the
    // other copy runs.
    store.DeleteAll();
    EXPECT_EQ(settings::ReadInt(settings::CacheSize, store), 100);
    // The other copy confirms Options > New Connections with a cache size of 77 ...
    ASSERT_EQ(Wait(StartOtherCopy({"cache-size", "77"})), 0);
    // ... which this copy reads from then on, and keeps when it writes a key of its own.
    EXPECT_EQ(settings::ReadInt(settings::CacheSize, store), 77);
    ASSERT_TRUE(settings::WriteInt(settings::MaxFiles, 5, store));
    const std::string file = ReadWholeFile(store.GetFilePath().utf8_string());
    // Blanks in key names are escaped in the file.
    EXPECT_NE(file.find(R"(Cache\ Size=77)"), std::string::npos) << file;
    EXPECT_NE(file.find(R"(Max\ Files=5)"), std::string::npos) << file;
    // A new store on the same file confirms that both values reached the file.
    CSettingsStore next(store.GetFilePath());
    EXPECT_EQ(settings::ReadInt(settings::CacheSize, next), 77);
    EXPECT_EQ(settings::ReadInt(settings::MaxFiles, next), 5);
    // The file is still its owner's alone.
    struct stat st{};
    ASSERT_EQ(stat(store.GetFilePath().utf8_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SettingsOfCopiesSideBySide, WritesOfCopiesAtTheSameTimeAreAllKept)
{
    CSettingsStore& store = CSettingsStore::Get();
    store.DeleteAll();
    constexpr int kEach = 80;
    const pid_t a = StartOtherCopy({"keys", "a", std::to_string(kEach)});
    const pid_t b = StartOtherCopy({"keys", "b", std::to_string(kEach)});
    for (int i = 1; i <= kEach; ++i)
        ASSERT_TRUE(store.WriteProfileInt("Many", wxString::Format("c%d", i), i));
    ASSERT_EQ(Wait(a), 0);
    ASSERT_EQ(Wait(b), 0);
    CSettingsStore next(store.GetFilePath());
    EXPECT_EQ(next.GetKeys("Many").size(), 3u * kEach);
    for (const char* prefix : {"a", "b", "c"})
        for (int i = 1; i <= kEach; ++i)
            ASSERT_EQ(next.GetProfileInt("Many", wxString::Format("%s%d", prefix, i), -1), i) << prefix << i;
    // Nothing is left beside the file but its lock.
    std::vector<std::string> names;
    // Any file left next to the settings other than the lock would show up here, such as a
    // leftover from an interrupted write.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(next.GetFilePath().utf8_string()).parent_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Torvane 5.0.conf", "Torvane 5.0.conf.lock"}));
}

// Writing through a symbolic link changes the file it points to: the link stays a link, and the
// value already in the target is kept next to the new one.
TEST(SettingsOfCopiesSideBySide, ASettingsFileBehindASymbolicLinkStaysThere)
{
    const std::string real = g_env->Path("kept-elsewhere.conf");
    const std::string link = g_env->Path("linked.conf");
    WriteWholeFile(real, "[Configure]\nBeep=1\n");
    // create_symlink fails if the name already exists, so any link made earlier at this path is
    // removed first.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(real, link);
    CSettingsStore store(link);
    ASSERT_TRUE(store.WriteProfileInt("Configure", "Cache Size", 50));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const std::string content = ReadWholeFile(real);
    EXPECT_NE(content.find("Beep=1"), std::string::npos) << content;
    EXPECT_NE(content.find(R"(Cache\ Size=50)"), std::string::npos) << content;
}

// When a folder stands where the file should be, nothing can be read, so the write fails and the
// folder is left as it is. A later read still gives the default.
TEST(SettingsOfCopiesSideBySide, ASettingsFileThatCannotBeReadIsNotWrittenOver)
{
    // A folder by the file's name: nothing can be read, so a write must not replace it.
    const std::string path = g_env->Path("a-folder.conf");
    std::filesystem::create_directories(path);
    CSettingsStore store(path);
    EXPECT_FALSE(store.WriteProfileInt("Configure", "Beep", 1));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(store.GetProfileInt("Configure", "Beep", 0), 0);
}

// Save merges this copy's changes into the list stored at that moment instead of writing its own
// list over it. For example: loaded /a, /b; /b removed, /d added; another copy stored /c, /a, /b;
// the result is /d, /c, /a. With size 3, adding /x then /y to a stored /a, /b, /c gives /y, /x,
// /a. An entry removed and then added again counts as added.
TEST(RecentListMerge, EachCopysChangesMeetTheListStoredAtTheEnd)
{
    struct Case {
        const char* name;
        std::vector<wxString> loaded;  // this copy's list at its start
        std::vector<wxString> added;   // put on top by this copy, in order
        std::vector<wxString> removed; // removed by this copy
        std::vector<wxString> stored;  // stored at the end (another copy wrote it)
        size_t size;
        std::vector<wxString> expected;
    } cases[] = {
        {"nothing changed keeps the other copy's list", {"/a", "/b"}, {}, {}, {"/c", "/a", "/b"}, 9, {"/c", "/a", "/b"}},
        {"an added entry goes on top of the other copy's", {"/a"}, {"/d"}, {}, {"/c", "/a"}, 9, {"/d", "/c", "/a"}},
        {"a removed entry stays removed", {"/a", "/b"}, {"/d"}, {"/b"}, {"/c", "/a", "/b"}, 9, {"/d", "/c", "/a"}},
        {"the other copy's removal stays", {"/a", "/b"}, {}, {}, {"/a"}, 9, {"/a"}},
        {"reopened entries move to the top", {"/a", "/b"}, {"/b"}, {}, {"/a", "/b"}, 9, {"/b", "/a"}},
        {"the size cuts the oldest", {}, {"/x", "/y"}, {}, {"/a", "/b", "/c"}, 3, {"/y", "/x", "/a"}},
        {"removed then added again is added", {"/a"}, {"/a"}, {"/a"}, {"/a"}, 9, {"/a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMruFileList list(32889, settings::RecentDataLinkFiles, static_cast<int>(c.size));
        CSettingsStore& store = CSettingsStore::Get();
        store.DeleteAll();
        for (size_t i = 0; i < c.loaded.size(); ++i)
            store.WriteProfileString("Recent Data Link Files", wxString::Format("File%zu", i + 1), c.loaded[i]);
        list.Load(store);
        // In every case each removed entry is in the loaded list once.
        for (const wxString& entry : c.removed)
            for (size_t i = 0; i < list.GetCount(); ++i)
                if (list[i] == entry)
                    list.Remove(i);
        for (const wxString& entry : c.added)
            list.Add(entry);
        // The stored list is written after Load and the list's own changes, standing for another
        // copy that saved in the meantime.
        store.DeleteSection("Recent Data Link Files");
        for (size_t i = 0; i < c.stored.size(); ++i)
            store.WriteProfileString("Recent Data Link Files", wxString::Format("File%zu", i + 1), c.stored[i]);
        list.Save(store);
        // LoadEntries reads up to 16 keys no matter what size the list has, so a Save that left
        // more than the expected entries would fail here.
        EXPECT_EQ(CMruFileList::LoadEntries("Recent Data Link Files", "File%d", 16, store), c.expected);
    }
}

// Each refused value is logged once, naming the file, the section, the line as stored and the
// value used in its place, even though every value is read twice. An escaped line break in the
// batch separator, a number past the int range, and a non-number such as "yes" are all refused. A
// nine-number placement falls back to a centred window.
TEST_F(SettingsTest, RefusedValuesAreToldOnceEachNamingTheFile)
{
    WriteWholeFile(m_path, "[Query]\nTab Size=0\n[Configure]\nCache Size=-2147483648\n"
                           "Batch Separator=G\\nO\nLoginTimeOut=4294967296\nBeep=yes\n"
                           "[Workspace]\nMax Files=17\n[Settings]\nWindowPos=0,1,-1,-1,-1,-1,10,20,810\n");
    CCapturedLog logged;
    auto store = std::make_unique<CSettingsStore>(m_path);
    // The second pass makes the same reads, so a second message for any of them would show up in
    // the list checked below.
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(settings::ReadInt(settings::QueryTabSize, *store), 4);
        EXPECT_EQ(settings::ReadInt(settings::CacheSize, *store), 100);
        EXPECT_EQ(settings::InterpretBatchSeparator(settings::ReadBatchSeparatorSetting(*store)), "GO");
        EXPECT_EQ(settings::ReadInt(settings::LoginTimeOut, *store), 0) << "a number beyond an int is no number";
        EXPECT_EQ(settings::ReadInt(settings::Beep, *store), 0);
        EXPECT_EQ(settings::ReadInt(settings::MaxFiles, *store), 16);
        WindowPlacement wp;
        EXPECT_FALSE(ReadWindowPlacement(wp, *store));
    }
    const wxString file = "file '" + wxString::FromUTF8(m_path) + "': ";
    EXPECT_EQ(logged.Messages(),
              (std::vector<wxString>{
                  file + "[Query] Tab Size=0 refused; 4 is used in its place.",
                  file + "[Configure] Cache Size=-2147483648 refused; 100 is used in its place.",
                  file + "[Configure] Batch Separator=G\\nO refused; GO is used in its place.",
                  file + "[Configure] LoginTimeOut=4294967296 refused; 0 is used in its place.",
                  file + "[Configure] Beep=yes refused; 0 is used in its place.",
                  file + "[Workspace] Max Files=17 refused; 16 is used in its place.",
                  file + "[Settings] WindowPos=0,1,-1,-1,-1,-1,10,20,810 refused; a centred window is used in its place.",
              }));
}

// A header followed by other text is reported once, while the store is being made, with its line
// number. The header still counts, so Beep is read as 1.
TEST_F(SettingsTest, LinesTheReaderCannotTakeAreToldWithTheFilesName)
{
    WriteWholeFile(m_path, "[Configure] junk\nBeep=1\n");
    CCapturedLog logged;
    auto store = std::make_unique<CSettingsStore>(m_path);
    ASSERT_EQ(logged.Messages().size(), 1u);
    EXPECT_EQ(logged.Messages()[0], "file '" + wxString::FromUTF8(m_path) + "', line 1: 'junk' ignored after group header.");
    EXPECT_EQ(store->GetProfileInt("Configure", "Beep", 0), 1);
}

// A section or a key given twice, or a key line without a name, would have the library's reader
// complain on standard error: the store leaves such lines out (a repeated section with its keys,
// the first standing; a repeated key's earlier line, the last counting, as the reader reads it)
// and tells each with the file's name, reading and writing alike.
TEST_F(SettingsTest, RepeatedSectionsAndKeysAndNamelessKeysAreLeftOutAndTold)
{
    WriteWholeFile(m_path, "[Configure]\r\nBeep=1\r\n[Query]\r\nTab Size=5\r\n = no name\r\ntab size=9\r\n"
                           "[configure]\r\nBeep=0\r\nCache Size=7\r\n[Result]\r\nTab Size=6\r\n");
    // The counter is static so that the capture-less lambda, used as a plain function pointer, can
    // reach it. It is reset because a static keeps its value if the test runs again.
    static int asserts = 0;
    asserts = 0;
    const wxAssertHandler_t previous = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++asserts; });
    CCapturedLog logged;
    auto store = std::make_unique<CSettingsStore>(m_path);
    EXPECT_EQ(store->GetProfileInt("Configure", "Beep", 0), 1);
    EXPECT_EQ(store->GetProfileInt("Configure", "Cache Size", 100), 100);
    EXPECT_EQ(store->GetProfileInt("Query", "Tab Size", 4), 9);
    EXPECT_EQ(store->GetProfileInt("Result", "Tab Size", 4), 6);
    // Writing to a file that held such lines succeeds, and a new store reads the value back.
    EXPECT_TRUE(store->WriteProfileInt("Result", "WrapWord", 1));
    EXPECT_EQ(CSettingsStore(m_path).GetProfileInt("Result", "WrapWord", 0), 1);
    wxSetAssertHandler(previous);
    // No library assertion fired, while reading or while writing.
    EXPECT_EQ(asserts, 0);
    const wxString file = "file '" + wxString::FromUTF8(m_path) + "', ";
    EXPECT_EQ(logged.Messages(),
              (std::vector<wxString>{file + "line 5: '= no name' names no key and is left out.",
                                     file + "line 4: the key 'tab size' is given again at line 6; this line is left "
                                            "out.",
                                     file + "line 7: the section [configure] is given again; it is left out, with "
                                            "its keys."}));
}

// FitInsideDisplays moves or shrinks the stored rectangle into the display it overlaps most, or
// the nearest one. An empty or inverted rectangle gives no placement at all. Results are wxRect
// values (x, y, width, height), while the placement is given by its edges.
TEST(WindowPlacementFit, AStoredRectangleIsBroughtInsideTheDisplays)
{
    const std::vector<wxRect> one{{0, 0, 1280, 1024}};
    // The second display starts at x 1280 and is 1920 by 1080.
    const std::vector<wxRect> two{{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
    struct Case {
        const char* name;
        int left, top, right, bottom;
        const std::vector<wxRect>& areas;
        std::optional<wxRect> expected;
    } cases[] = {
        {"inside stays", 10, 20, 810, 620, one, wxRect(10, 20, 800, 600)},
        {"a size of 2^31 pixels shrinks to the display", 0, 0, INT_MAX, INT_MAX, one, wxRect(0, 0, 1280, 1024)},
        {"from the far negative end", INT_MIN, INT_MIN, INT_MAX, INT_MAX, one, wxRect(0, 0, 1280, 1024)},
        {"sticking out on the right moves in", 1000, 100, 1600, 500, one, wxRect(680, 100, 600, 400)},
        {"on a display that is gone moves to the nearest", 5000, 3000, 5800, 3600, two, wxRect(2400, 480, 800, 600)},
        {"mostly on the second display stays there", 1200, 10, 2000, 610, two, wxRect(1280, 10, 800, 600)},
        {"empty is no placement", 100, 100, 100, 300, one, std::nullopt},
        {"inverted is no placement", 300, 100, 100, 300, one, std::nullopt},
    };
    for (const Case& c : cases) {
        WindowPlacement wp;
        wp.left = c.left;
        wp.top = c.top;
        wp.right = c.right;
        wp.bottom = c.bottom;
        EXPECT_EQ(FitInsideDisplays(wp, c.areas), c.expected) << c.name;
    }
}

// The store reads every value of a large hand-made file and, on a write, changes only the one
// affected line.
TEST_F(SettingsTest, AFileOfManySectionsReadsBackEveryValueAndAWriteChangesOnlyItsLine)
{
    // Sections and keys in no order, nested sections, escaped blanks, quoted and escaped values,
    // comments and blank lines: the form the store writes, and what a person may have typed.
    constexpr int kSections = 400;
    constexpr int kKeys = 25;
    std::string file = "; kept as typed\n[Configure]\nCache\\ Size=77\n";
    for (int s = 0; s < kSections; ++s) {
        // 7 and 400 share no factor, so (s * 7) % 400 visits each section number exactly once, out
        // of order. In the same way (k * 11) % 25 visits each key exactly once.
        const int section = (s * 7) % kSections;
        file += "[Server\\ " + std::to_string(section) + "/Logins]\n";
        for (int k = 0; k < kKeys; ++k) {
            const int key = (k * 11) % kKeys;
            const std::string name = "Login\\ " + std::to_string(key);
            // Keys are of three kinds by key % 3: a quoted value that starts with a blank; a value
            // with escaped line feed, tab, quotes and a trailing backslash; or the number section
            // * 100 + key, so section 5 has Login 2 = 502.
            if (key % 3 == 0)
                file += name + "=\" blank first " + std::to_string(section) + "\"\n";
            else if (key % 3 == 1)
                file += name + "=line\\none\\tand \\\"" + std::to_string(section) + "\\\"\\\\\n";
            else
                file += name + "=" + std::to_string(section * 100 + key) + "\n";
        }
        file += "# end of " + std::to_string(section) + "\n";
    }
    WriteWholeFile(m_path, file);
    auto store = Reopen();
    EXPECT_EQ(settings::ReadInt(settings::CacheSize, *store), 77);
    for (int section = 0; section < kSections; ++section) {
        const wxString name = wxString::Format("Server %d\\Logins", section);
        ASSERT_EQ(store->GetProfileString(name, "Login 0"), wxString::Format(" blank first %d", section)) << section;
        ASSERT_EQ(store->GetProfileString(name, "Login 1"), wxString::Format("line\none\tand \"%d\"\\", section));
        ASSERT_EQ(store->GetProfileInt(name, "Login 2", -1), section * 100 + 2);
        // Names are found without regard to case.
        ASSERT_EQ(store->GetProfileInt(name.Upper(), "LOGIN 2", -1), section * 100 + 2);
        // Keys run from 0 to 24, so Login 25 is never there.
        ASSERT_FALSE(store->HasKey(name, "Login 25"));
    }
    // GetKeys lists names in text order, so "Login 10" sorts before "Login 2".
    std::vector<wxString> keys = store->GetKeys("Server 3\\Logins");
    ASSERT_EQ(keys.size(), size_t(kKeys));
    EXPECT_EQ(keys[0], "Login 0");
    EXPECT_EQ(keys[1], "Login 1");
    EXPECT_EQ(keys[2], "Login 10") << "listed as names sort, not as the file has them";

    // A change rewrites its own line only: order, comments and every other line stay as typed.
    ASSERT_TRUE(store->WriteProfileString("Server 5\\Logins", "Login 2", "changed"));
    std::string expected = file;
    const std::string old = "[Server\\ 5/Logins]\n";
    // The search starts from section 5's header, so the line replaced is the one in that section.
    const size_t at = expected.find("Login\\ 2=502\n", expected.find(old));
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, std::string("Login\\ 2=502\n").size(), "Login\\ 2=changed\n");
    EXPECT_EQ(ReadWholeFile(m_path), expected);
    EXPECT_EQ(Reopen()->GetProfileString("Server 5\\Logins", "Login 2"), "changed");
}

// Each case is read by a new store and checked for the value it yields and for how many lines were
// reported as not taken. The cases show the rules. Line ends CR LF and a byte order mark are
// accepted silently. A Latin-1 é byte reads as é. Blanks around the equals sign are trimmed. An
// unknown escape such as \q is dropped without a report. A trailing backslash, a stray quote
// (which leaves "ab"), text after a header, and a line without an equals sign are each reported
// once.
TEST_F(SettingsTest, FilesBeyondThePlainFormReadAsBefore)
{
    struct Case {
        const char* name;
        std::string file;
        wxString section, key, value;
        size_t reports;               // lines told as not taken
    };
    const std::vector<Case> cases = {
        {"CR LF line ends", "[Configure]\r\nBatch\\ Separator=GO\r\n", "Configure", "Batch Separator", "GO", 0},
        {"byte order mark", "\xEF\xBB\xBF[Configure]\nBeep=1\n", "Configure", "Beep", "1", 0},
        {"Latin-1 text", "[Configure]\nStartup\\ DSN-less\\ String=caf\xE9\n", "Configure",
         "Startup DSN-less String", wxString::FromUTF8("caf\xC3\xA9"), 0},
        {"key given twice: the last one counts", "[Configure]\nBeep=1\nbeep=2\n", "Configure", "Beep", "2", 1},
        {"section given twice: the first stands", "[Query]\nTab\\ Size=8\n[Configure]\nBeep=1\n[query]\nWrapWord=1\n",
         "Query", "Tab Size", "8", 1},
        {"blanks around the equals sign", "[Configure]\n  Beep =  3\n", "Configure", "Beep", "3", 0},
        {"trailing backslash", "[Configure]\nBeep=1\\\n", "Configure", "Beep", "1", 1},
        {"a stray quote", "[Configure]\nBatch\\ Separator=\"a\"b\"\n", "Configure", "Batch Separator", "ab", 1},
        {"text after a header", "[Configure] junk\nBeep=4\n", "Configure", "Beep", "4", 1},
        {"a line without equals sign", "[Configure]\nBeep\nCache\\ Size=5\n", "Configure", "Cache Size", "5", 1},
        {"an unknown escape is dropped", "[Configure]\nBatch\\ Separator=G\\qO\n", "Configure", "Batch Separator", "GO",
         0},
        {"a comment after a header", "[Configure] ; note\nBeep=6\n", "Configure", "Beep", "6", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWholeFile(m_path, c.file);
        CCapturedLog logged;
        auto store = Reopen();
        EXPECT_EQ(store->GetProfileString(c.section, c.key, "<none>"), c.value);
        EXPECT_EQ(logged.Messages().size(), c.reports);
    }
}
