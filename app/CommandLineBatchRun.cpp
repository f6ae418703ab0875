#include "CommandLineBatchRun.h"

#include "AppStrings.h"
#include "CommandLineMessages.h"
#include "common/ErrorText.h"
#include "common/FileException.h"
#include "common/FileHelpers.h"
#include "common/SettingsTable.h"
#include "querycore/QueryFileCodec.h"
#include "platform/MessageBox.h"
#include "platform/RegularFile.h"
#include "platform/SettingsStore.h"
#include "querycore/BatchFlow.h"
#include "querycore/BatchLoop.h"
#include "querycore/BatchSplitter.h"
#include "querycore/ConnectStringUtil.h"
#include "querycore/DataLinkFile.h"
#include "querycore/ExportResultsWorker.h"
#include "querycore/FrameMailbox.h"
#include "querycore/MessagesBuffer.h"
#include "querycore/PageFileUsage.h"
#include "querycore/QueryRunState.h"
#include "querycore/SaveWorker.h"
#include "StartupChecks.h"
#include "StopSignalWatch.h"

#include <algorithm>
#include <chrono>

namespace {

const char* const kNeedsDisplay =
    "Query windows need a display. Without one only the batch run (-i <input file> -o <output file>) runs.";
const char* const kNeedsProvider =
    "The connect string names no provider (\"Provider=\"). The data link dialog that would ask for the "
    "connection needs a display.";
const char* const kNoConnectString = "'%s'.\nThe data link file holds no connect string.";
const char* const kRolledBack = "The transaction of the run was rolled back.";
const char* const kNothingRun = "Nothing was run.";
// How long the run's last words wait for the output when a signal abandons the run.
constexpr std::chrono::milliseconds kLastWordsWait{200};

const char* const kOutOfMemory = "There is not enough memory for the run. It was stopped.";

} // namespace

int CCommandLineBatchRun::Main(const std::vector<wxString>& args, CStopSignalWatch& watch)
{
    try {
        return RunMain(args, watch);
    } catch (const std::bad_alloc&) {
        // What was being written is removed as its writer unwinds; a run that ends here failed.
        TVMessageBox(kOutOfMemory, wxOK | wxICON_STOP);
        return kFailed;
    }
}

int CCommandLineBatchRun::RunMain(const std::vector<wxString>& args, CStopSignalWatch& watch)
{
    CTorvaneCommandLineInfo info;
    switch (command_line::TriageArguments(args, info)) {
    case command_line::Triage::Unregistered:
        return kSucceeded;
    case command_line::Triage::Ended:
        return kRefused;
    case command_line::Triage::ShellCommand:
        TVMessageBox(kNeedsDisplay, wxOK | wxICON_STOP);
        return kRefused;
    case command_line::Triage::Request:
        break;
    }

    const CommandLineRequest request = info.GetRequest();
    if (!request.batch || request.files.empty()) {
        TVMessageBox(kNeedsDisplay, wxOK | wxICON_STOP);
        return kRefused;
    }

    // The same prerequisite as with a display: a data layer of a version the program can use.
    try {
        wxString version;
        if (!startup::Services::Default().adoVersion(version) || !startup::IsAdoVersionAccepted(version.Trim(true).Trim(false))) {
            TVMessageBox(strings::kAdoMissing, wxOK | wxICON_STOP);
            return kFailed;
        }
    } catch (...) {
        TVMessageBox(strings::kAdoMissing, wxOK | wxICON_STOP);
        return kFailed;
    }

    wxString connect = request.connectString;
    if (!request.dataLinkFile.empty()) {
        bool reported = false;
        connect = DataLinkFile::ConnectFromCommandLine(request.dataLinkFile, &reported);
        if (connect.empty()) {
            if (!reported)
                TVMessageBox(wxString::Format(kNoConnectString, request.dataLinkFile), wxOK | wxICON_STOP);
            return kFailed;
        }
    }
    // A string the connection could not read (one too long, above all) is refused for what it
    // is, not for a provider it may name after the fault.
    if (const std::string fault = ConnectStringFault(connect.utf8_string()); !fault.empty()) {
        TVMessageBox(wxString::FromUTF8(fault), wxOK | wxICON_STOP);
        return kRefused;
    }
    if (!HasProviderKeyword(connect.utf8_string())) {
        TVMessageBox(kNeedsProvider, wxOK | wxICON_STOP);
        return kRefused;
    }
    CCommandLineBatchRun run(CSettingsStore::Get(), watch);
    return run.Run(connect, request.files.front(), *request.batch);
}

