/*
 * Quotes text for /bin/sh and runs a command through popen, collecting its whole output and its
 * exit status.
 */
#include "ShellCommand.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace torvane::test {

std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CommandOutput RunShellCommand(const std::string& command)
{
    CommandOutput result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    result.ran = true;
    std::array<char, 65536> block;
    for (size_t got; (got = std::fread(block.data(), 1, block.size(), pipe)) > 0;)
        result.out.append(block.data(), got);
    const int status = pclose(pipe);
    // A command ended by a signal, or a failed pclose, gives -1.
    result.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace torvane::test
