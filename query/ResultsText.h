// The text side of a query window's results pane: the messages of a grid-mode run and the whole
// output of a Results in Text run, shown from the run's buffers; the Results in Text switch with
// its warning; the Messages command; and the result-set pane's text. Used on the window's thread
// only; the run's buffers are read and taken through the run state.
#pragma once

#include "common/LongLineBreaks.h"
#include "querycore/QueryRunState.h"
#include "RunWindow.h"

#include <wx/string.h>
#include <wx/timer.h>

#include <cstddef>
#include <deque>
#include <string>

class wxStyledTextCtrl;
class CWindowConnection;
struct COutputMode;
struct CRunViewState;
class IResultsGrids;
class wxCommandEvent;
class wxUpdateUIEvent;

class CResultsText {
public:
    CResultsText(IRunWindow& window, CQueryRunState& run, CRunViewState& view, COutputMode& output,
                 CWindowConnection& connection);

    void SetResultsGrids(IResultsGrids* grids) { m_pGrids = grids; }

    // The messages buffer, trimmed, in the results view (shown when hidden, its grids hidden);
    // the result-set pane reads "Messages".
    void ShowMessages();
    // What the buffer of the mode gained since the last flush goes into the results view, which
    // so always shows the buffer trimmed at both ends. A buffer that did not grow changes
    // nothing. The text output's buffer gives up what the view took (all but its last shown
    // character, so that it still tells whether anything was written). The view takes text in
    // for a few milliseconds at a time and goes on from the event loop, so that the window
    // answers the user however large the gain. Once the text output has been flushed, the view
    // goes on taking it as it comes until the run ends, so that the run's text is never held
    // twice for long.
    void FlushOutputText(bool textOutput);
    // The view takes the text output as it comes until the run ends.
    void FollowOutput();
    // Text taken from the buffer is still going into the view.
    bool IsAppending() const { return !m_pending.empty(); }
    // The view emptied (with its remembered selection) at the start of a run.
    void ClearView();
    // The buffer the view follows was emptied; the view keeps its text (and takes in what
    // was taken from the buffer before).
    void ForgetBuffer();

    // Makes room in the view's document for what it holds, what waits and more bytes, with
    // room to grow, so that text appended a piece at a time is not copied as the view grows.
    void MakeRoom(size_t more);

    // The line ends the view added to the text output it shows (its lines too long to lay out
    // at once); null when the view shows its text as it stands.
    const CLongLineBreaks* ShownBreaks() const;

    void UpdateResultSetPane();
    // The view state keeps the text; the pane shows it only while the output pane is shown.
    void SetResultsPaneText(const wxString& text);
    // Lines of the text shown, as the output has them.
    int GetLineCount() const;

    void OnResultsInText(wxCommandEvent& event);
    void OnUpdateResultsInText(wxUpdateUIEvent& event);
    void OnMessagesMode(wxCommandEvent& event);
    void OnUpdateMessagesMode(wxUpdateUIEvent& event);

    // The messages view's selection while a grid is shown; -1/-1: the end of the text.
    long m_nSavedSelStart = 0;
    long m_nSavedSelEnd = 0;

private:
    // Text taken from a buffer for the view, in UTF-8: [from, to) of text is still to go in.
    struct CPendingText {
        std::string text;
        size_t from;
        size_t to;
    };

    // The run's worker may write ahead of the view only so far while the view follows it.
    void StopFollowing();
    // What the buffer of the mode gained goes to the text waiting for the view; false when
    // nothing new shows.
    bool TakeOutput(bool textOutput);
    // Appends the text waiting for the view until it is all in or the time for one turn of the
    // event loop is spent; then the timer brings the next turn.
    void AppendPending();
    void OnAppendTimer();
    void ClearPending();
    // The view's text was set as it stands.
    void ResetBreaks();

    IRunWindow& m_window;
    CQueryRunState& m_run;
    CRunViewState& m_view;
    COutputMode& m_output;
    CWindowConnection& m_connection;
    IResultsGrids* m_pGrids = nullptr;
    // How far the view follows the run's output buffer.
    COutputCursor m_cursor;
    // Taken from the buffer, not yet in the view, in the order taken.
    std::deque<CPendingText> m_pending;
    size_t m_nPendingLength = 0;
    wxTimer m_appendTimer;
    // The view takes the text output as it comes while the run goes on.
    bool m_bFollowing = false;
    // The room made in the view's document so far; it never gives room back.
    size_t m_nRoom = 0;
    CLongLineBreaks m_breaks;
};
