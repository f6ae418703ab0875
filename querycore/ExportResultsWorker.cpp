/*
 * Runs the export step on the file names the save worker left in the run state. A delimited run's
 * file becomes a workbook; a published XML file is rendered to an HTML page in the temporary
 * folder. The result, a file to open and its success line, is written back into the export step,
 * and the consumed input is cleared there. Errors are reported only when no stop was requested.
 */
#include "ExportResultsWorker.h"

#include "BatchEndGuard.h"
#include "common/FileHelpers.h"
#include "common/IdentifierText.h"
#include "ExportOptions.h"
#include "MessagesBuffer.h"
#include "QueryCancel.h"
#include "QueryRunState.h"
#include "SaveWorker.h"
#include "WorkbookExport.h"
#include "XmlPublishing.h"

namespace {

// The page for a published file goes to the temporary folder: browsers refuse to apply a
// stylesheet to a local file themselves.
std::string HtmlPathFor(const std::string& xmlPath)
{
    wxString folder, name, extension;
    SplitPathName(wxString::FromUTF8(xmlPath), folder, name, extension);
    // Only the XML file's name is kept: "/d/r.xml" gives the temporary folder plus "r_", a unique
    // name and ".html".
    return (GetTempFolder() + name + "_" + MakeUniqueName() + ".html").utf8_string();
}

} // namespace

bool ExportStepWanted(const CSaveOptions& options, const CExportStepFiles& files)
{
    // XML needs both a published file and a stylesheet; other formats never want the step.
    if (options.format == export_options::XML)
        return options.publish && !files.publishFile.empty() && !files.stylesheetFile.empty();
    if (options.format == export_options::Delimited)
        return options.exportToExcel && !files.excelFile.empty();
    return false;
}

int RunExportStep(CExportBlock& block)
{
    CQueryRunState& state = *block.state;
    const CSaveOptions& options = block.options;
    const CExportStepFiles files = state.ExportStep();
    int error = 0;
    std::string openFile;
    std::string openedText;
    try {
        if (options.format == export_options::XML && options.publish && !files.publishFile.empty()) {
            // Without a display, no HTML page is rendered; only the success line is reported.
            if (block.open) {
                openFile = HtmlPathFor(files.publishFile);
                RenderPublishedHtml(files.publishFile, files.stylesheetFile, openFile);
            }
            openedText = "Published " + files.publishFile + " successfully.";
        } else if (options.format == export_options::Delimited && options.exportToExcel && !files.excelFile.empty()) {
            std::string text;
            std::string workbook;
            if (!ExportToExcel(files.excelFile, true, options.delimiter, text, files.columnCount, workbook,
                               &state.StopFlag())) {
                // An empty string marks a stop with no error text, and the catch below then
                // reports nothing.
                if (text.empty() && state.IsStopRequested())
                    throw std::string();
                throw text.empty() ? std::string("Errors occurred.") : text;
            }
            if (block.open)
                openFile = workbook;
            openedText = "Exported " + workbook + " to Excel successfully.";
        }
        // Without a display the success line is reported now; otherwise OpenExportResult reports
        // it when it opens the file.
        if (!block.open && !openedText.empty())
            state.AppendOutput(true, wxString::FromUTF8(openedText));
    } catch (...) {
        const wxString text = GetSaveErrorText(nullptr, std::current_exception());
        // Cancellation must be complete before the stop check, so a canceled step reports no error
        // and keeps the error flag at 0.
        WaitForCancelDone(state);
        if (!state.IsStopRequested()) {
            state.AppendError(true, text, 0);
            error = 1;
        }
        openFile.clear();
    }
    WaitForCancelDone(state);
    const bool stopped = state.IsStopRequested();
    // Only the consumed input is cleared, chosen by format; a stopped run leaves nothing to open,
    // and the success line is kept only with a file.
    state.UpdateExportStep([&](CExportStepFiles& step) {
        if (options.format == export_options::Delimited) {
            step.excelFile.clear();
            step.columnCount = -1;
        } else {
            step.publishFile.clear();
        }
        step.openFile = stopped ? std::string() : openFile;
        step.openedText = step.openFile.empty() ? std::string() : openedText;
    });
    return error;
}

void ExportResultsThreadProc(std::shared_ptr<CExportBlock> block)
{
    RunBatchToItsEnd<CSaveBatchDone>(std::move(block), true, [](CExportBlock& b) { return RunExportStep(b); });
}
