/*
 * Implements the run state that a query window shares with its workers. Operations on the buffers,
 * error tags, batch queue and save-run files take m_csOutput, those on the running connection and
 * the cancel count take m_csStatement, and the flags and catalog-read counter are atomics changed
 * without a lock. Text output enters m_textOutput through AppendTextOutput, AppendOutput,
 * AppendError and CountSavedResultSet and leaves through TakeNewOutput, which wakes a worker held
 * back by the backlog. FollowTextOutput turns that holding back, and the reuse of storage, on and
 * off.
 */
#include "QueryRunState.h"

#include <algorithm>
#include <chrono>

namespace {

// The text output a followed run holds before its worker waits for the reader: a few turns of
// the reader's work.
constexpr size_t kTextBacklogBytes = 4 * 1024 * 1024;
// The worker looks at the stop and closing flags at least this often while it waits.
constexpr std::chrono::milliseconds kBacklogPoll{50};

} // namespace

void CQueryRunState::AppendTextOutput(std::string text)
{
    std::unique_lock<std::mutex> lock(m_csOutput);
    // The worker waits only while a reader follows and at least kTextBacklogBytes are pending, so
    // a 6 MiB backlog waits and a 3 MiB one does not. wait_for releases the lock so TakeNewOutput
    // can drain the buffer. Stop and closing are atomics whose setters notify without taking
    // m_csOutput, so a notification can fall between this check and the wait; the 50 ms poll
    // bounds how long such a miss keeps the worker here.
    while (m_bTextFollowed && m_textOutput.Length() >= kTextBacklogBytes && !IsStopRequested() && !IsClosing())
        m_textTaken.wait_for(lock, kBacklogPoll);
    m_textOutput.Append(std::move(text));
}

std::string CQueryRunState::TextOutputStorage(size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    return m_textOutput.Spare(bytes);
}

void CQueryRunState::RecycleTextOutput(std::string storage)
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    // Once following has ended and FollowTextOutput has dropped the spares, storage handed back is
    // simply freed rather than kept.
    if (m_bTextFollowed)
        m_textOutput.Recycle(std::move(storage));
}

void CQueryRunState::FollowTextOutput(bool following)
{
    {
        std::lock_guard<std::mutex> lock(m_csOutput);
        m_bTextFollowed = following;
        if (!following)
            m_textOutput.DropSpares();
    }
    // Notifying wakes a worker waiting in AppendTextOutput, which rechecks m_bTextFollowed and
    // stops waiting when it is false.
    m_textTaken.notify_all();
}

void CQueryRunState::BeginRun(const ado::ConnectionPtr& connection)
{
    {
        std::lock_guard<std::mutex> lock(m_csOutput);
        m_strMessages.clear();
        m_textOutput.Clear();
        m_batchQueue.clear();
    }
    m_bExecuting = 1;
    m_bCancelling = 0;
    m_bStop = 0;
    m_bErrors = 0;
    m_nResultGrids = 0;
    // Takes m_csStatement, a separate lock from m_csOutput, so the two locks are never held
    // together here.
    SetRunningConnection(connection);
}

void CQueryRunState::EndRun()
{
    // Ending the follow first releases any worker still waiting on the backlog and drops the spare
    // storage.
    FollowTextOutput(false);
    m_bExecuting = 0;
    m_bCancelling = 0;
    SetRunningConnection(nullptr);
}

std::shared_ptr<const void> CQueryRunState::LeaseForCatalogRead()
{
    ++*m_pCatalogReads;
    // The deleter holds its own copy of the counter's shared_ptr, so a lease released after this
    // state is destroyed still decrements a live counter. A shared_ptr built with a deleter runs
    // it even though the pointer is null.
    return std::shared_ptr<const void>(nullptr, [reads = m_pCatalogReads](const void*) { --*reads; });
}

