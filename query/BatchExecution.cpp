/*
 * Runs the SQL of a query window. It takes the selection or the whole editor text and starts it as
 * one batch, or hands it to a splitter thread that queues the batches and sends the first one back
 * to the UI thread. A batch is opened asynchronously on the connection and picked up in
 * OnExecuteComplete, or runs on a worker thread chosen by output mode (save, text or grids).
 * Workers and the splitter reach the window only through the run state's mailbox, whose handlers
 * the constructor installs. A run serial and a cancel ticket, both renewed by each ExecuteQuery,
 * let the handlers ignore late messages of earlier runs.
 */
#include "BatchExecution.h"
#include "editor/TorvaneDoc.h"
#include "querycore/OutputMode.h"
#include "RunViewState.h"
#include "TVStatusBar.h"
#include "WindowConnection.h"

#include "common/CommandIds.h"
#include "common/ErrorText.h"
#include "common/OpenFailureBox.h"
#include "common/TextPositions.h"
#include "editor/QryView.h"
#include "querycore/BatchFlow.h"
#include "querycore/BatchSplitter.h"
#include "querycore/ExportResultsWorker.h"
#include "querycore/PageFileUsage.h"
#include "querycore/SaveWorker.h"
#include "querycore/TextWorker.h"
#include "QueryHost.h"
#include "QueryKeyRouting.h"
#include "ResultsGrids.h"

#include "common/ItemComboBoxEx.h"

#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/utils.h>

#include <optional>

namespace {

const char* const kNoSqlText = "Unable to retrieve SQL text. An unknown error has occurred.";
const char* const kErrorsOccurred = "Errors occurred.";
// Batches longer than this many UTF-8 bytes get a busy cursor and a wait message while they start.
constexpr size_t kLongBatch = 25000;

// The splitter thread: the batches of the text into the queue, the first one started on the
// UI thread (which it waits for), then CBatchSplitDone with the run's serial.
void SplitBatchesThreadProc(std::shared_ptr<CQueryRunState> state, std::string text, std::string separator,
                            long origin, bool textOutput, long runSerial)
{
    // failed is set only for an exception while no stop is requested; after a stop, an exception
    // only drops the queued batches.
    bool failed = false;
    try {
        std::vector<Batch> batches = BatchSplitter(separator).Split(text, &state->StopFlag());
        std::vector<CQueuedBatch> queued;
        // After a stop nothing is queued: ReplaceBatches gets an empty list.
        if (!state->IsStopRequested()) {
            queued.reserve(batches.size());
            for (Batch& batch : batches)
                queued.push_back({std::move(batch.text), origin + batch.position});
        }
        state->ReplaceBatches(std::move(queued));
        std::optional<CQueuedBatch> first;
        if (!state->IsStopRequested())
            first = state->TakeBatch();
        if (first && !state->IsStopRequested())
            state->Mailbox().Send(CExecuteBatchRequest{&*first});
    } catch (...) {
        if (!state->IsStopRequested()) {
            failed = true;
            state->AppendOutput(textOutput, "Errors occurred in query processing.");
        } else {
            state->DropBatches();
        }
    }
    // The done message is posted only after WaitForCancelDone returns.
    WaitForCancelDone(*state);
    state->Mailbox().Post(CBatchSplitDone{failed, runSerial});
}

} // namespace

// Waits at most 200 ms for the thread, then drops it whether or not it ended; a null pointer is
// left alone.
void CBatchExecution::Reap(std::unique_ptr<CWorkerThread>& thread)
{
    if (thread) {
        thread->Wait(std::chrono::milliseconds(200));
        thread.reset();
    }
}

