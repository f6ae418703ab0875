/*
 * Runs the program's single Find and Replace dialog for whichever view it serves. Show builds the
 * dialog from the shared CFindState and the last options, and all of its events reach
 * OnDialogEvent. OnDialogEvent searches the served view's control through Find, or hands Replace
 * and Replace All to the view when it is an IReplaceTarget. Find asks the state for the next match
 * within the current round and goes through SearchIn, so that a view's own SearchText decides what
 * matches. TextNotFound ends a round, and Serve, Close and Forget move or drop the served view.
 */
#include "editor/SharedFind.h"

#include "platform/MessageBox.h"

#include <wx/stc/stc.h>

CSharedFind& CSharedFind::Get()
{
    // A function-local static, so there is one instance for the whole program, built on the first
    // call to Get.
    static CSharedFind find;
    return find;
}

void CSharedFind::Show(IFindTarget& view, bool findOnly)
{
    wxStyledTextCtrl* ctrl = view.GetFindCtrl();
    // A view that has no control opens no dialog.
    if (!ctrl)
        return;
    if (IsOpen()) {
        if (m_bFindOnly == findOnly) {
            Serve(view);
            m_pDialog->Raise();
            m_pDialog->Show();
            return;
        }
        // An open dialog cannot switch between Find and Replace, so a dialog of the other kind is
        // destroyed and a new one is built below.
        Close();
    }
    m_state.StartRound();
    m_state.SetLastWasFind(findOnly);
    // The seed is the text that Find Next looks for from now on.
    m_state.SetSearch(CFindState::Seed(ctrl->GetSelectedText(), m_state.GetFindText()), m_state.IsDown(),
                      m_state.IsMatchCase(), m_state.IsWholeWord());
    // m_data is what the new dialog reads its text fields and check boxes from, so it is filled
    // only after SetSearch has taken the seed.
    m_data.SetFindString(m_state.GetFindText());
    m_data.SetReplaceString(m_state.GetReplaceText());
    m_data.SetFlags((m_state.IsDown() ? wxFR_DOWN : 0) | (m_state.IsMatchCase() ? wxFR_MATCHCASE : 0) |
                    (m_state.IsWholeWord() ? wxFR_WHOLEWORD : 0));
    m_bFindOnly = findOnly;
    m_pTarget = &view;
    // Owned by the main window, so that it outlives the query window it was opened in while it
    // serves the views of others.
    auto* dialog = new wxFindReplaceDialog(wxGetTopLevelParent(ctrl), &m_data, findOnly ? "Find" : "Replace",
                                           findOnly ? 0 : wxFR_REPLACEDIALOG);
    // When the dialog has no child with wxID_CANCEL, the label stays as it is.
    if (wxWindow* cancel = dialog->FindWindow(wxID_CANCEL))
        cancel->SetLabel("Close");
    // All five event types go to the same handler, which tells them apart by their type.
    for (const wxEventTypeTag<wxFindDialogEvent>& type :
         {wxEVT_FIND, wxEVT_FIND_NEXT, wxEVT_FIND_REPLACE, wxEVT_FIND_REPLACE_ALL, wxEVT_FIND_CLOSE})
        dialog->Bind(type, [this](wxFindDialogEvent& event) { OnDialogEvent(event); });
    m_pDialog = dialog;
    dialog->Show();
}

void CSharedFind::Serve(IFindTarget& view)
{
    // Serving the view that is already served keeps its round; a different view starts a new
    // round, so the previous view's round does not carry over.
    if (!IsOpen() || m_pTarget == &view)
        return;
    m_pTarget = &view;
    m_state.StartRound();
}

bool CSharedFind::Close()
{
    m_pTarget = nullptr;
    wxFindReplaceDialog* dialog = m_pDialog.get();
    if (!dialog)
        return false;
    // The weak pointer is cleared before Destroy, so IsOpen reads false at once, even while the
    // window is still going.
    m_pDialog = nullptr;
    dialog->Destroy();
    return true;
}

void CSharedFind::Forget(const IFindTarget& view)
{
    if (m_pTarget == &view)
        Close();
}

