/*
 * Checks the platform's COM-style value types against fixed inputs and exact expected outputs:
 * GUIDs, HRESULT text and _com_error, DECIMAL, and _variant_t coercion, text and equality.
 * Failures that the types report by throwing are turned back into their HRESULT so that codes can
 * be compared. Each loop tags its expectations with the input, so a failing case names itself.
 */
#include "platform/com/ComTypes.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

TEST(Guid, TextRoundTripAndRejectsMalformed)
{
    GUID g;
    ASSERT_TRUE(GUID::Parse("{00000514-0000-0010-8000-00AA006D2EA4}", g));
    EXPECT_EQ(g.Data1, 0x00000514u);
    EXPECT_EQ(g.Data2, 0x0000);
    EXPECT_EQ(g.Data3, 0x0010);
    EXPECT_EQ(g.Data4[0], 0x80);
    EXPECT_EQ(g.Data4[7], 0xA4);
    EXPECT_EQ(g.ToString(), "{00000514-0000-0010-8000-00AA006D2EA4}");

    GUID lower;
    // Braces are optional and hex digits are read in either case; the result must equal the braced
    // upper-case parse.
    ASSERT_TRUE(GUID::Parse("00000514-0000-0010-8000-00aa006d2ea4", lower));
    EXPECT_EQ(lower, g);

    // Rejected forms: empty, an unclosed brace, one digit short, a non-hex digit, no hyphens, and
    // parentheses instead of braces.
    for (const char* bad : {"", "{00000514-0000-0010-8000-00AA006D2EA4", "00000514-0000-0010-8000-00AA006D2EA",
                            "{00000514-0000-0010-8000-00AA006D2EAG}", "0000051400000010800000AA006D2EA4",
                            "(00000514-0000-0010-8000-00AA006D2EA4)"}) {
        // Seeding the output with g lets the next check see any write a failing parse made.
        GUID out = g;
        EXPECT_FALSE(GUID::Parse(bad, out)) << bad;
        EXPECT_EQ(out, g) << "a failed parse leaves the output alone";
    }
}