CBatchExecution::CBatchExecution(IRunWindow& window, std::shared_ptr<CQueryRunState> run,
                                 CWindowConnection& connection, COutputMode& output)
    : m_window(window), m_pRun(std::move(run)), m_run(*m_pRun), m_connection(connection), m_output(output),
      m_transactions(window.GetRunWindow(), connection, m_view,
                     [this](const wxString& text) { SetMainStatusText(text); },
                     [this] { return ReleaseHeldConnection(); }),
      m_text(window, m_run, m_view, output, connection),
      m_timer(m_view, connection, window.GetQueryStatusBar(), [this] { OnTimer(); }),
      m_loop(m_run, [this] { return m_fnPageFileUsage(); }), m_pCancelTicket(std::make_shared<CCancelTicket>())
{
    ResetPaneTexts();
    BindWindowEvents(true);
    m_cancelGrace.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnCancelGrace(); });

    CFrameMailbox& mailbox = m_run.Mailbox();
    mailbox.SetHandler<CExecuteBatchRequest>([this](const CExecuteBatchRequest& request) -> MessageAnswer {
        // A batch the splitter sent after the run was stopped or ended is not started.
        if (!m_run.IsExecuting() || m_view.m_bFinishing || m_run.IsStopRequested())
            return -1;
        return ExecuteBatch(*request.batch) ? 0 : -1;
    });
    mailbox.SetHandler<CBatchSplitDone>([this](const CBatchSplitDone& done) -> MessageAnswer {
        // runSerial goes up once per run, so a done message carrying an older serial is dropped
        // before it can touch this run's splitter thread.
        if (done.runSerial != m_nRunSerial)
            return 0; // the splitter of a run that ended already
        Reap(m_view.m_pSplitterThread);
        m_run.SetSplitterRunning(false);
        if (!m_run.IsExecuting() || m_view.m_bFinishing)
            return 0;
        // A batch under way ends the run (or goes on) when it ends.
        if (m_bBatchInFlight) {
            if (done.failed)
                m_run.MarkErrors();
            return 0;
        }
        // A split that succeeded without a stop leaves the run to the batch it sent. After a
        // failure or a stop with no batch under way, the run ends here, with 1 for failure and 0
        // otherwise.
        if (!done.failed && !m_run.IsStopRequested())
            return 0;
        OnBatchComplete(done.failed ? 1 : 0);
        return 0;
    });
    mailbox.SetHandler<CTextBatchDone>([this](const CTextBatchDone& done) -> MessageAnswer {
        OnBatchDone(done.failed ? 1 : 0);
        return 0;
    });
    mailbox.SetHandler<CGridBatchDone>([this](const CGridBatchDone& done) -> MessageAnswer {
        OnBatchDone(done.failed ? 1 : 0);
        return 0;
    });
    mailbox.SetHandler<CSaveBatchDone>([this](const CSaveBatchDone& done) -> MessageAnswer {
        // The export/publish step leaves its file to open here: programs start from this thread.
        if (m_bBatchInFlight)
            OpenExportResult(m_run, [this](const wxString& file) {
                return ShowSavedFileOpenFailure(&m_window.GetRunWindow(), file);
            });
        // The batch is finished only after the file is opened, and focus moves after that.
        OnBatchDone(done.failed ? 1 : 0);
        FocusAfterSaveBatch();
        return 0;
    });
    mailbox.SetHandler<CCancelDone>([this](const CCancelDone& done) -> MessageAnswer {
        // The cancel of an earlier run says nothing about this one.
        if (done.ticket != m_pCancelTicket)
            return 0;
        OnCancelDone();
        return 0;
    });
    mailbox.SetHandler<CExecuteComplete>([this](const CExecuteComplete&) -> MessageAnswer {
        // The completions gathered by the sink are taken at once and handled in the order given.
        if (m_pEventSink) {
            for (const auto& completion : m_pEventSink->TakeCompletions())
                OnExecuteComplete(completion);
        }
        // The open of a run that ended without it may have returned.
        ReleaseHeldConnection();
        return 0;
    });
}

CBatchExecution::~CBatchExecution()
{
    // The timers stop and the events are unbound first, so no timer or window event reaches a
    // destroyed object.
    m_cancelGrace.Stop();
    m_timer.Stop();
    BindWindowEvents(false);
}

