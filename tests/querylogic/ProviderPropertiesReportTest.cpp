// The provider properties report without a display: password masking in every form a connect
// string takes, the file name, the proposed query per dialect, the property lists and the
// layout, and a file that follows no symbolic link and only its owner reads.
#include "querycore/ConnectionInfo.h"
#include "querycore/ProviderPropertiesReport.h"

#include "common/FileException.h"
#include "platform/SettingsStore.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/TestDatabases.h"

#include <gtest/gtest.h>
#include <wx/regex.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/stat.h>

using torvane::test::NewTempPath;

namespace {

// A property is masked whole by its name when that name holds Password or Pwd in any case, even
// for an empty value. Inside a connect string only the password entry's value is replaced. Its key
// and the spaces before "=" stay, and the value with its surrounding blanks goes up to the next
// ";". A braced value is replaced whole, so a ";" inside it or an escaped "}}" does not end it
// early.
TEST(ProviderPropertiesReport, PasswordsAreMaskedInEveryForm)
{
    struct Case {
        const char* name;
        const char* value;
        const char* shown;
    } cases[] = {
        // By the property's name, whatever its value.
        {"Password", "s3cret", "<*****>"},
        {"password", "", "<*****>"},
        {"Jet OLEDB:Database Password", "s3cret", "<*****>"},
        {"Pwd Hint", "s3cret", "<*****>"},
        {"User ID", "bob", "bob"},
        // Inside a connect string: only the password's value goes, the entries after it stay.
        {"Extended Properties", "DSN=a;PWD=s3cret;UID=bob", "DSN=a;PWD=<*****>;UID=bob"},
        {"Extended Properties", "DSN=a;PWD=s3cret", "DSN=a;PWD=<*****>"},
        {"Extended Properties", "DSN=a;PWD=s3cret;", "DSN=a;PWD=<*****>;"},
        // First, in lower case, in braces holding ";" and an escaped "}".
        {"Extended Properties", "pwd={s3;c}}ret};DSN=a", "pwd=<*****>;DSN=a"},
        {"Extended Properties", "Password=s3cret;Port=5432", "Password=<*****>;Port=5432"},
        {"Extended Properties", "DSN=a; Pwd = s3cret ;UID=bob", "DSN=a; Pwd =<*****>;UID=bob"},
        {"Extended Properties", "DSN=a;PWD=;UID=bob", "DSN=a;PWD=<*****>;UID=bob"},
        // A braced value of another key is the driver's literal text, ";" and all.
        {"Extended Properties", "DRIVER={a;b};PWD=x", "DRIVER={a;b};PWD=<*****>"},
        // A connect string quoted inside another.
        {"Connection", "Provider=P;Extended Properties=\"DSN=a;pwd=s3cret\";User ID=bob",
         "Provider=P;Extended Properties=\"DSN=a;pwd=<*****>\";User ID=bob"},
        {"Data Source", "DSN=a;UID=bob", "DSN=a;UID=bob"},
        {"Data Source", "no entries at all", "no entries at all"},
        {"Data Source", "", ""},
    };
    // The case's name and value are printed with each failure, so a wrong mask points to its row.
    for (const Case& c : cases)
        EXPECT_EQ(CProviderPropertiesReport::MaskPropertyValue(c.name, wxString::FromUTF8(c.value)),
                  wxString::FromUTF8(c.shown))
            << c.name << ": " << c.value;
}

TEST(ProviderPropertiesReport, FileNameFromProviderAndDbms)
{
    // The provider name is trimmed and cut at its first dot, so "MSDASQL.DLL" becomes MSDASQL.
    // Blanks and "/" become "_", so "a/b.c" with "x/y" gives "[a_b_x_y_Props].txt".
    EXPECT_EQ(CProviderPropertiesReport::FileName("MSDASQL.DLL", "SQLITE"), "[MSDASQL_SQLITE_Props].txt");
    EXPECT_EQ(CProviderPropertiesReport::FileName(" MSDASQL ", "POSTGRESQL "), "[MSDASQL_POSTGRESQL_Props].txt")
        << "a name without a dot is used whole";
    EXPECT_EQ(CProviderPropertiesReport::FileName("SQLOLEDB.1", "MICROSOFT SQL SERVER"),
              "[SQLOLEDB_MICROSOFT_SQL_SERVER_Props].txt");
    EXPECT_EQ(CProviderPropertiesReport::FileName("a/b.c", "x/y"), "[a_b_x_y_Props].txt");
    // UniqueFileName must look like uppercase hex groups of 8, 4, 4, 4 and 12 digits joined by
    // "_", wrapped as "[..._Props].txt".
    EXPECT_TRUE(wxRegEx("^\\[[0-9A-F]{8}(_[0-9A-F]{4}){3}_[0-9A-F]{12}_Props\\]\\.txt$")
                    .Matches(CProviderPropertiesReport::UniqueFileName()))
        << CProviderPropertiesReport::UniqueFileName();
}

TEST(ProviderPropertiesReport, DefaultQueryByDialect)
{
    CSettingsStore store(wxString::FromUTF8(NewTempPath(".conf")));
    // Jet, T-SQL and MySQL get "SELECT 2*3", and Oracle gets "FROM DUAL" added. Pervasive.SQL,
    // with no flag set, still expects "SELECT 2*3", while SQLITE and POSTGRESQL get no query, so
    // the DBMS name takes part in the choice.
    struct Case {
        int jet, tsql, mysql, oracle;
        const char* dbms;
        const char* query;
    } cases[] = {
        {1, 0, 0, 0, "ACCESS", "SELECT 2*3"},
        {0, 1, 0, 0, "MICROSOFT SQL SERVER", "SELECT 2*3"},
        {0, 0, 1, 0, "MYSQL", "SELECT 2*3"},
        {0, 0, 0, 0, "Pervasive.SQL", "SELECT 2*3"},
        {0, 0, 0, 1, "ORACLE", "SELECT 2*3 FROM DUAL"},
        {0, 0, 0, 0, "SQLITE", ""},
        {0, 0, 0, 0, "POSTGRESQL", ""},
    };
    for (const Case& c : cases) {
        // A new CConnectionInfo per case keeps flags set by one case from reaching the next.
        CConnectionInfo info(store);
        info.m_bJet = c.jet;
        info.m_bTSql = c.tsql;
        info.m_bMySql = c.mysql;
        info.m_bOracle = c.oracle;
        info.m_strDbmsNameUpper = c.dbms;
        EXPECT_EQ(CProviderPropertiesReport::DefaultQuery(info), c.query) << c.dbms;
    }
}

// A collection of the layer's shape whose items are given; an item with no value fails when
// its value is read.
class GivenProperties final : public ado::Properties {
public:
    // Items are handed out in vector order. An item whose value is std::nullopt is unreadable.
    struct Item {
        std::string name;
        ado::DataTypeEnum type;
        std::optional<_variant_t> value;
        long attributes;
    };
    explicit GivenProperties(std::vector<Item> items) : m_items(std::move(items)) {}
    long GetCount() const override { return static_cast<long>(m_items.size()); }
    // GetItem builds a new Given from a copy of the item on each call. at() throws for an index
    // outside 0..GetCount()-1.
    ado::PropertyPtr GetItem(long index) const override { return std::make_shared<Given>(m_items.at(index)); }
    // Lookup by name always throws, so these tests pass only if the report walks the items by
    // index.
    ado::PropertyPtr GetItem(const std::string&) const override { throw _com_error(E_FAIL); }
    void Refresh() override {}

private:
    struct Given final : ado::Property {
        explicit Given(Item item) : m_item(std::move(item)) {}
        std::string GetName() const override { return m_item.name; }
        _variant_t GetValue() const override
        {
            if (!m_item.value)
                throw _com_error(E_FAIL, "unreadable");
            return *m_item.value;
        }
        // Writes are ignored, so the report cannot change what a later read returns.
        void PutValue(const _variant_t&) override {}
        ado::DataTypeEnum GetType() const override { return m_item.type; }
        long GetAttributes() const override { return m_item.attributes; }
        Item m_item;
    };
    std::vector<Item> m_items;
};

TEST(ProviderPropertiesReport, LayoutOfTheReport)
{
    using namespace ado;
    CProviderPropertiesReport::Source source;
    source.providerFile = "MSDASQL.DLL";
    source.providerVersion = "02.80.0000";
    source.driverName = "libsqlite3odbc.so";
    source.driverVersion = "0.9998";
    source.dbmsNameUpper = "SQLITE";
    source.dbmsVersion = "3.40.1";
    source.adoVersion = "2.8";
    source.asyncSupported = true;
    // Password is masked by its name and Extended Properties inside its connect string. Broken
    // exists to show that the report stops that property after its Type line.
    source.connection = std::make_shared<GivenProperties>(std::vector<GivenProperties::Item>{
        {"Password", adBSTR, _variant_t("s3cret"), adPropOptional | adPropRead | adPropWrite},
        {"Broken", adInteger, std::nullopt, adPropRead},
        {"Extended Properties", adBSTR, _variant_t("DSN=a;PWD=s3cret;UID=u"), adPropRead},
    });
    source.recordset = std::make_shared<GivenProperties>(std::vector<GivenProperties::Item>{
        {"Maximum Rows", adInteger, _variant_t(static_cast<int32_t>(0)), adPropRead},
    });
    // An empty field collection still prints its heading. The null command collection prints the
    // heading alone.
    source.field = std::make_shared<GivenProperties>(std::vector<GivenProperties::Item>{});

    EXPECT_EQ(CProviderPropertiesReport::Format(source),
              "Provider Properties\n"
              "-------------------\n"
              " Provider Name: MSDASQL.DLL 02.80.0000\n"
              "   Driver Name: libsqlite3odbc.so 0.9998\n"
              "     DBMS Name: SQLITE 3.40.1\n"
              "   ADO Version: 2.8\n"
              "\n"
              "Provider supports asynchronous execution.\n"
              "\n"
              "Properties Collection for the Connection object\n"
              "-----------------------------------------------\n"
              "Property 001: Password\n"
              "\t\t  Type       = (adBSTR) A null-terminated character string (Unicode)\n"
              "\t\t  Value      = <*****>\n"
              "\t\t  Attributes = Optional \n"
              // A value that cannot be read ends its property there.
              "Property 002: Broken\n"
              "\t\t  Type       = (adInteger) A 4-byte signed integer\n"
              "Property 003: Extended Properties\n"
              "\t\t  Type       = (adBSTR) A null-terminated character string (Unicode)\n"
              "\t\t  Value      = DSN=a;PWD=<*****>;UID=u\n"
              "\t\t  Attributes = Read \n"
              // A window without a command has the heading alone.
              "\n"
              "Properties Collection for the Command object\n"
              "--------------------------------------------\n"
              "\n"
              "Properties Collection for the Recordset object\n"
              "----------------------------------------------\n"
              "Property 001: Maximum Rows\n"
              "\t\t  Type       = (adInteger) A 4-byte signed integer\n"
              "\t\t  Value      = 0\n"
              "\t\t  Attributes = Read \n"
              "\n"
              "Properties Collection for the Field object\n"
              "------------------------------------------\n");

    source.asyncSupported = false;
    source.field.reset();
    const std::string text = CProviderPropertiesReport::Format(source);
    EXPECT_NE(text.find("\nProvider does not support asynchronous execution.\n\n"), std::string::npos);
    EXPECT_EQ(text.find("Field object"), std::string::npos) << "a result without columns has no field";
}

TEST(ProviderPropertiesReport, PropertyNumbersTakeAFourthDigitFromTheThousandth)
{
    // 1000 items with attributes 0 show two rules: numbers are padded to three digits until the
    // thousandth takes four, and an item with no attribute bits prints nothing after "= ".
    std::vector<GivenProperties::Item> items(1000, {"P", ado::adInteger, _variant_t(static_cast<int32_t>(1)), 0});
    const std::string text = CProviderPropertiesReport::FormatPropertyList(GivenProperties(items));
    // rfind with start 0 checks that the text starts with this string.
    EXPECT_EQ(text.rfind("Property 001: P\n", 0), 0u);
    EXPECT_NE(text.find("\nProperty 999: P\n"), std::string::npos);
    EXPECT_NE(text.find("\nProperty 1000: P\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t  Attributes = \n"), std::string::npos) << "no attribute, no word";
}

std::string Bytes(const std::string& path)
{
    // The file is read in binary so the "\r\n" line ends are compared exactly as written.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ProviderPropertiesReport, TheFileIsNewOwnerOnlyAndFollowsNoLink)
{
    namespace fs = std::filesystem;
    const std::string folder = NewTempPath("-props");
    fs::create_directories(folder);
    const std::string report = folder + "/report.txt";

    EXPECT_TRUE(CProviderPropertiesReport::CanCreate(wxString::FromUTF8(report)));
    EXPECT_FALSE(fs::exists(report)) << "the check leaves nothing behind";
    CProviderPropertiesReport::WriteFile(wxString::FromUTF8(report), "a\nb\n");
    // WriteFile turns each "\n" into "\r\n". The permission bits must be 0600, so only the owner
    // can read or write the file.
    EXPECT_EQ(Bytes(report), "a\r\nb\r\n");
    struct stat st;
    ASSERT_EQ(stat(report.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A link planted at the name: neither the check nor the writing goes through it.
    const std::string victim = folder + "/victim.txt";
    std::ofstream(victim) << "keep";
    const std::string link = folder + "/link.txt";
    // The link points at a file that already exists. CanCreate must refuse it, WriteFile must
    // throw CFileException, the target must keep its contents and the link must stay a link.
    fs::create_symlink(victim, link);
    EXPECT_FALSE(CProviderPropertiesReport::CanCreate(wxString::FromUTF8(link)));
    EXPECT_THROW(CProviderPropertiesReport::WriteFile(wxString::FromUTF8(link), "x\n"), CFileException);
    EXPECT_EQ(Bytes(victim), "keep");
    EXPECT_TRUE(fs::is_symlink(link));

    // A folder of the name cannot be the report; an existing file is not written over.
    fs::create_directories(folder + "/dir.txt");
    EXPECT_FALSE(CProviderPropertiesReport::CanCreate(wxString::FromUTF8(folder + "/dir.txt")));
    try {
        CProviderPropertiesReport::WriteFile(wxString::FromUTF8(report), "new\n");
        ADD_FAILURE() << "an existing file was written over";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_strFileName, wxString::FromUTF8(report));
    }
    EXPECT_EQ(Bytes(report), "a\r\nb\r\n");
}

// The report of a real result, as the dialog builds it, on both drivers.
class ProviderPropertiesReportOnDatabase : public torvane::test::DatabaseTest {};

TEST_P(ProviderPropertiesReportOnDatabase, EverySectionAndNoPassword)
{
    Exec(IsPostgres() ? "create table people (id serial primary key, name varchar(20))"
                      : "create table people (id integer primary key, name varchar(20))");
    Exec("insert into people (name) values ('ada')");
    CSettingsStore store(wxString::FromUTF8(NewTempPath(".conf")));
    CConnectionInfo info(store);
    info.m_pConnection = ado::Connection::Create();
    // The password first, in lower case, in braces, and kept by the connection.
    info.m_pConnection->Open("Provider=MSDASQL;Persist Security Info=True;Extended Properties=\"pwd={Zq9;x}}w};" +
                             ConnectionString() + "\"");
    ASSERT_TRUE(info.ReadConnectionInfo());
    info.m_pCommand = ado::Command::Create();
    info.m_pCommand->PutActiveConnection(info.m_pConnection);
    auto rs = ado::Recordset::Create();
    rs->Open(_variant_t("select id, name from people"), info.m_pConnection, ado::adOpenForwardOnly,
             ado::adLockReadOnly, ado::adCmdText);

    const std::string text = CProviderPropertiesReport::Format(CProviderPropertiesReport::ReadSource(info, true, *rs));
    // "Zq9" opens the password, so finding it anywhere in the report means some part of the
    // password escaped masking.
    EXPECT_EQ(text.find("Zq9"), std::string::npos) << text;
    EXPECT_NE(text.find(": Password\n\t\t  Type       = (adBSTR) A null-terminated character string (Unicode)\n"
                        "\t\t  Value      = <*****>\n"),
              std::string::npos);
    EXPECT_EQ(text.rfind("Provider Properties\n-------------------\n Provider Name: MSDASQL.DLL ", 0), 0u);
    EXPECT_NE(text.find(std::string("     DBMS Name: ") + (IsPostgres() ? "POSTGRESQL " : "SQLITE ")), std::string::npos);
    // All three sections must be present and appear in the order Command, Recordset, Field.
    const size_t command = text.find("\nProperties Collection for the Command object\n");
    const size_t recordset = text.find("\nProperties Collection for the Recordset object\n");
    const size_t field = text.find("\nProperties Collection for the Field object\n");
    ASSERT_TRUE(command != std::string::npos && recordset != std::string::npos && field != std::string::npos);
    EXPECT_TRUE(command < recordset && recordset < field);
    EXPECT_NE(text.substr(command, recordset - command).find(": Command Time Out\n"), std::string::npos);
    EXPECT_NE(text.substr(recordset, field - recordset).find(": Maximum Rows\n"), std::string::npos);
    const std::string fieldPart = text.substr(field);
    // The field properties must show the base table "people" and a key column, which the primary
    // key of the created table provides.
    EXPECT_NE(fieldPart.find(": BASETABLENAME\n\t\t  Type       = (adBSTR) A null-terminated character string "
                             "(Unicode)\n\t\t  Value      = people\n"),
              std::string::npos)
        << fieldPart;
    EXPECT_NE(fieldPart.find(": KEYCOLUMN\n\t\t  Type       = (adBoolean) A Boolean value\n\t\t  Value      = 1\n"),
              std::string::npos)
        << fieldPart;
}

TORVANE_INSTANTIATE_FOR_DRIVERS(ProviderPropertiesReportOnDatabase);

} // namespace
