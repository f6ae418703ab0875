#include "TVStatusBar.h"

#include <wx/dc.h>
#include <wx/tooltip.h>

namespace {

// The autocommit picture on a 16 x 16 grid: a database whose body takes the mode's colour, and on
// it a white arrow turning round, for statements committed one by one as they run.
wxBitmapBundle AutoCommitPicture(const char* body, const char* top)
{
    const wxString svg = wxString::Format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<path d="M2 3.5v9a6 2 0 0 0 12 0v-9" fill="%s" stroke="#303030" stroke-width="1"/>
<ellipse cx="8" cy="3.5" rx="6" ry="2" fill="%s" stroke="#303030" stroke-width="1"/>
<path d="M5.2 10a2.8 2.8 0 1 0 2.8-2.8" fill="none" stroke="#ffffff" stroke-width="1.4"/>
<path d="M7.4 5.4l2.4 1.8-2.4 1.8z" fill="#ffffff"/>
</svg>)",
        body, top);
    return wxBitmapBundle::FromSVG(svg.utf8_str(), wxSize(16, 16));
}

} // namespace

CTVStatusBar::CTVStatusBar(wxWindow* parent, std::function<bool()> autoCommit)
    : wxStatusBar(parent, wxID_ANY, wxSTB_ELLIPSIZE_END | wxFULL_REPAINT_ON_RESIZE),
      m_autoCommit(std::move(autoCommit)),
      m_autoCommitOn(AutoCommitPicture("#008000", "#4caf50")),
      m_autoCommitOff(AutoCommitPicture("#800000", "#d05050"))
{
    Bind(wxEVT_MOTION, &CTVStatusBar::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CTVStatusBar::OnLeave, this);
}

wxColour CTVStatusBar::GetAutoCommitColour() const
{
    return m_autoCommit && m_autoCommit() ? wxColour(0, 128, 0) : wxColour(128, 0, 0);
}

wxBitmap CTVStatusBar::GetAutoCommitImage() const
{
    return (m_autoCommit && m_autoCommit() ? m_autoCommitOn : m_autoCommitOff).GetBitmapFor(this);
}

void CTVStatusBar::SetTipText(int pane, const wxString& text)
{
    if (text.empty())
        m_tips.erase(pane);
    else
        m_tips[pane] = text;
    // A tip showing now follows its pane's new text.
    if (pane == m_nTipPane)
        ShowTipOf(pane);
}

wxString CTVStatusBar::GetTipText(int pane) const
{
    const auto it = m_tips.find(pane);
    return it == m_tips.end() ? wxString() : it->second;
}

int CTVStatusBar::PaneAt(const wxPoint& point) const
{
    for (int i = 0; i < GetFieldsCount(); ++i) {
        wxRect rect;
        if (GetFieldRect(i, rect) && rect.Contains(point))
            return i;
    }
    return -1;
}

void CTVStatusBar::ShowTipOf(int pane)
{
    m_nTipPane = pane;
    const wxString tip = pane < 0 ? wxString() : GetTipText(pane);
    if (tip.empty())
        UnsetToolTip();
    else if (GetToolTipText() != tip)
        SetToolTip(tip);
}

void CTVStatusBar::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    const int pane = PaneAt(event.GetPosition());
    if (pane != m_nTipPane)
        ShowTipOf(pane);
}

void CTVStatusBar::OnLeave(wxMouseEvent& event)
{
    event.Skip();
    m_nTipPane = -1;
}

void CTVStatusBar::DoUpdateStatusText(int number)
{
    // Only marked for repainting: the toolkit draws it with the next frame, once for any number
    // of texts set meanwhile. The base class would repaint the bar there and then, which for each
    // batch of a long script costs more than the batch.
    wxRect rect;
    if (GetFieldRect(number, rect) && rect.width > 0 && rect.height > 0)
        RefreshRect(rect);
}

void CTVStatusBar::DrawField(wxDC& dc, int i, int textHeight)
{
    if (i != kAutoCommitPane) {
        wxStatusBar::DrawField(dc, i, textHeight);
        return;
    }
    wxRect rect;
    if (!GetFieldRect(i, rect) || rect.width <= 0 || rect.height <= 0)
        return;
    const wxBitmap image = GetAutoCommitImage();
    wxDCClipper clip(dc, rect);
    dc.DrawBitmap(image, rect.x + (rect.width - image.GetWidth()) / 2, rect.y + (rect.height - image.GetHeight()) / 2,
                  true);
}
