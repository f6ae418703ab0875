// UTF-8 and UTF-16 conversions: strict where a writer must refuse bad text, lenient (U+FFFD)
// where text goes to or comes from a driver.
#include "ado/Unicode.h"

#include <gtest/gtest.h>

using namespace ado::detail;

namespace {

const char* const kMalformed[] = {
    "\xC3",             // truncated
    "\xE4\xB8",         // truncated
    "\x80",             // lone continuation byte
    "\xC0\xAF",         // overlong "/"
    "\xED\xA0\x80",     // a surrogate
    "\xF4\x90\x80\x80", // above U+10FFFF
};

} // namespace

TEST(UnicodeTest, Utf8IsDecodedStrictly)
{
    std::u16string w;
    EXPECT_TRUE(Utf8ToUtf16("a\xC3\xA9\xE4\xB8\x96\xF0\x9F\x98\x80", w)); // a é 世 😀
    EXPECT_EQ(w, u"a\u00E9\u4E16\U0001F600");
    for (const char* bad : kMalformed)
        EXPECT_FALSE(Utf8ToUtf16(bad, w)) << bad;
}

TEST(UnicodeTest, TextForDriversReplacesEachBadByte)
{
    EXPECT_EQ(ToWide("a\xC3\xA9\xE4\xB8\x96\xF0\x9F\x98\x80"), u"a\u00E9\u4E16\U0001F600");
    for (const char* bad : kMalformed) {
        std::u16string w = ToWide(std::string("<") + bad + ">");
        EXPECT_EQ(w, u"<" + std::u16string(std::char_traits<char>::length(bad), u'\uFFFD') + u">") << bad;
    }
}

TEST(UnicodeTest, Utf16ComesBackAsUtf8)
{
    const std::u16string text = u"a\u00E9\u4E16\U0001F600";
    EXPECT_EQ(FromWide(text), "a\xC3\xA9\xE4\xB8\x96\xF0\x9F\x98\x80");
    EXPECT_EQ(FromWide(ToWide("Grüße, 世界 😀")), "Grüße, 世界 😀");
    // Unpaired surrogates, leading and trailing.
    EXPECT_EQ(FromWide(std::u16string{u'x', char16_t(0xD83D), u'y', char16_t(0xDE00)}), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}

TEST(UnicodeTest, CutNeverSplitsACharacter)
{
    struct Case {
        std::string_view text;
        size_t maxBytes;
        std::string_view cut;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"abcdef", 3, "abc"},
        {"abc", 3, "abc"},
        {"abc", 10, "abc"},
        {"", 4, ""},
        {"abc", 0, ""},
        // é (2 bytes) after "a": whole at 3, left out at 2.
        {"a\xC3\xA9z", 3, "a\xC3\xA9"},
        {"a\xC3\xA9z", 2, "a"},
        // 世 (3 bytes) after "a": each cut inside it leaves it out.
        {"a\xE4\xB8\x96z", 4, "a\xE4\xB8\x96"},
        {"a\xE4\xB8\x96z", 3, "a"},
        {"a\xE4\xB8\x96z", 2, "a"},
        // 😀 (4 bytes) after "a".
        {"a\xF0\x9F\x98\x80z", 5, "a\xF0\x9F\x98\x80"},
        {"a\xF0\x9F\x98\x80z", 4, "a"},
        {"a\xF0\x9F\x98\x80z", 2, "a"},
        {"\xF0\x9F\x98\x80", 3, ""},
        // A text that itself ends inside a character, as a driver's cut answer does.
        {"ab\xC3", 3, "ab"},
        {"ab\xE2\x82", 10, "ab"},
        {"ab\xE2\x82\xAC", 5, "ab\xE2\x82\xAC"},
        // Invalid bytes stand alone: a lone continuation byte or 0xFF is kept, stray
        // continuation bytes after a whole character too.
        {"a\x80\x80" "b", 2, "a\x80"},
        {"\x80\x80", 1, "\x80"},
        {"a\xFF", 2, "a\xFF"},
        {"\xC3\xA9\x80\x80", 3, "\xC3\xA9\x80"},
        {"a\0b"sv, 3, "a\0b"sv},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutUtf8(c.text, c.maxBytes), c.cut) << testing::PrintToString(std::string(c.text)) << " at " << c.maxBytes;
}

TEST(UnicodeTest, CodePointOffsetsCountCharactersNotBytes)
{
    struct Case {
        std::string_view text;
        size_t count;
        size_t offset;
    };
    const Case cases[] = {
        {"abc", 0, 0},
        {"abc", 2, 2},
        {"abc", 3, 3},
        {"abc", 7, 3},
        {"\xC3\xA9\xE4\xB8\x96\xF0\x9F\x98\x80z", 1, 2},
        {"\xC3\xA9\xE4\xB8\x96\xF0\x9F\x98\x80z", 2, 5},
        {"\xC3\xA9\xE4\xB8\x96\xF0\x9F\x98\x80z", 3, 9},
        {"\xC3\xA9\xE4\xB8\x96\xF0\x9F\x98\x80z", 4, 10},
        // A stray continuation byte belongs to the character before it.
        {"a\x80" "b", 1, 2},
        {"\x80" "ab", 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8OffsetOfCodePoint(c.text, c.count), c.offset) << testing::PrintToString(std::string(c.text)) << " " << c.count;

    const std::pair<char, size_t> leads[] = {{'a', 1}, {'\x80', 1}, {'\xBF', 1}, {'\xC3', 2}, {'\xE4', 3}, {'\xF0', 4}, {'\xF8', 1}, {'\xFF', 1}};
    for (const auto& [lead, length] : leads)
        EXPECT_EQ(Utf8SequenceLength(lead), length) << static_cast<int>(static_cast<unsigned char>(lead));
}
