#include "ProcessStart.h"

#include "CommandLineBatchRun.h"
#include "StopSignalWatch.h"
#include "platform/MessageBox.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace process_start {

namespace {

void IgnoreSignal(int) {}

// The class library without its windows, for a start without a display.
class CConsoleApp : public wxAppConsole {
public:
    int OnRun() override { return 0; }
};

// The library's reports, and the settings store's (a change that cannot be kept, a file or lines
// it did not read), reach standard error as the run's own messages do: without the library's
// time stamp and level.
class CMessageRoutineLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level > wxLOG_Message)
            return;
        TVMessageBox(msg, wxOK | (level <= wxLOG_Error    ? wxICON_STOP
                                  : level == wxLOG_Warning ? wxICON_EXCLAMATION
                                                           : wxICON_INFORMATION));
    }
};

} // namespace

void OpenStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number, which is fd.
        const int opened = open("/dev/null", O_RDWR);
        if (opened > 2)
            close(opened);
    }
}

// A handler that does nothing rather than SIG_IGN, because an ignored signal stays ignored in
// the programs this one starts, and a caught one does not.
void SurviveClosedPipes()
{
    struct sigaction action {};
    action.sa_handler = IgnoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

int RunWithoutDisplay(int argc, char** argv)
{
    // Before any thread exists, so that every thread leaves the stop signals to the watch, and
    // before any file is opened, so that a stop signal ends even a start held by one.
    CStopSignalWatch watch(CCommandLineBatchRun::kStopGrace, CCommandLineBatchRun::kFailed);
    // The window application object is never made here: wxTheApp, which presumes one, is not used.
    auto* app = new CConsoleApp;
    wxAppConsole::SetInstance(app);
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk())
        return CCommandLineBatchRun::kFailed;
    delete wxLog::SetActiveTarget(new CMessageRoutineLog);
    std::vector<wxString> args;
    for (int i = 1; i < app->argc; ++i)
        args.push_back(app->argv[i]);
    return CCommandLineBatchRun::Main(args, watch);
}

} // namespace process_start
