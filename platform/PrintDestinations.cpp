#include "PrintDestinations.h"

#include "LazyLibrary.h"
#include "MessageBox.h"

#include <cups/cups.h>

namespace {

// The print system's client and the libraries it needs (TLS, Kerberos, service discovery) are
// opened on the first question about printers, not on every start.
struct CupsCalls {
    decltype(&cupsGetDests2) getDests2 = nullptr;
    decltype(&cupsGetDest) getDest = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
};

// nullptr when the client cannot be opened: then there is no queue.
const CupsCalls* Cups()
{
    static CLazyLibrary library("libcups.so.2");
    static CupsCalls calls;
    static const bool found = library.Find(calls.getDests2, "cupsGetDests2") &&
                              library.Find(calls.getDest, "cupsGetDest") &&
                              library.Find(calls.freeDests, "cupsFreeDests");
    return found ? &calls : nullptr;
}

} // namespace

std::vector<wxString> CPrintDestinations::List()
{
    std::vector<wxString> names;
    const CupsCalls* cups = Cups();
    if (!cups)
        return names;
    cups_dest_t* dests = nullptr;
    int count = cups->getDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i)
        names.push_back(wxString::FromUTF8(dests[i].name));
    cups->freeDests(count, dests);
    return names;
}

wxString CPrintDestinations::Default()
{
    const CupsCalls* cups = Cups();
    if (!cups)
        return wxString();
    cups_dest_t* dests = nullptr;
    int count = cups->getDests2(CUPS_HTTP_DEFAULT, &dests);
    wxString name;
    if (cups_dest_t* dest = cups->getDest(nullptr, nullptr, count, dests))
        name = wxString::FromUTF8(dest->name);
    cups->freeDests(count, dests);
    return name;
}

bool CPrintDestinations::CheckAvailable(wxWindow* parent)
{
    bool available = false;
    try {
        available = HasFilePrinter() || HasQueue();
        if (!available)
            TVMessageBox(kNoPrinter, wxOK | wxICON_INFORMATION, parent);
    } catch (...) {
        // The answer stays as far as it got.
    }
    return available;
}