CCommandLineBatchRun::CCommandLineBatchRun(CSettingsStore& store, CStopSignalWatch& watch, std::FILE* output)
    : m_info(store), m_session(m_info), m_watch(watch), m_output(output),
      m_pState(std::make_shared<CQueryRunState>(CFrameMailbox::Create(nullptr)))
{
}

bool CCommandLineBatchRun::Connect(const wxString& connectString)
{
    try {
        m_session.CreateConnection();
        m_info.m_pConnection->Open(connectString.utf8_string());
    } catch (const _com_error& e) {
        TVMessageBox(GetConnectionErrorText(m_info.m_pConnection.get(), e), wxOK | wxICON_STOP);
        return false;
    } catch (...) {
        TVMessageBox(strings::kErrorsOccurred, wxOK | wxICON_STOP);
        return false;
    }
    m_session.PrepareOpenedConnection();
    m_info.ReadConnectionInfo();
    // As in a query window: with autocommit off the run's statements go into one transaction,
    // ended when the run ends.
    m_session.StartTransactionMode();
    return true;
}

void CCommandLineBatchRun::WriteNewOutput()
{
    std::lock_guard<std::timed_mutex> written(m_outputMutex);
    std::string text = m_pState->ReadTextOutputFrom(m_nWritten);
    if (text.empty())
        return;
    // Error tags break their lines with CR, as the results view shows them.
    std::replace(text.begin(), text.end(), '\r', '\n');
    std::fwrite(text.data(), 1, text.size(), m_output);
    std::fflush(m_output);
}

void CCommandLineBatchRun::WriteStatus(const wxString& text)
{
    std::lock_guard<std::timed_mutex> written(m_outputMutex);
    std::fprintf(m_output, "\n%s\n", text.utf8_str().data());
    std::fflush(m_output);
}

void CCommandLineBatchRun::WriteAbandonedEnd()
{
    // Held until the process ends: nothing is written after these words. A writer that keeps
    // the output longer is blocked on a reader that reads nothing, and the words could not
    // reach it either.
    if (!m_outputMutex.try_lock_for(kLastWordsWait))
        return;
    const CRunEndTexts end = GetRunEndTexts(true, false, false, m_nWritten == 0);
    const wxString separator = m_nWritten == 0 ? wxString() : wxString("\n\n");
    const wxString text = separator + end.outputText + "\n" + end.statusText + "\n";
    std::fputs(text.utf8_str(), m_output);
    std::fflush(m_output);
}

bool CCommandLineBatchRun::RunBatches(const CSaveOptions& options)
{
    CBatchLoop loop(*m_pState, GetPageFileUsagePercent);
    loop.SetStopOnError(m_info.m_bStopOnError != 0);
    loop.SetTextOutput(true);
    bool errors = false;
    bool failed = false;
    while (std::optional<CQueuedBatch> next = loop.Next(failed)) {
        std::string prepared = BatchSplitter::PrepareBatchText(next->text);
        // The queue's copy goes before the batch runs.
        std::string().swap(next->text);
        failed = false;
        if (prepared.empty())
            continue;
        CSaveBlock block;
        block.state = m_pState;
        block.connection = m_info.m_pConnection;
        block.batch = std::move(prepared);
        block.batchStart = next->position;
        block.workerExecutes = true;
        block.multipleResults = m_info.m_bMultipleResults != 0;
        block.textOutput = true;
        block.options = options;
        failed = RunSaveBatch(block) != 0;
        WriteNewOutput();
        errors = errors || failed;
    }
    if (!m_pState->IsStopRequested() && !loop.MemoryShort() && (!failed || !m_info.m_bStopOnError)) {
        const CExportStepFiles files = m_pState->ExportStep();
        if (ExportStepWanted(options, files)) {
            // No display to open anything on: the workbook or the published files are the result.
            CExportBlock block;
            block.state = m_pState;
            block.options = options;
            block.open = false;
            errors = RunExportStep(block) != 0 || errors;
            WriteNewOutput();
        }
    }
    return errors || loop.MemoryShort();
}

