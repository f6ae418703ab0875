/*
 * Tests CDataLinkFields without any window. It covers building the ODBC string and the provider
 * connect string that wraps it in Extended Properties, and the saved form that may leave the
 * password out. It also covers parsing those and other connection string forms back into fields,
 * finding which login parts are missing, and quoting and splitting ODBC values. Fields come from
 * the helpers in DataLinkTestFields.h. Most cases compare whole strings, so keyword order and
 * trailing semicolons are part of what is checked.
 */
#include "DataLinkTestFields.h"

#include "tests/common/WxStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(DataLinkFields, BuildsTheBridgeString)
{
    // The space inside the path is written bare, with no braces around the value.
    const CDataLinkFields sqlite = SqliteLinkFields("/tmp/a b.db");
    EXPECT_EQ(sqlite.BuildOdbcString(), "DRIVER={SQLite3};Database=/tmp/a b.db;");
    EXPECT_EQ(sqlite.BuildConnectString(),
              "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER={SQLite3};Database=/tmp/a "
              "b.db;\"");

    // The password holds a semicolon, a closing brace and a double quote. In the ODBC string it is
    // braced with the brace doubled; in the connect string the quote is doubled as well.
    CDataLinkFields pg = PostgresLinkFields("127.0.0.1", "postgres", "torvane", "p;w}\"d");
    pg.port = "5432";
    // This flag turns Persist Security Info from False to True in the connect string.
    pg.persistSecurityInfo = true;
    pg.otherAttributes = "SSLMode=disable";
    EXPECT_EQ(pg.BuildOdbcString(), "DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Database=postgres;"
                                    "UID=torvane;PWD={p;w}}\"d};SSLMode=disable;");
    // The double quote inside the ODBC string is doubled inside the quoted ADO value.
    EXPECT_EQ(pg.BuildConnectString(),
              "Provider=MSDASQL.1;Persist Security Info=True;Extended Properties=\"DRIVER={PostgreSQL Unicode};"
              "Server=127.0.0.1;Port=5432;Database=postgres;UID=torvane;PWD={p;w}}\"\"d};SSLMode=disable;\"");

    // DSN form: the string holds DSN and PWD and no DRIVER keyword.
    CDataLinkFields dsn;
    dsn.useDsn = true;
    dsn.dsn = "Sales";
    dsn.hasPassword = true; // a blank password is still a password
    EXPECT_EQ(dsn.BuildOdbcString(), "DSN=Sales;PWD=;");
}

TEST(DataLinkFields, TheSavedStringHoldsThePasswordOnlyWhenAllowed)
{
    // Each case saves with BuildSavedConnectString, parses the result and compares the rebuilt
    // ODBC string, so the check sees the saved string as Parse reads it.
    struct Case {
        wxString password;
        bool hasPassword;
        wxString other;
        bool allowed;
        wxString odbc; // inside Extended Properties
    } cases[] = {
        {"pw", true, "", false, "DRIVER={PostgreSQL Unicode};Server=h;UID=u;"},
        {"pw", true, "", true, "DRIVER={PostgreSQL Unicode};Server=h;UID=u;PWD=pw;"},
        {"", true, "", false, "DRIVER={PostgreSQL Unicode};Server=h;UID=u;"},
        {"", true, "", true, "DRIVER={PostgreSQL Unicode};Server=h;UID=u;PWD=;"},
        {"pw", true, "PWD={a;b};SSLmode=require;password=c", false,
         "DRIVER={PostgreSQL Unicode};Server=h;UID=u;SSLmode=require;"},
        {"pw", true, "SSLmode=require", true, "DRIVER={PostgreSQL Unicode};Server=h;UID=u;PWD=pw;SSLmode=require;"},
    };
    // When saving is not allowed, every password keyword in the other attributes is removed too,
    // whatever the case of its letters, and SSLmode stays; an empty password still shows as PWD
    // with an empty value when allowed.
    for (const Case& c : cases) {
        CDataLinkFields fields = PostgresLinkFields("h", "", "u", c.password);
        fields.hasPassword = c.hasPassword;
        fields.otherAttributes = c.other;
        fields.persistSecurityInfo = c.allowed;
        const wxString saved = fields.BuildSavedConnectString();
        EXPECT_EQ(CDataLinkFields::Parse(saved).BuildOdbcString(), c.odbc) << saved;
        // Persist Security Info comes back from the saved string as the allowed flag.
        EXPECT_EQ(CDataLinkFields::Parse(saved).persistSecurityInfo, c.allowed) << saved;
    }
}

