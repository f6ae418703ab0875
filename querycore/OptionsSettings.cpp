/*
 * Backs the pages of the options dialog. Load fills each options type's edit texts and flags from
 * the settings store. Validate trims the texts in place and, for the first bad field, returns a
 * COptionsRefusal holding a message and the field to focus. Save parses the texts again with
 * ReadLeadingNumber and writes the values back, so it expects a Validate that passed, which keeps
 * each number inside its range and an int. Application Startup builds a tree of login items and
 * finds the stored choice in it as a path of child indices.
 */
#include "OptionsSettings.h"

#include "common/SettingsTable.h"
#include "common/TrimText.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// Beyond every range a box checks and every int: a longer number stays at this and is refused.
constexpr int64_t kNumberCeiling = int64_t{1} << 40;

// Trims both ends of a copy; Trim works in place and returns the string, which allows the chain.
wxString Trimmed(const wxString& text)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    return trimmed;
}

wxString NumberText(int value)
{
    return wxString::Format("%d", value);
}

// The stored integer, or the key's fallback when it lies outside the key's bounds. Unlike
// settings::ReadInt it never writes the repaired value back: opening a dialog writes nothing.
int ReadBounded(const settings::IntKey& key, CSettingsStore& store)
{
    settings::IntKey reading = key;
    reading.repair = settings::Repair::UseFallback;
    return settings::ReadInt(reading, store);
}

// Asks ReadInt for no repair at all; whatever comes back is shown, and it must then pass
// Validate's range check before Save writes it.
int ReadStored(const settings::IntKey& key, CSettingsStore& store)
{
    settings::IntKey reading = key;
    reading.repair = settings::Repair::None;
    return settings::ReadInt(reading, store);
}

// A trimmed number box: empty gives the required message, a value outside [min, max] the range
// message; both send the focus to the field.
OptionsCheck CheckNumber(wxString& text, int field, const wxString& required, int64_t min, int64_t max,
                         const wxString& range)
{
    // The trimmed text is written back into the field, so Save sees it without the spaces. For tab
    // size, "  65 " becomes "65", reads as 65, exceeds 64, and the range message comes back with
    // the tab-size field.
    text = Trimmed(text);
    if (text.empty())
        return COptionsRefusal{required, field};
    // Text after the leading digits is not looked at: "12px" reads as 12 and passes a 1 to 64
    // check.
    const int64_t value = ReadLeadingNumber(text);
    if (value < min || value > max)
        return COptionsRefusal{range, field};
    return std::nullopt;
}

const char* const kTabSizeRequired = "<Tab size (in spaces)> is a required field. The default value is 4.";
const char* const kTabSizeRange = "Please enter a number between 1 and 64.";

} // namespace

int64_t ReadLeadingNumber(const wxString& text)
{
    // An optional sign comes first, then digits up to the first non-digit; no digits at all gives
    // 0, as for "abc" or "+".
    const std::string s(TrimWhitespace(text.utf8_string()));
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    int64_t value = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        value = std::min(value * 10 + (s[i] - '0'), kNumberCeiling);
    return negative ? -value : value;
}

// ---- New Connections ----

CNewConnectionsOptions CNewConnectionsOptions::Load(CSettingsStore& store)
{
    CNewConnectionsOptions options;
    options.m_strLoginTimeOut = NumberText(ReadBounded(settings::LoginTimeOut, store));
    options.m_strCacheSize = NumberText(ReadStored(settings::CacheSize, store));
    options.m_strBatchSeparator =
        settings::InterpretBatchSeparator(settings::ReadBatchSeparatorSetting(store));
    // Each flag is true for any nonzero stored integer.
    options.m_bStopOnError = settings::ReadInt(settings::DoNotExecContinuously, store) != 0;
    options.m_bUseQuotedIdentifiers = settings::ReadInt(settings::UseQI, store) != 0;
    options.m_bDisplayDbmsVer = settings::ReadInt(settings::DisplayDbmsVer, store) != 0;
    options.m_bAutoCommit = settings::ReadInt(settings::AutoCommit, store) != 0;
    return options;
}

