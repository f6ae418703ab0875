// The pages of a print preview shown inside a query window. wxPreviewCanvas's own key handling
// takes its parent for a preview frame; here the keys go to a handler of the pane instead, and
// those it leaves are reported as not handled, so the window's menus and accelerators get them
// as they do from the other panes.
#pragma once

#include <wx/print.h>

#include <functional>

class CPreviewCanvas : public wxPreviewCanvas {
public:
    // keys: true when the key was handled.
    CPreviewCanvas(wxPrintPreviewBase* preview, wxWindow* parent, std::function<bool(wxKeyEvent&)> keys);

    bool ProcessEvent(wxEvent& event) override;

private:
    std::function<bool(wxKeyEvent&)> m_keys;
};
