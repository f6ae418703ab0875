/*
 * Runs the ADO-style Connection layer against each driver the instantiation macro supplies (SQLite
 * or PostgreSQL, told apart by IsSqlite and IsPostgres), then runs failure cases that need no
 * parameter. Each parameterized test builds a Connection and opens it with the fixture's driver
 * string. It then checks state, the Properties collection, the rebuilt connection string,
 * transactions, notice events and schema reads against what that driver reports. A failure is
 * compared as an HRESULT, taken from ErrorOf and built with AdoError, and the Errors collection of
 * the same connection is read right after it. The plain TEST cases open malformed strings, unknown
 * providers and SQLite files directly, and check which ones are refused and that no stray file is
 * created.
 */
#include "AdoTestHelpers.h"

#include <filesystem>
#include <fstream>
#include <set>

using namespace ado;
using namespace adotest;

// Empty fixture: the connection string and the driver checks come from the base class, and each
// TEST_P below runs once per driver parameter.
class AdoConnection : public torvane::test::DatabaseTest {};

// Follows one connection from closed to open, reads the property set it reports, then checks what
// the closed object refuses.
TEST_P(AdoConnection, OpensAsTheOdbcBridgeAndReportsItsProperties)
{
    auto cn = Connection::Create();
    EXPECT_EQ(cn->GetState(), adStateClosed);
    EXPECT_EQ(cn->GetVersion(), "2.8");
    cn->Open(ConnectionString());
    EXPECT_EQ(cn->GetState(), adStateOpen);
    // The provider reads back as the bridge name with its ".1" suffix, although the fixture's
    // string names only the driver.
    EXPECT_EQ(cn->GetProvider(), "MSDASQL.1");

    auto props = cn->GetProperties();
    // Reads a property as text by name; GetItem throws for an unknown name (see below), so each
    // name read here must exist for both drivers.
    auto text = [&](const char* name) { return props->GetItem(name)->GetValue().ToString(); };
    EXPECT_EQ(text("Provider Name"), "MSDASQL.DLL");
    EXPECT_FALSE(text("Provider Friendly Name").empty());
    EXPECT_FALSE(text("Provider Version").empty());
    EXPECT_EQ(text("DBMS Name"), IsSqlite() ? "SQLite" : "PostgreSQL");
    EXPECT_FALSE(text("DBMS Version").empty());
    EXPECT_NE(text("Driver Name").find(IsSqlite() ? "sqlite" : "psqlodbc"), std::string::npos);
    EXPECT_FALSE(text("Driver Version").empty());
    // The lowercase name still finds the property, so lookup ignores letter case; both drivers
    // must report 1.
    EXPECT_EQ(props->GetItem("multiple results")->GetValue().ToLong(), 1) << "names are found in any letter case";
    EXPECT_NE(props->GetItem("Transaction DDL")->GetValue().ToLong(), 0);
    // Stored Procedures is true only on PostgreSQL, and its variant must be a real VT_BOOL, not a
    // number that happens to convert.
    EXPECT_EQ(props->GetItem("Stored Procedures")->GetValue().ToBool(), IsPostgres());
    EXPECT_EQ(props->GetItem("Stored Procedures")->GetValue().vt, VT_BOOL);
    if (IsPostgres()) {
        // On PostgreSQL the catalog, the default database, both user names and the server name
        // must match the test server's settings.
        EXPECT_EQ(text("Current Catalog"), torvane::test::PostgresDatabaseName());
        EXPECT_EQ(cn->GetDefaultDatabase(), torvane::test::PostgresDatabaseName());
        EXPECT_EQ(text("User Name"), "torvane");
        EXPECT_EQ(text("User ID"), "torvane");
        EXPECT_EQ(text("Server Name"), "127.0.0.1");
    }

    // Every property reads (a report lists them all), and none is there twice.
    std::set<std::string> names;
    // Walks the collection by index: each name must be new to the set, each value must read
    // without throwing, and each property must carry adPropRead.
    for (long i = 0; i < props->GetCount(); ++i) {
        auto p = props->GetItem(i);
        EXPECT_TRUE(names.insert(p->GetName()).second) << p->GetName();
        EXPECT_NO_THROW(p->GetValue()) << p->GetName();
        EXPECT_NE(p->GetAttributes() & adPropRead, 0) << p->GetName();
    }
    EXPECT_EQ(ErrorOf([&] { props->GetItem("No Such Property"); }), AdoError(adErrItemNotFound));
    // A driver-reported property is read-only: PutValue is refused with adErrIllegalOperation and
    // does not take the value.
    EXPECT_EQ(ErrorOf([&] { props->GetItem("DBMS Name")->PutValue(_variant_t("x")); }), AdoError(adErrIllegalOperation));

    cn->Close();
    EXPECT_EQ(cn->GetState(), adStateClosed);
    // A second Close fails with adErrObjectClosed.
    EXPECT_EQ(ErrorOf([&] { cn->Close(); }), AdoError(adErrObjectClosed));
    // Execute on a closed connection fails with adErrInvalidConnection, and that failure leaves
    // exactly one entry in Errors.
    EXPECT_EQ(ErrorOf([&] { cn->Execute("select 1"); }), AdoError(adErrInvalidConnection));
    EXPECT_EQ(cn->GetErrors()->GetCount(), 1);
}

