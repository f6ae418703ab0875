// Opening what the export step made is the window's business, kept apart from the step so that
// the command-line run without a display, which opens nothing, links no desktop launcher.
#include "ExportResultsWorker.h"
#include "QueryRunState.h"
#include "common/ShellOpen.h"

int OpenExportResult(CQueryRunState& state)
{
    std::string file;
    std::string text;
    state.UpdateExportStep([&file, &text](CExportStepFiles& step) {
        std::swap(file, step.openFile);
        std::swap(text, step.openedText);
    });
    if (file.empty() || state.IsStopRequested())
        return 0;
    wxString errorText;
    if (!ShellOpenFile(wxString::FromUTF8(file), errorText)) {
        state.AppendError(true, "'" + wxString::FromUTF8(file) + "'.\n" + errorText, 0);
        return 1;
    }
    state.AppendOutput(true, wxString::FromUTF8(text));
    return 0;
}