TEST(DataLinkFields, ParsesWhatItBuildsAndOtherForms)
{
    // The password mixes a semicolon, an equals sign and a brace, so the round trip tests quoting
    // and unquoting in both layers.
    CDataLinkFields pg = PostgresLinkFields("db.example", "sales", "u", "a;b=c}");
    pg.otherAttributes = "SSLMode=disable;";
    const CDataLinkFields back = CDataLinkFields::Parse(pg.BuildConnectString());
    EXPECT_FALSE(back.useDsn);
    EXPECT_EQ(back.driver, pg.driver);
    EXPECT_EQ(back.server, pg.server);
    EXPECT_EQ(back.database, pg.database);
    EXPECT_EQ(back.user, pg.user);
    EXPECT_EQ(back.password, pg.password);
    EXPECT_EQ(back.otherAttributes, pg.otherAttributes);
    // Rebuilding from the parsed fields gives the same string, so a second pass adds and reorders
    // nothing.
    EXPECT_EQ(back.BuildConnectString(), pg.BuildConnectString());

    // The ODBC provider's own login keywords.
    const CDataLinkFields ole = CDataLinkFields::Parse(
        "Provider=MSDASQL.1;Password=secret;Persist Security Info=True;User ID=sa;Data Source=Sales;"
        "Initial Catalog=north");
    // Data Source selects DSN mode; User ID, Password and Initial Catalog fill user, password and
    // database, in whatever order they stand.
    EXPECT_TRUE(ole.useDsn);
    EXPECT_EQ(ole.dsn, "Sales");
    EXPECT_EQ(ole.user, "sa");
    EXPECT_EQ(ole.password, "secret");
    EXPECT_EQ(ole.database, "north");
    EXPECT_TRUE(ole.persistSecurityInfo);

    // A bare ODBC string, and the string the driver menu builds.
    const CDataLinkFields odbc = CDataLinkFields::Parse("Driver={SQLite3};Database=/x/y.db");
    EXPECT_EQ(odbc.driver, "SQLite3");
    EXPECT_EQ(odbc.database, "/x/y.db");
    const CDataLinkFields menu = CDataLinkFields::Parse(
        "PROVIDER=MSDASQL;Persist Security Info=False;Extended Properties=\"DRIVER={PostgreSQL Unicode};\"");
    // The braces around the driver name are dropped; with no UID in the string, hasUser stays
    // false.
    EXPECT_EQ(menu.driver, "PostgreSQL Unicode");
    EXPECT_FALSE(menu.hasUser);

    // Read as the connection reads it, also without a provider: quotes after any blanks enclose
    // a value.
    const CDataLinkFields quoted = CDataLinkFields::Parse("Driver={SQLite3};PWD=\t'a;b';Database=/x.db");
    // The tab before the quote is skipped and the single quotes enclose a value holding a
    // semicolon; the quotes are not kept, and nothing spills into otherAttributes.
    EXPECT_EQ(quoted.driver, "SQLite3");
    EXPECT_EQ(quoted.password, "a;b");
    EXPECT_EQ(quoted.database, "/x.db");
    EXPECT_EQ(quoted.otherAttributes, "");

    // ODBC attributes written beside the provider, as a command line gives them; the provider's
    // own settings are not among them.
    const CDataLinkFields beside = CDataLinkFields::Parse(
        "Provider=MSDASQL;Driver=SQLite3;Database=/x/y z.db;Prompt=2;Connect Timeout=5;SyncPragma=off");
    // Driver given without braces still parses. Prompt and Connect Timeout are dropped, and only
    // SyncPragma moves into otherAttributes, with a semicolon added.
    EXPECT_EQ(beside.driver, "SQLite3");
    EXPECT_EQ(beside.database, "/x/y z.db");
    EXPECT_EQ(beside.otherAttributes, "SyncPragma=off;");
    EXPECT_EQ(beside.BuildOdbcString(), "DRIVER={SQLite3};Database=/x/y z.db;SyncPragma=off;");
}

TEST(DataLinkFields, MissingLogin)
{
    const struct {
        const char* connect;
        // A bit set of the Missing flags; 0 means nothing is missing.
        int missing;
    } cases[] = {
        {"Driver={PostgreSQL Unicode};", CDataLinkFields::MissingUser | CDataLinkFields::MissingPassword |
                                             CDataLinkFields::MissingDatabase},
        {"Driver={PostgreSQL Unicode};Server=h;Database=d;UID=u;", CDataLinkFields::MissingPassword},
        {"Driver={PostgreSQL Unicode};Server=h;Database=d;UID=u;PWD=;", 0},
        {"Driver={SQLite3};", CDataLinkFields::MissingDatabase},
        {"Driver={SQLite3};Database=/tmp/x.db;", 0},
    };
    // An empty PWD counts as a password given, while no PWD at all leaves MissingPassword; SQLite
    // with a database file misses nothing.
    for (const auto& c : cases)
        EXPECT_EQ(CDataLinkFields::Parse(c.connect).GetMissingLogin(), c.missing) << c.connect;
}

TEST(DataLinkFields, OdbcValueQuoting)
{
    // A plain value stays bare; a semicolon, a closing brace (also doubled) or a leading blank
    // brings braces.
    EXPECT_EQ(QuoteOdbcValue("plain"), "plain");
    EXPECT_EQ(QuoteOdbcValue("a;b"), "{a;b}");
    EXPECT_EQ(QuoteOdbcValue("a}b"), "{a}}b}");
    EXPECT_EQ(QuoteOdbcValue(" lead"), "{ lead}");
    // Splitting undoes the quoting: doubled braces inside braces give one brace, and blanks around
    // key and value are trimmed. The trailing C has no equals sign and yields no pair, leaving
    // two.
    const auto pairs = SplitOdbcString("A={x;}}y};B = 2 ;C");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].second, "x;}y");
    EXPECT_EQ(pairs[1].first, "B");
    EXPECT_EQ(pairs[1].second, "2");
}

} // namespace

namespace {

TEST(DataLinkFields, OnlyTheOdbcProviderIsAskedForALogin)
{
    // A provider other than the ODBC one gets no login question. The ODBC provider's name is
    // matched without its version suffix and in lower case too.
    EXPECT_EQ(CDataLinkFields::Parse("Provider=NoSuchProvider.1;Data Source=x").GetMissingLogin(), 0);
    EXPECT_NE(CDataLinkFields::Parse("Provider=MSDASQL.1;Data Source=x").GetMissingLogin(), 0);
    EXPECT_NE(CDataLinkFields::Parse("Provider=msdasql;Extended Properties=\"DRIVER={PostgreSQL Unicode};\"")
                  .GetMissingLogin(),
              0);
}

} // namespace
