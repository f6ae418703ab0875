#include "MDIClientWnd.h"

#include "platform/LayoutFromTop.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/regex.h>

#include <algorithm>

namespace {

const wxColour kBackground(0x80, 0x80, 0x80);

// The mark on a minimised window's tab: a title bar shrunk to a bar at the bottom.
wxBitmap MinimisedMark()
{
    static const wxBitmap mark = [] {
        wxBitmap bmp(16, 16);
        {
            wxMemoryDC dc(bmp);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetPen(wxPen(wxColour(0x20, 0x20, 0x60)));
            dc.SetBrush(wxBrush(wxColour(0x30, 0x50, 0xA0)));
            dc.DrawRectangle(1, 10, 14, 5);
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(10, 11, 4, 3);
        }
        bmp.SetMask(new wxMask(bmp, *wxWHITE));
        return bmp;
    }();
    return mark;
}

} // namespace

CMDIClientWnd::CMDIClientWnd(wxAuiMDIParentFrame* parent) : wxAuiMDIClientWindow(parent)
{
    Bind(wxEVT_SIZE, &CMDIClientWnd::OnSize, this);
    Bind(wxEVT_IDLE, &CMDIClientWnd::OnIdle, this);
    m_background = MakeBackgroundBitmap();
    m_emptyPane = new wxWindow(this, wxID_ANY, wxPoint(0, 0), GetClientSize(), wxFULL_REPAINT_ON_RESIZE);
    m_emptyPane->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_emptyPane->Bind(wxEVT_PAINT, &CMDIClientWnd::PaintBackground, this);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CMDIClientWnd::OnPageChanged, this);
}

wxBitmap CMDIClientWnd::MakeBackgroundBitmap()
{
    // The program's emblem: a database drum in light strokes, so that it reads on gray.
    const int w = 120;
    const int h = 140;
    const int left = 10;
    const int width = 100;
    const int rim = 28;
    const int top = 22;
    const int bottom = 116;
    wxBitmap bmp(w, h);
    wxMemoryDC dc(bmp);
    dc.SetBackground(wxBrush(kBackground));
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(0x98, 0x98, 0x98)));
    dc.DrawRectangle(left, top, width, bottom - top);
    dc.DrawEllipse(left, bottom - rim / 2, width, rim);
    dc.SetPen(wxPen(wxColour(0xD8, 0xD8, 0xD8), 3));
    dc.DrawLine(left, top, left, bottom);
    dc.DrawLine(left + width, top, left + width, bottom);
    for (int y : {bottom - 62, bottom - 31, bottom})
        dc.DrawEllipticArc(left, y - rim / 2, width, rim, 180, 360);
    dc.SetBrush(wxBrush(wxColour(0xB0, 0xB0, 0xB0)));
    dc.DrawEllipse(left, top - rim / 2, width, rim);
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

std::vector<wxAuiTabCtrl*> CMDIClientWnd::TabCtrls()
{
    std::vector<wxAuiTabCtrl*> ctrls;
    for (wxWindow* child : GetChildren())
        if (auto* ctrl = dynamic_cast<wxAuiTabCtrl*>(child))
            if (ctrl->GetPageCount() > 0)
                ctrls.push_back(ctrl);
    return ctrls;
}

int CMDIClientWnd::GetTabSetCount()
{
    return static_cast<int>(TabCtrls().size());
}

void CMDIClientWnd::UnsplitAll()
{
    m_tileOrientation = 0;
    if (GetPageCount() == 0)
        return;
    const int selection = GetSelection();
    wxWindow* selected = selection >= 0 ? GetPage(selection) : nullptr;
    // A minimised window shown in its pane gives its place to one that is not.
    wxWindow* show = selected;
    if (!show || IsMinimised(show)) {
        const std::vector<wxWindow*> restored = RestoredPages();
        if (!restored.empty())
            show = restored.front();
    }
    wxAuiTabCtrl* main = nullptr;
    int at = 0;
    if (!FindTab(GetPage(0), &main, &at))
        return;
    bool moved = false;
    for (size_t i = 0; i < GetPageCount(); ++i) {
        wxWindow* page = GetPage(i);
        wxAuiTabCtrl* ctrl = nullptr;
        if (!FindTab(page, &ctrl, &at) || ctrl == main)
            continue;
        wxAuiNotebookPage info = ctrl->GetPage(at);
        info.active = false;
        ctrl->RemovePage(page);
        // Every page before this one is already in the main set, so page order is kept.
        main->InsertPage(page, info, std::min(i, main->GetPageCount()));
        moved = true;
    }
    if (!moved && show == selected)
        return;
    if (moved) {
        RemoveEmptyTabFrames();
        DoSizing();
        main->DoShowHide();
        main->Refresh();
        LayoutFromTop(*this);
    }
    if (show) {
        // The selection is set afresh so that the moved page's set shows it.
        m_curPage = wxNOT_FOUND;
        ShowPage(show);
    }
}

