/*
 * Decides whether a command line ends with a message or goes on as a request. TriageArguments
 * first has ParseArguments build a full argument vector with a program name in front and parse it.
 * It then acts on the start action. No arguments at all count as asking for usage, unregistering
 * removes the shell registration and every setting before saying so, and a file handed over by the
 * desktop is passed back untouched. Only for process options is the parsed request shown through
 * ShowRefusal. The usage text names the running executable and a readme in its folder.
 */
#include "CommandLineMessages.h"

#include "AppStrings.h"
#include "CommandLineInfo.h"
#include "ProgramPath.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "platform/ShellRegistration.h"

#include <wx/filename.h>

namespace command_line {

namespace {

// Three %s: program fills both the Usage and the Examples line, readmePath the last sentence.
wxString UsageText(const wxString& program, const wxString& readmePath)
{
    // Every example connects through a driver of this system: a SQLite file, a PostgreSQL
    // server and a data link file.
    return wxString::Format("Usage: %s\n"
                            "\t[-C \"File Name=<data link filename>\" or <connect string>]\n"
                            "\t[-f <filename to open>]\n"
                            "\t[-F <file list to load separated by pipe (|)>]\n"
                            "\t[-e <filename to open and execute>]\n"
                            "\t[-E <file list to load and execute separated by pipe (|)>]\n"
                            "\t[-i <input file> -o <output file> -d <delimiter> -q <auto-publish/export flag>]\n"
                            "\t\t\n"
                            "Examples: %s\n"
                            "\t-C \"File Name=</path/test.udl>\" -e \"</path/1.sql>\"\n"
                            "\t-C \"Provider=MSDASQL;Driver=SQLite3;Database=</path/test.db>\" "
                            "-F \"</path/1.sql|/path/2.sql>\"\n"
                            "\t-C \"Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=<Srvr>;Database=<DB>;"
                            "UID=<UID>;PWD=<PWD>\" -i \"</path/in.sql>\" -o \"</path/out.csv>\"\n"
                            "\n"
                            "Tip: Connection string may be copied from within the application by right\n"
                            "       clicking on the Schema View root node and choosing Connection String.\n"
                            "\n"
                            "More information can be found in %s.",
                            program, program, readmePath);
}

} // namespace

wxString UsageText()
{
    // For an executable at /opt/torvane/torvane this gives the name "torvane" and the readme path
    // "/opt/torvane/readme.htm".
    const wxFileName executable(ProgramPath());
    return UsageText(executable.GetFullName(), wxFileName(executable.GetPath(), "readme.htm").GetFullPath());
}

void ShowUsage()
{
    TVMessageBox(UsageText(), wxOK | wxICON_INFORMATION);
}

bool ShowRefusal(const CommandLineRequest& request)
{
    // Usage and Refused show something and return true, so the command line ends; Open returns
    // false and the caller goes on to open or run.
    switch (request.kind) {
    case CommandLineRequest::Usage:
        ShowUsage();
        return true;
    case CommandLineRequest::Refused:
        TVMessageBox(request.message, wxOK | request.icon);
        return true;
    case CommandLineRequest::Open:
        return false;
    }
    // Reached for any kind the switch does not list, which is treated as nothing shown.
    return false;
}

void ParseArguments(const std::vector<wxString>& args, CTorvaneCommandLineInfo& info)
{
    // A fixed name at index 0 shifts args[0] to index 1, where the parser expects the first
    // argument.
    std::vector<wxString> argv{wxString("torvane")};
    argv.insert(argv.end(), args.begin(), args.end());
    ParseCommandLine(info, static_cast<int>(argv.size()), argv.data());
}

Triage TriageArguments(const std::vector<wxString>& args, CTorvaneCommandLineInfo& info)
{
    ParseArguments(args, info);
    // Empty args bypass the parsed start action entirely, so a bare program start always shows the
    // usage.
    switch (args.empty() ? CTorvaneCommandLineInfo::ShowUsage : info.GetStartAction()) {
    case CTorvaneCommandLineInfo::Unregister:
        // Registration goes first, then every setting, and only then the message; the batch front
        // end maps Unregistered to a successful exit.
        CShellRegistration::Unregister();
        CSettingsStore::Get().DeleteAll();
        TVMessageBox(strings::kUnregistered, wxOK | wxICON_INFORMATION);
        return Triage::Unregistered;
    case CTorvaneCommandLineInfo::ShowUsage:
        ShowUsage();
        return Triage::Ended;
    case CTorvaneCommandLineInfo::ShellCommand:
        return Triage::ShellCommand;
    case CTorvaneCommandLineInfo::ProcessOptions:
        break;
    }
    // Only ProcessOptions gets here; a request that shows nothing is returned as Request for the
    // caller to open or run.
    return ShowRefusal(info.GetRequest()) ? Triage::Ended : Triage::Request;
}

} // namespace command_line
