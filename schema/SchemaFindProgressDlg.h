// "Schema Find" while a search of the schema tree runs: the elapsed time, counted each second,
// and "&Stop" (or Esc), which asks the search to end. For as long as it shows, the main window
// is disabled. Modeless; the search keeps it alive by letting events through. Window thread only.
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

    // Disables the main window and shows itself; stop is called when the user stops the search.
    CSchemaFindProgressDlg(wxWindow* mainWindow, std::function<void()> stop);
    ~CSchemaFindProgressDlg() override;

    // Hides the window and gives the main window back; again does nothing.
    void CloseProgress();
    wxString GetTimeText() const;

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
};
