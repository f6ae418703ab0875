#include "CatalogReadThread.h"
#include "platform/PooledThread.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>

CCatalogReadStopped::CCatalogReadStopped() : std::runtime_error(kCatalogReadStoppedText) {}

namespace {

// What the worker and the waiting thread share; the worker keeps it alive after a let-go.
struct CReadEnd {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

} // namespace

bool CCatalogReadThread::Run(std::function<void()> work, const Wait& wait, const std::function<void()>& cancel)
{
    auto end = std::make_shared<CReadEnd>();
    auto job = std::make_shared<std::function<void()>>(std::move(work));
    CPooledThread worker;
    try {
        worker = CPooledThread([end, job] {
            // The work keeps its failures with what it read.
            try {
                (*job)();
            } catch (...) {
            }
            // What the work held (the reader and its connection) goes before the end is told.
            *job = nullptr;
            std::lock_guard lock(end->mutex);
            end->done = true;
            end->ended.notify_all();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the window thread reads itself.
        (*job)();
        return true;
    }
    bool go = true;
    std::chrono::steady_clock::time_point stoppedAt;
    std::unique_lock lock(end->mutex);
    // After a stop, the wait ends with the grace rather than a whole interval later.
    const auto nextWait = [&] {
        if (go)
            return kWaitInterval;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            kStopGrace - (std::chrono::steady_clock::now() - stoppedAt));
        return std::clamp(left, std::chrono::milliseconds(1), kWaitInterval);
    };
    while (!end->ended.wait_for(lock, nextWait(), [&] { return end->done; })) {
        if (!wait)
            continue;
        if (!go) {
            // The grace is short: it passes without events, so that the stop is not delayed by
            // their handling.
            if (std::chrono::steady_clock::now() - stoppedAt < kStopGrace)
                continue;
            // The read does not answer its cancel: it ends alone, on what it owns.
            lock.unlock();
            worker.detach();
            return false;
        }
        lock.unlock();
        const bool more = wait();
        if (go && !more) {
            go = false;
            stoppedAt = std::chrono::steady_clock::now();
            if (cancel)
                cancel();
        }
        lock.lock();
    }
    lock.unlock();
    worker.join();
    return go;
}

ado::RecordsetPtr CCatalogReadThread::OpenSchema(const CatalogReader& reader, ado::SchemaEnum schema,
                                                 const std::vector<_variant_t>& restrictions, const Wait& wait,
                                                 const std::function<void()>& cancel)
{
    struct CResult {
        ado::RecordsetPtr rowset;
        std::exception_ptr failure;
    };
    auto result = std::make_shared<CResult>();
    const bool ended = Run(
        [result, reader, schema, restrictions] {
            try {
                result->rowset = reader(schema, restrictions, {});
            } catch (...) {
                result->failure = std::current_exception();
            }
        },
        wait, cancel);
    if (!ended)
        throw CCatalogReadStopped();
    if (result->failure)
        std::rethrow_exception(result->failure);
    return result->rowset;
}
