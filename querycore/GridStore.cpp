/*
 * Stores a results grid as rows of length-prefixed cell texts packed into pages that are only
 * appended to, while other threads read the rows already published. AppendCell and EndRow build
 * each row at the end of the current page. When a row outgrows its page, MakeRoom moves the
 * unfinished row to a fresh page, so a row never spans two. EndRow then records the row's page and
 * offset in a chunked index and publishes the new row count. GetCell and a Reader snapshot walk a
 * row's cells from its index entry. The mutex guards the page and index vectors, names, widths and
 * type lists; the write position fields are used without it.
 */
#include "GridStore.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

namespace {

// Pages start small and double up to kPageSize: a run of many small result sets makes one store
// each, and a whole page for each is costly to take from the allocator, while a large result
// soon writes whole pages, large enough that the page tables stay short and small enough that
// the unused tail of the last page is negligible next to a grid's text. Pages and index chunks
// are left unwritten when made (only published rows are ever read).
constexpr size_t kFirstPageSize = 1024;
constexpr size_t kPageSize = 256 * 1024;

// Bytes PutVarint takes for value, one per seven bits: 300 needs 2.
size_t VarintSize(size_t value)
{
    size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

// Writes value low seven bits first, with the top bit of each byte set when more bytes follow: 300
// is written 0xAC 0x02. p needs VarintSize(value) bytes of room.
char* PutVarint(char* p, size_t value)
{
    while (value >= 0x80) {
        *p++ = static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    *p++ = static_cast<char>(value);
    return p;
}

// Reads with no bound until a byte with its top bit clear, so p must point at a varint that
// PutVarint wrote.
const char* GetVarint(const char* p, size_t& value)
{
    value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        value |= static_cast<size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return p;
    }
}

} // namespace

// Pages below kPageSize come from new[] and larger ones from mmap; PageRelease keeps the mapped
// size (0 for new[]) so the deleter frees each page the way it was made.
CGridStore::Page CGridStore::NewPage(size_t size)
{
    if (size < kPageSize)
        return Page(new char[size], PageRelease{});
    void* page = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        throw std::bad_alloc();
    return Page(static_cast<char*>(page), PageRelease{size});
}

void CGridStore::PageRelease::operator()(char* page) const
{
    if (mappedSize == 0)
        delete[] page;
    else
        munmap(page, mappedSize);
}

CGridStore::CGridStore(size_t columns) : m_nColumns(columns), m_names(columns) {}

CGridStore::~CGridStore()
{
    // Ten million rows are some thousands of pages: giving them back to the system takes about
    // 100 ms, which the window would stand still for.
    if (m_pages.size() <= kPagesFreedInPlace)
        return;
    // The lambda owns the moved pages and index, so the detached thread frees them after the store
    // is gone.
    try {
        std::thread([pages = std::move(m_pages), index = std::move(m_index)]() mutable {
            pages.clear();
            index.clear();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the pages go with the lambda, here.
    }
}

void CGridStore::SetColumnName(size_t column, std::string name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (column < m_nColumns)
        m_names[column] = std::move(name);
}

std::string CGridStore::GetColumnName(size_t column) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return column < m_nColumns ? m_names[column] : std::string();
}

void CGridStore::MakeRoom(size_t need)
{
    if (m_pPage && m_nWritePos + need <= m_nPageSize)
        return;
    const size_t rowBytes = m_nWritePos - m_nRowStart;
    // The next page doubles the last, from kFirstPageSize up to kPageSize, but is never smaller
    // than the unfinished row plus need. After a 1024-byte page, a 3000-byte cell (3002 bytes with
    // its length) with nothing yet written of its row gets a page of 3002 bytes.
    const size_t size = std::max(m_nPageSize == 0 ? kFirstPageSize : std::min(m_nPageSize * 2, kPageSize), rowBytes + need);
    Page page = NewPage(size);
    // The unfinished row moves with the page so that each row lies whole in one page, addressed by
    // its start offset; the old page's tail stays unused.
    if (rowBytes)
        std::memcpy(page.get(), m_pPage + m_nRowStart, rowBytes);
    char* raw = page.get();
    {
        // Readers index m_pages under the lock, so the push is guarded; the page bytes themselves
        // are written without it.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pages.push_back(std::move(page));
        m_pageSizes.push_back(size);
        m_nPageIndex = static_cast<uint32_t>(m_pages.size() - 1);
    }
    m_pPage = raw;
    m_nPageSize = size;
    m_nRowStart = 0;
    m_nWritePos = rowBytes;
}

void CGridStore::AppendCell(std::string_view text)
{
    // Cells beyond the column count are dropped.
    if (m_nCellsInRow >= m_nColumns)
        return;
    MakeRoom(VarintSize(text.size()) + text.size());
    char* p = PutVarint(m_pPage + m_nWritePos, text.size());
    if (!text.empty())
        std::memcpy(p, text.data(), text.size());
    m_nWritePos = static_cast<size_t>(p - m_pPage) + text.size();
    ++m_nCellsInRow;
}

CGridStore::RowRef* CGridStore::IndexSlot(size_t row)
{
    // Only crossing into another chunk takes the lock and may grow m_index; rows within the cached
    // chunk reuse m_pIndexChunk.
    const size_t chunk = row / kIndexChunkRows;
    if (chunk != m_nIndexChunk) {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (m_index.size() <= chunk)
            m_index.push_back(std::make_unique_for_overwrite<RowRef[]>(kIndexChunkRows));
        m_pIndexChunk = m_index[chunk].get();
        m_nIndexChunk = chunk;
    }
    return m_pIndexChunk + row % kIndexChunkRows;
}

void CGridStore::EndRow()
{
    // Missing cells are empty: one zero length byte each.
    const size_t missing = m_nColumns - m_nCellsInRow;
    MakeRoom(missing);
    std::memset(m_pPage + m_nWritePos, 0, missing);
    m_nWritePos += missing;

    // A relaxed load is enough here, since the count changes only in this method.
    const size_t row = m_nRows.load(std::memory_order_relaxed);
    *IndexSlot(row) = RowRef{m_nPageIndex, static_cast<uint32_t>(m_nRowStart)};
    m_nRowStart = m_nWritePos;
    m_nCellsInRow = 0;
    // Stored last, with release order, so a thread that reads the count with acquire order finds
    // this row's bytes and index slot written.
    m_nRows.store(row + 1, std::memory_order_release);
}

void CGridStore::ReserveRows(size_t rows)
{
    // Rounds up, because a partial chunk still takes a whole one.
    const size_t chunks = (rows + kIndexChunkRows - 1) / kIndexChunkRows;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_index.size() >= chunks)
        return;
    m_index.reserve(chunks);
    while (m_index.size() < chunks)
        m_index.push_back(std::make_unique_for_overwrite<RowRef[]>(kIndexChunkRows));
}

std::string_view CGridStore::GetCell(size_t row, size_t column) const
{
    if (column >= m_nColumns || row >= GetRowCount())
        return {};
    const char* p;
    {
        // The lock covers only finding the row: the vectors may grow meanwhile, but a published
        // row's bytes are not rewritten, so its cells are walked after the lock is released.
        std::lock_guard<std::mutex> lock(m_mutex);
        const RowRef ref = m_index[row / kIndexChunkRows][row % kIndexChunkRows];
        p = m_pages[ref.page].get() + ref.offset;
    }
    size_t length;
    // Each cell is a varint length and then its bytes. A column below m_nColumns always finds its
    // cell, because EndRow writes every cell of a row.
    for (size_t c = 0;; ++c) {
        p = GetVarint(p, length);
        if (c == column)
            return std::string_view(p, length);
        p += length;
    }
}

// The row count is taken before the page and index pointers are copied, so every counted row's
// page and chunk are among them.
CGridStore::Reader::Reader(const CGridStore& store)
    : m_nRows(store.GetRowCount()), m_nColumns(store.m_nColumns)
{
    std::lock_guard<std::mutex> lock(store.m_mutex);
    m_pages.reserve(store.m_pages.size());
    for (const auto& page : store.m_pages)
        m_pages.push_back(page.get());
    m_index.reserve(store.m_index.size());
    for (const auto& chunk : store.m_index)
        m_index.push_back(chunk.get());
}

std::string_view CGridStore::Reader::GetCell(size_t row, size_t column) const
{
    // No lock is needed, since only this reader's own copies of the pointers are read.
    if (column >= m_nColumns || row >= m_nRows)
        return {};
    const RowRef ref = m_index[row / kIndexChunkRows][row % kIndexChunkRows];
    const char* p = m_pages[ref.page] + ref.offset;
    size_t length;
    for (size_t c = 0;; ++c) {
        p = GetVarint(p, length);
        if (c == column)
            return std::string_view(p, length);
        p += length;
    }
}

size_t CGridStore::GetMemoryUsage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts index chunks and pages at their allocated size, not their filled size.
    size_t bytes = sizeof(*this) + m_index.size() * kIndexChunkRows * sizeof(RowRef);
    for (size_t size : m_pageSizes)
        bytes += size;
    for (const std::string& name : m_names)
        bytes += name.capacity();
    return bytes;
}

void CGridStore::SetColumnWidths(std::vector<int> widths)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_widths = std::move(widths);
    // The generation changes with each call, so a reader can see that the widths were replaced;
    // GetColumnWidths reads it under the same lock, so it matches the widths returned.
    m_nWidthGeneration.fetch_add(1, std::memory_order_release);
}

std::vector<int> CGridStore::GetColumnWidths(unsigned* generation) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (generation)
        *generation = m_nWidthGeneration.load(std::memory_order_relaxed);
    return m_widths;
}

void CGridStore::SetTypeClasses(std::vector<int> integers, std::vector<int> decimals, std::vector<int> dates)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_integerColumns = std::move(integers);
    m_decimalColumns = std::move(decimals);
    m_dateColumns = std::move(dates);
}

std::vector<int> CGridStore::GetIntegerColumns() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_integerColumns;
}

std::vector<int> CGridStore::GetDecimalColumns() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_decimalColumns;
}

std::vector<int> CGridStore::GetDateColumns() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dateColumns;
}
