/*
 * Names the test locale through LOCPATH and LC_ALL, and puts that environment into this process
 * for a scope. Each variable's old state, whether it was set and its value, is saved first so the
 * destructor can put it back or unset it.
 */
#include "GermanLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace torvane::test {

std::vector<std::pair<std::string, std::string>> GermanLocaleEnvironment()
{
    const std::filesystem::path folder = TORVANE_TEST_LOCPATH;
    // The check does not stop the function: the pair is still returned, so the test goes on and
    // fails instead of skipping.
    EXPECT_TRUE(std::filesystem::exists(folder / "de_DE.UTF-8" / "LC_TIME"))
        << "the build compiles de_DE.UTF-8 into " << folder << " (localedef of libc-bin, sources of locales)";
    return {{"LOCPATH", folder.string()}, {"LC_ALL", "de_DE.UTF-8"}};
}

GermanLocaleEnvironmentScope::GermanLocaleEnvironmentScope()
{
    for (const auto& [name, value] : GermanLocaleEnvironment()) {
        const char* old = std::getenv(name.c_str());
        m_saved.push_back({name, {old != nullptr, old ? old : ""}});
        ::setenv(name.c_str(), value.c_str(), 1);
    }
}

GermanLocaleEnvironmentScope::~GermanLocaleEnvironmentScope()
{
    for (const auto& [name, old] : m_saved) {
        if (old.first)
            ::setenv(name.c_str(), old.second.c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

} // namespace torvane::test
