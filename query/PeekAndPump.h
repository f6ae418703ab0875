// Keeps the user interface alive inside a long loop on the UI thread (Find in Files, the schema
// search): handles what is waiting, then the idle work.
#pragma once

// False when the program is ending: the caller stops its loop. A call made while events are
// already being handled inside another such call does nothing and returns true.
// Without idle, only the waiting events are handled (the caller runs the idle work less often).
bool PeekAndPump(bool idle = true);

// PeekAndPump for a loop that may itself have been started from the handling of another pumping
// loop: since a yield does not nest, the waiting events are then dispatched here. False when the
// program is ending.
bool PumpLongLoop(bool idle = true);

// For a loop that waits for a worker using what a command could reach (the window's connection):
// lets painting, sizing, focus changes, timers and posted calls through, and holds keys, clicks
// and commands back until the next pump that takes them; no idle work. Inside another pumping
// loop it handles nothing (a yield does not nest). False when the program is ending.
bool PumpWithoutInput();