void CBatchExecution::BindWindowEvents(bool bind)
{
    // Bind and Unbind come from one table, so destruction removes exactly the method, handler and
    // id that construction added.
    const auto wire = [bind](wxEvtHandler& source, const auto& type, auto method, auto* handler,
                             int id = wxID_ANY) {
        if (bind)
            source.Bind(type, method, handler, id);
        else
            source.Unbind(type, method, handler, id);
    };
    wxWindow& frame = m_window.GetRunWindow();
    wire(frame, wxEVT_MENU, &CBatchExecution::OnExecute, this, ID_QUERY_EXECUTE);
    wire(frame, wxEVT_MENU, &CBatchExecution::OnCancelQuery, this, ID_QUERY_CANCEL);
    wire(frame, wxEVT_MENU, &CResultsText::OnResultsInText, &m_text, ID_RESULTS_IN_TEXT);
    wire(frame, wxEVT_MENU, &CResultsText::OnMessagesMode, &m_text, ID_MESSAGES_MODE);
    wire(frame, wxEVT_UPDATE_UI, &CResultsText::OnUpdateResultsInText, &m_text, ID_RESULTS_IN_TEXT);
    wire(frame, wxEVT_UPDATE_UI, &CResultsText::OnUpdateMessagesMode, &m_text, ID_MESSAGES_MODE);
    wire(frame, wxEVT_UPDATE_UI, &CBatchExecution::OnUpdateExecute, this, ID_QUERY_EXECUTE);
    wire(frame, wxEVT_UPDATE_UI, &CBatchExecution::OnUpdateCancelQuery, this, ID_QUERY_CANCEL);
    wire(frame, wxEVT_CHAR_HOOK, &CBatchExecution::OnCharHook, this);
    // The query status bar is optional; when it is present, a click on it goes to the transaction
    // control.
    if (wxStatusBar* bar = m_window.GetQueryStatusBar())
        wire(*bar, wxEVT_LEFT_DOWN, &CTransactionControl::OnStatusBarClick, &m_transactions);
}

void CBatchExecution::SetResultsGrids(IResultsGrids* grids)
{
    m_pGrids = grids;
    m_text.SetResultsGrids(grids);
}

void CBatchExecution::SetMainStatusText(const wxString& text)
{
    if (m_window.GetHost())
        m_window.GetHost()->SetStatusMessage(text);
}

bool CBatchExecution::IsGridFilling() const
{
    return m_pGrids && m_pGrids->IsFilling();
}

// ---- Runs ----

void CBatchExecution::ResetPaneTexts()
{
    // The zero time shows milliseconds only when the connection asks for millisecond accuracy.
    m_view.m_strExecTime = m_connection.m_bMsAccuracy ? "Exec time: 00:00:00.000" : "Exec time: 00:00:00";
    m_view.m_strResultsPaneText = "Results grid #0 of 0; 0 row(s); 0 col(s)";
}

bool CBatchExecution::StopWorkers(std::chrono::milliseconds budget)
{
    // The stop is requested and the running statement cancelled before the waits begin, so workers
    // are already winding down while they are waited for.
    m_run.RequestStop();
    m_run.CancelRunningStatement();
    // A worker waiting for the window's answer gets -1 now instead of waiting for ever.
    m_run.Mailbox().Close();
    // One deadline covers all four threads, so budget bounds the total wait: with 500 ms and an
    // export thread that takes 400, the others share the last 100.
    const auto deadline = std::chrono::steady_clock::now() + budget;
    bool allEnded = true;
    for (std::unique_ptr<CWorkerThread>* thread :
         {&m_view.m_pExportThread, &m_view.m_pCancelThread, &m_view.m_pExecThread, &m_view.m_pSplitterThread}) {
        if (*thread) {
            allEnded = (*thread)->WaitUntil(deadline) && allEnded;
            // Each thread object is dropped even when it has not ended in time.
            thread->reset();
        }
    }
    // A statement that its run already let go is not waited for: the cancel did not reach it.
    if (!ReleaseHeldConnection()) {
        // A connection still held by an earlier statement counts as not ended: its thread,
        // recordset and cancel ticket are dropped.
        allEnded = false;
        m_pHeldThread.reset();
        m_pHeldRecordset.reset();
        DropHeldTicket();
    }
    return allEnded;
}