TEST_P(AdoConnection, ConnectionStringHasTheAdoFormAndOpensTheSameDatabase)
{
    auto cn = Connect(ConnectionString());
    std::string ado = cn->GetConnectionString();
    // rfind with position 0 is a prefix test: the rebuilt string must start with the bridge
    // provider and Persist Security Info=False, and end with the closing quote of Extended
    // Properties.
    EXPECT_EQ(ado.rfind("Provider=MSDASQL.1;Persist Security Info=False;", 0), 0u) << ado;
    EXPECT_NE(ado.find("Extended Properties=\""), std::string::npos) << ado;
    EXPECT_EQ(ado.back(), '"');

    cn->Execute("create table shared_t (id integer)");
    cn->Execute("insert into shared_t values (42)");
    // Opening from the rebuilt string must reach the same database: the row inserted through cn is
    // read through the second connection.
    auto again = Connect(ado);
    EXPECT_EQ(Scalar(again, "select id from shared_t"), "42");
    // While the object is open, both Open and PutConnectionString are refused with
    // adErrObjectOpen.
    EXPECT_EQ(ErrorOf([&] { again->Open(ado); }), AdoError(adErrObjectOpen));
    EXPECT_EQ(ErrorOf([&] { again->PutConnectionString("x"); }), AdoError(adErrObjectOpen));

    // The same string wrapped as the bridge writes it opens too, with and without ".1".
    for (const char* provider : {"MSDASQL", "msdasql.1"}) {
        // Single quotes around Extended Properties are accepted, and so is a provider name given
        // without its version or in lower case.
        std::string wrapped = std::string("Provider=") + provider + ";Extended Properties='" + ConnectionString() + "'";
        EXPECT_EQ(Scalar(Connect(wrapped), "select id from shared_t"), "42") << wrapped;
    }
}