OptionsCheck CNewConnectionsOptions::Validate()
{
    // Checks run in field order and stop at the first refusal, so the focus goes to the topmost
    // bad field.
    if (auto refused = CheckNumber(m_strLoginTimeOut, options_field::kLoginTimeOut,
                                   "<Login Time-out> is a required field. The default value is Zero.", 0, 99999,
                                   "Please enter an integer between 0 and 99999."))
        return refused;
    if (auto refused = CheckNumber(m_strCacheSize, options_field::kCacheSize,
                                   "<Cache size> is a required field. The default value is 100.", 1, 999999,
                                   "Please enter an integer between 1 and 999999."))
        return refused;
    // Only whitespace left inside the text refuses the separator; an empty separator passes and is
    // saved as the text "<NULL>" rather than as an empty string.
    m_strBatchSeparator = Trimmed(m_strBatchSeparator);
    if (m_strBatchSeparator.find_first_of(" \t\r\n") != wxString::npos)
        return COptionsRefusal{"Invalid <Query batch separator>.", options_field::kBatchSeparator};
    return std::nullopt;
}

void CNewConnectionsOptions::Save(CSettingsStore& store) const
{
    // After Validate the casts are exact: login time-out lies in 0 to 99999 and cache size in 1 to
    // 999999.
    settings::WriteInt(settings::LoginTimeOut, static_cast<int>(ReadLeadingNumber(m_strLoginTimeOut)), store);
    settings::WriteInt(settings::CacheSize, static_cast<int>(ReadLeadingNumber(m_strCacheSize)), store);
    settings::WriteString(settings::BatchSeparator, m_strBatchSeparator.empty() ? "<NULL>" : m_strBatchSeparator,
                          store);
    settings::WriteInt(settings::DoNotExecContinuously, m_bStopOnError, store);
    settings::WriteInt(settings::UseQI, m_bUseQuotedIdentifiers, store);
    settings::WriteInt(settings::DisplayDbmsVer, m_bDisplayDbmsVer, store);
    settings::WriteInt(settings::AutoCommit, m_bAutoCommit, store);
}

// ---- Editor ----

CEditorOptions CEditorOptions::Load(CSettingsStore& store)
{
    CEditorOptions options;
    options.m_strTabSize = NumberText(ReadBounded(settings::QueryTabSize, store));
    options.m_strUndoLimit = NumberText(ReadBounded(settings::MaxUndoLimit, store));
    options.m_bSaveTabsAsSpaces = settings::ReadInt(settings::QuerySaveTabsAsSpaces, store) != 0;
    options.m_bDefaultEditor = settings::ReadInt(settings::DefaultEditor, store) != 0;
    options.m_bWordWrap = settings::ReadInt(settings::QueryWrapWord, store) != 0;
    return options;
}

OptionsCheck CEditorOptions::Validate()
{
    // Editor and Results tab sizes share the 1 to 64 range and both messages.
    if (auto refused = CheckNumber(m_strTabSize, options_field::kTabSize, kTabSizeRequired, 1, 64, kTabSizeRange))
        return refused;
    return CheckNumber(m_strUndoLimit, options_field::kUndoLimit,
                       "<Maximum undo limit> is a required field. The default value is 1000.", 1, 9999,
                       "Please enter a number between 1 and 9999.");
}

void CEditorOptions::Save(CSettingsStore& store) const
{
    settings::WriteInt(settings::QueryTabSize, TabSize(), store);
    settings::WriteInt(settings::QuerySaveTabsAsSpaces, m_bSaveTabsAsSpaces, store);
    settings::WriteInt(settings::MaxUndoLimit, UndoLimit(), store);
    settings::WriteInt(settings::QueryWrapWord, m_bWordWrap, store);
}

