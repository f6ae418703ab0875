#include "SqlLinkList.h"

#include "SettingsTable.h"

#include <wx/regex.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

namespace {

// Stored and imported text is UTF-8; a file from elsewhere may be Windows-1252.
wxString DecodeText(std::string_view bytes)
{
    const wxString utf8 = wxString::FromUTF8(bytes.data(), bytes.size());
    if (!utf8.empty() || bytes.empty())
        return utf8;
    return wxString(bytes.data(), wxCSConv(wxFONTENCODING_CP1252), bytes.size());
}

// The links of a list's lines, as many as the list keeps; the link lines it cannot keep are
// counted. A line longer than this many bytes holds a name or an address beyond its bound.
class CBoundedLinks {
public:
    static constexpr size_t kMaxLineBytes =
        4 * (CSqlLinkList::kMaxNameLength + 1 + CSqlLinkList::kMaxUrlLength) + 1;

    void Line(std::string_view raw)
    {
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        if (raw.find('|') == std::string_view::npos)
            return;
        if (m_links.size() >= CSqlLinkList::kMaxLinks || raw.size() > kMaxLineBytes) {
            ++m_leftOut;
            return;
        }
        const wxString line = DecodeText(raw);
        const size_t bar = line.find('|');
        CSqlLink link{line.substr(0, bar), line.substr(bar + 1)};
        // A blank name would be a menu item that shows nothing, a blank address one that opens
        // nothing: neither is a link the Organize dialog would take.
        if (link.name.length() > CSqlLinkList::kMaxNameLength || link.url.length() > CSqlLinkList::kMaxUrlLength
            || link.name.Strip(wxString::both).empty() || link.url.Strip(wxString::both).empty()) {
            ++m_leftOut;
            return;
        }
        m_links.push_back(std::move(link));
    }

    // Lines of a text whose end need not be a line break.
    void Text(std::string_view text)
    {
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            Line(text.substr(start, end - start));
            start = end + 1;
        }
    }

    std::vector<CSqlLink>& Links() { return m_links; }
    size_t LeftOut() const { return m_leftOut; }

private:
    std::vector<CSqlLink> m_links;
    size_t m_leftOut = 0;
};

// Reads the import file line by line, keeping no more of a line than the links can use, so
// that a huge file costs the time to read it and no more memory than the list. False when it
// is no regular file or cannot be read.
bool ReadImportFile(const wxString& path, CBoundedLinks& links)
{
    // Non-blocking: a name that leads to a pipe must not hold the menu up.
    const int fd = ::open(path.utf8_string().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::string line;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        std::string_view chunk(buffer, static_cast<size_t>(n));
        for (;;) {
            const size_t end = chunk.find('\n');
            const std::string_view piece = chunk.substr(0, end);
            if (line.size() <= CBoundedLinks::kMaxLineBytes)
                line.append(piece.substr(0, CBoundedLinks::kMaxLineBytes + 1 - line.size()));
            if (end == std::string_view::npos)
                break;
            links.Line(line);
            line.clear();
            chunk.remove_prefix(end + 1);
        }
    }
    ::close(fd);
    if (ok && !line.empty())
        links.Line(line);
    return ok;
}

wxString LeftOutMessage(size_t count, const wxString& where)
{
    return wxString::Format(sql_link_texts::kLeftOut, where, count, CSqlLinkList::kMaxLinks,
                            CSqlLinkList::kMaxNameLength, CSqlLinkList::kMaxUrlLength);
}

// What tells one version of the import file from another: its size and modification time.
wxString FileStamp(const wxString& path)
{
    struct stat st;
    if (::stat(path.utf8_string().c_str(), &st) != 0)
        return wxString();
    return wxString::Format("%lld %lld.%09ld", static_cast<long long>(st.st_size),
                            static_cast<long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
}

} // namespace

CSqlLinkList::CSqlLinkList(CSettingsStore& store, wxString importFolder)
    : m_store(store), m_strImportFolder(std::move(importFolder))
{
}

std::vector<CSqlLink> CSqlLinkList::Load()
{
    m_strLeftOut.clear();
    const wxString path = m_strImportFolder + "/" + kImportFileName;
    if (::access(path.utf8_string().c_str(), F_OK) != 0)
        return LoadStored();
    const wxString stamp = FileStamp(path);
    if (!stamp.empty() && stamp == settings::ReadString(settings::SqlUrlsImported, m_store))
        return LoadStored();
    CBoundedLinks imported;
    // Unreadable: the user's own list stays in use.
    if (!ReadImportFile(path, imported))
        return LoadStored();
    Save(imported.Links());
    if (imported.LeftOut() > 0)
        m_strLeftOut = LeftOutMessage(imported.LeftOut(), kImportFileName);
    // A file that stays (a folder the user may not change) is imported once: later edits of the
    // list must not be replaced by it again.
    if (std::remove(path.utf8_string().c_str()) == 0)
        m_store.DeleteKey(settings::SqlUrlsImported.section, settings::SqlUrlsImported.key);
    else
        settings::WriteString(settings::SqlUrlsImported, stamp, m_store);
    return std::move(imported.Links());
}

