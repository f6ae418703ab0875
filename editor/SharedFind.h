// The program's one modeless Find and Replace dialog and the find state every text view shares.
// The dialog serves one view at a time: the view that opened it, then each view activated while
// it stays open (a view's activation rule decides whether it stays: Serve or Close). Its Find
// searches the served view's text once round from the selection; Replace and Replace All go to
// a view that can change its text (an editor), which alone opens the Replace dialog.
// Thread: the window thread only. A view calls Forget before it goes.
#pragma once

#include "editor/FindState.h"

#include <wx/fdrepdlg.h>
#include <wx/weakref.h>

class wxStyledTextCtrl;
class wxWindow;

// A text view the dialog can serve.
class IFindTarget {
public:
    // The control whose text is searched.
    virtual wxStyledTextCtrl* GetFindCtrl() = 0;
    // The first match between from and to (backwards when to < from), left in the control's
    // target, or -1: the control's own search unless the view shows its text otherwise than
    // the text is.
    virtual long SearchText(const wxString& find, int flags, long from, long to);

protected:
    ~IFindTarget() = default;
};

// A view whose text Replace and Replace All change.
class IReplaceTarget : public IFindTarget {
public:
    virtual void OnReplaceSel(const wxString& find, bool down, bool matchCase, bool wholeWord,
                              const wxString& replace) = 0;
    virtual int OnReplaceAll(const wxString& find, const wxString& replace, bool matchCase, bool wholeWord) = 0;

protected:
    ~IReplaceTarget() = default;
};

class CSharedFind {
public:
    static CSharedFind& Get();

    CFindState& State() { return m_state; }

    // Find (findOnly) or Replace for the view: a dialog open in that kind comes to the front and
    // serves the view; one of the other kind closes first. A new dialog starts from the view's
    // selection (or the last search text) and the last options; its Cancel button reads "Close".
    void Show(IFindTarget& view, bool findOnly);
    bool IsOpen() const { return m_pDialog.get() != nullptr; }
    // The open dialog is a Find, not a Replace.
    bool IsFindOnly() const { return m_bFindOnly; }
    bool IsServing(const IFindTarget& view) const { return IsOpen() && m_pTarget == &view; }
    // The open dialog searches this view from now on.
    void Serve(IFindTarget& view);
    // Closes the dialog; true when one was open.
    bool Close();
    // The view is going: a dialog serving it closes.
    void Forget(const IFindTarget& view);

    // Selects the next match in the control, once round from where the round began; false when
    // the round is over.
    bool Find(wxStyledTextCtrl& ctrl, const wxString& find, bool matchCase, bool wholeWord, bool down);
    // Find Next: the last search again; when it finds nothing, the message says so.
    void FindNext(wxStyledTextCtrl& ctrl);
    // "Finished searching the document."; the next search begins a new round.
    void TextNotFound(wxWindow* parent);

    // The control's search flags for the options.
    static int SearchFlags(bool matchCase, bool wholeWord);
    // The first match between from and to (backwards when to < from), left in the control's
    // target, or -1.
    static long SearchRange(wxStyledTextCtrl& ctrl, const wxString& find, int flags, long from, long to);
    // The selection is a match of the text.
    static bool SelectionMatches(wxStyledTextCtrl& ctrl, const wxString& find, bool matchCase, bool wholeWord);

private:
    CSharedFind() = default;
    void OnDialogEvent(wxFindDialogEvent& event);

    CFindState m_state;
    wxFindReplaceData m_data{wxFR_DOWN}; // what the dialog starts from
    wxWeakRef<wxFindReplaceDialog> m_pDialog;
    IFindTarget* m_pTarget = nullptr;
    bool m_bFindOnly = true;
};
