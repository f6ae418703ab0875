// The SQL on the Web links: documentation addresses the user keeps under names, listed in the
// Help menu. The list is one binary setting of lines "name|URL\n"; a text file of the same
// lines, "SQLURL.txt" in the program's folder, replaces it once. No window code; the settings
// store takes its own lock, so any thread may use a list, though the menus use it on the window
// thread only. File and settings failures never throw out of here.
#pragma once

#include "platform/SettingsStore.h"

#include <wx/string.h>

#include <vector>

struct CSqlLink {
    wxString name;
    wxString url;

    bool operator==(const CSqlLink& other) const { return name == other.name && url == other.url; }
};

class CSqlLinkList {
public:
    // The menu holds at most this many links, and the Organize dialog adds no more. Imported
    // and stored lists keep no more, nor longer names and addresses than these.
    static constexpr size_t kMaxLinks = 512;
    static constexpr size_t kMaxNameLength = 256;
    static constexpr size_t kMaxUrlLength = 2048;
    static constexpr const char* kImportFileName = "SQLURL.txt";

    // The list kept in the store; importFolder is where an import file is looked for.
    CSqlLinkList(CSettingsStore& store, wxString importFolder);

    // The links as they stand: an import file in the folder, when it can be read and has not
    // been imported before, replaces the stored list and is deleted; one that cannot be deleted
    // is remembered (by size and time) so that it is not imported again. Without an import,
    // the stored list; with none stored, the default list, which is stored then. Links beyond
    // the bounds, or with a blank name or address, are left out (a stored list that held them
    // is stored again without them), and LeftOut() says so.
    std::vector<CSqlLink> Load();
    // What the last Load left out of the import file or the stored list, as a message for the
    // user; empty when nothing was.
    const wxString& LeftOut() const { return m_strLeftOut; }
    // Stores the links as the list's text (the first kMaxLinks); false when the store cannot be
    // written.
    bool Save(const std::vector<CSqlLink>& links);

    // The 26 links the program starts with.
    static const std::vector<CSqlLink>& Defaults();

    // The links of a list text: each line split at its first "|" (so an address keeps any "|"
    // of its own), a CR before the line feed dropped; a line without "|" is no link.
    static std::vector<CSqlLink> Parse(const wxString& text);
    // The list text: "name|URL\n" per link.
    static wxString Join(const std::vector<CSqlLink>& links);

    // The address a link opens: as it stands when it begins with a scheme ("https:",
    // "mailto:"), otherwise with "http://" in front.
    static wxString AddressToOpen(const wxString& url);

    // Checks a link the user entered (name and URL already trimmed). adding: a new link, whose
    // name must not be one of existingNames (compared ignoring case). Empty when the link is
    // acceptable; otherwise the message, and whether it is about the name or the URL.
    struct Refusal {
        wxString message;
        bool aboutName = false;
        bool Refused() const { return !message.empty(); }
    };
    static Refusal Check(const wxString& name, const wxString& url, bool adding,
                         const std::vector<wxString>& existingNames);

private:
    std::vector<CSqlLink> LoadStored();

    CSettingsStore& m_store;
    wxString m_strImportFolder;
    wxString m_strLeftOut;
};

namespace sql_link_texts {
inline constexpr const char* kNameRequired = "<Name> is a required field.";
inline constexpr const char* kNameExists = "The name you have entered already exists.";
inline constexpr const char* kUrlRequired = "<URL> is a required field.";
// A "|" or a line break would split the stored line.
inline constexpr const char* kNameBadCharacter = "The name cannot hold \"|\" or a line break.";
inline constexpr const char* kUrlBadCharacter = "The URL cannot hold a line break.";
inline constexpr const char* kTooMany = "Number of items exceed the maximum limit. The maximum limit is %d.";
// Where links were left out ("SQLURL.txt", or the stored list) and how many.
inline constexpr const char* kLeftOut =
    "Links left out of %s: %zu. SQL on the Web keeps at most %zu links, each with a name of 1 to %zu and an "
    "address of 1 to %zu characters.";
inline constexpr const char* kStoredList = "the stored list";
} // namespace sql_link_texts
