/*
 * Edits one query window's execution options in a modal dialog. The constructor lays out the
 * controls, fills them from CConnectionOptions::FromWindow, and records whether the connection has
 * identifier quotes and whether the window uses them now. OK reads the controls into m_options,
 * then works through ApplySteps: parse the numbers, send time-out and cache size to the frame,
 * check the separator, and send the quoted-identifier setting. Only when all of these pass are
 * Timeout and Priority set for the caller. Reset All refills the defaults without applying them,
 * and choosing any priority other than normal asks for confirmation.
 */
#include "ConnectionOptionsDlg.h"

#include "ChildFrame.h"
#include "common/DialogLayout.h"
#include "platform/MessageBox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// The connection has identifier quote characters.
bool QuotesAvailable(const CWindowConnection& connection)
{
    // An empty prefix means the provider gave no identifier quote characters. The checkbox is then
    // disabled, its setting is never sent, and QuotedIdentifiersChanged reports no change.
    return !connection.m_strProviderQuotePrefix.empty();
}

} // namespace

CConnectionOptionsDlg::CConnectionOptionsDlg(CChildFrame& frame)
    : wxDialog(&frame, wxID_ANY, "Current Connection Options"), m_frame(frame),
      m_bQuotesAvailable(QuotesAvailable(frame.Connection())),
      m_bWindowQuoted(frame.Connection().m_bUseQuotedIdentifiers != 0)
{
    auto* fields = new wxFlexGridSizer(2, 6, 8);
    fields->AddGrowableCol(1);
    const auto addField = [this, fields](const char* label, int id, unsigned long maxLength) {
        fields->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, id);
        // These limits cap only the text length, for example five characters for the time-out.
        // Whether the value is a valid number is checked by CheckNumbers on OK.
        edit->SetMaxLength(maxLength);
        fields->Add(edit, 1, wxEXPAND);
        return edit;
    };
    m_editTimeout = addField("Query &Time-out (secs)*:", IDC_TIMEOUT, 5);
    m_editCacheSize = addField("&Cache size:", IDC_CACHE_SIZE, 6);
    m_editSeparator = addField("&Query batch separator:", IDC_SEPARATOR, 8);

    m_checkStopOnError = new wxCheckBox(this, IDC_STOP_ON_ERROR,
                                        "&When a query batch fails do not execute subsequent query batches");
    m_checkQuotedIdentifiers = new wxCheckBox(this, IDC_QUOTED_IDENTIFIERS, "&Use quoted identifiers");
    m_checkQuotedIdentifiers->Enable(m_bQuotesAvailable);

    auto* priorityRow = new wxBoxSizer(wxHORIZONTAL);
    priorityRow->Add(new wxStaticText(this, wxID_ANY, "Query execution thread &priority:"), 0,
                     wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_comboPriority = new wxChoice(this, IDC_PRIORITY);
    // Only the names are listed. On OK, PriorityValue maps the chosen name back to its value.
    for (const auto& [name, value] : CConnectionOptions::Priorities())
        m_comboPriority->Append(name);
    priorityRow->Add(m_comboPriority, 1);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_RESET_ALL, "&Reset All"));
    buttons->AddStretchSpacer();
    buttons->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(fields, 0, wxEXPAND | wxALL, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, "* A query time-out of 0 means infinite."), 0,
               wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(m_checkStopOnError, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(m_checkQuotedIdentifiers, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(priorityRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);

    ShowOptions(CConnectionOptions::FromWindow(frame.Connection(), m_bQuotesAvailable));
    ApplyNaturalLayout(*this);
    m_editTimeout->SetFocus();
    m_editTimeout->SelectAll();

    // OK is bound to its own handler so the dialog closes only when ApplySteps passes. Cancel
    // keeps the default handling and applies nothing.
    Bind(wxEVT_BUTTON, &CConnectionOptionsDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CConnectionOptionsDlg::OnResetAll, this, IDC_RESET_ALL);
    // This fires only on a user's choice; the SetSelection in ShowOptions raises no wxEVT_CHOICE.
    m_comboPriority->Bind(wxEVT_CHOICE, &CConnectionOptionsDlg::OnPriorityChosen, this);
}

bool CConnectionOptionsDlg::QuotedIdentifiersChanged() const
{
    return m_bQuotesAvailable && m_options.m_bQuotedIdentifiers != m_bWindowQuoted;
}

void CConnectionOptionsDlg::ShowOptions(const CConnectionOptions& options)
{
    // ChangeValue, unlike SetValue, sends no text-change event while the fields are filled.
    m_editTimeout->ChangeValue(options.m_strTimeout);
    m_editCacheSize->ChangeValue(options.m_strCacheSize);
    m_editSeparator->ChangeValue(options.m_strSeparator);
    m_checkStopOnError->SetValue(options.m_bStopOnError);
    m_checkQuotedIdentifiers->SetValue(options.m_bQuotedIdentifiers);
    // A priority not in the list leaves the list without a choice.
    m_comboPriority->SetSelection(m_comboPriority->FindString(options.m_strPriority, true));
}

CConnectionOptions CConnectionOptionsDlg::ReadOptions() const
{
    CConnectionOptions options;
    options.m_strTimeout = m_editTimeout->GetValue();
    options.m_strCacheSize = m_editCacheSize->GetValue();
    options.m_strSeparator = m_editSeparator->GetValue();
    options.m_bStopOnError = m_checkStopOnError->GetValue();
    options.m_bQuotedIdentifiers = m_checkQuotedIdentifiers->GetValue();
    // With no selection this is an empty string, and PriorityValue on OK decides what that gives.
    options.m_strPriority = m_comboPriority->GetStringSelection();
    return options;
}

void CConnectionOptionsDlg::OnOK(wxCommandEvent&)
{
    if (ApplySteps())
        EndModal(wxID_OK);
}

bool CConnectionOptionsDlg::ApplySteps()
{
    wxBusyCursor wait;
    m_options = ReadOptions();
    int timeout = 0, cacheSize = 0;
    // CheckNumbers both validates the text and parses it into timeout and cacheSize. A refusal
    // names its field, which gets the message, the focus and a full selection.
    if (const CConnectionOptions::Refusal refusal = m_options.CheckNumbers(timeout, cacheSize)) {
        Refuse(refusal.field == CConnectionOptions::Field::Timeout ? m_editTimeout : m_editCacheSize,
               refusal.message);
        return false;
    }

    CWindowConnection& connection = m_frame.Connection();
    // These are the window's values before this OK, kept so that putBack can restore them.
    const int windowTimeout = connection.m_nQueryTimeout, windowCacheSize = connection.m_nCacheSize;
    if (!m_frame.SetCommandTimeout(timeout, this)) {
        // The frame's setter is given the dialog as parent. Refuse gets an empty message here, so
        // it only moves the focus and shows no box of its own.
        Refuse(m_editTimeout, wxString());
        return false;
    }
    // putBack restores the cache size only once this step has set it, so a failed cache-size send
    // does not send the old value again needlessly.
    bool cacheSizeSet = false;
    // A later refusal leaves the window with what it had.
    const auto putBack = [&] {
        m_frame.SetCommandTimeout(windowTimeout, this);
        if (cacheSizeSet)
            m_frame.SetCacheSize(windowCacheSize, this);
    };
    if (!m_frame.SetCacheSize(cacheSize, this)) {
        putBack();
        Refuse(m_editCacheSize, wxString());
        return false;
    }
    cacheSizeSet = true;
    // The separator is checked after the two sends, so its refusal must undo them through putBack.
    if (const CConnectionOptions::Refusal refusal = m_options.CheckSeparator()) {
        putBack();
        Refuse(m_editSeparator, refusal.message);
        return false;
    }
    // The setting is sent only on a T-SQL connection with identifier quotes. The checkbox is not a
    // text box, so Refuse is not used; only the focus moves.
    if (connection.m_bTSql && m_bQuotesAvailable &&
        !m_frame.SendQuotedIdentifierSetting(m_options.m_bQuotedIdentifiers, this)) {
        putBack();
        m_checkQuotedIdentifiers->SetFocus();
        return false;
    }
    // These are set only after every step passes, so a refused OK leaves Timeout and Priority at
    // their earlier values.
    m_nTimeout = timeout;
    m_nPriority = CConnectionOptions::PriorityValue(m_options.m_strPriority);
    return true;
}

void CConnectionOptionsDlg::Refuse(wxTextCtrl* field, const wxString& message)
{
    // An empty message means the failing step has already reported, so only the focus and
    // selection change.
    if (!message.empty())
        TVMessageBox(message, wxOK | wxICON_INFORMATION, this);
    field->SetFocus();
    field->SelectAll();
}

void CConnectionOptionsDlg::OnResetAll(wxCommandEvent&)
{
    // Only the controls change; nothing reaches the connection until OK.
    ShowOptions(CConnectionOptions::Defaults(m_bQuotesAvailable));
}

void CConnectionOptionsDlg::OnPriorityChosen(wxCommandEvent&)
{
    // Choosing normal needs no confirmation. Any other choice asks, and a No puts normal back;
    // SetStringSelection raises no event, so this handler is not re-entered.
    if (m_comboPriority->GetStringSelection() == CConnectionOptions::kNormalPriority)
        return;
    if (TVMessageBox(CConnectionOptions::kPriorityWarning, wxYES_NO | wxICON_QUESTION, this) != wxID_YES)
        m_comboPriority->SetStringSelection(CConnectionOptions::kNormalPriority);
}