bool CBatchExecution::IsBusy() const
{
    return m_run.IsBusy();
}

bool CBatchExecution::IsExecuting() const
{
    return m_run.IsExecuting();
}

bool CBatchExecution::HasMessages() const
{
    return m_run.HasMessages();
}

void CBatchExecution::ClearShownOutput(bool messages)
{
    // Exactly one of the two flags is set: messages clears the messages only, otherwise only the
    // results.
    m_run.ClearOutput(messages, !messages);
}

bool CBatchExecution::IsOutputEmpty() const
{
    return m_run.IsOutputEmpty(false) && m_run.IsOutputEmpty(true);
}

bool CBatchExecution::IsExecuteEnabled() const
{
    CQryView* view = m_window.GetQueryView();
    wxStyledTextCtrl* edit = view ? view->GetEditCtrl() : nullptr;
    // Execute needs an open connection, a non-empty editor, no run or search under way and no
    // print preview.
    return m_window.IsConnectionOpen() && edit && edit->GetLength() > 0 && !m_run.IsExecuting() &&
           !m_run.IsSearching() && !m_window.IsPrintPreviewActive();
}

void CBatchExecution::OnUpdateExecute(wxUpdateUIEvent& event)
{
    event.Enable(IsExecuteEnabled());
}

void CBatchExecution::OnUpdateCancelQuery(wxUpdateUIEvent& event)
{
    // Cancel is offered only during an execution whose cancel has not started yet.
    event.Enable(m_window.IsConnectionOpen() && m_run.IsExecuting() && !m_run.IsCancelling());
}

void CBatchExecution::OnExecute(wxCommandEvent&)
{
    if (IsExecuteEnabled())
        ExecuteQuery();
}

