// The pace of the idle-time command updates while query windows run: each pass of the event
// loop sends an update event for every menu item, tool and pane, which at the end of each of a
// script's many short batches costs more than the batch itself. While any run holds a
// CRunUpdateInterval those updates come at most every kInterval; once the last one goes they
// follow every pass again. What a run changes that a person must see at once (Execute and
// Cancel at its end, the status panes) it updates itself.
//
// UI thread only. Nothing here fails.
#pragma once

#include <chrono>

class CRunUpdateInterval {
public:
    static constexpr std::chrono::milliseconds kInterval{50};

    CRunUpdateInterval();
    ~CRunUpdateInterval();
    CRunUpdateInterval(const CRunUpdateInterval&) = delete;
    CRunUpdateInterval& operator=(const CRunUpdateInterval&) = delete;
};
