// The text output of a run in UTF-8, held as the pieces it was written in: appending never
// copies or moves what is already held, and the results view takes whole pieces out without a
// copy. Not thread-safe: the run state holds it under its lock.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

// How far a reader of an output buffer has got: what it has seen of the buffer and up to where
// the text it shows reaches.
struct COutputCursor {
    bool shown = false;
    size_t seen = 0;
    size_t shownTo = 0;
};

// New output for the reader, in UTF-8: text[from, to) is what it has yet to show.
struct COutputPiece {
    std::string text;
    size_t from = 0;
    size_t to = 0;
};

class CTextOutputQueue {
public:
    // Text added as it stands.
    void Append(std::string text);
    // Text added under the buffer's rule: "\n\n" first when the output already holds something.
    void AppendParted(const std::string& text);

    // Bytes held.
    size_t Length() const { return m_nLength; }
    bool IsEmpty() const { return m_nLength == 0; }
    void Clear();
    // The output held from the byte position on, in one string.
    std::string Copy(size_t from = 0) const;

    // What the reader has not shown yet of the output trimmed at both ends, in the order
    // written, its cursor moved on; empty when nothing new shows. The pieces leave the queue,
    // which keeps only the last character shown and the white space after it: by that the
    // writers still see that something was written, and the white space shows once text
    // follows it. No piece ends inside a character.
    std::vector<COutputPiece> Take(COutputCursor& cursor);

    // The storage of a piece the reader is done with, kept (a few at most) for a later piece,
    // so that the pieces of a long output do not each take fresh memory from the system.
    void Recycle(std::string storage);
    // An empty string with room for bytes: kept storage where some is large enough.
    std::string Spare(size_t bytes);
    void DropSpares() { m_spares.clear(); }

private:
    // The byte at a position of the output.
    char At(size_t position) const;

    std::deque<std::string> m_pieces;
    size_t m_nLength = 0;
    std::vector<std::string> m_spares;
};
