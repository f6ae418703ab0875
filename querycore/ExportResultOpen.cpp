// Opening what the export step made is the window's business, kept apart from the step so that
// the command-line run without a display, which opens nothing, links no desktop launcher.
#include "ExportResultsWorker.h"
#include "QueryRunState.h"
#include "common/ShellOpen.h"

void OpenExportResult(CQueryRunState& state, const std::function<OpenOutcome(const wxString& file)>& outcomeFor)
{
    std::string file;
    std::string text;
    state.UpdateExportStep([&file, &text](CExportStepFiles& step) {
        std::swap(file, step.openFile);
        std::swap(text, step.openedText);
    });
    if (file.empty() || state.IsStopRequested())
        return;
    // The file is made whatever opens it: the success line stands, and a failure to open it is
    // told on its own when the opener gives up.
    state.AppendOutput(true, wxString::FromUTF8(text));
    const wxString path = wxString::FromUTF8(file);
    ShellOpenFile(path, outcomeFor(path));
}
