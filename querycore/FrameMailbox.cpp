/*
 * Lets worker threads reach a window's handlers. Post queues a CallAfter, and Send queues one and
 * blocks on a promise. Both capture the mailbox and the payload's owner, so both outlive the
 * queued call. m_mutex guards the window pointer, the handlers and the waiting sends. Close clears
 * all three, so a call queued earlier finds the window gone and answers -1.
 */
#include "FrameMailbox.h"

#include <wx/event.h>
#include <wx/thread.h>

#include <future>

struct CFrameMailbox::PendingSend {
    std::promise<MessageAnswer> answer;
};

std::shared_ptr<CFrameMailbox> CFrameMailbox::Create(wxEvtHandler* window)
{
    // The constructor is private, so make_shared cannot reach it; the mailbox must be held by a
    // shared_ptr for shared_from_this to work.
    return std::shared_ptr<CFrameMailbox>(new CFrameMailbox(window));
}

void CFrameMailbox::SetRawHandler(MessageId id, RawHandler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handlers[id] = std::move(handler);
}

bool CFrameMailbox::PostRaw(MessageId id, std::shared_ptr<const void> owner, const void* payload)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_window)
        return false;
    // Queued under the lock, so Close cannot let the window go between the test and the queueing.
    m_window->CallAfter([self = shared_from_this(), id, owner = std::move(owner), payload] {
        self->Deliver(id, payload);
    });
    return true;
}

MessageAnswer CFrameMailbox::SendRaw(MessageId id, std::shared_ptr<const void> owner, const void* payload)
{
    // Waiting on the UI thread would block the event loop that has to run the queued call, so the
    // handler runs directly there.
    if (wxIsMainThread())
        return Deliver(id, payload);

    auto pending = std::make_shared<PendingSend>();
    std::future<MessageAnswer> answer = pending->answer.get_future();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_window)
            return -1;
        // The send is registered before it is queued, so Close can answer it even if the call
        // never runs.
        m_pending.insert(pending);
        m_window->CallAfter([self = shared_from_this(), pending, id, owner = std::move(owner), payload] {
            const MessageAnswer result = self->Deliver(id, payload);
            std::lock_guard<std::mutex> lock(self->m_mutex);
            // Close may have answered it already.
            if (self->m_pending.erase(pending))
                pending->answer.set_value(result);
        });
    }
    // Blocks until either the queued call or Close sets the value.
    return answer.get();
}

MessageAnswer CFrameMailbox::Deliver(MessageId id, const void* payload)
{
    RawHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_window)
            return -1;
        auto it = m_handlers.find(id);
        if (it == m_handlers.end())
            return -1;
        // The handler is copied so it runs outside the lock; a handler that posts, sends or closes
        // would otherwise lock m_mutex again.
        handler = it->second;
    }
    return handler(payload);
}

void CFrameMailbox::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_window = nullptr;
    m_handlers.clear();
    // Answering under the lock, then clearing m_pending, makes a later queued call's erase fail,
    // so no promise is set twice.
    for (const auto& pending : m_pending)
        pending->answer.set_value(-1);
    m_pending.clear();
}

bool CFrameMailbox::IsClosed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_window == nullptr;
}
