/*
 * Runs the ADO-style Recordset against each driver. It covers value types and NULLs, Unicode text
 * and names, long text and binary values, block reads sized by CacheSize, errors in the middle of
 * a result, multi-statement batches with their row counts, and the object model's state errors.
 * The fixture opens a connection from the driver's string, and Query opens forward-only, read-only
 * text recordsets on it. RunAll, Scalar and ErrorOf from the shared helpers gather results and
 * HRESULTs. Expectations branch on IsSqlite wherever SQLite and PostgreSQL report types, sizes or
 * errors differently.
 */
#include "AdoTestHelpers.h"

#include <fmt/format.h>

using namespace ado;
using namespace adotest;

class AdoRecordset : public torvane::test::DatabaseTest {
protected:
    // Opens a fresh connection to the fixture's database for each test.
    ConnectionPtr Open() { return Connect(ConnectionString()); }

    // Opens a forward-only, read-only recordset of SQL text on cn; Open throws if cn is not open.
    RecordsetPtr Query(const ConnectionPtr& cn, const std::string& sql)
    {
        auto rs = Recordset::Create();
        rs->Open(_variant_t(sql), cn, adOpenForwardOnly, adLockReadOnly, adCmdText);
        return rs;
    }
};

TEST_P(AdoRecordset, ValuesKeepTheirTypesAndNullsStayNull)
{
    // Expectations for one column in select order: the ADO type, the variant type, the ToString
    // text and, where it differs from that text, the raw text AppendCellText gives.
    struct Expect {
        const char* column;
        DataTypeEnum type;
        VARTYPE vt;
        const char* text;              // the variant's ToString
        const char* raw = nullptr;     // AppendCellText where it gives the database's own text
    };
    std::vector<Expect> expected;
    auto cn = Open();
    if (IsSqlite()) {
        cn->Execute("create table types (i integer, si smallint, bi bigint, r real, n numeric(10,2), t text, "
                    "vc varchar(20), b blob, dt date, ts timestamp, tm time, bo boolean)");
        cn->Execute("insert into types values (2147483647, -32768, 9223372036854775807, -2.25e-10, 12.5, 'text', "
                    "'vc', x'00ff10', '2024-02-29', '2024-01-02 03:04:05', '13:14:15', 1)");
        expected = {
            // Integers of any declared width take up to 8 bytes.
            {"i", adBigInt, VT_I8, "2147483647"},
            {"si", adBigInt, VT_I8, "-32768"},
            {"bi", adBigInt, VT_I8, "9223372036854775807"},
            {"r", adDouble, VT_R8, "-2.25E-10", "-2.25e-10"},
            {"n", adDouble, VT_R8, "12.5"},
            {"t", adLongVarChar, VT_BSTR, "text"},
            {"vc", adVarChar, VT_BSTR, "vc"},
            // Values of any length: the driver's size of a BLOB column is made up.
            {"b", adLongVarBinary, VT_ARRAY | VT_UI1, std::string("\0\xff\x10", 3).c_str()},
            {"dt", adDBDate, VT_DATE, "2024-02-29"},
            {"ts", adDBTimeStamp, VT_DATE, "2024-01-02 03:04:05"},
            {"tm", adDBTime, VT_DATE, "13:14:15"},
            {"bo", adBoolean, VT_BOOL, "True", "1"},
        };
    } else {
        cn->Execute("create table types (i integer, si smallint, bi bigint, r real, d double precision, "
                    "n numeric(10,2), t text, vc varchar(20), b bytea, dt date, ts timestamp, tm time, bo boolean, "
                    "u uuid, c char(3))");
        cn->Execute("insert into types values (2147483647, -32768, 9223372036854775807, 1.5, -2.25e-10, 12.34, "
                    "'text', 'vc', '\\x00ff10', '2024-02-29', '2024-01-02 03:04:05', '13:14:15', true, "
                    "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', 'ab')");
        expected = {
            {"i", adInteger, VT_I4, "2147483647"},
            {"si", adSmallInt, VT_I2, "-32768"},
            {"bi", adBigInt, VT_I8, "9223372036854775807"},
            {"r", adSingle, VT_R4, "1.5"},
            {"d", adDouble, VT_R8, "-2.25E-10", "-2.25e-10"},
            {"n", adNumeric, VT_DECIMAL, "12.34"},
            {"t", adLongVarWChar, VT_BSTR, "text"},
            {"vc", adVarWChar, VT_BSTR, "vc"},
            {"b", adLongVarBinary, VT_ARRAY | VT_UI1, nullptr},
            {"dt", adDBDate, VT_DATE, "2024-02-29"},
            {"ts", adDBTimeStamp, VT_DATE, "2024-01-02 03:04:05"},
            {"tm", adDBTime, VT_DATE, "13:14:15"},
            {"bo", adVarChar, VT_BSTR, "1"}, // the driver sends booleans as text by default
            {"u", adGUID, VT_BSTR, "{A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11}", "A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11"},
            {"c", adWChar, VT_BSTR, "ab "},
        };
    }
    // Only i is named in this insert and it is given NULL, so every column of the second row is
    // NULL.
    cn->Execute("insert into types (i) values (null)");

    // Puts the full row first and the all-NULL row (si is NULL) last.
    auto rs = Query(cn, "select * from types order by case when si is null then 1 else 0 end");
    auto fields = rs->GetFields();
    ASSERT_EQ(fields->GetCount(), static_cast<long>(expected.size()));
    std::string text;
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expect& e = expected[i];
        auto f = fields->GetItem(static_cast<long>(i));
        SCOPED_TRACE(e.column);
        EXPECT_EQ(f->GetName(), e.column);
        EXPECT_EQ(f->GetType(), e.type);
        EXPECT_NE(f->GetAttributes() & adFldMayBeNull, 0);
        _variant_t v = f->GetValue();
        EXPECT_EQ(v.vt, e.vt);
        text.clear();
        // AppendCellText appends the cell to text and returns true for a non-NULL value; for
        // binary it appends the raw bytes, 3 of them including a NUL.
        EXPECT_TRUE(rs->AppendCellText(static_cast<long>(i), text));
        if (v.vt == (VT_ARRAY | VT_UI1)) {
            EXPECT_EQ(v.bytes, (std::vector<uint8_t>{0x00, 0xff, 0x10}));
            EXPECT_EQ(text, std::string("\0\xff\x10", 3));
            EXPECT_EQ(f->GetActualSize(), 3);
        } else {
            EXPECT_EQ(v.ToString(), e.text);
            EXPECT_EQ(text, e.raw ? e.raw : e.text);
        }
    }
    // Looking up "VC" finds column vc, so lookup by name ignores case; the defined size 20 comes
    // from varchar(20).
    EXPECT_EQ(fields->GetItem("VC")->GetDefinedSize(), 20);

    rs->MoveNext();
    ASSERT_FALSE(rs->IsEOF());
    for (long i = 0; i < fields->GetCount(); ++i) {
        if (i == 0)
            continue; // the only column given a value (NULL) above is i itself; all are NULL
        EXPECT_TRUE(rs->GetCollect(i).IsNull()) << expected[static_cast<size_t>(i)].column;
        text = "kept";
        // For NULL, AppendCellText returns false and leaves the text untouched, and ActualSize
        // reads -1.
        EXPECT_FALSE(rs->AppendCellText(i, text));
        EXPECT_EQ(text, "kept");
        EXPECT_EQ(fields->GetItem(i)->GetActualSize(), -1);
    }
    EXPECT_TRUE(rs->GetCollect(0L).IsNull());
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
}

