// The Properties of Recordsets, Fields and Commands on both drivers: what the driver tells of an
// open result's statement and of its columns, and a Command's own time-out and row limit.
#include "AdoTestHelpers.h"

#include <map>

using namespace ado;
using namespace adotest;

namespace {

// Name to value text; a value that cannot be read shows as "<error>".
std::map<std::string, std::string> Values(const Properties& properties)
{
    std::map<std::string, std::string> out;
    for (long i = 0; i < properties.GetCount(); ++i) {
        PropertyPtr p = properties.GetItem(i);
        // Each read is caught on its own, so a property whose value throws _com_error still leaves
        // every other one in the map. A name seen twice keeps the later value.
        try {
            out[p->GetName()] = p->GetValue().ToString();
        } catch (const _com_error&) {
            out[p->GetName()] = "<error>";
        }
    }
    return out;
}

// Run once per driver through TORVANE_INSTANTIATE_FOR_DRIVERS. Each test starts from a people
// table holding two rows, ada then bob, and from an open connection in m_cn.
class AdoStatementProperties : public torvane::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Each dialect spells an auto-numbered primary key its own way. Either way id is the
        // table's key, which the KEYCOLUMN property reports for it.
        Exec(IsPostgres() ? "create table people (id serial primary key, name varchar(20))"
                          : "create table people (id integer primary key autoincrement, name varchar(20))");
        Exec("insert into people (name) values ('ada')");
        Exec("insert into people (name) values ('bob')");
        m_cn = Connect(ConnectionString());
    }

    RecordsetPtr Query(const std::string& sql, long maxRecords = 0)
    {
        auto rs = Recordset::Create();
        // Zero means no limit, so the property is written only when a limit is asked for. An
        // unlimited query then reports Maximum Rows as 0.
        if (maxRecords)
            rs->PutMaxRecords(maxRecords);
        rs->Open(_variant_t(sql), m_cn, adOpenForwardOnly, adLockReadOnly, adCmdText);
        return rs;
    }

    ConnectionPtr m_cn;
};

TEST_P(AdoStatementProperties, FieldsTellTheirTableColumnAndKey)
{
    auto rs = Query("select id, name, 1+1 as two from people");
    auto id = Values(*rs->GetFields()->GetItem(0L)->GetProperties());
    auto name = Values(*rs->GetFields()->GetItem(1L)->GetProperties());
    EXPECT_EQ(id["BASETABLENAME"], "people");
    EXPECT_EQ(id["BASECOLUMNNAME"], "id");
    EXPECT_EQ(id["KEYCOLUMN"], "True");
    EXPECT_EQ(name["BASECOLUMNNAME"], "name");
    EXPECT_EQ(name["KEYCOLUMN"], "False");
    EXPECT_TRUE(name.count("ISSEARCHABLE"));
    // A computed column belongs to no table: nothing to look its key up in.
    auto two = Values(*rs->GetFields()->GetItem(2L)->GetProperties());
    EXPECT_EQ(two.count("KEYCOLUMN"), 0u);
    // KEYCOLUMN's attributes are exactly adPropRead, with no adPropWrite, which matches the failed
    // write further down.
    EXPECT_EQ(rs->GetFields()->GetItem(0L)->GetProperties()->GetItem("KEYCOLUMN")->GetAttributes(), adPropRead);

    // The names come in order, so a report lists them the same way each time.
    auto properties = rs->GetFields()->GetItem(0L)->GetProperties();
    // Starting at 1, each name is compared with the one before it. The strict less-than also rules
    // out two properties with the same name.
    for (long i = 1; i < properties->GetCount(); ++i)
        EXPECT_LT(properties->GetItem(i - 1)->GetName(), properties->GetItem(i)->GetName());

    // Read-only, and gone with the result.
    EXPECT_EQ(ErrorOf([&] { properties->GetItem("BASETABLENAME")->PutValue(_variant_t("x")); }),
              AdoError(adErrIllegalOperation));
    // The field is held past Close so the test can ask for the properties of a column whose result
    // is gone.
    FieldPtr field = rs->GetFields()->GetItem(0L);
    rs->Close();
    EXPECT_EQ(ErrorOf([&] { field->GetProperties(); }), AdoError(adErrObjectClosed));
}