bool CBatchExecution::ExecuteQuery(const CRunOptions& options)
{
    IRunWindow& f = m_window;
    // A busy run returns false before anything is changed.
    if (m_run.IsBusy())
        return false;
    // A connection still in use by a statement of a cancelled run takes no other.
    if (!ReleaseHeldConnection()) {
        f.SetFindStatusText(kConnectionStillHeld);
        return false;
    }
    // Nor one that a schema read the user stopped still uses.
    if (m_run.IsCatalogReadOut()) {
        f.SetFindStatusText(kConnectionStillInUse);
        return false;
    }
    m_view.m_nQueryKind = options.queryKind;
    m_restoreResultsInText.reset();
    // The results-in-text choice applies to this run only; the setting it replaces goes into
    // m_restoreResultsInText, and only when the two differ.
    if (options.resultsInText && *options.resultsInText != (m_output.m_bResultsInText != 0)) {
        m_restoreResultsInText = m_output.m_bResultsInText != 0;
        m_output.m_bResultsInText = *options.resultsInText;
    }
    // The run replaces the grids the preview shows.
    f.ClosePrintPreview();
    SetMainStatusText("Please wait...");
    m_run.EndSearch();
    const CSaveOptions& save = m_output.m_saveOptions;
    f.SetFindStatusText(m_output.m_bSaveMode ? GetSaveRunStatusText(save.format, wxString::FromUTF8(save.path),
                                                             save.exportToExcel, save.publish)
                                      : GetRunStatusText(false));

    // The old results and error tags are cleared before the start callback and the timer, so
    // neither sees the previous run's output.
    ClearResults();
    ResetErrorTags();
    if (m_fnRunStarting)
        m_fnRunStarting();
    m_timer.StartExecTimer();
    // A run with its output pane hidden would show nothing at all.
    if (!f.IsOutputPaneShown())
        f.OnViewOutput();
    // Save mode counts as text output too.
    m_bTextOutput = m_output.m_bResultsInText || m_output.m_bSaveMode;
    m_text.SetResultsPaneText(GetStartResultsPaneText(false, m_output.m_bSaveMode, m_bTextOutput));

    m_view.m_strCurrentBatch.clear();
    m_strLastBatch.clear();
    m_bBatchInFlight = false;
    m_bAsyncOpenPending = false;
    // A new cancel ticket and serial make the CCancelDone and CBatchSplitDone of earlier runs fail
    // the checks in their handlers.
    m_pCancelTicket = std::make_shared<CCancelTicket>();
    ++m_nRunSerial;
    m_run.BeginRun(m_connection.m_pConnection);
    m_updatePace.emplace();
    if (m_pEventSink)
        m_pEventSink->SetTextOutput(m_bTextOutput);
    // The view takes the text output as it comes from the start, so that a large output never
    // piles up in the run's buffer (whose growth the worker pays for under the lock).
    if (m_bTextOutput)
        m_text.FollowOutput();
    // The database list stays disabled during runs on T-SQL, MySQL and OLAP connections.
    if ((m_connection.m_bTSql || m_connection.m_bMySql || m_connection.m_bOlap) && f.GetDatabaseList())
        f.GetDatabaseList()->Disable();

    // At 99 percent page-file use or more the run ends at once with error 1, before any text is
    // read.
    if (m_fnPageFileUsage() >= 99) {
        m_run.AppendOutput(m_bTextOutput, kPageFileUsageMessage);
        OnBatchComplete(1);
    } else if (!GetQueryText(m_view.m_strSqlText)) {
        m_run.AppendOutput(m_bTextOutput, kNoSqlText);
        OnBatchComplete(1);
    } else {
        // The title tells which query the window ran last.
        if (CTorvaneDoc* doc = f.GetQueryDoc())
            doc->SetTitle(static_cast<const wxString*>(nullptr));
        if (m_output.m_bSaveMode && m_output.m_saveOptions.publish) {
            const CTorvaneDoc* doc = f.GetQueryDoc();
            m_output.m_saveOptions.publishTitle =
                export_options::PublishTitle((doc ? doc->GetUserReadableName() : f.GetRunTitle()).utf8_string());
        }
        if (!m_connection.m_bAutoCommit)
            m_view.m_bStatementInTransaction = 1;
        // Three ways to start: an explicit batch from the options, the whole text as one batch
        // when the connection has no separator, or the splitter thread.
        if (options.batch) {
            ExecuteBatch({options.batch->utf8_string(), m_view.m_nSearchOrigin});
        } else if (m_connection.m_strBatchSeparator.empty()) {
            std::string text = m_view.m_strSqlText.utf8_string();
            // Splitting with an empty separator is used only to find the position of the first
            // batch; the text passed on is unchanged.
            const std::vector<Batch> whole = BatchSplitter(std::string()).Split(text);
            const long position = m_view.m_nSearchOrigin + (whole.empty() ? 0 : whole.front().position);
            ExecuteBatch({std::move(text), position});
        } else if (!StartSplitter()) {
            ReportProcessingError();
            OnBatchComplete(1);
        }
    }
    // The status is cleared and true returned whether the run is going on or has already ended.
    SetMainStatusText(wxString());
    return true;
}

bool CBatchExecution::StartSplitter()
{
    // The flag is set before the thread exists, so a quick CBatchSplitDone, whose handler clears
    // it, cannot run ahead of it. It is cleared here again if starting throws.
    m_run.SetSplitterRunning(true);
    try {
        Reap(m_view.m_pSplitterThread);
        std::shared_ptr<CQueryRunState> state = m_pRun;
        std::string text = m_view.m_strSqlText.utf8_string();
        std::string separator = m_connection.m_strBatchSeparator.utf8_string();
        const long origin = m_view.m_nSearchOrigin;
        const bool textOutput = m_bTextOutput;
        const long serial = m_nRunSerial;
        // Every input is copied into the lambda, so the thread never reads this object's members.
        m_view.m_pSplitterThread = CWorkerThread::Begin(
            [state, text = std::move(text), separator = std::move(separator), origin, textOutput, serial]() mutable {
                SplitBatchesThreadProc(std::move(state), std::move(text), std::move(separator), origin, textOutput,
                                       serial);
            },
            m_connection.m_nThreadPriority);
        return true;
    } catch (...) {
        m_run.SetSplitterRunning(false);
        return false;
    }
}

