/*
 * Keeps what the shared find dialog last searched for and walks one search round through a text.
 * FindInRound searches from where the round began to the end in the search direction, then wraps
 * once from the other end back to that point. StartRound resets the round.
 */
#include "editor/FindState.h"

void CFindState::SetSearch(const wxString& find, bool down, bool matchCase, bool wholeWord)
{
    m_strFind = find;
    m_bDown = down;
    m_bMatchCase = matchCase;
    m_bWholeWord = wholeWord;
}

void CFindState::SetFindText(const wxString& find, bool matchCase, bool wholeWord)
{
    SetSearch(find, true, matchCase, wholeWord);
    m_bLastWasFind = true;
    StartRound();
}

wxString CFindState::Seed(const wxString& selection, const wxString& lastSearch)
{
    if (!selection.empty() && selection.find_first_of("\r\n") == wxString::npos)
        return selection;
    return lastSearch;
}

void CFindState::StartRound()
{
    m_nRoundStart = -1;
    m_bWrapped = false;
}

long CFindState::FindInRound(long from, long length, bool down, const Search& search)
{
    if (m_nRoundStart < 0)
        m_nRoundStart = from;
    const long end = down ? length : 0;
    // Example: searching down in a text of length 100 with a round that began at 40 covers 40 to
    // 100, then 0 to 40. After the wrap, a search from 50 finds nothing, because it lies past the
    // limit of 40.
    const long limit = m_bWrapped ? m_nRoundStart : end;
    long found = (down ? from <= limit : from >= limit) ? search(from, limit) : -1;
    // A round that began at the end it comes round from has nothing left there.
    const long other = down ? 0 : length;
    if (found < 0 && !m_bWrapped && m_nRoundStart != other) {
        m_bWrapped = true;
        found = search(other, m_nRoundStart);
    }
    return found;
}
