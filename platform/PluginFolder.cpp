/*
 * Loads a plugin library only from the program's module folder, turning each failed check into a
 * PluginOpen result instead of loading. Paths are compared after realpath, so a link cannot carry
 * the library out of the folder. Two kinds of failure are kept apart: E_ACCESSDENIED for a refused
 * place or file, and HRESULT_MOD_NOT_FOUND for an allowed one that cannot be found or loaded.
 */
#include "PluginFolder.h"

#include "TrustedPlace.h"

#include "com/Unknown.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

namespace {

PluginOpen Refused(std::string reason)
{
    return {nullptr, E_ACCESSDENIED, std::move(reason)};
}

PluginOpen NotLoaded(std::string reason)
{
    return {nullptr, HRESULT_MOD_NOT_FOUND, std::move(reason)};
}

std::optional<std::string> RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return std::nullopt;
    return std::string(resolved);
}

} // namespace

PluginOpen OpenPluginLibrary(const std::string& path, const std::string& folder)
{
    if (path.empty() || path[0] != '/')
        return Refused("the registered path is not absolute");
    if (folder.empty())
        return Refused("the program's module folder is unknown");
    const std::optional<std::string> moduleFolder = RealPath(folder);
    if (!moduleFolder)
        return Refused("the program's module folder " + folder + " cannot be found");
    const std::string notThere = "it is not in the program's module folder " + *moduleFolder;
    const std::optional<std::string> real = RealPath(path);
    if (!real) {
        // errno is saved before the second realpath can overwrite it.
        const int error = errno;
        // A library missing from the module folder is one that cannot be loaded; anywhere
        // else the place itself is refused.
        const std::optional<std::string> parent = RealPath(std::filesystem::path(path).parent_path());
        // For example, if /mods is the module folder, a missing /mods/x.so reports not found,
        // while a missing /tmp/x.so is refused.
        return parent == moduleFolder ? NotLoaded(std::strerror(error)) : Refused(notThere);
    }
    // Only a file directly in the module folder qualifies; one in a subfolder has a different
    // parent and is refused.
    if (std::filesystem::path(*real).parent_path() != *moduleFolder)
        return Refused(notThere);
    struct stat st {};
    if (::stat(real->c_str(), &st) != 0)
        return NotLoaded(std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return Refused(*real + " is not a regular file");
    std::string problem = WhyOthersCanChangeFile(*real, st);
    // The folder is checked after the file, so the first problem found is the one reported.
    if (problem.empty())
        problem = WhyOthersCanChangeFolder(*moduleFolder);
    if (!problem.empty())
        return Refused(problem);
    // Never unmapped: windows and event handlers of the library may outlive its last object
    // in the toolkit's tables.
    void* handle = ::dlopen(real->c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* reason = ::dlerror();
        return NotLoaded(reason ? reason : "unknown reason");
    }
    return {handle, S_OK, {}};
}