TEST_P(AdoRecordset, UnicodeTextAndNamesRoundTrip)
{
    auto cn = Open();
    const std::string values[] = {"héllo", "€ 100", "𝄞 clef", "Ünïcödé 日本語 ✓", ""};
    cn->Execute("create table u (id integer, v varchar(50))");
    for (size_t i = 0; i < std::size(values); ++i)
        cn->Execute(fmt::format("insert into u values ({}, '{}')", i, values[i]));
    auto rs = Query(cn, "select v as \"naïve_名前\" from u order by id");
    EXPECT_EQ(rs->GetFields()->GetItem(0L)->GetName(), "naïve_名前");
    for (const auto& expected : values) {
        ASSERT_FALSE(rs->IsEOF());
        EXPECT_EQ(rs->GetCollect(0L).ToString(), expected);
        rs->MoveNext();
    }
    auto one = Query(cn, "select v from u where id = 2");
    // "𝄞 clef" is 6 characters but 9 UTF-8 bytes (4 for the clef, 1 for the space, 4 letters), and
    // ActualSize must give 6.
    EXPECT_EQ(one->GetFields()->GetItem(0L)->GetActualSize(), 6) << "characters, not bytes: 𝄞 clef";
}

// Names holding dots are the names the query gave, wherever the driver keeps them whole (the
// SQLite driver cuts them at their last dot in its description of a column).
TEST_P(AdoRecordset, ColumnNamesWithDotsArriveWhole)
{
    auto cn = Open();
    cn->Execute("create table t (a integer, \"b.c\" integer)");
    cn->Execute("create table u (a integer)");
    cn->Execute("insert into t values (1, 2)");
    cn->Execute("insert into u values (3)");
    struct Case {
        const char* sql;
        std::vector<std::string> names;
    } cases[] = {
        {"select 1 as \"x.y\", 2 as \"..\", 3 as \"a.b.c\", 4 as \"é.ü\", 5 as plain", {"x.y", "..", "a.b.c", "é.ü", "plain"}},
        {"select t.\"b.c\", u.a, t.a as \"t.a\" from t, u", {"b.c", "a", "t.a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // RunAll gives one entry per result of the batch, with its column names and cells as text.
        auto results = RunAll(cn, c.sql);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].names, c.names);
        // t and u hold one row each, so their cross join gives one row.
        EXPECT_EQ(results[0].cells.size(), 1u);
    }
}

