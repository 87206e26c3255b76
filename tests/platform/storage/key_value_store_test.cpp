// The key-value store on SQLite: types, defaults, persistence, and damaged files.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"

namespace fs = std::filesystem;
using furrow::KeyValueStore;

namespace {

fs::path freshFolder(const std::string& name) {
  const fs::path p = fs::temp_directory_path() / ("furrow-kv-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

class KeyValueStoreTest : public ::testing::Test {
 protected:
  KeyValueStoreTest() { log.setConsoleLevel(furrow::LogLevel::Error); }
  furrow::Log log;
};

TEST_F(KeyValueStoreTest, ValuesByTypeWithDefaults) {
  auto s = KeyValueStore::openInMemory(log);
  EXPECT_EQ(s->getInt("Crystals", 7), 7);
  s->setInt("Crystals", 120);
  s->setFloat("CriticalRate", 0.35f);
  s->setString("LastEnergyRegen", "638712345678901234");
  EXPECT_EQ(s->getInt("Crystals", 0), 120);
  EXPECT_FLOAT_EQ(s->getFloat("CriticalRate", 0.f), 0.35f);
  EXPECT_EQ(s->getString("LastEnergyRegen", ""), "638712345678901234");
  // Another type reads as the default.
  EXPECT_EQ(s->getInt("CriticalRate", -1), -1);
  EXPECT_FLOAT_EQ(s->getFloat("Crystals", -1.f), -1.f);
  EXPECT_EQ(s->getString("Crystals", "none"), "none");
  // Setting under another type replaces the key.
  s->setString("Crystals", "many");
  EXPECT_EQ(s->getInt("Crystals", 0), 0);
  EXPECT_TRUE(s->hasKey("Crystals"));
  s->deleteKey("Crystals");
  EXPECT_FALSE(s->hasKey("Crystals"));
  EXPECT_EQ(s->getString("Crystals", "gone"), "gone");
}

TEST_F(KeyValueStoreTest, KeysAreExactAndOddTextIsStoredSafely) {
  auto s = KeyValueStore::openInMemory(log);
  s->setInt("Chapter1Unlock", 1);
  EXPECT_EQ(s->getInt("chapter1unlock", 0), 0) << "keys are case-sensitive";
  const std::string odd = "x'); DROP TABLE prefs; --\n\xc3\xa9";
  s->setString(odd, odd);
  EXPECT_EQ(s->getString(odd), odd);
  EXPECT_EQ(s->getInt("Chapter1Unlock", 0), 1);
}

TEST_F(KeyValueStoreTest, EveryWriteSurvivesReopening) {
  const fs::path dir = freshFolder("persist");
  {
    auto s = KeyValueStore::openFile(dir / "prefs.sqlite3", log);
    EXPECT_FALSE(s->inMemory());
    s->setInt("HarvestPoints", 900);
    s->setFloat("RequiredExp", 150.f);
  }
  auto s = KeyValueStore::openFile(dir / "prefs.sqlite3", log);
  EXPECT_EQ(s->getInt("HarvestPoints", 0), 900);
  EXPECT_FLOAT_EQ(s->getFloat("RequiredExp", 0), 150.f);
}

TEST_F(KeyValueStoreTest, RowsWrittenByHandAreRead) {
  const fs::path dir = freshFolder("byhand");
  KeyValueStore::openFile(dir / "prefs.sqlite3", log);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
  sqlite3_exec(db,
               "INSERT INTO prefs VALUES('Crystals','int',500),('CriticalDmg','float','2.5'),"
               "('PowerUp','float',3),('HarvestPoints','int','12x')",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  auto s = KeyValueStore::openFile(dir / "prefs.sqlite3", log);
  EXPECT_EQ(s->getInt("Crystals", 0), 500);
  EXPECT_FLOAT_EQ(s->getFloat("CriticalDmg", 0), 2.5f);
  EXPECT_FLOAT_EQ(s->getFloat("PowerUp", 0), 3.f);
  EXPECT_EQ(s->getInt("HarvestPoints", -1), -1) << "text that is no number reads as the default";
}

TEST_F(KeyValueStoreTest, ADamagedFileIsKeptAsideAndAFreshStoreStarts) {
  const fs::path dir = freshFolder("damaged");
  {
    std::ofstream f(dir / "prefs.sqlite3", std::ios::binary);
    f << "this is not a database, just a player's precious bytes";
  }
  furrow::LogCapture cap(log);
  auto s = KeyValueStore::openFile(dir / "prefs.sqlite3", log);
  EXPECT_FALSE(s->inMemory());
  EXPECT_TRUE(cap.contains("kept as"));
  ASSERT_TRUE(fs::exists(dir / "prefs.sqlite3.damaged"));
  std::ifstream kept(dir / "prefs.sqlite3.damaged");
  std::string text((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_EQ(text, "this is not a database, just a player's precious bytes");
  s->setInt("Crystals", 3);
  EXPECT_EQ(s->getInt("Crystals", 0), 3);
}

TEST_F(KeyValueStoreTest, AnUnusablePlaceFallsBackToMemory) {
  const fs::path dir = freshFolder("unusable");
  furrow::LogCapture cap(log);
  auto s = KeyValueStore::openFile(dir / "no-such-folder" / "prefs.sqlite3", log);
  EXPECT_TRUE(s->inMemory());
  EXPECT_TRUE(cap.contains("in memory"));
  s->setInt("Crystals", 3);
  EXPECT_EQ(s->getInt("Crystals", 0), 3);
}

}  // namespace
