/*
 * Lays out the About dialog's texts, figures, link and OK button in nested sizers, then keeps the
 * page file figure current. The constructor reads the usage once through the supplied function. A
 * one-second timer bound to the dialog reads it again on each tick, and the label is rewritten
 * only when its text changes. The destructor stops the timer.
 */
#include "AboutDlg.h"

#include "common/DialogLayout.h"
#include "common/HyperlinkStatic.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

// m_timer is owned by this dialog, so its ticks come here and reach OnTimer through the Bind under
// kTimerId below.
CAboutDlg::CAboutDlg(wxWindow* parent, const wxString& adoVersion, const wxString& helpPage,
                     std::function<int()> pageFileUsage)
    : wxDialog(parent, wxID_ANY, "About Torvane"), m_fnPageFileUsage(std::move(pageFileUsage)), m_timer(this, kTimerId)
{
    auto* texts = new wxBoxSizer(wxVERTICAL);
    auto* product = new wxStaticText(this, IDC_PRODUCT, "Torvane");
    product->SetFont(product->GetFont().Bold().Scaled(1.4f));
    texts->Add(product, 0, wxBOTTOM, 4);
    auto* version = new wxBoxSizer(wxHORIZONTAL);
    version->Add(new wxStaticText(this, IDC_VERSION, "Version 5.0"), 0, wxRIGHT, 6);
    version->Add(new wxStaticText(this, IDC_BUILD, "(MBCS build)"));
    texts->Add(version, 0, wxBOTTOM, 4);
    texts->Add(new wxStaticText(this, IDC_COPYRIGHT, "A desktop SQL client for ODBC data sources.\nCopyright (C) Ostrevan"),
               0, wxBOTTOM, 12);

    auto* figures = new wxFlexGridSizer(2, 6, 12);
    figures->Add(new wxStaticText(this, wxID_ANY, "ADO version:"));
    figures->Add(new wxStaticText(this, IDC_ADO_VERSION, adoVersion));
    figures->Add(new wxStaticText(this, wxID_ANY, "Page file usage:"));
    // Wide enough for "<Unknown>" and "100%" alike.
    m_pPageFile = new wxStaticText(this, IDC_PAGE_FILE, "<Unknown>");
    m_pPageFile->SetMinSize(m_pPageFile->GetBestSize());
    figures->Add(m_pPageFile);
    texts->Add(figures, 0, wxBOTTOM, 12);

    m_pLink = new CHyperlinkStatic(this, IDC_LINK, "Torvane Readme", helpPage);
    texts->Add(m_pLink);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
              wxRIGHT, 16);
    body->Add(texts, 1);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok);
    body->Add(buttons, 0, wxLEFT, 24);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(body, 1, wxEXPAND | wxALL, 14);
    SetSizer(sizer);
    SetEscapeId(wxID_OK);
    ApplyNaturalLayout(*this);
    ok->SetFocus();

    // Read before the timer starts, so the figure shows at once instead of "<Unknown>" for the
    // first second.
    UpdatePageFile();
    Bind(wxEVT_TIMER, &CAboutDlg::OnTimer, this, kTimerId);
    m_timer.Start(kRefreshMs);
}

CAboutDlg::~CAboutDlg()
{
    // Stopped here so no further tick calls UpdatePageFile while the dialog is being torn down.
    m_timer.Stop();
}

wxString CAboutDlg::PageFileText(int percent)
{
    // Only -1 counts as unknown; any other value, negative included, is formatted as it is, so 42
    // gives "42%" and -2 gives "-2%".
    return percent == -1 ? wxString("<Unknown>") : wxString::Format("%d%%", percent);
}

void CAboutDlg::UpdatePageFile()
{
    const wxString text = PageFileText(m_fnPageFileUsage());
    // The label is rewritten only when the figure changed, so most ticks leave the control
    // untouched.
    if (m_pPageFile->GetLabel() != text)
        m_pPageFile->SetLabel(text);
}

void CAboutDlg::OnTimer(wxTimerEvent&)
{
    UpdatePageFile();
}