TEST_P(AdoRecordset, LongTextAndBinaryValuesArriveWhole)
{
    auto cn = Open();
    std::string longText;
    // Each piece is 10 characters (five digits, é, ;, comma, double quote, single quote), so 30000
    // pieces make the 300000 characters ActualSize must report.
    for (int i = 0; i < 30000; ++i)
        longText += fmt::format("{:05}é;,\"'", i);
    std::string hex;
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 100000; ++i) {
        // i * 7 is cut to one byte, giving 100000 bytes of repeating values, each written as two
        // hex digits for the literal.
        bytes.push_back(static_cast<uint8_t>(i * 7));
        hex += fmt::format("{:02x}", bytes.back());
    }
    std::string quoted;
    // Doubles each single quote so that the text survives as an SQL string literal.
    for (char c : longText)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    cn->Execute(IsSqlite() ? "create table big (t text, b blob)" : "create table big (t text, b bytea)");
    cn->Execute(IsSqlite() ? fmt::format("insert into big values ('{}', x'{}')", quoted, hex)
                           : fmt::format("insert into big values ('{}', decode('{}', 'hex'))", quoted, hex));
    auto rs = Query(cn, "select t, b from big");
    _variant_t t = rs->GetCollect(0L);
    _variant_t b = rs->GetCollect(1L);
    EXPECT_EQ(t.str.size(), longText.size());
    EXPECT_TRUE(t.str == longText);
    EXPECT_EQ(b.bytes.size(), bytes.size());
    EXPECT_TRUE(b.bytes == bytes);
    EXPECT_EQ(rs->GetFields()->GetItem(0L)->GetActualSize(), 30000 * 10);
    EXPECT_EQ(rs->GetFields()->GetItem(1L)->GetActualSize(), 100000);
    std::string text;
    rs->AppendCellText(0, text);
    EXPECT_TRUE(text == longText);
}

