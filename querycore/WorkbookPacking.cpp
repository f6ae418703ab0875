/*
 * WorkbookPacking.cpp speeds up workbook writing by defining minizip's open, write and close calls
 * itself and passing each through to minizip's own definitions, found with RTLD_NEXT. While a
 * FastPackingScope is open on the calling thread, each deflated entry is cut into 256 KiB chunks
 * and packed on a shared thread pool. Each chunk is primed with the 32 KiB before it and ends on a
 * byte boundary, so the chunks concatenate into one raw deflate stream. minizip writes that stream
 * as it is and is given the combined CRC and length at close. The sheet rows are packed earlier,
 * by PackedSheetRows, into a temporary file whose bytes are spliced into the named sheet part
 * right after its sheetData tag. That requires Append calls, then Finish, and only then the scope
 * around the workbook's close.
 */
#include "WorkbookPacking.h"

#include <dlfcn.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kZipOk = 0;
constexpr int kZipInternalError = -104;
// A chunk that zlib could not pack (it could not get its memory).
constexpr int kPackFailed = INT_MIN;
// 256 KiB of input per chunk; the 32 KiB window is deflate's largest back-reference distance, so a
// longer dictionary would add nothing.
constexpr size_t kChunk = 1 << 18;
constexpr size_t kWindow = 32768;
constexpr std::string_view kSheetDataTag = "<sheetData>";

// size is the packed byte count and length the input byte count; crc covers the input.
struct PackedChunk {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    uLong crc = 0;
    size_t length = 0;
    bool ok = true;
};

// A chunk as raw deflate at the fastest level, primed with the data before it. All but the last
// end with a sync flush (an empty stored block), so each ends on a byte boundary.
PackedChunk Pack(std::string_view data, std::string_view dictionary, bool last)
{
    PackedChunk packed;
    packed.length = data.size();
    packed.crc = crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size());
    z_stream z{};
    // Negative window bits give raw deflate, with no header or trailer, which is what lets chunks
    // follow one another in one stream.
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        packed.ok = false;
        return packed;
    }
    if (!dictionary.empty())
        deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data()),
                             static_cast<uInt>(dictionary.size()));
    // The bound plus margin leaves room for the flush block, so one deflate call must take all of
    // the input; ok is false otherwise.
    const size_t capacity = deflateBound(&z, static_cast<uLong>(data.size())) + 16;
    packed.bytes.reset(new char[capacity]);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.bytes.get());
    z.avail_out = static_cast<uInt>(capacity);
    const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    packed.ok = last ? result == Z_STREAM_END : (result == Z_OK && z.avail_in == 0);
    packed.size = capacity - z.avail_out;
    deflateEnd(&z);
    return packed;
}

