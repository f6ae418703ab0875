#include "editor/QryView.h"
#include "editor/SqlEditCtrl.h"
#include "editor/EditBatch.h"

#include "common/SettingsTable.h"
#include "common/TextPositions.h"
#include "editor/SharedFind.h"
#include "editor/TorvaneDoc.h"
#include "platform/MessageBox.h"

#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

// The control's search of its target for a text of a given length in bytes, which spares a
// conversion of the text per call.
constexpr int kSearchInTarget = 2197;

const char* const kMaxTextLengthText = "16,777,215";

} // namespace

bool CQryView::FindText(const wxString& find, bool matchCase, bool wholeWord, bool down)
{
    return m_pEdit && CSharedFind::Get().Find(*m_pEdit, find, matchCase, wholeWord, down);
}

void CQryView::OnTextNotFound(const wxString&)
{
    CSharedFind::Get().TextNotFound(m_pEdit);
}

bool CQryView::CanFindNextAgain()
{
    return CSharedFind::Get().State().CanRepeatFind();
}

void CQryView::FindNextAgain()
{
    if (m_pEdit && CanFindNextAgain())
        CSharedFind::Get().FindNext(*m_pEdit);
}

void CQryView::ShowFindReplaceDialog(bool findOnly)
{
    CSharedFind::Get().Show(*this, findOnly);
}

void CQryView::OnEditFocus(wxFocusEvent& event)
{
    event.Skip();
    CSharedFind::Get().Serve(*this);
}

void CQryView::OnReplaceSel(const wxString& find, bool down, bool matchCase, bool wholeWord, const wxString& replace)
{
    if (!m_pEdit)
        return;
    CFindState& state = CSharedFind::Get().State();
    state.SetSearch(find, down, matchCase, wholeWord);
    state.SetReplaceText(replace);
    if (CSharedFind::SelectionMatches(*m_pEdit, find, matchCase, wholeWord)) {
        const long start = m_pEdit->GetSelectionStart();
        ReplaceSelectionWithUndo(replace);
        // Searching goes on after the inserted text.
        const long after = start + static_cast<long>(replace.utf8_str().length());
        m_pEdit->SetSelection(after, after);
    }
    if (!FindText(find, matchCase, wholeWord, down))
        OnTextNotFound(find);
}

int CQryView::OnReplaceAll(const wxString& find, const wxString& replace, bool matchCase, bool wholeWord)
{
    if (!m_pEdit || find.empty())
        return 0;
    CFindState& state = CSharedFind::Get().State();
    state.SetSearch(find, true, matchCase, wholeWord);
    state.SetReplaceText(replace);
    state.StartRound();

    wxBusyCursor wait;
    const int flags = CSharedFind::SearchFlags(matchCase, wholeWord);
    int limit = settings::ReadInt(settings::MaxUndoLimit);
    const int storedLimit = limit;
    const CReplaceAllResult result = ReplaceAllMatches(find, replace, flags, limit);
    if (!result.found) {
        if (result.editorLives)
            OnTextNotFound(find);
        return 0;
    }
    // Each replacement stays one undo step; the limit that allowed them all is kept, up to the
    // largest the stored setting holds: a larger one would be refused at the next start and fall
    // back to the default.
    const int keptLimit = std::min(limit, settings::MaxUndoLimit.max);
    if (keptLimit != storedLimit)
        settings::WriteInt(settings::MaxUndoLimit, keptLimit);
    if (!result.editorLives)
        return result.count;
    const int count = result.count;
    if (result.stoppedAtLimit)
        TVMessageBox(wxString::Format("The text reached the editor's limit of %s characters, so Replace All "
                                      "stopped.\n%d occurrence(s) have been replaced; the rest of the text "
                                      "is unchanged.",
                                      kMaxTextLengthText, count),
                     wxOK | wxICON_EXCLAMATION, m_pEdit);
    if (m_bReplaceAllMessage) {
        int answer = TVMessageBox(wxString::Format("%d occurrence(s) have been replaced.", count) +
                                      "\n\nDo you want this message box to be displayed again?",
                                  wxYES_NO | wxICON_QUESTION, m_pEdit);
        if (answer == wxID_NO) {
            m_bReplaceAllMessage = false;
            settings::WriteInt(settings::ReplaceAllOccsMsg, 0);
        }
    }
    return count;
}

