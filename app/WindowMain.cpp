// The window program: the whole application, started by the program when there is a display.
#include "ProcessStart.h"
#include "TorvaneApp.h"

#include <wx/init.h>

wxIMPLEMENT_APP_NO_MAIN(CTorvaneApp);

int main(int argc, char** argv)
{
    process_start::OpenStandardDescriptors();
    process_start::SurviveClosedPipes();
    if (process_start::HaveDisplay())
        return wxEntry(argc, argv);
    return process_start::RunWithoutDisplay(argc, argv);
}