TEST_P(AdoConnection, PasswordStaysOutOfTheStringUnlessAskedToPersist)
{
    // Both test servers accept any password; only where it shows matters here.
    std::string base = ConnectionString();
    // The password is appended inside Extended Properties. With Persist Security Info=False it
    // must be missing from the rebuilt string, and the Password property must read back empty.
    auto hidden = Connect("Provider=MSDASQL;Persist Security Info=False;Extended Properties=\"" + base + "PWD=s3cret;\"");
    EXPECT_EQ(hidden->GetConnectionString().find("s3cret"), std::string::npos) << hidden->GetConnectionString();
    EXPECT_EQ(hidden->GetProperties()->GetItem("Password")->GetValue().ToString(), "");
    // Attributes whose values start with "=", hold ";" or braces, or whose keys hold "=": the
    // string read back still parses, so the password is filtered out of it.
    for (const char* extra : {"ExtraSysTablePrefixes={=x};", "Extra1={a;b}};c};", "Extra2={=};", "Ex==tra3=1;"}) {
        auto cn = Connect("Provider=MSDASQL;Persist Security Info=False;Extended Properties=\"" + base + extra +
                          "PWD=pw2;\"");
        std::string back = cn->GetConnectionString();
        EXPECT_EQ(back.find("pw2"), std::string::npos) << back;
        // The rebuilt string must still open once the password is given again in a second Extended
        // Properties block, which proves the filtering kept every other attribute intact.
        EXPECT_EQ(Scalar(Connect(back + ";Extended Properties=\"PWD=pw2\""), "select 1"), "1") << back;
    }

    // With Persist Security Info=True and a top-level Password, both are written back into the
    // rebuilt string, and that string opens again on its own.
    auto kept = Connect("Provider=MSDASQL;Persist Security Info=True;Password=s3cret;Extended Properties=\"" + base + "\"");
    std::string s = kept->GetConnectionString();
    EXPECT_NE(s.find("Password=s3cret;"), std::string::npos) << s;
    EXPECT_NE(s.find("Persist Security Info=True;"), std::string::npos) << s;
    EXPECT_EQ(Scalar(Connect(s), "select 1"), "1");
}

TEST_P(AdoConnection, PropertiesSetBeforeOpeningAreUsed)
{
    // Prompt, Extended Properties and the timeout are all set on a closed connection, so Open("")
    // must take everything from them.
    auto cn = Connection::Create();
    auto props = cn->GetProperties();
    props->GetItem("Prompt")->PutValue(_variant_t(int16_t(adPromptComplete)));
    props->GetItem("Extended Properties")->PutValue(_variant_t(ConnectionString()));
    cn->PutConnectionTimeout(5);
    cn->Open("");
    EXPECT_EQ(cn->GetState(), adStateOpen);
    EXPECT_EQ(cn->GetProperties()->GetItem("Prompt")->GetValue().ToLong(), adPromptComplete);
    // The timeout given through PutConnectionTimeout reads back after opening as the Connect
    // Timeout property.
    EXPECT_EQ(cn->GetProperties()->GetItem("Connect Timeout")->GetValue().ToLong(), 5);
    // Once the connection is open, Prompt is locked and writing it fails with adErrObjectOpen.
    EXPECT_EQ(ErrorOf([&] { cn->GetProperties()->GetItem("Prompt")->PutValue(_variant_t(int16_t(1))); }),
              AdoError(adErrObjectOpen));
}

TEST_P(AdoConnection, TransactionsCommitRollBackAndCloseRollsBack)
{
    auto cn = Connect(ConnectionString());
    cn->Execute("create table tx (id integer)");
    // A second connection sees only committed rows, which lets the test tell committed work from
    // pending work.
    auto other = Connect(ConnectionString());

    // BeginTrans returns the nesting level, 1 for the first transaction.
    EXPECT_EQ(cn->BeginTrans(), 1);
    cn->Execute("insert into tx values (1)");
    EXPECT_EQ(Scalar(cn, "select count(*) from tx"), "1");
    // A second BeginTrans while one is open is refused with a fixed HRESULT.
    EXPECT_EQ(ErrorOf([&] { cn->BeginTrans(); }), static_cast<HRESULT>(0x8004D013));
    cn->RollbackTrans();
    EXPECT_EQ(Scalar(cn, "select count(*) from tx"), "0");
    // With no transaction pending, CommitTrans and RollbackTrans both fail with the same HRESULT,
    // which differs from the one for a nested begin.
    EXPECT_EQ(ErrorOf([&] { cn->CommitTrans(); }), static_cast<HRESULT>(0x8004D00E));
    EXPECT_EQ(ErrorOf([&] { cn->RollbackTrans(); }), static_cast<HRESULT>(0x8004D00E));

    cn->BeginTrans();
    cn->Execute("insert into tx values (2)");
    cn->CommitTrans();
    // The other connection counts 1: id 1 was rolled back and id 2 committed.
    EXPECT_EQ(Scalar(other, "select count(*) from tx"), "1");

    // Back in autocommit after the commit: this insert is visible at once.
    cn->Execute("insert into tx values (3)");
    EXPECT_EQ(Scalar(other, "select count(*) from tx"), "2");

    // Closing with an open transaction rolls it back and disconnects cleanly.
    cn->BeginTrans();
    cn->Execute("insert into tx values (4)");
    cn->Close();
    // Row 4 is missing for the other connection, so Close rolled back the pending insert.
    EXPECT_EQ(Scalar(other, "select count(*) from tx where id = 4"), "0");
}

