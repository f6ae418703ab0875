// The main window's client area: the query windows as tabs, which can be spread out into panes
// side by side and gathered back into one set of tabs; with no window open it shows the
// program's background picture at its lower right corner on gray.
//
// A minimised window keeps only its tab, which carries a mark: another window is shown in its
// place, and it stays out of the panes that tiling makes. Shown again in any way (its tab
// chosen, the window activated) it is restored. With every window minimised the client shows
// its background below the tabs.
#pragma once

#include <wx/defs.h>
#include <wx/aui/tabmdi.h>
#include <wx/bitmap.h>
#include <wx/weakref.h>

#include <functional>
#include <vector>

class CMDIClientWnd : public wxAuiMDIClientWindow {
public:
    explicit CMDIClientWnd(wxAuiMDIParentFrame* parent);

    // Every page back into the tab set that holds the first page, in page order.
    void UnsplitAll();
    // Each page that is not minimised in a tab set of its own: side by side (wxVERTICAL) or one
    // above the other (wxHORIZONTAL), sharing the client area equally; the minimised pages wait
    // as tabs behind the first.
    void TileAll(wxOrientation orient);
    // Minimises or restores a page (see above). Restoring alone shows nothing: the caller
    // activates the window it restored.
    void SetMinimised(wxWindow* page, bool minimised);
    bool IsMinimised(wxWindow* page) const;
    // Called each time a restore, in any way, leaves no window minimised.
    void SetOnAllRestored(std::function<void()> onAllRestored) { m_onAllRestored = std::move(onAllRestored); }
    // Takes a new window's page out of the tab sets, hidden and not destroyed, until Admit: a
    // window is seen only once it is ready. The window shown before stays shown; with none the
    // main window has its own menus back.
    void HoldBack(wxAuiMDIChildFrame* page);
    // Gives a held-back window its tab, after the others, and shows it.
    void Admit(wxAuiMDIChildFrame* page);
    // Puts the pages of each tab set in the given order.
    void OrderTabs(const std::vector<wxWindow*>& order);
    // How many tab sets hold pages.
    int GetTabSetCount();

    static wxBitmap MakeBackgroundBitmap();

private:
    // The pages not minimised, in page order.
    std::vector<wxWindow*> RestoredPages();
    // The page moves into the tab set ctrl without being shown there; its tab takes the place its
    // page order gives it.
    void MovePageInto(wxWindow* page, wxAuiTabCtrl* ctrl);
    // Shows the page in its tab set and makes it the current one, without restoring anything.
    void ShowPage(wxWindow* page);
    void OnPageChanged(wxAuiNotebookEvent& event);
    // The tiled panes each get the same share of the client area.
    void ShareEqually();
    void OnSize(wxSizeEvent& event);
    void OnIdle(wxIdleEvent& event);
    void PaintBackground(wxPaintEvent& event);
    std::vector<wxAuiTabCtrl*> TabCtrls();

    wxBitmap m_background;
    // Covers the empty client area: the tab library's own windows show plain white there.
    wxWindow* m_emptyPane = nullptr;
    // wxVERTICAL or wxHORIZONTAL while the windows are tiled, else 0.
    int m_tileOrientation = 0;
    std::vector<wxWeakRef<wxWindow>> m_minimised;
    std::function<void()> m_onAllRestored;
    // Set while the client moves pages itself: a page it shows then is not restored by that.
    bool m_bArranging = false;
};
