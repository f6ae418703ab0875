#include "OpenAddress.h"

#include "ShellOpen.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <string>

bool OpenAddress(const wxString& address, wxString& errorText)
{
    if (ShellOpenFile(address, errorText))
        return true;
    // A child that cannot start the browser would not say so: it is looked up first.
    wxString path, browser;
    if (!wxGetEnv("PATH", &path) || !wxFindFileInPath(&browser, path, kBrowserProgram))
        return false;
    // The address goes to the browser as its one argument, however it is spelt.
    wxLogNull quiet;
    const std::string program = browser.utf8_string();
    const std::string argument = address.utf8_string();
    const char* const argv[] = {program.c_str(), argument.c_str(), nullptr};
    return wxExecute(argv, wxEXEC_ASYNC) > 0;
}
