#include "TextOutputQueue.h"

#include <algorithm>

namespace {

constexpr const char* kWhiteSpace = " \t\r\n\v\f";
// A text shorter than this joins the last piece while that is smaller than kPieceBytes, so that
// row counts, headers and line ends do not each become a piece of their own.
constexpr size_t kJoinBytes = 4 * 1024;
constexpr size_t kPieceBytes = 64 * 1024;
// Storage kept for later pieces: enough for the pieces a reader puts into its view in one go.
constexpr size_t kSpares = 16;

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

void CTextOutputQueue::Append(std::string text)
{
    if (text.empty())
        return;
    m_nLength += text.size();
    if (!m_pieces.empty() && text.size() < kJoinBytes && m_pieces.back().size() < kPieceBytes)
        m_pieces.back() += text;
    else
        m_pieces.push_back(std::move(text));
}

void CTextOutputQueue::AppendParted(const std::string& text)
{
    if (IsEmpty()) {
        Append(text);
        return;
    }
    std::string parted;
    parted.reserve(text.size() + 2);
    parted += "\n\n";
    parted += text;
    Append(std::move(parted));
}

void CTextOutputQueue::Clear()
{
    m_pieces.clear();
    m_nLength = 0;
}

std::string CTextOutputQueue::Copy(size_t from) const
{
    std::string text;
    if (from >= m_nLength)
        return text;
    text.reserve(m_nLength - from);
    size_t begin = 0;
    for (const std::string& piece : m_pieces) {
        const size_t end = begin + piece.size();
        if (end > from)
            text.append(piece, from > begin ? from - begin : 0, std::string::npos);
        begin = end;
    }
    return text;
}

char CTextOutputQueue::At(size_t position) const
{
    // Asked only near the end: the pieces are walked from the back.
    size_t end = m_nLength;
    for (auto it = m_pieces.rbegin(); it != m_pieces.rend(); ++it) {
        const size_t begin = end - it->size();
        if (position >= begin)
            return (*it)[position - begin];
        end = begin;
    }
    return '\0';
}

std::vector<COutputPiece> CTextOutputQueue::Take(COutputCursor& cursor)
{
    std::vector<COutputPiece> taken;
    if (m_nLength <= cursor.seen)
        return taken;
    cursor.seen = m_nLength;
    size_t last = std::string::npos;
    size_t end = m_nLength;
    for (auto it = m_pieces.rbegin(); it != m_pieces.rend() && last == std::string::npos; ++it) {
        end -= it->size();
        const size_t at = it->find_last_not_of(kWhiteSpace);
        if (at != std::string::npos)
            last = end + at;
    }
    if (last == std::string::npos)
        return taken;
    if (!cursor.shown) {
        size_t begin = 0;
        for (const std::string& piece : m_pieces) {
            const size_t at = piece.find_first_not_of(kWhiteSpace);
            if (at != std::string::npos) {
                cursor.shownTo = begin + at;
                break;
            }
            begin += piece.size();
        }
    }
    if (last + 1 <= cursor.shownTo)
        return taken;
    cursor.shown = true;
    // The last character shown begins at its first byte (white space is never part of one).
    const size_t lastEnd = last + 1;
    size_t lastStart = last;
    while (lastStart > cursor.shownTo && IsUtf8Continuation(At(lastStart)))
        --lastStart;
    std::string kept = Copy(lastStart);
    size_t begin = 0;
    for (std::string& piece : m_pieces) {
        const size_t pieceEnd = begin + piece.size();
        const size_t from = std::max(begin, cursor.shownTo);
        const size_t to = std::min(pieceEnd, lastEnd);
        if (from < to)
            taken.push_back(COutputPiece{std::move(piece), from - begin, to - begin});
        begin = pieceEnd;
    }
    m_pieces.clear();
    m_nLength = 0;
    Append(std::move(kept));
    cursor.shownTo = lastEnd - lastStart;
    cursor.seen = m_nLength;
    return taken;
}

void CTextOutputQueue::Recycle(std::string storage)
{
    if (m_spares.size() >= kSpares)
        return;
    storage.clear();
    m_spares.push_back(std::move(storage));
}

std::string CTextOutputQueue::Spare(size_t bytes)
{
    std::string storage;
    if (!m_spares.empty() && m_spares.back().capacity() >= bytes) {
        storage.swap(m_spares.back());
        m_spares.pop_back();
    } else {
        storage.reserve(bytes);
    }
    return storage;
}
