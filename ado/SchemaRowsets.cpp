/*
 * Maps a schema rowset request to the matching SchemaReader method. Each call builds one reader
 * from the connection, driver traits and facts, error list, restrictions and optional row handler.
 * Each listed SchemaEnum value picks exactly one reader call.
 */
#include "SchemaRowsets.h"

#include "SchemaReader.h"

namespace ado::detail {

RecordsetPtr OpenSchemaRowset(const ConnectionPtr& connection, SQLHDBC hdbc, const DriverTraits& traits,
                              const DriverFacts& facts, ErrorList& errors, SchemaEnum schema,
                              const std::vector<_variant_t>& restrictions, const SchemaRowHandler* onRow)
{
    schema::SchemaReader reader(connection, hdbc, traits, facts, errors, restrictions, onRow);
    switch (schema) {
    case adSchemaCatalogs: return reader.Catalogs();
    case adSchemaTables: return reader.Tables();
    case adSchemaColumns: return reader.Columns();
    case adSchemaPrimaryKeys: return reader.PrimaryKeys();
    case adSchemaForeignKeys: return reader.ForeignKeys();
    case adSchemaIndexes: return reader.Indexes();
    case adSchemaProcedures: return reader.Procedures();
    // Parameters and procedure columns both come from ProcedureColumns; only the flag tells the
    // two rowsets apart.
    case adSchemaProcedureParameters: return reader.ProcedureColumns(true);
    case adSchemaProcedureColumns: return reader.ProcedureColumns(false);
    case adSchemaTablePrivileges: return reader.TablePrivileges();
    case adSchemaColumnPrivileges: return reader.ColumnPrivileges();
    case adSchemaTableConstraints: return reader.TableConstraints();
    case adSchemaCheckConstraints: return reader.CheckConstraints();
    case adSchemaProviderTypes: return reader.ProviderTypes();
    case adSchemaDBInfoKeywords: return reader.Keywords();
    case adSchemaDBInfoLiterals: return reader.Literals();
    // Any schema value without a case here throws with the not-capable text and records it in
    // errors.
    default: ThrowAdo(adErrFeatureNotAvailable, kNotCapableText, &errors);
    }
}

} // namespace ado::detail
