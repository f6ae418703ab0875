// The Command of the layer: command text, time-out and row limit for statements run on one
// connection, and the properties such a statement has.
//
// Threads: one thread at a time, as the Connection. Errors: _com_error, provider errors in the
// active connection's Errors.
#pragma once

#include "OdbcConnection.h"
#include "PropertyList.h"

#include <memory>
#include <string>

namespace ado::detail {

class OdbcCommand final : public Command {
public:
    void PutActiveConnection(const ConnectionPtr& connection) override;
    ConnectionPtr GetActiveConnection() const override { return m_connection; }
    std::string GetCommandText() const override { return m_text; }
    void PutCommandText(const std::string& text) override { m_text = text; }
    long GetCommandTimeout() const override { return m_timeout; }
    void PutCommandTimeout(long seconds) override;

    RecordsetPtr Execute(_variant_t* recordsAffected, long options) override;
    PropertiesPtr GetProperties() const override;

private:
    void PutMaxRows(long rows);
    // The properties of a new statement of the active connection, with the command's own
    // time-out and row limit.
    std::vector<PropertyEntry> ReadProperties() const;

    std::shared_ptr<OdbcConnection> m_connection;
    std::string m_text;
    long m_timeout = 30;
    long m_maxRows = 0;
};

} // namespace ado::detail
