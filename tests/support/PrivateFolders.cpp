/*
 * Makes a unique temporary folder with mkdtemp, which fills in the six X characters. It then
 * creates the three XDG subfolders and points this process's XDG variables at them.
 */
#include "PrivateFolders.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace torvane::test {

std::string UsePrivateXdgFolders(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder for " + prefix);
    const std::filesystem::path root(pattern);
    for (const char* name : {"config", "data", "runtime"})
        std::filesystem::create_directories(root / name);
    // With replace, the permissions become exactly owner read, write and execute (0700), dropping
    // any group or other bits the umask left.
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    return pattern;
}

} // namespace torvane::test
