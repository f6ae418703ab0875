#include "FlatToolBar.h"

#include <wx/wrapsizer.h>

namespace {

const int kControlBorder = 2;

// A group of the bar's tools. A tool's picture is drawn from its enabled state as the toolbar
// keeps it, but the toolkit repaints a tool only for a change of its look that it has worked out
// at the start of a screen frame: a tool disabled and enabled again between two frames (the
// Execute and Cancel tools around a run that ends at once) is not repainted, and keeps the
// picture of its passing state if anything else was painted in between.
class CToolGroup : public wxToolBar {
public:
    using wxToolBar::wxToolBar;

protected:
    void DoEnableTool(wxToolBarToolBase* tool, bool enable) override
    {
        wxToolBar::DoEnableTool(tool, enable);
        Refresh();
    }
};

} // namespace

CFlatToolBar::CFlatToolBar(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE)
{
    // The room between and beside the groups looks like one bar with them.
    SetOwnBackgroundColour(wxToolBar::GetClassDefaultAttributes().colBg);
    m_sizer = new wxWrapSizer(wxHORIZONTAL, wxREMOVE_LEADING_SPACES);
    SetSizer(m_sizer);
}

wxToolBar* CFlatToolBar::CurrentGroup()
{
    if (!m_current) {
        m_current = new CToolGroup(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
        m_current->SetToolBitmapSize(wxSize(16, 16));
        m_groups.push_back(m_current);
        m_sizer->Add(m_current, 0, wxALIGN_CENTER_VERTICAL);
    }
    return m_current;
}

wxToolBarToolBase* CFlatToolBar::AddTool(int id, const wxString& label, const wxBitmapBundle& bitmap,
                                         const wxString& shortHelp, wxItemKind kind)
{
    return CurrentGroup()->AddTool(id, label, bitmap, wxBitmapBundle(), kind, shortHelp);
}

void CFlatToolBar::AddSeparator()
{
    if (m_current)
        m_current->AddSeparator();
    m_current = nullptr;
}

void CFlatToolBar::AddControl(wxControl* control)
{
    m_current = nullptr;
    // Spaced from its neighbours only: a control is about as high as a row of buttons.
    m_sizer->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, kControlBorder);
}

void CFlatToolBar::Realize()
{
    for (wxToolBar* group : m_groups) {
        group->Realize();
        group->SetMinSize(group->GetBestSize());
    }
    // Narrower than one row is allowed: the rows grow instead.
    SetMinSize(wxSize(1, m_sizer->CalcMin().y));
}

wxToolBarToolBase* CFlatToolBar::FindById(int id) const
{
    wxToolBar* group = ToolBarOf(id);
    return group ? group->FindById(id) : nullptr;
}

wxToolBar* CFlatToolBar::ToolBarOf(int id) const
{
    for (wxToolBar* group : m_groups)
        if (group->FindById(id))
            return group;
    return nullptr;
}

std::vector<wxToolBarToolBase*> CFlatToolBar::Tools() const
{
    std::vector<wxToolBarToolBase*> tools;
    for (wxToolBar* group : m_groups)
        for (size_t i = 0; i < group->GetToolsCount(); ++i) {
            wxToolBarToolBase* tool = group->GetToolByPos(static_cast<int>(i));
            if (!tool->IsSeparator())
                tools.push_back(tool);
        }
    return tools;
}

bool CFlatToolBar::InformFirstDirection(int direction, int size, int availableOtherDir)
{
    if (direction != wxHORIZONTAL || size <= 0)
        return false;
    m_sizer->InformFirstDirection(direction, size, availableOtherDir);
    SetMinSize(wxSize(1, m_sizer->CalcMin().y));
    return true;
}