CQryView::CReplaceAllResult CQryView::ReplaceAllMatches(const wxString& find, const wxString& replace, int flags,
                                                        int& limit)
{
    using Clock = std::chrono::steady_clock;
    // The longest the window goes without painting while the replacements go in: short enough
    // that a machine busy with other work still paints well within a tenth of a second.
    constexpr std::chrono::milliseconds kTurn{25};
    // Queued replacements go in once they span this much text: few changes of the control, yet
    // each one quick and small next to a turn.
    constexpr long kQueueSpan = 64 * 1024;
    // The text is searched this much at a time, so that a long stretch without a match does not
    // hold the window up either.
    constexpr long kSearchSlice = 512 * 1024;
    const wxScopedCharBuffer findText = find.utf8_str();
    const wxScopedCharBuffer replaceText = replace.utf8_str();
    const long findLength = static_cast<long>(findText.length());
    const long replaceLength = static_cast<long>(replaceText.length());
    // The most bytes a match can take: ignoring case, each character of the text matches at
    // least one byte of the searched text as the control folds it (at most 16 per byte), and
    // takes at most 4 bytes.
    const long longestMatch = 64 * findLength;
    const bool wholeWord = (flags & wxSTC_FIND_WHOLEWORD) != 0;
    wxWeakRef<wxStyledTextCtrl> edit(m_pEdit);
    CReplaceAllResult result;

    const auto search = [&](long from, long to, int searchFlags) {
        m_pEdit->SetSearchFlags(searchFlags);
        m_pEdit->SetTargetRange(from, to);
        return m_pEdit->SendMsg(kSearchInTarget, static_cast<wxUIntPtr>(findLength),
                                reinterpret_cast<wxIntPtr>(findText.data()));
    };
    enum class Seek { Found, Later, None };
    // The first match that starts in the slice from at on is the target, as a search to the end
    // would find it: the search goes on past the slice by as much as a match can take.
    // Otherwise at moves on to the next slice.
    const auto seek = [&](long& at) {
        const long length = m_pEdit->GetLength();
        const long sliceEnd = std::min(length, at + kSearchSlice);
        const long searchEnd = std::min(length, sliceEnd + longestMatch);
        if (search(at, searchEnd, flags) >= 0 && (m_pEdit->GetTargetStart() < sliceEnd || searchEnd == length))
            return Seek::Found;
        if (searchEnd == length)
            return Seek::None;
        at = sliceEnd;
        return Seek::Later;
    };

    // Every change would reach the handlers as an event carrying a copy of its text; the pass
    // tells the document once instead, and keeps the text within the editor's limit itself.
    const int eventMask = m_pEdit->GetModEventMask();
    // Where the next search starts, and where the last replacement ends, in the text as the
    // control holds it. The text from the end of the last match on is the same with the queued
    // replacements in or not, so the searches find what they would find one replacement after
    // the other.
    long from = 0;
    long lastEnd = 0;
    const auto applyQueued = [&] {
        const long moved = m_pEdit->ApplyQueued();
        from += moved;
        lastEnd += moved;
        return moved;
    };
    bool more = true;
    // Below the limit in bytes the text is below it in characters; the characters are counted
    // once the bytes reach it, and from then on counted on by each replacement's growth.
    long bytes = m_pEdit->GetLength();
    std::optional<long> chars;
    while (more) {
        const auto turnEnd = Clock::now() + kTurn;
        m_pEdit->Freeze();
        const CSqlEditCtrl::CSizeHold size(*m_pEdit);
        // Every search starts after the text just inserted and none wraps round, so the loop
        // ends at the end of the text even when the replacement holds the searched text.
        for (int n = 0;; ++n) {
            // A whole word that starts right where the last match ends depends on the character
            // before it, which the queued replacement changes: such a match is looked for in
            // the text with the replacement in.
            if (wholeWord && m_pEdit->HasQueued() && from == lastEnd) {
                const long nearEnd = std::min<long>(m_pEdit->GetLength(), from + longestMatch);
                if (search(from, nearEnd, flags & ~wxSTC_FIND_WHOLEWORD) == from)
                    applyQueued();
            }
            const Seek found = seek(from);
            if (found == Seek::None) {
                more = false;
                break;
            }
            if (found == Seek::Later) {
                if (Clock::now() >= turnEnd)
                    break;
                continue;
            }
            long start = m_pEdit->GetTargetStart();
            long end = m_pEdit->GetTargetEnd();
            if (!result.found) {
                result.found = true;
                m_pEdit->SetModEventMask(0);
                m_pEdit->HideSelection(true);
                m_pEdit->BeginReplaceRun(replaceText.data(), static_cast<int>(replaceLength));
            }
            const long byteGrowth = replaceLength - (end - start);
            if (chars || bytes + byteGrowth > kMaxTextLength) {
                // The characters are counted in the text as the replacements so far left it,
                // which the growth of a match right after the last one depends on too.
                if (m_pEdit->HasQueued() && (!chars || start == lastEnd)) {
                    const long moved = applyQueued();
                    start += moved;
                    end += moved;
                    m_pEdit->SetTargetRange(start, end);
                }
                if (!chars)
                    chars = CTextPositions::ByteToChar(*m_pEdit, bytes);
                const long growth = m_pEdit->RunReplacementGrowth();
                // A replacement cut to what fits would change the SQL unseen: the pass ends
                // before the first one that does not fit whole.
                if (*chars + growth > kMaxTextLength) {
                    result.stoppedAtLimit = true;
                    more = false;
                    break;
                }
                *chars += growth;
            }
            if (result.count == limit)
                limit = SetUndoLimit(limit + 1);
            m_pEdit->QueueReplacement(start, end);
            bytes += byteGrowth;
            from = lastEnd = end;
            ++result.count;
            if (m_pEdit->QueuedSpan() >= kQueueSpan)
                applyQueued();
            if ((n & 255) == 255 && Clock::now() >= turnEnd)
                break;
        }
        // The window paints the text as it is.
        applyQueued();
        m_pEdit->Thaw();
        // The closing work (the document told, the limit stored on the disk, the message) gets
        // a turn of its own unless this one has used less than half its time.
        if (!more && Clock::now() < turnEnd - kTurn / 2)
            break;
        // The window paints and its timers tick; keys and clicks wait until the pass is over.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive(); loop && !loop->IsYielding())
            loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_TIMER);
        if (!edit)
            return result;
    }
    result.editorLives = true;
    if (!result.found)
        return result;
    m_pEdit->EndReplaceRun();
    m_pEdit->SetModEventMask(eventMask);
    m_pEdit->SetSelection(lastEnd, lastEnd);
    m_pEdit->HideSelection(false);
    m_pEdit->Refresh();
    if (result.count > 0 && m_pQueryDoc)
        m_pQueryDoc->OnEditorChange();
    return result;
}
