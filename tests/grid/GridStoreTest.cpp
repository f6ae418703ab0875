/*
 * Tests CGridStore as a table of byte strings with a fixed number of columns. Cells are appended
 * one at a time, EndRow closes a row, and GetCell reads a cell back by row and column, giving ""
 * for anything not written. The tests check binary round trips, short and long rows, cells larger
 * than a page, memory per row and per small store, memory returned after destruction, a reader
 * running beside a writer, and the widths and type classes kept for the window.
 */
#include "querycore/GridStore.h"
#include "tests/support/TestTiming.h"

#include <gtest/gtest.h>


#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The reader can rebuild the expected value of any cell without storing it. For example, row 1,
// column 2 gives length (7 + 26) % 300 = 33, and its first byte is 1 + 2 + 0 = 3.
std::string CellText(size_t row, size_t col)
{
    // Lengths vary from empty to a few hundred bytes, with bytes of every value.
    std::string text((row * 7 + col * 13) % 300, '\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>((row + col + i) % 256);
    return text;
}

} // namespace

TEST(GridStore, RowsReadBackAsWritten)
{
    CGridStore store(3);
    store.SetColumnName(0, "id");
    store.SetColumnName(2, "naïve");
    EXPECT_EQ(store.GetColumnName(0), "id");
    EXPECT_EQ(store.GetColumnName(1), "");
    EXPECT_EQ(store.GetColumnName(2), "naïve");
    // A column past the last is not an error: it reads as empty, like an unset name.
    EXPECT_EQ(store.GetColumnName(3), "") << "past the last column";

    const size_t rows = 5000;
    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < 3; ++c)
            store.AppendCell(CellText(r, c));
        store.EndRow();
    }
    ASSERT_EQ(store.GetRowCount(), rows);
    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < 3; ++c)
            ASSERT_EQ(store.GetCell(r, c), CellText(r, c)) << r << "," << c;
    }
    // rows is one past the last written row.
    EXPECT_EQ(store.GetCell(rows, 0), "") << "an unwritten row";
    EXPECT_EQ(store.GetCell(0, 3), "") << "a column past the last";
}

TEST(GridStore, ShortRowsArePaddedAndExtraCellsDropped)
{
    CGridStore store(3);
    store.AppendCell("a");
    store.EndRow();
    // An EndRow with no cells still makes a row, with every cell empty.
    store.EndRow();
    // The fourth cell has no column in a store of width 3. The check of (2, 2) == "3" shows that
    // the first three cells landed in order.
    for (const char* text : {"1", "2", "3", "4"})
        store.AppendCell(text);
    store.EndRow();
    ASSERT_EQ(store.GetRowCount(), 3u);
    EXPECT_EQ(store.GetCell(0, 0), "a");
    EXPECT_EQ(store.GetCell(0, 1), "");
    EXPECT_EQ(store.GetCell(0, 2), "");
    EXPECT_EQ(store.GetCell(1, 0), "");
    EXPECT_EQ(store.GetCell(2, 2), "3");
}

TEST(GridStore, CellsLargerThanAPageKeepTheirNeighbours)
{
    CGridStore store(2);
    // The extra 17 bytes keep the size off every power-of-two boundary.
    const std::string huge(3 * 1024 * 1024 + 17, 'x');
    store.AppendCell("before");
    store.AppendCell("b");
    store.EndRow();
    store.AppendCell(std::string(200 * 1024, 'y')); // crosses the end of the first page
    store.AppendCell(huge);
    store.EndRow();
    store.AppendCell("after");
    store.EndRow();
    EXPECT_EQ(store.GetCell(0, 0), "before");
    EXPECT_EQ(store.GetCell(1, 0), std::string(200 * 1024, 'y'));
    EXPECT_EQ(store.GetCell(1, 1), huge);
    EXPECT_EQ(store.GetCell(2, 0), "after");
    // Row 2 got a single cell, so its second cell is padded.
    EXPECT_EQ(store.GetCell(2, 1), "");
}

TEST(GridStore, MemoryStaysCloseToTheText)
{
    CGridStore store(5);
    size_t textBytes = 0;
    for (size_t r = 0; r < 200000; ++r) {
        for (size_t c = 0; c < 5; ++c) {
            const std::string text = std::to_string(r * 31 + c) + "-value";
            textBytes += text.size();
            store.AppendCell(text);
        }
        store.EndRow();
    }
    // One length byte per cell and one index entry per row on top of the text.
    const double perRowOverhead = (static_cast<double>(store.GetMemoryUsage()) - textBytes) / 200000;
    EXPECT_LT(perRowOverhead, 5 + 8 + 4) << store.GetMemoryUsage() << " bytes for " << textBytes;
}