TEST_P(AdoRecordset, LongValuesAnywhereInABlockAreReadInFull)
{
    auto cn = Open();
    cn->Execute("create table mixed (id integer, v varchar(10000))");
    std::string batch;
    for (int i = 1; i <= 250; ++i) {
        // Each id ending in 3 gets 6000 + id characters and the others id % 50, so id 3 gets 6003,
        // id 4 gets 4 and id 50 an empty string; the letter is 'a' + id % 26.
        int length = i % 10 == 3 ? 6000 + i : i % 50;
        batch += fmt::format("insert into mixed values ({}, '{}');", i, std::string(static_cast<size_t>(length), 'a' + i % 26));
    }
    RunAll(cn, batch);
    auto rs = Recordset::Create();
    // 64 rows per block, so the 250 rows come in blocks of 64, 64, 64 and 58, with long values at
    // varying places in each.
    rs->PutCacheSize(64);
    rs->Open(_variant_t("select id, v from mixed order by id"), cn, adOpenForwardOnly, adLockReadOnly, adCmdText);
    int rows = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        int id = rs->GetCollect(0L).ToLong();
        // Recomputes each row's expected length and letter from its id, exactly as the inserts
        // did.
        int length = id % 10 == 3 ? 6000 + id : id % 50;
        ASSERT_EQ(rs->GetCollect(1L).ToString(), std::string(static_cast<size_t>(length), 'a' + id % 26)) << id;
        ++rows;
    }
    EXPECT_EQ(rows, 250);
}

TEST_P(AdoRecordset, RowsBeforeAFailingRowArriveBeforeItsError)
{
    auto cn = Open();
    // The row of id 150 fails as it is computed: on SQLite while its block is being read, on
    // PostgreSQL with the server's first block of rows.
    const std::string sql = IsSqlite()
        ? "with recursive c(i) as (select 1 union all select i + 1 from c where i < 300) "
          "select i, case when i = 150 then abs(-9223372036854775807 - 1) else i end from c"
        : "select i, case when i = 150 then abs(-9223372036854775807 - 1) else i end "
          "from generate_series(1, 300) i";
    auto rs = Recordset::Create();
    // With blocks of 64, SQLite delivers rows 1 to 149 and fails while reading row 150; PostgreSQL
    // fails before any row arrives, so the count is 0.
    rs->PutCacheSize(64);
    long rows = 0;
    std::string description;
    try {
        rs->Open(_variant_t(sql), cn, adOpenForwardOnly, adLockReadOnly, adCmdText);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            ASSERT_EQ(rs->GetCollect(0L).ToLong(), rows + 1) << "rows arrive in order, none skipped";
            ++rows;
        }
    } catch (const _com_error& e) {
        description = e.Description();
    }
    // abs of the smallest 64-bit integer overflows, and each driver words that in its own way.
    EXPECT_NE(description.find(IsSqlite() ? "integer overflow" : "out of range"), std::string::npos) << description;
    EXPECT_EQ(rows, IsSqlite() ? 149 : 0);
    EXPECT_EQ(Scalar(cn, "select 7"), "7") << "the connection goes on working";
}

