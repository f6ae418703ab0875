// The private messages of a query window, each with the payload it carries. Workers post the
// ends of their work and send requests the window must answer before they go on; the window
// registers one handler per message on its mailbox (FrameMailbox.h).
//
// A payload is copied into the queued call, so a posted message owns what it carries. Pointers
// in a payload are valid while the worker waits for the answer: they only appear in sent
// messages. The grid worker posts, but for the grids it waits on now and then.
#pragma once

#include <cstdint>
#include <memory>

// Tells the messages apart in the mailbox.
using MessageId = unsigned int;
// What the window answers a sent message: 0 when done, -1 when not, or the message's own value.
using MessageAnswer = intptr_t;

struct CCancelTicket;
struct CQueuedBatch;
class CGridStore;

enum : MessageId {
    kBatchSplitDoneId = 1,
    kGridBatchDoneId,
    kTextBatchDoneId,
    kSaveBatchDoneId,
    kCancelDoneId,
    kCreateResultGridId,
    kSetGridRowsId,
    kSetGridRedrawId,
    kExecuteBatchId,
    kExecuteCompleteId,
};

// Posted by the splitter when it has queued every batch (or failed); runSerial tells a late
// message of an earlier run from the current run's.
struct CBatchSplitDone {
    static constexpr MessageId kId = kBatchSplitDoneId;
    bool failed = false;
    long runSerial = 0;
};

// Posted by a batch's worker as its last act, with whether the batch reported an error.
template <MessageId Id>
struct CBatchDone {
    static constexpr MessageId kId = Id;
    bool failed = false;
};
using CGridBatchDone = CBatchDone<kGridBatchDoneId>;
using CTextBatchDone = CBatchDone<kTextBatchDoneId>;
using CSaveBatchDone = CBatchDone<kSaveBatchDoneId>;

// Posted by the cancel thread once Cancel returned and the stop flag is set; ticket tells the
// run it was meant for.
struct CCancelDone {
    static constexpr MessageId kId = kCancelDoneId;
    std::shared_ptr<CCancelTicket> ticket;
};

// Posted by the connection's listener when an asynchronous open completed; the completions
// themselves wait in the listener.
struct CExecuteComplete {
    static constexpr MessageId kId = kExecuteCompleteId;
};

// Sent by the splitter: start this first batch of the run. Answer 0 when started, -1 when not.
struct CExecuteBatchRequest {
    static constexpr MessageId kId = kExecuteBatchId;
    const CQueuedBatch* batch = nullptr;
};

// Posted (now and then sent) by the grid worker for each result set with fields: the store it
// has made and fills from now on, for a new hidden grid of the run with this many columns (the
// row header included). The worker has already counted it against the run's 1,500 grids.
// Answer 0.
struct CCreateResultGrid {
    static constexpr MessageId kId = kCreateResultGridId;
    int columns = 0;
    std::shared_ptr<CGridStore> grid;
};

// Posted by the grid worker: give the grid of this store this many rows (the header row
// included). growthFailed: making room for rows failed, the grid keeps those written and the
// window turns the grid commands off; the worker reports the failure itself. columnsSized: a
// grid whose rows all came before its columns were sized has them sized now; the window takes
// this as the CSetGridRedraw that turns redraw on, so that a short result costs the window one
// message instead of three.
struct CSetGridRows {
    static constexpr MessageId kId = kSetGridRowsId;
    int rows = 0;
    std::shared_ptr<const CGridStore> grid;
    bool growthFailed = false;
    bool columnsSized = false;
};

// Posted by the grid worker around the sizing of a grid's columns: redraw off, then on again
// with the columns sized from the widths the worker measured. Nothing waits for the window's
// answer; the message holds the grid's store, so that it names no other grid once it arrives.
struct CSetGridRedraw {
    static constexpr MessageId kId = kSetGridRedrawId;
    bool redraw = false;
    std::shared_ptr<const CGridStore> grid;
};