void CSharedFind::OnDialogEvent(wxFindDialogEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_FIND_CLOSE) {
        Close();
        return;
    }
    const int flags = event.GetFlags();
    const bool matchCase = flags & wxFR_MATCHCASE, wholeWord = flags & wxFR_WHOLEWORD, down = flags & wxFR_DOWN;
    const wxString find = event.GetFindString();
    IFindTarget* target = m_pTarget;
    wxStyledTextCtrl* ctrl = target ? target->GetFindCtrl() : nullptr;
    // After Close or Forget, or for a view without a control, the event does nothing.
    if (!ctrl)
        return;
    if (type == wxEVT_FIND || type == wxEVT_FIND_NEXT) {
        m_state.SetSearch(find, down, matchCase, wholeWord);
        // wxEVT_FIND is a new search from the dialog and starts a new round; wxEVT_FIND_NEXT goes
        // on in the current one. SetSearch comes first in both cases, so a later FindNext repeats
        // the dialog's text and options.
        if (type == wxEVT_FIND)
            m_state.StartRound();
        if (!Find(*ctrl, find, matchCase, wholeWord, down))
            TextNotFound(ctrl);
    } else if (auto* replacer = dynamic_cast<IReplaceTarget*>(target)) {
        if (type == wxEVT_FIND_REPLACE)
            replacer->OnReplaceSel(find, down, matchCase, wholeWord, event.GetReplaceString());
        else if (type == wxEVT_FIND_REPLACE_ALL)
            replacer->OnReplaceAll(find, event.GetReplaceString(), matchCase, wholeWord);
    }
    // A message box (nothing found, the count replaced) hands the focus back to the main window
    // when it closes; the dialog the search came from takes it again, so Enter and Escape reach it.
    if (wxFindReplaceDialog* dialog = m_pDialog.get(); dialog && dialog->IsShown())
        dialog->Raise();
}

int CSharedFind::SearchFlags(bool matchCase, bool wholeWord)
{
    return (matchCase ? wxSTC_FIND_MATCHCASE : 0) | (wholeWord ? wxSTC_FIND_WHOLEWORD : 0);
}

long IFindTarget::SearchText(const wxString& find, int flags, long from, long to)
{
    wxStyledTextCtrl* ctrl = GetFindCtrl();
    return ctrl ? CSharedFind::SearchRange(*ctrl, find, flags, from, to) : -1;
}

namespace {

// The search of the control's view, or the control's own.
long SearchIn(wxStyledTextCtrl& ctrl, const wxString& find, int flags, long from, long to)
{
    if (auto* target = dynamic_cast<IFindTarget*>(&ctrl))
        return target->SearchText(find, flags, from, to);
    return CSharedFind::SearchRange(ctrl, find, flags, from, to);
}

} // namespace

long CSharedFind::SearchRange(wxStyledTextCtrl& ctrl, const wxString& find, int flags, long from, long to)
{
    ctrl.SetSearchFlags(flags);
    ctrl.SetTargetRange(from, to);
    // SearchInTarget leaves the match in the control's target and returns its start, or -1 when
    // there is none.
    return ctrl.SearchInTarget(find);
}

bool CSharedFind::SelectionMatches(wxStyledTextCtrl& ctrl, const wxString& find, bool matchCase, bool wholeWord)
{
    const long start = ctrl.GetSelectionStart(), end = ctrl.GetSelectionEnd();
    if (start == end || find.empty())
        return false;
    // The match must start at the selection's start and end at its end. With "abc" selected at
    // 10..13, a search for "abc" returns 10 and the target ends at 13, so this is true; a search
    // for "ab" also returns 10, but the target ends at 12, so it is false.
    return SearchIn(ctrl, find, SearchFlags(matchCase, wholeWord), start, end) == start && ctrl.GetTargetEnd() == end;
}

bool CSharedFind::Find(wxStyledTextCtrl& ctrl, const wxString& find, bool matchCase, bool wholeWord, bool down)
{
    if (find.empty())
        return false;
    const int flags = SearchFlags(matchCase, wholeWord);
    // Down from a match already selected goes on after it; from any other selection, at its start.
    long from = down ? ctrl.GetSelectionEnd() : ctrl.GetSelectionStart();
    if (down && !SelectionMatches(ctrl, find, matchCase, wholeWord))
        from = ctrl.GetSelectionStart();
    // The state chooses the ranges to search within the round and calls back for each one; a
    // negative result means the round is over.
    const long found = m_state.FindInRound(from, ctrl.GetLength(), down, [&](long start, long to) {
        return SearchIn(ctrl, find, flags, start, to);
    });
    if (found < 0)
        return false;
    // The target still holds the match that the last SearchIn left there.
    ctrl.SetSelection(ctrl.GetTargetStart(), ctrl.GetTargetEnd());
    ctrl.EnsureCaretVisible();
    return true;
}

void CSharedFind::FindNext(wxStyledTextCtrl& ctrl)
{
    const wxString find = m_state.GetFindText();
    if (!Find(ctrl, find, m_state.IsMatchCase(), m_state.IsWholeWord(), m_state.IsDown()))
        TextNotFound(&ctrl);
}

void CSharedFind::TextNotFound(wxWindow* parent)
{
    // A new round starts before the message box shows, so the next search goes round the whole
    // text again.
    m_state.StartRound();
    TVMessageBox("Finished searching the document.", wxOK | wxICON_INFORMATION, parent);
}
