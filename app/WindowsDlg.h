// The Windows dialog: a list of the open query windows (their connection and file) that acts on
// several of them at once: activate one, save their queries, close them, cascade or tile the
// chosen ones (the others are minimised to their tabs) or minimise them. A chosen window is one
// whose row is selected. Each row remembers its window, which is looked up among the open query
// windows before it is used: a window closed meanwhile is skipped. Window thread only; modal.
#pragma once

#include "common/CommandIds.h"

#include <wx/dialog.h>

#include <memory>
#include <vector>

class CChildFrame;
class CMainFrame;
class wxContextMenuEvent;
class wxImageList;
class wxKeyEvent;
class wxListCtrl;
class wxListEvent;

class CWindowsDlg : public wxDialog {
public:
    enum : int {
        // Buttons; the dialog's own "Close" is wxID_OK.
        IDC_ACTIVATE = 3,
        IDC_SAVE = 5,
        IDC_CLOSE_WINDOWS = 6,
        IDC_TILE_HORZ = 1017,
        IDC_MINIMIZE = 1091,
        IDC_CASCADE = 1095,
        IDC_WINDOW_LIST = 1098,
        IDC_TILE_VERT = TVCommandId(32892),
        // The context menu of the list.
        ID_WINDOWS_ACTIVATE = 187,
        ID_WINDOWS_SAVE = 188,
        ID_WINDOWS_CLOSE = 189,
        ID_WINDOWS_CASCADE = 190,
        ID_WINDOWS_TILE_HORZ = 191,
        ID_WINDOWS_TILE_VERT = 192,
        ID_WINDOWS_MINIMIZE = 193,
    };

    explicit CWindowsDlg(CMainFrame& owner);
    ~CWindowsDlg() override;

    wxListCtrl* GetList() const { return m_pList; }

    // The commands, as their buttons and menu items run them.
    void OnActivate();
    void OnSave();
    void OnCloseWindows();
    void OnCascade();
    void OnTile(wxOrientation orient);
    void OnMinimize();

private:
    // One row per query window, in the order of their tabs.
    void FillWindowList();
    // Selects the row of the active query window.
    void RefreshList();
    void UpdateButtons();
    void SetRowTexts(long row, CChildFrame& frame);
    // The open query window of a row, or null when it has been closed.
    CChildFrame* WindowOfRow(long row) const;
    std::vector<long> SelectedRows() const;
    // Restores the chosen windows and minimises the others, before they are arranged; true
    // when there were others.
    bool KeepOnlyChosen();
    void StayInFront();

    void OnButton(wxCommandEvent& event);
    void OnColumnClick(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCharHook(wxKeyEvent& event);

    CMainFrame& m_owner;
    wxListCtrl* m_pList = nullptr;
    std::unique_ptr<wxImageList> m_images;
    // The ascending flag of the last column sort.
    int m_nSortDirection = 1;
};
