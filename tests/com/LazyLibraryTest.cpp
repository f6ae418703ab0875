// Libraries opened on first use: a function is found in a library that opens, and a library or a
// function that is not there gives nullptr and a reason instead of ending the program.
#include "platform/LazyLibrary.h"

#include <dlfcn.h>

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
        if (version)
            EXPECT_STRNE(version(), "");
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
