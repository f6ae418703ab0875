/*
 * Runs a pane's print jobs on the shared page setup held by CPrintSetup::Current(), showing each
 * failure in a stop box.
 */
#include "PrintJob.h"

#include "platform/MessageBox.h"
#include "platform/PrintDestinations.h"
#include "platform/PrintSetup.h"
#include "querycore/PageFileUsage.h"

#include <wx/print.h>

bool CPrintJob::CanStart(wxWindow* parent, bool toPrinter, int pageFileUsage)
{
    // The memory check comes first and refuses a preview too.
    if (pageFileUsage >= 99) {
        TVMessageBox(kPageFileUsageMessage, wxOK | wxICON_STOP, parent);
        return false;
    }
    return !toPrinter || CPrintDestinations::CheckAvailable(parent);
}

bool CPrintJob::Print(wxWindow* parent, wxPrintout& printout, bool direct)
{
    wxPrintDialogData data(CPrintSetup::Current());
    wxPrinter printer(&data);
    // The dialog is skipped only when direct is set and a print queue exists.
    if (printer.Print(parent, &printout, !(direct && CPrintDestinations::HasQueue()))) {
        CPrintSetup::Current() = printer.GetPrintDialogData().GetPrintData();
        return true;
    }
    // A cancel is not an error and goes without a message.
    if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
        TVMessageBox(kPrintingAborted, wxOK | wxICON_STOP, parent);
    return false;
}

std::unique_ptr<wxPrintPreview> CPrintJob::CreatePreview(std::unique_ptr<wxPrintout> shown,
                                                         std::unique_ptr<wxPrintout> forPrinting, wxWindow* parent)
{
    wxPrintDialogData data(CPrintSetup::Current());
    // The preview takes both printouts, so the pointers are released to it.
    auto preview = std::make_unique<wxPrintPreview>(shown.release(), forPrinting.release(), &data);
    if (!preview->IsOk()) {
        TVMessageBox(kPrintingAborted, wxOK | wxICON_STOP, parent);
        return nullptr;
    }
    return preview;
}
