// Help > About: the program's name and version, its build kind, the version of the data layer
// that start-up found, the share of memory and swap in use (read again every second), and a
// link to the installed help page. Window thread only.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>

class CHyperlinkStatic;
class wxStaticText;

class CAboutDlg : public wxDialog {
public:
    enum : int {
        IDC_PRODUCT = 1005,
        IDC_VERSION = 1039,
        IDC_BUILD = 1028,
        IDC_COPYRIGHT = 1031,
        IDC_ADO_VERSION = 1035,
        IDC_PAGE_FILE = 217,
        IDC_LINK = 107,
    };
    static constexpr int kTimerId = 1;
    static constexpr int kRefreshMs = 1000;

    // adoVersion: as start-up read it. helpPage: the file or address the link opens.
    // pageFileUsage: the percentage source (-1 when unknown).
    CAboutDlg(wxWindow* parent, const wxString& adoVersion, const wxString& helpPage,
              std::function<int()> pageFileUsage);
    ~CAboutDlg() override;

    // "42%", or "<Unknown>" for -1.
    static wxString PageFileText(int percent);

    CHyperlinkStatic* GetLink() const { return m_pLink; }

private:
    void UpdatePageFile();
    void OnTimer(wxTimerEvent& event);

    std::function<int()> m_fnPageFileUsage;
    wxStaticText* m_pPageFile = nullptr;
    CHyperlinkStatic* m_pLink = nullptr;
    wxTimer m_timer;
};
