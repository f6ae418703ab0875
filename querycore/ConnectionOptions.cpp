/*
 * Converts a window's settings into the text and flags the options dialog edits, checks what the
 * user typed, and maps priority names to thread priority values. The mapping goes through one
 * fixed list in both directions. FromWindow and Defaults fill the fields; CheckNumbers and
 * CheckSeparator read them back in the order the dialog reports faults.
 */
#include "ConnectionOptions.h"

#include "common/IdentifierText.h"
#include "ConnectRules.h"
#include "WorkerThread.h"

#include <cstdlib>

CConnectionOptions CConnectionOptions::FromWindow(const CQueryWindowSettings& window, bool quotesAvailable)
{
    CConnectionOptions options;
    options.m_strTimeout = wxString::Format("%d", ClampQueryTimeout(window.m_nQueryTimeout));
    options.m_strCacheSize = wxString::Format("%d", ClampCacheSize(window.m_nCacheSize));
    options.m_strSeparator = window.m_strBatchSeparator;
    options.m_bStopOnError = window.m_bStopOnError != 0;
    // Quoting is shown on only when the provider has quotes and the window asked for them.
    options.m_bQuotedIdentifiers = quotesAvailable && window.m_bUseQuotedIdentifiers != 0;
    options.m_strPriority = PriorityName(window.m_nThreadPriority);
    return options;
}

CConnectionOptions CConnectionOptions::Defaults(bool quotesAvailable)
{
    CConnectionOptions options;
    options.m_bQuotedIdentifiers = quotesAvailable;
    return options;
}

CConnectionOptions::Refusal CConnectionOptions::CheckNumbers(int& timeout, int& cacheSize) const
{
    wxString timeoutText = m_strTimeout, cacheText = m_strCacheSize;
    timeoutText.Trim(true).Trim(false);
    cacheText.Trim(true).Trim(false);
    // Both emptiness tests come before any range test, so an empty cache size is reported ahead of
    // an out-of-range time-out.
    if (timeoutText.empty())
        return {Field::Timeout, "<Query Time-out> is a required field. The default value is Zero."};
    if (cacheText.empty())
        return {Field::CacheSize, "<Cache size> is a required field. The default value is 100."};
    // Text that atoi cannot read gives 0. So "abc" passes as a time-out of 0 but is refused as a
    // cache size.
    const int t = std::atoi(timeoutText.utf8_str());
    if (t < 0 || t > 99999)
        return {Field::Timeout, "Please enter an integer between 0 and 99999."};
    const int c = std::atoi(cacheText.utf8_str());
    if (c < 1 || c > 999999)
        return {Field::CacheSize, "Please enter an integer between 1 and 999999."};
    // The outputs are written only after both numbers pass, so a refusal leaves the caller's
    // values untouched.
    timeout = t;
    cacheSize = c;
    return {};
}

CConnectionOptions::Refusal CConnectionOptions::CheckSeparator() const
{
    if (!HasNoWhitespace(m_strSeparator))
        return {Field::Separator, "Invalid <Query batch separator>."};
    return {};
}

const std::vector<std::pair<wxString, int>>& CConnectionOptions::Priorities()
{
    // The list is built once, on first use, and its order is the order the dialog lists the names
    // in.
    static const std::vector<std::pair<wxString, int>> priorities = {
        {"Time critical", THREAD_PRIORITY_TIME_CRITICAL},
        {"Highest", THREAD_PRIORITY_HIGHEST},
        {"Above Normal", THREAD_PRIORITY_ABOVE_NORMAL},
        {kNormalPriority, THREAD_PRIORITY_NORMAL},
        {"Below Normal", THREAD_PRIORITY_BELOW_NORMAL},
        {"Lowest", THREAD_PRIORITY_LOWEST},
    };
    return priorities;
}

int CConnectionOptions::PriorityValue(const wxString& name)
{
    // Takes the first entry in list order, matching the name exactly.
    for (const auto& [n, value] : Priorities())
        if (n == name)
            return value;
    return THREAD_PRIORITY_NORMAL;
}

wxString CConnectionOptions::PriorityName(int value)
{
    for (const auto& [name, v] : Priorities())
        if (v == value)
            return name;
    return wxString();
}