// Builds the refusal for an undo limit above what memory allowed; with accepted at 500, the second
// line reads "between 1 and 500".
COptionsRefusal CEditorOptions::UndoLimitRefused(int accepted)
{
    return {wxString("Not enough available memory to set the new <Maximum undo limit>.\n") +
                wxString::Format("Please enter a number between 1 and %d, and then try again.", accepted),
            options_field::kUndoLimit};
}

// ---- Results ----

CResultsOptions CResultsOptions::Load(CSettingsStore& store, bool copyColNames)
{
    CResultsOptions options;
    options.m_bBeep = settings::ReadInt(settings::Beep, store) != 0;
    options.m_bMsAccuracy = settings::ReadInt(settings::MsAccuracy, store) != 0;
    options.m_bSortColumn = settings::ReadInt(settings::SortColumn, store) != 0;
    // The copy-column-names flag comes from the caller rather than from the store, yet Save writes
    // it to CopyColNames.
    options.m_bCopyColNames = copyColNames;
    options.m_strTabSize = NumberText(ReadBounded(settings::ResultTabSize, store));
    options.m_bSaveTabsAsSpaces = settings::ReadInt(settings::ResultSaveTabsAsSpaces, store) != 0;
    options.m_bWordWrap = settings::ReadInt(settings::ResultWrapWord, store) != 0;
    return options;
}

OptionsCheck CResultsOptions::Validate()
{
    return CheckNumber(m_strTabSize, options_field::kTabSize, kTabSizeRequired, 1, 64, kTabSizeRange);
}

void CResultsOptions::Save(CSettingsStore& store) const
{
    settings::WriteInt(settings::MsAccuracy, m_bMsAccuracy, store);
    settings::WriteInt(settings::Beep, m_bBeep, store);
    settings::WriteInt(settings::ResultTabSize, TabSize(), store);
    settings::WriteInt(settings::ResultSaveTabsAsSpaces, m_bSaveTabsAsSpaces, store);
    settings::WriteInt(settings::ResultWrapWord, m_bWordWrap, store);
    // SelectColumn is stored as the opposite of SortColumn, so exactly one of the two is nonzero.
    settings::WriteInt(settings::SelectColumn, !m_bSortColumn, store);
    settings::WriteInt(settings::SortColumn, m_bSortColumn, store);
    settings::WriteInt(settings::CopyColNames, m_bCopyColNames, store);
}

// ---- Workspace ----

CWorkspaceOptions CWorkspaceOptions::Load(CSettingsStore& store)
{
    CWorkspaceOptions options;
    // All three list sizes are shown as stored, and Validate refuses any that lie outside 1 to 16.
    options.m_strMaxFiles = NumberText(ReadStored(settings::MaxFiles, store));
    options.m_strMaxDlkFiles = NumberText(ReadStored(settings::MaxDlkFiles, store));
    options.m_strMaxDsnLessLogins = NumberText(ReadStored(settings::MaxDsnLessLogins, store));
    return options;
}

OptionsCheck CWorkspaceOptions::Validate()
{
    const char* const range = "Please enter a number between 1 and 16.";
    if (auto refused = CheckNumber(
            m_strMaxFiles, options_field::kMaxFiles,
            "<Recent file list contains> is a required field. The default value is nine.", 1, 16, range))
        return refused;
    if (auto refused = CheckNumber(
            m_strMaxDlkFiles, options_field::kMaxDlkFiles,
            "<Recent data link file list contains> is a required field. The default value is nine.", 1, 16, range))
        return refused;
    return CheckNumber(m_strMaxDsnLessLogins, options_field::kMaxDsnLessLogins,
                       "<Recent \"DSN-less\" logins list contains> is a required field. The default value is nine.",
                       1, 16, range);
}

