/*
 * Judges, from stat results, whether someone other than root or the effective user could change a
 * file or folder. An entry passes when root or the effective user owns it and neither group nor
 * others may write it. A folder above may be writable by others when it is sticky. The folder
 * check walks from the folder up to the root and stops at the first problem it finds.
 */
#include "TrustedPlace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

namespace {

// writableWhenSticky: a folder above, where a sticky bit keeps others from renaming our entries.
std::string OthersCanChange(const std::string& path, const struct stat& st, bool writableWhenSticky)
{
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return fmt::format("{} belongs to another user (uid {})", path, st.st_uid);
    const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // Group or other write is excused only for a sticky folder above. A folder with mode 1777
    // passes as a parent but fails as the folder itself.
    if (othersWrite && !(writableWhenSticky && (st.st_mode & S_ISVTX)))
        return fmt::format("{} can be written by users other than its owner (mode {:04o})", path,
                           st.st_mode & 07777);
    return {};
}

} // namespace

std::string WhyOthersCanChangeFile(const std::string& path, const struct stat& st)
{
    return OthersCanChange(path, st, false);
}

std::string WhyOthersCanChangeFolder(const std::string& folder)
{
    std::filesystem::path at(folder);
    // own is true only on the first pass, the folder itself; every pass after it checks a parent.
    for (bool own = true;; own = false) {
        struct stat st {};
        // A folder that cannot be statted is reported with the system's error text.
        if (::stat(at.c_str(), &st) != 0)
            return fmt::format("{}: {}", at.string(), std::strerror(errno));
        std::string problem = OthersCanChange(at.string(), st, !own);
        if (!problem.empty() || at == at.root_path())
            return problem;
        at = at.parent_path();
    }
}
