// The checks of the Current Connection Options dialog without a window: which field a typed
// value is refused in and with which message, in the order the dialog reports them; the values
// the dialog opens with; the priority list.
#include "platform/SettingsStore.h"
#include "querycore/ConnectionOptions.h"
#include "querycore/WorkerThread.h"
#include "tests/support/TestDatabases.h"

#include "tests/common/WxStringPrinter.h"

#include <gtest/gtest.h>

using namespace torvane::test;
using Field = CConnectionOptions::Field;

namespace {

// The table fixes the order in which the checks report. Both required-field checks come first,
// where an empty or whitespace-only text counts as missing. Then comes the Timeout range 0..99999,
// then the Cache size range 1..999999. The separator is checked only after both numbers pass. For
// example, "-1" with an empty cache size reports Cache size as required, not the Timeout range.
TEST(ConnectionOptions, NumbersAndSeparatorAreCheckedInTheDialogsOrder)
{
    // timeoutRead and cacheSizeRead default to 0 and are compared only for accepted cases, where
    // field is Field::None.
    const struct Case {
        const char* timeout;
        const char* cacheSize;
        const char* separator;
        Field field;
        const char* message;
        int timeoutRead = 0, cacheSizeRead = 0;
    } cases[] = {
        {"", "100", "GO", Field::Timeout, "<Query Time-out> is a required field. The default value is Zero."},
        {" \t", "100", "GO", Field::Timeout, "<Query Time-out> is a required field. The default value is Zero."},
        {"0", " ", "GO", Field::CacheSize, "<Cache size> is a required field. The default value is 100."},
        // Both required fields come before either range.
        {"-1", "", "GO", Field::CacheSize, "<Cache size> is a required field. The default value is 100."},
        {"-1", "100", "GO", Field::Timeout, "Please enter an integer between 0 and 99999."},
        {"5", "0", "GO", Field::CacheSize, "Please enter an integer between 1 and 999999."},
        {"5", "-20", "GO", Field::CacheSize, "Please enter an integer between 1 and 999999."},
        {"-1", "0", "GO", Field::Timeout, "Please enter an integer between 0 and 99999."},
        // The numbers before the separator.
        {"-1", "100", "A B", Field::Timeout, "Please enter an integer between 0 and 99999."},
        {"0", "100", "A B", Field::Separator, "Invalid <Query batch separator>."},
        {"0", "100", "A\tB", Field::Separator, "Invalid <Query batch separator>."},
        {"0", "100", "GO\n", Field::Separator, "Invalid <Query batch separator>."},
        {"0", "100", " GO", Field::Separator, "Invalid <Query batch separator>."},
        // Accepted: the largest values, trimmed texts, what atoi makes of the rest, no separator.
        {"99999", "999999", "GO", Field::None, "", 99999, 999999},
        {" 30 ", "\t50 ", "END", Field::None, "", 30, 50},
        {"12abc", "7x", "GO", Field::None, "", 12, 7},
        {"abc", "1", "", Field::None, "", 0, 1},
    };
    // Each case gets a new CConnectionOptions, so nothing one case sets can carry into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("'%s' '%s' '%s'", c.timeout, c.cacheSize, c.separator).ToStdString());
        CConnectionOptions options;
        options.m_strTimeout = c.timeout;
        options.m_strCacheSize = c.cacheSize;
        options.m_strSeparator = c.separator;
        // The -7 values cannot come out of any accepted case, so matching the expected numbers
        // proves CheckNumbers wrote both outputs. For refused cases the outputs are not checked.
        int timeout = -7, cacheSize = -7;
        // A Refusal tests false when nothing was refused. CheckSeparator therefore runs only when
        // both numbers pass, which is the order the dialog reports in.
        CConnectionOptions::Refusal refusal = options.CheckNumbers(timeout, cacheSize);
        if (!refusal)
            refusal = options.CheckSeparator();
        // An accepted case must yield Field::None together with an empty message.
        EXPECT_EQ(refusal.field, c.field);
        EXPECT_EQ(refusal.message, wxString(c.message));
        if (c.field == Field::None) {
            EXPECT_EQ(timeout, c.timeoutRead);
            EXPECT_EQ(cacheSize, c.cacheSizeRead);
        }
    }
}