TEST_P(AdoRecordset, BatchesReturnEveryResultWithItsRowCount)
{
    auto cn = Open();
    auto results = RunAll(cn,
                          "create table r (id integer);\n"
                          "insert into r values (1);\n"
                          "insert into r values (2), (3);\n"
                          "select id from r order by id;\n"
                          "update r set id = id + 10 where id > 1;\n"
                          "-- a comment; with a semicolon\n"
                          "delete from r where id = 1;\n"
                          "select count(*) as n from r");
    // Seven results: the comment line between the statements adds none.
    ASSERT_EQ(results.size(), 7u);
    EXPECT_FALSE(results[0].rows);
    EXPECT_EQ(results[1].recordsAffected, 1);
    EXPECT_EQ(results[2].recordsAffected, 2);
    ASSERT_TRUE(results[3].rows);
    // A SELECT reports -1 affected, for unknown.
    EXPECT_EQ(results[3].recordsAffected, -1);
    EXPECT_EQ(results[3].cells, (std::vector<std::vector<std::string>>{{"1"}, {"2"}, {"3"}}));
    // The update changes ids 2 and 3, hence 2.
    EXPECT_EQ(results[4].recordsAffected, 2);
    EXPECT_EQ(results[5].recordsAffected, 1);
    ASSERT_TRUE(results[6].rows);
    EXPECT_EQ(results[6].names, std::vector<std::string>{"n"});
    EXPECT_EQ(results[6].cells.at(0).at(0), "2");

    // An UPDATE that touches nothing counts 0, not "unknown".
    EXPECT_EQ(RunAll(cn, "update r set id = 0 where id < 0").at(0).recordsAffected, 0);
}

TEST_P(AdoRecordset, TriggerBodiesWithSemicolonsRunWhole)
{
    auto cn = Open();
    // Both bodies hold ";" and "--" inside quotes and inside BEGIN...END or $$ blocks, which the
    // batch split must keep whole.
    std::string trigger = IsSqlite()
        ? "create trigger audit_insert after insert on audited begin\n"
          "  insert into audit values (new.id, 'added; once');\n"
          "  insert into audit values (new.id * 10, 'and -- twice');\n"
          "end;\n"
        : "create function audit_row() returns trigger language plpgsql as $$ begin\n"
          "  insert into audit values (new.id, 'added; once');\n"
          "  insert into audit values (new.id * 10, 'and -- twice');\n"
          "  return new;\n"
          "end $$;\n"
          "create trigger audit_insert after insert on audited for each row execute function audit_row();\n";
    auto results = RunAll(cn, "create table audited (id integer); create table audit (id integer, what varchar(40));\n" + trigger +
                                  "insert into audited values (7); select id, what from audit order by id");
    ASSERT_FALSE(results.empty());
    ASSERT_TRUE(results.back().rows);
    // The single insert of 7 fires the trigger once, and its two statements each add one audit
    // row.
    EXPECT_EQ(results.back().cells, (std::vector<std::vector<std::string>>{{"7", "added; once"}, {"70", "and -- twice"}}));
}

TEST_P(AdoRecordset, ErrorsCarryTheDriversSqlState)
{
    auto cn = Open();
    cn->Execute("create table uq (id integer primary key)");
    cn->Execute("insert into uq values (1)");
    // The expected SQLSTATE per driver (SQLite gives HY000 for each case) and a piece of text the
    // description must contain.
    struct Case {
        const char* sql;
        const char* sqlite;
        const char* postgres;
        const char* textPart;
    } cases[] = {
        {"select * from no_such_table", "HY000", "42P01", "no_such_table"},
        {"selec 1", "HY000", "42601", "selec"},
        {"select * from naïve_𝄞", "HY000", "42P01", "naïve_𝄞"},
        {"insert into uq values (1)", "HY000", "23505", "uq"},
    };
    for (const auto& c : cases) {
        try {
            cn->Execute(c.sql);
            ADD_FAILURE() << "no error: " << c.sql;
        } catch (const _com_error& e) {
            auto errors = cn->GetErrors();
            ASSERT_GE(errors->GetCount(), 1) << c.sql;
            auto first = errors->GetItem(0);
            EXPECT_EQ(first->GetSQLState(), IsSqlite() ? c.sqlite : c.postgres) << c.sql;
            EXPECT_EQ(first->GetDescription(), e.Description());
            EXPECT_NE(e.Description().find(c.textPart), std::string::npos) << e.Description();
            EXPECT_FALSE(first->GetSource().empty());
            // The error number must be a failing HRESULT.
            EXPECT_TRUE(FAILED(first->GetNumber()));
        }
    }
    // The duplicate key insert failed, so the table still holds one row.
    EXPECT_EQ(Scalar(cn, "select count(*) from uq"), "1") << "the connection goes on working";
}

