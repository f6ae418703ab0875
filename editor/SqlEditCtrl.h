// The styled text control of the SQL editor. A long series of edits (Replace All) can hold the
// control's client size for its duration: the control asks for it after every change to fit its
// scroll bars, and asking the toolkit each time costs more than the change itself.
//
// A run of replacements (Replace All) is kept by the control itself, compactly, instead of in
// the control's undo history, which records each replacement as three entries in one array that
// doubles as it fills (for a million replacements: one allocation of over 150 MB while the
// window waits). The history holds one entry for the whole run; each Undo takes back one
// replacement of it, each Redo puts the next one back, as if every replacement were its own
// step, and the modified state follows as for any step.
// Window thread only.
#pragma once

#include <wx/stc/stc.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CSqlEditCtrl : public wxStyledTextCtrl {
public:
    CSqlEditCtrl(wxWindow* parent, wxWindowID id);

    // While it lives, the control's client size is the one it had when the hold began; the
    // window must not be resized meanwhile (no events are handled).
    class CSizeHold {
    public:
        explicit CSizeHold(CSqlEditCtrl& edit) : m_edit(edit) { m_edit.m_heldClientSize = m_edit.GetClientSize(); }
        ~CSizeHold() { m_edit.m_heldClientSize.reset(); }
        CSizeHold(const CSizeHold&) = delete;
        CSizeHold& operator=(const CSizeHold&) = delete;

    private:
        CSqlEditCtrl& m_edit;
    };

    // A run of replacements of matches by one text, each kept as one undo step. Between
    // BeginReplaceRun and EndReplaceRun only the run changes the text. Replacements are queued
    // and go into the text together: every change costs the control a fixed amount of work
    // (its notices, its line index) that one change of many replacements pays only once.
    void BeginReplaceRun(const char* replace, int length);
    // Queues the replacement of [start, end), a match at or after the end of the one queued
    // last, in positions of the text as it is (without the queued replacements).
    void QueueReplacement(long start, long end);
    bool HasQueued() const { return !m_queued.empty(); }
    // The bytes from the start of the first queued match to the end of the last one.
    long QueuedSpan() const { return m_queued.empty() ? 0 : m_queued.back().second - m_queued.front().first; }
    // Puts the queued replacements into the text as one change and returns by how many bytes
    // the text grew (less than 0 when it shrank): positions after them move by as much.
    long ApplyQueued();
    // The characters that replacing the target (a match) would add to the text (fewer than none
    // when it removes some), counted as the editor's limit counts them: a CR LF line break once,
    // also when the replacement joins or parts one at either edge of the target. The text just
    // before the target must be as the replacements so far left it: no queued match ends there.
    long RunReplacementGrowth();
    // Applies what is still queued and ends the run.
    void EndReplaceRun();

    void Undo() override;
    void Redo() override;
    bool CanRedo() const override;
    void EmptyUndoBuffer() override;

protected:
    void DoGetClientSize(int* width, int* height) const override
    {
        if (!m_heldClientSize) {
            wxStyledTextCtrl::DoGetClientSize(width, height);
            return;
        }
        if (width)
            *width = m_heldClientSize->x;
        if (height)
            *height = m_heldClientSize->y;
    }

private:
    struct CStep {
        long position = 0;
        int oldLength = 0;
        int newLength = 0;
        size_t oldAt = 0; // where the replaced text begins in the run's oldTexts
    };
    struct CRun {
        int token = 0;
        std::string replace;
        std::deque<CStep> steps;
        std::string oldTexts;
        size_t applied = 0; // steps[0, applied) are in the text
    };

    void OnModified(wxStyledTextEvent& event);
    // A new edit: what was undone of a run cannot be redone any more.
    void DropRedo();
    CRun* RunOf(int token);
    // Puts the run's entry on top of the history again after one of its steps went.
    void MarkRun(const CRun& run);
    void UndoStep(CRun& run);
    void RedoStep(CRun& run);
    void ReplaceQuietly(long from, long to, const char* text, int length);
    using Queue = std::vector<std::pair<long, long>>;
    // Replaces the queued matches [first, last), which the text holds moved by moved bytes, as
    // one change, records their steps, and returns by how much the text grew.
    long ReplaceQueued(Queue::const_iterator first, Queue::const_iterator last, long moved);

    std::optional<wxSize> m_heldClientSize;
    std::vector<CRun> m_runs;
    int m_nextToken = 1;
    CRun* m_running = nullptr;
    // Set by the notification when the control's own Undo or Redo reached a run's entry.
    int m_reachedToken = 0;
    // The run whose last Undo may be redone; cleared by any other change.
    int m_redoToken = 0;
    bool m_quiet = false; // the changes under way are the runs' own
    std::string m_scratch; // the target with its neighbours, for RunReplacementGrowth
    Queue m_queued; // matches of the run not yet replaced
    std::string m_spanText; // the queued span with the replacements in, for ApplyQueued
};
