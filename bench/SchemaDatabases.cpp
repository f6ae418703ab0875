/*
 * Builds the databases the schema benchmarks measure on: SQLite from a script fed to the sqlite3
 * shell, and a scratch PostgreSQL database only when TORVANE_PG_CONNECT is set. Both are made
 * before the application starts, then measure runs on each in turn.
 */
#include "SchemaDatabases.h"

#include "BenchSupport.h"
#include "WindowBench.h"

#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace window_bench {

long SchemaBenchTables(long count, long least)
{
    // A value atol cannot read gives 0, so "abc" with least 2 yields 2.
    if (const char* v = std::getenv("TORVANE_BENCH_TABLES"))
        return std::max(least, std::atol(v));
    return count;
}

void OnSchemaDatabases(int argc, char** argv, const std::string& bench, const std::string& sqliteScript,
                       const std::vector<std::string>& postgresFill, const std::string& header,
                       const std::function<void(const std::string& driver, const std::string& connect)>& measure)
{
    const std::filesystem::path dir = UsePrivateFolders(bench);
    const std::string file = (dir / "schema.db").string();
    {
        // The inner scope closes the stream, so sqlite3 reads the whole script.
        std::ofstream script(dir / "fill.sql");
        script << sqliteScript;
    }
    Run({"sqlite3", file}, "/dev/null", (dir / "fill.sql").string());
    std::unique_ptr<ScratchPostgres> scratch;
    if (const char* pg = std::getenv("TORVANE_PG_CONNECT")) {
        std::string name = "torvane_" + bench;
        // "schema-expand" becomes torvane_schema_expand; the pid suffix keeps simultaneous runs
        // apart.
        std::replace(name.begin(), name.end(), '-', '_');
        scratch = std::make_unique<ScratchPostgres>(pg, fmt::format("{}_{}", name, getpid()), postgresFill);
    }

    StartApplication(argc, argv);
    fmt::print("{}\n", header);
    measure("SQLite", "Driver=SQLite3;Database=" + file + ";");
    if (scratch)
        measure("PostgreSQL", scratch->ConnectString());
    std::filesystem::remove_all(dir);
}

} // namespace window_bench