bool CBatchExecution::GetQueryText(wxString& text)
{
    CQryView* view = m_window.GetQueryView();
    wxStyledTextCtrl* edit = view ? view->GetEditCtrl() : nullptr;
    if (!edit) {
        text.clear();
        m_view.m_nSearchOrigin = 0;
        return false;
    }
    long from = 0, to = 0;
    edit->GetSelection(&from, &to);
    // Selection bounds are byte offsets. The origin is turned into a character position so that
    // batch positions count characters.
    if (from != to) {
        text = edit->GetTextRange(from, to);
        m_view.m_nSearchOrigin = CTextPositions::ByteToChar(*edit, from);
    } else {
        text = edit->GetText();
        m_view.m_nSearchOrigin = 0;
    }
    // False only when the text came out empty while the editor holds something. An empty editor
    // gives true with an empty text.
    return !(text.empty() && edit->GetLength() > 0);
}

bool CBatchExecution::ExecuteBatch(const CQueuedBatch& batch)
{
    const BatchStart start = StartBatch(batch);
    // A failed start with error 0 (an empty batch) still ends the run through OnBatchComplete(0),
    // and true is returned.
    if (!start.started)
        OnBatchComplete(start.error);
    return start.started || start.error == 0;
}

void CBatchExecution::CloseRecordset()
{
    try {
        // The recordset is closed only when it is open.
        if (m_connection.m_pRecordset && m_connection.m_pRecordset->GetState() != ado::adStateClosed)
            m_connection.m_pRecordset->Close();
    } catch (const _com_error&) {
        // The next open of the window's recordset closes it anyway.
    }
}

CBatchExecution::BatchStart CBatchExecution::StartBatch(const CQueuedBatch& batch)
{
    std::optional<wxBusyCursor> wait;
    // length() counts UTF-8 bytes, so a batch longer than kLongBatch bytes gets the busy cursor.
    if (batch.text.length() > kLongBatch) {
        wait.emplace();
        SetMainStatusText("Please wait...");
    }
    // StatusReset clears the wait message on every return path, and only when it was shown.
    struct StatusReset {
        CBatchExecution* self;
        bool active;
        ~StatusReset()
        {
            if (active)
                self->SetMainStatusText(wxString());
        }
    } statusReset{this, wait.has_value()};

    CloseRecordset();
    m_view.m_strCurrentBatch = wxString::FromUTF8(BatchSplitter::PrepareBatchText(batch.text));
    // m_strLastBatch outlives the batch, for the database and SET-option checks before the next
    // batch.
    m_strLastBatch = m_view.m_strCurrentBatch;
    LocateBatchInEditor(batch.position);
    // An empty prepared batch is not started and is not an error.
    if (m_view.m_strCurrentBatch.empty())
        return {false, 0};

    try {
        if (!m_connection.m_pRecordset || !m_connection.m_pConnection)
            throw _com_error(E_POINTER);
        if (m_connection.m_bRowLimit)
            m_connection.m_pRecordset->PutMaxRecords(
                GetRowLimitMaxRecords(m_connection.m_nMaxRows, m_connection.m_bMySql));
        // While a cancel of an earlier run still goes out, the batch waits for it on the worker
        // instead: opened now, it could be the statement that cancel reaches.
        const bool cancelOut = m_run.IsCancelOut();
        if (RunsAsynchronously(m_connection.m_bAsyncSupported, m_view.m_nQueryKind) && m_pEventSink && !cancelOut) {
            // The completion is registered before Open, so one that arrives while Open is still
            // returning is recognised.
            m_pEventSink->ExpectCompletion(m_connection.m_pRecordset.get());
            m_connection.m_pRecordset->Open(_variant_t(m_view.m_strCurrentBatch.utf8_string()),
                                            m_connection.m_pConnection,
                                 ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adAsyncExecute);
            m_bAsyncOpenPending = true;
            m_bBatchInFlight = true;
            return {true, 0};
        }
        // With a cancel out, cancelOut forces the worker path even for kinds that could open
        // asynchronously.
        if (StartExecutionThread(m_connection.m_pRecordset, m_connection.m_pConnection, -1, cancelOut)) {
            m_bBatchInFlight = true;
            return {true, 0};
        }
        ReportError(kErrorsOccurred);
    } catch (const _com_error& e) {
        ReportError(GetConnectionErrorText(m_connection.m_pConnection.get(), e));
    } catch (...) {
        ReportError(kErrorsOccurred);
    }
    // A batch that did not start leaves nothing behind for a late completion to pick up.
    m_view.m_strCurrentBatch.clear();
    return {false, 1};
}