TEST_P(AdoStatementProperties, RecordsetsTellTheirStatementAndRefuseWhenClosed)
{
    auto limited = Query("select id from people", 1);
    auto values = Values(*limited->GetProperties());
    // A MaxRecords of 1 set before Open shows up as the statement's Maximum Rows.
    EXPECT_EQ(values["Maximum Rows"], "1");
    EXPECT_EQ(values["Fetch Backwards"], "False") << "the layer's cursors are forward-only";
    EXPECT_EQ(values["Updatability"], "0") << "and read-only";
    EXPECT_EQ(limited->GetProperties()->GetItem("Maximum Rows")->GetAttributes(), adPropRead);
    EXPECT_EQ(Values(*Query("select id from people")->GetProperties())["Maximum Rows"], "0");

    // A statement without rows leaves the recordset closed.
    auto update = Query("update people set name = 'x' where id = -1");
    EXPECT_EQ(update->GetState(), adStateClosed);
    EXPECT_EQ(ErrorOf([&] { update->GetProperties(); }), AdoError(adErrObjectClosed));
}

TEST_P(AdoStatementProperties, CommandsKeepTheirOwnTimeOutAndRowLimit)
{
    auto command = Command::Create();
    // A fresh command has no properties at all, and its time-out starts at 30.
    EXPECT_EQ(command->GetProperties()->GetCount(), 0) << "no connection, no statement to describe";
    EXPECT_EQ(command->GetCommandTimeout(), 30);
    EXPECT_EQ(ErrorOf([&] { command->PutCommandTimeout(-1); }), AdoError(adErrInvalidArgument));
    auto closed = Connection::Create();
    // A connection that was never opened is refused when it is assigned. Execute, with no
    // connection set, fails the same way.
    EXPECT_EQ(ErrorOf([&] { command->PutActiveConnection(closed); }), AdoError(adErrInvalidConnection));
    EXPECT_EQ(ErrorOf([&] { command->Execute(); }), AdoError(adErrInvalidConnection));

    command->PutActiveConnection(m_cn);
    command->PutCommandTimeout(7);
    auto properties = command->GetProperties();
    auto values = Values(*properties);
    EXPECT_EQ(values["Command Time Out"], "7");
    EXPECT_EQ(values["Maximum Rows"], "0");
    EXPECT_TRUE(values.count("Preserve on Commit"));
    // Unlike the field and recordset properties, the time-out is optional and writable as well as
    // readable.
    EXPECT_EQ(properties->GetItem("Command Time Out")->GetAttributes(), adPropOptional | adPropRead | adPropWrite);

    // Written through its properties, the limit holds for what the command runs.
    properties->GetItem("Maximum Rows")->PutValue(_variant_t(static_cast<int32_t>(1)));
    properties->GetItem("Command Time Out")->PutValue(_variant_t(static_cast<int32_t>(12)));
    EXPECT_EQ(command->GetCommandTimeout(), 12);
    command->PutCommandText("select name from people order by id");
    auto rs = command->Execute();
    EXPECT_EQ(RowTexts(rs), std::vector<std::string>{"ada"});
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_EQ(Values(*rs->GetProperties())["Maximum Rows"], "1");

    _variant_t affected;
    command->PutCommandText("update people set name = 'cy' where id > 0");
    // adExecuteNoRecords makes Execute return no recordset, while affected still receives the row
    // count. The count is 2, because both rows have positive ids.
    EXPECT_EQ(command->Execute(&affected, long(adCmdText) | adExecuteNoRecords), nullptr);
    EXPECT_EQ(affected.ToLong(), 2);
    EXPECT_EQ(Scalar(m_cn, "select count(*) from people where name = 'cy'"), "2");
}

TORVANE_INSTANTIATE_FOR_DRIVERS(AdoStatementProperties);

} // namespace
