/*
 * Builds the row-limited SELECT the schema pane writes, in the form the dialect flags choose, and
 * prepares the text that goes into the editor. FromConnection turns a connection's flags into a
 * CSelectDialect. BuildRowLimitedSelect reads that dialect and, on a T-SQL connection, passes its
 * result through WrapSetRowcount. ComposeEditorAppend lays out the text and its selection, while
 * StatementSplitsIntoBatches and SplittingStatementRefusal let the caller refuse a statement the
 * batch splitter would cut.
 */
#include "SelectStatement.h"

#include "common/IdentifierText.h"
#include "querycore/BatchSplitter.h"
#include "querycore/ConnectionInfo.h"

CSelectDialect CSelectDialect::FromConnection(const CConnectionInfo& connection, const wxString& connectionString)
{
    CSelectDialect d;
    // Each flag is compared with zero, so any nonzero field value counts as set.
    d.oracle = connection.m_bOracle != 0;
    d.db2 = connection.m_bDb2 != 0;
    d.jet = connection.m_bJet != 0;
    d.foxPro = connection.m_bFoxPro != 0;
    d.mySql = connection.m_bMySql != 0;
    d.tSql = connection.m_bTSql != 0;
    d.dbmsNameUpper = connection.m_strDbmsNameUpper;
    d.connectionString = connectionString;
    return d;
}

wxString BuildRowLimitedSelect(const CSelectDialect& d, const wxString& name, const wxString& cols, bool columnNode,
                               int rows)
{
    // base stays unchanged because the INFORMIX branch rebuilds sql from it when no rows are
    // asked.
    const wxString base = "SELECT " + cols + " FROM " + name;
    wxString sql = base;
    // Only the first matching branch applies, and rows -1 adds nothing. A dialect that no branch
    // matches gets a clause only for rows 0, and then only for a column node or a connection
    // string without the provider text tested below. Positive counts there are limited only by the
    // SET ROWCOUNT wrap.
    if (rows != kAllRows) {
        if (d.oracle) {
            // ROWNUM counts from 1, so rows 10 gives ROWNUM < 11, and rows 0 gives ROWNUM < 1,
            // which no row meets.
            sql += wxString::Format(" WHERE ROWNUM < %d", rows > 0 ? rows + 1 : 1);
        } else if (d.db2) {
            sql += rows > 0 ? wxString::Format(" FETCH FIRST %d ROWS ONLY", rows) : wxString(" WHERE 1 = 2");
        } else if (d.jet || d.foxPro) {
            if (rows > 0) {
                // TOP must follow SELECT, so the statement is rebuilt rather than appended to:
                // rows 5 gives "SELECT TOP 5 cols FROM name".
                sql = "SELECT TOP" + wxString::Format(" %d ", rows) + cols + " FROM " + name;
                if (d.foxPro)
                    sql += " ORDER BY 1";
            } else {
                sql += " WHERE 1 = 2";
            }
        } else if (d.dbmsNameUpper.IsSameAs("INFORMIX", false)) {
            sql = rows > 0 ? "SELECT FIRST" + wxString::Format(" %d ", rows) + cols + " FROM " + name
                           : base + " WHERE 1 = 2";
        } else if (d.mySql) {
            // The trailing space this format leaves is removed by the trim below.
            sql += wxString::Format(" LIMIT %d ", rows > 0 ? rows : 0);
        } else if (rows == 0 && (columnNode || !d.connectionString.Contains("Provider=MSOLAP"))) {
            sql += " WHERE 1 = 2";
        }
    }
    sql.Trim(true).Trim(false);
    if (d.tSql)
        WrapSetRowcount(sql, rows);
    return sql;
}

void WrapSetRowcount(wxString& sql, int rows)
{
    // Rows 0 leaves sql as it is. Rows 3 gives "SET ROWCOUNT 3\n" + sql + "\nSET ROWCOUNT 0", so
    // the limit is reset after the statement.
    if (rows == kAllRows)
        sql = "SET ROWCOUNT 0\n" + sql;
    else if (rows >= 1)
        sql = wxString::Format("SET ROWCOUNT %d\n", rows) + sql + "\nSET ROWCOUNT 0";
}

wxString SaveAsFileName(const wxString& objectName, const wxString& quotePrefix, const wxString& quoteSuffix)
{
    wxString name = objectName;
    // Every occurrence is removed, not just those at the ends; empty quote strings are skipped.
    if (!quotePrefix.empty())
        name.Replace(quotePrefix, "");
    if (!quoteSuffix.empty())
        name.Replace(quoteSuffix, "");
    return MakeIdentifierName(name);
}

CEditorAppend ComposeEditorAppend(const wxString& sql, bool editorHasText, bool terminate, const wxString& separator,
                                  const wxString& lineEnd)
{
    CEditorAppend append;
    // Two line ends leave a blank line between the existing text and the statement.
    if (editorHasText)
        append.text = lineEnd + lineEnd;
    // selectFrom is taken before the statement is added and selectTo after its ";", so the
    // separator line stays outside the selection. With text present, lineEnd "\n", sql "SELECT 1"
    // and terminate true, the result is 2 to 11.
    append.selectFrom = append.text.length();
    append.batch = sql;
    if (terminate)
        append.batch += ";";
    append.text += append.batch;
    append.selectTo = append.text.length();
    if (!separator.empty())
        append.text += lineEnd + separator;
    return append;
}

bool StatementSplitsIntoBatches(const wxString& sql, bool terminate, const wxString& separator)
{
    const wxString statement = terminate ? sql + ";" : sql;
    // Both strings are passed to the splitter as UTF-8; more than one batch means a separator line
    // sits inside the statement.
    return BatchSplitter(separator.utf8_string()).Split(statement.utf8_string()).size() > 1;
}

wxString SplittingStatementRefusal(const wxString& separator)
{
    return "A name in this statement holds a line that reads as the batch separator \"" + separator +
           "\": run from the editor, the statement would be cut there into separate batches.\n\n"
           "Nothing was added to the query. Rename the object, or write the statement yourself.";
}
