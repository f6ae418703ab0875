// The floor of the start-up benchmark: a program of the same toolkit that shows a frame holding a
// styled text control and ends once the control has painted, as little as a window can do.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stc/stc.h>

namespace {

class BareApp : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare window", wxDefaultPosition, wxSize(1000, 700));
        auto* text = new wxStyledTextCtrl(frame);
        text->SetText("SELECT 1");
        text->Bind(wxEVT_PAINT, [this, frame](wxPaintEvent& event) {
            event.Skip();
            if (!m_painted) {
                m_painted = true;
                CallAfter([frame] { frame->Destroy(); });
            }
        });
        frame->Show();
        return true;
    }

private:
    bool m_painted = false;
};

} // namespace

wxIMPLEMENT_APP(BareApp);
