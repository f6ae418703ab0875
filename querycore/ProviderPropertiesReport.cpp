/*
 * Builds the provider properties report as text and writes it to a file. Format writes the version
 * lines and one section per collection, each listed by FormatPropertyList, which passes every
 * value through MaskPropertyValue. MaskPasswords walks a connect string one entry at a time, with
 * ValueEnd finding where each value stops and MaskQuoted masking the entries of a quoted value
 * inside it. ReadSource gathers the texts and collections; CanCreate probes a path, and WriteFile
 * creates it exclusively and removes a partly written file when writing fails.
 */
#include "ProviderPropertiesReport.h"

#include "ConnectionInfo.h"
#include "ReportFile.h"

#include "common/FileException.h"
#include "common/IdentifierText.h"
#include "common/ValueText.h"

#include <fmt/format.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mask replaces a whole value, so the length of a password is not shown either.
constexpr const char* kMask = "<*****>";

// The key is taken by value, so trimming and upper-casing leave the caller's text alone. Example:
// " pwd " becomes "PWD" and is masked, and "OLD_PASSWORD" contains "PASSWORD", while "UID" is not
// masked.
bool IsPasswordKey(wxString key)
{
    key.Trim(true).Trim(false);
    key.MakeUpper();
    return key == "PWD" || key.Contains("PASSWORD");
}

// The end of the value that begins at pos: a braced value ends after its "}" ("}}" stands for
// one inside), a quoted one after its closing quote (doubled inside), any other at the next ";".
size_t ValueEnd(const wxString& text, size_t pos)
{
    // Blanks after '=' are skipped before the opening mark is looked for.
    while (pos < text.length() && text[pos] == ' ')
        ++pos;
    if (pos < text.length() && (text[pos] == '{' || text[pos] == '"' || text[pos] == '\'')) {
        const wxUniChar open = text[pos];
        const wxUniChar close = open == '{' ? wxUniChar('}') : open;
        for (size_t i = pos + 1; i < text.length(); ++i) {
            if (text[i] != close)
                continue;
            // A doubled closing mark stands for one character of the value, so both are stepped
            // over. Example: in "{a}}b}" the value ends only after the last "}".
            if (i + 1 < text.length() && text[i + 1] == close) {
                ++i;
                continue;
            }
            // What follows the closing mark up to the next ";" belongs to the value too.
            const size_t semicolon = text.find(';', i + 1);
            return semicolon == wxString::npos ? text.length() : semicolon;
        }
        // A value without its closing mark runs to the end of the text.
        return text.length();
    }
    const size_t semicolon = text.find(';', pos);
    return semicolon == wxString::npos ? text.length() : semicolon;
}

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

// "[\n]<heading>\n<dashes>\n" and the list.
void AppendSection(std::string& out, bool first, const std::string& heading, const ado::PropertiesPtr& properties)
{
    if (!first)
        out += "\n";
    // There are as many dashes as the heading has bytes.
    out += heading + "\n" + std::string(heading.size(), '-') + "\n";
    if (properties)
        out += CProviderPropertiesReport::FormatPropertyList(*properties);
}

// A quoted value holds a connect string of its own ("Extended Properties=\"...;PWD=...\""):
// its entries are masked too. Braced values are taken literally, as the drivers take them.
wxString MaskQuoted(const wxString& value)
{
    size_t open = 0;
    while (open < value.length() && value[open] == ' ')
        ++open;
    // Only a value that begins with a quote is searched; an unquoted or braced value is returned
    // as it is.
    if (open >= value.length() || (value[open] != '"' && value[open] != '\''))
        return value;
    // The last quote of the value is taken as the closing one, so everything between the first
    // quote and the last one is masked as a connect string.
    const size_t close = value.rfind(value[open]);
    if (close == wxString::npos || close <= open)
        return value;
    // The quote marks and any text after the closing one stay as they were.
    return value.Left(open + 1) + CProviderPropertiesReport::MaskPasswords(value.Mid(open + 1, close - open - 1)) +
           value.Mid(close);
}

} // namespace