// The user's own ROLLBACK ends the transaction behind the layer's back (as SQLite does by itself
// when a statement in it is interrupted). Ending it then finds nothing pending: either the driver
// takes the end quietly, or the layer says there was no transaction; either way the connection is
// back in autocommit mode and can begin the next one.
TEST_P(AdoConnection, EndingATransactionTheDatabaseAlreadyEndedFindsNothingPending)
{
    auto cn = Connect(ConnectionString());
    cn->Execute("create table tx (id integer)");
    auto other = Connect(ConnectionString());
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        cn->BeginTrans();
        cn->Execute("insert into tx values (1)");
        // The user's ROLLBACK ends the transaction in the database while the layer still counts
        // one as open.
        cn->Execute("rollback");
        // ErrorOf yields S_OK when the call does not throw, which is what the PostgreSQL branch
        // expects.
        const HRESULT error = ErrorOf([&] { commit ? cn->CommitTrans() : cn->RollbackTrans(); });
        if (IsSqlite()) {
            // SQLite refuses the end with kErrNoTransaction, and the driver's own message becomes
            // the first entry in Errors.
            EXPECT_EQ(error, kErrNoTransaction);
            const std::string text = cn->GetErrors()->GetItem(0)->GetDescription();
            EXPECT_NE(text.find(commit ? "cannot commit - no transaction is active"
                                       : "cannot rollback - no transaction is active"),
                      std::string::npos)
                << text;
        } else {
            EXPECT_EQ(error, S_OK);
        }
        cn->Execute("insert into tx values (2)");
        // The count is 1 because the table starts each round empty: insert 1 was rolled back and
        // insert 2 committed at once.
        EXPECT_EQ(Scalar(other, "select count(*) from tx"), "1") << "autocommit is on again";
        // The next transaction is one: what ran in it is undone.
        EXPECT_EQ(cn->BeginTrans(), 1);
        cn->Execute("insert into tx values (3)");
        cn->RollbackTrans();
        EXPECT_EQ(Scalar(other, "select count(*) from tx"), "1");
        // Empties the table so the rollback round starts from zero rows and the counts above hold
        // again.
        cn->Execute("delete from tx");
    }
}

TEST_P(AdoConnection, IsolationLevelReadsBackWhatTheDriverUses)
{
    auto cn = Connect(ConnectionString());
    if (IsPostgres()) {
        // PostgreSQL starts at read committed and accepts serializable; SQLite reports
        // serializable and is not changed here.
        EXPECT_EQ(cn->GetIsolationLevel(), adXactReadCommitted);
        cn->PutIsolationLevel(adXactSerializable);
        EXPECT_EQ(cn->GetIsolationLevel(), adXactSerializable);
    } else {
        EXPECT_EQ(cn->GetIsolationLevel(), adXactSerializable) << "SQLite serialises every transaction";
    }
    // Both drivers refuse adXactChaos with adErrFeatureNotAvailable.
    EXPECT_EQ(ErrorOf([&] { cn->PutIsolationLevel(adXactChaos); }), AdoError(adErrFeatureNotAvailable));
}

