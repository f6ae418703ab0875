/*
 * Checks that a query file's bytes decode to UTF-8 editor text with a detected encoding and line
 * end, and encode back to the same bytes. The parameterized cases cover UTF-8 with and without a
 * mark, Windows-1252, UTF-16 in both byte orders, and each line-end style. The other tests cover
 * Windows-1252 as the fallback for bytes that are not valid UTF-8, and UTF-16 that is read only
 * when its bytes hold up. They also check the fault texts Decode reports and the refusal to encode
 * characters Windows-1252 cannot hold.
 */
#include "querycore/QueryFileCodec.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using torvane::test::Utf16Bytes;

// One file as stored: its bytes, the encoding and line end Decode must report, and the UTF-8 text
// the editor gets.
struct CodecCase {
    const char* name;
    std::string bytes;
    QueryFileEncoding encoding;
    QueryFileLineEnd lineEnd;
    std::string editorText;
};

class CodecRoundTrip : public testing::TestWithParam<CodecCase> {};

// Decode, then Encode with the reported encoding, must give back the input bytes exactly;
// DecodeBuffer, which takes the string by value, must agree with Decode.
TEST_P(CodecRoundTrip, ReadsAndWritesTheSameBytes)
{
    const CodecCase& c = GetParam();
    QueryFileText text = CQueryFileCodec::Decode(c.bytes);
    EXPECT_EQ(text.encoding, c.encoding);
    EXPECT_EQ(text.lineEnd, c.lineEnd);
    EXPECT_EQ(text.utf8, c.editorText);
    std::string back;
    // ASSERT rather than EXPECT, so a failed Encode stops the case before its output is compared.
    ASSERT_TRUE(CQueryFileCodec::Encode(text.utf8, text.encoding, back));
    EXPECT_EQ(back, c.bytes);
    // Handing the buffer over decodes it the same.
    const QueryFileText taken = CQueryFileCodec::DecodeBuffer(std::string(c.bytes));
    EXPECT_EQ(taken.encoding, c.encoding);
    EXPECT_EQ(taken.lineEnd, c.lineEnd);
    EXPECT_EQ(taken.utf8, c.editorText);
}

// Each instance is named by its case's name. In mixed_line_ends_kept the reported line end is
// CRLF, yet the text keeps its LF and CR too. In cp1252_undefined_bytes, bytes with no
// Windows-1252 character become two-byte UTF-8 sequences, so they still encode back to themselves.
INSTANTIATE_TEST_SUITE_P(
    Files, CodecRoundTrip,
    testing::Values(
        CodecCase{"empty", "", QueryFileEncoding::Utf8, QueryFileLineEnd::LF, ""},
        CodecCase{"ascii_lf", "select 1\ngo\n", QueryFileEncoding::Utf8, QueryFileLineEnd::LF, "select 1\ngo\n"},
        CodecCase{"ascii_crlf", "select 1\r\ngo\r\n", QueryFileEncoding::Utf8, QueryFileLineEnd::CRLF,
                  "select 1\r\ngo\r\n"},
        CodecCase{"utf8_lf", "-- caf\xC3\xA9 \xE2\x82\xAC\nselect 1", QueryFileEncoding::Utf8,
                  QueryFileLineEnd::LF, "-- caf\xC3\xA9 \xE2\x82\xAC\nselect 1"},
        CodecCase{"utf8_crlf", "-- \xCE\xA9\r\nselect 1\r\n", QueryFileEncoding::Utf8, QueryFileLineEnd::CRLF,
                  "-- \xCE\xA9\r\nselect 1\r\n"},
        CodecCase{"utf8_bom", "\xEF\xBB\xBFselect 'x'\n", QueryFileEncoding::Utf8Bom, QueryFileLineEnd::LF,
                  "select 'x'\n"},
        CodecCase{"cp1252_lf", "-- caf\xE9\nselect '\x80'\n", QueryFileEncoding::Windows1252,
                  QueryFileLineEnd::LF, "-- caf\xC3\xA9\nselect '\xE2\x82\xAC'\n"},
        CodecCase{"cp1252_crlf", "-- na\xEFve\r\nselect 1\r\n", QueryFileEncoding::Windows1252,
                  QueryFileLineEnd::CRLF, "-- na\xC3\xAFve\r\nselect 1\r\n"},
        CodecCase{"cp1252_undefined_bytes", "\x81\x8D\x8F\x90\x9D", QueryFileEncoding::Windows1252,
                  QueryFileLineEnd::LF, "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        CodecCase{"mixed_line_ends_kept", "a\r\nb\nc\rd", QueryFileEncoding::Utf8, QueryFileLineEnd::CRLF,
                  "a\r\nb\nc\rd"},
        CodecCase{"cr_only", "a\rb\r", QueryFileEncoding::Utf8, QueryFileLineEnd::CR, "a\rb\r"},
        // UTF-16 as editors of another desktop save it: with a byte-order mark in either order,
        // and without one; a character outside the BMP is a surrogate pair.
        CodecCase{"utf16le_bom", Utf16Bytes(u"\uFEFFselect '\u00E9\u03A9'\r\ngo\r\n", false), QueryFileEncoding::Utf16LEBom,
                  QueryFileLineEnd::CRLF, "select '\xC3\xA9\xCE\xA9'\r\ngo\r\n"},
        CodecCase{"utf16be_bom", Utf16Bytes(u"\uFEFFselect '\U0001F600'\n", true), QueryFileEncoding::Utf16BEBom,
                  QueryFileLineEnd::LF, "select '\xF0\x9F\x98\x80'\n"},
        CodecCase{"utf16le", Utf16Bytes(u"select 1\r\n-- \u4E2D\u6587", false), QueryFileEncoding::Utf16LE,
                  QueryFileLineEnd::CRLF, "select 1\r\n-- \xE4\xB8\xAD\xE6\x96\x87"},
        CodecCase{"utf16be", Utf16Bytes(u"select 1", true), QueryFileEncoding::Utf16BE, QueryFileLineEnd::LF,
                  "select 1"}),
    [](const testing::TestParamInfo<CodecCase>& info) { return std::string(info.param.name); });