CProviderPropertiesReport::Source CProviderPropertiesReport::ReadSource(const CConnectionInfo& info,
                                                                      bool asyncSupported,
                                                                      const ado::Recordset& result)
{
    Source source;
    source.providerFile = info.m_strProviderFile;
    source.providerVersion = info.m_strProviderVersion;
    source.driverName = info.m_strDriverName;
    source.driverVersion = info.m_strDriverVersion;
    source.dbmsNameUpper = info.m_strDbmsNameUpper;
    source.dbmsVersion = info.m_strDbmsVersion;
    source.asyncSupported = asyncSupported;
    // Without a connection, the ADO version stays empty and the Connection collection stays null,
    // so its section holds only the heading.
    if (info.m_pConnection) {
        source.adoVersion = wxString::FromUTF8(info.m_pConnection->GetVersion());
        source.connection = info.m_pConnection->GetProperties();
    }
    if (info.m_pCommand)
        source.command = info.m_pCommand->GetProperties();
    source.recordset = result.GetProperties();
    const ado::FieldsPtr fields = result.GetFields();
    // Only the first field is read; with no columns the field stays null and Format leaves its
    // section out.
    if (fields->GetCount() > 0)
        source.field = fields->GetItem(0L)->GetProperties();
    return source;
}

wxString CProviderPropertiesReport::DefaultQuery(const CConnectionInfo& info)
{
    if (info.m_bJet || info.m_bTSql || info.m_bMySql)
        return "SELECT 2*3";
    if (info.m_strDbmsNameUpper.IsSameAs("PERVASIVE.SQL", false))
        return "SELECT 2*3";
    if (info.m_bOracle)
        return "SELECT 2*3 FROM DUAL";
    return wxString();
}

wxString CProviderPropertiesReport::FileName(const wxString& providerFile, const wxString& dbmsNameUpper)
{
    // Example: "SQLOLEDB.DLL" gives the provider part "SQLOLEDB".
    wxString provider = providerFile.BeforeFirst('.');
    provider.Trim(true).Trim(false);
    wxString dbms = dbmsNameUpper;
    dbms.Trim(true).Trim(false);
    return "[" + MakeIdentifierName(provider + "_" + dbms) + "_Props].txt";
}

wxString CProviderPropertiesReport::UniqueFileName()
{
    return "[" + MakeUniqueName() + "_Props].txt";
}

wxString CProviderPropertiesReport::MaskPasswords(const wxString& text)
{
    wxString out;
    size_t pos = 0;
    // Each pass consumes one "key=value" entry or one part without a value, together with the ";"
    // after it.
    while (pos <= text.length()) {
        const size_t equals = text.find('=', pos);
        const size_t semicolon = text.find(';', pos);
        // A ";" before the next '=' means the part up to that ";" has no value.
        if (equals == wxString::npos || (semicolon != wxString::npos && semicolon < equals)) {
            // A part without a value: kept as it stands up to its ";".
            const size_t end = semicolon == wxString::npos ? text.length() : semicolon + 1;
            out += text.Mid(pos, end - pos);
            pos = end;
            if (semicolon == wxString::npos)
                break;
            continue;
        }
        const size_t valueStart = equals + 1;
        const size_t valueEnd = ValueEnd(text, valueStart);
        // The key is copied exactly as written, blanks included; only the value is replaced.
        out += text.Mid(pos, valueStart - pos);
        const wxString value = text.Mid(valueStart, valueEnd - valueStart);
        out += IsPasswordKey(text.Mid(pos, equals - pos)) ? wxString(kMask) : MaskQuoted(value);
        // After the last value no ";" is added. Example: "UID=sa;PWD={x;y}" gives
        // "UID=sa;PWD=<*****>", because ValueEnd carries the braced value past its inner ";" to
        // the end of the text.
        if (valueEnd >= text.length())
            break;
        out += ';';
        pos = valueEnd + 1;
    }
    return out;
}

