/*
 * Builds a modal dialog that completes the login part of a connect string. Complete parses the
 * string, asks GetMissingLogin which fields are lacking, and shows the dialog only when some are.
 * On OK, GetFields copies the parsed fields, lays the edited values over them and rebuilds the
 * string. The constructor creates server and port boxes only for sources reached by server; for a
 * file database the user and password boxes are shown but disabled, and GetFields then keeps the
 * parsed user and password unchanged.
 */
#include "ConnectPromptDlg.h"

#include "common/DialogLayout.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CConnectPromptDlg::CConnectPromptDlg(wxWindow* parent, const CDataLinkFields& fields, int missing)
    : wxDialog(parent, wxID_ANY, "Connect to " + fields.GetSourceName()), m_fields(fields)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY, "The data source needs more information to connect.");
    text->Wrap(420);
    top->Add(text, 0, wxALL, 10);

    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    const auto addField = [&](int id, const wxString& label, const wxString& value, long style) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* field = new wxTextCtrl(this, id, value, wxDefaultPosition, wxSize(260, -1), style);
        grid->Add(field, 1, wxEXPAND);
        return field;
    };
    const bool file = fields.IsFileDatabase();
    // Server and port are added only when the source is neither a file nor a DSN; otherwise
    // m_server and m_port stay null, and GetFields uses m_server to skip them.
    if (!file && !fields.useDsn) {
        m_server = addField(IDC_PROMPT_SERVER, "&Server:", fields.server, 0);
        m_port = addField(IDC_PROMPT_PORT, "P&ort:", fields.port, 0);
    }
    m_user = addField(IDC_PROMPT_USER, "&User name:", fields.user, 0);
    m_password = addField(IDC_PROMPT_PASSWORD, "&Password:", fields.password, wxTE_PASSWORD);
    m_database = addField(IDC_PROMPT_DATABASE, file ? "Database &file:" : "Data&base:", fields.database, 0);
    // Disabled login boxes are passed over by the focus loop below, and GetFields treats a
    // disabled user box as "login not offered".
    if (file) {
        m_user->Disable();
        m_password->Disable();
    }
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizer(top);
    ApplyNaturalLayout(*this);

    // The cursor waits in the first field still to fill, from the top; with every field filled,
    // in the first of the missing ones.
    for (wxTextCtrl* field : {m_server, m_port, m_user, m_password, m_database}) {
        // Null entries are the absent server and port boxes. For example, with user filled and
        // password empty, the password box takes the focus.
        if (field && field->IsEnabled() && field->IsEmpty()) {
            field->SetFocus();
            return;
        }
    }
    // This point is reached only when every enabled box has text. User is checked before password,
    // and with neither bit set the database box takes the focus.
    if (missing & CDataLinkFields::MissingUser)
        m_user->SetFocus();
    else if (missing & CDataLinkFields::MissingPassword)
        m_password->SetFocus();
    else
        m_database->SetFocus();
}

CDataLinkFields CConnectPromptDlg::GetFields() const
{
    CDataLinkFields fields = m_fields;
    // When login was offered, both values are taken and hasUser and hasPassword are set even if
    // the boxes were left empty. The password alone is not trimmed, so leading or trailing spaces
    // stay part of it.
    if (m_user->IsEnabled()) {
        fields.user = m_user->GetValue().Strip(wxString::both);
        fields.hasUser = true;
        fields.password = m_password->GetValue();
        fields.hasPassword = true;
    }
    fields.database = m_database->GetValue().Strip(wxString::both);
    if (m_server) {
        fields.server = m_server->GetValue().Strip(wxString::both);
        fields.port = m_port->GetValue().Strip(wxString::both);
    }
    return fields;
}

bool CConnectPromptDlg::Complete(wxWindow* parent, wxString& connectString, bool& cancelled)
{
    // Reset on entry because both "nothing missing" and "cancel" return false; only this flag
    // tells them apart. connectString is replaced only on OK.
    cancelled = false;
    const CDataLinkFields fields = CDataLinkFields::Parse(connectString);
    const int missing = fields.GetMissingLogin();
    if (!missing)
        return false;
    CConnectPromptDlg dlg(parent, fields, missing);
    if (dlg.ShowModal() != wxID_OK) {
        cancelled = true;
        return false;
    }
    connectString = dlg.GetFields().BuildConnectString();
    return true;
}
