// The part of a query window's run that its worker threads share with it: the run's flags, the
// output buffers, the error tags, the queue of batches and the files of a save run. Workers
// hold it by shared_ptr and never the window, so a worker that outlives its window finishes on
// state it still owns.
//
// Every operation may be called from any thread and takes the state's lock itself; the flags are
// atomics read without it. Under the lock text is only copied: nothing here waits on the window.
#pragma once

#include "ado/Ado.h"
#include "FrameMailbox.h"
#include "MessagesBuffer.h"
#include "SaveOptions.h"
#include "TextOutputQueue.h"

#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The longest a worker waits for a cancel that does not finish (a provider whose Cancel hangs).
inline constexpr std::chrono::milliseconds kCancelWaitLimit{5000};

// Why the window neither runs nor reads the catalog: a request it stopped still waits at the
// data source on its connection.
inline constexpr const char* kConnectionStillInUse =
    "A stopped request still waits at the data source; try again once it ends";

// A batch waiting to run: its text as the splitter cut it (UTF-8, as it goes to the driver: a
// long script waits in the queue at its own size), and the editor character position of its
// first non-blank character.
struct CQueuedBatch {
    std::string text;
    long position = 0;
};

class CQueryRunState {
public:
    explicit CQueryRunState(std::shared_ptr<CFrameMailbox> mailbox) : m_pMailbox(std::move(mailbox)) {}
    CQueryRunState(const CQueryRunState&) = delete;
    CQueryRunState& operator=(const CQueryRunState&) = delete;

    // Posted and sent messages to the window.
    CFrameMailbox& Mailbox() const { return *m_pMailbox; }

    // ---- The run and the search ----

    // A run starts: its buffers and queue emptied, its stop, cancel and error flags cleared, the
    // connection it executes on noted for cancelling.
    void BeginRun(const ado::ConnectionPtr& connection);
    // The run has ended: no cancel is in progress and its connection is let go.
    void EndRun();
    bool IsExecuting() const { return m_bExecuting != 0; }
    // A Find in Files search of the window is under way; it stops on RequestStop as a run does.
    void BeginSearch();
    void EndSearch();
    bool IsSearching() const { return m_bFindInFiles != 0; }
    // The one answer to "is the window busy": a run or a search is under way.
    bool IsBusy() const { return m_bExecuting != 0 || m_bFindInFiles != 0; }

    // A run was ended without waiting for its statement, which the driver did not give back
    // (a wait that its cancel does not reach). Until the statement has returned, its worker
    // finds the stop flag set, and the window starts neither a run nor a search (which would
    // clear the flag).
    void HoldConnection()
    {
        m_bConnectionHeld = 1;
        m_bStop = 1;
        m_textTaken.notify_all();
    }
    void ReleaseConnection()
    {
        m_bConnectionHeld = 0;
        m_bStop = 0;
    }
    bool IsConnectionHeld() const { return m_bConnectionHeld != 0; }

    // The schema pane reads the catalog on the window's connection, on a worker thread, for as
    // long as a copy of the returned lease lives; a read the user stopped keeps its lease until
    // it has returned from the data source, after the pane has let it go. Any thread.
    std::shared_ptr<const void> LeaseForCatalogRead();
    // A catalog read has the connection: no run starts meanwhile.
    bool IsCatalogReadOut() const { return *m_pCatalogReads > 0; }

    void RequestStop()
    {
        m_bStop = 1;
        m_textTaken.notify_all();
    }
    void ClearStop() { m_bStop = 0; }
    bool IsStopRequested() const { return m_bStop != 0; }
    // The stop flag itself, for the loops that look at it while they work.
    const std::atomic<int>& StopFlag() const { return m_bStop; }

    void SetCancelling(bool cancelling) { m_bCancelling = cancelling; }
    bool IsCancelling() const { return m_bCancelling != 0; }
    void SetSplitterRunning(bool running) { m_bSplitterRunning = running; }
    bool IsSplitterRunning() const { return m_bSplitterRunning != 0; }
    // A batch of the run failed.
    void MarkErrors() { m_bErrors = 1; }
    void ClearErrors() { m_bErrors = 0; }
    bool HasErrors() const { return m_bErrors != 0; }
    // The window is closing: workers and late messages find nothing to start.
    void SetClosing(bool closing)
    {
        m_bClosing = closing;
        m_textTaken.notify_all();
    }
    bool IsClosing() const { return m_bClosing != 0; }
    // The grid worker makes a results grid: false when the run already has limit grids.
    bool CountResultGrid(int limit)
    {
        int made = m_nResultGrids.load();
        while (made < limit)
            if (m_nResultGrids.compare_exchange_weak(made, made + 1))
                return true;
        return false;
    }

    // ---- Output ----

