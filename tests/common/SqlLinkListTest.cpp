// The SQL on the Web list without windows: its stored text, the defaults, the one-time import of
// "SQLURL.txt" (also when the file cannot be read or deleted), the address a link opens and the
// checks of a link the user enters.
#include "common/SettingsTable.h"
#include "common/SqlLinkList.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using torvane::test::NewTempPath;
using torvane::test::WriteFile;

namespace {

// A program folder and a settings file of the test's own.
class SqlLinkListTest : public ::testing::Test {
protected:
    // Each test gets its own program folder and settings folder at fresh temporary paths, so it
    // starts with no import file and no stored list; the store opens a settings file inside the
    // settings folder.
    SqlLinkListTest() : m_folder(NewTempPath("-program")), m_settings(NewTempPath("-settings"))
    {
        std::filesystem::create_directories(m_folder);
        std::filesystem::create_directories(m_settings);
        m_store = std::make_unique<CSettingsStore>(wxString::FromUTF8(m_settings + "/Torvane.conf"));
    }
    ~SqlLinkListTest() override
    {
        // A test may leave the program folder without write permission, which would stop
        // remove_all from deleting what it holds, so write permission is given back first.
        chmod(m_folder.c_str(), 0700);
        std::filesystem::remove_all(m_folder);
        std::filesystem::remove_all(m_settings);
    }

    // Each call builds a new list over the same store and folder, so a later call reads what
    // earlier ones stored, much as a restart of the program would.
    CSqlLinkList List() { return CSqlLinkList(*m_store, wxString::FromUTF8(m_folder)); }
    std::string ImportFile() const { return m_folder + "/SQLURL.txt"; }
    // The stored value's bytes as text; "<absent>" without one.
    std::string Stored() const
    {
        std::vector<uint8_t> bytes;
        if (!m_store->GetProfileBinary("General", "SQLURLs", bytes))
            return "<absent>";
        return std::string(bytes.begin(), bytes.end());
    }
    void Store(const std::string& text)
    {
        // Writes the bytes as they stand, so a test can store text the list would never write
        // itself, such as an embedded zero.
        m_store->WriteProfileBinary("General", "SQLURLs", std::vector<uint8_t>(text.begin(), text.end()));
    }