void CMDIClientWnd::TileAll(wxOrientation orient)
{
    UnsplitAll();
    const std::vector<wxWindow*> restored = RestoredPages();
    if (restored.size() < 2)
        return;
    const int selection = GetSelection();
    wxWindow* selected = selection >= 0 ? GetPage(selection) : nullptr;
    Freeze();
    const int direction = orient == wxVERTICAL ? wxRIGHT : wxBOTTOM;
    // Each split goes furthest out, so the panes read in page order; the first stays in the
    // main set, in front of the minimised windows.
    for (size_t i = 1; i < restored.size(); ++i)
        Split(GetPageIndex(restored[i]), direction);
    m_tileOrientation = orient;
    ShareEqually();
    Thaw();
    m_curPage = wxNOT_FOUND;
    ShowPage(restored.front());
    if (selected && selected != restored.front() && !IsMinimised(selected))
        ShowPage(selected);
    // The panes' new places and sizes reach the screen only in a layout pass that gets down here.
    LayoutFromTop(*this);
    Refresh();
}

std::vector<wxWindow*> CMDIClientWnd::RestoredPages()
{
    std::vector<wxWindow*> pages;
    for (size_t i = 0; i < GetPageCount(); ++i)
        if (!IsMinimised(GetPage(i)))
            pages.push_back(GetPage(i));
    return pages;
}

bool CMDIClientWnd::IsMinimised(wxWindow* page) const
{
    return page && std::find(m_minimised.begin(), m_minimised.end(), page) != m_minimised.end();
}

void CMDIClientWnd::ShowPage(wxWindow* page)
{
    const bool arranging = m_bArranging;
    m_bArranging = true;
    SetSelection(GetPageIndex(page));
    m_bArranging = arranging;
}

void CMDIClientWnd::MovePageInto(wxWindow* page, wxAuiTabCtrl* target)
{
    wxAuiTabCtrl* from = nullptr;
    int at = 0;
    if (!FindTab(page, &from, &at) || from == target)
        return;
    wxAuiNotebookPage info = from->GetPage(at);
    info.active = false;
    from->RemovePage(page);
    const int index = GetPageIndex(page);
    size_t position = 0;
    for (size_t i = 0; i < target->GetPageCount(); ++i)
        if (GetPageIndex(target->GetWindowFromIdx(i)) < index)
            ++position;
    target->InsertPage(page, info, position);
    // A query window's own Show does nothing: the tab sets show and hide their pages this way.
    page->wxWindow::Show(false);
}

void CMDIClientWnd::SetMinimised(wxWindow* page, bool minimised)
{
    std::erase_if(m_minimised, [](const wxWeakRef<wxWindow>& w) { return !w; });
    const int index = GetPageIndex(page);
    if (index == wxNOT_FOUND || IsMinimised(page) == minimised)
        return;
    wxAuiTabCtrl* ctrl = nullptr;
    int at = 0;
    if (!minimised) {
        std::erase(m_minimised, page);
        SetPageBitmap(index, wxBitmapBundle());
        // The page its set shows comes back from behind the background.
        if (FindTab(page, &ctrl, &at))
            ctrl->DoShowHide();
        Refresh();
        if (m_minimised.empty() && m_onAllRestored)
            m_onAllRestored();
        return;
    }
    m_minimised.emplace_back(page);
    SetPageBitmap(index, MinimisedMark());
    if (!FindTab(page, &ctrl, &at) || ctrl->GetActivePage() != at)
        return;
    // Shown in its pane: a window of the same pane takes its place, else the whole pane (all of
    // it minimised) goes behind the first window shown elsewhere.
    const std::vector<wxWindow*> restored = RestoredPages();
    wxWindow* replacement = nullptr;
    for (wxWindow* w : restored)
        if (ctrl->GetIdxFromWindow(w) != wxNOT_FOUND) {
            replacement = w;
            break;
        }
    if (!replacement && restored.empty()) {
        UnsplitAll();
        return;
    }
    if (!replacement) {
        replacement = restored.front();
        wxAuiTabCtrl* target = nullptr;
        if (!FindTab(replacement, &target, &at))
            return;
        std::vector<wxWindow*> moving;
        for (size_t i = 0; i < ctrl->GetPageCount(); ++i)
            moving.push_back(ctrl->GetWindowFromIdx(i));
        for (wxWindow* w : moving)
            MovePageInto(w, target);
        RemoveEmptyTabFrames();
        DoSizing();
        ShareEqually();
        target->DoShowHide();
        target->Refresh();
        LayoutFromTop(*this);
    }
    if (GetSelection() == index) {
        m_curPage = wxNOT_FOUND;
        ShowPage(replacement);
    } else if (FindTab(replacement, &ctrl, &at)) {
        ctrl->SetActivePage(at);
        ctrl->DoShowHide();
        ctrl->Refresh();
    }
}