TEST_P(AdoRecordset, AnErrorInsideABatchIsNeverSilent)
{
    auto cn = Open();
    cn->Execute("create table e (id integer)");
    bool thrown = false;
    try {
        RunAll(cn, "insert into e values (1); insert into no_such values (2); insert into e values (3)");
    } catch (const _com_error& e) {
        thrown = true;
        EXPECT_NE(e.Description().find("no_such"), std::string::npos) << e.Description();
    }
    EXPECT_TRUE(thrown);
    // PostgreSQL runs a multi-statement string as one transaction; the split batch of SQLite
    // stops at the failing statement.
    EXPECT_EQ(Scalar(cn, "select count(*) from e"), IsSqlite() ? "1" : "0");
}

TEST_P(AdoRecordset, MaxRecordsAndCacheSizeLimitAndBlockTheRows)
{
    auto cn = Open();
    cn->Execute("create table seq (id integer)");
    std::string values;
    // Builds "(1),(2),...,(1000)", leaving out the comma before the first value.
    for (int i = 1; i <= 1000; ++i)
        values += fmt::format("{}({})", i == 1 ? "" : ",", i);
    cn->Execute("insert into seq values " + values);

    auto rs = Recordset::Create();
    rs->PutCacheSize(7);
    EXPECT_EQ(rs->GetCacheSize(), 7);
    rs->Open(_variant_t("select id from seq order by id"), cn, adOpenForwardOnly, adLockReadOnly, adCmdText);
    long sum = 0;
    for (; !rs->IsEOF(); rs->MoveNext())
        sum += rs->GetCollect(0L).ToLong();
    // 1 + 2 + ... + 1000 = 1000 * 1001 / 2 = 500500, so every row was read exactly once across the
    // blocks of 7.
    EXPECT_EQ(sum, 500500);
    // MaxRecords is locked while the recordset is open.
    EXPECT_EQ(ErrorOf([&] { rs->PutMaxRecords(5); }), AdoError(adErrObjectOpen));
    rs->Close();

    rs->PutMaxRecords(5);
    rs->Open(_variant_t("select id from seq order by id; select count(*) from seq"), cn, adOpenForwardOnly,
             adLockReadOnly, adCmdText);
    int rows = 0;
    for (; !rs->IsEOF(); rs->MoveNext())
        ++rows;
    EXPECT_EQ(rows, 5);
    ASSERT_TRUE(rs->NextRecordset());
    // The limit of 5 applies to each result: the first stops at 5 rows, and count(*) in the second
    // still sees all 1000.
    EXPECT_EQ(rs->GetCollect(0L).ToString(), "1000") << "the limit counts rows per result";
    // A cache size of 0 is refused with adErrInvalidArgument.
    EXPECT_EQ(ErrorOf([&] { rs->PutCacheSize(0); }), AdoError(adErrInvalidArgument));
}

