#include "DialogLayout.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

// The window to centre on: a top-level one, whose place is known without asking the display
// where its inner windows are (they may not be on screen yet).
wxWindow* ShownAnchor(wxTopLevelWindow& window)
{
    for (wxWindow* w = window.GetParent() ? wxGetTopLevelParent(window.GetParent()) : nullptr; w;
         w = w->GetParent() ? wxGetTopLevelParent(w->GetParent()) : nullptr)
        if (w->IsShown())
            return w;
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && top != &window && top->IsShown() ? top : nullptr;
}

} // namespace

int CaptionWidth(const wxTopLevelWindow& window)
{
    // Title bars show the caption in a bold face, beside the bar's icon and Close button.
    const wxFont bold = window.GetFont().Bold();
    int width = 0;
    window.GetTextExtent(window.GetTitle(), &width, nullptr, nullptr, nullptr, &bold);
    return width + window.FromDIP(110);
}

bool ShrinkPartsToDisplay(wxTopLevelWindow& window, const std::vector<wxWindow*>& parts)
{
    wxSizer* sizer = window.GetSizer();
    if (!sizer || parts.empty())
        return false;
    const int index = wxDisplay::GetFromWindow(&window);
    const wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    // The frame's share is known once a window of this kind has been shown; until then it is
    // guessed as a title bar's and border's height, so the buttons are not put under the screen.
    wxSize frame = window.GetSize() - window.GetClientSize();
    if (frame.y <= 0)
        frame = window.FromDIP(wxSize(8, 40));
    // A pixel to spare: ApplyNaturalLayout's smallest size is one pixel above the content's.
    const wxSize excess = sizer->GetMinSize() + frame + wxSize(0, 1) - work.GetSize();
    if (excess.x <= 0 && excess.y <= 0)
        return false;
    const wxSize least = window.FromDIP(wxSize(120, 80));
    for (wxWindow* part : parts) {
        wxSize size = part->GetEffectiveMinSize();
        if (excess.x > 0)
            size.x = std::max(least.x, size.x - excess.x);
        if (excess.y > 0)
            size.y = std::max(least.y, size.y - excess.y);
        part->SetMinSize(size);
        // Its parents (a notebook) keep the size they learnt from it until told.
        part->InvalidateBestSize();
    }
    window.Layout();
    return true;
}

void CentreOnShownParent(wxTopLevelWindow& window)
{
    wxWindow* anchor = ShownAnchor(window);
    const int index = wxDisplay::GetFromWindow(anchor ? anchor : &window);
    const wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    const wxRect area = anchor ? anchor->GetScreenRect() : work;
    const wxSize size = window.GetSize();
    wxPoint position(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
    position.x = std::max(work.x, std::min(position.x, work.GetRight() + 1 - size.x));
    position.y = std::max(work.y, std::min(position.y, work.GetBottom() + 1 - size.y));
    window.Move(position);
}

void ApplyNaturalLayout(wxDialog& dialog, const wxSize& minClient, const std::vector<wxWindow*>& parts)
{
    wxSizer* sizer = dialog.GetSizer();
    if (!sizer)
        return;
    ShrinkPartsToDisplay(dialog, parts);
    wxSize natural = sizer->GetMinSize();
    natural.IncTo(minClient);
    dialog.SetClientSize(natural);
    // One pixel above the size: when the title bar's height arrives, the toolkit then grows the
    // window by it instead of taking it from the content.
    dialog.SetMinSize(dialog.GetSize() + wxSize(0, 1));
    CentreOnShownParent(dialog);

    dialog.Bind(wxEVT_SIZE, [&dialog, natural](wxSizeEvent& event) {
        event.Skip();
        const wxSize client = dialog.GetClientSize();
        if (client.x >= natural.x && client.y >= natural.y)
            return;
        // Once the title bar's height is known, the size asked for before is the client size again.
        dialog.SetMinClientSize(natural);
        dialog.SetClientSize(wxSize(std::max(client.x, natural.x), std::max(client.y, natural.y)));
        CentreOnShownParent(dialog);
    });
    dialog.Bind(wxEVT_SHOW, [&dialog](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown())
            return;
        CentreOnShownParent(dialog);
        // A window manager that has not framed a window of this kind yet places it itself once
        // it shows (at the top left); placed again after that, it stays in the middle.
        dialog.CallAfter([&dialog] { CentreOnShownParent(dialog); });
    });
}