void CMDIClientWnd::HoldBack(wxAuiMDIChildFrame* page)
{
    const int index = GetPageIndex(page);
    if (index == wxNOT_FOUND)
        return;
    // Removing a page hides it and selects another, which takes the menus.
    RemovePage(index);
    if (GetPageCount() == 0)
        static_cast<wxAuiMDIParentFrame*>(GetParent())->SetChildMenuBar(nullptr);
}

void CMDIClientWnd::Admit(wxAuiMDIChildFrame* page)
{
    if (GetPageIndex(page) == wxNOT_FOUND)
        AddPage(page, page->GetTitle(), true);
}

void CMDIClientWnd::OnPageChanged(wxAuiNotebookEvent& event)
{
    event.Skip();
    const int selection = event.GetSelection();
    if (!m_bArranging && selection >= 0 && static_cast<size_t>(selection) < GetPageCount())
        SetMinimised(GetPage(selection), false);
}

void CMDIClientWnd::ShareEqually()
{
    const size_t count = TabCtrls().size();
    if (count < 2 || m_tileOrientation == 0)
        return;
    // Every outer pane gets an equal share; the centre pane takes what is left.
    const wxSize client = GetClientSize();
    const int share = (m_tileOrientation == wxVERTICAL ? client.x : client.y) / static_cast<int>(count);
    wxString perspective = m_mgr.SavePerspective();
    wxRegEx dockSize("dock_size\\(([0-9]+),([0-9]+),([0-9]+)\\)=[0-9]+");
    const wxString wanted = m_tileOrientation == wxVERTICAL ? "2" : "3";
    wxString out;
    wxString rest = perspective;
    size_t start = 0;
    size_t len = 0;
    while (dockSize.Matches(rest) && dockSize.GetMatch(&start, &len, 0)) {
        out += rest.Left(start);
        wxString dir = dockSize.GetMatch(rest, 1);
        wxString match = rest.Mid(start, len);
        if (dir == wanted)
            match = wxString::Format("dock_size(%s,%s,%s)=%d", dir, dockSize.GetMatch(rest, 2),
                                     dockSize.GetMatch(rest, 3), share);
        out += match;
        rest = rest.Mid(start + len);
    }
    out += rest;
    if (out == perspective)
        return;
    m_mgr.LoadPerspective(out, true);
    DoSizing();
}

void CMDIClientWnd::OrderTabs(const std::vector<wxWindow*>& order)
{
    for (wxAuiTabCtrl* ctrl : TabCtrls()) {
        size_t target = 0;
        for (wxWindow* page : order) {
            int at = ctrl->GetIdxFromWindow(page);
            if (at == wxNOT_FOUND)
                continue;
            ctrl->MovePage(page, target++);
        }
        ctrl->Refresh();
    }
    // The notebook's own page list follows the same order.
    size_t target = 0;
    for (wxWindow* page : order) {
        int at = m_tabs.GetIdxFromWindow(page);
        if (at == wxNOT_FOUND)
            continue;
        m_tabs.MovePage(page, target++);
    }
}

void CMDIClientWnd::PaintBackground(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(m_emptyPane);
    dc.SetBackground(wxBrush(kBackground));
    dc.Clear();
    if (!m_background.IsOk())
        return;
    // Lower right corner, a thirtieth of the width from the right and a twentieth of the
    // height from the bottom.
    const wxSize size = m_emptyPane->GetClientSize();
    const int x = size.x - size.x / 30 - m_background.GetWidth();
    const int y = size.y - size.y / 20 - m_background.GetHeight();
    dc.DrawBitmap(m_background, x, y, true);
}

void CMDIClientWnd::OnSize(wxSizeEvent& event)
{
    if (m_emptyPane && GetPageCount() == 0)
        m_emptyPane->SetSize(GetClientSize());
    event.Skip();
    // Tiled windows keep equal shares as the main window changes its size; gathered into one
    // set of tabs again, they are no longer tiled.
    if (m_tileOrientation != 0 && GetTabSetCount() < 2)
        m_tileOrientation = 0;
    if (m_tileOrientation != 0)
        CallAfter([this] { ShareEqually(); });
}

void CMDIClientWnd::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!m_emptyPane)
        return;
    // The background covers the whole client with no window open, and the panes below the tabs
    // with every window minimised.
    wxRect cover = GetClientRect();
    bool show = GetPageCount() == 0;
    if (!show && RestoredPages().empty()) {
        wxAuiTabCtrl* tabs = GetActiveTabCtrl();
        if (tabs) {
            const int top = tabs->GetRect().GetBottom() + 1;
            cover = wxRect(0, top, cover.width, std::max(cover.height - top, 0));
            show = true;
            // The page a set shows is minimised too: it goes, the background stays.
            for (size_t i = 0; i < GetPageCount(); ++i)
                if (GetPage(i)->IsShown())
                    GetPage(i)->wxWindow::Show(false);
        }
    }
    if (m_emptyPane->IsShown() != show || (show && m_emptyPane->GetRect() != cover)) {
        m_emptyPane->SetSize(cover);
        m_emptyPane->Show(show);
        if (show)
            m_emptyPane->Raise();
        m_emptyPane->Refresh();
    }
}
