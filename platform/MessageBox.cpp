/*
 * Sends each message to a test script, to standard error, or to the presenter the window library
 * registers, in that order of precedence. The script state lives in one function-local static
 * guarded by its mutex and shared by every CMessageScript: a nesting depth, queued answers and a
 * record of shown messages. A box asked for off the main thread is posted to the UI thread with
 * CallAfter. The asking thread then blocks on a promise until the presenter answers.
 */
#include "MessageBox.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <cstdio>
#include <deque>
#include <future>
#include <mutex>

namespace {

struct ScriptState {
    std::mutex mutex;
    // Number of live CMessageScript objects; while above zero, every message is scripted.
    int depth = 0;
    std::deque<int> answers;
    std::vector<TVShownMessage> shown;
};

ScriptState& Script()
{
    static ScriptState state;
    return state;
}

TVMessagePresenter& Presenter()
{
    static TVMessagePresenter presenter = nullptr;
    return presenter;
}

// wxTheApp presumes a window application; the command-line batch run without a display runs a
// console one, so the application object is asked through its console base.
bool HasDisplay()
{
    const wxAppConsole* app = wxAppConsole::GetInstance();
    // With no presenter registered, even a GUI application counts as having no display and writes
    // to standard error.
    return app != nullptr && app->IsGUI() && Presenter() != nullptr;
}

int ShowDialog(const wxString& text, long style, wxWindow* parent, const wxString& caption)
{
    return Presenter()(text, style, parent, caption);
}


} // namespace

void TVSetMessagePresenter(TVMessagePresenter presenter)
{
    Presenter() = presenter;
}

// Retry/Cancel is tested first, so wxYES_NO | TV_RETRY_CANCEL answers wxID_RETRY. For example,
// wxYES_NO | wxNO_DEFAULT gives wxID_NO, and wxOK | wxCANCEL | wxCANCEL_DEFAULT gives wxID_CANCEL.
int TVMessageDefaultAnswer(long style)
{
    if (style & TV_RETRY_CANCEL)
        return (style & wxCANCEL_DEFAULT) ? wxID_CANCEL : wxID_RETRY;
    if (style & wxCANCEL_DEFAULT)
        return wxID_CANCEL;
    if (style & wxYES_NO)
        return (style & wxNO_DEFAULT) ? wxID_NO : wxID_YES;
    return wxID_OK;
}

int TVMessageBox(const wxString& text, long style, wxWindow* parent, const wxString& caption)
{
    {
        ScriptState& s = Script();
        std::lock_guard lock(s.mutex);
        // The lock is held only inside this block, so no dialog is ever shown while holding it.
        if (s.depth > 0) {
            int answer = TVMessageDefaultAnswer(style);
            if (!s.answers.empty()) {
                answer = s.answers.front();
                s.answers.pop_front();
            }
            s.shown.push_back({text, style, answer});
            return answer;
        }
    }

    if (!HasDisplay()) {
        wxScopedCharBuffer utf8 = text.utf8_str();
        std::fprintf(stderr, "%s\n", utf8.data());
        std::fflush(stderr);
        if (style & TV_RETRY_CANCEL)
            return wxID_CANCEL;
        return TVMessageDefaultAnswer(style);
    }

    if (wxIsMainThread())
        return ShowDialog(text, style, parent, caption);

    // A worker asks the UI thread and waits for the answer.
    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> result = answer->get_future();
    // The caller waits until the UI thread's event loop runs the posted call, so the UI thread
    // must not be waiting on this worker. The parent window is not passed across.
    wxAppConsole::GetInstance()->CallAfter(
        [answer, text, style, caption] { answer->set_value(ShowDialog(text, style, nullptr, caption)); });
    return result.get();
}

CMessageScript::CMessageScript(std::initializer_list<int> answers)
{
    ScriptState& s = Script();
    std::lock_guard lock(s.mutex);
    ++s.depth;
    // A nested script replaces the queue and clears the record. Destroying any script clears the
    // queue but keeps the record.
    s.answers.assign(answers.begin(), answers.end());
    s.shown.clear();
}

CMessageScript::~CMessageScript()
{
    ScriptState& s = Script();
    std::lock_guard lock(s.mutex);
    --s.depth;
    s.answers.clear();
}

void CMessageScript::Queue(int answer)
{
    ScriptState& s = Script();
    std::lock_guard lock(s.mutex);
    s.answers.push_back(answer);
}

std::vector<TVShownMessage> CMessageScript::Shown() const
{
    ScriptState& s = Script();
    std::lock_guard lock(s.mutex);
    return s.shown;
}

std::vector<wxString> CMessageScript::Texts() const
{
    std::vector<wxString> texts;
    for (const TVShownMessage& m : Shown())
        texts.push_back(m.text);
    return texts;
}

void CMessageScript::Clear()
{
    ScriptState& s = Script();
    std::lock_guard lock(s.mutex);
    s.shown.clear();
}