void CQueryRunState::BeginSearch()
{
    // Clears a stop left by an earlier run so the search does not end at once.
    m_bStop = 0;
    m_bFindInFiles = 1;
}

void CQueryRunState::EndSearch()
{
    m_bFindInFiles = 0;
}

void CQueryRunState::AppendOutput(bool textOutput, const wxString& text)
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    if (textOutput)
        m_textOutput.AppendParted(text.utf8_string());
    else
        AppendOutputText(m_strMessages, text);
}

wxString CQueryRunState::AppendError(bool textOutput, const wxString& text, long batchStart)
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    wxString tag = m_errorList.Add(text, batchStart);
    if (textOutput)
        m_textOutput.AppendParted(tag.utf8_string());
    else
        AppendOutputText(m_strMessages, tag);
    return tag;
}

std::vector<COutputPiece> CQueryRunState::TakeNewOutput(bool textOutput, COutputCursor& cursor)
{
    constexpr const char* kWhiteSpace = " \t\r\n\v\f";
    std::unique_lock<std::mutex> lock(m_csOutput);
    if (!textOutput) {
        const wxString& buffer = m_strMessages;
        // Nothing was appended since the last call.
        if (buffer.length() <= cursor.seen)
            return {};
        cursor.seen = buffer.length();
        const size_t last = buffer.find_last_not_of(kWhiteSpace);
        if (last == wxString::npos)
            return {};
        // The first piece skips leading whitespace. Later pieces start where the last one ended.
        if (!cursor.shown)
            cursor.shownTo = buffer.find_first_not_of(kWhiteSpace);
        // Trailing whitespace is held back until non-blank text follows it. For "  \nabc\n\n", the
        // first piece is "abc" (positions 3 to 5), shownTo becomes 6, and the two newlines appear
        // only when later text is shown.
        if (last + 1 <= cursor.shownTo)
            return {};
        cursor.shown = true;
        COutputPiece piece;
        piece.text = buffer.Mid(cursor.shownTo, last + 1 - cursor.shownTo).utf8_string();
        piece.to = piece.text.length();
        cursor.shownTo = last + 1;
        std::vector<COutputPiece> taken;
        taken.push_back(std::move(piece));
        return taken;
    }
    std::vector<COutputPiece> taken = m_textOutput.Take(cursor);
    // The lock is released before notifying, and only a call that took something wakes a worker
    // held back by the backlog.
    lock.unlock();
    if (!taken.empty())
        m_textTaken.notify_all();
    return taken;
}

std::string CQueryRunState::ReadTextOutputFrom(size_t& position) const
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    std::string text = m_textOutput.Copy(position);
    // std::max keeps position from moving back when the buffer is shorter than it.
    position = std::max(position, m_textOutput.Length());
    return text;
}

wxString CQueryRunState::CopyMessages() const
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    return m_strMessages;
}

wxString CQueryRunState::CopyTextOutput() const
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    return wxString::FromUTF8(m_textOutput.Copy());
}

bool CQueryRunState::HasMessages() const
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    return !m_strMessages.empty();
}

bool CQueryRunState::IsOutputEmpty(bool textOutput) const
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    return textOutput ? m_textOutput.IsEmpty() : m_strMessages.empty();
}

void CQueryRunState::ClearOutput(bool messages, bool textOutput)
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    if (messages)
        m_strMessages.clear();
    if (textOutput)
        m_textOutput.Clear();
}

void CQueryRunState::ResetErrorTags()
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    m_errorList.Reset();
}

bool CQueryRunState::HasErrorTags() const
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    return !m_errorList.IsEmpty();
}

std::vector<CErrorTagEntry> CQueryRunState::ErrorTags() const
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    return m_errorList.GetEntries();
}

std::optional<CErrorTagEntry> CQueryRunState::NextErrorTag()
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    if (const CErrorTagEntry* next = m_errorList.MoveNext())
        return *next;
    return std::nullopt;
}

