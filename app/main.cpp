// The program a person starts. It only looks for a display and becomes, through exec (the same
// process, so signals, pid and exit status are unchanged), one of the two programs beside it: the
// window program with a display, the command-line batch run without one. It needs nothing but the
// C library, so that neither start waits for libraries the other one needs.
#include "DisplayCheck.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int, char** argv)
{
    const char* name = process_start::HaveDisplay() ? "torvane-window" : "torvane-batch";
    // The other program's path: beside this program's own file, wherever it was started from.
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    const void* slash = n > 0 && static_cast<size_t>(n) < sizeof path ? memrchr(path, '/', static_cast<size_t>(n)) : nullptr;
    const size_t folder = slash ? static_cast<size_t>(static_cast<const char*>(slash) - path) + 1 : 0;
    if (folder + std::strlen(name) >= sizeof path) {
        std::fprintf(stderr, "torvane: the program's path is too long\n");
        return 1;
    }
    std::strcpy(path + folder, name);
    execv(path, argv);
    std::fprintf(stderr, "%s: %s\n", path, std::strerror(errno));
    return 1;
}
