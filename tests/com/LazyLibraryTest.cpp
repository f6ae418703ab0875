// Libraries opened on first use: a function is found in a library that opens, and a library or a
// function that is not there gives nullptr and a reason instead of ending the program; a copy
// planted where others can change it, on the program's run path, is passed over for the system's.
#include "platform/LazyLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

TEST(LazyLibrary, FindsWhatIsThereAndSaysWhyNotOtherwise)
{
    struct Case {
        const char* soname;
        const char* function;
        bool found;
    };
    for (const Case& c : {Case{"libz.so.1", "zlibVersion", true}, Case{"libz.so.1", "noSuchFunction", false},
                          Case{"libtorvane-no-such-library.so.0", "zlibVersion", false}}) {
        SCOPED_TRACE(std::string(c.soname) + " " + c.function);
        CLazyLibrary library(c.soname);
        using Version = const char*();
        Version* version = library.Get<Version>(c.function);
        EXPECT_EQ(version != nullptr, c.found);
        if (version) {
            EXPECT_STRNE(version(), "");
        }
        EXPECT_EQ(library.Error().empty(), c.found) << library.Error();
    }
}

TEST(LazyLibrary, AGlobalLibraryLendsItsFunctionsToLaterLookups)
{
    // The workbook writer, which this test program is not linked with: opened privately, its
    // functions are found through it alone; opened globally, by any lookup.
    const char* name = "workbook_new";
    const char* soname = "libxlsxwriter.so.4";
    CLazyLibrary local(soname);
    ASSERT_NE(local.Get<void()>(name), nullptr) << local.Error();
    EXPECT_EQ(dlsym(RTLD_DEFAULT, name), nullptr) << "opened privately";
    CLazyLibrary global(soname, true);
    ASSERT_NE(global.Get<void()>(name), nullptr);
    EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr);
}

TEST(LazyLibrary, APlantedCopyOthersCanChangeIsPassedOverForTheSystemLibrary)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's runtime takes every dlopen and makes the call from its own library, whose
    // run path the loader then searches: a bare name never reaches the program's folders here.
    GTEST_SKIP() << "the address sanitizer opens libraries from its own run path";
#endif
    namespace fs = std::filesystem;
    const fs::path plant = PLANT_FOLDER;
    const fs::path planted = plant / "libxslt.so.1";
    const fs::path marker = plant.parent_path() / "lazy-plant-loaded";
    setenv("TORVANE_TEST_MARKER", marker.c_str(), 1);
    // The folder is made with the test program: the loader searches only the run-path folders
    // that were there when the program started.
    ASSERT_TRUE(fs::is_directory(plant));
    const auto plantWith = [&](fs::perms folder, fs::perms file) {
        fs::permissions(plant, fs::perms::owner_all);
        fs::remove(planted);
        fs::remove(marker);
        fs::copy_file(MARKER_LIBRARY, planted);
        fs::permissions(planted, file);
        fs::permissions(plant, folder);
    };
    const fs::perms mine = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    const fs::perms file = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read;

    // What the plant does to a bare name, in a process of its own: loaded, it marks it.
    plantWith(fs::perms::all, file);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(dlopen("libxslt.so.1", RTLD_NOW | RTLD_LOCAL) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(fs::exists(marker)) << "the bare name does not reach the plant: the test shows nothing";

    const struct {
        const char* name;
        fs::perms folder, file;
    } cases[] = {
        {"folder others can write", fs::perms::all, file},
        {"file others can write", mine, file | fs::perms::group_write | fs::perms::others_write},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plantWith(c.folder, c.file);
        CLazyLibrary library("libxslt.so.1");
        void* apply = reinterpret_cast<void*>(library.Get<void()>("xsltApplyStylesheet"));
        ASSERT_NE(apply, nullptr) << library.Error();
        EXPECT_FALSE(fs::exists(marker)) << "the planted library ran";
        Dl_info info{};
        ASSERT_TRUE(dladdr(apply, &info));
        EXPECT_NE(fs::canonical(info.dli_fname).parent_path(), fs::canonical(plant)) << info.dli_fname;
    }
    fs::permissions(plant, mine);
    fs::remove(planted);
    fs::remove(marker);
    unsetenv("TORVANE_TEST_MARKER");
}