TEST_P(AdoConnection, NoticesArriveAsInfoMessagesOnePerMessage)
{
    if (IsSqlite())
        GTEST_SKIP() << "SQLite sends no notices";
    auto cn = Connect(ConnectionString());
    EventLog log;
    // Advise registers the log as an event sink and returns the cookie that Unadvise needs.
    long cookie = cn->Advise(&log);
    cn->Execute("do $$ begin raise notice 'first one'; raise notice 'second; with a semicolon'; end $$");
    auto infos = log.Infos();
    // One Execute yields one info-message event holding both notices as separate entries, so the
    // ";" inside the second notice does not split it.
    ASSERT_EQ(infos.size(), 1u);
    ASSERT_EQ(infos[0].size(), 2u);
    EXPECT_EQ(infos[0][0], "NOTICE: first one");
    EXPECT_EQ(infos[0][1], "NOTICE: second; with a semicolon");
    EXPECT_EQ(log.FirstInfos().at(0), "NOTICE: first one");
    cn->Unadvise(cookie);
    cn->Execute("do $$ begin raise notice 'unheard'; end $$");
    // After Unadvise the new notice adds no event to the log.
    EXPECT_EQ(log.Infos().size(), 1u);
    // Unadvise with a cookie that is already spent fails with adErrInvalidArgument.
    EXPECT_EQ(ErrorOf([&] { cn->Unadvise(cookie); }), AdoError(adErrInvalidArgument));
}

