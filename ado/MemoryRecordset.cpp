/*
 * A forward-only, read-only recordset whose rows the layer builds in memory. The recordset, its
 * Fields and every Field share one State through shared_ptr, so a field made earlier sees the
 * current position and a later Close. Rows are appended row-major into blocks of a fixed number of
 * cells, and every read goes through State::Current, which checks that the recordset is open and
 * not at EOF. MaxRecords hides rows past its limit without dropping them.
 */
#include "MemoryRecordset.h"

#include "OdbcError.h"
#include "PropertyList.h"
#include "RecordsetPersistence.h"
#include "Unicode.h"

#include <strings.h>

#include <algorithm>
#include <iterator>

namespace ado {

namespace {

constexpr const char* kRecordsetSource = "ADODB.Recordset";
constexpr const char* kFieldsSource = "ADODB.Fields";
constexpr const char* kFieldSource = "ADODB.Field";

[[noreturn]] void ThrowClosed()
{
    detail::ThrowAdo(adErrObjectClosed, detail::kClosedText, nullptr, kRecordsetSource);
}

[[noreturn]] void ThrowNoCurrentRecord(const char* source)
{
    detail::ThrowAdo(adErrNoCurrentRecord, detail::kNoCurrentRecordText, nullptr, source);
}

[[noreturn]] void ThrowItemNotFound()
{
    detail::ThrowAdo(adErrItemNotFound, detail::kNotFoundText, nullptr, kFieldsSource);
}

// Only the listed types count as variable length; any other type, unknown ones included, is fixed.
bool IsFixedLength(DataTypeEnum type)
{
    switch (type) {
    case adVarChar: case adLongVarChar: case adVarWChar: case adLongVarWChar: case adBSTR:
    case adVarBinary: case adLongVarBinary: case adVarNumeric: case adVariant:
        return false;
    default:
        return true;
    }
}

bool IsLong(DataTypeEnum type)
{
    return type == adLongVarChar || type == adLongVarWChar || type == adLongVarBinary;
}

// Byte size of the fixed-size types, as DefinedSize reports it.
long FixedSize(DataTypeEnum type)
{
    switch (type) {
    case adTinyInt: case adUnsignedTinyInt: return 1;
    case adSmallInt: case adUnsignedSmallInt: case adBoolean: return 2;
    case adInteger: case adUnsignedInt: case adSingle: case adError: return 4;
    case adBigInt: case adUnsignedBigInt: case adDouble: case adCurrency: case adDate:
    case adFileTime: return 8;
    case adDBDate: return 6;
    case adDBTime: return 6;
    case adDBTimeStamp: return 16;
    case adGUID: case adVariant: return 16;
    case adDecimal: case adNumeric: return 19;
    default: return 0;
    }
}

// 255 marks a type that is not numeric.
unsigned char NumericPrecision(DataTypeEnum type)
{
    switch (type) {
    case adTinyInt: case adUnsignedTinyInt: return 3;
    case adSmallInt: case adUnsignedSmallInt: return 5;
    case adInteger: case adUnsignedInt: return 10;
    case adBigInt: return 19;
    case adUnsignedBigInt: return 20;
    case adSingle: return 7;
    case adDouble: return 15;
    case adCurrency: return 19;
    case adDecimal: case adNumeric: return 28;
    default: return 255;
    }
}

} // namespace

// Example: adInteger gives size 4, precision 10, scale 0, adFldFixed. A nullable adVarWChar of 50
// keeps 50, with precision and scale 255 and both null flags. adChar is fixed but has no
// FixedSize, so it keeps the caller's size.
MemoryColumn MemoryColumn::Of(std::string name, DataTypeEnum type, long definedSize, bool nullable)
{
    MemoryColumn c;
    c.name = std::move(name);
    c.type = type;
    c.definedSize = IsFixedLength(type) && FixedSize(type) > 0 ? FixedSize(type) : definedSize;
    c.precision = NumericPrecision(type);
    c.numericScale = c.precision == 255 ? 255 : 0;
    if (IsFixedLength(type))
        c.attributes |= adFldFixed;
    if (IsLong(type))
        c.attributes |= adFldLong;
    if (nullable)
        c.attributes |= adFldIsNullable | adFldMayBeNull;
    return c;
}

struct MemoryRecordset::State {
    std::vector<MemoryColumn> columns;
    // Rows after rows in blocks of a fixed size: schema rowsets add many short rows, and a
    // block per row would leave the heap strewn with small holes that slow every later
    // allocation, while one growing block would be copied and touched afresh at every growth
    // (a catalog's columns take hundreds of megabytes).
    std::vector<std::vector<_variant_t>> blocks;
    size_t rowCount = 0;
    ConnectionPtr connection;
    size_t position = 0;
    bool open = true;
    long cacheSize = 1;
    long maxRecords = 0;

