#include "editor/SqlEditCtrl.h"

#include "common/TextPositions.h"

#include <algorithm>
#include <iterator>
#include <string_view>

CSqlEditCtrl::CSqlEditCtrl(wxWindow* parent, wxWindowID id) : wxStyledTextCtrl(parent, id)
{
    Bind(wxEVT_STC_MODIFIED, &CSqlEditCtrl::OnModified, this);
}

void CSqlEditCtrl::BeginReplaceRun(const char* replace, int length)
{
    DropRedo();
    // Runs whose entries the history no longer holds can never come back.
    if (!wxStyledTextCtrl::CanUndo() && !wxStyledTextCtrl::CanRedo())
        m_runs.clear();
    CRun run;
    run.token = m_nextToken++;
    run.replace.assign(replace, static_cast<size_t>(length));
    m_runs.push_back(std::move(run));
    m_running = &m_runs.back();
    SetUndoCollection(false);
}

void CSqlEditCtrl::QueueReplacement(long start, long end)
{
    m_queued.emplace_back(start, end);
}

long CSqlEditCtrl::ApplyQueued()
{
    if (m_queued.empty())
        return 0;
    // The control keeps the lines in view where they are by moving its first line shown by the
    // lines a change adds or removes above it. A change across that line would move the view by
    // every line of the change: the matches above it and those below go in as changes of their own.
    const long top = PositionFromLine(DocLineFromVisible(GetFirstVisibleLine()));
    const auto below = std::lower_bound(m_queued.begin(), m_queued.end(), top,
                                        [](const std::pair<long, long>& match, long at) { return match.first < at; });
    long growth = ReplaceQueued(m_queued.begin(), below, 0);
    growth += ReplaceQueued(below, m_queued.end(), growth);
    m_queued.clear();
    return growth;
}

long CSqlEditCtrl::ReplaceQueued(Queue::const_iterator first, Queue::const_iterator last, long moved)
{
    if (first == last)
        return 0;
    CRun& run = *m_running;
    const long spanStart = first->first + moved;
    const long spanEnd = std::prev(last)->second + moved;
    const wxCharBuffer old = GetTextRangeRaw(spanStart, spanEnd);
    const int newLength = static_cast<int>(run.replace.size());
    m_spanText.clear();
    long kept = spanStart; // the end of the text already taken over into m_spanText
    long growth = 0;
    for (auto match = first; match != last; ++match) {
        const long start = match->first + moved;
        const long end = match->second + moved;
        m_spanText.append(old.data() + (kept - spanStart), static_cast<size_t>(start - kept));
        m_spanText += run.replace;
        kept = end;
        // Each step's position is where its replacement stands once those before it are in.
        CStep step;
        step.position = start + growth;
        step.oldLength = static_cast<int>(end - start);
        step.newLength = newLength;
        step.oldAt = run.oldTexts.size();
        run.oldTexts.append(old.data() + (start - spanStart), static_cast<size_t>(step.oldLength));
        run.steps.push_back(step);
        growth += newLength - step.oldLength;
    }
    run.applied = run.steps.size();
    SetTargetRange(spanStart, spanEnd);
    m_quiet = true;
    ReplaceTargetRaw(m_spanText.data(), static_cast<int>(m_spanText.size()));
    m_quiet = false;
    return growth;
}

long CSqlEditCtrl::RunReplacementGrowth()
{
    const long start = GetTargetStart();
    const long end = GetTargetEnd();
    // One byte either side of the target takes in a CR LF that the replacement joins or parts;
    // both counts start after the byte before, which the text before has counted already.
    const long from = start > 0 ? start - 1 : start;
    const long to = end < GetLength() ? end + 1 : end;
    const size_t skip = static_cast<size_t>(start - from);
    const wxCharBuffer around = GetTextRangeRaw(from, to);
    const std::string_view before(around.data(), static_cast<size_t>(to - from));
    m_scratch.assign(before.substr(0, skip));
    m_scratch += m_running->replace;
    m_scratch += before.substr(skip + static_cast<size_t>(end - start));
    return CTextPositions::CountChars(m_scratch, skip, m_scratch.size()) -
           CTextPositions::CountChars(before, skip, before.size());
}

