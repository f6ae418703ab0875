#include "ConnectWaitDlg.h"

#include "FerrowStrings.h"

#include "common/DialogLayout.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace ferrow {

namespace {

// How often the window looks whether the open is over: soon enough to pass unnoticed.
constexpr int kPollMilliseconds = 50;

} // namespace

CConnectWaitDlg::CConnectWaitDlg(std::shared_ptr<ConnectAttempt> attempt)
    : wxDialog(nullptr, wxID_ANY, kSheetCaption, wxDefaultPosition, wxDefaultSize, wxCAPTION),
      m_attempt(std::move(attempt)), m_poll(this)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, kConnectingText), 0, wxALL, 10);
    auto* stop = new wxButton(this, wxID_CANCEL, kStopButton);
    top->Add(stop, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(top);
    // Its text is short: the width comes from the caption, shown whole in the title bar.
    ApplyNaturalLayout(*this, wxSize(CaptionWidth(*this), -1));
    SetEscapeId(wxID_CANCEL);
    stop->SetFocus();
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (m_attempt->WaitFor(std::chrono::milliseconds(0)))
            EndModal(wxID_OK);
    });
}

int CConnectWaitDlg::ShowModal()
{
    m_poll.Start(kPollMilliseconds);
    const int result = wxDialog::ShowModal();
    m_poll.Stop();
    return result;
}

} // namespace ferrow
