/*
 * Stands in for a query window's host in the schema tree model's tests, and builds the model over
 * an in-memory tree. Open must run before any real schema read, because OpenSchema and the catalog
 * reader use the connection it creates. FailColumnsOf swaps in a scripted OpenSchema that the
 * catalog reader also goes through. Every schema request, direct or streamed, is appended to
 * m_calls before it runs. On the fixture side, Build makes the model and hooks it to the tree, and
 * Expand and Select then drive the tree by label paths.
 */
#include "SchemaTestHost.h"

#include "common/ErrorText.h"
#include "tests/support/TestDatabases.h"

#include <gtest/gtest.h>

void CTestSchemaHost::Open(const std::string& connectionString)
{
    m_connection.m_pConnection = ado::Connection::Create();
    m_connection.m_pConnection->Open(connectionString);
    m_connection.m_pRecordset = ado::Recordset::Create();
    // ASSERT_TRUE returns from Open on failure, so the quote strings keep their default double
    // quotes and the connection string stays empty.
    ASSERT_TRUE(m_connection.ReadConnectionInfo());
    m_strQuotePrefix = m_connection.m_strQuotePrefix;
    m_strQuoteSuffix = m_connection.m_strQuoteSuffix;
    m_strConnectionString = wxString::FromUTF8(m_connection.m_pConnection->GetConnectionString());
}

void CTestSchemaHost::FailColumnsOf(const std::string& table, const wxString& errorsText)
{
    // The table is captured by copy, so the caller's string need not outlive the call; every other
    // schema, and column reads of other tables, pass through to the real connection.
    m_openSchema = [this, table](ado::SchemaEnum schema, const std::vector<_variant_t>& restrictions) {
        // A read of every table's columns takes this one's along, and fails too.
        if (schema == ado::adSchemaColumns && restrictions.size() > 2 &&
            (restrictions[2].vt == VT_EMPTY || restrictions[2].ToString() == table))
            throw _com_error(E_FAIL);
        return m_connection.m_pConnection->OpenSchema(schema, restrictions);
    };
    // GetProviderErrorsText returns this text from now on instead of asking the provider.
    m_strErrorsText = errorsText;
}

ado::RecordsetPtr CTestSchemaHost::OpenSchema(ado::SchemaEnum schema, const std::vector<_variant_t>& restrictions)
{
    // The call is recorded before it is dispatched, so requests that throw also show up in
    // m_calls.
    m_calls.push_back({schema, restrictions});
    if (m_openSchema)
        return m_openSchema(schema, restrictions);
    // Without Open there is no connection, and the read fails with E_POINTER instead of
    // dereferencing null.
    if (!m_connection.m_pConnection)
        throw _com_error(E_POINTER);
    return m_connection.m_pConnection->OpenSchema(schema, restrictions);
}

CatalogReader CTestSchemaHost::GetCatalogReader()
{
    return [this](ado::SchemaEnum schema, const std::vector<_variant_t>& restrictions,
                  const ado::SchemaRowHandler& onRow) -> ado::RecordsetPtr {
        // Without a row callback, with a scripted answer, or with no connection, the reader
        // behaves as OpenSchema, which records the call and returns a recordset; a script set by
        // FailColumnsOf therefore also covers streamed reads.
        if (!onRow || m_openSchema || !m_connection.m_pConnection)
            return OpenSchema(schema, restrictions);
        // Recorded here because this path bypasses OpenSchema.
        m_calls.push_back({schema, restrictions});
        // The rows are streamed to onRow and no recordset is returned, so callers must not expect
        // one when they passed a handler.
        if (!m_onRowRead) {
            m_connection.m_pConnection->ReadSchema(schema, restrictions, onRow);
            return nullptr;
        }
        // The test's hook sees each row before the model's handler does.
        m_connection.m_pConnection->ReadSchema(schema, restrictions, [&](const ado::RecordsetPtr& row) {
            m_onRowRead(schema, row);
            onRow(row);
        });
        return nullptr;
    };
}

wxString CTestSchemaHost::GetProviderErrorsText()
{
    // An errors text set by the test takes precedence over the provider's.
    if (!m_strErrorsText.empty() || !m_connection.m_pConnection)
        return m_strErrorsText;
    return ::GetProviderErrorsText(m_connection.m_pConnection.get());
}

// The settings go to a fresh temporary file, so tests never share settings; m_store is declared
// before m_host, so it exists when the host's connection is given it.
CModelFixture::CModelFixture()
    : m_store(std::make_unique<CSettingsStore>(wxString::FromUTF8(torvane::test::NewTempPath(".conf")))),
      m_host(*m_store), m_selection(m_tree, *this, CMultiSelectTree::Options{false, true, 4, 4})
{
}

CSchemaTreeModel& CModelFixture::Build()
{
    // Build is called after the test has written the settings the model reads in its constructor;
    // the tree then reports its events to the model.
    m_model = std::make_unique<CSchemaTreeModel>(m_tree, m_selection, m_host, *m_store);
    m_tree.SetListener(m_model.get());
    return *m_model;
}

TreeItem CModelFixture::Expand(const std::string& path)
{
    const TreeItem item = Find(m_tree, path);
    // EXPECT rather than ASSERT lets the test go on, and a missing path yields a null item that is
    // not expanded.
    EXPECT_TRUE(item) << path;
    if (item)
        m_tree.Expand(item);
    return item;
}

TreeItem CModelFixture::Select(const std::string& path)
{
    const TreeItem item = Find(m_tree, path);
    EXPECT_TRUE(item) << path;
    m_selection.SelectOnly(item);
    return item;
}
