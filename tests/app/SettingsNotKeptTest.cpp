// Settings changes that cannot reach the file. Another program holding the file's lock (a copy
// stopped inside a write) holds a write up only a bounded time; the change is then not kept,
// and the first such write of a run says which file it is.
#include "CapturedLog.h"
#include "TempEnvironment.h"

#include "platform/SettingsStore.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/HeldLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace std::chrono_literals;

extern CTempEnvironment* g_env;

TEST(SettingsNotKept, AWriteGivesUpOnALockAnotherProgramHoldsAndSaysSoOnce)
{
    const std::string folder = g_env->Path("held-lock");
    const std::string path = folder + "/Torvane 5.0.conf";
    CSettingsStore store(wxString::FromUTF8(path));
    ASSERT_TRUE(store.WriteProfileInt("Query", "Tab Size", 5));
    const std::string before = ReadWholeFile(path);

    CCapturedLog logged;
    torvane::test::CHeldLock other(path + ".lock");
    ASSERT_TRUE(other.Held());
    // Far beyond the store's own wait: only a write that waits for good gets this far.
    other.ReleaseAfter(30s);
    // The first write waits its bounded time, the later ones only try.
    EXPECT_FALSE(store.WriteProfileInt("Query", "Tab Size", 6));
    EXPECT_FALSE(store.WriteProfileString("Configure", "Batch Separator", "GO"));
    EXPECT_FALSE(store.DeleteKey("Query", "Tab Size"));
    EXPECT_FALSE(store.DeleteAll());
    EXPECT_FALSE(other.Rescued()) << "a write waited for the lock until the other program let go";
    EXPECT_EQ(store.GetProfileInt("Query", "Tab Size", 4), 5) << "a change not kept is not read back either";
    EXPECT_EQ(ReadWholeFile(path), before);
    const wxString file = wxString::FromUTF8(path);
    EXPECT_EQ(logged.Messages(), std::vector<wxString>{"The settings file '" + file +
                                                       "' is locked by another program, which holds '" + file +
                                                       ".lock'; changes to the settings are not kept while it "
                                                       "stays locked."});

    // Once the other program lets go, changes are kept again, without another word.
    other.Release();
    EXPECT_TRUE(store.WriteProfileInt("Query", "Tab Size", 7));
    EXPECT_EQ(CSettingsStore(file).GetProfileInt("Query", "Tab Size", 4), 7);
    EXPECT_EQ(logged.Messages().size(), 1u);
}

// A settings file that cannot be written (even by root) or read: each write changes nothing,
// and the first says so, naming the file and why.
TEST(SettingsNotKept, AFileThatCannotBeWrittenIsToldOnceWithWhy)
{
    struct Case {
        const char* name;
        // Makes what stands in the way; the settings file's path.
        std::string (*prepare)(const std::string& root);
        const char* why;
    } cases[] = {
        {"a folder under a plain file",
         [](const std::string& root) {
             WriteWholeFile(root + "/plain", "x");
             return root + "/plain/torvane/Torvane 5.0.conf";
         },
         "cannot be written (Not a directory); changes to the settings are not kept."},
        {"a folder where the file should be",
         [](const std::string& root) {
             std::filesystem::create_directories(root + "/torvane/Torvane 5.0.conf");
             return root + "/torvane/Torvane 5.0.conf";
         },
         "cannot be read as it stands; changes to the settings are not kept."},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = g_env->Path("not-kept-" + std::to_string(++run));
        std::filesystem::create_directories(root);
        const wxString file = wxString::FromUTF8(c.prepare(root));
        CCapturedLog logged;
        CSettingsStore store(file);
        EXPECT_FALSE(store.WriteProfileInt("Query", "Tab Size", 6));
        EXPECT_FALSE(store.WriteProfileInt("Result", "Tab Size", 6));
        EXPECT_EQ(store.GetProfileInt("Query", "Tab Size", 4), 4);
        EXPECT_EQ(logged.Messages(), std::vector<wxString>{"The settings file '" + file + "' " + c.why});
    }
}

// A settings file beyond the size that is read (found at the start, or made so by another copy
// meanwhile) leaves the defaults in use; writes change nothing, so the file is never replaced
// by one that lost its settings, and the first says why, once.
TEST(SettingsNotKept, AFileLargerThanTheLimitIsLeftAsItIsAndToldOnce)
{
    const std::string folder = g_env->Path("too-large");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/Torvane 5.0.conf";
    const wxString file = wxString::FromUTF8(path);
    // Plain lines, quick to read when read; one byte over the limit.
    std::string large = "[Query]\nTab Size=5\n";
    const std::string comment = ";" + std::string(1022, 'x') + "\n";
    while (large.size() + comment.size() <= CSettingsStore::kMaxFileBytes)
        large += comment;
    large += std::string(CSettingsStore::kMaxFileBytes + 1 - large.size() - 1, ';') + "\n";
    ASSERT_EQ(large.size(), CSettingsStore::kMaxFileBytes + 1);
    const wxString told = "The settings file '" + file +
                          "' is larger than 16 MB, the most that is read, and was not read; the settings are the "
                          "defaults, and changes to them are not kept.";

    const auto expectLeftAlone = [&](CSettingsStore& store) {
        EXPECT_EQ(store.GetProfileInt("Query", "Tab Size", 4), 4);
        EXPECT_FALSE(store.WriteProfileInt("Query", "Tab Size", 6));
        EXPECT_FALSE(store.DeleteSection("Query"));
        EXPECT_EQ(store.GetProfileInt("Query", "Tab Size", 4), 4);
        EXPECT_TRUE(ReadWholeFile(path) == large) << "the refused file was replaced";
    };
    {
        SCOPED_TRACE("made too large by another copy");
        CSettingsStore store(file);
        ASSERT_TRUE(store.WriteProfileInt("Query", "Tab Size", 7));
        CCapturedLog logged;
        WriteWholeFile(path + ".other", large);
        std::filesystem::rename(path + ".other", path);
        expectLeftAlone(store);
        EXPECT_EQ(logged.Messages(), std::vector<wxString>{told});
    }
    {
        SCOPED_TRACE("too large at the start");
        CCapturedLog logged;
        CSettingsStore store(file);
        expectLeftAlone(store);
        EXPECT_EQ(logged.Messages(), std::vector<wxString>{told});
    }
    // At the limit the file is read.
    large.resize(CSettingsStore::kMaxFileBytes - 1);
    large += "\n";
    WriteWholeFile(path, large);
    EXPECT_EQ(CSettingsStore(file).GetProfileInt("Query", "Tab Size", 4), 5);
}