TEST_P(AdoRecordset, CursorStateErrorsFollowTheObjectModel)
{
    auto cn = Open();
    // The empty result opens with BOF and EOF both true.
    auto rs = Query(cn, "select 1 as a where 1 = 0");
    EXPECT_EQ(rs->GetState(), adStateOpen);
    EXPECT_TRUE(rs->IsBOF());
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), AdoError(adErrNoCurrentRecord));
    EXPECT_EQ(ErrorOf([&] { rs->GetCollect(0L); }), AdoError(adErrNoCurrentRecord));
    // Index 5 fails with adErrItemNotFound while index 0 fails with adErrNoCurrentRecord, so the
    // index is checked before the current record.
    EXPECT_EQ(ErrorOf([&] { rs->GetCollect(5L); }), AdoError(adErrItemNotFound));
    EXPECT_EQ(ErrorOf([&] { rs->GetFields()->GetItem("nope"); }), AdoError(adErrItemNotFound));
    EXPECT_EQ(ErrorOf([&] { rs->Open(_variant_t("select 1"), cn, adOpenForwardOnly, adLockReadOnly, adCmdText); }),
              AdoError(adErrObjectOpen));
    // Save with an empty path is refused with adErrInvalidArgument.
    EXPECT_EQ(ErrorOf([&] { rs->Save("", adPersistXML); }), AdoError(adErrInvalidArgument));
    rs->Close();
    EXPECT_EQ(rs->GetState(), adStateClosed);
    EXPECT_EQ(ErrorOf([&] { rs->Close(); }), AdoError(adErrObjectClosed));
    EXPECT_EQ(ErrorOf([&] { rs->IsEOF(); }), AdoError(adErrObjectClosed));
    EXPECT_EQ(ErrorOf([&] { rs->NextRecordset(); }), AdoError(adErrObjectClosed));
    // A closed recordset reports an empty Fields collection instead of failing.
    EXPECT_EQ(rs->GetFields()->GetCount(), 0);

    auto two = Query(cn, "select 1 as a; select 2 as b");
    FieldPtr a = two->GetFields()->GetItem(0L);
    EXPECT_EQ(a->GetValue().ToLong(), 1);
    EXPECT_EQ(two->NextRecordset(), two) << "the next result comes in the same object";
    // A Field object taken from the earlier result is closed once the next result is loaded.
    EXPECT_EQ(ErrorOf([&] { a->GetValue(); }), AdoError(adErrObjectClosed)) << "a field of an earlier result";
    EXPECT_EQ(two->GetFields()->GetItem(0L)->GetName(), "b");
    // After the last result, NextRecordset returns null and leaves the recordset closed.
    EXPECT_EQ(two->NextRecordset(), nullptr);
    EXPECT_EQ(two->GetState(), adStateClosed);

    auto closedConnection = Connection::Create();
    // Opening on a connection that was never opened, or on null, fails with
    // adErrInvalidConnection.
    EXPECT_EQ(ErrorOf([&] { Recordset::Create()->Open(_variant_t("select 1"), closedConnection, adOpenForwardOnly, adLockReadOnly, adCmdText); }),
              AdoError(adErrInvalidConnection));
    EXPECT_EQ(ErrorOf([&] { Recordset::Create()->Open(_variant_t("select 1"), nullptr, adOpenForwardOnly, adLockReadOnly, adCmdText); }),
              AdoError(adErrInvalidConnection));
}

TEST_P(AdoRecordset, TableAndNoRecordsOptions)
{
    auto cn = Open();
    cn->Execute("create table opt (id integer)");
    _variant_t affected;
    // With adExecuteNoRecords, Execute returns no recordset, and affected holds 1 although both
    // inserts ran.
    EXPECT_EQ(cn->Execute("insert into opt values (1); insert into opt values (2)", &affected, long(adCmdText) | adExecuteNoRecords),
              nullptr);
    EXPECT_EQ(affected.ToLong(), 1);
    EXPECT_EQ(Scalar(cn, "select count(*) from opt"), "2") << "every statement ran";
    auto rs = Recordset::Create();
    // With adCmdTable, the table name alone opens its rows.
    rs->Open(_variant_t("opt"), cn, adOpenForwardOnly, adLockReadOnly, adCmdTable);
    EXPECT_EQ(rs->GetFields()->GetItem(0L)->GetName(), "id");
}

// Makes each TEST_P of this fixture run once for each driver the macro lists.
TORVANE_INSTANTIATE_FOR_DRIVERS(AdoRecordset);
