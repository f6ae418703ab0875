#include "PreviewCanvas.h"

CPreviewCanvas::CPreviewCanvas(wxPrintPreviewBase* preview, wxWindow* parent, std::function<bool(wxKeyEvent&)> keys)
    : wxPreviewCanvas(preview, parent), m_keys(std::move(keys))
{
}

bool CPreviewCanvas::ProcessEvent(wxEvent& event)
{
    // Character events never reach the handlers of wxPreviewCanvas: a key the pane leaves must
    // come back unhandled, and skipping it there would hand it to the frame-bound handler.
    if (event.GetEventType() == wxEVT_CHAR)
        return m_keys(static_cast<wxKeyEvent&>(event));
    return wxPreviewCanvas::ProcessEvent(event);
}
