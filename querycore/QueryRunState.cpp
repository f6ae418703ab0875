#include "QueryRunState.h"

namespace {

void AppendOutputUtf8(std::string& buffer, const wxString& text)
{
    if (!buffer.empty())
        buffer += "\n\n";
    buffer += text.utf8_string();
}

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

void CQueryRunState::AppendTextOutput(std::string text)
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    // The window takes the buffer as it goes, so it rarely holds more than a few pieces.
    if (m_strTextOutput.empty())
        m_strTextOutput.swap(text);
    else
        m_strTextOutput += text;
}

void CQueryRunState::BeginRun(const ado::ConnectionPtr& connection)
{
    {
        std::lock_guard<std::mutex> lock(m_csOutput);
        m_strMessages.clear();
        m_strTextOutput.clear();
        m_batchQueue.clear();
    }
    m_bExecuting = 1;
    m_bCancelling = 0;
    m_bStop = 0;
    m_bErrors = 0;
    SetRunningConnection(connection);
}

void CQueryRunState::EndRun()
{
    m_bExecuting = 0;
    m_bCancelling = 0;
    SetRunningConnection(nullptr);
}

void CQueryRunState::BeginSearch()
{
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
        AppendOutputUtf8(m_strTextOutput, text);
    else
        AppendOutputText(m_strMessages, text);
}

wxString CQueryRunState::AppendError(bool textOutput, const wxString& text, long batchStart)
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    wxString tag = m_errorList.Add(text, batchStart);
    if (textOutput)
        AppendOutputUtf8(m_strTextOutput, tag);
    else
        AppendOutputText(m_strMessages, tag);
    return tag;
}

std::optional<COutputPiece> CQueryRunState::TakeNewOutput(bool textOutput, COutputCursor& cursor)
{
    constexpr const char* kWhiteSpace = " \t\r\n\v\f";
    std::lock_guard<std::mutex> lock(m_csOutput);
    if (!textOutput) {
        const wxString& buffer = m_strMessages;
        if (buffer.length() <= cursor.seen)
            return std::nullopt;
        cursor.seen = buffer.length();
        const size_t last = buffer.find_last_not_of(kWhiteSpace);
        if (last == wxString::npos)
            return std::nullopt;
        if (!cursor.shown)
            cursor.shownTo = buffer.find_first_not_of(kWhiteSpace);
        if (last + 1 <= cursor.shownTo)
            return std::nullopt;
        cursor.shown = true;
        COutputPiece piece;
        piece.text = buffer.Mid(cursor.shownTo, last + 1 - cursor.shownTo).utf8_string();
        piece.to = piece.text.length();
        cursor.shownTo = last + 1;
        return piece;
    }
    std::string& buffer = m_strTextOutput;
    if (buffer.length() <= cursor.seen)
        return std::nullopt;
    cursor.seen = buffer.length();
    const size_t last = buffer.find_last_not_of(kWhiteSpace);
    if (last == std::string::npos)
        return std::nullopt;
    if (!cursor.shown)
        cursor.shownTo = buffer.find_first_not_of(kWhiteSpace);
    if (last + 1 <= cursor.shownTo)
        return std::nullopt;
    cursor.shown = true;
    // The last character shown begins at its first byte (white space is never part of one).
    const size_t lastEnd = last + 1;
    size_t lastStart = last;
    while (lastStart > cursor.shownTo && IsUtf8Continuation(buffer[lastStart]))
        --lastStart;
    // Taken without a copy: the buffer keeps only its last character and the white space after.
    COutputPiece piece;
    piece.text.swap(buffer);
    buffer.assign(piece.text, lastStart, std::string::npos);
    piece.from = cursor.shownTo;
    piece.to = lastEnd;
    cursor.shownTo = lastEnd - lastStart;
    cursor.seen = buffer.length();
    return piece;
}

std::string CQueryRunState::ReadTextOutputFrom(size_t& position) const
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    if (m_strTextOutput.length() <= position)
        return std::string();
    std::string text = m_strTextOutput.substr(position);
    position = m_strTextOutput.length();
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
    return wxString::FromUTF8(m_strTextOutput);
}

bool CQueryRunState::HasMessages() const
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    return !m_strMessages.empty();
}

bool CQueryRunState::IsOutputEmpty(bool textOutput) const
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    return textOutput ? m_strTextOutput.empty() : m_strMessages.empty();
}

void CQueryRunState::ClearOutput(bool messages, bool textOutput)
{
    std::lock_guard<std::mutex> lock(m_csOutput);
    if (messages)
        m_strMessages.clear();
    if (textOutput)
        m_strTextOutput.clear();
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
    AppendOutputUtf8(m_strTextOutput, report);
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
        connection = m_pRunningConnection;
    }
    // A cancel that fails finds nothing left to cancel: the statement ended meanwhile.
    try {
        if (connection)
            connection->Cancel();
    } catch (const _com_error&) {
    }
}
