/*
 * Implements the Command on an ODBC connection. The setters check their arguments and keep the
 * connection, text, time-out and row limit, which Execute hands to OdbcRecordset::Run.
 * GetProperties returns a list built by a callback that holds the command only weakly.
 * ReadProperties reads a fresh statement's properties and then swaps in two entries whose reads
 * and writes go back through the command's own fields and setters. Command::Create is the only
 * place the concrete type is made.
 */
#include "OdbcCommand.h"

#include "OdbcRecordset.h"
#include "StatementProperties.h"

#include <algorithm>

namespace ado::detail {

namespace {

constexpr const char* kInvalidConnectionText =
    "The connection cannot be used to perform this operation. It is either closed or invalid in this context.";

} // namespace

// A null connection detaches the command. Anything that is not an open OdbcConnection is refused,
// and the attached connection is left as it was. Its Errors are filled only when the cast found an
// OdbcConnection.
void OdbcCommand::PutActiveConnection(const ConnectionPtr& connection)
{
    if (!connection) {
        m_connection.reset();
        return;
    }
    auto odbc = std::dynamic_pointer_cast<OdbcConnection>(connection);
    if (!odbc || !odbc->IsOpen())
        ThrowAdo(adErrInvalidConnection, kInvalidConnectionText, odbc ? &odbc->ErrorCollection() : nullptr);
    m_connection = std::move(odbc);
}

// Zero is accepted. Only negative values are refused, and in that case the stored time-out is
// kept.
void OdbcCommand::PutCommandTimeout(long seconds)
{
    if (seconds < 0)
        ThrowAdo(adErrInvalidArgument, kBadArgumentsText, m_connection ? &m_connection->ErrorCollection() : nullptr);
    m_timeout = seconds;
}

void OdbcCommand::PutMaxRows(long rows)
{
    if (rows < 0)
        ThrowAdo(adErrInvalidArgument, kBadArgumentsText, m_connection ? &m_connection->ErrorCollection() : nullptr);
    m_maxRows = rows;
}

// The open check is made again here, because a connection that was open when it was attached may
// have been closed since. The command's own time-out and row limit go with the text.
RecordsetPtr OdbcCommand::Execute(_variant_t* recordsAffected, long options)
{
    if (!m_connection || !m_connection->IsOpen())
        ThrowAdo(adErrInvalidConnection, kInvalidConnectionText, m_connection ? &m_connection->ErrorCollection() : nullptr);
    return OdbcRecordset::Run(m_connection, m_text, options, recordsAffected, m_timeout, m_maxRows);
}

PropertiesPtr OdbcCommand::GetProperties() const
{
    // shared_from_this requires the command to be owned by a shared_ptr, which Create provides.
    auto self = std::static_pointer_cast<const OdbcCommand>(shared_from_this());
    // The callback captures a weak pointer, so the property list never keeps the command alive.
    // Once the command is gone, the list reads as empty.
    return std::make_shared<PropertyList>([weak = std::weak_ptr<const OdbcCommand>(self)] {
        auto command = weak.lock();
        return command ? command->ReadProperties() : std::vector<PropertyEntry>{};
    });
}

std::vector<PropertyEntry> OdbcCommand::ReadProperties() const
{
    // A command with no open connection reports no properties at all, not even its own two
    // entries.
    if (!m_connection || !m_connection->IsOpen())
        return {};
    // This statement exists only to read the properties a new statement has, and it is freed right
    // after.
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_connection->Handle(), &h)))
        ThrowOdbc(SQL_HANDLE_DBC, m_connection->Handle(), &m_connection->ErrorCollection());
    std::vector<PropertyEntry> list = ReadRowsetProperties(m_connection->Handle(), h);
    SQLFreeHandle(SQL_HANDLE_STMT, h);

    // What the command sets on its statements, rather than a new statement's defaults.
    auto self = std::const_pointer_cast<OdbcCommand>(std::static_pointer_cast<const OdbcCommand>(shared_from_this()));
    std::weak_ptr<OdbcCommand> weak = self;
    // For each of the two entries: read the command field through the member pointer, and write
    // through the setter so the setter's checks still apply. For example, writing -3 to "Maximum
    // Rows" calls PutMaxRows, which throws an invalid-argument error. An entry of the same name is
    // replaced. Otherwise the entry is inserted at its sorted place by name, which keeps order
    // only if ReadRowsetProperties returned the list sorted.
    auto own = [&](const char* name, long OdbcCommand::*member, void (OdbcCommand::*put)(long)) {
        PropertyEntry entry;
        entry.name = name;
        entry.type = adInteger;
        entry.attributes = adPropOptional | adPropRead | adPropWrite;
        entry.get = [weak, member] {
            auto command = weak.lock();
            if (!command)
                ThrowAdo(adErrObjectNotSet, "Object is no longer valid.");
            return _variant_t(static_cast<int32_t>((*command).*member));
        };
        entry.put = [weak, put](const _variant_t& value) {
            auto command = weak.lock();
            if (!command)
                ThrowAdo(adErrObjectNotSet, "Object is no longer valid.");
            ((*command).*put)(value.ToLong());
        };
        auto it = std::find_if(list.begin(), list.end(), [&](const PropertyEntry& e) { return e.name == name; });
        if (it != list.end())
            *it = std::move(entry);
        else
            list.insert(std::upper_bound(list.begin(), list.end(), entry,
                                         [](const PropertyEntry& a, const PropertyEntry& b) { return a.name < b.name; }),
                        std::move(entry));
    };
    own("Command Time Out", &OdbcCommand::m_timeout, &OdbcCommand::PutCommandTimeout);
    own("Maximum Rows", &OdbcCommand::m_maxRows, &OdbcCommand::PutMaxRows);
    return list;
}

} // namespace ado::detail

namespace ado {

// The connection starts unset, the time-out at 30 and the row limit at 0.
CommandPtr Command::Create()
{
    return std::make_shared<detail::OdbcCommand>();
}

} // namespace ado
