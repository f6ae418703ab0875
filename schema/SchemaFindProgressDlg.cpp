/*
 * A modeless progress window. The constructor optionally disables the main window, starts a
 * one-second timer and shows itself; each tick rewrites the elapsed time measured from m_start.
 * Stop or Esc sets the stopped flag, calls the caller's stop function and closes the window.
 * m_bOpen guards CloseProgress, so the destructor, OnStop and the caller can all call it while the
 * main window is re-enabled and the timer stopped only once.
 */
#include "SchemaFindProgressDlg.h"

#include "common/DialogLayout.h"
#include "schemacore/SchemaFindText.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

// With wxCAPTION alone the window has no close box, so Stop and Esc are the only ways for the user
// to end it.
CSchemaFindProgressDlg::CSchemaFindProgressDlg(wxWindow* mainWindow, std::function<void()> stop,
                                               const wxString& title, bool disableMain)
    : wxDialog(mainWindow, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION), m_pMainWindow(mainWindow),
      m_fnStop(std::move(stop)), m_timer(this), m_bDisablesMain(disableMain)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_FIND, wxART_MESSAGE_BOX)), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    m_pTime = new wxStaticText(this, IDC_ELAPSED_TIME, FormatFindElapsedTime(std::chrono::milliseconds(0)));
    row->Add(m_pTime, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxEXPAND | wxALL, 10);
    m_pStop = new wxButton(this, wxID_CANCEL, "&Stop");
    top->Add(m_pStop, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);
    ApplyNaturalLayout(*this);
    // Esc simulates a press of the button whose id is wxID_CANCEL, so it reaches OnStop through
    // the same binding as the Stop button.
    SetEscapeId(wxID_CANCEL);
    Bind(wxEVT_BUTTON, &CSchemaFindProgressDlg::OnStop, this, wxID_CANCEL);
    Bind(wxEVT_TIMER, &CSchemaFindProgressDlg::OnTimer, this, m_timer.GetId());

    if (m_pMainWindow && m_bDisablesMain)
        m_pMainWindow->Enable(false);
    // The clock starts once the window is built. The first tick comes a second later, so until
    // then the label reads the zero time set above.
    m_start = std::chrono::steady_clock::now();
    m_timer.Start(1000);
    m_bOpen = true;
    Show();
    m_pStop->SetFocus();
}

CSchemaFindProgressDlg::~CSchemaFindProgressDlg()
{
    CloseProgress();
}

void CSchemaFindProgressDlg::CloseProgress()
{
    if (!m_bOpen)
        return;
    m_bOpen = false;
    if (m_pMainWindow && m_bDisablesMain)
        m_pMainWindow->Enable(true);
    m_timer.Stop();
    Hide();
}

wxString CSchemaFindProgressDlg::GetTimeText() const
{
    return m_pTime->GetLabel();
}

void CSchemaFindProgressDlg::OnTimer(wxTimerEvent&)
{
    const auto elapsed = std::chrono::steady_clock::now() - m_start;
    m_pTime->SetLabel(FormatFindElapsedTime(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed)));
}

void CSchemaFindProgressDlg::OnStop(wxCommandEvent&)
{
    if (!m_bOpen)
        return;
    // The flag is set before the callback, so work that polls IsStopped sees it whatever the
    // callback does.
    m_bStopped = true;
    if (m_fnStop)
        m_fnStop();
    m_pStop->Enable(false);
    // After a stop, GetTimeText returns kFindStoppingText instead of an elapsed time.
    m_pTime->SetLabel(kFindStoppingText);
    CloseProgress();
}
