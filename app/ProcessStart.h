// What the entry points of the program do before anything else: the standard descriptors and
// broken pipes made safe, and the run without a display. The program a person starts (torvane)
// only looks for a display and hands the start to one of two programs beside it: the window
// program (torvane-window), which links the whole application, or the command-line batch run
// (torvane-batch), which loads no window toolkit.
//
// Thread: the main thread, before any other exists.
#pragma once

#include "DisplayCheck.h"

namespace process_start {

// A descriptor among 0-2 that the caller left closed (2>&-) would be handed to the next file or
// socket opened, and what is meant for standard error would be written into it (into a
// database connection, say): each is opened on /dev/null first.
void OpenStandardDescriptors();

// A reader of standard error or output that has gone away (torvane ... 2>&1 | head -1) must not
// end a run that still has batches to run and files to write: a write there then only fails.
void SurviveClosedPipes();

// The command-line batch run without a display, on the class library's console half; returns
// the process's exit status.
int RunWithoutDisplay(int argc, char** argv);

} // namespace process_start
