// Shell commands that tests run to check the program's files with other tools (unzip, grep, the
// PDF tools): an argument quoted for the shell, and what a command prints. Any thread.
#pragma once

#include <string>

namespace torvane::test {

// The text as one argument of /bin/sh, in single quotes.
std::string ShellQuoted(const std::string& text);

struct CommandOutput {
    bool ran = false;  // false when no shell could be started
    int status = -1;   // the exit status, or -1 when the command did not exit
    std::string out;   // its standard output, whole
};

// Runs the command line through /bin/sh and reads its standard output until it ends.
CommandOutput RunShellCommand(const std::string& command);

} // namespace torvane::test
