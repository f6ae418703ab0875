// The schema search without a window: which labels are hits, the progress window's time line, and
// the walk over the tree of a real SQLite and PostgreSQL database (from the item after the
// caret, its subtree first, never wrapping round, loading what was never opened, and stopping at
// a failed reload's mark, at a branch that fails to load and at Stop).
#include "SchemaTestHost.h"

#include "common/SettingsTable.h"
#include "schemacore/SchemaCommandIds.h"
#include "schemacore/SchemaContextMenu.h"
#include "schemacore/SchemaRow.h"
#include "schemacore/SchemaTreeSearch.h"
#include "tests/common/WxStringPrinter.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestTiming.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace torvane::test;
using namespace std::chrono_literals;

namespace {

TEST(SchemaFindMatch, LabelsAsATable)
{
    const struct {
        const char* label;
        const char* text;
        bool wholeWord;
        bool matchCase;
        bool hit;
    } cases[] = {
        {"CustomerID", "id", false, false, true},
        {"CustomerID", "id", false, true, false},
        {"CustomerID", "ID", false, true, true},
        {"CustomerID", "id", true, false, false},
        {"Customer_ID", "id", true, false, true},
        {"ID", "id", true, false, true},
        {"ID", "id", true, true, false},
        // Any occurrence that stands alone makes a whole-word hit, not only the first.
        {"width id", "id", true, false, true},
        {"width", "id", true, false, false},
        {"idx id_2", "id", true, false, true},
        {"orders (public)", "public", true, false, true},
        {"order.id", "id", true, false, true},
        {"a-id-b", "ID", true, false, true},
        {"a-id-b", "ID", true, true, false},
        // Letters beyond ASCII are part of words.
        {"\xc3\xa9id", "id", true, false, false},
        {"anything", "", false, false, false},
        {"", "id", false, false, false},
    };
    for (const auto& c : cases) {
        const CSchemaFindOptions options{wxString::FromUTF8(c.text), c.wholeWord, c.matchCase};
        EXPECT_EQ(IsSchemaFindHit(wxString::FromUTF8(c.label), options), c.hit)
            << c.label << " / " << c.text << " whole word " << c.wholeWord << " match case " << c.matchCase;
    }
}

TEST(SchemaFindMatch, ElapsedTimeLine)
{
    EXPECT_EQ(FormatFindElapsedTime(0ms), "Elapsed time (mm:ss): 00:00");
    EXPECT_EQ(FormatFindElapsedTime(65999ms), "Elapsed time (mm:ss): 01:05");
    EXPECT_EQ(FormatFindElapsedTime(3599s), "Elapsed time (mm:ss): 59:59");
    // The minutes start again after an hour.
    EXPECT_EQ(FormatFindElapsedTime(3605s), "Elapsed time (mm:ss): 00:05");
}

TEST(SchemaFindMenuRules, FindNeedsOneItemAndAnIdleWindowFindNextATextToo)
{
    const struct {
        const char* name;
        int kind;
        unsigned selected;
        bool executing, findInFiles, hasText;
        bool find, findNext;
    } cases[] = {
        {"no caret", -1, 0, false, false, true, false, false},
        {"connection", kindConnection, 1, false, false, true, true, true},
        {"no text yet", kindTable, 1, false, false, false, true, false},
        {"two columns", kindColumn, 2, false, false, true, false, false},
        {"no item selected", kindColumn, 0, false, false, true, false, false},
        {"executing", kindTable, 1, true, false, true, false, false},
        {"Find in Files", kindTable, 1, false, true, true, false, false},
        {"marker", kindMarker, 1, false, false, true, true, true},
    };
    for (const auto& c : cases) {
        CSchemaMenuState state{c.kind, c.selected, true, true, c.executing, c.findInFiles};
        state.hasFindText = c.hasText;
        EXPECT_EQ(IsSchemaMenuCommandEnabled(ID_EDIT_FIND, state), c.find) << c.name;
        EXPECT_EQ(IsSchemaMenuCommandEnabled(ID_EDIT_FIND_NEXT, state), c.findNext) << c.name;
    }
    // Every context menu offers Find.
    for (const CSchemaPopup& popup : SchemaPopups()) {
        const std::vector<CSchemaMenuEntry> entries = BuiltEntries(popup);
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                                [](const CSchemaMenuEntry& e) { return e.id == ID_EDIT_FIND; }))
            << popup.name;
    }
}

class SchemaFindTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Exec("CREATE TABLE customers (customer_id INTEGER PRIMARY KEY, name VARCHAR(20))");
        Exec("CREATE TABLE orders (order_id INTEGER PRIMARY KEY, customer_id INTEGER, note VARCHAR(40))");
        Exec("CREATE TABLE zeta (z INTEGER)");
        Exec("CREATE VIEW customer_names AS SELECT name, customer_id FROM customers");
        settings::WriteInt(settings::ShowAllRoot, 0, *m_f.m_store);
        m_f.m_host.Open(ConnectionString());
        m_f.Build().ResetTree();
    }

    std::string Shown(const std::string& name) const { return IsPostgres() ? name + " (public)" : name; }
    std::string Path(const std::string& folder, const std::string& name) const { return folder + "|" + Shown(name); }
    TreeItem Item(const std::string& path) const { return Find(m_f.m_tree, path); }
    bool IsLoaded(const std::string& path) const { return m_f.m_tree.IsLoaded(Item(path)); }
    // The path of labels from below the root down to the item.
    std::string PathOf(TreeItem item) const
    {
        std::string path;
        for (; item && item != m_f.m_tree.GetRoot(); item = m_f.m_tree.GetParent(item))
            path = m_f.m_tree.GetText(item).utf8_string() + (path.empty() ? "" : "|" + path);
        return path;
    }
    // A search from the caret, as Find runs it; the hit's path, "" for none.
    std::string Search(const char* text, bool wholeWord = false, bool matchCase = false)
    {
        m_search = std::make_unique<CSchemaTreeSearch>(*m_f.m_model,
                                                       CSchemaFindOptions{text, wholeWord, matchCase});
        const TreeItem hit = m_search->Run();
        m_search->SelectHit(hit);
        return hit ? PathOf(hit) : std::string();
    }
    // Tables t01, t02, ... with a column v01, v02, ..., keys of two columns (odd ones) and of one
    // (even ones), and a foreign key to customers.
    void CreateKeyedTables(int tables)
    {
        for (int i = 1; i <= tables; ++i) {
            const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
            Exec("CREATE TABLE t" + n +
                 " (k1 INTEGER, k2 INTEGER, customer_id INTEGER REFERENCES customers(customer_id), v" + n +
                 " VARCHAR(10), PRIMARY KEY (k1" + (i % 2 ? ", k2" : "") + "))");
        }
    }
    // A tree of its own on the database, with only the user's own objects: the server's own
    // functions would only make the tree longer.
    void OpenOwnObjects(CModelFixture& f) const
    {
        settings::WriteInt(settings::ShowAllRoot, 0, *f.m_store);
        settings::WriteInt(settings::ShowAllProcs, 0, *f.m_store);
        f.m_host.Open(ConnectionString());
        f.Build().ResetTree();
    }
    size_t ColumnReads() const
    {
        return std::count_if(m_f.m_host.m_calls.begin(), m_f.m_host.m_calls.end(),
                             [](const CTestSchemaHost::Call& call) { return call.schema == ado::adSchemaColumns; });
    }

    CModelFixture m_f;
    std::unique_ptr<CSchemaTreeSearch> m_search;
};

TEST_P(SchemaFindTest, FromTheConnectionAColumnOfATableNeverOpened)
{
    const std::string orders = Path("Tables", "orders");
    EXPECT_EQ(Search("note"), orders + "|note");
    // The hit is the caret and the one item selected; its table was loaded, not opened.
    EXPECT_EQ(PathOf(m_f.m_tree.GetCaret()), orders + "|note");
    EXPECT_EQ(SelectedTexts(m_f.m_tree), std::vector<std::string>{"note"});
    EXPECT_TRUE(IsLoaded(orders));
    EXPECT_TRUE(IsLoaded(Path("Tables", "customers")));
    // What lies after the hit was not read.
    EXPECT_FALSE(IsLoaded(Path("Tables", "zeta")));
    EXPECT_FALSE(IsLoaded("Views"));
    EXPECT_FALSE(m_search->IsStopped());
    // The hit shows; the table passed on the way stays closed, and opening it reads nothing again.
    EXPECT_TRUE(m_f.m_tree.IsExpanded(Item(orders)));
    const std::string customers = Path("Tables", "customers");
    EXPECT_FALSE(m_f.m_tree.IsExpanded(Item(customers)));
    const size_t reads = ColumnReads();
    m_f.Expand(customers);
    EXPECT_TRUE(m_f.m_tree.IsExpanded(Item(customers)));
    EXPECT_EQ(ColumnReads(), reads);
    EXPECT_EQ(ChildTexts(m_f.m_tree, Item(customers)), (std::vector<std::string>{"customer_id", "name"}));
    EXPECT_TRUE(m_f.m_host.m_messages.empty());
    EXPECT_EQ(m_f.m_host.m_nWaitDepth, 0);
}

