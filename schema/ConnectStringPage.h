// The Connection String page of the properties sheet: the window's connection string with its
// passwords masked, read-only, wrapped at characters (a drawn hyphen where a long item wraps would
// read as part of it), with a context menu of Copy and Select All. Window thread only.
#pragma once

#include <wx/panel.h>

class CFieldValueBox;

class CConnectStringPage : public wxPanel {
public:
    explicit CConnectStringPage(wxWindow* parent);

    // Shows the string with every password masked.
    void SetConnectString(const wxString& text);
    CFieldValueBox* GetEdit() const { return m_pEdit; }

private:
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);

    CFieldValueBox* m_pEdit = nullptr;
};
