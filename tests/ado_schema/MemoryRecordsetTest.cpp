/*
 * Tests an in-memory recordset built from column descriptions and rows of variants. It covers
 * forward-only cursor movement, field metadata derived from each column's type, name and index
 * lookup, and the closed-state rules. Field objects taken from the recordset read whichever row is
 * current. Once Close or NextRecordset has run, the recordset, its Fields collection and any field
 * already fetched all refuse access with adErrObjectClosed. Every failure reaches the test as a
 * _com_error carrying a control HRESULT.
 */
#include "ado/MemoryRecordset.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace ado;

namespace {

// Builds a three-column recordset with two rows. The first row has a value in every column; the
// second has non-ASCII text and NULL elsewhere, so metadata and NULL handling can be checked on
// each row.
std::shared_ptr<MemoryRecordset> TwoRows()
{
    // ORDINAL passes false as a fourth argument and a size of 0. FieldsDescribeTheirColumns then
    // expects it to carry only adFldFixed, with no nullable flags, and a defined size of 4 taken
    // from its type.
    auto rs = MemoryRecordset::Create({MemoryColumn::Of("TABLE_NAME", adVarWChar, 128),
                                       MemoryColumn::Of("ORDINAL", adUnsignedInt, 0, false),
                                       MemoryColumn::Of("DATA", adLongVarBinary, 1000)});
    rs->AddRow({_variant_t("orders"), _variant_t(1L), _variant_t::Bytes({1, 2, 3})});
    // The first value has 4 characters but 7 bytes in UTF-8, so GetActualSize returning 4 for it
    // shows that text is counted in characters.
    rs->AddRow({_variant_t("Łódź"), _variant_t::Null(), _variant_t::Null()});
    return rs;
}

// Returns the HRESULT of the _com_error that f throws, or 0 when f returns normally. Exceptions of
// any other type pass straight through to the test.
long ErrorNumber(const std::function<void()>& f)
{
    try {
        f();
    } catch (const _com_error& e) {
        return e.Error();
    }
    return 0;
}

} // namespace

TEST(MemoryRecordsetTest, WalksRowsForwardToEOF)
{
    auto rs = TwoRows();
    EXPECT_EQ(rs->GetState(), adStateOpen);
    EXPECT_FALSE(rs->IsBOF());
    // The lowercase name still finds TABLE_NAME, because lookup by name ignores case. The field
    // object is kept and read again after MoveNext.
    auto name = rs->GetFields()->GetItem("table_name");
    EXPECT_EQ(name->GetValue().ToString(), "orders");
    EXPECT_EQ(rs->GetCollect(1).ToLong(), 1);
    rs->MoveNext();
    // Fields follow the current row.
    EXPECT_EQ(name->GetValue().ToString(), "Łódź");
    EXPECT_TRUE(rs->GetCollect(1).IsNull());
    // The second MoveNext leaves the cursor past the last row. EOF is then true while BOF stays
    // false.
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_FALSE(rs->IsBOF());
    // At EOF there is no current row. Moving further and reading a field kept from earlier both
    // fail with adErrNoCurrentRecord.
    EXPECT_EQ(ErrorNumber([&] { rs->MoveNext(); }), MakeControlHResult(adErrNoCurrentRecord));
    EXPECT_EQ(ErrorNumber([&] { name->GetValue(); }), MakeControlHResult(adErrNoCurrentRecord));
}

TEST(MemoryRecordsetTest, EmptyRecordsetIsAtBOFAndEOF)
{
    // With no rows added, the cursor starts with BOF and EOF both true. The column still appears
    // in Fields.
    auto rs = MemoryRecordset::Create({MemoryColumn::Of("Keyword", adVarWChar, 128)});
    EXPECT_TRUE(rs->IsBOF());
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_EQ(rs->GetFields()->GetCount(), 1);
    EXPECT_EQ(ErrorNumber([&] { rs->GetCollect(0); }), MakeControlHResult(adErrNoCurrentRecord));
}

TEST(MemoryRecordsetTest, FieldsDescribeTheirColumns)
{
    auto rs = TwoRows();
    auto fields = rs->GetFields();
    ASSERT_EQ(fields->GetCount(), 3);

    auto name = fields->GetItem(0L);
    EXPECT_EQ(name->GetName(), "TABLE_NAME");
    EXPECT_EQ(name->GetType(), adVarWChar);
    EXPECT_EQ(name->GetDefinedSize(), 128);
    // Both nullable attribute bits must be set, since masking with their union must give back the
    // union.
    EXPECT_EQ(name->GetAttributes() & (adFldIsNullable | adFldMayBeNull), adFldIsNullable | adFldMayBeNull);
    EXPECT_EQ(name->GetAttributes() & adFldFixed, 0);

    auto ordinal = fields->GetItem(1L);
    EXPECT_EQ(ordinal->GetType(), adUnsignedInt);
    EXPECT_EQ(ordinal->GetDefinedSize(), 4);
    // 10 is the number of decimal digits in the largest 32-bit unsigned value.
    EXPECT_EQ(ordinal->GetPrecision(), 10);
    EXPECT_EQ(ordinal->GetNumericScale(), 0);
    EXPECT_EQ(ordinal->GetAttributes(), adFldFixed);

    auto data = fields->GetItem(2L);
    EXPECT_EQ(data->GetAttributes() & adFldLong, adFldLong);
    EXPECT_EQ(data->GetPrecision(), 255);

    // Text counts characters, binary bytes, NULL gives -1.
    EXPECT_EQ(name->GetActualSize(), 6);
    EXPECT_EQ(data->GetActualSize(), 3);
    EXPECT_EQ(ordinal->GetActualSize(), 4);
    rs->MoveNext();
    // The current row's text has 4 characters.
    EXPECT_EQ(name->GetActualSize(), 4);
    EXPECT_EQ(data->GetActualSize(), -1);
}