TEST_P(SchemaFindTest, AfterTheCaretItsSubtreeFirstNeverTheCaretNorWhatLiesBefore)
{
    const std::string orders = Path("Tables", "orders");
    m_f.Expand("Tables");
    m_f.Select(orders);
    // customers|customer_id lies before the caret; the caret's own columns come first.
    EXPECT_EQ(Search("customer_id"), orders + "|customer_id");
    // On from there: the view's column, after the tables.
    EXPECT_EQ(Search("customer_id"), Path("Views", "customer_names") + "|customer_id");
    // Nothing after it: no wrap round to the tables before.
    EXPECT_EQ(Search("customer_id"), "");
    EXPECT_FALSE(m_search->IsStopped());
    EXPECT_FALSE(m_search->HasFailed());
    // The caret did not move.
    EXPECT_EQ(PathOf(m_f.m_tree.GetCaret()), Path("Views", "customer_names") + "|customer_id");

    // The caret's own label is no hit; folders are candidates like any item.
    m_f.Select(Path("Tables", "zeta"));
    EXPECT_EQ(Search("zeta"), "");
    m_f.Select("");
    EXPECT_EQ(Search("views", true), "Views");
}

TEST_P(SchemaFindTest, AFailedReloadsMarkEndsTheSearchSilently)
{
    m_f.Expand("Tables");
    m_f.m_tree.AppendItem(Item("Tables"), wxString("<Exception occurred>"), kindMarker, false, nullptr);
    EXPECT_EQ(Search("customer_names"), "");
    EXPECT_TRUE(m_search->IsStopped());
    EXPECT_FALSE(m_search->HasFailed());
    EXPECT_TRUE(m_f.m_host.m_messages.empty());
    EXPECT_FALSE(IsLoaded("Views"));
}

TEST_P(SchemaFindTest, ABranchThatFailsToLoadEndsTheSearchAfterItsMessage)
{
    CTestSchemaHost& host = m_f.m_host;
    host.FailColumnsOf("orders", "no columns");
    EXPECT_EQ(Search("z"), "");
    EXPECT_TRUE(m_search->HasFailed());
    EXPECT_TRUE(m_search->IsStopped());
    EXPECT_EQ(host.m_messages, std::vector<wxString>{"no columns"});
    EXPECT_TRUE(IsLoaded(Path("Tables", "customers")));
    EXPECT_FALSE(IsLoaded(Path("Tables", "orders")));
    EXPECT_FALSE(IsLoaded(Path("Tables", "zeta")));
    // The caret stays where the search began.
    EXPECT_EQ(m_f.m_tree.GetCaret(), m_f.m_tree.GetRoot());
}

