// Threads kept for reuse behave as threads of their own: a join waits for the body and what it
// held, a body that waits holds up no other, and a body runs at the nice value of the thread that
// started it, whatever an earlier body on the same kept thread left behind.
#include "platform/PooledThread.h"
#include "tests/support/TestTiming.h"

#include <sys/resource.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using torvane::test::Scaled;

int Nice()
{
    return getpriority(PRIO_PROCESS, 0);
}

// Joins within a bound that only catches a hang.
void Join(CPooledThread& thread)
{
    ASSERT_TRUE(thread.try_join_until(std::chrono::steady_clock::now() + Scaled(std::chrono::seconds(30))));
}

} // namespace

TEST(PooledThread, JoinWaitsForTheBodyAndWhatItHeld)
{
    // Back to back, so that later bodies run on threads that earlier ones left idle.
    for (int i = 0; i < 50; ++i) {
        auto held = std::make_shared<int>(i);
        std::atomic<bool> ran{false};
        std::thread::id runner;
        CPooledThread thread([held, &ran, &runner] {
            runner = std::this_thread::get_id();
            ran = true;
        });
        ASSERT_TRUE(thread.joinable());
        Join(thread);
        EXPECT_FALSE(thread.joinable());
        EXPECT_TRUE(ran);
        EXPECT_NE(runner, std::this_thread::get_id());
        EXPECT_EQ(held.use_count(), 1) << "the body's copy outlived the join";
    }
}

TEST(PooledThread, ABodyThatWaitsHoldsUpNoOther)
{
    // Each body waits for the next one to start; one kept thread serving them in turn would hang.
    constexpr int kBodies = 8;
    std::vector<std::promise<void>> started(kBodies);
    std::vector<CPooledThread> threads;
    for (int i = 0; i < kBodies; ++i) {
        std::shared_future<void> next =
            i + 1 < kBodies ? started[i + 1].get_future().share() : std::shared_future<void>();
        threads.emplace_back([&started, i, next] {
            started[i].set_value();
            if (next.valid())
                next.wait();
        });
    }
    for (CPooledThread& thread : threads)
        Join(thread);
}

TEST(PooledThread, ABodyRunsAtItsStartersNiceValue)
{
    const int base = Nice();
    // A body that lowers its own priority leaves its kept thread so.
    CPooledThread lowering([] { setpriority(PRIO_PROCESS, 0, 19); });
    Join(lowering);

    for (int round = 0; round < 20; ++round) {
        int seen = -100;
        CPooledThread fromHere([&seen] { seen = Nice(); });
        Join(fromHere);
        EXPECT_EQ(seen, base);

        int seenFromLow = -100;
        std::thread starter([&seenFromLow] {
            setpriority(PRIO_PROCESS, 0, 10);
            CPooledThread fromLow([&seenFromLow] { seenFromLow = Nice(); });
            Join(fromLow);
        });
        starter.join();
        EXPECT_EQ(seenFromLow, 10);
    }
}

TEST(PooledThread, ABodyMayLetItsOwnThreadGo)
{
    // As an object whose last owner is its own body does when it is destroyed there.
    auto holder = std::make_shared<CPooledThread>();
    std::promise<bool> sawItself;
    std::future<bool> result = sawItself.get_future();
    std::promise<void> assigned;
    std::shared_future<void> ready = assigned.get_future().share();
    *holder = CPooledThread([holder, ready, &sawItself]() mutable {
        ready.wait();
        const bool itself = holder->get_id() == std::this_thread::get_id();
        if (itself)
            holder->detach();
        sawItself.set_value(itself);
        holder.reset();
    });
    assigned.set_value();
    std::weak_ptr<CPooledThread> watch = holder;
    holder.reset();
    ASSERT_EQ(result.wait_for(Scaled(std::chrono::seconds(30))), std::future_status::ready);
    EXPECT_TRUE(result.get());
    EXPECT_TRUE(torvane::test::WaitFor([&watch] { return watch.expired(); }, std::chrono::seconds(30)));
}
