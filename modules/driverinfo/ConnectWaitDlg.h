// The window shown while the plugin's own connection is being opened and the driver keeps it
// waiting: "&Stop" (or Esc) gives up the wait, and the window closes by itself once the open is
// over. Modal; the caller's windows keep painting under it. UI thread only.
#pragma once

#include "ConnectAttempt.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <memory>

namespace ferrow {

class CConnectWaitDlg : public wxDialog {
public:
    explicit CConnectWaitDlg(std::shared_ptr<ConnectAttempt> attempt);

    // wxID_OK once the open is over, wxID_CANCEL when the user stopped the wait.
    int ShowModal() override;

private:
    std::shared_ptr<ConnectAttempt> m_attempt;
    wxTimer m_poll;
};

} // namespace ferrow
