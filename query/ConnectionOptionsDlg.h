// Current Connection Options: the execution options of one query window (query time-out, cache
// size, batch separator, stop-on-error, quoted identifiers, the priority of its workers); the
// profile stays as it is.
//
// OK checks the fields in turn and keeps the dialog open at the first refusal, the focus on its
// field. The time-out and the cache size reach the connection as their steps pass; a later
// refusal puts them back as they were, so the window keeps only what a dialog closed with OK
// gave it. Window thread only.
#pragma once

#include "querycore/ConnectionOptions.h"

#include <wx/dialog.h>

class CChildFrame;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class CConnectionOptionsDlg : public wxDialog {
public:
    enum {
        IDC_RESET_ALL = 3,
        IDC_QUOTED_IDENTIFIERS = 1013,
        IDC_TIMEOUT = 1029,
        IDC_CACHE_SIZE = 1030,
        IDC_PRIORITY = 1031,
        IDC_STOP_ON_ERROR = 1032,
        IDC_SEPARATOR = 1034,
    };

    explicit CConnectionOptionsDlg(CChildFrame& frame);

    // After OK: what the window takes.
    const CConnectionOptions& Options() const { return m_options; }
    int Timeout() const { return m_nTimeout; }
    int Priority() const { return m_nPriority; }
    // The quoted-identifier choice differs from the window's (never without identifier quotes).
    bool QuotedIdentifiersChanged() const;

    wxTextCtrl* m_editTimeout;
    wxTextCtrl* m_editCacheSize;
    wxTextCtrl* m_editSeparator;
    wxCheckBox* m_checkStopOnError;
    wxCheckBox* m_checkQuotedIdentifiers;
    wxChoice* m_comboPriority;

private:
    void ShowOptions(const CConnectionOptions& options);
    CConnectionOptions ReadOptions() const;
    void OnOK(wxCommandEvent& event);
    // Runs the steps of OK; false at the first refusal, with its message shown.
    bool ApplySteps();
    void Refuse(wxTextCtrl* field, const wxString& message);
    void OnResetAll(wxCommandEvent& event);
    void OnPriorityChosen(wxCommandEvent& event);

    CChildFrame& m_frame;
    bool m_bQuotesAvailable;
    bool m_bWindowQuoted;
    CConnectionOptions m_options;
    int m_nTimeout = 0;
    int m_nPriority = 0;
};
