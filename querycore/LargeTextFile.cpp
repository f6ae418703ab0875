/*
 * Reads a text file of any size as line-aligned windows of UTF-8 text, after first working out its
 * encoding. Classify is called until it returns 0. A pass over the bytes checks UTF-8 validity and
 * counts zero bytes at even and odd offsets, the UTF-16 readings these suggest are then decoded in
 * turn, and Decide settles the encoding and the text's start offset. NextWindow then hands out
 * windows, cutting at line ends where it can and carrying a few code points over when a line
 * outruns a window. Both stages share the read buffer filled by Bytes.
 */
#include "LargeTextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

const size_t npos = std::string_view::npos;

// Classifying reads at least this much at a time, so that a piece always holds a character.
constexpr size_t kMinPiece = 4096;

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

// The start of the code point before text[pos], at most three bytes back.
size_t PreviousCodePoint(std::string_view text, size_t pos)
{
    // Looks back at most four bytes. In the bytes 61, C3, A9, starting from pos 3 it steps over A9
    // and returns 1.
    const size_t floor = pos > 4 ? pos - 4 : 0;
    do
        --pos;
    while (pos > floor && utf8::IsContinuationByte(text[pos]));
    return pos;
}

} // namespace

CLargeTextFile::CLargeTextFile(int fd, size_t size)
    : m_fd(fd), m_size(size)
{
    posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

CLargeTextFile::~CLargeTextFile()
{
    close(m_fd);
}

std::string_view CLargeTextFile::Bytes(size_t at, size_t count)
{
    count = std::min(count, m_size - std::min(at, m_size));
    // When at falls inside the buffer, the bytes from at on are kept and only the rest is read.
    // With 8192 bytes buffered from 0, a request for 8192 at 4096 keeps 4096 and reads 4096 from
    // offset 8192.
    if (at >= m_bytesAt && at <= m_bytesAt + m_bytes.size())
        m_bytes.erase(0, at - m_bytesAt);
    else
        m_bytes.clear();
    m_bytesAt = at;
    size_t have = std::min(m_bytes.size(), count);
    m_bytes.resize(count);
    while (have < count) {
        const ssize_t n = pread(m_fd, m_bytes.data() + have, count - have, static_cast<off_t>(at + have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_error = errno;
            break;
        }
        if (n == 0) {
            m_size = at + have; // truncated since it was opened
            break;
        }
        have += static_cast<size_t>(n);
    }
    m_bytes.resize(have);
    // The view points into m_bytes and is valid only until the next call.
    return m_bytes;
}

size_t CLargeTextFile::Classify(size_t maxBytes)
{
    // Returning 0 tells the caller that classification is over.
    if (m_stage == Stage::Text)
        return 0;
    const std::string_view piece = Bytes(m_checked, std::max(maxBytes, kMinPiece));
    // A read error ends classification with m_next at the end, so NextWindow gives no window.
    if (m_error) {
        m_stage = Stage::Text;
        m_next = m_size;
        return piece.size();
    }
    const bool atEnd = m_checked + piece.size() >= m_size;
    size_t used = piece.size();
    if (m_stage == Stage::Bytes)
        ClassifyBytes(piece, atEnd, used);
    else
        ClassifyUtf16(piece, atEnd, used);
    return std::max<size_t>(used, 1);
}

void CLargeTextFile::ClassifyBytes(std::string_view piece, bool atEnd, size_t& used)
{
    if (m_checked == 0)
        m_head.assign(piece.substr(0, 3));
    // Valid pieces cut before a byte that begins a character make valid text, and such a cut
    // hides no invalid sequence. No such byte among the last four: four continuation bytes in a
    // row, which no UTF-8 holds.
    if (!atEnd) {
        // A piece ending in 'a', E2, 82 gets used at E2's offset, so the unfinished character
        // starts the next piece.
        used = piece.size() - 1;
        while (used + 4 > piece.size() && utf8::IsContinuationByte(piece[used]))
            --used;
        if (utf8::IsContinuationByte(piece[used])) {
            m_validUtf8 = false;
            used = piece.size();
        }
    }
    const std::string_view checked = piece.substr(0, used);
    if (m_validUtf8)
        m_validUtf8 = utf8::IsValid(checked);
    // Zeros are counted at absolute offsets, so the even/odd split holds across pieces.
    utf8::CountZeros(checked, m_checked, m_evenZeros, m_oddZeros);
    m_checked += used;
    if (m_checked < m_size)
        return;

    // UTF-16 is tried first, in CQueryFileCodec::Decode's order: marked, then by the zeros. An
    // odd size is no UTF-16.
    if (m_size % 2 == 0) {
        // The order of the pushes is the order of trial. Marked readings start past their two-byte
        // mark, and the zero-count reading starts at 0 unmarked.
        if (m_head.compare(0, 2, "\xFF\xFE") == 0)
            m_utf16Forms.push_back({utf8::Utf16Order::LittleEndian, 2, true});
        if (m_head.compare(0, 2, "\xFE\xFF") == 0)
            m_utf16Forms.push_back({utf8::Utf16Order::BigEndian, 2, true});
        if (const auto order = utf8::Utf16OrderOfZeroCounts(m_evenZeros, m_oddZeros, m_size))
            m_utf16Forms.push_back({*order, 0, false});
    }
    if (m_utf16Forms.empty()) {
        Decide();
        return;
    }
    m_stage = Stage::Utf16;
    m_checked = m_utf16Forms.front().start;
}

void CLargeTextFile::ClassifyUtf16(std::string_view piece, bool atEnd, size_t& used)
{
    const Utf16Form& form = m_utf16Forms[m_utf16Form];
    m_order = form.order;
    // Cut between whole units, and not between the halves of a surrogate pair.
    used = piece.size() & ~size_t{1};
    if (!atEnd && used >= 2 && IsHighSurrogate(UnitAt(piece, used - 2)))
        used -= 2;
    size_t badAt = 0;
    const bool valid = utf8::FromUtf16(piece.substr(0, used), form.order, m_text, badAt)
                       && (form.marked || m_text.find('\0') == std::string::npos);
    if (!valid) {
        // An unmarked reading holding a NUL character is 8-bit text, as Decode says.
        if (!form.marked || ++m_utf16Form == m_utf16Forms.size()) {
            m_utf16Forms.clear();
            Decide();
        } else {
            m_checked = m_utf16Forms[m_utf16Form].start;
        }
        return;
    }
    m_checked += used;
    if (m_checked >= m_size)
        Decide();
}

void CLargeTextFile::Decide()
{
    m_text.clear();
    // Failure empties the list, so a non-empty one means the current reading decoded the whole
    // file.
    if (!m_utf16Forms.empty()) {
        m_encoding = Encoding::Utf16;
        m_next = m_utf16Forms[m_utf16Form].start;
    } else if (m_validUtf8) {
        m_encoding = Encoding::Utf8;
        m_next = m_head == utf8::kByteOrderMark ? m_head.size() : 0;
    } else {
        m_encoding = Encoding::Windows1252;
        m_next = 0;
    }
    m_stage = Stage::Text;
}

char16_t CLargeTextFile::UnitAt(std::string_view bytes, size_t at) const
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    return m_order == utf8::Utf16Order::LittleEndian ? static_cast<char16_t>(byte(at) | byte(at + 1) << 8)
                                                     : static_cast<char16_t>(byte(at) << 8 | byte(at + 1));
}

// Window bytes start at a unit's start, so UTF-16 units sit at even offsets of them.
size_t CLargeTextFile::LineEndFrom(std::string_view bytes, size_t at) const
{
    if (m_encoding != Encoding::Utf16) {
        const void* found = at < bytes.size() ? std::memchr(bytes.data() + at, '\n', bytes.size() - at) : nullptr;
        return found ? static_cast<size_t>(static_cast<const char*>(found) - bytes.data()) + 1 : npos;
    }
    // Rounds at up to an even offset and returns the offset just past the newline unit, e.g. a
    // newline unit at 10 gives 12.
    for (size_t i = (at + 1) & ~size_t{1}; i + 1 < bytes.size(); i += 2)
        if (UnitAt(bytes, i) == u'\n')
            return i + 2;
    return npos;
}

size_t CLargeTextFile::LineEndBefore(std::string_view bytes, size_t at) const
{
    if (m_encoding != Encoding::Utf16) {
        const void* found = memrchr(bytes.data(), '\n', std::min(at, bytes.size()));
        return found ? static_cast<size_t>(static_cast<const char*>(found) - bytes.data()) + 1 : npos;
    }
    for (size_t i = std::min(at, bytes.size()) & ~size_t{1}; i >= 2; i -= 2)
        if (UnitAt(bytes, i - 2) == u'\n')
            return i;
    return npos;
}

size_t CLargeTextFile::PieceEnd(std::string_view bytes, size_t at) const
{
    if (at >= bytes.size())
        return bytes.size();
    switch (m_encoding) {
    case Encoding::Windows1252:
        return at;
    case Encoding::Utf8:
        // A file changed since it was classified may hold a run of continuation bytes: cut there.
        for (size_t end = at; end + 4 > at && end > 0; --end)
            if (!utf8::IsContinuationByte(bytes[end]))
                return end;
        return at;
    case Encoding::Utf16:
        break;
    }
    const size_t end = at & ~size_t{1};
    return end >= 4 && IsHighSurrogate(UnitAt(bytes, end - 2)) ? end - 2 : end;
}

bool CLargeTextFile::NextWindow(size_t windowBytes, size_t maxBytes, size_t overlap, Window& window)
{
    if (m_stage != Stage::Text || m_error || m_next >= m_size)
        return false;
    const std::string_view bytes = Bytes(m_next, maxBytes);
    if (m_error || bytes.empty())
        return false;
    const bool atEnd = m_next + bytes.size() >= m_size;
    size_t end = bytes.size();
    bool goesOn = false;
    // The window ends at the first line end at or after windowBytes, so it may run up to maxBytes:
    // with windowBytes 1000 and a newline at 1500, end is 1501. Failing that it ends at the last
    // line end before windowBytes. A line with no end within maxBytes is cut mid-line with goesOn
    // set.
    if (!atEnd || bytes.size() > windowBytes) {
        end = LineEndFrom(bytes, windowBytes);
        if (end == npos)
            end = LineEndBefore(bytes, windowBytes);
        if (end == npos && atEnd) {
            end = bytes.size();
        } else if (end == npos) {
            end = PieceEnd(bytes, windowBytes);
            goesOn = true;
        }
    }

    const std::string_view piece = bytes.substr(0, end);
    // UTF-8 without a carry is handed out as a view of the read buffer; everything else is built
    // in m_text, carry first.
    if (m_encoding == Encoding::Utf8 && m_carry.empty()) {
        window.text = piece;
    } else {
        m_text = m_carry;
        if (m_encoding == Encoding::Utf16) {
            std::string decoded;
            size_t badAt = 0;
            // Only a file changed since it was classified can fail here; its bytes still show.
            if (!utf8::FromUtf16(piece, m_order, decoded, badAt))
                decoded = utf8::FromWindows1252(piece);
            m_text += decoded;
        } else if (m_encoding == Encoding::Windows1252) {
            m_text += utf8::FromWindows1252(piece);
        } else {
            m_text.append(piece);
        }
        window.text = m_text;
    }
    const std::string_view text = window.text;
    // The window's start within its line, in UTF-8 bytes. A 1000-byte first window of a long line
    // sets m_lineBytes to 1000, and with a 10-byte carry the next window's offset is 990.
    window.lineOffset = m_lineBytes - m_carry.size();
    window.searchFrom = m_carry.empty() ? 0 : std::min(text.size(), utf8::SequenceLength(text[0]));
    window.lineGoesOn = goesOn;
    // An unfinished line's search stops before its last code point.
    window.searchTo = goesOn && !text.empty() ? PreviousCodePoint(text, text.size()) : text.size();
    window.fileBytes = end;
    if (goesOn) {
        m_lineBytes += text.size() - m_carry.size();
        size_t start = text.size();
        for (size_t n = 0; n < overlap && start > 0; ++n)
            start = PreviousCodePoint(text, start);
        m_carry.assign(text.substr(start));
    } else {
        m_lineBytes = 0;
        m_carry.clear();
    }
    m_next += end;
    return true;
}
