// The wait of a query window for its connection while a driver keeps the open (or the first
// reads on the new connection) waiting: a quick attempt shows nothing and costs nothing; a longer
// one keeps every window of the program painting; after a moment the window with "&Stop" (and
// Esc) shows, and closes by itself once the attempt is over. The program's windows take no input
// meanwhile: the window being opened is not there yet, and nothing else may start beside it.
// UI thread only.
#pragma once

#include "common/StopWaitDlg.h"
#include "querycore/ConnectionAttempt.h"

#include <memory>

// The window's text while it waits.
inline constexpr const char* kConnectionWaitText = "Establishing new connection...";
inline constexpr const char* kConnectionWaitStop = "&Stop";

class CConnectionWaitDlg : public CStopWaitDlg {
public:
    CConnectionWaitDlg(wxWindow* parent, const std::shared_ptr<CConnectionAttempt>& attempt);

    // True once the attempt is over; false when the user stopped the wait (the attempt is then
    // abandoned and closes its connection on its own).
    static bool Wait(wxWindow* parent, const std::shared_ptr<CConnectionAttempt>& attempt);
};