bool CCommandLineBatchRun::EndTransaction(bool keepWork)
{
    if (!m_session.IsTransactionOpen())
        return true;
    // Nobody is there to decide later: a run that succeeded keeps its work, any other is undone.
    wxString error;
    if (!m_session.EndTransaction(keepWork, error)) {
        m_pState->AppendError(true, error, 0);
        return false;
    }
    if (!keepWork)
        m_pState->AppendOutput(true, kRolledBack);
    return true;
}

int CCommandLineBatchRun::Run(const wxString& connectString, const wxString& inputFile, const CommandLineBatch& batch)
{
    CQueryRunState& state = *m_pState;
    m_watch.WatchRun(
        [state = m_pState] {
            state->RequestStop();
            state->CancelRunningStatement();
        },
        [this] { WriteAbandonedEnd(); });

    std::string text;
    {
        // The file's bytes are let go once decoded: a long script is held once, not twice.
        std::string bytes;
        int error = 0;
        switch (const auto outcome = CRegularFile::Read(inputFile.utf8_string(), kMaxInputFileBytes, bytes, error)) {
        case CRegularFile::Outcome::Read:
            break;
        case CRegularFile::Outcome::OpenFailed:
        case CRegularFile::Outcome::ReadFailed:
            TVMessageBox("'" + inputFile + "'.\n" + GetFileExceptionText(CFileException::ErrnoToCause(error)),
                         wxOK | wxICON_STOP);
            return kFailed;
        case CRegularFile::Outcome::NotRegular:
        case CRegularFile::Outcome::TooLarge:
            TVMessageBox(wxString::FromUTF8(CRegularFile::RefusalText(outcome, inputFile.utf8_string(),
                                                                      kMaxInputFileBytes)) +
                             "\n" + kNothingRun,
                         wxOK | wxICON_STOP);
            return kFailed;
        }
        QueryFileText decoded = CQueryFileCodec::Decode(bytes);
        if (!decoded.fault.empty()) {
            TVMessageBox("'" + inputFile + "'.\n" + wxString::FromUTF8(decoded.fault) + "\n" + kNothingRun,
                         wxOK | wxICON_STOP);
            return kFailed;
        }
        text = std::move(decoded.utf8);
    }
    if (const size_t line = BatchSplitter::LineOfNulCharacter(text)) {
        TVMessageBox(wxString::FromUTF8(BatchSplitter::NulCharacterRefusal(inputFile.utf8_string(), line)) + "\n" +
                         kNothingRun,
                     wxOK | wxICON_STOP);
        return kFailed;
    }
    if (!Connect(connectString))
        return kFailed;

    CSaveOptions options;
    options.format = batch.format;
    options.path = batch.outputPath.utf8_string();
    options.delimiter = batch.delimiter.utf8_string();
    options.exportToExcel = batch.openInExcel;
    options.publish = batch.publish;
    if (options.publish)
        options.publishTitle = export_options::PublishTitle(GetPathFileName(inputFile).utf8_string());

    {
        std::vector<Batch> pieces = BatchSplitter(m_info.m_strBatchSeparator.utf8_string()).Split(text, &state.StopFlag());
        // The batches hold the text now.
        std::string().swap(text);
        for (Batch& piece : pieces)
            state.QueueBatch({std::move(piece.text), piece.position});
    }
    state.SetRunningConnection(m_info.m_pConnection);
    bool errors = RunBatches(options);
    state.SetRunningConnection(nullptr);
    const bool stopped = state.IsStopRequested();
    if (!EndTransaction(!stopped && !errors))
        errors = true;
    try {
        m_info.m_pConnection->Close();
    } catch (const _com_error&) {
        // The transaction has ended and the outcome is decided; the process exit drops the connection.
    }
    // Past every call that could block: from here the run ends by itself.
    m_watch.Finish();

    const CRunEndTexts end = GetRunEndTexts(stopped, errors, false, state.IsOutputEmpty(true));
    if (!end.outputText.empty())
        state.AppendOutput(true, end.outputText);

    WriteNewOutput();
    WriteStatus(end.statusText);
    return stopped || errors ? kFailed : kSucceeded;
}
