/*
 * Builds and runs the wait window. The constructor lays out the text and the Stop button and binds
 * the timer to isOver. ShowModal runs that timer only while the window is up, so either a tick
 * finds the wait over or the user stops it.
 */
#include "StopWaitDlg.h"

#include "DialogLayout.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// How often the window looks whether the wait is over: soon enough to pass unnoticed.
constexpr int kPollMilliseconds = 50;

} // namespace

CStopWaitDlg::CStopWaitDlg(wxWindow* parent, const wxString& caption, const wxString& text,
                           const wxString& stopLabel, std::function<bool()> isOver, Width width)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxCAPTION),
      m_isOver(std::move(isOver)), m_poll(this)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALL, 10);
    auto* stop = new wxButton(this, wxID_CANCEL, stopLabel);
    top->Add(stop, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);
    // WholeCaption asks for the caption's width, so a caption longer than the text is not cut off.
    ApplyNaturalLayout(*this, width == Width::WholeCaption ? wxSize(CaptionWidth(*this), -1) : wxDefaultSize);
    SetEscapeId(wxID_CANCEL);
    stop->SetFocus();
    // The timer is owned by the dialog, so its ticks arrive here. Ending with wxID_OK is how
    // ShowModal's caller tells a finished wait from one the user stopped.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (m_isOver())
            EndModal(wxID_OK);
    });
}

int CStopWaitDlg::ShowModal()
{
    // Polling starts only here and stops when the modal loop returns, so isOver is never asked
    // before the window shows or after it closes.
    m_poll.Start(kPollMilliseconds);
    const int result = wxDialog::ShowModal();
    m_poll.Stop();
    return result;
}