void CBatchExecution::LocateBatchInEditor(long position)
{
    m_nBatchStart = position;
}

bool CBatchExecution::StartExecutionThread(const ado::RecordsetPtr& recordset, const ado::ConnectionPtr& connection,
                                           long recordsAffected, bool forceWorker)
{
    // The block carries everything the worker needs; the current batch moves into it and is
    // cleared here.
    auto block = std::make_shared<CExecutionBlock>();
    block->state = m_pRun;
    block->recordset = recordset;
    block->connection = connection;
    block->recordsAffected = _variant_t(static_cast<int32_t>(recordsAffected));
    block->batch = m_view.m_strCurrentBatch.utf8_string();
    block->queryKind = m_view.m_nQueryKind;
    block->batchStart = m_nBatchStart;
    block->workerExecutes =
        forceWorker || !RunsAsynchronously(m_connection.m_bAsyncSupported, m_view.m_nQueryKind) || !m_pEventSink;
    block->multipleResults = m_connection.m_bMultipleResults != 0;
    block->textOutput = m_bTextOutput;
    m_view.m_strCurrentBatch.clear();

    std::function<void()> body;
    // Save mode comes before text output, and grids are used only when set. Without a body nothing
    // starts and false is returned.
    if (m_output.m_bSaveMode) {
        auto save = std::make_shared<CSaveBlock>();
        // The save block takes over every field of the execution block before the save options are
        // added.
        static_cast<CExecutionBlock&>(*save) = std::move(*block);
        save->options = m_output.m_saveOptions;
        body = [save]() mutable { ExecuteAndSaveThreadProc(std::move(save)); };
    } else if (m_bTextOutput)
        body = [block]() mutable { ExecuteToTextThreadProc(std::move(block)); };
    else if (m_pGrids)
        body = m_pGrids->GridWorker(block, m_connection.m_nThreadPriority);
    return body && RunOnWorker(std::move(body));
}

bool CBatchExecution::RunOnWorker(std::function<void()> body)
{
    std::unique_ptr<CWorkerThread> thread = CWorkerThread::Begin(std::move(body), m_connection.m_nThreadPriority);
    // m_pExecThread is replaced only when Begin produced a thread.
    if (!thread)
        return false;
    m_view.m_pExecThread = std::move(thread);
    return true;
}

bool CBatchExecution::StartExportStep(int error)
{
    const CExportStepFiles files = m_run.ExportStep();
    // No export thread starts when the step is not wanted, or when the batch failed and the
    // connection stops on errors.
    if (!ExportStepWanted(m_output.m_saveOptions, files) || (error && m_connection.m_bStopOnError))
        return false;
    auto block = std::make_shared<CExportBlock>();
    block->state = m_pRun;
    block->options = m_output.m_saveOptions;
    Reap(m_view.m_pExportThread);
    m_view.m_pExportThread = CWorkerThread::Begin([block]() mutable { ExportResultsThreadProc(std::move(block)); },
                                                  m_connection.m_nThreadPriority);
    if (!m_view.m_pExportThread) {
        m_run.MarkErrors();
        ReportError(kErrorsOccurred);
        return false;
    }
    // The export counts as a batch in flight, so a CBatchSplitDone arriving meanwhile leaves the
    // run to it.
    m_bBatchInFlight = true;
    return true;
}