// All 256 byte values in order are not valid UTF-8, so Decode falls back to Windows-1252, and each
// byte must come back from Encode unchanged.
TEST(QueryFileCodec, EveryByteSurvivesAWindows1252RoundTrip)
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    QueryFileText text = CQueryFileCodec::Decode(bytes);
    ASSERT_EQ(text.encoding, QueryFileEncoding::Windows1252);
    std::string back;
    ASSERT_TRUE(CQueryFileCodec::Encode(text.utf8, text.encoding, back));
    EXPECT_EQ(back, bytes);
}

TEST(QueryFileCodec, InvalidUtf8FallsBackToWindows1252)
{
    // Overlong slash, a lone surrogate, a truncated sequence, a stray continuation byte.
    for (std::string bad : {"\xC0\xAF", "\xED\xA0\x80", "abc\xE2\x82", "\xBF"})
        EXPECT_EQ(CQueryFileCodec::Decode(bad).encoding, QueryFileEncoding::Windows1252) << bad;
    // A valid four-byte sequence is still read as UTF-8, so the fallback is not set off by byte
    // length alone.
    EXPECT_EQ(CQueryFileCodec::Decode("\xF0\x9F\x98\x80").encoding, QueryFileEncoding::Utf8);
}

// What only looks like UTF-16 stays 8-bit, its zero bytes NUL characters for the callers to refuse.
TEST(QueryFileCodec, Utf16IsReadOnlyWhenTheBytesSaySo)
{
    // An odd size or an unpaired surrogate after a mark sends the bytes to Windows-1252. Zero
    // bytes without a mark are valid UTF-8 and stay UTF-8.
    const struct {
        const char* name;
        std::string bytes;
        QueryFileEncoding encoding;
    } cases[] = {
        {"a stray zero byte in 8-bit text", std::string("DELETE FROM t\0 WHERE id = 1", 27), QueryFileEncoding::Utf8},
        {"an odd number of bytes after a mark", "\xFF\xFE" + Utf16Bytes(u"select 1", false) + "x", QueryFileEncoding::Windows1252},
        {"an unpaired surrogate after a mark", "\xFE\xFF" + Utf16Bytes(u"select '\xD800'", true), QueryFileEncoding::Windows1252},
        {"a NUL character without a mark", Utf16Bytes(std::u16string(u"delete from t") + u'\0' + u" where id = 1", false),
         QueryFileEncoding::Utf8},
    };
    for (const auto& c : cases) {
        const QueryFileText text = CQueryFileCodec::Decode(c.bytes);
        EXPECT_EQ(text.encoding, c.encoding) << c.name;
        // In every case the zero byte survives as a NUL in the decoded text rather than being
        // dropped.
        EXPECT_NE(text.utf8.find('\0'), std::string::npos) << c.name;
    }
    // A mark that promises text the bytes are not says what is wrong; so do zero bytes that tell
    // a UTF-16 order. A stray zero byte in 8-bit text is no fault of an encoding.
    const struct {
        const char* name;
        std::string bytes;
        // An empty fault means Decode reports nothing wrong.
        std::string fault;
    } faults[] = {
        {"an odd size after a mark", "\xFF\xFE" + Utf16Bytes(u"select 1", false) + "x",
         "The file is UTF-16 text (byte order mark FF FE), but its size is odd: its last byte, byte 19, is half a "
         "code unit."},
        {"an unpaired high surrogate after a mark", "\xFE\xFF" + Utf16Bytes(u"select '\xD800'", true),
         "The file is UTF-16 text (byte order mark FE FF), but its code unit D800 at byte 19 is half of a surrogate "
         "pair without its other half, which is no character."},
        {"a low surrogate first, no zero bytes", "\xFF\xFE" + Utf16Bytes(u"\u4E2D\xDC01\u6587", false),
         "The file is UTF-16 text (byte order mark FF FE), but its code unit DC01 at byte 5 is half of a surrogate "
         "pair without its other half, which is no character."},
        {"an unpaired surrogate without a mark", Utf16Bytes(u"select 1 \xD800 from t", false),
         "The file reads as UTF-16 text (little-endian, without a byte order mark), but its code unit D800 at byte "
         "19 is half of a surrogate pair without its other half, which is no character."},
        {"UTF-32, little-endian", std::string("\xFF\xFE\0\0s\0\0\0", 8),
         "The file is UTF-32 text (byte order mark FF FE 00 00), which is not read here: save it as UTF-8 or UTF-16."},
        {"UTF-32, big-endian", std::string("\0\0\xFE\xFF\0\0\0s", 8),
         "The file is UTF-32 text (byte order mark 00 00 FE FF), which is not read here: save it as UTF-8 or UTF-16."},
        {"a stray zero byte in 8-bit text", std::string("DELETE FROM t\0 WHERE id = 1", 27), ""},
        {"UTF-16 with a surrogate pair", "\xFF\xFE" + Utf16Bytes(u"select '\U0001F600'", false), ""},
    };
    // Byte positions in the faults count from one. After the two-byte mark, "select 1" takes 16
    // bytes, so the extra byte or the D800 unit starts at byte 19. In the low-surrogate case, one
    // unit after the mark puts DC01 at byte 5.
    for (const auto& c : faults)
        EXPECT_EQ(CQueryFileCodec::Decode(c.bytes).fault, c.fault) << c.name;

    // With a mark, a NUL character is read as one, for the callers to refuse.
    const std::string nul = "\xFF\xFE" + Utf16Bytes(std::u16string(u"a") + u'\0', false);
    // The two bytes of "a" and NUL decode to two UTF-8 bytes, the second of them zero.
    EXPECT_EQ(CQueryFileCodec::Decode(nul).utf8, std::string("a\0", 2));
}

// A failed Encode must leave its output string as it was.
TEST(QueryFileCodec, Windows1252RefusesWhatItCannotHold)
{
    std::string out = "untouched";
    EXPECT_FALSE(CQueryFileCodec::Encode("\xCE\xA9", QueryFileEncoding::Windows1252, out)); // Greek Omega
    // A character outside the BMP has no Windows-1252 byte, so it is refused as well.
    EXPECT_FALSE(CQueryFileCodec::Encode("\xF0\x9F\x98\x80", QueryFileEncoding::Windows1252, out));
    EXPECT_EQ(out, "untouched");
    // Five UTF-8 bytes for two characters that Windows-1252 does hold come out as one byte each.
    EXPECT_TRUE(CQueryFileCodec::Encode("\xC5\x93\xE2\x84\xA2", QueryFileEncoding::Windows1252, out));
    EXPECT_EQ(out, "\x9C\x99");
}

} // namespace