// The threads that pack chunks, started once per workbook rather than once per chunk.
class PackingThreads {
public:
    PackingThreads()
    {
        // Between 2 and 16 threads; a hardware_concurrency of 0 gives 2.
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, 16u);
        for (unsigned i = 0; i < count; ++i)
            m_threads.emplace_back([this] { Run(); });
    }

    // Run returns only once the queue is empty, so queued chunks are still packed before the join
    // finishes.
    ~PackingThreads()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

    size_t Count() const { return m_threads.size(); }

    std::future<PackedChunk> Submit(std::string data, std::string dictionary, bool last)
    {
        std::packaged_task<PackedChunk()> task(
            [data = std::move(data), dictionary = std::move(dictionary), last] { return Pack(data, dictionary, last); });
        std::future<PackedChunk> packed = task.get_future();
        {
            const std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
        return packed;
    }

private:
    void Run()
    {
        for (;;) {
            std::packaged_task<PackedChunk()> task;
            {
                std::unique_lock lock(m_mutex);
                // Waking for the stop with tasks left keeps taking them until the queue drains.
                m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
                if (m_tasks.empty())
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<PackedChunk()>> m_tasks;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// One deflate stream packed in chunks on the threads, its bytes handed to a sink in order. The
// sink answers 0 or an error, which the calls pass on (kPackFailed when zlib failed).
class ChunkedDeflate {
public:
    using Sink = std::function<int(const char*, size_t)>;

    // At most threads + 1 chunks are outstanding, which bounds memory to about that many chunks
    // and their packed bytes.
    ChunkedDeflate(PackingThreads& threads, Sink sink)
        : m_threads(threads), m_sink(std::move(sink)), m_inFlight(threads.Count() + 1)
    {
        m_pending.reserve(kChunk);
    }

    int Write(const char* bytes, size_t length)
    {
        while (length > 0) {
            // Input is gathered until exactly kChunk bytes are pending, and each full chunk is
            // submitted at once.
            const size_t take = std::min(length, kChunk - m_pending.size());
            m_pending.append(bytes, take);
            bytes += take;
            length -= take;
            if (m_pending.size() == kChunk)
                if (const int error = Submit(false); error != 0)
                    return error;
        }
        return 0;
    }

    // Packs what is pending and hands every chunk to the sink; last ends the stream.
    int Flush(bool last)
    {
        // A final flush always submits a chunk, even an empty one, so the stream gets its end
        // block; then every outstanding chunk is written. The first error is kept, but all of them
        // are still drained.
        int error = !m_pending.empty() || last ? Submit(last) : 0;
        while (!m_packing.empty())
            if (const int e = WriteOldest(); error == 0)
                error = e;
        return error;
    }

    // Packed bytes of another stream went to the sink after this one's (flushed) bytes.
    void Joined(const ChunkedDeflate& other)
    {
        // An empty stream changes nothing. Otherwise the CRC and length run on across both
        // streams, and the next chunk is primed with the other stream's tail, which is what
        // precedes it in the output.
        if (other.m_total == 0)
            return;
        m_crc = crc32_combine(m_crc, other.m_crc, static_cast<z_off_t>(other.m_total));
        m_total += other.m_total;
        m_window = other.m_window;
    }

    uLong Crc() const { return m_crc; }
    unsigned long long Total() const { return m_total; }

private:
    int Submit(bool last)
    {
        // The dictionary of the next chunk is the end of what came before it, however short.
        std::string dictionary = std::move(m_window);
        m_window.assign(m_pending, m_pending.size() - std::min(m_pending.size(), kWindow));
        if (m_window.size() < kWindow && !dictionary.empty())
            m_window.insert(0, dictionary, dictionary.size() - std::min(dictionary.size(), kWindow - m_window.size()));
        std::string chunk;
        chunk.swap(m_pending);
        m_pending.reserve(kChunk);
        m_packing.push_back(m_threads.Submit(std::move(chunk), std::move(dictionary), last));
        int error = 0;
        // Writing from the front keeps the output in submission order while the pool works ahead.
        while (m_packing.size() >= m_inFlight && error == 0)
            error = WriteOldest();
        return error;
    }

    int WriteOldest()
    {
        // get blocks until that chunk is packed; the CRC is combined in stream order.
        PackedChunk packed = m_packing.front().get();
        m_packing.pop_front();
        if (!packed.ok)
            return kPackFailed;
        m_crc = crc32_combine(m_crc, packed.crc, static_cast<z_off_t>(packed.length));
        m_total += packed.length;
        return packed.size == 0 ? 0 : m_sink(packed.bytes.get(), packed.size);
    }

    PackingThreads& m_threads;
    Sink m_sink;
    size_t m_inFlight;
    std::string m_pending;
    std::string m_window;
    std::deque<std::future<PackedChunk>> m_packing;
    uLong m_crc = crc32(0, nullptr, 0);
    unsigned long long m_total = 0;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// tmpfile's failure is thrown as the errno value, or EIO when errno is 0.
std::unique_ptr<std::FILE, FileCloser> NewSpool()
{
    std::unique_ptr<std::FILE, FileCloser> spool(std::tmpfile());
    if (!spool)
        throw errno ? errno : EIO;
    return spool;
}

} // namespace

// threads and spool are declared before stream because its sink and chunks use them, and members
// are built in declaration order.
struct PackedSheetRows::State {
    PackingThreads threads;
    std::unique_ptr<std::FILE, FileCloser> spool = NewSpool();
    ChunkedDeflate stream{threads, [this](const char* bytes, size_t length) {
                              return std::fwrite(bytes, 1, length, spool.get()) == length ? 0 : (errno ? errno : EIO);
                          }};

    static void Check(int error)
    {
        // A zlib failure is reported as ENOMEM; any other error is thrown as the errno value the
        // sink gave.
        if (error != 0)
            throw error == kPackFailed ? ENOMEM : error;
    }
};

PackedSheetRows::PackedSheetRows() : m_state(std::make_unique<State>()) {}

PackedSheetRows::~PackedSheetRows() = default;

void PackedSheetRows::Append(std::string_view markup) { State::Check(m_state->stream.Write(markup.data(), markup.size())); }

void PackedSheetRows::Finish()
{
    // Not last: the rows stream continues inside the sheet part's stream, so it gets a sync flush
    // and no end block. The fflush makes every byte readable from the spool.
    State::Check(m_state->stream.Flush(false));
    State::Check(std::fflush(m_state->spool.get()) == 0 ? 0 : (errno ? errno : EIO));
}

namespace {

template <class Fn>
Fn Next(const char* name)
{
    // RTLD_NEXT finds the next definition after this object, minizip's own, which these same-named
    // functions pass through to.
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

using WriteFn = int (*)(void*, const void*, unsigned);
using CloseRawFn = int (*)(void*, unsigned long long, unsigned long);

// kPackFailed becomes minizip's internal error code; other values pass unchanged.
int ZipError(int error) { return error == kPackFailed ? kZipInternalError : error; }

// One part being packed in parallel; the sheet part also takes the packed rows.
class ParallelPart {
public:
    ParallelPart(void* zip, PackingThreads& threads, PackedSheetRows::State* rows)
        : m_zip(zip), m_writeRaw(Next<WriteFn>("zipWriteInFileInZip")),
          m_closeRaw(Next<CloseRawFn>("zipCloseFileInZipRaw64")), m_rows(rows),
          m_stream(threads, [this](const char* bytes, size_t length) { return WriteRaw(bytes, length); })
    {
    }

    void* Zip() const { return m_zip; }

    int Write(const void* data, unsigned length)
    {
        const char* bytes = static_cast<const char*>(data);
        // Without rows to splice, the bytes go straight into the chunked stream.
        if (!m_rows)
            return ZipError(m_stream.Write(bytes, length));
        // The sheet's start, kept until the tag the rows follow has come.
        m_head.append(bytes, length);
        // The head is searched as a whole, so a tag split across two writes is still found.
        const size_t tag = m_head.find(kSheetDataTag);
        if (tag == std::string::npos)
            return kZipOk;
        const size_t end = tag + kSheetDataTag.size();
        int error = m_stream.Write(m_head.data(), end);
        if (error == 0)
            error = SpliceRows();
        if (error == 0)
            error = m_stream.Write(m_head.data() + end, m_head.size() - end);
        m_head.clear();
        m_head.shrink_to_fit();
        return ZipError(error);
    }

    int Close()
    {
        int error = 0;
        if (m_rows) {
            // No rows tag: the sheet has no rows, and neither may the packed rows.
            error = m_rows->stream.Total() == 0 ? m_stream.Write(m_head.data(), m_head.size()) : kPackFailed;
            m_rows = nullptr;
        }
        if (const int e = m_stream.Flush(true); error == 0)
            error = e;
        if (!m_closeRaw)
            return kZipInternalError;
        // minizip is closed even after an error, so the entry is ended, but the first error is
        // what the caller gets.
        const int closed = m_closeRaw(m_zip, m_stream.Total(), m_stream.Crc());
        return error != 0 ? ZipError(error) : closed;
    }

private:
    int WriteRaw(const char* bytes, size_t length)
    {
        if (!m_writeRaw)
            return kZipInternalError;
        while (length > 0) {
            // minizip's length is unsigned, so the bytes go in pieces of at most 1 GiB.
            const auto take = static_cast<unsigned>(std::min<size_t>(length, 1u << 30));
            if (const int error = m_writeRaw(m_zip, bytes, take); error != kZipOk)
                return error;
            bytes += take;
            length -= take;
        }
        return kZipOk;
    }

    int SpliceRows()
    {
        PackedSheetRows::State* rows = m_rows;
        m_rows = nullptr;
        // The sheet's own stream is flushed first, so its bytes end on a byte boundary before the
        // rows' packed bytes follow raw.
        if (const int error = m_stream.Flush(false); error != 0)
            return error;
        std::FILE* spool = rows->spool.get();
        std::rewind(spool);
        std::vector<char> buffer(1 << 20);
        for (;;) {
            const size_t got = std::fread(buffer.data(), 1, buffer.size(), spool);
            if (got == 0)
                break;
            if (const int error = WriteRaw(buffer.data(), got); error != kZipOk)
                return error;
        }
        if (std::ferror(spool))
            return kZipInternalError;
        // The rows' CRC, length and tail join the part's stream as if it had packed them itself.
        m_stream.Joined(rows->stream);
        return 0;
    }

    void* m_zip;
    WriteFn m_writeRaw;
    CloseRawFn m_closeRaw;
    PackedSheetRows::State* m_rows;
    std::string m_head;
    ChunkedDeflate m_stream;
};

struct PackingScopeState {
    PackedSheetRows::State* rows;
    std::string sheetPart;
    std::unique_ptr<ParallelPart> part;
};

// The scope is per thread, so only minizip calls made on the thread that opened it are packed
// here; others pass straight through.
thread_local PackingScopeState* t_scope = nullptr;

ParallelPart* PartFor(void* zip)
{
    // The part is used only for the zip handle it was opened on.
    return t_scope && t_scope->part && t_scope->part->Zip() == zip ? t_scope->part.get() : nullptr;
}

} // namespace

FastPackingScope::FastPackingScope(PackedSheetRows& rows, std::string sheetPart)
{
    // No part exists yet; zipOpenNewFileInZip4_64 makes one for each deflated entry it opens.
    t_scope = new PackingScopeState{rows.m_state.get(), std::move(sheetPart), nullptr};
}

FastPackingScope::~FastPackingScope()
{
    delete t_scope;
    t_scope = nullptr;
}

extern "C" {

int zipOpenNewFileInZip4_64(void* file, const char* filename, const void* fileInfo, const void* extraLocal,
                            unsigned sizeExtraLocal, const void* extraGlobal, unsigned sizeExtraGlobal,
                            const char* comment, int method, int level, int raw, int windowBits, int memLevel,
                            int strategy, const char* password, unsigned long crcForCrypting,
                            unsigned long versionMadeBy, unsigned long flagBase, int zip64)
{
    using Open = int (*)(void*, const char*, const void*, const void*, unsigned, const void*, unsigned, const char*,
                         int, int, int, int, int, int, const char*, unsigned long, unsigned long, unsigned long, int);
    static const Open minizip = Next<Open>("zipOpenNewFileInZip4_64");
    if (!minizip)
        return kZipInternalError;
    // Packed here: minizip takes the chunks as they are (raw) and is given the size and CRC at close.
    const bool parallel = t_scope && method == Z_DEFLATED && !raw && !password;
    const int opened = minizip(file, filename, fileInfo, extraLocal, sizeExtraLocal, extraGlobal, sizeExtraGlobal,
                               comment, method, parallel ? Z_BEST_SPEED : level, parallel ? 1 : raw, windowBits,
                               memLevel, strategy, password, crcForCrypting, versionMadeBy, flagBase, zip64);
    if (parallel) {
        // Only the entry named as the sheet part takes the rows; every other entry is packed in
        // parallel without them.
        PackedSheetRows::State* rows = filename && t_scope->sheetPart == filename ? t_scope->rows : nullptr;
        // A failed open leaves no part, so later writes on that handle fall through to minizip.
        t_scope->part = opened == kZipOk ? std::make_unique<ParallelPart>(file, t_scope->rows->threads, rows) : nullptr;
    }
    return opened;
}

int zipWriteInFileInZip(void* file, const void* buf, unsigned len)
{
    if (ParallelPart* part = PartFor(file))
        return part->Write(buf, len);
    static const WriteFn minizip = Next<WriteFn>("zipWriteInFileInZip");
    return minizip ? minizip(file, buf, len) : kZipInternalError;
}

int zipCloseFileInZip(void* file)
{
    if (ParallelPart* part = PartFor(file)) {
        const int closed = part->Close();
        // The part is dropped after close, so the next entry gets a fresh one.
        t_scope->part.reset();
        return closed;
    }
    using CloseFn = int (*)(void*);
    static const CloseFn minizip = Next<CloseFn>("zipCloseFileInZip");
    return minizip ? minizip(file) : kZipInternalError;
}

} // extern "C"
