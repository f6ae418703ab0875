// The window-free rules of a run: batch flow, end-of-run texts, cancel, the messages buffer and
// its error tags, database-context hooks, row limits and the transaction texts.
#include "query/TransactionControl.h"
#include "querycore/BatchFlow.h"
#include "querycore/MessagesBuffer.h"
#include "querycore/QueryRunState.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/TestTiming.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(BatchFlow, WhetherTheNextBatchRuns)
{
    struct Case {
        bool failed, stopped, stopOnError, gridHeld, runs;
    } cases[] = {
        {false, false, true, false, true},   // success goes on
        {false, false, false, false, true},
        {true, false, true, false, false},   // stop at the first failing batch
        {true, false, false, false, true},   // or go on past it
        {false, true, false, false, false},  // a cancelled run starts nothing
        {true, true, false, false, false},
        {false, false, false, true, false},  // the grid worker holds the run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.failed << c.stopped << c.stopOnError << c.gridHeld);
        EXPECT_EQ(ShouldRunNextBatch(c.failed, c.stopped, c.stopOnError, c.gridHeld), c.runs);
    }
}

TEST(BatchFlow, EndOfRunTexts)
{
    struct Case {
        bool stopped, errors, gridCreated, outputEmpty;
        const char* status;
        const char* output;
    } cases[] = {
        {false, false, false, true, "Query batch completed", "The command(s) completed successfully."},
        {false, false, false, false, "Query batch completed", ""},
        {false, false, true, true, "Query batch completed", ""},
        {false, true, false, true, "Query batch completed with errors", ""},
        {false, true, true, false, "Query batch completed with errors", ""},
        {true, false, false, true, "Query batch canceled", "Query canceled by user."},
        // A cancel wins over the errors that the cancelled statement raised.
        {true, true, false, false, "Query batch canceled", "Query canceled by user."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stopped << c.errors << c.gridCreated << c.outputEmpty);
        const CRunEndTexts texts = GetRunEndTexts(c.stopped, c.errors, c.gridCreated, c.outputEmpty);
        EXPECT_EQ(texts.statusText, c.status);
        EXPECT_EQ(texts.outputText, c.output);
    }
}

TEST(BatchFlow, StartTexts)
{
    EXPECT_EQ(GetRunStatusText(false), "Executing query batch...");
    EXPECT_EQ(GetRunStatusText(true), "Find in files in progress...");
    EXPECT_EQ(GetStartResultsPaneText(false, false, false), "Results grid #0 of 0; 0 row(s); 0 col(s)");
    EXPECT_EQ(GetStartResultsPaneText(false, false, true), "Number of lines of text: 1");
    EXPECT_EQ(GetStartResultsPaneText(false, true, true), "Number of result sets saved: 0");
    EXPECT_EQ(GetStartResultsPaneText(true, false, false), "0 occurrence(s) have been found");
}

TEST(BatchFlow, CancelRequests)
{
    struct Case {
        bool executing, splitterRunning, cancelling;
        CancelAction action;
    } cases[] = {
        {false, false, false, CancelAction::None},         // idle
        {false, true, false, CancelAction::None},
        {true, false, false, CancelAction::Cancel},
        {true, false, true, CancelAction::None},           // a second press starts no second cancel
        // The first batch may already run while the splitter works: it is cancelled as well.
        {true, true, false, CancelAction::StopAndCancel},
        {true, true, true, CancelAction::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.executing << c.splitterRunning << c.cancelling);
        EXPECT_EQ(DecideCancel(c.executing, c.splitterRunning, c.cancelling), c.action);
    }
}

TEST(BatchFlow, DatabaseContextAndRowLimit)
{
    EXPECT_TRUE(MayChangeDatabase(true, false, "use pubs"));
    EXPECT_TRUE(MayChangeDatabase(false, true, "SELECT 1\nUSE shop"));
    EXPECT_FALSE(MayChangeDatabase(false, false, "USE shop")); // no database list to follow
    EXPECT_FALSE(MayChangeDatabase(true, false, "SELECT 1"));

    EXPECT_EQ(GetRowLimitMaxRecords(100, false), 100);
    EXPECT_EQ(GetRowLimitMaxRecords(0, false), 1);
    EXPECT_EQ(GetRowLimitMaxRecords(25, true), 0);
}

