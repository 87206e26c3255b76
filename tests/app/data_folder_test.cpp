// The data folder at launch, as a hostile machine leaves it: damaged files are moved aside and play goes
// on; a folder or file out of reach stops the game with exit 1 and every file as it was; temporary
// copies left by a killed save are cleared away.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "support/run_furrow.h"

namespace fs = std::filesystem;

namespace {

using test::freshFolder;
using test::slurp;

void put(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << bytes;
}

/// Every file in `dir` (output files of the run excepted) with its bytes; a folder reads as "<folder>".
std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name == "stdout.txt" || name == "stderr.txt") continue;
    out[name] = e.is_directory() ? "<folder>" : slurp(e.path());
  }
  return out;
}

/// Runs one query on a connection of its own; the first column of the first row, or "" when there is none.
std::string query(const fs::path& db, const char* sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    if (const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) out = t;
  sqlite3_finalize(st);
  sqlite3_close(h);
  return out;
}

void exec(const fs::path& db, const char* sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
  sqlite3_close(h);
}

/// A data folder with progress in the store.
fs::path folderWithProgress(const std::string& name) {
  const fs::path dir = freshFolder("data-" + name);
  fs::create_directories(dir / "data");
  exec(dir / "data" / "prefs.sqlite3",
       "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN "
       "('int','float','string')), value); INSERT INTO prefs VALUES('HarvestPoints','int',900)");
  return dir;
}

int launch(const fs::path& dir) {
  return test::runFurrow({"--headless", "--frames", "3", "--data-dir", (dir / "data").string()}, dir);
}

TEST(DataFolderAtLaunch, DamagedFilesAreMovedAsideNumberedAndPlayGoesOn) {
  const fs::path dir = freshFolder("data-damaged");
  const fs::path data = dir / "data";
  fs::create_directories(data);
  put(data / "prefs.sqlite3", "not a store");
  put(data / "prefs.sqlite3.damaged", "an older damaged store");
  put(data / "InventoryOwnedFile.txt", "not an item list");
  put(data / "InventoryOwnedFile.txt.damaged", "older damaged items");
  ASSERT_EQ(launch(dir), 0) << slurp(dir / "stderr.txt");
  const auto after = contents(data);
  EXPECT_EQ(after.at("prefs.sqlite3.damaged"), "an older damaged store");
  EXPECT_EQ(after.at("prefs.sqlite3.damaged.1"), "not a store");
  EXPECT_EQ(after.at("InventoryOwnedFile.txt.damaged"), "older damaged items");
  EXPECT_EQ(after.at("InventoryOwnedFile.txt.damaged.1"), "not an item list");
  EXPECT_EQ(after.count("InventoryOwnedFile.txt"), 0u) << "play goes on from an empty list";
  EXPECT_EQ(query(data / "prefs.sqlite3", "SELECT count(*) FROM prefs"), "0") << "and a fresh store";
}

