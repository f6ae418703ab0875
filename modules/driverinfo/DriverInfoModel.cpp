/*
 * Fills and writes the Driver Information page's texts from SQLGetInfo answers. Fields gives each
 * field its label and info type in page order, and FetchInfo stores one display string per Field
 * in texts, turning coded answers into words and unanswered string fields into kNotReported.
 * WriteReport only reads those stored texts, so FetchInfo must have run on the same connection for
 * the report to hold values. Both do nothing when the source is not connected.
 */
#include "DriverInfoModel.h"

#include <sqlext.h>

#include <fmt/format.h>

namespace ferrow {

namespace {

// Turns a count of allowed connections or statements into text. No answer gives kNotReported, 0
// gives "No Limit", and any other number gives its decimal digits, so 16 gives "16".
std::string LimitText(const std::optional<uint16_t>& answer)
{
    if (!answer)
        return kNotReported;
    return *answer == 0 ? std::string("No Limit") : fmt::format("{}", *answer);
}

} // namespace

const std::array<DriverInfoModel::FieldDef, DriverInfoModel::FieldCount>& DriverInfoModel::Fields()
{
    // Built once, on the first call. The entries follow the enum's order, so Fields()[f].field is
    // f for each Field f. FetchInfo relies on this when it indexes by Field, and so do the page's
    // window ids and Render, which pair texts with windows by position.
    static const std::array<FieldDef, FieldCount> fields{{
        {DataSourceName, "Data Source Name:", SQL_DATA_SOURCE_NAME},
        {DatabaseName, "Database Name:", SQL_DATABASE_NAME},
        {UserName, "User Name:", SQL_USER_NAME},
        {ServerName, "Server Name:", SQL_SERVER_NAME},
        {DbmsName, "DBMS Name:", SQL_DBMS_NAME},
        {DbmsVersion, "DBMS Version:", SQL_DBMS_VER},
        {DriverName, "Driver Name:", SQL_DRIVER_NAME},
        {DriverVersion, "Driver Version:", SQL_DRIVER_VER},
        {DriverOdbcVersion, "Driver ODBC Version:", SQL_DRIVER_ODBC_VER},
        {OdbcVersion, "ODBC Version:", SQL_ODBC_VER},
        {ApiConformance, "ODBC API Conformance:", SQL_ODBC_API_CONFORMANCE},
        {SqlConformance, "ODBC SQL Conformance:", SQL_ODBC_SQL_CONFORMANCE},
        {SagConformance, "SAG Compliant:", SQL_ODBC_SAG_CLI_CONFORMANCE},
        {OptionalIef, "Optional IEF:", SQL_ODBC_SQL_OPT_IEF},
        {ActiveConnections, "Active Connections:", SQL_ACTIVE_CONNECTIONS},
        {ActiveStatements, "Active Statements:", SQL_ACTIVE_STATEMENTS},
        {MultipleResultSets, "Multiple Result Sets:", SQL_MULT_RESULT_SETS},
        {FileUsage, "File Usage:", SQL_FILE_USAGE},
        {ReadWriteStatus, "Read-Write Status:", SQL_DATA_SOURCE_READ_ONLY},
        {AccessibleProcedures, "Accessible Procedures:", SQL_ACCESSIBLE_PROCEDURES},
        {AccessibleTables, "Accessible Tables:", SQL_ACCESSIBLE_TABLES},
    }};
    return fields;
}

void DriverInfoModel::FetchInfo(InfoSource& source)
{
    // With no connection, texts keep what they had, which is empty strings if nothing was ever
    // fetched.
    if (!source.IsConnected())
        return;
    // Plain string answers. A driver that gives no answer gets kNotReported.
    auto text = [&](Field f) { return source.GetInfoString(Fields()[f].infoType).value_or(kNotReported); };
    // Only the ten plain string fields go through the info types in Fields(). The rest are set one
    // by one below, because each needs its own decoding.
    for (Field f : {DataSourceName, UserName, ServerName, DatabaseName, DbmsName, DbmsVersion, DriverName,
                    DriverVersion, DriverOdbcVersion, OdbcVersion})
        texts[f] = text(f);
    // SetCodedText maps the word answer through the code table, so an answer of 1 gives "Level 1".
    SetCodedText(texts[ApiConformance], source.GetInfoWord(SQL_ODBC_API_CONFORMANCE),
                 {{0, "Core"}, {1, "Level 1"}, {2, "Level 2"}});
    SetCodedText(texts[SqlConformance], source.GetInfoWord(SQL_ODBC_SQL_CONFORMANCE),
                 {{0, "Minimum"}, {1, "Core"}, {2, "Extended"}});
    SetCodedText(texts[SagConformance], source.GetInfoWord(SQL_ODBC_SAG_CLI_CONFORMANCE), {{0, "No"}, {1, "Yes"}});
    texts[OptionalIef] = GetInfoSupported(source, SQL_ODBC_SQL_OPT_IEF);
    texts[ActiveConnections] = LimitText(source.GetInfoWord(SQL_ACTIVE_CONNECTIONS));
    texts[ActiveStatements] = LimitText(source.GetInfoWord(SQL_ACTIVE_STATEMENTS));
    texts[MultipleResultSets] = GetInfoSupported(source, SQL_MULT_RESULT_SETS);
    SetCodedText(texts[FileUsage], source.GetInfoWord(SQL_FILE_USAGE),
                 {{0, "<n/a>, Driver not single-tier"}, {1, "Files are Tables"}, {2, "Files are Qualifiers"}});
    // The read-only answer is a "Y" or "N" string rather than a word, so it goes through a letter
    // table instead of a code table.
    SetLetterText(texts[ReadWriteStatus], source.GetInfoString(SQL_DATA_SOURCE_READ_ONLY),
                  {{"Y", "Data source is read-only"}, {"N", "Data source is read-write"}});
    texts[AccessibleProcedures] = GetInfoYesNo(source, SQL_ACCESSIBLE_PROCEDURES);
    texts[AccessibleTables] = GetInfoYesNo(source, SQL_ACCESSIBLE_TABLES);
}

void DriverInfoModel::WriteReport(InfoSource& source, std::string& out)
{
    // With no connection nothing is written, not even the section heading.
    if (!source.IsConnected())
        return;
    // The report is made from the stored texts alone. The source is used only to check for a
    // connection.
    const auto& t = texts;
    out += "Driver Info\n-----------\n";
    out += "     Data Source Name - " + t[DataSourceName] + "\n";
    out += "        Database Name - " + t[DatabaseName] + "\n";
    out += "            User Name - " + t[UserName] + "\n";
    out += "          Server Name - " + t[ServerName] + "\n";
    // Name and version share one line, both here and on the Driver line, as in "DBMS - name
    // version number".
    out += "                 DBMS - " + t[DbmsName] + " version " + t[DbmsVersion] + "\n";
    out += "               Driver - " + t[DriverName] + " version " + t[DriverVersion] + "\n";
    out += "     Driver ODBC Ver. - " + t[DriverOdbcVersion] + "\n";
    out += "         ODBC Version - " + t[OdbcVersion] + "\n";
    out += "      API Conformance - " + t[ApiConformance] + "\n";
    out += "      SQL Conformance - " + t[SqlConformance] + "\n";
    out += "  SAG CLI Conformance - " + t[SagConformance] + "\n";
    out += "     Optional SQL IEF - " + t[OptionalIef] + "\n";
    out += "   Active Connections - " + t[ActiveConnections] + "\n";
    out += "    Active Statements - " + t[ActiveStatements] + "\n";
    out += " Multiple Result Sets - " + t[MultipleResultSets] + "\n";
    out += "           File Usage - " + t[FileUsage] + "\n";
    out += "    Read/Write Status - " + t[ReadWriteStatus] + "\n";
    out += "Accessible Procedures - " + t[AccessibleProcedures] + "\n";
    out += "    Accessible Tables - " + t[AccessibleTables] + "\n\n";
}

} // namespace ferrow