TEST(MessagesBuffer, SeparatorRule)
{
    wxString buffer;
    AppendOutputText(buffer, "(1 row(s) affected)");
    EXPECT_EQ(buffer, "(1 row(s) affected)");
    AppendOutputText(buffer, "notice");
    EXPECT_EQ(buffer, "(1 row(s) affected)\n\nnotice");
}

TEST(MessagesBuffer, ErrorTags)
{
    struct Case {
        int number;
        const char* text;
        const char* tag;
    } cases[] = {
        {1, "syntax error", "<eb1>syntax error</eb1>"},
        {2, "  \tpadded \r\n", "<eb2>padded</eb2>"},
        {3, "", "<eb3>Errors occurred.</eb3>"},
        {4, " \r\n ", "<eb4>Errors occurred.</eb4>"},
        {5, "first line\r\nsecond line", "<eb5>first line\rsecond line</eb5>"},
        {6, "one\nState: 42601, Native: 7, Source: x", "<eb6>one\rState: 42601, Native: 7, Source: x</eb6>"},
        {12, "a\n\nb", "<eb12>a\rb</eb12>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatErrorTag(c.number, c.text), c.tag) << c.text;
}

TEST(MessagesBuffer, TagsCountPerExecution)
{
    CErrorTagList list;
    EXPECT_EQ(list.Add("first", 0), "<eb1>first</eb1>");
    EXPECT_EQ(list.Add("second", 42), "<eb2>second</eb2>");
    ASSERT_EQ(list.GetEntries().size(), 2u);
    EXPECT_EQ(list.GetEntries()[1].batchStart, 42);
    EXPECT_EQ(list.GetCount(), 2);
    list.Reset();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.GetEntries().empty());
    EXPECT_EQ(list.Add("next execution", 7), "<eb1>next execution</eb1>");
}

TEST(MessagesBuffer, RunOutputGoesToTheBufferOfTheMode)
{
    CQueryRunState state(nullptr);
    state.AppendOutput(false, "(3 row(s) affected)");
    state.AppendError(false, "bad", 10);
    state.AppendOutput(true, "name\n----\nab");
    EXPECT_EQ(state.AppendError(true, "worse", 20), "<eb2>worse</eb2>");
    EXPECT_EQ(state.CopyMessages(), "(3 row(s) affected)\n\n<eb1>bad</eb1>");
    EXPECT_EQ(state.CopyTextOutput(), "name\n----\nab\n\n<eb2>worse</eb2>");
    EXPECT_EQ(state.ErrorTags()[1].batchStart, 20);
}

// What the results view takes of the text output while the worker writes it adds up to the whole
// text trimmed at both ends, however the writes and takes fall (one write or several, small ones
// that join and large ones that stay pieces of their own), and no piece cuts a character in two;
// the buffer still tells that something was written, so the next text is parted from it.
TEST(MessagesBuffer, TakenTextOutputIsTheWholeTextTrimmedInWholeCharacters)
{
    const std::string lines(70000, 'x');
    const std::string blanks(70000, ' ');
    struct Case {
        const char* name;
        std::vector<std::string> writes;
        size_t writesPerTake;
    } cases[] = {
        {"plain lines", {"  \nname\n----\n", "a\n", "b\n\n"}, 1},
        {"a character of three bytes ends each take", {"\n\u20ac", "  \n", "x\u20ac", "\t"}, 1},
        {"white space alone between takes", {"gr\u00f6\u00dfe", "\n\n  ", "\n", "ende"}, 1},
        {"four-byte characters", {"a\U0001F600", "\U0001F600\n", " b\U0001F600"}, 1},
        {"nothing but white space at first", {" \n", "\t", "\u00e9"}, 1},
        {"several writes to a take", {"  \nname\n----\n", "a\n", "b\n\n", "\u20ac", "\n", "c"}, 3},
        {"large pieces", {blanks, lines + "\n", "\u00e9" + lines, blanks, "\n", lines, blanks + "\n"}, 2},
        {"large pieces, white space between takes", {lines, blanks, blanks, "\U0001F600", blanks}, 2},
    };
    for (const Case& c : cases) {
        CQueryRunState state(nullptr);
        COutputCursor cursor;
        std::string shown, whole;
        const auto take = [&] {
            for (const COutputPiece& piece : state.TakeNewOutput(true, cursor)) {
                const std::string part = piece.text.substr(piece.from, piece.to - piece.from);
                EXPECT_EQ(wxString::FromUTF8(part).utf8_string(), part) << c.name << ": a piece cuts a character";
                shown += part;
            }
        };
        for (size_t i = 0; i < c.writes.size(); ++i) {
            state.AppendTextOutput(c.writes[i]);
            whole += c.writes[i];
            if ((i + 1) % c.writesPerTake == 0)
                take();
        }
        take();
        EXPECT_FALSE(state.IsOutputEmpty(true)) << c.name;
        state.AppendOutput(true, "end");
        whole += "\n\nend";
        take();
        wxString expected = wxString::FromUTF8(whole);
        expected.Trim(true).Trim(false);
        EXPECT_EQ(shown, expected.utf8_string()) << c.name;
    }
}

// A worker far ahead of the results view that follows its output waits until the view takes
// some: the run holds only so much of its text twice. A take, a stop, the view no longer
// following or the window closing lets it go on; nothing holds a worker nobody follows.
TEST(MessagesBuffer, AWriterFarAheadOfItsFollowingReaderWaits)
{
    using torvane::test::WaitFor;
    const std::string piece(1024 * 1024, 'x');
    constexpr int kPieces = 16;
    struct Case {
        const char* name;
        bool follow;
        std::function<void(CQueryRunState&)> release;
    } cases[] = {
        {"a take", true, [](CQueryRunState& state) {
             COutputCursor cursor;
             state.TakeNewOutput(true, cursor);
         }},
        {"a stop", true, [](CQueryRunState& state) { state.RequestStop(); }},
        {"the view no longer following", true, [](CQueryRunState& state) { state.FollowTextOutput(false); }},
        {"the window closing", true, [](CQueryRunState& state) { state.SetClosing(true); }},
        {"nobody following", false, [](CQueryRunState&) {}},
    };
    for (const Case& c : cases) {
        CQueryRunState state(nullptr);
        state.FollowTextOutput(c.follow);
        std::atomic<int> written{0};
        std::thread writer([&] {
            for (int i = 0; i < kPieces; ++i) {
                state.AppendTextOutput(piece);
                ++written;
            }
        });
        if (c.follow) {
            EXPECT_TRUE(WaitFor([&] { return written >= 4; }, std::chrono::seconds(10))) << c.name;
            EXPECT_LT(written, kPieces) << c.name << ": the writer did not wait";
            // Let go once, then the writer may be held again only by a take.
            while (written < kPieces) {
                const int before = written;
                c.release(state);
                WaitFor([&] { return written > before || written == kPieces; }, std::chrono::seconds(10));
                ASSERT_GT(written, before) << c.name << ": the writer was not let go";
            }
        }
        writer.join();
        EXPECT_EQ(written, kPieces) << c.name;
    }
}

TEST(Transactions, AutocommitExplanation)
{
    const wxString hint = "[In some cases (for instance, when using MSDASQL provider), this problem can be worked "
                          "around by choosing ODBC \"DSN-less\" logins found under File menu and Connect sub-menu.]";
    struct Case {
        bool requested, autoCommit, transactions;
        const char* error;
        wxString text;
    } cases[] = {
        {true, true, true, "", "Connection was established with autocommit mode on."},
        {true, true, false, "", "Connection was established with autocommit mode on."},
        {false, false, true, "", "Connection was established with autocommit mode off."},
        {false, true, false, "", "Provider does not support transactions. Autocommit mode is on."},
        {false, true, true, "Driver refused", "Driver refused\n\n" + hint + "\n\nAutocommit mode is on."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetAutocommitExplanation(c.requested, c.autoCommit, c.transactions, c.error), c.text);
}

TEST(Transactions, WhenClosingAsks)
{
    EXPECT_TRUE(HasPendingTransaction(false, true, true));
    EXPECT_FALSE(HasPendingTransaction(true, true, true));   // autocommit
    EXPECT_FALSE(HasPendingTransaction(false, false, true)); // nothing open
    EXPECT_FALSE(HasPendingTransaction(false, true, false)); // nothing ran in it
}

} // namespace