// Every notice the server sent arrives once, in order, whichever result of the batch it came
// with; a notice sent twice arrives twice.
TEST_P(AdoConnection, EachNoticeArrivesAsOftenAsTheServerSentIt)
{
    if (IsSqlite())
        GTEST_SKIP() << "SQLite sends no notices";
    auto cn = Connect(ConnectionString());
    Exec("create function noisy() returns int language plpgsql as $$ begin raise notice 'in noisy'; return 1; end $$");
    EventLog log;
    long cookie = cn->Advise(&log);
    // Each case pairs a batch with the notices, in order, that all of its results together must
    // deliver.
    const struct {
        const char* batch;
        std::vector<std::string> notices;
    } cases[] = {
        {"do $$ begin raise notice 'x'; end $$", {"NOTICE: x"}},
        {"do $$ begin raise notice 'x'; raise notice 'x'; end $$", {"NOTICE: x", "NOTICE: x"}},
        {"do $$ begin raise notice 'x'; end $$; do $$ begin raise notice 'x'; end $$", {"NOTICE: x", "NOTICE: x"}},
        {"do $$ begin raise notice 'a'; end $$; select 1", {"NOTICE: a"}},
        {"select 1; do $$ begin raise notice 'b'; end $$; select 2", {"NOTICE: b"}},
        {"select noisy()", {"NOTICE: in noisy"}},
        {"select noisy(); select noisy()", {"NOTICE: in noisy", "NOTICE: in noisy"}},
        {"drop table if exists no_such_table", {"NOTICE: table \"no_such_table\" does not exist, skipping"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.batch);
        // Records the number of events logged so far, so that only this batch's events are
        // compared.
        const size_t before = log.Infos().size();
        // Every result of the batch, as the window reads them.
        for (auto rs = cn->Execute(c.batch, nullptr, adCmdText); rs;)
            rs = rs->NextRecordset(nullptr);
        std::vector<std::string> arrived;
        const auto infos = log.Infos();
        // Flattens this batch's events into one list, so the check does not depend on which event
        // carried which notice.
        for (size_t i = before; i < infos.size(); ++i)
            arrived.insert(arrived.end(), infos[i].begin(), infos[i].end());
        EXPECT_EQ(arrived, c.notices);
    }
    cn->Unadvise(cookie);
}

TEST_P(AdoConnection, CurrentCatalogChangesOnlyWhenTheDriverDoesIt)
{
    auto cn = Connect(ConnectionString());
    auto catalog = cn->GetProperties()->GetItem("Current Catalog");
    std::string before = catalog->GetValue().ToString();
    // Writing the catalog the connection is already in is accepted.
    EXPECT_NO_THROW(catalog->PutValue(_variant_t(before))) << "the catalog it is in already";
    // Neither driver can move a connection to another database; saying so beats a silent no.
    EXPECT_EQ(ErrorOf([&] { catalog->PutValue(_variant_t("template1")); }), E_FAIL);
    // The refusal carries SQLSTATE HYC00 in Errors, and the catalog value stays as it was.
    EXPECT_EQ(cn->GetErrors()->GetItem(0)->GetSQLState(), "HYC00");
    EXPECT_EQ(catalog->GetValue().ToString(), before);
}

TEST_P(AdoConnection, SchemaReadsLeaveAnOpenTransactionUsable)
{
    auto cn = Connect(ConnectionString());
    cn->Execute("create table kept (id integer)");
    cn->BeginTrans();
    cn->Execute("insert into kept values (1)");
    try {
        // The empty variants leave the first two restrictions open; the table pattern matches
        // nothing. Success or failure is ignored, and only the transaction's survival is checked
        // afterwards.
        cn->OpenSchema(adSchemaTables, {_variant_t(), _variant_t(), _variant_t("no_such_table_%")});
    } catch (const _com_error&) {
        // Whether the rowset is supported is not the point here.
    }
    // The insert made before the schema read is still pending in the same transaction, and the
    // commit then makes it visible to a fresh connection.
    EXPECT_EQ(Scalar(cn, "select count(*) from kept"), "1");
    cn->CommitTrans();
    EXPECT_EQ(Scalar(Connect(ConnectionString()), "select count(*) from kept"), "1");
}

// Makes each TEST_P of this fixture run once for each driver the macro lists.
TORVANE_INSTANTIATE_FOR_DRIVERS(AdoConnection);

TEST(AdoConnectionFailures, BadStringsAndProvidersGiveClearErrors)
{
    // A valid SQLite string is used as the tail, so that only the provider is wrong in the second
    // case.
    const std::string sqlite = torvane::test::NewSqliteConnectionString();
    struct Case {
        std::string text;
        HRESULT hr;
        const char* description;
        const char* detail; // in the second error, for malformed strings
    } cases[] = {
        {"Provider=SQLOLEDB;Data Source=server", AdoError(adErrProviderNotFound),
         "Provider cannot be found. It may not be properly installed.", nullptr},
        {"Provider=Microsoft.Jet.OLEDB.4.0;" + sqlite, AdoError(adErrProviderNotFound),
         "Provider cannot be found. It may not be properly installed.", nullptr},
        {"Driver={SQLite3;Database=x", E_FAIL, "Format of the initialization string is not valid.", "not closed"},
        {"=", E_FAIL, "Format of the initialization string is not valid.", "no key"},
        {"Driver=SQLite3;Database", E_FAIL, "Format of the initialization string is not valid.", "\"Database\""},
        {std::string("Driver=SQLite3;Database=a\0b", 27), E_FAIL,
         "Format of the initialization string is not valid.", "NUL"},
        {sqlite + "Padding=" + std::string(65536, 'p'), E_FAIL,
         "Format of the initialization string is not valid.", "limit"},
    };
    for (const auto& c : cases) {
        auto cn = Connection::Create();
        try {
            cn->Open(c.text);
            // Getting here means Open did not throw.
            ADD_FAILURE() << "opened: " << c.text.substr(0, 60);
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), c.hr) << c.text.substr(0, 60);
            EXPECT_EQ(e.Description(), c.description);
            auto errors = cn->GetErrors();
            ASSERT_GE(errors->GetCount(), 1);
            // The first Errors entry repeats the thrown description; a malformed string adds
            // exactly one more entry that holds the detail.
            EXPECT_EQ(errors->GetItem(0)->GetDescription(), c.description);
            if (c.detail) {
                ASSERT_EQ(errors->GetCount(), 2);
                EXPECT_NE(errors->GetItem(1)->GetDescription().find(c.detail), std::string::npos)
                    << errors->GetItem(1)->GetDescription();
            }
        }
        // Whatever the failure, the object stays closed.
        EXPECT_EQ(cn->GetState(), adStateClosed);
    }
}