TEST_P(SchemaFindTest, ThePumpRunsEveryIntervalAndStopThereEndsTheSearch)
{
    // A clock that moves three tenths of the interval with every look at it.
    const auto step = CSchemaTreeSearch::kPumpInterval * 3 / 10;
    const long interval = CSchemaTreeSearch::kPumpInterval.count(), stepMs = step.count();
    auto now = CSchemaTreeSearch::Clock::time_point();
    int pumps = 0, looks = 0;
    CSchemaTreeSearch search(*m_f.m_model, CSchemaFindOptions{"no such name", false, false});
    search.m_fnNow = [&] {
        ++looks;
        return now += step;
    };
    search.m_fnPump = [&] { ++pumps; };
    EXPECT_FALSE(search.Run());
    EXPECT_FALSE(search.IsStopped());
    EXPECT_GE(pumps, 1);
    EXPECT_LE(pumps, looks * stepMs / interval);
    EXPECT_GE(pumps, (looks - 1) * stepMs / (interval + stepMs));

    // Stop during the pump: the search ends there and keeps what it loaded.
    m_f.m_model->ResetTree();
    CSchemaTreeSearch stopped(*m_f.m_model, CSchemaFindOptions{"z", false, false});
    stopped.m_fnNow = [&] { return now += step; };
    int seen = 0;
    stopped.m_fnPump = [&] {
        if (++seen == 2)
            stopped.Stop();
    };
    EXPECT_FALSE(stopped.Run());
    EXPECT_TRUE(stopped.IsStopped());
    EXPECT_FALSE(stopped.HasFailed());
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(m_f.m_host.m_messages.empty());
}

TEST_P(SchemaFindTest, ManyTablesAreReadAtOnceAndLoadWhatOpeningEachShows)
{
    // More tables than the search loads one by one, with keys of one and of two columns and
    // foreign keys; on the server also a table of the same name in a second schema.
    const int tables = CSchemaTreeSearch::kLoadsBeforeReadAhead + 4;
    CreateKeyedTables(tables);
    if (IsPostgres()) {
        Exec("CREATE SCHEMA other");
        Exec("CREATE TABLE other.t05 (line INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES public.customers(customer_id))");
    }
    // The reads that name one of the t tables, by kind.
    const auto tableReads = [](const CTestSchemaHost& host, ado::SchemaEnum schema) {
        const size_t named = schema == ado::adSchemaForeignKeys ? 5 : 2;
        return std::count_if(host.m_calls.begin(), host.m_calls.end(), [&](const CTestSchemaHost::Call& call) {
            return call.schema == schema && call.restrictions.size() > named &&
                   call.restrictions[named].vt == VT_BSTR && call.restrictions[named].ToString()[0] == 't';
        });
    };
    std::vector<std::string> outlines[2];
    for (int byHand = 0; byHand < 2; ++byHand) {
        SCOPED_TRACE(byHand ? "opened by hand" : "searched");
        CModelFixture f;
        OpenOwnObjects(f);
        if (!byHand) {
            CSchemaTreeSearch search(*f.m_model, CSchemaFindOptions{"no such name", false, false});
            EXPECT_FALSE(search.Run());
            EXPECT_FALSE(search.IsStopped());
            EXPECT_FALSE(search.HasFailed());
            // The t tables past the first few were read with the rest of the folder.
            EXPECT_LE(tableReads(f.m_host, ado::adSchemaColumns), CSchemaTreeSearch::kLoadsBeforeReadAhead);
            // SQLite gives keys only for a named table: each table asks for its own there.
            if (IsPostgres()) {
                EXPECT_LE(tableReads(f.m_host, ado::adSchemaPrimaryKeys), CSchemaTreeSearch::kLoadsBeforeReadAhead);
                EXPECT_LE(tableReads(f.m_host, ado::adSchemaForeignKeys), CSchemaTreeSearch::kLoadsBeforeReadAhead);
            }
            // Everything is loaded: opening it all reads nothing more.
            const size_t reads = f.m_host.m_calls.size();
            OpenOneByOne(f.m_tree, f.m_tree.GetRoot());
            EXPECT_EQ(f.m_host.m_calls.size(), reads);
        } else {
            OpenOneByOne(f.m_tree, f.m_tree.GetRoot());
        }
        outlines[byHand] = Outline(f.m_tree);
        EXPECT_TRUE(f.m_host.m_messages.empty());
    }
    // The same texts, icons and order, key columns marked as opening each table marks them.
    EXPECT_EQ(outlines[0], outlines[1]);
    const std::vector<std::string>& tree = outlines[0];
    EXPECT_EQ(std::count(tree.begin(), tree.end(), "      16 k2"), (tables + 1) / 2);
    EXPECT_EQ(std::count(tree.begin(), tree.end(), "      17 customer_id"), tables + (IsPostgres() ? 1 : 0));

    // A hit past the first few tables; the tables passed keep what the search loaded, and the
    // rest loads when opened: the same tree again.
    m_f.m_model->m_bShowAllProcs = false;
    m_f.m_model->ResetTree();
    const std::string last = std::to_string(tables);
    EXPECT_EQ(Search(("v" + last).c_str()), Path("Tables", "t" + last) + "|v" + last);
    EXPECT_TRUE(IsLoaded(Path("Tables", "t11")));
    EXPECT_FALSE(IsLoaded(Path("Tables", "zeta")));
    OpenOneByOne(m_f.m_tree, m_f.m_tree.GetRoot());
    EXPECT_EQ(Outline(m_f.m_tree), tree);
    EXPECT_TRUE(m_f.m_host.m_messages.empty());
}