std::vector<CSqlLink> CSqlLinkList::LoadStored()
{
    std::vector<uint8_t> bytes;
    if (!m_store.GetProfileBinary(settings::SqlUrls.section, settings::SqlUrls.key, bytes)) {
        Save(Defaults());
        return Defaults();
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The text ends at its first zero.
    text = text.substr(0, text.find('\0'));
    CBoundedLinks stored;
    stored.Text(text);
    if (stored.LeftOut() > 0) {
        // Kept as read, the list would cost its whole size at every start and every opening.
        Save(stored.Links());
        m_strLeftOut = LeftOutMessage(stored.LeftOut(), sql_link_texts::kStoredList);
    }
    return std::move(stored.Links());
}

bool CSqlLinkList::Save(const std::vector<CSqlLink>& links)
{
    const std::vector<CSqlLink> kept(links.begin(), links.begin() + std::min(links.size(), kMaxLinks));
    const std::string utf8 = Join(kept).utf8_string();
    const std::vector<uint8_t> bytes(utf8.begin(), utf8.end());
    return m_store.WriteProfileBinary(settings::SqlUrls.section, settings::SqlUrls.key, bytes);
}

std::vector<CSqlLink> CSqlLinkList::Parse(const wxString& text)
{
    std::vector<CSqlLink> links;
    size_t start = 0;
    while (start < text.length()) {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = text.length();
        wxString line = text.substr(start, end - start);
        start = end + 1;
        if (line.EndsWith("\r"))
            line.RemoveLast();
        const size_t bar = line.find('|');
        if (bar == wxString::npos)
            continue;
        links.push_back({line.substr(0, bar), line.substr(bar + 1)});
    }
    return links;
}

wxString CSqlLinkList::Join(const std::vector<CSqlLink>& links)
{
    wxString text;
    for (const CSqlLink& link : links)
        text << link.name << '|' << link.url << '\n';
    return text;
}

wxString CSqlLinkList::AddressToOpen(const wxString& url)
{
    // A scheme is letters, digits, "+", "." and "-" before a colon; "host:8080/x" names a port.
    static const wxRegEx scheme("^[A-Za-z][A-Za-z0-9+.-]*:([^0-9]|$)", wxRE_EXTENDED);
    if (scheme.Matches(url))
        return url;
    if (url.StartsWith("//"))
        return "http:" + url;
    return "http://" + url;
}

CSqlLinkList::Refusal CSqlLinkList::Check(const wxString& name, const wxString& url, bool adding,
                                          const std::vector<wxString>& existingNames)
{
    using namespace sql_link_texts;
    if (name.empty())
        return {kNameRequired, true};
    if (name.find_first_of("|\r\n") != wxString::npos)
        return {kNameBadCharacter, true};
    if (adding) {
        for (const wxString& existing : existingNames)
            if (existing.CmpNoCase(name) == 0)
                return {kNameExists, true};
    }
    if (url.empty())
        return {kUrlRequired, false};
    if (url.find_first_of("\r\n") != wxString::npos)
        return {kUrlBadCharacter, false};
    return {};
}

const std::vector<CSqlLink>& CSqlLinkList::Defaults()
{
    static const std::vector<CSqlLink> links = {
        {"Basis", "https://www.opentext.com/"},
        {"CA Ingres", "https://www.actian.com/databases/ingres/"},
        {"Gadfly", "https://gadfly.sourceforge.net/"},
        {"GNU SQL Server", "https://directory.fsf.org/wiki/GNU_SQL_Server"},
        {"IBM DB2", "https://www.ibm.com/docs/en/db2"},
        {"IBM Informix", "https://www.ibm.com/docs/en/informix-servers"},
        {"IBM U2", "https://www.rocketsoftware.com/products/rocket-u2"},
        {"Mckoi", "http://www.mckoi.com/database/"},
        {"Microsoft Developer Network (MSDN)", "https://learn.microsoft.com/"},
        {"Mimer", "https://developer.mimer.com/"},
        {"Mini SQL", "https://hughestech.com.au/products/msql/"},
        {"MySQL", "https://dev.mysql.com/doc/"},
        {"Ocelot", "http://www.ocelot.ca/"},
        {"Oracle Technology Network (OTN)", "https://docs.oracle.com/en/database/"},
        {"PostgreSQL", "https://www.postgresql.org/docs/"},
        {"Progress", "https://docs.progress.com/"},
        {"Sybase", "https://help.sap.com/docs/SAP_ASE"},
        {"Microsoft TechNet", "https://learn.microsoft.com/en-us/troubleshoot/"},
        {"Yard", "http://www.yard.de/"},
        {"ThinkSQL", "http://www.thinksql.co.uk/"},
        {"Access", "https://support.microsoft.com/access"},
        {"Microsoft SQL Server", "https://learn.microsoft.com/en-us/sql/"},
        {"Visual FoxPro", "https://learn.microsoft.com/en-us/previous-versions/visualstudio/foxpro/"},
        {"Pervasive.SQL", "https://www.actian.com/databases/zen/"},
        {"Borland Interbase", "https://docs.embarcadero.com/products/interbase/"},
        {"NIST SQL Project", "https://www.itl.nist.gov/div897/ctg/sql_form.htm"},
    };
    return links;
}
