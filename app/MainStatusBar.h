// The main window's status bar. The toolkit's bar paints a pane at once whenever its text
// changes, so that a window busy on its own thread still shows it; only the message pane says
// what the window is busy with. The others (the connection count, the lock keys) are painted with
// the window's next paint, which spares closing a query window a paint of the whole main window
// before its tab has gone. UI thread only.
#pragma once

#include <wx/statusbr.h>

class CMainStatusBar : public wxStatusBar {
public:
    // messagePane: the pane painted at once.
    CMainStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name, int messagePane);

protected:
    void DoUpdateStatusText(int number) override;

private:
    int m_nMessagePane;
};
