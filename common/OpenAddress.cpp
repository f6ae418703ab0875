/*
 * Hands xdg-open first, then kBrowserProgram, and the outcome to OpenWithPrograms.
 */
#include "OpenAddress.h"

void OpenAddress(const wxString& address, OpenOutcome outcome)
{
    OpenWithPrograms(address, {{"xdg-open", true}, {kBrowserProgram, false}}, std::move(outcome));
}
