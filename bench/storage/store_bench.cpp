// One key-value write of the store against a raw SQLite upsert in the same mode (a file in WAL mode,
// synchronous NORMAL, one committed transaction per write), side by side in one benchmark so the
// ratio comes out of one run. The raw table is the least a store needs: a text key and a value.
// A third figure is the raw upsert into a table checked with `type IN (...)`, the check stores had
// before, which makes SQLite open temporary tables on every write.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"

namespace {

namespace fs = std::filesystem;

/// A scratch folder for the benchmark's files, removed at the end.
struct Folder {
  Folder() : path(fs::temp_directory_path() / ("furrow-store-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  fs::path path;
};

/// A raw SQLite file in the store's mode with one upsert statement.
class RawTable {
 public:
  RawTable(const fs::path& file, const char* schema, const char* upsert) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, schema, nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, upsert, -1, &upsert_, nullptr);
  }
  ~RawTable() {
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
  }
  bool write(const char* key, int value) {
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_int64(upsert_, 2, value);
    return sqlite3_step(upsert_) == SQLITE_DONE;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

RawTable plainTable(const fs::path& folder) {
  return RawTable(folder / "raw.sqlite3", "CREATE TABLE IF NOT EXISTS t(key TEXT PRIMARY KEY, value)",
                  "INSERT INTO t(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
}

RawTable inCheckTable(const fs::path& folder) {
  return RawTable(folder / "in-check.sqlite3",
                  "CREATE TABLE IF NOT EXISTS t(key TEXT PRIMARY KEY, "
                  "type TEXT NOT NULL CHECK (type IN ('int','float','string')), value)",
                  "INSERT INTO t(key, type, value) VALUES(?1, 'int', ?2) "
                  "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
}

void BM_StoreWrite(benchmark::State& state) {
  Folder folder;
  furrow::Log log;
  auto store = furrow::KeyValueStore::openFile(folder.path / "prefs.sqlite3", log);
  int n = 0;
  for (auto _ : state)
    store->setInt("HarvestPoints", ++n);
}
BENCHMARK(BM_StoreWrite);

void BM_RawUpsert(benchmark::State& state) {
  Folder folder;
  RawTable raw = plainTable(folder.path);
  int n = 0;
  for (auto _ : state)
    if (!raw.write("HarvestPoints", ++n)) state.SkipWithError("the raw upsert failed");
}
BENCHMARK(BM_RawUpsert);

/// The three writes taken turn about, each timed on its own: store_us, raw_us, in_check_us and
/// store_vs_raw (the goal: at most 1.2).
void BM_StoreWriteBesideRaw(benchmark::State& state) {
  Folder folder;
  furrow::Log log;
  auto store = furrow::KeyValueStore::openFile(folder.path / "prefs.sqlite3", log);
  RawTable raw = plainTable(folder.path);
  RawTable inCheck = inCheckTable(folder.path);
  using Clock = std::chrono::steady_clock;
  Clock::duration storeTime{}, rawTime{}, inCheckTime{};
  int n = 0;
  for (auto _ : state) {
    ++n;
    const auto t0 = Clock::now();
    store->setInt("HarvestPoints", n);
    const auto t1 = Clock::now();
    raw.write("HarvestPoints", n);
    const auto t2 = Clock::now();
    inCheck.write("HarvestPoints", n);
    const auto t3 = Clock::now();
    storeTime += t1 - t0;
    rawTime += t2 - t1;
    inCheckTime += t3 - t2;
  }
  const auto us = [&](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / double(state.iterations());
  };
  state.counters["store_us"] = us(storeTime);
  state.counters["raw_us"] = us(rawTime);
  state.counters["in_check_us"] = us(inCheckTime);
  state.counters["store_vs_raw"] = us(storeTime) / us(rawTime);
}
BENCHMARK(BM_StoreWriteBesideRaw);

}  // namespace

BENCHMARK_MAIN();
