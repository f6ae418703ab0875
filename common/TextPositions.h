// Editor positions and text positions. The editor counts bytes of UTF-8; every position the
// program stores, shows or compares (error tags, Go To, "Ln %d, Col %d", find hits) counts
// characters, with one per line break (CR LF counts once). All conversions go through here.
#pragma once

#include <cstddef>
#include <string_view>

class wxStyledTextCtrl;

class CTextPositions {
public:
    // Characters before a byte offset. An offset inside a character or between the CR and LF of
    // one line break counts that character as reached.
    static long ByteToChar(std::string_view utf8, long bytePos);
    // The byte offset where a character begins; past the end gives the text's length.
    static long CharToByte(std::string_view utf8, long charPos);
    // Characters of utf8[from, to), for counting on from an earlier position: a LF whose CR
    // lies just before from belongs to the character counted before.
    static long CountChars(std::string_view utf8, size_t from, size_t to);
    // The end of a piece of about size bytes of utf8 that starts at from, for text handed on a
    // piece at a time: after the piece's last line end when one lies in its second half, else
    // where a character begins (never between the CR and LF of a line break); the text's end
    // when less than size is left. A piece holds at least one character.
    static size_t PieceEnd(std::string_view utf8, size_t from, size_t size);

    static long ByteToChar(const wxStyledTextCtrl& ctrl, long bytePos);
    static long CharToByte(const wxStyledTextCtrl& ctrl, long charPos);

    // The character column (from 0) of an editor position within its line.
    static long ColumnOf(const wxStyledTextCtrl& ctrl, long bytePos);
    // The editor position of a character column (from 0) of a line, kept within the line's text.
    static long PositionOfColumn(const wxStyledTextCtrl& ctrl, int line, long column);
};