TEST(GridStore, ASmallResultCostsAFewKilobytes)
{
    // A script of many one-row selects makes a store for each, with room for the worker's first
    // step of rows.
    CGridStore store(2);
    // The reservation comes before the only row, so the 16 KiB bound also covers whatever
    // ReserveRows sets aside.
    store.ReserveRows(700);
    store.AppendCell("1");
    store.AppendCell("one");
    store.EndRow();
    EXPECT_EQ(store.GetCell(0, 1), "one");
    EXPECT_LT(store.GetMemoryUsage(), 16u * 1024);
}

namespace {

// Kilobytes of the process in memory.
long ResidentKb()
{
    // Reads Linux's status file and returns 0 when the file or the line is missing. atol skips the
    // spaces after "VmRSS:" and stops at " kB".
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

} // namespace

TEST(GridStore, ALargeStoreGivesItsMemoryBackOnceDestroyed)
{
    // A large store gives its pages back on a thread of its own: they must still all go, back
    // to the system.
    const long before = ResidentKb();
    auto store = std::make_unique<CGridStore>(2);
    const std::string text(200, 'x');
    for (size_t r = 0; r < 400000; ++r) {
        store->AppendCell(std::to_string(r));
        store->AppendCell(text);
        store->EndRow();
    }
    const long usageKb = static_cast<long>(store->GetMemoryUsage() / 1024);
    // Usage above 32 MiB keeps ordinary fluctuations in resident memory small by comparison.
    ASSERT_GT(usageKb, 32 * 1024) << "a store of many pages";
    // At least 90% of the usage must be resident before the reset, otherwise the later drop would
    // prove nothing.
    ASSERT_GE(ResidentKb(), before + usageKb * 9 / 10);
    store.reset();
    // The pages are released on another thread, so WaitFor polls for up to 10 seconds until less
    // than 10% of the usage remains.
    EXPECT_TRUE(torvane::test::WaitFor([&] { return ResidentKb() < before + usageKb / 10; }, std::chrono::seconds(10)))
        << ResidentKb() - before << " kB still held of " << usageKb;
}

TEST(GridStore, ReaderSeesOnlyWholeRowsWhileTheWriterAppends)
{
    CGridStore store(4);
    std::atomic<bool> done{false};
    const size_t rows = 100000;
    std::thread writer([&] {
        for (size_t r = 0; r < rows; ++r) {
            for (size_t c = 0; c < 4; ++c)
                store.AppendCell(CellText(r, c));
            store.EndRow();
            // Every 1000 rows the writer reserves 2000 rows ahead while the reader is reading, so
            // growth happens alongside reads of rows already published.
            if (r % 1000 == 0)
                store.ReserveRows(r + 2000);
        }
        done = true;
    });
    size_t checked = 0;
    while (!done || checked < store.GetRowCount()) {
        // Only rows counted at this moment are read in this pass. The outer loop continues after
        // done until every published row has been checked.
        const size_t published = store.GetRowCount();
        for (; checked < published; ++checked) {
            for (size_t c = 0; c < 4; ++c)
                ASSERT_EQ(store.GetCell(checked, c), CellText(checked, c)) << checked;
        }
    }
    writer.join();
    EXPECT_EQ(checked, rows);
}

TEST(GridStore, WidthsAndTypeClassesAreKeptForTheWindow)
{
    CGridStore store(3);
    const unsigned before = store.GetColumnWidthsGeneration();
    // Four widths for a 3-column store come back as given, without being cut to the column count.
    store.SetColumnWidths({20, 30, 40, 50});
    unsigned generation = 0;
    EXPECT_EQ(store.GetColumnWidths(&generation), (std::vector<int>{20, 30, 40, 50}));
    // The only requirement on the generation is that it changes.
    EXPECT_NE(generation, before);
    store.SetTypeClasses({1}, {2, 3}, {});
    EXPECT_EQ(store.GetIntegerColumns(), std::vector<int>{1});
    EXPECT_EQ(store.GetDecimalColumns(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(store.GetDateColumns().empty());
}