TEST_P(SchemaFindTest, TablesReadWholeLoadWhileTheLaterOnesAreStillReadAsOpeningEachLoadsThem)
{
    const int tables = CSchemaTreeSearch::kLoadsBeforeReadAhead + 6;
    CreateKeyedTables(tables);
    const wxString lastTable = "t" + std::to_string(tables);
    std::vector<std::string> outlines[2];
    for (int byHand = 0; byHand < 2; ++byHand) {
        SCOPED_TRACE(byHand ? "opened by hand" : "searched");
        CModelFixture f;
        OpenOwnObjects(f);
        if (byHand) {
            OpenOneByOne(f.m_tree, f.m_tree.GetRoot());
        } else {
            // The read of the folder holds at the last table's second column until the tables
            // read before it are loaded, which only the waits of the search's thread can do.
            std::mutex mutex;
            std::condition_variable loaded;
            bool earlierLoaded = false;
            int lastTableRows = 0;
            f.m_host.m_onRowRead = [&](ado::SchemaEnum schema, const ado::RecordsetPtr& row) {
                if (schema != ado::adSchemaColumns || CSchemaRow(row).Text("TABLE_NAME") != lastTable ||
                    ++lastTableRows != 2)
                    return;
                std::unique_lock lock(mutex);
                loaded.wait_for(lock, Scaled(10s), [&] { return earlierLoaded; });
            };
            const auto loadedTables = [&f] {
                int count = 0;
                for (TreeItem folder = f.m_tree.GetFirstChild(f.m_tree.GetRoot()); folder;
                     folder = f.m_tree.GetNextSibling(folder)) {
                    if (f.m_tree.GetText(folder) != "Tables")
                        continue;
                    for (TreeItem table = f.m_tree.GetFirstChild(folder); table; table = f.m_tree.GetNextSibling(table))
                        count += f.m_tree.GetText(table).StartsWith("t") && f.m_tree.IsLoaded(table);
                }
                return count;
            };
            f.m_model->m_fnBeginWait = [&] {
                return CCatalogReadThread::Wait([&] {
                    if (loadedTables() >= tables - 1) {
                        std::lock_guard lock(mutex);
                        earlierLoaded = true;
                        loaded.notify_all();
                    }
                    return true;
                });
            };
            CSchemaTreeSearch search(*f.m_model, CSchemaFindOptions{"no such name", false, false});
            EXPECT_FALSE(search.Run());
            EXPECT_FALSE(search.IsStopped());
            EXPECT_FALSE(search.HasFailed());
            EXPECT_TRUE(earlierLoaded);
            f.m_host.m_onRowRead = nullptr;
            // Everything is loaded: opening it all reads nothing more.
            const size_t reads = f.m_host.m_calls.size();
            OpenOneByOne(f.m_tree, f.m_tree.GetRoot());
            EXPECT_EQ(f.m_host.m_calls.size(), reads);
        }
        outlines[byHand] = Outline(f.m_tree);
        EXPECT_TRUE(f.m_host.m_messages.empty());
    }
    // The same texts, icons and order, key columns marked as opening each table marks them.
    EXPECT_EQ(outlines[0], outlines[1]);
    const std::vector<std::string>& tree = outlines[0];
    EXPECT_EQ(std::count(tree.begin(), tree.end(), "      16 k2"), (tables + 1) / 2);
    EXPECT_EQ(std::count(tree.begin(), tree.end(), "      17 customer_id"), tables);
}

TORVANE_INSTANTIATE_FOR_DRIVERS(SchemaFindTest);

} // namespace
