/*
 * Joins the running executable's folder with the started program's name.
 */
#include "ProgramPath.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

wxString ProgramPath()
{
    return wxFileName(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath(), "torvane").GetFullPath();
}
