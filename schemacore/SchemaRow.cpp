/*
 * Implements CSchemaRow's reads. Columns are found by name once and cached with their index.
 * Values come straight from a MemoryRecordset by reference when the rowset is one, otherwise
 * through GetCollect. Every value becomes text through AssignValueText. RepeatedText keeps each
 * column's last text, so a value equal to the previous row's is not converted again. ForEachRow
 * turns the two ways a CatalogReader delivers rows into one per-row callback.
 */
#include "SchemaRow.h"

#include "common/ValueText.h"

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>

namespace {

// Catalog texts are nearly all ASCII: widened in place, without the converter's own buffer. A
// schema search reads some of them for every column of thousands of tables.
void AssignUtf8(const char* text, size_t length, wxString& out)
{
    // A stack buffer of 128 wide characters. A longer text, or one with any byte of 0x80 or above,
    // goes through FromUTF8 instead. Example: "Orders", 6 ASCII bytes, is widened byte by byte.
    wchar_t wide[128];
    if (length <= std::size(wide) &&
        std::all_of(text, text + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::copy(text, text + length, wide);
        out.assign(wide, length);
        return;
    }
    out = wxString::FromUTF8(text, length);
}

template <typename Integer>
void AssignDecimal(Integer value, wxString& out)
{
    // 24 characters hold the longest 64-bit decimal (20 characters with a sign), so to_chars
    // cannot run out of room.
    char digits[24];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    AssignUtf8(digits, static_cast<size_t>(end - digits), out);
}

} // namespace

_variant_t RestrictionText(const wxString& text)
{
    // An empty text becomes an empty variant, meaning no restriction, not a restriction to "".
    return text.empty() ? _variant_t() : _variant_t(text.utf8_string());
}

void CSchemaRow::ForEachRow(const CatalogReader& reader, ado::SchemaEnum schema,
                            const std::vector<_variant_t>& restrictions, const std::function<void(CSchemaRow&)>& onRow)
{
    // The first handed row creates one wrapper that every later handed row reuses, so its column
    // cache persists. When the reader hands rows and returns no rowset, the work is done after the
    // call.
    std::optional<CSchemaRow> handed;
    ado::RecordsetPtr rowset = reader(schema, restrictions, [&](const ado::RecordsetPtr& row) {
        if (!handed)
            handed.emplace(row);
        onRow(*handed);
    });
    if (!rowset)
        return;
    CSchemaRow row(std::move(rowset));
    if (row.IsEmpty())
        return;
    for (; !row.AtEnd(); row.MoveNext())
        onRow(row);
}

size_t CSchemaRow::RowCountHint() const
{
    // Only an in-memory rowset reports its count here; any other rowset gives 0.
    return m_pMemory ? static_cast<size_t>(m_pMemory->GetRecordCount()) : 0;
}

// The lookup runs in three steps: the same pointer, then a cached name that differs only in case,
// then a new lookup that is cached. Because the caller's pointer is stored, column names must
// outlive the row.
CSchemaRow::Column& CSchemaRow::Find(const char* column)
{
    // Callers name columns with literals: the same pointer finds the same column.
    for (Column& c : m_columns) {
        if (c.name == column)
            return c;
    }
    for (Column& c : m_columns) {
        if (strcasecmp(c.name, column) == 0)
            return c;
    }
    // An in-memory rowset finds the index itself; other rowsets are scanned field by field, case
    // ignored.
    if (m_pMemory) {
        const long index = m_pMemory->ColumnIndex(column);
        if (index >= 0)
            return m_columns.emplace_back(Column{column, index, {}, {}, false});
    }
    ado::FieldsPtr fields = m_recordset->GetFields();
    const long count = fields->GetCount();
    long index = 0;
    while (index < count && strcasecmp(fields->GetItem(index)->GetName().c_str(), column) != 0)
        ++index;
    if (index == count)
        fields->GetItem(column); // the layer's error for a column the rowset lacks
    return m_columns.emplace_back(Column{column, index, {}, {}, false});
}

wxString CSchemaRow::Text(long index) const
{
    wxString text;
    // An in-memory rowset is read by reference; otherwise GetCollect returns a copy of the value.
    if (m_pMemory)
        AssignValueText(m_pMemory->GetValueRef(index), text);
    else
        AssignValueText(Value(index), text);
    return text;
}

void CSchemaRow::ReadText(const char* column, wxString& out)
{
    const long index = IndexOf(column);
    if (m_pMemory)
        AssignValueText(m_pMemory->GetValueRef(index), out);
    else
        AssignValueText(Value(index), out);
}

wxString CSchemaRow::RepeatedText(const char* column)
{
    Column& c = Find(column);
    // Only a string value in an in-memory rowset goes through the column's cache. Other values are
    // converted on every call, and the cached text is returned as a copy.
    if (!m_pMemory)
        return Text(c.index);
    const _variant_t& value = m_pMemory->GetValueRef(c.index);
    if (value.vt != VT_BSTR)
        return ValueText(value);
    bool changed = false;
    return RepeatedText(column, changed);
}

const wxString& CSchemaRow::RepeatedText(const char* column, bool& changed)
{
    Column& c = Find(column);
    const _variant_t* memoryValue = m_pMemory ? &m_pMemory->GetValueRef(c.index) : nullptr;
    if (memoryValue && memoryValue->vt == VT_BSTR) {
        // A conversion is needed on the first read, after a text that came from a non-string
        // value, or when the bytes differ. Example: schema "sales" on two rows in a row: the
        // second read finds equal bytes, skips AssignUtf8 and reports false.
        changed = !c.converted || !c.fromUtf8 || c.utf8 != memoryValue->str;
        if (changed) {
            c.utf8 = memoryValue->str;
            AssignUtf8(memoryValue->str.data(), memoryValue->str.size(), c.text);
            c.fromUtf8 = true;
        }
    } else {
        // Non-string values convert every time; changed then comes from comparing the texts.
        wxString text = memoryValue ? ValueText(*memoryValue) : Text(c.index);
        changed = !c.converted || text != c.text;
        c.text = std::move(text);
        c.fromUtf8 = false;
    }
    c.converted = true;
    return c.text;
}

long CSchemaRow::Integer(const char* column)
{
    const long index = IndexOf(column);
    if (m_pMemory) {
        const _variant_t& value = m_pMemory->GetValueRef(index);
        // NULL and EMPTY are caught before ToLong and read as 0.
        return value.IsNull() || value.IsEmpty() ? 0 : value.ToLong();
    }
    const _variant_t value = Value(index);
    return value.IsNull() || value.IsEmpty() ? 0 : value.ToLong();
}

wxString CSchemaRow::ValueText(const _variant_t& value)
{
    wxString text;
    AssignValueText(value, text);
    return text;
}

bool CSchemaRow::AssignIntegerText(const _variant_t& value, wxString& out)
{
    // Each integer type goes to AssignDecimal at its own width and signedness, so an unsigned
    // 64-bit value prints in full, without a sign.
    switch (value.vt) {
    case VT_I2: AssignDecimal(value.num.iVal, out); return true;
    case VT_UI2: AssignDecimal(value.num.uiVal, out); return true;
    case VT_I4:
    case VT_INT: AssignDecimal(value.num.lVal, out); return true;
    case VT_UI4:
    case VT_UINT: AssignDecimal(value.num.ulVal, out); return true;
    case VT_I8: AssignDecimal(value.num.llVal, out); return true;
    case VT_UI8: AssignDecimal(value.num.ullVal, out); return true;
    default: return false;
    }
}

void CSchemaRow::AssignValueText(const _variant_t& value, wxString& out)
{
    if (AssignIntegerText(value, out))
        return;
    switch (value.vt) {
    case VT_BSTR: AssignUtf8(value.str.data(), value.str.size(), out); return;
    case VT_EMPTY:
    case VT_NULL: out.clear(); return;
    // Any value other than VARIANT_FALSE counts as true and gives "1".
    case VT_BOOL: out = value.num.boolVal == VARIANT_FALSE ? wxS("0") : wxS("1"); return;
    // Sizes and counts come as unsigned or wide integers; the general value text would show
    // their type name where a number is expected.
    case VT_I1:
    case VT_UI1: out = wxString::FromUTF8(value.ToString()); return;
    // All remaining types, such as dates and floating-point numbers, take the shared
    // VariantToText.
    default: out = VariantToText(value); return;
    }
}
