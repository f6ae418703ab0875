#include "ShellOpen.h"

#include "ErrorText.h"

#include <wx/log.h>
#include <wx/process.h>
#include <wx/regex.h>
#include <wx/timer.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

inline constexpr const char* kDesktopOpener = "xdg-open";

bool IsExecutableFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program's path: as given when it holds a "/", else the first match on PATH; empty when
// there is none.
wxString ResolveProgram(const wxString& program)
{
    if (program.find('/') != wxString::npos)
        return IsExecutableFile(program.utf8_string()) ? program : wxString();
    wxString path;
    if (!program.empty() && wxGetEnv("PATH", &path)) {
        for (const wxString& dir : wxStringTokenize(path, ":", wxTOKEN_STRTOK)) {
            const wxString candidate = dir + "/" + program;
            if (IsExecutableFile(candidate.utf8_string()))
                return candidate;
        }
    }
    return wxString();
}

bool IsAddress(const wxString& target)
{
    static const wxRegEx scheme("^[A-Za-z][A-Za-z0-9+.-]*:", wxRE_EXTENDED);
    return scheme.Matches(target);
}

// Calls its action when it goes off.
class ActionTimer : public wxTimer {
public:
    std::function<void()> action;
    void Notify() override { action(); }
};

// The programs of one opening, tried in turn. Kept alive by the running program's exit watch
// and by the hand-over timer until the outcome is given.
class OpenRun : public std::enable_shared_from_this<OpenRun> {
public:
    OpenRun(wxString target, std::vector<OpenProgram> programs, OpenOutcome outcome)
        : m_target(std::move(target)), m_programs(std::move(programs)), m_outcome(std::move(outcome))
    {
    }

    void StartNext();
    void Exited(long pid, int status);

private:
    void Finish(const wxString& errorText);
    void Failed(const OpenProgram& program, const wxString& errorText);

    wxString m_target;
    std::vector<OpenProgram> m_programs;
    OpenOutcome m_outcome;
    size_t m_next = 0;
    long m_pid = 0;
    // A program that ends at once is reported while it is still being started, before its pid
    // is known; its status waits here until the start has returned.
    bool m_starting = false;
    std::optional<int> m_endedWhileStarting;
    bool m_finished = false;
    wxString m_error;
    bool m_openerError = false;
    ActionTimer m_handOver;
    std::shared_ptr<OpenRun> m_keepWhileTimed;
};

// Tells the run when its program exits, then goes.
class ExitWatch : public wxProcess {
public:
    explicit ExitWatch(std::shared_ptr<OpenRun> run) : m_run(std::move(run)) {}
    void OnTerminate(int pid, int status) override
    {
        const std::shared_ptr<OpenRun> run = std::move(m_run);
        delete this;
        run->Exited(pid, status);
    }

private:
    std::shared_ptr<OpenRun> m_run;
};

void OpenRun::Failed(const OpenProgram& program, const wxString& errorText)
{
    // The desktop opener's reason stands over a later browser's.
    if (m_openerError)
        return;
    m_error = errorText;
    m_openerError = program.desktopOpener;
}

void OpenRun::StartNext()
{
    while (m_next < m_programs.size()) {
        const OpenProgram& program = m_programs[m_next++];
        const wxString path = ResolveProgram(program.name);
        if (path.empty()) {
            Failed(program, kNoAssociation);
            continue;
        }
        const std::string file = path.utf8_string();
        const std::string argument = m_target.utf8_string();
        const char* const argv[] = {file.c_str(), argument.c_str(), nullptr};
        auto* watch = new ExitWatch(shared_from_this());
        m_starting = true;
        m_endedWhileStarting.reset();
        {
            // The launcher logs its own failure; the outcome carries ours.
            wxLogNull quiet;
            m_pid = wxExecute(argv, wxEXEC_ASYNC, watch);
        }
        m_starting = false;
        if (m_pid <= 0) {
            delete watch;
            Failed(program, GetLastErrorText());
            continue;
        }
        if (m_endedWhileStarting) {
            Exited(m_pid, *m_endedWhileStarting);
            return;
        }
        m_keepWhileTimed = shared_from_this();
        m_handOver.action = [this] { Finish(wxString()); };
        m_handOver.StartOnce(static_cast<int>(std::chrono::milliseconds(kHandOverTime).count()));
        return;
    }
    Finish(m_error.empty() ? wxString(kNoAssociation) : m_error);
}

void OpenRun::Exited(long pid, int status)
{
    if (m_starting) {
        m_endedWhileStarting = status;
        return;
    }
    if (m_finished || pid != m_pid)
        return;
    if (status == 0) {
        Finish(wxString());
        return;
    }
    const OpenProgram& program = m_programs[m_next - 1];
    Failed(program, program.desktopOpener ? DesktopOpenerErrorText(status) : wxString(kHandlerFailed));
    StartNext();
}

void OpenRun::Finish(const wxString& errorText)
{
    if (m_finished)
        return;
    m_finished = true;
    m_handOver.Stop();
    // The outcome may start another opening; this run goes once it is given.
    const std::shared_ptr<OpenRun> self = std::move(m_keepWhileTimed);
    OpenOutcome outcome = std::move(m_outcome);
    outcome(errorText);
}

} // namespace

wxString DesktopOpenerErrorText(int status)
{
    switch (status) {
    case 2: // the file is not there
        return wxString::FromUTF8(std::strerror(ENOENT));
    case 3: // no program for it, and no browser
        return kNoAssociation;
    case 4: // the program for it failed
        return kHandlerFailed;
    default:
        return "Errors occurred.";
    }
}

void OpenWithPrograms(const wxString& target, const std::vector<OpenProgram>& programs, OpenOutcome outcome)
{
    std::make_shared<OpenRun>(target, programs, std::move(outcome))->StartNext();
}

void ShellOpenFile(const wxString& target, OpenOutcome outcome)
{
    if (!IsAddress(target) && ::access(target.utf8_string().c_str(), F_OK) != 0) {
        wxString errorText = GetLastErrorText();
        outcome(errorText.empty() ? wxString("Errors occurred.") : errorText);
        return;
    }
    OpenWithPrograms(target, {{kDesktopOpener, true}}, std::move(outcome));
}
