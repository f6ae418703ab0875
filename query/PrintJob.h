// One print job of a pane, as every pane of a query window runs it: the checks before it starts,
// printing through the print dialog (or straight to the printer) with the page setup that File >
// Print Setup... and earlier dialogs left, and a print preview made ready for the window.
//
// Window thread only. Failures are shown to the user here ("Errors occurred. Printing is
// aborted."); the functions return whether the job went ahead.
#pragma once

#include <memory>

class wxPrintout;
class wxPrintPreview;
class wxWindow;

class CPrintJob {
public:
    static constexpr const char* kPrintingAborted = "Errors occurred. Printing is aborted.";

    // What every print command asks first: memory to spare (pageFileUsage, in percent, below 99),
    // and for printing (a preview needs none) something to print to. Says why when it answers
    // false.
    static bool CanStart(wxWindow* parent, bool toPrinter, int pageFileUsage);

    // Prints through the print dialog, or without it when direct and a print queue is there (the
    // dialog offers its file printer otherwise). The dialog's choices become the page setup of
    // later jobs. False when the user cancelled or printing failed (which is said).
    static bool Print(wxWindow* parent, wxPrintout& printout, bool direct);

    // A preview of shown, whose Print prints forPrinting; null when the pages cannot be laid out
    // (which is said).
    static std::unique_ptr<wxPrintPreview> CreatePreview(std::unique_ptr<wxPrintout> shown,
                                                         std::unique_ptr<wxPrintout> forPrinting, wxWindow* parent);
};
