/*
 * Checks the batch splitter and the semicolon masker. SplitStatements cuts a batch at semicolons
 * found outside quotes, brackets, backticks and comments, then trims each piece and drops empty
 * ones. A CREATE TRIGGER body stays whole up to its END. MaskSemicolons rewrites text so that
 * semicolons remain only inside string literals.
 */
#include "ado/StatementSplitter.h"

#include <gtest/gtest.h>

using ado::detail::MaskSemicolons;
using ado::detail::SplitStatements;

namespace {

// Angle brackets around each piece make leading or trailing spaces visible. They also tell an
// empty list, the empty string, from one empty piece, "<>".
std::string Join(const std::vector<std::string_view>& parts)
{
    std::string out;
    for (const auto& p : parts)
        out += "<" + std::string(p) + ">";
    return out;
}

} // namespace

TEST(StatementSplitter, CutsAtSemicolonsOutsideQuotesAndComments)
{
    // An empty expected string means the batch holds no statement at all, as with a batch of only
    // comments or an unterminated block comment.
    struct Case {
        const char* batch;
        const char* statements;
    } cases[] = {
        {"select 1", "<select 1>"},
        {"select 1; select 2;", "<select 1><select 2>"},
        {"  select 1 ;\n\n select 2  ", "<select 1><select 2>"},
        {";;select 1;;", "<select 1>"},
        {"select 'a;b'; select 2", "<select 'a;b'><select 2>"},
        {"select 'it''s;'; select 2", "<select 'it''s;'><select 2>"},
        {"select \"odd;name\" from t; select 2", "<select \"odd;name\" from t><select 2>"},
        {"select [a;b], `c;d` from t; select 2", "<select [a;b], `c;d` from t><select 2>"},
        {"select 1 -- not; here\n; select 2", "<select 1 -- not; here><select 2>"},
        {"select /* ; */ 1; select 2", "<select /* ; */ 1><select 2>"},
        {"select 1; -- trailing comment", "<select 1>"},
        {"-- only a comment", ""},
        {"/* unterminated ; comment", ""},
        {"select 'unterminated; text", "<select 'unterminated; text>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Join(SplitStatements(c.batch)), c.statements) << c.batch;
}

TEST(StatementSplitter, KeepsTriggerBodiesWhole)
{
    // The semicolons inside the trigger body, after its CASE's end and in the 'end;' literal, must
    // not cut it. Only the final END; closes the statement.
    const char* batch =
        "create table t(a);\n"
        "CREATE TEMP TRIGGER IF NOT EXISTS tr AFTER INSERT ON t BEGIN\n"
        "  update t set a = case when new.a > 0 then 1 else 0 end;\n"
        "  insert into log values ('end;');\n"
        "END;\n"
        "insert into t values (1)";
    auto parts = SplitStatements(batch);
    ASSERT_EQ(parts.size(), 3u) << Join(parts);
    // 19 is the length of "CREATE TEMP TRIGGER". The piece ends at END because its semicolon and
    // whitespace are trimmed away.
    EXPECT_EQ(parts[1].substr(0, 19), "CREATE TEMP TRIGGER");
    EXPECT_EQ(parts[1].substr(parts[1].size() - 3), "END");
    EXPECT_EQ(parts[2], "insert into t values (1)");

    // A trigger still opens a body when EXPLAIN QUERY PLAN comes before it, so this batch yields
    // the trigger and select 2.
    EXPECT_EQ(SplitStatements("explain query plan create trigger x after delete on t begin select 1; end; select 2").size(), 2u);
    EXPECT_EQ(Join(SplitStatements("begin transaction; select 1; end;")), "<begin transaction><select 1><end>")
        << "BEGIN outside a trigger is a statement of its own";
}

TEST(StatementSplitter, MasksSemicolonsOnlyOutsideStringLiterals)
{
    // A comment holding a semicolon is removed: a block comment leaves one space, and a line
    // comment goes up to its newline. Bracket and backtick names holding one become double-quoted,
    // with their quote characters re-escaped. Plain comments and [plain] stay as written.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"select 1 -- plain comment", "select 1 -- plain comment"},
        {"select 1 -- a; b\nfrom t", "select 1 \nfrom t"},
        {"select /* x;y */ 1", "select   1"},
        {"select [a;b], [plain] from t", "select \"a;b\", [plain] from t"},
        {"select `a;b``c` from t", "select \"a;b`c\" from t"},
        {"select [say \"x;\"]", "select \"say \"\"x;\"\"\""},
        {"select 'a;b', \"c;d\"", "select 'a;b', \"c;d\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskSemicolons(c.in), c.out) << c.in;
}