// Out of reach is not damaged: the game says what is wrong and where, stops, and moves nothing.
TEST(DataFolderAtLaunch, AFolderOrFileOutOfReachStopsTheGameAndTouchesNothing) {
  const bool root = ::geteuid() == 0;
  const struct {
    const char* name;
    bool needsNonRoot;
    std::function<void(const fs::path&data)> hostile, undo;
    const char* cause;
  } cases[] = {
      {"a folder where the owned list should be", false,
       [](const fs::path& data) { fs::create_directory(data / "InventoryOwnedFile.txt"); }, nullptr,
       "InventoryOwnedFile.txt: it is not a file"},
      {"an owned list that cannot be read", true,
       [](const fs::path& data) {
         put(data / "InventoryOwnedFile.txt", "items we cannot see");
         fs::permissions(data / "InventoryOwnedFile.txt", fs::perms::none);
       },
       [](const fs::path& data) { fs::permissions(data / "InventoryOwnedFile.txt", fs::perms::owner_all); },
       "Permission denied"},
      {"a store that cannot be read", true,
       [](const fs::path& data) { fs::permissions(data / "prefs.sqlite3", fs::perms::none); },
       [](const fs::path& data) { fs::permissions(data / "prefs.sqlite3", fs::perms::owner_all); },
       "Permission denied"},
      {"a read-only folder", true,
       [](const fs::path& data) { fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec); },
       [](const fs::path& data) { fs::permissions(data, fs::perms::owner_all); }, "Permission denied"},
  };
  int ran = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && root) continue;
    ++ran;
    const fs::path dir = folderWithProgress("reach");
    const fs::path data = dir / "data";
    c.hostile(data);
    const int rc = launch(dir);
    if (c.undo) c.undo(data);
    const std::string err = slurp(dir / "stderr.txt");
    EXPECT_EQ(rc, 1) << err;
    EXPECT_NE(err.find("cannot use the data folder " + data.string()), std::string::npos) << err;
    EXPECT_NE(err.find(c.cause), std::string::npos) << err;
    for (const auto& [name, bytes] : contents(data))
      EXPECT_EQ(name.find(".damaged"), std::string::npos) << name << " was moved aside";
    EXPECT_EQ(query(data / "prefs.sqlite3", "SELECT value FROM prefs WHERE key = 'HarvestPoints'"), "900");
  }
  if (root)
    std::printf("ran %d of %zu cases: file permissions stop nothing for root\n", ran, std::size(cases));
}

// Our own saves hold the store's lock for microseconds; another program may hold it for seconds.
TEST(DataFolderAtLaunch, AStoreLockedForAFewSecondsIsWaitedFor) {
  const fs::path dir = folderWithProgress("locked");
  const fs::path store = dir / "data" / "prefs.sqlite3";
  sqlite3* holder = nullptr;
  sqlite3_open(store.c_str(), &holder);
  ASSERT_EQ(
      sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
      SQLITE_OK);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    sqlite3_close(holder);
  });
  const int rc = launch(dir);
  release.join();
  EXPECT_EQ(rc, 0) << slurp(dir / "stderr.txt");
  EXPECT_FALSE(fs::exists(dir / "data" / "prefs.sqlite3.damaged"));
  EXPECT_EQ(query(store, "SELECT value FROM prefs WHERE key = 'HarvestPoints'"), "900");
}

TEST(DataFolderAtLaunch, TemporaryCopiesLeftByAKilledSaveAreRemovedAtLaunch) {
  const fs::path dir = freshFolder("data-stale");
  const fs::path data = dir / "data";
  fs::create_directories(data);
  const char* stale[] = {".InventoryOwnedFile.txt.Ab3dE9", ".InventoryEquippedFile.txt.zz09AA",
                         ".furrow-probe.q1W2e3"};
  const char* kept[] = {
      ".InventoryOwnedFile.txt.Ab3dE",    // too short for a temporary name
      ".InventoryOwnedFile.txt.Ab3dE9x",  // too long
      ".InventoryOwnedFile.txt.Ab-dE9",   // not letters and digits
      "InventoryOwnedFile.txt.Ab3dE9",    // not hidden
      ".prefs.sqlite3.Ab3dE9",            // not one of the files we replace this way
      ".SomeoneElsesFile.txt.Ab3dE9",
  };
  for (const char* name : stale)
    put(data / name, "half a save");
  for (const char* name : kept)
    put(data / name, "keep me");
  ASSERT_EQ(launch(dir), 0) << slurp(dir / "stderr.txt");
  for (const char* name : stale)
    EXPECT_FALSE(fs::exists(data / name)) << name;
  for (const char* name : kept)
    EXPECT_EQ(slurp(data / name), "keep me") << name;
  EXPECT_NE(slurp(dir / "stderr.txt").find("left by a save that never finished"), std::string::npos);
}

}  // namespace
