// The messages that end a command line before anything is opened or run: the usage text and the
// refusals of the options, and the one triage of a command line that shows them. The same with a
// display (message boxes) and without one (standard error), so that both front ends say the
// same. Main thread; nothing throws.
#pragma once

#include "TorvaneCommandLineInfo.h"

#include <wx/string.h>

#include <vector>

namespace command_line {

// The usage text: the options, and examples that work here. It names the program by its
// executable's file name and the readme beside it.
wxString UsageText();

// Shows the usage text with the information icon.
void ShowUsage();

// Shows what ends a request that is the usage text or a refusal, and says whether it was one; a
// request that opens or runs something shows nothing.
bool ShowRefusal(const CommandLineRequest& request);

// Parses the program's arguments (without its own name) into info.
void ParseArguments(const std::vector<wxString>& args, CTorvaneCommandLineInfo& info);

// Where a command line goes once it is triaged.
enum class Triage {
    Ended,        // the usage text or a refusal was shown
    Unregistered, // the program's shell registration and settings are gone, and it said so
    ShellCommand, // a file handed over by the desktop
    Request,      // info.GetRequest() opens or runs something
};
// Parses args into info and deals with what ends a command line before anything is opened:
// the usage text (also for no arguments at all), the refusals and unregistering.
Triage TriageArguments(const std::vector<wxString>& args, CTorvaneCommandLineInfo& info);

} // namespace command_line
