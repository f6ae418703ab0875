// Reading one schema rowset row by row: fields by column name (looked up once, on first use)
// and their values as the texts the schema browser shows. Folders of many thousands of objects
// are read this way, so values are read without copies where the rowset allows, and texts that
// repeat from row to row (catalog, schema, type) are converted once. Errors of the data layer
// pass through as _com_error, among them a column the rowset lacks.
#pragma once

#include "SchemaHost.h"

#include "ado/Ado.h"
#include "ado/MemoryRecordset.h"

#include <wx/string.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A restriction: no restriction for an empty text, else the text.
_variant_t RestrictionText(const wxString& text);

class CSchemaRow {
public:
    explicit CSchemaRow(ado::RecordsetPtr recordset)
        : m_recordset(std::move(recordset)), m_pMemory(dynamic_cast<ado::MemoryRecordset*>(m_recordset.get()))
    {
    }

    // Reads a rowset through reader and calls onRow with each of its rows in turn: as they are
    // read, nothing kept, where the reader hands them over so, else from the rowset it returns.
    // The row is the same object throughout, so texts repeated from row to row convert once.
    // Failures of the read and of onRow pass through.
    static void ForEachRow(const CatalogReader& reader, ado::SchemaEnum schema,
                           const std::vector<_variant_t>& restrictions, const std::function<void(CSchemaRow&)>& onRow);

    const ado::RecordsetPtr& Recordset() const { return m_recordset; }
    bool IsEmpty() const { return m_recordset->IsBOF(); }
    bool AtEnd() const { return m_recordset->IsEOF(); }
    void MoveNext() { m_recordset->MoveNext(); }
    // The rowset's row count when it knows it, else 0: room to reserve.
    size_t RowCountHint() const;

    _variant_t Value(const char* column) { return Value(IndexOf(column)); }
    _variant_t Value(long index) const { return m_recordset->GetCollect(index); }
    // The value's text: NULL and EMPTY give "", booleans "1" or "0", numbers their decimal text.
    wxString Text(const char* column) { return Text(IndexOf(column)); }
    wxString Text(long index) const;
    // The same text written into out, reusing its room.
    void ReadText(const char* column, wxString& out);
    // The same for a column whose value mostly repeats the previous row's.
    wxString RepeatedText(const char* column);
    // The same without a copy, valid until the column is next read this way; changed tells
    // whether the text differs from the one read last (true at the first read).
    const wxString& RepeatedText(const char* column, bool& changed);
    // The value read as an integer; NULL counts as 0.
    long Integer(const char* column);

    static wxString ValueText(const _variant_t& value);
    static void AssignValueText(const _variant_t& value, wxString& out);
    // An integer's decimal text into out; false (out unchanged) for a value of another type.
    static bool AssignIntegerText(const _variant_t& value, wxString& out);

private:
    struct Column {
        const char* name;
        long index;
        // The last text converted, for RepeatedText.
        std::string utf8;
        wxString text;
        bool converted;
        // text was converted from utf8 (not from a value of another type).
        bool fromUtf8 = false;
    };
    Column& Find(const char* column);
    long IndexOf(const char* column) { return Find(column).index; }

    ado::RecordsetPtr m_recordset;
    // The layer's schema rowsets are held in memory: their values are read without copies.
    const ado::MemoryRecordset* m_pMemory;
    // A deque: the texts RepeatedText hands out stay in place while other columns are added.
    std::deque<Column> m_columns;
};