TEST(MemoryRecordsetTest, MissingFieldsAreNotFound)
{
    auto rs = TwoRows();
    auto fields = rs->GetFields();
    const long notFound = MakeControlHResult(adErrItemNotFound);
    EXPECT_EQ(ErrorNumber([&] { fields->GetItem("COLUMN_NAME"); }), notFound);
    // The trailing space is not trimmed, so the name does not match.
    EXPECT_EQ(ErrorNumber([&] { fields->GetItem("TABLE_NAME "); }), notFound);
    // Indexes run from 0 to 2 for the three columns, so both 3 and -1 are out of range. GetCollect
    // with 7 fails the same way.
    EXPECT_EQ(ErrorNumber([&] { fields->GetItem(3L); }), notFound);
    EXPECT_EQ(ErrorNumber([&] { fields->GetItem(-1L); }), notFound);
    EXPECT_EQ(ErrorNumber([&] { rs->GetCollect(7); }), notFound);
}

// The lookup without field objects agrees with the fields' own by name.
TEST(MemoryRecordsetTest, ColumnIndexMatchesWholeNamesIgnoringCase)
{
    auto rs = TwoRows();
    // Pairs of a name and the index ColumnIndex should return. A prefix, a trailing space, an
    // extra suffix and empty text all give -1 instead of an error.
    const std::pair<const char*, long> cases[] = {
        {"TABLE_NAME", 0}, {"ordinal", 1}, {"Data", 2}, {"TABLE", -1}, {"TABLE_NAME ", -1}, {"DATA2", -1}, {"", -1}};
    for (const auto& [name, index] : cases)
        EXPECT_EQ(rs->ColumnIndex(name), index) << name;
    rs->Close();
    // After Close, ColumnIndex throws instead of returning -1.
    EXPECT_EQ(ErrorNumber([&] { rs->ColumnIndex("ORDINAL"); }), MakeControlHResult(adErrObjectClosed));
}

TEST(MemoryRecordsetTest, ClosedRecordsetRefusesAccess)
{
    auto rs = TwoRows();
    auto fields = rs->GetFields();
    auto name = fields->GetItem(0L);
    rs->Close();
    EXPECT_EQ(rs->GetState(), adStateClosed);
    const long closed = MakeControlHResult(adErrObjectClosed);
    EXPECT_EQ(ErrorNumber([&] { rs->IsEOF(); }), closed);
    EXPECT_EQ(ErrorNumber([&] { rs->MoveNext(); }), closed);
    EXPECT_EQ(ErrorNumber([&] { rs->GetFields(); }), closed);
    // The Fields collection and the field object were both taken before Close, yet they also
    // refuse access once it has run. A second Close fails too.
    EXPECT_EQ(ErrorNumber([&] { fields->GetCount(); }), closed);
    EXPECT_EQ(ErrorNumber([&] { name->GetValue(); }), closed);
    EXPECT_EQ(ErrorNumber([&] { rs->Close(); }), closed);
}

TEST(MemoryRecordsetTest, HasNoFurtherResults)
{
    auto rs = TwoRows();
    _variant_t affected;
    // NextRecordset reports that no further result exists. It still sets the affected count to a
    // VT_I4, and it closes this recordset.
    EXPECT_EQ(rs->NextRecordset(&affected), nullptr);
    EXPECT_EQ(affected.vt, VT_I4);
    EXPECT_EQ(rs->GetState(), adStateClosed);
}

TEST(MemoryRecordsetTest, MaxRecordsLimitsTheRows)
{
    auto rs = TwoRows();
    // Limiting the rows to 1 shortens both the count and the walk: one MoveNext reaches EOF.
    rs->PutMaxRecords(1);
    EXPECT_EQ(rs->GetRecordCount(), 1);
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
    // A negative limit is rejected, and so is a cache size of zero.
    EXPECT_EQ(ErrorNumber([&] { rs->PutMaxRecords(-1); }), MakeControlHResult(adErrInvalidArgument));
    EXPECT_EQ(ErrorNumber([&] { rs->PutCacheSize(0); }), MakeControlHResult(adErrInvalidArgument));
}

TEST(MemoryRecordsetTest, RejectsWhatItCannotDo)
{
    auto rs = TwoRows();
    // One value for three columns is rejected, so rows must match the column count.
    EXPECT_EQ(ErrorNumber([&] { rs->AddRow({_variant_t("too few")}); }), MakeControlHResult(adErrInvalidArgument));
    EXPECT_EQ(ErrorNumber([&] { rs->Save("", adPersistXML); }), MakeControlHResult(adErrInvalidArgument));
    // Opening an already open recordset fails with adErrObjectOpen. Cancel has nothing to stop and
    // leaves the state open.
    EXPECT_EQ(ErrorNumber([&] { rs->Open(_variant_t("SELECT 1"), nullptr); }), MakeControlHResult(adErrObjectOpen));
    rs->Cancel();
    EXPECT_EQ(rs->GetState(), adStateOpen);
}
