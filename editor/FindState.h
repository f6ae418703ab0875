// What the program's one find and replace dialog last looked for, shared by every text view (the
// SQL editors and the results panes of all query windows), so that Find Next anywhere goes on
// with the last search; and the round one search makes through a text. Plain rules on positions,
// no window code: CSharedFind applies them to the views' controls.
// Thread: the window thread only.
#pragma once

#include <wx/string.h>

#include <functional>

class CFindState {
public:
    // The first match between from and to (backwards when to < from), as a start position, or -1.
    using Search = std::function<long(long from, long to)>;

    const wxString& GetFindText() const { return m_strFind; }
    const wxString& GetReplaceText() const { return m_strReplace; }
    bool IsDown() const { return m_bDown; }
    bool IsMatchCase() const { return m_bMatchCase; }
    bool IsWholeWord() const { return m_bWholeWord; }

    // What a search of the dialog asked for.
    void SetSearch(const wxString& find, bool down, bool matchCase, bool wholeWord);
    void SetReplaceText(const wxString& replace) { m_strReplace = replace; }
    // A search made elsewhere (Find in Files, a hit shown in the editor) that Find Next repeats:
    // downwards, as after a Find.
    void SetFindText(const wxString& find, bool matchCase, bool wholeWord);

    // The kind of the dialog opened last: Find, or Replace. F3 repeats only a Find.
    void SetLastWasFind(bool find) { m_bLastWasFind = find; }
    bool CanRepeatFind() const { return m_bLastWasFind && !m_strFind.empty(); }

    // The text a new dialog starts with: the selection when it is not empty and holds no line
    // break, else the last search text.
    static wxString Seed(const wxString& selection, const wxString& lastSearch);

    // The next search begins a new round.
    void StartRound();
    // The next match in a text of the given length, searching from `from`: one round goes from
    // where its first search began to the end (up: the start), then from the other end back to
    // that point, and is then over; -1 when nothing is left in the round.
    long FindInRound(long from, long length, bool down, const Search& search);

private:
    wxString m_strFind;
    wxString m_strReplace;
    bool m_bDown = true;
    bool m_bMatchCase = false;
    bool m_bWholeWord = false;
    bool m_bLastWasFind = true;
    long m_nRoundStart = -1; // where the round's first search began; -1: no round under way
    bool m_bWrapped = false; // the round has gone past the end and come round from the other one
};
