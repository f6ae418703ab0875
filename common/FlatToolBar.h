// A toolbar whose buttons flow onto further rows when its window is too narrow for one: each
// group of buttons (the tools between two separators) is a toolbar of its own, and the groups and
// any controls added (a list, say) are laid out by a wrapping sizer. A group moves to the next
// row whole, its separator staying at the end of the row it leaves.
//
// Tools behave as on one toolbar: a click is a tool command event with the tool's id, and update
// events with the tool's id enable and check it; both reach the window that holds the bar. A tool
// whose enabling changes is painted afresh, however soon it changes back.
#pragma once

#include <wx/bmpbndl.h>
#include <wx/panel.h>
#include <wx/toolbar.h>

#include <vector>

class wxWrapSizer;

class CFlatToolBar : public wxPanel {
public:
    CFlatToolBar(wxWindow* parent, wxWindowID id = wxID_ANY);

    wxToolBarToolBase* AddTool(int id, const wxString& label, const wxBitmapBundle& bitmap,
                               const wxString& shortHelp, wxItemKind kind = wxITEM_NORMAL);
    // Ends the current group: the next tool starts a new one.
    void AddSeparator();
    // A control made with this bar as its parent, after the tools added so far.
    void AddControl(wxControl* control);
    // Lays the bar out once every tool and control has been added.
    void Realize();

    // The tool with the id, and the group toolbar that holds it; null when there is none.
    wxToolBarToolBase* FindById(int id) const;
    wxToolBar* ToolBarOf(int id) const;
    // Every tool, in the order added (separators left out).
    std::vector<wxToolBarToolBase*> Tools() const;

    // Told its width by the sizer that holds it, the bar asks for the height of the rows its
    // tools need at that width.
    bool InformFirstDirection(int direction, int size, int availableOtherDir) override;

private:
    wxToolBar* CurrentGroup();

    wxWrapSizer* m_sizer = nullptr;
    std::vector<wxToolBar*> m_groups;
    wxToolBar* m_current = nullptr;
};