wxString CProviderPropertiesReport::MaskPropertyValue(const wxString& name, const wxString& value)
{
    // The name is matched by substring and without regard to letter case, so any name containing
    // "pwd" counts. A key inside a value, by contrast, must be exactly PWD or contain PASSWORD.
    const wxString upper = name.Upper();
    if (upper.Contains("PASSWORD") || upper.Contains("PWD"))
        return kMask;
    return MaskPasswords(value);
}

std::string CProviderPropertiesReport::FormatPropertyList(const ado::Properties& properties)
{
    std::string out;
    const long count = properties.GetCount();
    for (long i = 0; i < count; ++i) {
        try {
            const ado::PropertyPtr property = properties.GetItem(i);
            const std::string name = property->GetName();
            // Properties are numbered from 1, with at least three digits: the first one is
            // "Property 001".
            out += fmt::format("Property {:03d}: {}\n", i + 1, name);
            out += "\t\t  Type       = " + Utf8(GetAdoDataTypeText(property->GetType())) + "\n";
            const wxString value = MaskPropertyValue(wxString::FromUTF8(name), VariantToText(property->GetValue()));
            out += "\t\t  Value      = " + Utf8(value) + "\n";
            out += "\t\t  Attributes = " + Utf8(GetPropertyAttributesText(property->GetAttributes())) + "\n";
        } catch (const std::exception&) {
            // The rest of this property is left out; the list goes on with the next one.
        }
    }
    return out;
}

std::string CProviderPropertiesReport::Format(const Source& s)
{
    std::string out = "Provider Properties\n-------------------\n";
    out += fmt::format(" Provider Name: {} {}\n", Utf8(s.providerFile), Utf8(s.providerVersion));
    out += fmt::format("   Driver Name: {} {}\n", Utf8(s.driverName), Utf8(s.driverVersion));
    out += fmt::format("     DBMS Name: {} {}\n", Utf8(s.dbmsNameUpper), Utf8(s.dbmsVersion));
    out += fmt::format("   ADO Version: {}\n\n", Utf8(s.adoVersion));
    out += s.asyncSupported ? "Provider supports asynchronous execution.\n\n"
                            : "Provider does not support asynchronous execution.\n\n";
    // Only the first section is written without a blank line before it.
    AppendSection(out, true, "Properties Collection for the Connection object", s.connection);
    AppendSection(out, false, "Properties Collection for the Command object", s.command);
    AppendSection(out, false, "Properties Collection for the Recordset object", s.recordset);
    if (s.field)
        AppendSection(out, false, "Properties Collection for the Field object", s.field);
    return out;
}

bool CProviderPropertiesReport::CanCreate(const wxString& path)
{
    const std::string file = path.utf8_string();
    // O_NOFOLLOW makes the open fail on a symbolic link, and opening a folder for writing fails
    // too.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st;
    // The path counts only when it is a regular file owned by the effective user.
    const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    ::close(fd);
    // The probe is removed again; the result is true only when the check and the removal both
    // succeed.
    return ours && ::unlink(file.c_str()) == 0;
}

void CProviderPropertiesReport::WriteFile(const wxString& path, const std::string& text)
{
    const std::string file = path.utf8_string();
    // O_CREAT with O_EXCL fails when anything already has the name. Mode 0600 allows reading and
    // writing by the owner only, and the umask can narrow it further.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        CFileException::ThrowErrno(errno, path);
    // The line ends are converted first, so the loop counts the bytes of the converted text.
    const std::string bytes = ToCrLf(text);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A write interrupted by a signal is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as ENOSPC.
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(file.c_str());
            CFileException::ThrowErrno(error, path);
        }
        written += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) {
        // errno is saved first, because unlink can overwrite it.
        const int error = errno;
        ::unlink(file.c_str());
        CFileException::ThrowErrno(error, path);
    }
}
