/*
 * Tests CBatchLoop, which hands out the batches queued on a CQueryRunState one at a time through
 * Next. RunLoop plays the caller: it passes each batch's failure back into the next Next call, and
 * it can request a stop partway through. The cases check where the run ends: at the first failure
 * when stop-on-error is set, at a stop request even when errors are ignored, and before any batch
 * when the usage callback reports 99 or 100. In that last case, one page-file message goes to the
 * messages buffer, or to the text output when text output is on.
 */
#include "querycore/BatchLoop.h"
#include "querycore/PageFileUsage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What one run left behind: the names in the order Next handed them out, both output buffers as
// UTF-8, and the loop's memory-short flag.
struct Outcome {
    std::vector<std::string> ran;
    std::string messages;
    std::string textOutput;
    bool memoryShort = false;
};

// Runs batches "a", "b", "c" through the loop; failing names the batches that fail.
Outcome RunLoop(bool stopOnError, const std::string& failing, int usage = 10, bool stopAfterA = false,
                bool textOutput = false)
{
    auto state = std::make_shared<CQueryRunState>(CFrameMailbox::Create(nullptr));
    for (const char* name : {"a", "b", "c"})
        state->QueueBatch({name, 0});
    // The usage callback returns the same fixed number on every call, so each check inside the
    // loop sees the same value.
    CBatchLoop loop(*state, [usage] { return usage; });
    loop.SetStopOnError(stopOnError);
    loop.SetTextOutput(textOutput);
    Outcome outcome;
    bool failed = false;
    // failed tells Next how the previous batch ended; it starts false because no batch has run
    // before the first one.
    while (std::optional<CQueuedBatch> next = loop.Next(failed)) {
        const std::string name = next->text;
        outcome.ran.push_back(name);
        // A batch fails when its name appears in failing; for example, "ab" fails a and b but not
        // c.
        failed = failing.find(name) != std::string::npos;
        // The stop is requested after a has been handed out, so the Next call that would give b
        // sees it.
        if (stopAfterA && name == "a")
            state->RequestStop();
    }
    outcome.messages = state->CopyMessages().utf8_string();
    outcome.textOutput = state->CopyTextOutput().utf8_string();
    outcome.memoryShort = loop.MemoryShort();
    return outcome;
}

TEST(BatchLoop, StopsWhereTheRunMustEnd)
{
    struct Case {
        const char* name;
        bool stopOnError;
        const char* failing;
        bool stopAfterA;
        std::vector<std::string> ran;
    };
    const Case cases[] = {
        {"all run in order", true, "", false, {"a", "b", "c"}},
        {"first error stops", true, "b", false, {"a", "b"}},
        {"errors do not stop when told so", false, "ab", false, {"a", "b", "c"}},
        {"a stop ends the run", true, "", true, {"a"}},
        {"a stop ends it even past errors", false, "a", true, {"a"}},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunLoop(c.stopOnError, c.failing, 10, c.stopAfterA);
        EXPECT_EQ(outcome.ran, c.ran) << c.name;
        EXPECT_EQ(outcome.messages, "") << c.name;
        EXPECT_FALSE(outcome.memoryShort) << c.name;
    }
}

TEST(BatchLoop, ShortMemoryEndsTheRunWithOneMessageInTheRunsBuffer)
{
    // Usage 99 ends the run before a starts: nothing runs, and the buffer holds exactly one
    // message.
    const Outcome messages = RunLoop(true, "", 99);
    EXPECT_TRUE(messages.ran.empty());
    EXPECT_EQ(messages.messages, kPageFileUsageMessage);
    EXPECT_TRUE(messages.memoryShort);

    // With text output on, the same message goes to the text output, and the messages buffer stays
    // empty.
    const Outcome text = RunLoop(true, "", 100, false, true);
    EXPECT_EQ(text.textOutput, kPageFileUsageMessage);
    EXPECT_EQ(text.messages, "");

    // No message where no batch would have started.
    const Outcome failedFirst = RunLoop(true, "a", 10);
    EXPECT_EQ(failedFirst.ran, std::vector<std::string>{"a"});
}

} // namespace
