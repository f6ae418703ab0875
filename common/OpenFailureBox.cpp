#include "OpenFailureBox.h"

#include "platform/MessageBox.h"

#include <wx/weakref.h>
#include <wx/window.h>

OpenOutcome ShowOpenFailure(wxWindow* parent, const wxString& before)
{
    // The outcome may come after the window has closed: the box then stands alone.
    return [window = wxWeakRef<wxWindow>(parent), before](const wxString& errorText) {
        if (!errorText.empty())
            TVMessageBox(before + errorText, wxOK | wxICON_STOP, window.get());
    };
}

OpenOutcome ShowSavedFileOpenFailure(wxWindow* parent, const wxString& file)
{
    return ShowOpenFailure(parent, "'" + file + "' was saved, but nothing could open it.\n");
}
