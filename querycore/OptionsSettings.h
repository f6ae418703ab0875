// The values of the Options dialogs without the dialogs: how each dialog shows the stored
// settings, what Reset All puts back, how typed values are checked (the message and the field
// that gets the focus back) and what is written on OK. The dialogs (query/OptionsDialogs.h) move
// these values to and from their controls; tests drive them without a display.
//
// Number boxes are read as the user typed them: trimmed, then the leading sign and digits ("12x"
// is 12, no digits is 0). A number too large for an int is kept as it is, so that it fails its
// range check instead of wrapping round into range. Window thread or any thread; no state beside
// the values themselves.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <optional>
#include <vector>

class CSettingsStore;

// The fields a refusal sends the focus back to: the ids of the dialogs' controls.
namespace options_field {
enum : int {
    kCacheSize = 1030,
    kLoginTimeOut = 1031,
    kBatchSeparator = 1034,
    kMaxFiles = 1043,
    kMaxDlkFiles = 1044,
    kUndoLimit = 1045,
    kMaxDsnLessLogins = 1045,
    kTabSize = 1047,
    kStartupTree = 1109,
};
} // namespace options_field

// A typed value refused: the message (shown with the information icon) and the field to focus.
struct COptionsRefusal {
    wxString message;
    int field = 0;

    bool operator==(const COptionsRefusal&) const = default;
};
using OptionsCheck = std::optional<COptionsRefusal>;

// The leading integer of a text, after its blanks are trimmed: optional sign, then digits.
int64_t ReadLeadingNumber(const wxString& text);

// New Connections: defaults for the query windows opened afterwards.
struct CNewConnectionsOptions {
    wxString m_strLoginTimeOut = "0";
    wxString m_strCacheSize = "100";
    wxString m_strBatchSeparator = "GO";
    bool m_bStopOnError = true;
    bool m_bUseQuotedIdentifiers = true;
    bool m_bDisplayDbmsVer = false;
    bool m_bAutoCommit = true;

    // As the dialog shows the stored values. The default-constructed values are Reset All's.
    static CNewConnectionsOptions Load(CSettingsStore& store);
    // Trims the three texts, then checks them in the dialog's order.
    OptionsCheck Validate();
    // Writes every value; an empty separator is stored as "<NULL>". Call after Validate.
    void Save(CSettingsStore& store) const;
};

// Editor: the SQL editors of every query window.
struct CEditorOptions {
    wxString m_strTabSize = "4";
    wxString m_strUndoLimit = "1000";
    bool m_bSaveTabsAsSpaces = false;
    bool m_bDefaultEditor = false;
    bool m_bWordWrap = false;

    static CEditorOptions Load(CSettingsStore& store);
    OptionsCheck Validate();
    int TabSize() const { return static_cast<int>(ReadLeadingNumber(m_strTabSize)); }
    int UndoLimit() const { return static_cast<int>(ReadLeadingNumber(m_strUndoLimit)); }
    // Tab size, tabs as spaces, undo limit and word wrap; the default-editor choice is written
    // by whoever registers the file type, with what that achieved.
    void Save(CSettingsStore& store) const;
    // An editor granted fewer undo steps than were asked for.
    static COptionsRefusal UndoLimitRefused(int accepted);
};

// Results: the results panes and grids of every query window.
struct CResultsOptions {
    bool m_bBeep = false;
    bool m_bMsAccuracy = true;
    // A header click sorts the column as well as selecting it (the other radio button: selects only).
    bool m_bSortColumn = true;
    bool m_bCopyColNames = true;
    wxString m_strTabSize = "4";
    bool m_bSaveTabsAsSpaces = false;
    bool m_bWordWrap = false;

    // copyColNames: the main window's current copy setting.
    static CResultsOptions Load(CSettingsStore& store, bool copyColNames);
    OptionsCheck Validate();
    int TabSize() const { return static_cast<int>(ReadLeadingNumber(m_strTabSize)); }
    void Save(CSettingsStore& store) const;
};

// Workspace: sizes of the three recent lists, used from the next start.
struct CWorkspaceOptions {
    wxString m_strMaxFiles = "9";
    wxString m_strMaxDlkFiles = "9";
    wxString m_strMaxDsnLessLogins = "9";

    static CWorkspaceOptions Load(CSettingsStore& store);
    OptionsCheck Validate();
    void Save(CSettingsStore& store) const;
};

// Application Startup: the tree of login items and the stored choice.
struct CStartupItem {
    // Item data: the "Startup" value the item stands for; the group of drivers has none.
    static constexpr int kGroup = -1;
    static constexpr int kDataLink = 0;
    static constexpr int kDataLinkFile = 1;
    static constexpr int kNone = 2;
    static constexpr int kDriver = 3;

    wxString text;
    int image = 0;
    int data = 0;
    std::vector<CStartupItem> children;
};

class CStartupOptions {
public:
    // The items in order; the group holds one item per driver, in the order of the driver menu,
    // each named by its menu text cut before its first "...".
    static std::vector<CStartupItem> BuildTree(const std::vector<wxString>& driverMenuTexts);
    // The item of the stored choice, as indices from the top level down: the first item (depth
    // first, first child before next sibling) whose text is exactly the one the choice names.
    // None when the choice names no item.
    static std::optional<std::vector<size_t>> FindStoredItem(const std::vector<CStartupItem>& tree, int startup,
                                                            const wxString& dsnLessString);
    static std::optional<std::vector<size_t>> FindStoredItem(const std::vector<CStartupItem>& tree,
                                                            CSettingsStore& store);
    // The selected item (none when nothing is selected) checked for OK.
    static OptionsCheck Validate(const CStartupItem* selected);
    // Writes the choice; a driver's text becomes the stored DSN-less login.
    static void Save(CSettingsStore& store, const CStartupItem& selected);
};
