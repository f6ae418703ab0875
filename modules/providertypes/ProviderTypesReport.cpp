/*
 * Reads the provider-types schema rowset of an ADO connection into a ProviderTypeMap and reads
 * connection properties into a report header. It then turns these into a default file name and a
 * plain-text report. Each single field or property read is guarded, so an unreadable one leaves
 * only that text empty. Opening the schema, reading its field collection, moving through the rows
 * and writing the file are not guarded, so failures there reach the caller.
 */
#include "ProviderTypesReport.h"

#include "common/IdentifierText.h"
#include "common/ValueText.h"
#include "querycore/ReportFile.h"

#include <fmt/format.h>

#include <climits>

namespace {

// Runs one read; a failure leaves its target as it was.
template <class Fn>
void Guarded(Fn&& fn)
{
    // Only std::exception is swallowed; other exceptions pass through.
    try {
        fn();
    } catch (const std::exception&) {
    }
}

_variant_t FieldValue(const ado::Fields& fields, const char* name)
{
    return fields.GetItem(std::string(name))->GetValue();
}

ProviderTypeInfo ReadRow(const ado::Fields& fields, wxString& key)
{
    ProviderTypeInfo info;
    for (const TypeDetailDef& def : GetTypeDetailDefs()) {
        Guarded([&] {
            // The literal detail combines two columns, while every other detail reads its own
            // column.
            info[def.detail] = def.detail == TypeDetail::Literal
                                    ? ConvertLiteralDetail(FieldValue(fields, "LITERAL_PREFIX"),
                                                           FieldValue(fields, "LITERAL_SUFFIX"))
                                    : ConvertTypeDetail(def.detail, FieldValue(fields, def.column));
        });
    }
    // Cleared first, so that an unreadable TYPE_NAME gives an empty key rather than the caller's
    // earlier value.
    key.clear();
    Guarded([&] { key = VariantToText(FieldValue(fields, "TYPE_NAME")); });
    return info;
}

wxString PropertyText(ado::Connection& connection, const char* name, bool asString)
{
    wxString text;
    Guarded([&] {
        const _variant_t value = connection.GetProperties()->GetItem(std::string(name))->GetValue();
        text = asString ? wxString::FromUTF8(value.ToString()) : VariantToText(value);
    });
    return text;
}

wxString UpperAscii(const wxString& text)
{
    wxString upper = text;
    // Only ASCII letters change: "int4" becomes "INT4", and letters outside ASCII stay as they
    // are.
    for (auto it = upper.begin(); it != upper.end(); ++it) {
        const wxUniChar c = *it;
        if (c >= 'a' && c <= 'z')
            *it = wxUniChar(c.GetValue() - 'a' + 'A');
    }
    return upper;
}

} // namespace

void LoadProviderTypes(ado::Connection& connection, ProviderTypeMap& map)
{
    ado::RecordsetPtr rs = connection.OpenSchema(ado::adSchemaProviderTypes);
    // A fresh recordset at BOF has no rows, and the map is left untouched.
    if (rs->IsBOF())
        return;
    const ado::FieldsPtr fields = rs->GetFields();
    while (!rs->IsEOF()) {
        wxString key;
        ProviderTypeInfo info = ReadRow(*fields, key);
        // emplace keeps the first row of any repeated name: of two rows named "INT", only the
        // first is stored.
        map.emplace(key, std::move(info));
        rs->MoveNext();
    }
}

ProviderTypesHeader ReadReportHeader(ado::Connection& connection)
{
    ProviderTypesHeader h;
    h.providerName = PropertyText(connection, "Provider Name", true);
    h.providerVersion = PropertyText(connection, "Provider Version", true);
    h.driverName = PropertyText(connection, "Driver Name", true);
    h.driverVersion = PropertyText(connection, "Driver Version", false);
    // The DBMS name is upper-cased, so it also reaches the file name upper-cased.
    h.dbmsName = UpperAscii(PropertyText(connection, "DBMS Name", false));
    h.dbmsVersion = PropertyText(connection, "DBMS Version", false);
    Guarded([&] { h.adoVersion = wxString::FromUTF8(connection.GetVersion()); });
    return h;
}

wxString MakeReportIdentifier(const ProviderTypesHeader& header)
{
    wxString provider = header.providerName;
    provider.Trim(true).Trim(false);
    wxString dbms = header.dbmsName;
    dbms.Trim(true).Trim(false);
    const int dot = provider.Find('.');
    // Only the provider name's part before its first dot is used. For example, " ABC.1 " with DBMS
    // "XYZ" gives "ABC_XYZ", and a provider with no dot gives "_XYZ".
    return (dot == wxNOT_FOUND ? wxString() : provider.Left(dot)) + "_" + dbms;
}

wxString GetDefaultFileName(const wxString& identifier)
{
    const wxString name = "[" + MakeIdentifierName(identifier) + "_Types]";
    // Every character is a letter, digit, "_" or bracket, so only the length can make the
    // name unusable.
    if (name.utf8_str().length() + 4 <= NAME_MAX)
        return name;
    return "[" + MakeUniqueName() + "_Types]";
}

std::string FormatProviderTypesReport(const ProviderTypesHeader& h, const ProviderTypeMap& map)
{
    auto u = [](const wxString& s) { return s.utf8_string(); };
    std::string out = "Provider Types\n--------------\n";
    // The labels are padded so that their colons line up.
    out += fmt::format(" Provider Name: {} {}\n", u(h.providerName), u(h.providerVersion));
    out += fmt::format("   Driver Name: {} {}\n", u(h.driverName), u(h.driverVersion));
    out += fmt::format("     DBMS Name: {} {}\n", u(h.dbmsName), u(h.dbmsVersion));
    out += fmt::format("   ADO Version: {}\n\n", u(h.adoVersion));
    // Types follow map order, and each detail follows the TypeDetail order of the definitions.
    for (const auto& [name, info] : map) {
        const std::string typeName = u(name);
        // The underline has as many dashes as the name has UTF-8 bytes: "INT" gets "---".
        out += typeName + "\n" + std::string(typeName.size(), '-') + "\n";
        for (const TypeDetailDef& def : GetTypeDetailDefs())
            out += fmt::format("{}: {}\n", def.reportLabel, u(info[def.detail]));
        out += "\n";
    }
    return out;
}

void WriteProviderTypesReport(const wxString& path, const ProviderTypesHeader& header, const ProviderTypeMap& map)
{
    WriteTextReport(path, FormatProviderTypesReport(header, map));
}
