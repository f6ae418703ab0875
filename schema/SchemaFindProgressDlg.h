// "Schema Find" while a search of the schema tree runs, or "Schema" while a catalog read of the
// schema pane waits at the database: the elapsed time, counted each second, and "&Stop" (or
// Esc), which asks the work to end. For as long as it shows, the main window is disabled (unless
// the caller disables the windows itself). Modeless; the work keeps it alive by letting events
// through. Window thread only.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>

class wxButton;
class wxStaticText;

class CSchemaFindProgressDlg : public wxDialog {
public:
    enum { IDC_ELAPSED_TIME = 1126 };

    // Disables the main window (with disableMain) and shows itself over it; stop is called when
    // the user stops the work.
    CSchemaFindProgressDlg(wxWindow* mainWindow, std::function<void()> stop, const wxString& title = "Schema Find",
                           bool disableMain = true);
    ~CSchemaFindProgressDlg() override;

    // Hides the window and gives the main window back; again does nothing.
    void CloseProgress();
    wxString GetTimeText() const;
    // The user pressed Stop.
    bool IsStopped() const { return m_bStopped; }

private:
    void OnStop(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);

    wxWindow* m_pMainWindow;
    std::function<void()> m_fnStop;
    wxButton* m_pStop;
    wxStaticText* m_pTime;
    std::chrono::steady_clock::time_point m_start;
    wxTimer m_timer;
    bool m_bOpen = false;
    bool m_bStopped = false;
    bool m_bDisablesMain = true;
};
