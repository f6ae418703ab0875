#include "MainStatusBar.h"

CMainStatusBar::CMainStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name, int messagePane)
    : wxStatusBar(parent, id, style, name), m_nMessagePane(messagePane)
{
}

void CMainStatusBar::DoUpdateStatusText(int number)
{
    wxRect rect;
    // While the window manager frames the window a pane can have no width: there is nothing to
    // paint, and asking GTK to would log an invalid rectangle.
    if (!GetFieldRect(number, rect) || rect.width <= 0 || rect.height <= 0)
        return;
    if (number == m_nMessagePane)
        wxStatusBar::DoUpdateStatusText(number);
    else
        RefreshRect(rect);
}
