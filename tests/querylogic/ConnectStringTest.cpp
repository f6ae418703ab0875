/*
 * Tests the connect-string helpers and DataLinkFile, which stores one connect string in a data
 * link (.udl) file. ExtractDriverLogin and the provider and DSN-less checks read a string the way
 * a connection parses it, so keywords inside other values do not count. MakeRetryConnectString
 * turns Persist Security Info on for a second attempt. DataLinkFile writes UTF-16LE by default or
 * 8-bit text, and replaces files without leaving a partial one. Decode detects the encoding of
 * files from elsewhere; Read adds the path to errors, and ConnectFromCommandLine shows them in a
 * stop message. The DataLinkFileTest tests each get a private temporary folder.
 */
#include "querycore/ConnectStringUtil.h"

#include "FileSizeLimit.h"
#include "platform/com/ComTypes.h"
#include "platform/MessageBox.h"
#include "querycore/DataLinkFile.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using torvane::test::FileBytes;
using torvane::test::Utf16Bytes;

namespace {

// The driver name is found under the DRIVER keyword in any letter case, including inside an
// Extended Properties value. Braces and quotes around it are stripped and blanks are trimmed.
TEST(ConnectStringUtil, ExtractDriverLogin)
{
    struct Case {
        const char* connectString;
        const char* login;
    } cases[] = {
        {"PROVIDER=MSDASQL;Persist Security Info=False;Extended Properties=\"DRIVER={SQLite3};\"", "SQLite3"},
        {"Provider=MSDASQL.1;Extended Properties=\"driver={PostgreSQL Unicode};SERVER=h;PWD=secret\"",
         "PostgreSQL Unicode"},
        // Without braces the name ends at the first ";" (or "}"), never taking what follows.
        {"DRIVER=SQLite3;Database=x;PWD={p}", "SQLite3"},
        {"Driver=SQLite3}x;PWD=p", "SQLite3"},
        {"DRIVER= SQLite3 ", "SQLite3"},
        // A string the connection cannot read names no driver.
        {"DRIVER={SQLite3;PWD=p", ""},
        // A driver name in quotes is that name; a "DRIVER={" inside another value is none.
        {"Provider=MSDASQL;Driver=\"SQLite3\";PWD=p", "SQLite3"},
        {"Provider=MSDASQL;PWD=\"DRIVER={x}\"", ""},
        // A string naming no driver gives nothing to remember, so its password is never stored.
        {"DSN=pg;UID=u;PWD=secret", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractDriverLogin(c.connectString), c.login) << c.connectString;
}

TEST(ConnectStringUtil, BuildsTheDriverStringThatLoginExtractionReadsBack)
{
    // What BuildMsdasqlConnectString produces, ExtractDriverLogin reads back unchanged, and it
    // counts as both DSN-less and naming a provider.
    std::string s = BuildMsdasqlConnectString("PostgreSQL Unicode");
    EXPECT_EQ(s, "PROVIDER=MSDASQL;Persist Security Info=False;Extended Properties=\"DRIVER={PostgreSQL Unicode};\"");
    EXPECT_TRUE(IsDsnLessConnectString(s));
    EXPECT_TRUE(HasProviderKeyword(s));
    EXPECT_EQ(ExtractDriverLogin(s), "PostgreSQL Unicode");
    EXPECT_FALSE(IsDsnLessConnectString("Provider=MSDASQL;DSN=x"));
    EXPECT_TRUE(IsDsnLessConnectString("driver={x}"));
    EXPECT_FALSE(HasProviderKeyword("DSN=x;UID=y"));
    EXPECT_TRUE(HasProviderKeyword("provider=MSDASQL"));
    // Blanks around the keyword and the '=' are allowed.
    EXPECT_TRUE(HasProviderKeyword(" Provider = MSDASQL"));
    // Read as the connection reads it: these words inside a value are no provider or driver.
    EXPECT_FALSE(HasProviderKeyword("DSN=x;PWD=\"PROVIDER=y\""));
    EXPECT_FALSE(IsDsnLessConnectString("DSN=x;PWD={DRIVER={y}}}"));
    // A Driver inside an Extended Properties value counts, even in single quotes, while the same
    // word inside PWD does not.
    EXPECT_TRUE(IsDsnLessConnectString("Provider=MSDASQL;Extended Properties='Driver = {x};'"));
}

// A "Persist Security Info=False" spelled exactly so is switched to True where it stands. If the
// string has no such entry, "Persist Security Info=True" is appended; one already True is left
// alone.
TEST(ConnectStringUtil, RetryConnectString)
{
    struct Case {
        const char* first;
        const char* retry;
    } cases[] = {
        {"Provider=MSDASQL;DSN=x", "Provider=MSDASQL;DSN=x;Persist Security Info=True"},
        {"Provider=MSDASQL;Persist Security Info=False;DSN=x", "Provider=MSDASQL;Persist Security Info=True;DSN=x"},
        {"Provider=MSDASQL;Persist Security Info=True", "Provider=MSDASQL;Persist Security Info=True"},
        // Other letter cases are not the words the rule looks for.
        {"Provider=MSDASQL;persist security info=false",
         "Provider=MSDASQL;persist security info=false;Persist Security Info=True"},
        {"Persist Security Info=False;Provider=MSDASQL",
         "Persist Security Info=True;Provider=MSDASQL;Persist Security Info=True"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeRetryConnectString(c.first), c.retry) << c.first;
    EXPECT_FALSE(RetryWithPromptProperty("Provider=MSOLAP;Data Source=x"));
    EXPECT_TRUE(RetryWithPromptProperty("provider=msolap"));
    // A cancelled prompt is recognised by "Operation was canceled." on any line or by "Operation
    // Canceled". The letter case must match, so the lowercase text is not recognised.
    EXPECT_TRUE(IsCancelledPromptText("x\nOperation was canceled.\ny"));
    EXPECT_TRUE(IsCancelledPromptText("Operation Canceled"));
    EXPECT_FALSE(IsCancelledPromptText("operation canceled"));
}

class DataLinkFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/udltest.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

// The bytes of a file as the system's data link service writes it.
std::string SystemUtf16File(const std::u16string& connectString)
{
    std::u16string text = u"[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n" + connectString + u"\r\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

TEST_F(DataLinkFileTest, WritesTheSystemsUtf16Format)
{
    const std::string cs = "Provider=MSDASQL.1;Persist Security Info=False;Data Source=pg";
    fs::path p = m_dir / "a.udl";
    // With no encoding given, Write produces exactly the UTF-16LE layout above.
    DataLinkFile::Write(p, cs);
    EXPECT_EQ(FileBytes(p), SystemUtf16File(u"Provider=MSDASQL.1;Persist Security Info=False;Data Source=pg"));
    EXPECT_EQ(DataLinkFile::Read(p), cs);
}

TEST_F(DataLinkFileTest, RoundTripsInBothEncodings)
{
    const std::string strings[] = {
        "Provider=MSDASQL;Extended Properties=\"DRIVER={SQLite3};Database=/tmp/ä ö/x.db;\"",
        "Provider=MSDASQL;Extended Properties=\"DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;UID=日本;\"",
        "Provider=MSDASQL;Data Source=emoji \xF0\x9F\x98\x80",
    };
    // Both encodings must keep non-ASCII text, including the 4-byte emoji, which UTF-16 stores as
    // a surrogate pair. The same path is rewritten each time.
    for (auto encoding : {DataLinkFile::Encoding::Utf16LE, DataLinkFile::Encoding::EightBit}) {
        for (const std::string& cs : strings) {
            fs::path p = m_dir / "round.udl";
            DataLinkFile::Write(p, cs, encoding);
            EXPECT_EQ(DataLinkFile::Read(p), cs);
            EXPECT_EQ(DataLinkFile::LoadConnectString(p), cs);
        }
    }
    // Replacing an existing file leaves nothing else in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

// Decode takes the first non-blank line that is not the section header or a ';' comment, trimmed,
// and ignores later lines. The header matches in any letter case. Bytes that are neither UTF-16
// nor valid UTF-8 read as Windows-1252, so E9 becomes "é" and 80 becomes the euro sign.
TEST(DataLinkFile, DecodesFilesOfOtherMakes)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* connectString;
    } cases[] = {
        {"UTF-16 beyond ASCII",
         SystemUtf16File(u"Provider=MSDASQL.1;Extended Properties=\"Driver={SQLite3};Database=/tmp/\u00DCn\u00EF.db\""),
         "Provider=MSDASQL.1;Extended Properties=\"Driver={SQLite3};Database=/tmp/\xC3\x9Cn\xC3\xAF.db\""},
        {"8-bit with CR LF", "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\nProvider=X;A=1\r\n",
         "Provider=X;A=1"},
        {"8-bit with LF and no final line end", "[oledb]\n; comment\nProvider=X", "Provider=X"},
        {"Windows-1252 bytes", "[oledb]\r\n;c\r\nProvider=X;Data Source=caf\xE9 \x80\r\n",
         "Provider=X;Data Source=caf\xC3\xA9 \xE2\x82\xAC"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[OLEDB]\r\n;c\r\nProvider=\xC3\xA4\r\n", "Provider=\xC3\xA4"},
        {"blank lines and blanks around", "\r\n[oledb]\r\n\r\n; c\r\n   Provider=X  \r\nignored\r\n", "Provider=X"},
        {"no section line", "Provider=X\r\n", "Provider=X"},
        {"only the header", "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataLinkFile::Decode(c.bytes), c.connectString) << c.name;
}

// U+1F600 lies beyond U+FFFF, so its UTF-16 form is a surrogate pair, and its UTF-8 form is the
// 4-byte tail of kUdlConnect.
const std::u16string kUdlText = u"[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                                u"Provider=MSDASQL.1;Data Source=\u00DCn\u0100\U0001F600\r\n";
const char* const kUdlConnect = "Provider=MSDASQL.1;Data Source=\xC3\x9Cn\xC4\x80\xF0\x9F\x98\x80";

// UTF-16 is recognised without a mark in either byte order, even when most characters are not
// ASCII.
TEST(DataLinkFile, RecognisesUtf16OfEitherOrderWithOrWithoutAMark)
{
    const struct {
        const char* name;
        std::string bytes;
        std::string connect;
    } cases[] = {
        {"little-endian without a mark", Utf16Bytes(kUdlText, false), kUdlConnect},
        {"big-endian with its mark", "\xFE\xFF" + Utf16Bytes(kUdlText, true), kUdlConnect},
        {"big-endian without a mark", Utf16Bytes(kUdlText, true), kUdlConnect},
        {"only a connect string, mostly Chinese", Utf16Bytes(u"Provider=X;A=\u4E2D\u6587\u4E2D\u6587", false),
         "Provider=X;A=\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataLinkFile::Decode(c.bytes), c.connect) << c.name;
}

// Content that is no text says what is wrong with it and where, instead of reading as a file
// without a connect string.
TEST_F(DataLinkFileTest, ContentThatIsNoTextNamesItsFault)
{
    // Byte positions in the faults count from 1. udl8 is 38 bytes long, so after the 3-byte mark
    // the E9 is the 42nd byte, and a NUL right after udl8 is byte 39. In UTF-16, 2 mark bytes plus
    // 13 characters make 28 bytes, so the lone surrogate is byte 29; without a mark, the NUL after
    // 13 characters is byte 27.
    const std::string udl8 = "[oledb]\r\n; c\r\nProvider=X;Data Source=a";
    const struct {
        const char* name;
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"invalid bytes after a UTF-8 mark", "\xEF\xBB\xBF" + udl8 + "\xE9\r\n",
         "The file begins with a UTF-8 byte order mark, but byte 42 is not UTF-8."},
        {"half a UTF-16 character", "\xFF\xFE" + Utf16Bytes(u"[oledb]\r\nProvider=X", false) + "A",
         "The file is UTF-16 (little-endian) text, but it ends in half a character (an odd number of bytes)."},
        {"an unpaired surrogate", "\xFE\xFF" + Utf16Bytes(u"Provider=X;A=", true) + std::string("\xD8\x00", 2) + Utf16Bytes(u"b", true),
         "The file is UTF-16 (big-endian) text, but the character at byte 29 is half of a surrogate pair."},
        {"a NUL in UTF-16", Utf16Bytes(std::u16string(u"Provider=X;A=") + u'\0' + u"b", false),
         "The file is UTF-16 (little-endian) text, but it holds a NUL character at byte 27."},
        {"a NUL in 8-bit text", udl8 + std::string("\0", 1) + "x\r\n",
         "The file holds a NUL byte at byte 39 and is neither UTF-16 nor 8-bit text."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DataLinkFile::Decode(c.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const DataLinkFile::BadContent& e) {
            EXPECT_EQ(std::string(e.what()), c.fault);
        }
        // Reading the file names the file and the fault.
        fs::path p = m_dir / "bad.udl";
        {
            std::ofstream out(p, std::ios::binary);
            out << c.bytes;
        }
        try {
            DataLinkFile::Read(p);
            ADD_FAILURE() << "read";
        } catch (const _com_error& e) {
            // Read turns the fault into a _com_error whose description is the quoted path, a line
            // break and the fault.
            EXPECT_EQ(e.Description(), "'" + p.string() + "'.\n" + c.fault);
        }
    }
}

TEST_F(DataLinkFileTest, MissingFilesAndStringsWithoutAProvider)
{
    fs::path missing = m_dir / "missing.udl";
    try {
        DataLinkFile::Read(missing);
        FAIL() << "no exception";
    } catch (const DataLinkFile::NotFound& e) {
        EXPECT_EQ(std::string(e.what()), "'" + missing.string() + "'.\nCannot open file. File not found.");
    }
    fs::path noProvider = m_dir / "dsn.udl";
    DataLinkFile::Write(noProvider, "DSN=x;UID=y");
    EXPECT_EQ(DataLinkFile::Read(noProvider), "DSN=x;UID=y");
    // Read returns a string without a provider as it is, while LoadConnectString gives an empty
    // string for it.
    EXPECT_EQ(DataLinkFile::LoadConnectString(noProvider), "");
    // A directory cannot be read as a file and throws _com_error.
    EXPECT_THROW(DataLinkFile::Read(m_dir), _com_error);
}

// ConnectFromCommandLine returns the connect string, or an empty one when it cannot use the file.
// It sets *reported when it showed a stop message. The message for a missing file is the bare
// text, while a bad file and a directory carry the HRESULT prefix. A string without a provider
// gives an empty result with no message.
TEST_F(DataLinkFileTest, CommandLineFilesReportWhatStopsThem)
{
    fs::path good = m_dir / "good.udl";
    DataLinkFile::Write(good, "Provider=MSDASQL;Data Source=caf\xC3\xA9", DataLinkFile::Encoding::EightBit);
    fs::path noProvider = m_dir / "dsn.udl";
    DataLinkFile::Write(noProvider, "DSN=x");
    fs::path missing = m_dir / "missing.udl";
    fs::path broken = m_dir / "broken.udl";
    {
        std::ofstream out(broken, std::ios::binary);
        out << "\xEF\xBB\xBFProvider=MSDASQL;Data Source=caf\xE9\r\n";
    }
    const struct {
        fs::path path;
        const char* connect;
        bool reported;
        std::string shown; // the stop message, when there is one
    } cases[] = {
        {broken, "", true, "HRESULT: 0x80004005; Error: Unspecified error\nSource: ; Description: '" + broken.string() +
                               "'.\nThe file begins with a UTF-8 byte order mark, but byte 36 is not UTF-8."},
        {good, "Provider=MSDASQL;Data Source=caf\xC3\xA9", false, ""},
        {noProvider, "", false, ""},
        {missing, "", true, "'" + missing.string() + "'.\nCannot open file. File not found."},
        {m_dir, "", true, "HRESULT: 0x80004005; Error: Unspecified error\nSource: ; Description: '" + m_dir.string() +
                              "'.\nIs a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        CMessageScript script;
        // reported starts at the opposite of the expected value, so a call that never writes it
        // fails the check.
        bool reported = !c.reported;
        EXPECT_EQ(DataLinkFile::ConnectFromCommandLine(wxString::FromUTF8(c.path.string()), &reported),
                  wxString::FromUTF8(c.connect));
        EXPECT_EQ(reported, c.reported);
        const std::vector<TVShownMessage> shown = script.Shown();
        ASSERT_EQ(shown.size(), c.shown.empty() ? 0u : 1u);
        if (!c.shown.empty()) {
            EXPECT_EQ(shown[0].text, wxString::FromUTF8(c.shown));
            EXPECT_EQ(shown[0].style, wxOK | wxICON_STOP);
        }
    }
}

// A FIFO would hold the reader until someone writes to it, a device would never end, and a
// file far larger than any connect string would take all memory: each is refused unread.
TEST_F(DataLinkFileTest, OnlyRegularFilesWithinTheLimitAreRead)
{
    const fs::path fifo = m_dir / "pipe.udl";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path large = m_dir / "large.udl";
    {
        std::string bytes = "Provider=MSDASQL;DSN=x\r\n";
        // The file is one byte over kMaxFileBytes; the padding spaces follow the connect string's
        // line.
        bytes.resize(DataLinkFile::kMaxFileBytes + 1, ' ');
        std::ofstream(large, std::ios::binary) << bytes;
    }
    const struct {
        fs::path path;
        std::string reason;
    } cases[] = {
        {fifo, "The file is not a regular file (it is a pipe, a device or a socket) and was not read."},
        {"/dev/zero", "The file is not a regular file (it is a pipe, a device or a socket) and was not read."},
        {large, "The file is larger than 1 MB, the most that is read here, and was not read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        try {
            DataLinkFile::Read(c.path);
            ADD_FAILURE() << "read";
        } catch (const DataLinkFile::Refused& e) {
            EXPECT_EQ(std::string(e.what()), "'" + c.path.string() + "'.\n" + c.reason);
        }
        CMessageScript script;
        bool reported = false;
        EXPECT_EQ(DataLinkFile::ConnectFromCommandLine(wxString::FromUTF8(c.path.string()), &reported), "");
        EXPECT_TRUE(reported);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Shown()[0].text, wxString::FromUTF8("'" + c.path.string() + "'.\n" + c.reason));
    }
    // At the limit, the file reads.
    fs::resize_file(large, DataLinkFile::kMaxFileBytes);
    EXPECT_EQ(DataLinkFile::Read(large), "Provider=MSDASQL;DSN=x");
}

// A file that holds a password is readable by its owner alone, whatever the file it replaced
// allowed; one without keeps the mode of the file it replaced.
TEST_F(DataLinkFileTest, AFileHoldingAPasswordIsOwnerOnly)
{
    // Each case first writes a file and sets it to 0644, so every rewrite starts from the same
    // mode. PWD or Password, even inside Extended Properties, makes the new file 0600; otherwise
    // 0644 is kept.
    const fs::path p = m_dir / "shared.udl";
    const struct {
        std::string connect;
        fs::perms mode;
    } cases[] = {
        {"Provider=MSDASQL;DSN=x;UID=u;PWD=secret", fs::perms(0600)},
        {"Provider=MSDASQL;Password=secret;Data Source=x", fs::perms(0600)},
        {"Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=secret\"", fs::perms(0600)},
        {"Provider=MSDASQL;DSN=x;UID=u", fs::perms(0644)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connect);
        DataLinkFile::Write(p, "Provider=MSDASQL;DSN=x");
        fs::permissions(p, fs::perms(0644));
        DataLinkFile::Write(p, c.connect);
        EXPECT_EQ(fs::status(p).permissions(), c.mode);
        EXPECT_EQ(DataLinkFile::Read(p), c.connect);
    }
}

TEST_F(DataLinkFileTest, AWriteThatFailsLeavesTheOldFile)
{
    fs::path p = m_dir / "keep.udl";
    DataLinkFile::Write(p, "Provider=Old");
    {
        // While full is in scope, the write must throw, and the old content must survive.
        FileSizeLimit full(16);
        EXPECT_THROW(DataLinkFile::Write(p, "Provider=New"), fs::filesystem_error);
    }
    EXPECT_EQ(DataLinkFile::Read(p), "Provider=Old");
    // The failed write left no temporary file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
    // Write does not create missing folders; it throws instead.
    EXPECT_THROW(DataLinkFile::Write(m_dir / "no such folder" / "x.udl", "Provider=X"), fs::filesystem_error);
}

} // namespace