    // One test points these at folders it makes itself; the destructor then removes whatever they
    // name at that point.
    std::string m_folder;
    std::string m_settings;
    std::unique_ptr<CSettingsStore> m_store;
};

std::vector<wxString> Names(const std::vector<CSqlLink>& links)
{
    std::vector<wxString> names;
    for (const CSqlLink& link : links)
        names.push_back(link.name);
    return names;
}

TEST_F(SqlLinkListTest, WithNothingStoredTheDefaultsShowAndAreStored)
{
    // With no stored value and no import file, the defaults come in this fixed, unsorted order,
    // and every address starts with "http".
    const std::vector<CSqlLink> links = List().Load();
    const std::vector<wxString> expected = {"Basis", "CA Ingres", "Gadfly", "GNU SQL Server", "IBM DB2",
                                            "IBM Informix", "IBM U2", "Mckoi",
                                            "Microsoft Developer Network (MSDN)", "Mimer", "Mini SQL", "MySQL",
                                            "Ocelot", "Oracle Technology Network (OTN)", "PostgreSQL", "Progress",
                                            "Sybase", "Microsoft TechNet", "Yard", "ThinkSQL", "Access",
                                            "Microsoft SQL Server", "Visual FoxPro", "Pervasive.SQL",
                                            "Borland Interbase", "NIST SQL Project"};
    EXPECT_EQ(Names(links), expected);
    for (const CSqlLink& link : links)
        EXPECT_TRUE(link.url.StartsWith("http")) << link.name;
    // The defaults are written back in Join's form, so the stored bytes match a join of what Load
    // returned.
    EXPECT_EQ(Stored(), CSqlLinkList::Join(links).utf8_string());
}

TEST_F(SqlLinkListTest, TheStoredListIsReadUpToItsFirstZero)
{
    const char raw[] = "Mine|http://mine.example/\nMore|x\n\0Junk|y\n";
    // sizeof raw also counts the array's closing zero, so subtracting one keeps the embedded zero
    // and "Junk|y\n" in the stored bytes, and Load has to stop at that zero.
    Store(std::string(raw, sizeof raw - 1));
    const std::vector<CSqlLink> expected = {{"Mine", "http://mine.example/"}, {"More", "x"}};
    EXPECT_EQ(List().Load(), expected);
}

// A link with a blank name would be a menu item that shows nothing: such links, and those with a
// blank address, are left out of the stored list and of an import, which say so.
TEST_F(SqlLinkListTest, LinksWithABlankNameOrAddressAreLeftOutAndTold)
{
    // Four lines: an empty name, a name of a blank and a TAB, one good link, and an address that
    // is a single blank; names and addresses made only of blanks count as blank.
    const std::string text = "|http://nameless/\n  \t|http://blank/\nGood|http://good/\nNo address| \n";
    const std::vector<CSqlLink> kept = {{"Good", "http://good/"}};
    Store(text);
    CSqlLinkList stored = List();
    EXPECT_EQ(stored.Load(), kept);
    EXPECT_EQ(stored.LeftOut(), "Links left out of the stored list: 3. SQL on the Web keeps at most 512 links, each "
                                "with a name of 1 to 256 and an address of 1 to 2048 characters.");
    // Loading has rewritten the stored list with only the kept link.
    EXPECT_EQ(Stored(), "Good|http://good/\n");

    WriteFile(ImportFile(), text);
    // The same lines in an import file keep the same link, and the message names the file instead
    // of the stored list.
    CSqlLinkList imported = List();
    EXPECT_EQ(imported.Load(), kept);
    EXPECT_EQ(imported.LeftOut(), "Links left out of SQLURL.txt: 3. SQL on the Web keeps at most 512 links, each "
                                  "with a name of 1 to 256 and an address of 1 to 2048 characters.");
}

TEST_F(SqlLinkListTest, AnImportFileReplacesTheListOnceAndIsDeleted)
{
    Store("Old|http://old/\n");
    // The first line ends in CR LF, the second address has no scheme and is kept as it stands, and
    // the third splits at its first "|", so the rest, bar included, becomes the address.
    WriteFile(ImportFile(), "One|http://one/\r\nTwo|two.example\nThree|ftp://three/a|b");
    const std::vector<CSqlLink> expected = {
        {"One", "http://one/"}, {"Two", "two.example"}, {"Three", "ftp://three/a|b"}};
    EXPECT_EQ(List().Load(), expected);
    EXPECT_FALSE(std::filesystem::exists(ImportFile()));
    EXPECT_EQ(Stored(), "One|http://one/\nTwo|two.example\nThree|ftp://three/a|b\n");
    // When the file could be deleted, no "SQLURLs Imported" key is written to the store.
    EXPECT_FALSE(m_store->HasKey("General", "SQLURLs Imported"));
    // Later edits stay.
    List().Save({{"Edited", "http://edited/"}});
    EXPECT_EQ(List().Load(), (std::vector<CSqlLink>{{"Edited", "http://edited/"}}));
}

TEST_F(SqlLinkListTest, AnImportFileThatCannotBeReadLeavesTheStoredListInUse)
{
    Store("Mine|http://mine/\n");
    // A folder by that name: nobody, root included, reads it as a file.
    std::filesystem::create_directories(ImportFile());
    EXPECT_EQ(List().Load(), (std::vector<CSqlLink>{{"Mine", "http://mine/"}}));
    EXPECT_EQ(Stored(), "Mine|http://mine/\n");
    EXPECT_TRUE(std::filesystem::is_directory(ImportFile()));
}

TEST_F(SqlLinkListTest, AnImportFileThatCannotBeDeletedIsImportedOnceOnly)
{
    // The program's folder is one the user may not change; a process of root's gives up its
    // rights first, as a user's would never have them. Folders of their own, which that user
    // can reach: the store's open to it, the program's only to read.
    char base[] = "/tmp/torvane-links.XXXXXX";
    // mkdtemp puts a unique name in place of XXXXXX in base and returns null on failure; mode 0755
    // lets the lower-rights user pass through base.
    ASSERT_TRUE(mkdtemp(base));
    chmod(base, 0755);
    m_folder = std::string(base) + "/program";
    m_settings = std::string(base) + "/settings";
    std::filesystem::create_directories(m_folder);
    std::filesystem::create_directories(m_settings);
    // Restores write permission on the program folder before removing the whole tree; the child
    // leaves by _exit, which runs no destructors, so only the parent cleans up.
    const struct Cleanup {
        std::string path;
        ~Cleanup()
        {
            chmod((path + "/program").c_str(), 0700);
            std::filesystem::remove_all(path);
        }
    } cleanup{base};
    WriteFile(ImportFile(), "One|http://one/\nTwo|http://two/\n");
    // The file stays readable to anyone, the program folder only allows reading and passing
    // through, and the settings folder lets the child's user create its settings file.
    chmod(ImportFile().c_str(), 0644);
    chmod(m_folder.c_str(), 0555);
    chmod(m_settings.c_str(), 0777);
    const std::string settingsFile = m_settings + "/user.conf";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As root, the group is changed before the user, because after setuid the process could no
        // longer change its group; exit code 100 lies outside the failure bits 1, 2 and 4, which
        // add up to at most 7.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        CSettingsStore store(wxString::FromUTF8(settingsFile));
        CSqlLinkList list(store, wxString::FromUTF8(m_folder));
        int failures = 0;
        if (list.Load() != std::vector<CSqlLink>{{"One", "http://one/"}, {"Two", "http://two/"}})
            failures |= 1;
        // The file must still be there, since the folder does not let this user delete it.
        if (access(ImportFile().c_str(), F_OK) != 0)
            failures |= 2;
        // A second Load by the same list must keep the saved edit instead of importing the
        // undeleted file again.
        list.Save({{"Edited", "http://edited/"}});
        if (list.Load() != std::vector<CSqlLink>{{"Edited", "http://edited/"}})
            failures |= 4;
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int failures = WEXITSTATUS(status);
    ASSERT_NE(failures, 100) << "could not give up root's rights";
    EXPECT_FALSE(failures & 1) << "the file's links were not imported";
    EXPECT_FALSE(failures & 2) << "the file was deleted from a folder the user may not change";
    EXPECT_FALSE(failures & 4) << "the file was imported again over the user's edits";

    // A changed file is imported again.
    chmod(m_folder.c_str(), 0700);
    // The folder is writable again and the new text differs from what was imported, so it is
    // imported over the child's edit and this time deleted.
    WriteFile(ImportFile(), "Three|http://three/\n");
    CSettingsStore store(wxString::FromUTF8(settingsFile));
    EXPECT_EQ(CSqlLinkList(store, wxString::FromUTF8(m_folder)).Load(),
              (std::vector<CSqlLink>{{"Three", "http://three/"}}));
    EXPECT_FALSE(std::filesystem::exists(ImportFile()));
}

// Per these rows, Parse drops lines without "|" and blank lines, splits at the first "|", keeps
// blank names or addresses, and accepts CR LF; Join ends every link with "\n", adding one where
// the text lacked it.
TEST(SqlLinkText, ParseAndJoin)
{
    const struct {
        const char* text;
        std::vector<CSqlLink> links;
        const char* joined;
    } cases[] = {
        {"", {}, ""},
        {"a|b\n", {{"a", "b"}}, "a|b\n"},
        {"a|b", {{"a", "b"}}, "a|b\n"},
        {"a|b\r\nc|d\r\n", {{"a", "b"}, {"c", "d"}}, "a|b\nc|d\n"},
        {"no bar\n\na|b|c\n", {{"a", "b|c"}}, "a|b|c\n"},
        {"|only url\nname only|\n", {{"", "only url"}, {"name only", ""}}, "|only url\nname only|\n"},
        {"Caf\xc3\xa9|http://x/\n", {{wxString::FromUTF8("Caf\xc3\xa9"), "http://x/"}}, "Caf\xc3\xa9|http://x/\n"},
    };
    for (const auto& c : cases) {
        const std::vector<CSqlLink> links = CSqlLinkList::Parse(wxString::FromUTF8(c.text));
        EXPECT_EQ(links, c.links) << c.text;
        EXPECT_EQ(CSqlLinkList::Join(links).utf8_string(), c.joined) << c.text;
    }
}

TEST(SqlLinkText, TheAddressALinkOpens)
{
    const struct {
        const char* url;
        const char* opened;
    } cases[] = {
        {"www.example.org", "http://www.example.org"},
        {"http://www.example.org/", "http://www.example.org/"},
        {"HTTP://www.example.org/", "HTTP://www.example.org/"},
        {"https://x", "https://x"},
        {"ftp://ftp.example.org/pub", "ftp://ftp.example.org/pub"},
        {"file:///usr/share/doc/index.html", "file:///usr/share/doc/index.html"},
        {"mailto:dba@example.org", "mailto:dba@example.org"},
        {"localhost:8080/docs", "http://localhost:8080/docs"},
        {"//example.org/x", "http://example.org/x"},
        {"h", "http://h"},
        {"http:/", "http:/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSqlLinkList::AddressToOpen(c.url), c.opened) << c.url;
}

TEST(SqlLinkText, ChecksOfAnEnteredLink)
{
    using namespace sql_link_texts;
    // Per these rows, a duplicate name counts regardless of case and only when adding; "|" and
    // line ends are refused in a name, but "|" is allowed in an address; and an empty name is
    // reported before an empty address.
    const std::vector<wxString> existing = {"MySQL", "PostgreSQL"};
    const struct {
        const char* name;
        const char* url;
        bool adding;
        const char* message;
        bool aboutName;
    } cases[] = {
        {"New", "http://new/", true, "", false},
        {"", "http://new/", true, kNameRequired, true},
        {"MySQL", "http://new/", true, kNameExists, true},
        {"mysql", "http://new/", true, kNameExists, true},
        {"MySQL", "http://new/", false, "", false},
        {"New", "", true, kUrlRequired, false},
        {"", "", false, kNameRequired, true},
        {"a|b", "http://new/", true, kNameBadCharacter, true},
        {"a\nb", "http://new/", false, kNameBadCharacter, true},
        {"a\rb", "http://new/", false, kNameBadCharacter, true},
        {"New", "http://a\nb/", true, kUrlBadCharacter, false},
        {"New", "http://a/?x=1|2", true, "", false},
    };
    for (const auto& c : cases) {
        const CSqlLinkList::Refusal refusal = CSqlLinkList::Check(c.name, c.url, c.adding, existing);
        EXPECT_EQ(refusal.message, c.message) << c.name << " " << c.url;
        // aboutName has no meaning for an accepted link, so it is compared only on a refusal.
        if (refusal.Refused()) {
            EXPECT_EQ(refusal.aboutName, c.aboutName) << c.name << " " << c.url;
        }
    }
}

} // namespace