// FromWindow turns the window's stored numbers into the dialog's text fields and the priority
// value into its list name.
TEST(ConnectionOptions, TheDialogOpensWithTheWindowsValuesInTheirRanges)
{
    CSettingsStore store(wxString::FromUTF8(NewTempPath(".conf")));
    CQueryWindowSettings window(store);
    window.m_nQueryTimeout = 120;
    window.m_nCacheSize = 250;
    window.m_strBatchSeparator = "";
    window.m_bStopOnError = 0;
    window.m_bUseQuotedIdentifiers = 1;
    window.m_nThreadPriority = THREAD_PRIORITY_LOWEST;
    CConnectionOptions options = CConnectionOptions::FromWindow(window, true);
    EXPECT_EQ(options.m_strTimeout, "120");
    EXPECT_EQ(options.m_strCacheSize, "250");
    EXPECT_EQ(options.m_strSeparator, "");
    EXPECT_FALSE(options.m_bStopOnError);
    EXPECT_TRUE(options.m_bQuotedIdentifiers);
    EXPECT_EQ(options.m_strPriority, "Lowest");

    // Out of range: shown as the defaults; a priority not in the list chooses nothing; without
    // identifier quotes the choice is off.
    window.m_nQueryTimeout = 100000;
    // 100000 is one above the Timeout range and 0 one below the Cache size range, so both show
    // their defaults "0" and "100". 7 is not a value in Priorities(), so no name is chosen.
    window.m_nCacheSize = 0;
    window.m_nThreadPriority = 7;
    options = CConnectionOptions::FromWindow(window, false);
    EXPECT_EQ(options.m_strTimeout, "0");
    EXPECT_EQ(options.m_strCacheSize, "100");
    EXPECT_EQ(options.m_strPriority, "");
    EXPECT_FALSE(options.m_bQuotedIdentifiers);
    // These are the other ends: -1 is below 0 and 1000000 is above 999999, and again the defaults
    // are shown.
    window.m_nQueryTimeout = -1;
    window.m_nCacheSize = 1000000;
    options = CConnectionOptions::FromWindow(window, true);
    EXPECT_EQ(options.m_strTimeout, "0");
    EXPECT_EQ(options.m_strCacheSize, "100");

    // Reset All: the quoted identifiers as available.
    for (bool available : {true, false}) {
        // Defaults ignores every window value. Only the quoted-identifier choice follows the
        // availability passed in.
        const CConnectionOptions reset = CConnectionOptions::Defaults(available);
        EXPECT_EQ(reset.m_strTimeout, "0");
        EXPECT_EQ(reset.m_strCacheSize, "100");
        EXPECT_EQ(reset.m_strSeparator, "GO");
        EXPECT_TRUE(reset.m_bStopOnError);
        EXPECT_EQ(reset.m_bQuotedIdentifiers, available);
        EXPECT_EQ(reset.m_strPriority, "Normal");
    }
}

// Priorities() gives the names in list order. PriorityValue and PriorityName must round-trip every
// pair.
TEST(ConnectionOptions, PriorityNamesAndValues)
{
    std::vector<wxString> names;
    for (const auto& [name, value] : CConnectionOptions::Priorities()) {
        names.push_back(name);
        EXPECT_EQ(CConnectionOptions::PriorityValue(name), value);
        EXPECT_EQ(CConnectionOptions::PriorityName(value), name);
    }
    EXPECT_EQ(names, (std::vector<wxString>{"Time critical", "Highest", "Above Normal", "Normal", "Below Normal",
                                            "Lowest"}));
    EXPECT_EQ(CConnectionOptions::PriorityValue("Time critical"), 15);
    EXPECT_EQ(CConnectionOptions::PriorityValue("Lowest"), -2);
    // Names are matched case-sensitively: "lowest" is unknown, and like the empty name it maps to
    // 0 rather than failing.
    EXPECT_EQ(CConnectionOptions::PriorityValue("lowest"), 0);
    EXPECT_EQ(CConnectionOptions::PriorityValue(""), 0);
}

} // namespace
