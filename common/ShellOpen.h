// Opening a file, folder or address with the desktop's opener (xdg-open), or with a browser
// program, without blocking the window: the programs run one after another, each with the
// target as its one argument (no shell, so nothing in the target is taken as a command), and
// the outcome comes back once a program has taken the target or every one has failed.
//
// A program has taken the target when it exits with status 0, or when it is still running after
// kHandOverTime: an opener that starts the handler itself (the desktop without a session
// service) runs as long as the browser it started, and what that browser's exit says later is
// no longer about this opening. The time is long, so that an opener slowed by a loaded machine
// still has its failure told.
//
// Thread: the window thread (the exit statuses arrive through its event loop). Errors: none
// thrown; a failure comes to the outcome as its text.
#pragma once

#include <wx/string.h>

#include <chrono>
#include <functional>
#include <vector>

// Texts of a failure, as the outcome gives them.
inline constexpr const char* kNoAssociation = "There is no application associated with the given file name extension.";
inline constexpr const char* kHandlerFailed = "The application associated with it failed to open it.";

inline constexpr std::chrono::seconds kHandOverTime{120};

// Called once: errorText empty when a program took the target. Called before the opening
// function returns when nothing could start (no such file, no opener on PATH).
using OpenOutcome = std::function<void(const wxString& errorText)>;

// One way to open the target: a program found on PATH, given the target as its argument.
struct OpenProgram {
    wxString name;
    // True for the desktop's opener, whose exit status tells why it failed; its failure is the
    // one reported when later programs fail too.
    bool desktopOpener = false;
};

// Runs the programs in order until one takes target; a program not on PATH is skipped.
void OpenWithPrograms(const wxString& target, const std::vector<OpenProgram>& programs, OpenOutcome outcome);

// A file or folder (a path), or an address ("scheme:..."), with the desktop's opener. A path
// that does not exist fails at once with the system's text for it; so does a missing opener
// (kNoAssociation).
void ShellOpenFile(const wxString& target, OpenOutcome outcome);

// The text for the desktop opener's exit status.
wxString DesktopOpenerErrorText(int status);