void CSqlEditCtrl::EndReplaceRun()
{
    ApplyQueued();
    SetUndoCollection(true);
    if (m_running->steps.empty())
        m_runs.pop_back();
    else
        MarkRun(*m_running);
    m_running = nullptr;
}

void CSqlEditCtrl::MarkRun(const CRun& run)
{
    AddUndoAction(run.token, 0);
}

CSqlEditCtrl::CRun* CSqlEditCtrl::RunOf(int token)
{
    auto it = std::find_if(m_runs.begin(), m_runs.end(), [token](const CRun& run) { return run.token == token; });
    return it == m_runs.end() ? nullptr : &*it;
}

void CSqlEditCtrl::OnModified(wxStyledTextEvent& event)
{
    event.Skip();
    const int type = event.GetModificationType();
    if (type & wxSTC_MOD_CONTAINER) {
        if (type & (wxSTC_PERFORMED_UNDO | wxSTC_PERFORMED_REDO))
            m_reachedToken = event.GetToken();
        return;
    }
    if (m_quiet || !(type & wxSTC_PERFORMED_USER) || !(type & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)))
        return;
    DropRedo();
}

void CSqlEditCtrl::DropRedo()
{
    if (CRun* run = RunOf(m_redoToken)) {
        run->steps.resize(run->applied);
        run->oldTexts.resize(run->steps.empty() ? 0 : run->steps.back().oldAt + run->steps.back().oldLength);
        if (run->steps.empty())
            m_runs.erase(m_runs.begin() + (run - m_runs.data()));
    }
    m_redoToken = 0;
}

void CSqlEditCtrl::ReplaceQuietly(long from, long to, const char* text, int length)
{
    const bool collecting = GetUndoCollection();
    SetUndoCollection(false);
    m_quiet = true;
    SetTargetRange(from, to);
    ReplaceTargetRaw(text, length);
    m_quiet = false;
    SetUndoCollection(collecting);
}

void CSqlEditCtrl::UndoStep(CRun& run)
{
    const CStep& step = run.steps[--run.applied];
    ReplaceQuietly(step.position, step.position + step.newLength, run.oldTexts.data() + step.oldAt, step.oldLength);
    if (run.applied > 0)
        MarkRun(run);
    m_redoToken = run.token;
    GotoPos(step.position + step.oldLength);
}

void CSqlEditCtrl::RedoStep(CRun& run)
{
    const CStep& step = run.steps[run.applied++];
    ReplaceQuietly(step.position, step.position + step.oldLength, run.replace.data(), step.newLength);
    m_redoToken = run.token;
    GotoPos(step.position + step.newLength);
}

void CSqlEditCtrl::Undo()
{
    m_reachedToken = 0;
    wxStyledTextCtrl::Undo();
    const int token = m_reachedToken;
    m_reachedToken = 0;
    // The run's entry came off the history: one of its replacements goes back, and the entry
    // returns while others remain.
    if (CRun* run = token ? RunOf(token) : nullptr; run && run->applied > 0)
        UndoStep(*run);
}

void CSqlEditCtrl::Redo()
{
    CRun* run = RunOf(m_redoToken);
    if (run && run->applied > 0 && run->applied < run->steps.size()) {
        // The run's entry is on top of the history: it comes off and returns after the step,
        // so that the modified state follows the text.
        wxStyledTextCtrl::Undo();
        m_reachedToken = 0;
        RedoStep(*run);
        MarkRun(*run);
        return;
    }
    m_reachedToken = 0;
    wxStyledTextCtrl::Redo();
    const int token = m_reachedToken;
    m_reachedToken = 0;
    if (CRun* reached = token ? RunOf(token) : nullptr; reached && reached->applied < reached->steps.size())
        RedoStep(*reached);
}

bool CSqlEditCtrl::CanRedo() const
{
    if (wxStyledTextCtrl::CanRedo())
        return true;
    auto it = std::find_if(m_runs.begin(), m_runs.end(), [this](const CRun& run) { return run.token == m_redoToken; });
    return it != m_runs.end() && it->applied > 0 && it->applied < it->steps.size();
}

void CSqlEditCtrl::EmptyUndoBuffer()
{
    wxStyledTextCtrl::EmptyUndoBuffer();
    m_runs.clear();
    m_redoToken = 0;
}
