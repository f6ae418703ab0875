// The Options dialogs of the main window: New Connections, Editor, Results, Workspace and
// Application Startup. Each is modal and shows the values of its record (querycore/
// OptionsSettings.h) in its controls; OK checks the typed values, and on a refusal shows its
// message with the information icon, puts the focus back into the field and stays open.
// New Connections, Workspace and Application Startup write the settings themselves on OK; the
// Editor and Results values are written and applied by the caller after OK. Window thread only.
#pragma once

#include "querycore/OptionsSettings.h"

#include <wx/dialog.h>

#include <functional>
#include <vector>

class CSettingsStore;
class wxTreeCtrl;
class wxTreeEvent;

// What every Options dialog does with a refused value.
class COptionsDialog : public wxDialog {
public:
    COptionsDialog(wxWindow* parent, const wxString& caption);

protected:
    // The message, then the focus (and the whole text of a box) in the field.
    void Refuse(const COptionsRefusal& refusal);
    // True when nothing was refused; otherwise Refuse.
    bool Passes(const OptionsCheck& check);
    // The dialog's controls above OK and Cancel (and Reset All when resetAll is set); sizes the
    // dialog to them.
    void FinishLayout(wxSizer* content, bool resetAll = false);
    // OK: the values are taken from the controls and checked by accept, which returns false
    // after refusing; the dialog then stays open.
    void OnOK(wxCommandEvent& event);
    virtual bool Accept() = 0;
};

class CNewConnectionsOptionsDlg : public COptionsDialog {
public:
    CNewConnectionsOptionsDlg(wxWindow* parent, CSettingsStore& store);

    CNewConnectionsOptions m_options;

private:
    bool Accept() override;
    void OnResetAll(wxCommandEvent& event);

    CSettingsStore& m_store;
};

class CEditorOptionsDlg : public COptionsDialog {
public:
    // The undo limit is tried on the open editors at OK: tryUndoLimit sets it on each in turn and
    // returns the limit the first editor to grant less granted (the typed one when all took it).
    CEditorOptionsDlg(wxWindow* parent, CSettingsStore& store, std::function<int(int)> tryUndoLimit);

    CEditorOptions m_options;

private:
    bool Accept() override;

    CSettingsStore& m_store;
    std::function<int(int)> m_tryUndoLimit;
};

class CResultsOptionsDlg : public COptionsDialog {
public:
    CResultsOptionsDlg(wxWindow* parent, CSettingsStore& store, bool copyColNames);

    CResultsOptions m_options;

private:
    bool Accept() override;

    // The radio pair's value: "Se&lect the column" is the opposite of sorting.
    bool m_bSelectColumn = false;
};

class CWorkspaceOptionsDlg : public COptionsDialog {
public:
    CWorkspaceOptionsDlg(wxWindow* parent, CSettingsStore& store);

    CWorkspaceOptions m_options;

private:
    bool Accept() override;

    CSettingsStore& m_store;
};

class CCustomizeApplicationStartup : public COptionsDialog {
public:
    // driverMenuTexts: the items of the ODBC driver menu, in its order.
    CCustomizeApplicationStartup(wxWindow* parent, CSettingsStore& store,
                                 const std::vector<wxString>& driverMenuTexts);

    wxTreeCtrl* GetTree() const { return m_pTree; }

private:
    bool Accept() override;
    void OnTreeRightClick(wxTreeEvent& event);
    // The login item the tree's selection stands for; null for none (or the hidden root).
    const CStartupItem* SelectedItem() const;

    CSettingsStore& m_store;
    std::vector<CStartupItem> m_items;
    wxTreeCtrl* m_pTree = nullptr;
};
