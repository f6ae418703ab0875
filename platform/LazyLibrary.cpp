/*
 * Opens a named shared library at its first symbol lookup and then looks symbols up in it.
 * SearchFolders asks the loader, through dlinfo, for the search path of the object holding this
 * code. OpenTrusted walks that path, resolving links, and stops at the first copy that passes the
 * ownership checks of TrustedPlace.h, or at the first dlopen that fails. Symbol opens the library
 * only once, under call_once, and keeps the last error under the lock for Error().
 */
#include "LazyLibrary.h"

#include "TrustedPlace.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The folders the loader searches for a bare name opened from the object holding this code.
std::vector<std::string> SearchFolders()
{
    Dl_info info{};
    link_map* object = nullptr;
    // The address of this static places the lookup in whichever object holds this code.
    static const int here = 0;
    if (!dladdr1(&here, &info, reinterpret_cast<void**>(&object), RTLD_DL_LINKMAP) || !object)
        return {};
    Dl_serinfo size{};
    if (dlinfo(object, RTLD_DI_SERINFOSIZE, &size) != 0)
        return {};
    // The first dlinfo call gives only the size and count. The buffer's header must hold them
    // before the second call fills in the path list behind it.
    std::unique_ptr<char[]> buffer(new char[size.dls_size]);
    auto* paths = reinterpret_cast<Dl_serinfo*>(buffer.get());
    *paths = size;
    if (dlinfo(object, RTLD_DI_SERINFO, paths) != 0)
        return {};
    std::vector<std::string> folders;
    for (unsigned i = 0; i < paths->dls_cnt; ++i)
        folders.emplace_back(paths->dls_serpath[i].dls_name);
    return folders;
}

// The library of that name from the first trusted place that holds it; nullptr with the reason.
void* OpenTrusted(const char* soname, int flags, std::string& error)
{
    std::string passedOver;
    for (const std::string& folder : SearchFolders()) {
        const std::string candidate = folder + "/" + soname;
        char resolved[PATH_MAX];
        if (!::realpath(candidate.c_str(), resolved))
            continue;
        const std::string real = resolved;
        struct stat st {};
        std::string problem;
        if (::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            problem = real + " is not a regular file";
        if (problem.empty())
            problem = WhyOthersCanChangeFile(real, st);
        if (problem.empty())
            problem = WhyOthersCanChangeFolder(std::filesystem::path(real).parent_path());
        // A refused copy is noted, not fatal, so the final error can tell a missing library from
        // copies that were passed over.
        if (!problem.empty()) {
            passedOver += (passedOver.empty() ? "" : "; ") + problem;
            continue;
        }
        // A trusted copy that fails to load ends the search; no later folder is tried.
        if (void* handle = dlopen(real.c_str(), flags))
            return handle;
        const char* why = dlerror();
        error = why ? why : real;
        return nullptr;
    }
    error = std::string(soname) + ": cannot open shared object file: " +
            (passedOver.empty() ? std::string("No such file or directory") : "passed over " + passedOver);
    return nullptr;
}

} // namespace

void* CLazyLibrary::Symbol(const char* name)
{
    std::call_once(m_opened, [this] {
        std::string error;
        m_handle = OpenTrusted(m_soname, RTLD_NOW | (m_global ? RTLD_GLOBAL : RTLD_LOCAL), error);
        if (!m_handle) {
            std::lock_guard<std::mutex> hold(m_lock);
            m_error = error;
        }
    });
    // Reading m_handle without the lock is ordered by call_once: its writes happen before every
    // later return from it.
    if (!m_handle)
        return nullptr;
    std::lock_guard<std::mutex> hold(m_lock);
    // Clears any stale loader error so the dlerror after dlsym reports only this lookup.
    dlerror();
    void* symbol = dlsym(m_handle, name);
    if (!symbol) {
        const char* error = dlerror();
        m_error = error ? error : name;
    } else {
        m_error.clear();
    }
    return symbol;
}

std::string CLazyLibrary::Error()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_error;
}