std::optional<CErrorTagEntry> CQueryRunState::PreviousErrorTag()
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    if (const CErrorTagEntry* previous = m_errorList.MovePrevious())
        return *previous;
    return std::nullopt;
}

long CQueryRunState::FindErrorTag(const wxString& tag)
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    return m_errorList.Find(tag);
}

void CQueryRunState::QueueBatch(CQueuedBatch batch)
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    m_batchQueue.push_back(std::move(batch));
}

void CQueryRunState::ReplaceBatches(std::vector<CQueuedBatch> batches)
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    // Moves each batch's text into the queue instead of copying it.
    m_batchQueue.assign(std::make_move_iterator(batches.begin()), std::make_move_iterator(batches.end()));
}

std::optional<CQueuedBatch> CQueryRunState::TakeBatch()
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    if (m_batchQueue.empty())
        return std::nullopt;
    CQueuedBatch batch = std::move(m_batchQueue.front());
    m_batchQueue.pop_front();
    return batch;
}

bool CQueryRunState::HasQueuedBatches() const
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    return !m_batchQueue.empty();
}

void CQueryRunState::DropBatches()
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    m_batchQueue.clear();
}

void CQueryRunState::BeginSaveRun()
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    m_nSavedResultSets = 0;
    // Reset to a default-constructed value, so no file of an earlier save run reaches this run's
    // export step.
    m_exportStep = CExportStepFiles();
}

int CQueryRunState::SavedResultSets() const
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    return m_nSavedResultSets;
}

void CQueryRunState::CountSavedResultSet(const wxString& report, const std::string& excelFile, long columnCount)
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    ++m_nSavedResultSets;
    m_textOutput.AppendParted(report.utf8_string());
    // Only a result set with a spreadsheet file replaces the noted file and field count. Others
    // leave the previous ones in place.
    if (!excelFile.empty()) {
        m_exportStep.excelFile = excelFile;
        m_exportStep.columnCount = columnCount;
    }
}

CExportStepFiles CQueryRunState::ExportStep() const
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    return m_exportStep;
}

void CQueryRunState::UpdateExportStep(const std::function<void(CExportStepFiles&)>& change)
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    change(m_exportStep);
}

void CQueryRunState::SetRunningConnection(const ado::ConnectionPtr& connection)
{
    std::lock_guard<std::mutex> lock(m_csStatement);
    m_pRunningConnection = connection;
}

void CQueryRunState::CancelRunningStatement()
{
    ado::ConnectionPtr connection;
    {
        std::lock_guard<std::mutex> lock(m_csStatement);
        // The pointer is copied under the lock and Cancel is called outside it, so a Cancel that
        // hangs does not block SetRunningConnection or the cancel count.
        connection = m_pRunningConnection;
    }
    // A cancel that fails finds nothing left to cancel: the statement ended meanwhile.
    try {
        if (connection)
            connection->Cancel();
    } catch (const _com_error&) {
    }
}

void CQueryRunState::BeginCancelOut()
{
    std::lock_guard<std::mutex> lock(m_csStatement);
    ++m_nCancelsOut;
}

void CQueryRunState::EndCancelOut()
{
    {
        std::lock_guard<std::mutex> lock(m_csStatement);
        --m_nCancelsOut;
    }
    // The notification is sent after the lock is released, and waiters recheck the count through
    // their predicate.
    m_cancelsDone.notify_all();
}

bool CQueryRunState::IsCancelOut() const
{
    std::lock_guard<std::mutex> lock(m_csStatement);
    return m_nCancelsOut > 0;
}

void CQueryRunState::WaitForCancelsOut(std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(m_csStatement);
    // The predicate covers spurious wakeups. At the limit it returns even with cancels still out,
    // and the result is discarded, so the caller cannot tell which case ended the wait.
    m_cancelsDone.wait_for(lock, limit, [this] { return m_nCancelsOut == 0; });
}