void CWorkspaceOptions::Save(CSettingsStore& store) const
{
    // After Validate each value lies in 1 to 16, so the casts are exact.
    settings::WriteInt(settings::MaxFiles, static_cast<int>(ReadLeadingNumber(m_strMaxFiles)), store);
    settings::WriteInt(settings::MaxDlkFiles, static_cast<int>(ReadLeadingNumber(m_strMaxDlkFiles)), store);
    settings::WriteInt(settings::MaxDsnLessLogins, static_cast<int>(ReadLeadingNumber(m_strMaxDsnLessLogins)),
                       store);
}

// ---- Application Startup ----

namespace {

const char* const kDataLinkText = "Data link properties";
const char* const kDataLinkFileText = "Microsoft data link file open dialog box";
const char* const kNoneText = "<None>";

// Depth-first, in tree order: each index is pushed before its item and subtree are tried and
// popped when both fail. On success path therefore runs from the root down to the first item whose
// text matches, for example {2, 0} for the first driver.
bool FindText(const std::vector<CStartupItem>& items, const wxString& text, std::vector<size_t>& path)
{
    for (size_t i = 0; i < items.size(); ++i) {
        path.push_back(i);
        if (items[i].text == text || FindText(items[i].children, text, path))
            return true;
        path.pop_back();
    }
    return false;
}

} // namespace

std::vector<CStartupItem> CStartupOptions::BuildTree(const std::vector<wxString>& driverMenuTexts)
{
    // Driver items keep the menu text up to its first "...", so "Text Driver..." becomes "Text
    // Driver".
    CStartupItem drivers{"\"DSN-less\" logins", 2, CStartupItem::kGroup, {}};
    for (const wxString& menuText : driverMenuTexts) {
        const size_t dots = menuText.find("...");
        drivers.children.push_back({dots == wxString::npos ? menuText : menuText.Left(dots), 3, CStartupItem::kDriver, {}});
    }
    return {{kDataLinkText, 0, CStartupItem::kDataLink, {}},
            {kDataLinkFileText, 1, CStartupItem::kDataLinkFile, {}},
            drivers,
            {kNoneText, 4, CStartupItem::kNone, {}}};
}

std::optional<std::vector<size_t>> CStartupOptions::FindStoredItem(const std::vector<CStartupItem>& tree, int startup,
                                                                   const wxString& dsnLessString)
{
    wxString text;
    // Items are matched by text only, the fixed ones by their own label and a driver by the stored
    // DSN-less string; any other stored code finds nothing.
    switch (startup) {
    case CStartupItem::kDataLink: text = kDataLinkText; break;
    case CStartupItem::kDataLinkFile: text = kDataLinkFileText; break;
    case CStartupItem::kNone: text = kNoneText; break;
    case CStartupItem::kDriver: text = dsnLessString; break;
    default: return std::nullopt;
    }
    std::vector<size_t> path;
    if (!FindText(tree, text, path))
        return std::nullopt;
    return path;
}

std::optional<std::vector<size_t>> CStartupOptions::FindStoredItem(const std::vector<CStartupItem>& tree,
                                                                   CSettingsStore& store)
{
    return FindStoredItem(tree, settings::ReadInt(settings::Startup, store),
                          settings::ReadString(settings::StartupDsnLessString, store));
}

OptionsCheck CStartupOptions::Validate(const CStartupItem* selected)
{
    // Only the group heading is refused among selected items; every other item passes.
    if (!selected)
        return COptionsRefusal{"Please select a login item.", options_field::kStartupTree};
    if (selected->data == CStartupItem::kGroup)
        return COptionsRefusal{"The item you have selected is an invalid login item.", options_field::kStartupTree};
    return std::nullopt;
}

void CStartupOptions::Save(CSettingsStore& store, const CStartupItem& selected)
{
    settings::WriteInt(settings::Startup, selected.data, store);
    // The DSN-less string is written only for a driver; for any other choice the stored string is
    // left as it was.
    if (selected.data == CStartupItem::kDriver)
        settings::WriteString(settings::StartupDsnLessString, selected.text, store);
}
