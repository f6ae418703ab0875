// What the schema benchmarks share: a database of many tables made on SQLite and, when the
// benchmarks' PostgreSQL cluster is there (TORVANE_PG_CONNECT, TORVANE_PG_PORT), on a scratch
// database of it; the application started under a display; and the bench's measures taken on
// each database in turn. Main thread only; failures are thrown as std::runtime_error.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace window_bench {

// The table count of a schema benchmark: TORVANE_BENCH_TABLES when set (no fewer than least),
// else count.
long SchemaBenchTables(long count, long least);

// In a private folder named after bench: the SQLite database made by the sqlite3 shell from
// sqliteScript and the PostgreSQL one by postgresFill's statements; then the application is
// started, header is printed, and measure is called with "SQLite" and then "PostgreSQL" and
// the connect string of each. The folder and the scratch database go at the end.
void OnSchemaDatabases(int argc, char** argv, const std::string& bench, const std::string& sqliteScript,
                       const std::vector<std::string>& postgresFill, const std::string& header,
                       const std::function<void(const std::string& driver, const std::string& connect)>& measure);

} // namespace window_bench
