// The German locale (de_DE.UTF-8) that the build compiles for the tests, for a test's own process
// or for a program it starts. A test that asks for it and cannot have it fails; it never skips.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace torvane::test {

// The environment that names the locale: LC_ALL=de_DE.UTF-8 and LOCPATH, the folder it was
// compiled into. For a program a test starts.
std::vector<std::pair<std::string, std::string>> GermanLocaleEnvironment();

// Puts that environment into this process for its lifetime (the C library's locale itself is
// left to the code under test, which reads the environment) and gives the previous values back
// at the end. Fails the test when the locale is not there.
class GermanLocaleEnvironmentScope {
public:
    GermanLocaleEnvironmentScope();
    ~GermanLocaleEnvironmentScope();
    GermanLocaleEnvironmentScope(const GermanLocaleEnvironmentScope&) = delete;
    GermanLocaleEnvironmentScope& operator=(const GermanLocaleEnvironmentScope&) = delete;

private:
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};

} // namespace torvane::test