    // A piece of output for the buffer of the mode (the text output in text and save mode, else
    // the messages), "\n\n" before it when the buffer already holds something.
    void AppendOutput(bool textOutput, const wxString& text);
    void AppendMessages(const wxString& text) { AppendOutput(false, text); }
    // A new error tag for text, recorded with the start of its batch and added to the buffer of
    // the mode; returns the tag.
    wxString AppendError(bool textOutput, const wxString& text, long batchStart);
    // A worker's piece of text output in UTF-8, appended as it stands. The text output is kept
    // in UTF-8, as the results view holds it: a byte per character of most output, and no
    // conversion on the way. While a reader follows the text output and has more than a few
    // megabytes of it still to take, the worker waits here until the reader takes it, the run
    // is stopped or the window closes: a run's text is then held twice only that far.
    void AppendTextOutput(std::string text);
    // Storage for a worker's next piece of text output, empty with room for bytes: that of a
    // piece the reader has put into its view where one is kept.
    std::string TextOutputStorage(size_t bytes);
    // The reader has put a piece of text output it took into its view: while it follows the
    // output, the storage may serve a later piece.
    void RecycleTextOutput(std::string storage);
    // A reader (the results view) takes the text output as it comes, or no longer does.
    void FollowTextOutput(bool following);
    // What the buffer of the mode holds that the reader has not shown yet, in the order written,
    // its cursor moved on; empty when nothing new shows. The text output is taken out of its
    // buffer (all but its last character, by which the writers still see that something was
    // written); the messages stay whole, to be shown again when a grid gives way to them.
    // Cursors on the text output count bytes, on the messages characters.
    std::vector<COutputPiece> TakeNewOutput(bool textOutput, COutputCursor& cursor);
    // The text output written past position (in bytes), position moved to its end (a reader
    // that never takes the text, such as the command-line run's writer).
    std::string ReadTextOutputFrom(size_t& position) const;
    wxString CopyMessages() const;
    wxString CopyTextOutput() const;
    bool HasMessages() const;
    bool IsOutputEmpty(bool textOutput) const;
    void ClearOutput(bool messages, bool textOutput);

    // ---- Error tags ----

    void ResetErrorTags();
    bool HasErrorTags() const;
    std::vector<CErrorTagEntry> ErrorTags() const;
    // Error navigation, as CErrorTagList's cursor moves.
    std::optional<CErrorTagEntry> NextErrorTag();
    std::optional<CErrorTagEntry> PreviousErrorTag();
    long FindErrorTag(const wxString& tag);

    // ---- Batches ----

    void QueueBatch(CQueuedBatch batch);
    // The queue becomes batches, at once.
    void ReplaceBatches(std::vector<CQueuedBatch> batches);
    std::optional<CQueuedBatch> TakeBatch();
    bool HasQueuedBatches() const;
    void DropBatches();

    // ---- A save run ----

    // A save run starts: no result set saved, no files for its export step.
    void BeginSaveRun();
    int SavedResultSets() const;
    // A result set was saved: counted and reported in the text output. A delimited file that
    // goes to a spreadsheet afterwards is noted for the export step, with its field count.
    void CountSavedResultSet(const wxString& report, const std::string& excelFile, long columnCount);
    CExportStepFiles ExportStep() const;
    // Changes the export step's files under the lock.
    void UpdateExportStep(const std::function<void(CExportStepFiles&)>& change);

    // ---- The running statement ----

    // The connection a run executes on, so that cancelling and closing can reach the statements
    // a worker runs itself: none of their recordsets exists before the statement returns.
    void SetRunningConnection(const ado::ConnectionPtr& connection);
    // Cancel on every statement of the running connection, if any.
    void CancelRunningStatement();

    // A cancel goes out to the connection. It reaches whatever statement runs when it arrives,
    // also one that started after it was meant, so no statement starts until every cancel that
    // went out is done (at the server, too, as a cancel that has returned was delivered).
    void BeginCancelOut();
    void EndCancelOut();
    bool IsCancelOut() const;
    // Waits until no cancel goes out, at most limit.
    void WaitForCancelsOut(std::chrono::milliseconds limit = kCancelWaitLimit) const;

private:
    const std::shared_ptr<CFrameMailbox> m_pMailbox;

    std::atomic<int> m_bExecuting{0};
    std::atomic<int> m_bFindInFiles{0};
    std::atomic<int> m_bStop{0};
    std::atomic<int> m_bCancelling{0};
    std::atomic<int> m_bSplitterRunning{0};
    std::atomic<int> m_bErrors{0};
    std::atomic<int> m_bClosing{0};
    std::atomic<int> m_bConnectionHeld{0};
    // Catalog reads out, counted by their leases, which may outlive this state.
    const std::shared_ptr<std::atomic<int>> m_pCatalogReads = std::make_shared<std::atomic<int>>(0);
    // Results grids made in the run (the window clears its grids as a run begins).
    std::atomic<int> m_nResultGrids{0};

    // Guards the buffers, the error tags, the batch queue and the save run's files.
    mutable std::mutex m_csOutput;
    wxString m_strMessages;
    // The text output the results view has yet to take, in UTF-8.
    CTextOutputQueue m_textOutput;
    // A reader follows the text output; the worker waits on m_textTaken while it is far behind.
    bool m_bTextFollowed = false;
    std::condition_variable m_textTaken;
    CErrorTagList m_errorList;
    std::deque<CQueuedBatch> m_batchQueue;
    // Result sets the save worker wrote in the current Execute and Save As run.
    int m_nSavedResultSets = 0;
    CExportStepFiles m_exportStep;

    mutable std::mutex m_csStatement;
    ado::ConnectionPtr m_pRunningConnection;
    int m_nCancelsOut = 0;
    mutable std::condition_variable m_cancelsDone;
};