    size_t VisibleRows() const
    {
        // Example: 10 rows with maxRecords 3 shows 3.
        return maxRecords > 0 ? std::min(rowCount, static_cast<size_t>(maxRecords)) : rowCount;
    }
    void RequireOpen() const
    {
        if (!open)
            ThrowClosed();
    }
    bool AtEOF() const { return position >= VisibleRows(); }
    const _variant_t& Current(size_t column) const
    {
        RequireOpen();
        if (AtEOF())
            ThrowNoCurrentRecord(kFieldSource);
        // Example: with 3 columns a block holds 5461 rows; position 6000 lies in block 1, at cell
        // 539 * 3 + column.
        return blocks[position / RowsPerBlock()][(position % RowsPerBlock()) * columns.size() + column];
    }
    // At least one row per block, even with more than kBlockCells columns; the inner max keeps a
    // recordset with no columns from dividing by zero.
    size_t RowsPerBlock() const { return std::max<size_t>(1, kBlockCells / std::max<size_t>(1, columns.size())); }
    // The room of the next row, at the end of the last block or of a new one.
    std::vector<_variant_t>& BlockForNextRow()
    {
        if (rowCount % RowsPerBlock() == 0) {
            // Reserving the whole block means appending its rows never reallocates it. With no
            // columns, every row gets an empty block of its own.
            blocks.emplace_back().reserve(RowsPerBlock() * columns.size());
        }
        return blocks.back();
    }
    static constexpr size_t kBlockCells = 16384;
};

namespace {

class MemoryField final : public Field {
public:
    MemoryField(std::shared_ptr<MemoryRecordset::State> state, size_t index)
        : m_state(std::move(state)), m_index(index)
    {
    }

    std::string GetName() const override { return Column().name; }
    DataTypeEnum GetType() const override { return Column().type; }
    long GetDefinedSize() const override { return Column().definedSize; }
    unsigned char GetPrecision() const override { return Column().precision; }
    unsigned char GetNumericScale() const override { return Column().numericScale; }
    long GetAttributes() const override { return Column().attributes; }

    // -1 for null or empty; a string's length in UTF-16 code units; a byte array's length in
    // bytes; otherwise the column's defined size.
    long GetActualSize() const override
    {
        const _variant_t& v = m_state->Current(m_index);
        switch (v.vt) {
        case VT_NULL: case VT_EMPTY: return -1;
        case VT_BSTR: return static_cast<long>(detail::ToWide(v.str).size());
        case VT_ARRAY | VT_UI1: return static_cast<long>(v.bytes.size());
        default: return Column().definedSize;
        }
    }

    _variant_t GetValue() const override { return m_state->Current(m_index); }

    // A column the layer made has no table or driver behind it to describe.
    PropertiesPtr GetProperties() const override
    {
        m_state->RequireOpen();
        // An empty list, made afresh at each call.
        return std::make_shared<detail::PropertyList>([] { return std::vector<detail::PropertyEntry>{}; });
    }

private:
    const MemoryColumn& Column() const
    {
        // Each column read checks open, so a field kept past Close throws the closed error.
        m_state->RequireOpen();
        return m_state->columns[m_index];
    }

    std::shared_ptr<MemoryRecordset::State> m_state;
    size_t m_index;
};

class MemoryFields final : public Fields {
public:
    explicit MemoryFields(std::shared_ptr<MemoryRecordset::State> state) : m_state(std::move(state)) {}

    long GetCount() const override
    {
        m_state->RequireOpen();
        return static_cast<long>(m_state->columns.size());
    }

