// The program. Without a display it runs the command-line batch run itself, with the data layer
// and the console half of the class library only; with one it becomes the window program beside
// it, so that a batch run never waits for the window toolkit's libraries to load.
#include "ProcessStart.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kWindowProgram = "torvane-window";

// The window program's path: beside this program's own file, wherever it was started from.
std::string WindowProgramPath()
{
    std::string self(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (n <= 0)
        return kWindowProgram;
    self.resize(static_cast<size_t>(n));
    return self.substr(0, self.rfind('/') + 1) + kWindowProgram;
}

} // namespace

int main(int argc, char** argv)
{
    process_start::OpenStandardDescriptors();
    process_start::SurviveClosedPipes();
    if (!process_start::HaveDisplay())
        return process_start::RunWithoutDisplay(argc, argv);
    const std::string window = WindowProgramPath();
    execv(window.c_str(), argv);
    std::fprintf(stderr, "%s: %s\n", window.c_str(), std::strerror(errno));
    return 1;
}
