// The execution options of one query window as the Current Connection Options dialog shows and
// checks them: the query time-out and cache size as typed, the batch separator, stop-on-error,
// quoted identifiers and the priority of the window's workers. The checks come in the order the
// dialog reports them, each naming the field that gets the focus back. No window code: the
// dialog shows and applies what this class decides.
#pragma once

#include "QueryWindowSettings.h"

#include <wx/string.h>

#include <utility>
#include <vector>

class CConnectionOptions {
public:
    enum class Field { None, Timeout, CacheSize, Separator };

    // The first check that failed: its field and its message, or Field::None.
    struct Refusal {
        Field field = Field::None;
        wxString message;
        explicit operator bool() const { return field != Field::None; }
    };

    // The window's options; a time-out outside 0..99999 shows as 0 and a cache size outside
    // 1..999999 as 100. Without identifier quotes the quoted-identifier choice is off.
    static CConnectionOptions FromWindow(const CQueryWindowSettings& window, bool quotesAvailable);
    // What Reset All shows.
    static CConnectionOptions Defaults(bool quotesAvailable);

    // The two numbers, trimmed: each required, then in its range (read as atoi reads them, so
    // "12abc" is 12). On success the values are in timeout and cacheSize.
    Refusal CheckNumbers(int& timeout, int& cacheSize) const;
    // The batch separator: no blank, tab or line break in it. An empty one turns the splitting
    // of the window's runs off.
    Refusal CheckSeparator() const;

    // The priority names in list order with their values.
    static const std::vector<std::pair<wxString, int>>& Priorities();
    // The value of a name (0, normal, for an unknown one) and the name of a value (empty for a
    // value not in the list).
    static int PriorityValue(const wxString& name);
    static wxString PriorityName(int value);
    // Choosing any priority but this one asks kPriorityWarning first.
    static constexpr const char* kNormalPriority = "Normal";
    static constexpr const char* kPriorityWarning =
        "Warning: Changing the query execution thread priority class may cause undesired results including system "
        "instability. Are you sure you want to change the priority class?";

    wxString m_strTimeout = "0";
    wxString m_strCacheSize = "100";
    wxString m_strSeparator = "GO";
    bool m_bStopOnError = true;
    bool m_bQuotedIdentifiers = true;
    wxString m_strPriority = kNormalPriority;
};