    FieldPtr GetItem(long index) const override
    {
        m_state->RequireOpen();
        if (index < 0 || static_cast<size_t>(index) >= m_state->columns.size())
            ThrowItemNotFound();
        return std::make_shared<MemoryField>(m_state, static_cast<size_t>(index));
    }

    FieldPtr GetItem(const std::string& name) const override
    {
        m_state->RequireOpen();
        // Case-insensitive; the first matching column wins.
        for (size_t i = 0; i < m_state->columns.size(); ++i)
            if (strcasecmp(m_state->columns[i].name.c_str(), name.c_str()) == 0)
                return std::make_shared<MemoryField>(m_state, i);
        ThrowItemNotFound();
    }

private:
    std::shared_ptr<MemoryRecordset::State> m_state;
};

} // namespace

// Opens with no rows; rows come from AddRow, TakeRow or ReplaceRow.
std::shared_ptr<MemoryRecordset> MemoryRecordset::Create(std::vector<MemoryColumn> columns,
                                                         ConnectionPtr activeConnection)
{
    auto state = std::make_shared<State>();
    state->columns = std::move(columns);
    state->connection = std::move(activeConnection);
    return std::make_shared<MemoryRecordset>(std::move(state));
}

MemoryRecordset::MemoryRecordset(std::shared_ptr<State> state) : m_state(std::move(state)) {}

MemoryRecordset::~MemoryRecordset() = default;

void MemoryRecordset::AddRow(std::vector<_variant_t> values)
{
    // The count is checked before a block is touched, so a row of the wrong width adds nothing.
    if (values.size() != m_state->columns.size())
        detail::ThrowAdo(adErrInvalidArgument, detail::kBadArgumentsText, nullptr, kRecordsetSource);
    std::vector<_variant_t>& block = m_state->BlockForNextRow();
    std::move(values.begin(), values.end(), std::back_inserter(block));
    ++m_state->rowCount;
}

void MemoryRecordset::AddRow(std::initializer_list<_variant_t> values)
{
    if (values.size() != m_state->columns.size())
        detail::ThrowAdo(adErrInvalidArgument, detail::kBadArgumentsText, nullptr, kRecordsetSource);
    std::vector<_variant_t>& block = m_state->BlockForNextRow();
    block.insert(block.end(), values);
    ++m_state->rowCount;
}

// Moves out of the caller's cells, leaving them moved-from.
void MemoryRecordset::TakeRow(std::span<_variant_t> values)
{
    if (values.size() != m_state->columns.size())
        detail::ThrowAdo(adErrInvalidArgument, detail::kBadArgumentsText, nullptr, kRecordsetSource);
    std::vector<_variant_t>& block = m_state->BlockForNextRow();
    block.insert(block.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
    ++m_state->rowCount;
}

void MemoryRecordset::ReplaceRow(std::span<_variant_t> values)
{
    // With exactly one row, overwrites that row in place and keeps its block; with any other
    // count, drops all rows and takes this one as the only row.
    if (m_state->rowCount != 1) {
        m_state->blocks.clear();
        m_state->rowCount = 0;
        TakeRow(values);
    } else {
        if (values.size() != m_state->columns.size())
            detail::ThrowAdo(adErrInvalidArgument, detail::kBadArgumentsText, nullptr, kRecordsetSource);
        std::move(values.begin(), values.end(), m_state->blocks.front().begin());
    }
    // The replaced row becomes current.
    m_state->position = 0;
}

long MemoryRecordset::ColumnIndex(std::string_view name) const
{
    m_state->RequireOpen();
    const std::vector<MemoryColumn>& columns = m_state->columns;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.size() == name.size() && strncasecmp(columns[i].name.data(), name.data(), name.size()) == 0)
            return static_cast<long>(i);
    return -1;
}

long MemoryRecordset::GetRecordCount() const
{
    return static_cast<long>(m_state->VisibleRows());
}

// Always throws: adErrObjectOpen while open, not capable once closed.
void MemoryRecordset::Open(const _variant_t&, const ConnectionPtr&, CursorTypeEnum, LockTypeEnum, long)
{
    if (m_state->open)
        detail::ThrowAdo(adErrObjectOpen, detail::kOpenText, nullptr, kRecordsetSource);
    // Its rows were built by the layer; there is no command to run again.
    detail::ThrowAdo(adErrFeatureNotAvailable, detail::kNotCapableText, nullptr, kRecordsetSource);
}

void MemoryRecordset::Close()
{
    // A second Close throws the closed error. Rows are freed; the column descriptions stay.
    m_state->RequireOpen();
    m_state->open = false;
    m_state->blocks.clear();
    m_state->rowCount = 0;
    m_state->position = 0;
}

long MemoryRecordset::GetState() const
{
    return m_state->open ? adStateOpen : adStateClosed;
}

long MemoryRecordset::GetCacheSize() const
{
    return m_state->cacheSize;
}

void MemoryRecordset::PutCacheSize(long rows)
{
    // Only stored and reported back; it must be at least 1.
    if (rows <= 0)
        detail::ThrowAdo(adErrInvalidArgument, detail::kBadArgumentsText, nullptr, kRecordsetSource);
    m_state->cacheSize = rows;
}

long MemoryRecordset::GetMaxRecords() const
{
    return m_state->maxRecords;
}

void MemoryRecordset::PutMaxRecords(long rows)
{
    // 0 means all rows. A new limit applies at once to the rows already held.
    if (rows < 0)
        detail::ThrowAdo(adErrInvalidArgument, detail::kBadArgumentsText, nullptr, kRecordsetSource);
    m_state->maxRecords = rows;
}

ConnectionPtr MemoryRecordset::GetActiveConnection() const
{
    return m_state->connection;
}

bool MemoryRecordset::IsBOF() const
{
    m_state->RequireOpen();
    // Forward-only: the cursor never stands before the first row unless there is none.
    return m_state->VisibleRows() == 0;
}

bool MemoryRecordset::IsEOF() const
{
    m_state->RequireOpen();
    return m_state->AtEOF();
}

// Throws at EOF rather than staying there.
void MemoryRecordset::MoveNext()
{
    m_state->RequireOpen();
    if (m_state->AtEOF())
        ThrowNoCurrentRecord(kRecordsetSource);
    ++m_state->position;
}

// There is only one result: it closes this one, reports -1 affected rows, and returns no
// recordset.
RecordsetPtr MemoryRecordset::NextRecordset(_variant_t* recordsAffected)
{
    m_state->RequireOpen();
    Close();
    if (recordsAffected)
        *recordsAffected = _variant_t(-1L);
    return nullptr;
}

FieldsPtr MemoryRecordset::GetFields() const
{
    m_state->RequireOpen();
    return std::make_shared<MemoryFields>(m_state);
}

_variant_t MemoryRecordset::GetCollect(long index) const
{
    // The field's value without building the field objects: rowsets are read cell by cell.
    return GetValueRef(index);
}

// The reference points into the row blocks and holds only until the rows change or the recordset
// closes.
const _variant_t& MemoryRecordset::GetValueRef(long index) const
{
    m_state->RequireOpen();
    if (index < 0 || static_cast<size_t>(index) >= m_state->columns.size())
        ThrowItemNotFound();
    return m_state->Current(static_cast<size_t>(index));
}

void MemoryRecordset::Save(const std::string& destination, PersistFormatEnum format)
{
    // Writing is done by PersistRecordset, which reads this recordset.
    PersistRecordset(*this, destination, format);
}

PropertiesPtr MemoryRecordset::GetProperties() const
{
    m_state->RequireOpen();
    // Rows held in memory, read forward only and never written back.
    return std::make_shared<detail::PropertyList>([state = m_state] {
        using detail::PropertyEntry;
        return std::vector<PropertyEntry>{
            PropertyEntry::Fixed("Bookmarkable", adBoolean, _variant_t(false)),
            PropertyEntry::Fixed("Fetch Backwards", adBoolean, _variant_t(false)),
            PropertyEntry::Fixed("Maximum Rows", adInteger, _variant_t(static_cast<int32_t>(state->maxRecords))),
            PropertyEntry::Fixed("Scroll Backwards", adBoolean, _variant_t(false)),
            PropertyEntry::Fixed("Updatability", adInteger, _variant_t(static_cast<int32_t>(0))),
            PropertyEntry::Fixed("Use Bookmarks", adBoolean, _variant_t(false)),
        };
    });
}

} // namespace ado