TEST(Guid, CreateGivesDistinctVersion4Values)
{
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        GUID g = GUID::Create();
        // Version 4 puts 4 in the top four bits of Data3 and the bits 10 at the top of Data4[0].
        EXPECT_EQ(g.Data3 >> 12, 4);
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
        seen.insert(g.ToString());
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(HResult, MessagesAndComError)
{
    EXPECT_EQ(HResultMessage(E_FAIL), "Unspecified error");
    // The codes a companion module's failure comes back with.
    EXPECT_EQ(HResultMessage(DISP_E_EXCEPTION), "Exception occurred.");
    EXPECT_EQ(HResultMessage(HRESULT_MOD_NOT_FOUND), "The specified module could not be found.");
    EXPECT_EQ(HResultMessage(CO_E_ERRORINDLL), "Error in the DLL");
    // 3706 is 0xE7A; a code with no known message is shown as Unknown error with its eight hex
    // digits.
    EXPECT_EQ(HResultMessage(MakeControlHResult(3706)), "Unknown error 0x800A0E7A");
    _com_error bare(E_NOINTERFACE);
    EXPECT_STREQ(bare.what(), "No such interface supported");
    EXPECT_TRUE(bare.Description().empty());
    // With a description, what() returns it while ErrorMessage still gives the code's own text.
    _com_error full(E_FAIL, "Syntax error", "Provider");
    EXPECT_STREQ(full.what(), "Syntax error");
    EXPECT_EQ(full.ErrorMessage(), "Unspecified error");
    EXPECT_EQ(full.Source(), "Provider");
}

TEST(Decimal, ParseAndFormat)
{
    // The largest case is 2^96 - 1, the biggest 96-bit mantissa, and the smallest is 1 at scale
    // 28; trailing zeros inside the scale stay, and a negative zero loses its sign.
    struct Case {
        const char* text;
        const char* formatted;
    } cases[] = {
        {"0", "0"},
        {"-0.00", "0.00"},
        {"123.450", "123.450"},
        {"-1.5", "-1.5"},
        {"+7", "7"},
        {".25", "0.25"},
        {"5.", "5"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001"},
        // Zeros beyond 28 places or 96 bits change nothing and are dropped.
        {"0.100000000000000000000000000000000", "0.1000000000000000000000000000"},
        {"79228162514264337593543950335.000", "79228162514264337593543950335"},
    };
    for (const auto& c : cases) {
        DECIMAL d;
        ASSERT_TRUE(DECIMAL::Parse(c.text, d)) << c.text;
        EXPECT_EQ(d.ToString(), c.formatted) << c.text;
    }
    // A value the type cannot hold exactly is refused rather than rounded: more than 28
    // decimals, or more than 96 bits in the integer part or with the fraction.
    for (const char* bad : {"", "-", ".", "1e5", "12a", "1.2.3", "79228162514264337593543950336", "NaN",
                            "0.00000000000000000000000000015", "792281625142643375935439503.36",
                            "12345678901234567890.0123456789", "9999999999999999999999999999.9999999999"}) {
        DECIMAL d;
        // 79228162514264337593543950336 is 2^96, one past the mantissa;
        // 792281625142643375935439503.36 needs that same mantissa at scale 2; the last two need
        // more than 96 bits once their fraction is included.
        EXPECT_FALSE(DECIMAL::Parse(bad, d)) << bad;
    }
    DECIMAL d;
    ASSERT_TRUE(DECIMAL::Parse("-12345.678", d));
    EXPECT_DOUBLE_EQ(d.ToDouble(), -12345.678);
}

TEST(Variant, NumericCoercions)
{
    // Conversion to an integer rounds halves to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
    EXPECT_EQ(_variant_t(2.5).ToLong(), 2) << "half to even";
    EXPECT_EQ(_variant_t(3.5).ToLong(), 4);
    EXPECT_EQ(_variant_t(-2.5).ToLong(), -2);
    // Text is trimmed and parsed as a number before rounding, so "1.5" becomes 2.
    EXPECT_EQ(_variant_t(" 42 ").ToLong(), 42);
    EXPECT_EQ(_variant_t("1.5").ToLong(), 2);
    EXPECT_EQ(_variant_t(true).ToLong(), -1);
    EXPECT_EQ(_variant_t::I8(1LL << 40).ToInt64(), 1LL << 40);
    EXPECT_EQ(_variant_t().ToLong(), 0);
    DECIMAL d;
    ASSERT_TRUE(DECIMAL::Parse("-9.5", d));
    // -9.5 rounds to the even -10, as the double cases do.
    EXPECT_EQ(_variant_t(d).ToLong(), -10);
    // Currency holds ten-thousandths: 125000 / 10000 = 12.5.
    EXPECT_DOUBLE_EQ(_variant_t(CY{125000}).ToDouble(), 12.5);
    EXPECT_TRUE(_variant_t("TRUE").ToBool());
    EXPECT_FALSE(_variant_t("0").ToBool());

    // Runs fn and gives the HRESULT of a thrown _com_error, or S_OK when nothing is thrown; other
    // exceptions pass through.
    auto hr = [](auto fn) {
        try {
            fn();
        } catch (const _com_error& e) {
            return e.Error();
        }
        return S_OK;
    };
    // 2^40 is beyond ToLong's range, so narrowing reports an overflow instead of truncating.
    EXPECT_EQ(hr([] { _variant_t::I8(1LL << 40).ToLong(); }), DISP_E_OVERFLOW);
    EXPECT_EQ(hr([] { _variant_t(1e300).ToInt64(); }), DISP_E_OVERFLOW);
    EXPECT_EQ(hr([] { _variant_t("abc").ToLong(); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(hr([] { _variant_t::Null().ToLong(); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(hr([] { _variant_t::Null().ToString(); }), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(hr([] { _variant_t("99999999999999999999").ToInt64(); }), DISP_E_OVERFLOW);
}

TEST(Variant, TextForms)
{
    EXPECT_EQ(_variant_t(int16_t(-7)).ToString(), "-7");
    EXPECT_EQ(_variant_t(0.1).ToString(), "0.1");
    EXPECT_EQ(_variant_t(1e20).ToString(), "1E+20");
    EXPECT_EQ(_variant_t(1.5f).ToString(), "1.5");
    EXPECT_EQ(_variant_t(false).ToString(), "False");
    // Currency text divides by 10000 and drops trailing fraction zeros: -12345 gives -1.2345,
    // 20000 gives 2.
    EXPECT_EQ(_variant_t(CY{-12345}).ToString(), "-1.2345");
    EXPECT_EQ(_variant_t(CY{20000}).ToString(), "2");
    // Dates count days with the fraction as time of day; a whole day prints no time, and 0.25
    // alone prints only 06:00:00.
    EXPECT_EQ(_variant_t::Date(0.0).ToString(), "1899-12-30");
    EXPECT_EQ(_variant_t::Date(45306.5).ToString(), "2024-01-15 12:00:00");
    EXPECT_EQ(_variant_t::Date(0.25).ToString(), "06:00:00");
    // For -1.25 the fraction still counts forward from midnight: one day back, then a quarter day,
    // six hours.
    EXPECT_EQ(_variant_t::Date(-1.25).ToString(), "1899-12-29 06:00:00");
    EXPECT_EQ(_variant_t::Date(36526.0).ToString(), "2000-01-01");
}

// Numbers keep the automation style (15 significant digits, 7 for a single, decide where the
// exponent form starts) with the digits of the shortest text that reads back as the same
// number, so no digit of a value is lost.
TEST(Variant, FloatingPointTextReadsBackAsTheSameNumber)
{
    // 1e14 stays in fixed form while 1e15 switches to the exponent; 0.0001 is fixed but 0.00001
    // gives 1E-05; 16777217.0f is stored as 16777216 because a float holds 24 mantissa bits.
    const struct {
        _variant_t value;
        const char* text;
    } cases[] = {
        {_variant_t(1.0 / 3), "0.3333333333333333"},
        {_variant_t(0.1 + 0.2), "0.30000000000000004"},
        {_variant_t(3.141592653589793), "3.141592653589793"},
        {_variant_t(0.1), "0.1"},
        {_variant_t(-2.5), "-2.5"},
        {_variant_t(1e20), "1E+20"},
        {_variant_t(1.7976931348623157e308), "1.7976931348623157E+308"},
        {_variant_t(5e-324), "5E-324"},
        {_variant_t(1e-310), "1E-310"},
        {_variant_t(1e14), "100000000000000"},
        {_variant_t(1e15), "1E+15"},
        {_variant_t(1234567890123456789e3), "1.2345678901234568E+21"},
        {_variant_t(0.0001), "0.0001"},
        {_variant_t(0.00001), "1E-05"},
        {_variant_t(-0.0), "-0"},
        {_variant_t(123456789012345678.0), "1.2345678901234568E+17"},
        {_variant_t(1.0f / 3), "0.33333334"},
        {_variant_t(0.1f), "0.1"},
        {_variant_t(16777217.0f), "16777216"},
    };
    // Each text must match exactly and parse back to the identical value, with strtof for singles
    // so they are compared at float precision.
    for (const auto& c : cases) {
        std::string text = c.value.ToString();
        EXPECT_EQ(text, c.text);
        if (c.value.vt == VT_R8)
            EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value.num.dblVal) << text;
        else
            EXPECT_EQ(std::strtof(text.c_str(), nullptr), c.value.num.fltVal) << text;
    }
}

TEST(Variant, EqualityKeepsTheTag)
{
    // A C string and a std::string make the same tag and compare equal, while one numeric value
    // under two tags does not.
    EXPECT_EQ(_variant_t("a"), _variant_t(std::string("a")));
    EXPECT_FALSE(_variant_t(int32_t(1)) == _variant_t(int16_t(1)));
    EXPECT_FALSE(_variant_t(1.0) == _variant_t::Date(1.0));
    EXPECT_EQ(_variant_t::Null(), _variant_t::Null());
    EXPECT_FALSE(_variant_t::Null() == _variant_t());
    DECIMAL a, b;
    ASSERT_TRUE(DECIMAL::Parse("1.50", a));
    ASSERT_TRUE(DECIMAL::Parse("1.5", b));
    EXPECT_EQ(_variant_t(a), _variant_t(b)) << "decimals compare by value";
    ASSERT_TRUE(DECIMAL::Parse("-1.5", b));
    EXPECT_FALSE(_variant_t(a) == _variant_t(b));
    EXPECT_EQ(_variant_t::Bytes({1, 2}), _variant_t::Bytes({1, 2}));
    EXPECT_FALSE(_variant_t::Bytes({1, 2}) == _variant_t::Bytes({1, 3}));
}