TEST(AdoConnectionFailures, DriverManagerErrorsReachErrors)
{
    // An empty string also goes to the driver manager and fails there. Each failure must leave a
    // description and an SQLSTATE in Errors.
    for (const std::string text : {"Driver={No Such Driver};Database=x", "DSN=NoSuchDataSource", ""}) {
        auto cn = Connection::Create();
        EXPECT_EQ(ErrorOf([&] { cn->Open(text); }), E_FAIL) << text;
        auto errors = cn->GetErrors();
        ASSERT_GE(errors->GetCount(), 1) << text;
        EXPECT_FALSE(errors->GetItem(0)->GetDescription().empty());
        EXPECT_FALSE(errors->GetItem(0)->GetSQLState().empty());
        EXPECT_EQ(cn->GetState(), adStateClosed);
    }
}

TEST(AdoConnectionFailures, AFileThatIsNotADatabaseFailsToOpen)
{
    std::string path = torvane::test::NewTempPath(".txt");
    // 4096 bytes of 'x' make a file that SQLite rejects as "not a database".
    std::ofstream(path) << std::string(4096, 'x');
    auto cn = Connection::Create();
    try {
        cn->Open("Driver=SQLite3;Database=" + path);
        FAIL() << "opened a text file as a database";
    } catch (const _com_error& e) {
        EXPECT_NE(e.Description().find("not a database"), std::string::npos) << e.Description();
    }
    EXPECT_EQ(cn->GetState(), adStateClosed);
    // The connection object stays usable.
    cn->Open(torvane::test::NewSqliteConnectionString());
    EXPECT_EQ(Scalar(cn, "select 7"), "7");
}

// The SQLite driver takes text only through its ANSI entry points: a database path beyond
// ASCII must open the file it names, and come back unchanged.
TEST(AdoSqliteConnection, ANonAsciiPathOpensTheFileItNames)
{
    // The name holds a space and characters beyond ASCII; NoCreat=0 asks for the file to be
    // created.
    const std::string path = torvane::test::NewTempPath(" Größe 😀.db");
    auto cn = Connect("Driver=SQLite3;NoCreat=0;Database=" + path);
    cn->Execute("create table t (id integer)");
    cn->Execute("insert into t values (5)");
    EXPECT_TRUE(std::filesystem::exists(path));
    // The path must come back unchanged in the rebuilt string, and that string reopens the same
    // file and finds the row.
    EXPECT_NE(cn->GetConnectionString().find(path), std::string::npos) << cn->GetConnectionString();
    EXPECT_EQ(Scalar(Connect(cn->GetConnectionString()), "select id from t"), "5");
}

