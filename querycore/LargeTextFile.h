// A text file too large to hold whole, handed out as UTF-8 a window at a time. Its encoding is
// the one CQueryFileCodec::Decode gives the whole file, told by a first pass over the file in
// bounded pieces (Classify); then each window (NextWindow) holds whole lines of the file, UTF-8
// straight from the bytes read and other encodings decoded, except that a line longer than the
// largest window comes in pieces.
//
// The file is read with pread into a buffer of about a window, not mapped: a file truncated while
// it is searched (a log being rotated) then just ends early, where a mapping would raise SIGBUS and
// take the program with it. Bytes past the size the file had when opened are not read.
//
// Errors: a failed read ends the text, and Error() then holds errno's value.
#pragma once

#include "Utf8.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CLargeTextFile {
public:
    // Takes over fd, a regular file open for reading that held size bytes.
    CLargeTextFile(int fd, size_t size);
    ~CLargeTextFile();
    CLargeTextFile(const CLargeTextFile&) = delete;
    CLargeTextFile& operator=(const CLargeTextFile&) = delete;

    // Reads about maxBytes more of the file toward telling its encoding; returns the bytes read.
    size_t Classify(size_t maxBytes);
    bool Classified() const { return m_stage == Stage::Text; }

    struct Window {
        std::string_view text;   // UTF-8, valid until the next call
        size_t lineOffset = 0;   // UTF-8 bytes of the first line before text[0], for a long line's later piece
        size_t searchFrom = 0;   // an occurrence begins here or later: before it, text repeats the last piece
        size_t searchTo = 0;     // and ends here or sooner, where the line goes on (else text.size())
        bool lineGoesOn = false; // text is a piece of a line that goes on in the next window (no line break)
        size_t fileBytes = 0;    // the bytes of the file the window covers
    };
    // The next window: whole lines, from windowBytes of the file up to the line end when that comes
    // within maxBytes, else a piece of windowBytes of a longer line, which the next piece begins by
    // repeating its last overlap characters so that no occurrence is lost at the cut. False at the
    // end of the file, after an error, and before the file is classified.
    bool NextWindow(size_t windowBytes, size_t maxBytes, size_t overlap, Window& window);

    int Error() const { return m_error; }

private:
    enum class Stage { Bytes, Utf16, Text };
    enum class Encoding { Utf8, Windows1252, Utf16 };
    struct Utf16Form {
        utf8::Utf16Order order;
        size_t start;   // past the byte-order mark
        bool marked;
    };

    std::string_view Bytes(size_t at, size_t count);
    void ClassifyBytes(std::string_view piece, bool atEnd, size_t& used);
    void ClassifyUtf16(std::string_view piece, bool atEnd, size_t& used);
    void Decide();
    size_t LineEndFrom(std::string_view bytes, size_t at) const;
    size_t LineEndBefore(std::string_view bytes, size_t at) const;
    size_t PieceEnd(std::string_view bytes, size_t at) const;
    char16_t UnitAt(std::string_view bytes, size_t at) const;

    int m_fd;
    size_t m_size;
    int m_error = 0;
    Stage m_stage = Stage::Bytes;

    // Classifying: the offset reached, and what the bytes so far say.
    size_t m_checked = 0;
    std::string m_head; // the first bytes, for the byte-order marks
    size_t m_evenZeros = 0;
    size_t m_oddZeros = 0;
    bool m_validUtf8 = true;
    std::vector<Utf16Form> m_utf16Forms; // the UTF-16 readings still to check, in Decode's order
    size_t m_utf16Form = 0;

    Encoding m_encoding = Encoding::Utf8;
    utf8::Utf16Order m_order = utf8::Utf16Order::LittleEndian;
    size_t m_next = 0; // the offset of the next window

    std::string m_bytes; // the file's bytes from m_bytesAt
    size_t m_bytesAt = 0;
    std::string m_text;  // a decoded window
    std::string m_carry; // the end of a long line's last piece, which the next piece repeats
    size_t m_lineBytes = 0; // UTF-8 bytes handed out of a long line that goes on
};