bool CBatchExecution::StartFailedCompletion(const wxString& errorText)
{
    std::shared_ptr<CQueryRunState> state = m_pRun;
    const bool textOutput = m_bTextOutput;
    const long batchStart = m_nBatchStart;
    m_view.m_strCurrentBatch.clear();
    // A failed asynchronous open is reported on a worker, after any cancel has finished. It ends
    // with the same done message a real batch would post.
    return RunOnWorker([state, textOutput, batchStart, errorText] {
        WaitForCancelDone(*state);
        bool failed = false;
        // In a stopped run the error is not written and the batch reports success.
        if (!state->IsStopRequested()) {
            state->AppendError(textOutput, errorText, batchStart);
            failed = true;
        }
        if (textOutput)
            state->Mailbox().Post(CTextBatchDone{failed});
        else
            state->Mailbox().Post(CGridBatchDone{failed});
    });
}

void CBatchExecution::OnExecuteComplete(const CConnectionEventsSink::Completion& completion)
{
    // Only the completion of the open this batch started is taken.
    if (!m_run.IsExecuting() || m_view.m_bFinishing || !m_bAsyncOpenPending || completion.number != 1 ||
        m_view.m_strCurrentBatch.empty() || !m_connection.m_bAsyncSupported)
        return;
    // Cleared before any work, so a second completion for the same open is ignored.
    m_bAsyncOpenPending = false;
    bool started = false;
    try {
        started = completion.failed
                      ? StartFailedCompletion(completion.errorText)
                      : StartExecutionThread(m_connection.m_pRecordset, m_connection.m_pConnection,
                                             completion.recordsAffected);
        if (!started)
            ReportError(kErrorsOccurred);
    } catch (const _com_error& e) {
        ReportError(GetConnectionErrorText(m_connection.m_pConnection.get(), e));
    } catch (...) {
        ReportError(kErrorsOccurred);
    }
    // A completion that started nothing finishes the batch as failed.
    if (!started)
        OnBatchDone(1);
}

CBatchExecution::BatchStart CBatchExecution::ExecuteNextBatch(const CQueuedBatch& batch, int previousFailed)
{
    // The view follows the text output on its own pace: taken in after every batch, a script
    // of many short batches would cost the view a change per batch.
    if (m_bTextOutput)
        m_text.FollowOutput();
    else if (m_pGrids)
        m_pGrids->ShowResults();
    // Before the next batch starts, the current database is read again when the last batch may
    // have changed it. T-SQL SET options are tracked only when the last batch succeeded.
    if (MayChangeDatabase(m_connection.m_bTSql, m_connection.m_bMySql, m_strLastBatch) && m_fnReadCurrentDatabase)
        m_fnReadCurrentDatabase();
    if (m_connection.m_bTSql && !previousFailed && m_fnTrackSetOptions)
        m_fnTrackSetOptions(m_strLastBatch);
    return StartBatch(batch);
}

void CBatchExecution::ReportProcessingError()
{
    m_run.AppendOutput(m_bTextOutput, "Errors occurred in query processing.");
}

void CBatchExecution::ReportError(const wxString& text)
{
    // Each error is tagged with the start position of its batch.
    m_run.AppendError(m_bTextOutput, text, m_nBatchStart);
}

void CBatchExecution::ResetErrorTags()
{
    m_run.ResetErrorTags();
}

void CBatchExecution::ClearResults()
{
    IRunWindow& f = m_window;
    // The results view is frozen while grids and text are cleared, then thawed and repainted once.
    if (wxStyledTextCtrl* view = f.GetResultsText())
        view->Freeze();
    if (m_pGrids)
        m_pGrids->DestroyAllGrids();
    m_text.ClearView();
    if (wxStyledTextCtrl* view = f.GetResultsText()) {
        view->Thaw();
        view->Refresh();
    }
    m_view.m_grids.SetCurrent(0);
    m_view.m_bFinishing = 0;
    // The exec timer is killed only when one is running.
    if (m_view.m_nTimerId)
        m_timer.KillExecTimer();
}