namespace {

// Collects the names of the entries directly inside a folder, without recursing, for
// before-and-after comparisons.
std::set<std::string> FolderNames(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

// The driver would create any file it is pointed at: a mistyped path, or a string without a
// Database at all (named after the rest of the string, in the current folder). The layer opens
// existing files only, unless the string asks for a new database.
TEST(AdoSqliteConnection, OpensExistingDatabaseFilesOnlyUnlessAskedToCreate)
{
    const std::filesystem::path folder = torvane::test::NewTempPath("-create");
    std::filesystem::create_directory(folder);
    const std::string missing = (folder / "mistyped.db").string();
    // A snapshot of the current folder, because a string without a Database would make the driver
    // create a file there.
    const std::set<std::string> here = FolderNames(std::filesystem::current_path());
    struct Case {
        std::string text;
        const char* says;
    } refused[] = {
        {"Driver=SQLite3;", "names no SQLite database file"},
        {"Driver={SQLite3};StepAPI=1;", "names no SQLite database file"},
        {"Driver=SQLite3;Database=;", "names no SQLite database file"},
        {"Provider=MSDASQL;Extended Properties=\"Driver=SQLite3;Database=  \"", "names no SQLite database file"},
        {"Driver=SQLite3;Database=" + missing, "does not exist"},
        {"Driver=SQLite3;NoCreat=1;Database=" + missing, "does not exist"},
        {"Driver=SQLite3;NoCreat=;Database=" + missing, "does not exist"},
    };
    for (const Case& c : refused) {
        auto cn = Connection::Create();
        try {
            cn->Open(c.text);
            ADD_FAILURE() << "opened: " << c.text;
        } catch (const _com_error& e) {
            EXPECT_NE(e.Description().find(c.says), std::string::npos) << c.text << ": " << e.Description();
            // The refusal is the only entry in Errors and matches the thrown text.
            ASSERT_EQ(cn->GetErrors()->GetCount(), 1);
            EXPECT_EQ(cn->GetErrors()->GetItem(0)->GetDescription(), e.Description());
        }
        EXPECT_EQ(cn->GetState(), adStateClosed);
    }
    // No file appeared in the fresh folder or in the current one.
    EXPECT_TRUE(FolderNames(folder).empty());
    EXPECT_EQ(FolderNames(std::filesystem::current_path()), here);

    // Asked for, a new database is made; an in-memory one needs no file.
    auto created = Connect("Driver=SQLite3;Database=" + missing + ";NoCreat=0");
    created->Execute("create table t (n integer)");
    EXPECT_TRUE(std::filesystem::exists(missing));
    EXPECT_EQ(Scalar(Connect("Driver=SQLite3;Database=" + missing), "select count(*) from t"), "0");
    // ":memory:" opens without NoCreat, since no file is involved.
    EXPECT_EQ(Scalar(Connect("Driver=SQLite3;Database=:memory:"), "select 3"), "3");
}

// The driver reads the Database value up to the next ";" and does not take braces off: a path
// with "{" or "}" goes to it as it stands, one with ";" cannot reach it and is refused.
TEST(AdoSqliteConnection, APathWithBracesOrASemicolonReachesTheDriverWholeOrIsRefused)
{
    const std::filesystem::path folder = torvane::test::NewTempPath("-braces");
    std::filesystem::create_directory(folder);
    for (const char* name : {"a{b.db", "c}d.db", "{e}.db", "f}}g{.db"}) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary);
        // Builds the ODBC braced form: the path is wrapped in braces and each "}" inside it is
        // doubled, so "c}d.db" ends up as "...c}}d.db}".
        std::string braced = "{";
        for (char ch : path)
            braced += ch == '}' ? std::string("}}") : std::string(1, ch);
        braced += "}";
        // The braced form and the bridge form with the path in double quotes must both reach the
        // same file. Each adds one row, so the count of 2 below shows that both opened it.
        for (const std::string& text : {"Driver=SQLite3;Database=" + braced + ";",
                                        "Provider=MSDASQL;Driver=SQLite3;Database=\"" + path + "\""}) {
            auto cn = Connect(text);
            cn->Execute("create table if not exists t (n integer)");
            cn->Execute("insert into t values (1)");
        }
        EXPECT_EQ(Scalar(Connect("Driver=SQLite3;Database=" + braced), "select count(*) from t"), "2") << name;
    }
    // The folder holds exactly the four files made here, with none renamed or added.
    EXPECT_EQ(FolderNames(folder), (std::set<std::string>{"a{b.db", "c}d.db", "{e}.db", "f}}g{.db"}));

    const std::string semicolon = (folder / "h;i.db").string();
    std::ofstream(semicolon, std::ios::binary);
    auto cn = Connection::Create();
    try {
        // A braced path holding ";" is refused with this exact message instead of being cut at the
        // semicolon.
        cn->Open("Driver=SQLite3;Database={" + semicolon + "}");
        ADD_FAILURE() << "opened " << semicolon;
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Description(), "The SQLite driver cannot open a database file whose path holds \";\": '" +
                                       semicolon + "'.");
    }
    // Still five files: the refusal created nothing.
    EXPECT_EQ(FolderNames(folder).size(), 5u);
}
