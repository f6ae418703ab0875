// The command-line batch run without a display, started by the program (torvane) in its place:
// the data layer and the console half of the class library only, no window toolkit.
#include "ProcessStart.h"

int main(int argc, char** argv)
{
    process_start::OpenStandardDescriptors();
    process_start::SurviveClosedPipes();
    return process_start::RunWithoutDisplay(argc, argv);
}
