// The small window of a wait the user may give up (a connection a driver keeps waiting): a line
// of text and a Stop button, Esc doing the same. It asks isOver every little while and closes by
// itself once that holds. Modal; the windows under it keep painting. UI thread only; isOver runs
// on it and must return at once.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>

class CStopWaitDlg : public wxDialog {
public:
    // How wide the window is: as its content needs, or at least as its whole caption needs.
    enum class Width { Content, WholeCaption };

    CStopWaitDlg(wxWindow* parent, const wxString& caption, const wxString& text, const wxString& stopLabel,
                 std::function<bool()> isOver, Width width = Width::Content);

    // wxID_OK once the wait is over, wxID_CANCEL when the user stopped it.
    int ShowModal() override;

private:
    std::function<bool()> m_isOver;
    wxTimer m_poll;
};
