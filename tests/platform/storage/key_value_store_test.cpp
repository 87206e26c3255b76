// The key-value store on SQLite: types, defaults, persistence, damaged files and files out of reach,
// and transactions.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"

namespace fs = std::filesystem;
using furrow::KeyValueStore;

namespace {

// The process id in the name keeps test runs going on at the same time out of each other's
// folders, and deleting the folder first drops files left by an earlier run with the same id.
// Within one process only the name tells folders apart, so two uses of one name wipe each other;
// expectLeftAlone counts on that to start each of its cases clean.
fs::path freshFolder(const std::string& name) {
  const fs::path p = fs::temp_directory_path() / ("furrow-kv-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// The log is a member of the fixture, so it outlives the stores that test bodies hold as locals
// and the one a derived fixture holds as a member.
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
  // Eighteen digits do not fit a 32-bit int and a float would round them, so such a value travels
  // as text and must come back digit for digit.
  s->setString("LastEnergyRegen", "638712345678901234");
  EXPECT_EQ(s->getInt("Crystals", 0), 120);
  EXPECT_FLOAT_EQ(s->getFloat("CriticalRate", 0.f), 0.35f);
  EXPECT_EQ(s->getString("LastEnergyRegen", ""), "638712345678901234");
  // Another type reads as the default.
  EXPECT_EQ(s->getInt("CriticalRate", -1), -1);
  // Numbers are not converted into each other either: the 120 set as an int is not read as 120.0.
  EXPECT_FLOAT_EQ(s->getFloat("Crystals", -1.f), -1.f);
  EXPECT_EQ(s->getString("Crystals", "none"), "none");
  // Setting under another type replaces the key.
  s->setString("Crystals", "many");
  // The string took the place of the int under the same key; if both were kept side by side, the
  // old 120 would come back here instead of the default.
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
  // Pasted into SQL text, the quote would end the literal, the DROP would run and the dashes would
  // hide the rest. The newline and the two-byte UTF-8 letter check that text comes back byte for
  // byte. It serves as key and as value, so both ways into the statement are tried.
  const std::string odd = "x'); DROP TABLE prefs; --\n\xc3\xa9";
  s->setString(odd, odd);
  EXPECT_EQ(s->getString(odd), odd);
  // That the first key still reads shows that the table is there and that the DROP was only ever
  // data.
  EXPECT_EQ(s->getInt("Chapter1Unlock", 0), 1);
}

TEST_F(KeyValueStoreTest, EveryWriteSurvivesReopening) {
  const fs::path dir = freshFolder("persist");
  {
    auto s = KeyValueStore::openFile(dir / "prefs.sqlite3", log);
    EXPECT_FALSE(s->inMemory());
    // No save or flush call follows the writes; closing the store at the end of the block is all
    // that happens before the file is opened again.
    s->setInt("HarvestPoints", 900);
    s->setFloat("RequiredExp", 150.f);
  }
  auto s = KeyValueStore::openFile(dir / "prefs.sqlite3", log);
  EXPECT_EQ(s->getInt("HarvestPoints", 0), 900);
  EXPECT_FLOAT_EQ(s->getFloat("RequiredExp", 0), 150.f);
}

TEST_F(KeyValueStoreTest, RowsWrittenByHandAreRead) {
  const fs::path dir = freshFolder("byhand");
  // The returned store is dropped at once. The call is here to create the file with its prefs
  // table, which the plain INSERT below needs.
  KeyValueStore::openFile(dir / "prefs.sqlite3", log);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
  // These rows pair a type with a value of another storage class: text under float, an integer
  // under float, text under int. 2.5 and 3 are still usable numbers. SQLite's own conversion would
  // take the leading 12 of '12x', so a store leaning on it would answer 12 where the default is
  // wanted.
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

// Binary mode keeps the bytes exact for comparisons. A file that cannot be opened gives an empty
// string, not an error.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

/// Runs SQL on a connection of its own, as another program would.
void sql(const fs::path& file, const char* text) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves only this helper; the calling test carries on with the failure
  // recorded.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, text, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // SQLite allocates the message, so it must be given back with sqlite3_free, which accepts the
  // null left when no error occurred.
  sqlite3_free(error);
  sqlite3_close(db);
}

/// A store with some of the player's progress in it, closed.
void writeProgress(const fs::path& file, furrow::Log& log) {
  auto s = KeyValueStore::openFile(file, log);
  ASSERT_NE(s, nullptr);
  // The 900 is the mark later checks look for: reading it back means the player's own file is in
  // use, reading the default means a fresh store was started.
  s->setInt("HarvestPoints", 900);
  s->setInt("PlayerLevel", 12);
}

TEST_F(KeyValueStoreTest, DamagedFilesAreKeptAsideNumberedAndAFreshStoreStarts) {
  const fs::path dir = freshFolder("damaged");
  const fs::path file = dir / "prefs.sqlite3";
  // A good store whose table pages are then overwritten: the header still says SQLite.
  writeProgress(file, log);
  {
    auto s = KeyValueStore::openFile(file, log);
    // 300 values of 100 bytes make 30,000 bytes, more than seven pages of 4096, so the table must
    // spread well past the first page.
    for (int i = 0; i < 300; ++i)
      s->setString("Key" + std::to_string(i), std::string(100, 'x'));
  }
  // The store is closed by now. SQLite folds the write-ahead log into the main file when the last
  // connection closes, so this one file holds all the rows.
  std::string pages = slurp(file);
  ASSERT_GT(pages.size(), 3 * 4096u);
  // Starting at byte 4096 spares the first page with the file header and the schema. The file
  // therefore still passes for a database, and the damage shows only when the table's pages are
  // read.
  for (std::size_t i = 4096; i < pages.size(); ++i)
    pages[i] = char(0xA5);
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;  // what the log line must give as the cause
  } cases[] = {
      {"not a database", "this is not a database, just a player's precious bytes", "not a database"},
      {"damaged pages", pages, "malformed"},
  };
  const char* asides[] = {"prefs.sqlite3.damaged", "prefs.sqlite3.damaged.1"};
  // Both cases use the same folder, so the second finds the first one's kept copy in its way and
  // has to take the numbered name: asides[i] belongs to cases[i].
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    {
      // The inner block closes the stream before the store opens the file; without it the bytes
      // could still sit in the stream's buffer. In the second round this overwrites the fresh
      // store left by the first.
      std::ofstream f(file, std::ios::binary | std::ios::trunc);
      f << cases[i].bytes;
    }
    furrow::LogCapture cap(log);
    auto s = KeyValueStore::openFile(file, log);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(cap.contains(std::string("kept as ") + (dir / asides[i]).string())) << cap.lines().front();
    EXPECT_TRUE(cap.contains(cases[i].reason)) << cap.lines().front();
    // "not an error" is SQLite's text for a call that succeeded. It would turn up if the message
    // were fetched after some later, successful call had replaced the failing one's.
    EXPECT_FALSE(cap.contains("not an error")) << "the cause is the check's, not an unrelated message";
    EXPECT_TRUE(slurp(dir / asides[i]) == cases[i].bytes) << "kept byte for byte, never over an older copy";
    EXPECT_EQ(s->getInt("HarvestPoints", -1), -1);
    s->setInt("Crystals", 3);
    EXPECT_EQ(s->getInt("Crystals", 0), 3);
  }
  EXPECT_TRUE(slurp(dir / asides[0]) == cases[0].bytes) << "the first copy is still there";
}

TEST_F(KeyValueStoreTest, AStoreThatFailsItsCheckIsKeptAsideWithTheChecksFindings) {
  const fs::path dir = freshFolder("check");
  const fs::path file = dir / "prefs.sqlite3";
  writeProgress(file, log);
  // The header claims free pages that are not there: every page reads, only the check sees it.
  std::string bytes = slurp(file);
  ASSERT_GT(bytes.size(), 40u);
  // The count takes bytes 36 to 39, highest byte first. This store never freed a page, so they are
  // all 0, and setting the last one makes the header claim 5 free pages.
  bytes[39] = 5;  // big-endian count of free pages at offset 36
  {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << bytes;
  }
  furrow::LogCapture cap(log);
  auto s = KeyValueStore::openFile(file, log);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(fs::exists(dir / "prefs.sqlite3.damaged"));
  // The 5 is the number written into the header above, which ties the logged finding to this very
  // damage.
  EXPECT_TRUE(cap.contains(
      "the integrity check found: *** in database main ***\nMain freelist: size is 0 but should be 5"))
      << cap.lines().front();
}

/// A lock held by another connection until it is dropped.
class HeldLock {
 public:
  explicit HeldLock(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    // In write-ahead mode BEGIN EXCLUSIVE alone still lets other connections read. Setting the
    // exclusive locking mode before the file is first touched shuts readers out too, so another
    // open cannot get anywhere.
    sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
  }
  // Closing the connection rolls back its open transaction and lets go of the lock.
  ~HeldLock() { sqlite3_close(db_); }
  // A copy would close the same connection a second time.
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

/// Lets file writes of this process fail past `bytes`, as on a full disk (writes get EFBIG: "disk I/O
/// error"); restores the limit at the end.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // By default this signal ends the process. It has to be ignored before the limit drops, so
    // that a write past the limit comes back as an error SQLite can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered. The hard one stays, since a process without privileges could
    // not raise it again and the destructor could not restore the old value.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes up before the signal gets its default action back; the other way round, a
    // write in between could end the process.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, SIG_DFL);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

/// One way for a store to be out of reach: `hostile` sets it up on a folder holding a good store and
/// returns what keeps it so while the store is opened.
struct OutOfReach {
  const char* name;
  // May be null when a case needs no preparation; expectLeftAlone tests for that.
  std::function<void(const fs::path& dir)> prepare;  // before the files are taken note of
  // A shared_ptr<void> remembers how to destroy what it was made from, so a lock, a size limit and
  // a permission change can all be handed back as one type.
  std::function<std::shared_ptr<void>(const fs::path& dir)> hostile;
  KeyValueStore::OpenError::Kind kind;
  const char* cause;
};

/// Undoes a permission change when dropped.
std::shared_ptr<void> restorePermissions(const fs::path& p, fs::perms perms) {
  // A shared_ptr given a deleter runs it when the last copy goes, even though the pointer is null.
  // Path and permissions are captured by value because the guard outlives this call.
  return std::shared_ptr<void>(nullptr, [p, perms](void*) { fs::permissions(p, perms); });
}

// A file that is out of reach is not damaged: the open fails with the folder and the cause named, and
// every file stays exactly as it was.
void expectLeftAlone(const OutOfReach& c, furrow::Log& log) {
  SCOPED_TRACE(c.name);
  const fs::path dir = freshFolder("reach");
  const fs::path file = dir / "prefs.sqlite3";
  writeProgress(file, log);
  if (c.prepare) c.prepare(dir);
  // Taken after the preparation, which may itself rewrite the file, and before the hostile state,
  // which may make it unreadable.
  const std::string before = slurp(file);
  KeyValueStore::OpenError error;
  {
    // Must live through the open and end before the file is read below: the block ends the lock,
    // the limit or the permission change at just that point.
    const std::shared_ptr<void> held = c.hostile(dir);
    furrow::LogCapture cap(log);
    EXPECT_EQ(KeyValueStore::openFile(file, log, &error, 200), nullptr);
    EXPECT_FALSE(cap.contains("kept as"));
  }
  EXPECT_EQ(error.kind, c.kind);
  EXPECT_NE(error.message.find(dir.string()), std::string::npos) << error.message;
  EXPECT_NE(error.message.find(c.cause), std::string::npos) << error.message;
  EXPECT_TRUE(slurp(file) == before) << "the store is unchanged";
  // The listing also catches side files SQLite puts next to a database, such as a -wal or -shm
  // left by the failed open. It is taken before the store is opened again, because that open may
  // create such files itself.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"prefs.sqlite3"}) << "nothing moved aside, nothing added";
  auto s = KeyValueStore::openFile(file, log);
  ASSERT_NE(s, nullptr) << "usable again once the cause is gone";
  EXPECT_EQ(s->getInt("HarvestPoints", 0), 900);
}

TEST_F(KeyValueStoreTest, ALockedStoreOrAFailingDiskIsLeftAsItIsAndTheOpenFails) {
  using Kind = KeyValueStore::OpenError::Kind;
  // The two cases must come back as different kinds, Locked and Unavailable, and not only as
  // different texts. With a limit of 0, every write to a regular file fails, even one that would
  // not make the file grow.
  const OutOfReach cases[] = {
      {"locked by another program", nullptr,
       [](const fs::path& dir) { return std::make_shared<HeldLock>(dir / "prefs.sqlite3"); }, Kind::Locked,
       "is in use by another program"},
      {"a write fails at launch",
       // A store in the older journal mode: switching it to the write-ahead log must write.
       [](const fs::path& dir) { sql(dir / "prefs.sqlite3", "PRAGMA journal_mode=DELETE"); },
       [](const fs::path&) { return std::make_shared<FileSizeLimit>(0); }, Kind::Unavailable,
       "disk I/O error"},
  };
  for (const OutOfReach& c : cases)
    expectLeftAlone(c, log);
}

TEST_F(KeyValueStoreTest, AStoreWithoutPermissionIsLeftAsItIsAndTheOpenFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, where file permissions stop nothing";
  using Kind = KeyValueStore::OpenError::Kind;
  const auto rw = fs::perms::owner_read | fs::perms::owner_write;
  const OutOfReach cases[] = {
      {"no permission on the file", nullptr,
       [rw](const fs::path& dir) {
         fs::permissions(dir / "prefs.sqlite3", fs::perms::none);
         return restorePermissions(dir / "prefs.sqlite3", rw);
       },
       Kind::Unavailable, "Permission denied"},
      {"a write-protected file", nullptr,
       [rw](const fs::path& dir) {
         fs::permissions(dir / "prefs.sqlite3", fs::perms::owner_read);
         return restorePermissions(dir / "prefs.sqlite3", rw);
       },
       Kind::Unavailable, "read-only"},
      {"a read-only folder", nullptr,
       [](const fs::path& dir) {
         // With the execute bit kept, the store inside can still be reached, but no file can be
         // created beside it, as the write-ahead log requires.
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
         // Full owner rights are needed again, or the next case's freshFolder could not empty this
         // folder.
         return restorePermissions(dir, fs::perms::owner_all);
       },
       Kind::Unavailable, "the folder cannot be written: Permission denied"},
  };
  for (const OutOfReach& c : cases)
    expectLeftAlone(c, log);
}

TEST_F(KeyValueStoreTest, AStoreLockedForAWhileIsWaitedFor) {
  const fs::path dir = freshFolder("wait");
  const fs::path file = dir / "prefs.sqlite3";
  writeProgress(file, log);
  // Held through a pointer so that the other thread can drop the lock while the test is still
  // inside openFile.
  auto lock = std::make_unique<HeldLock>(file);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    lock.reset();
  });
  auto s = KeyValueStore::openFile(file, log, nullptr, 5000);
  // Joined before the assertion: a failed ASSERT returns at once, and destroying a thread that is
  // still joinable ends the whole process. The thread also uses the local lock by reference.
  release.join();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getInt("HarvestPoints", 0), 900);
}

// ---- Stores made with the earlier type check ----

/// A store as the game made them before the type check became an OR of equalities, with values of
/// every type in it.
void writeInCheckStore(const fs::path& file) {
  // Four rows by hand and 300 from the recursive query make the 304 that are counted later. The
  // value column has no declared type, so the '12' under int stays text, and a rebuild has to
  // carry such a row over as well.
  sql(file,
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, "
      "type TEXT NOT NULL CHECK (type IN ('int','float','string')), value);"
      "INSERT INTO prefs VALUES('Crystals','int',500),('CriticalRate','float',0.35),"
      "('LastEnergyRegen','string','638712345678901234'),('HarvestPoints','int','12');"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
      "INSERT INTO prefs SELECT 'Chest' || i, 'int', i FROM n;");
}

/// What the table of the store file is: its definition and how many rows it has.
std::pair<std::string, long long> tableOf(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  std::string definition;
  // Stays -1 when the count cannot be read, which tells a failure from an empty table.
  long long rows = -1;
  sqlite3_stmt* st = nullptr;
  // All tables are joined into one text, so a second table left behind by a rebuild would show up
  // next to prefs.
  sqlite3_prepare_v2(db, "SELECT group_concat(name || ': ' || sql, '; ') FROM sqlite_master WHERE type = 'table'",
                     -1, &st, nullptr);
  if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
    definition = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &st, nullptr);
  if (sqlite3_step(st) == SQLITE_ROW) rows = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return {definition, rows};
}

void expectInCheckValues(KeyValueStore& s) {
  EXPECT_EQ(s.getInt("Crystals", 0), 500);
  EXPECT_FLOAT_EQ(s.getFloat("CriticalRate", 0), 0.35f);
  EXPECT_EQ(s.getString("LastEnergyRegen"), "638712345678901234");
  EXPECT_EQ(s.getInt("HarvestPoints", 0), 12);
  // Chest300 is the last row the recursive query made, so a copy that stopped early would miss it.
  EXPECT_EQ(s.getInt("Chest300", 0), 300);
}

TEST_F(KeyValueStoreTest, AnOlderStoreGetsTheFasterTypeCheckWithEveryValueKept) {
  const fs::path file = freshFolder("in-check") / "prefs.sqlite3";
  writeInCheckStore(file);
  {
    auto s = KeyValueStore::openFile(file, log);
    ASSERT_NE(s, nullptr);
    expectInCheckValues(*s);
    s->setInt("Crystals", 501);
  }
  const auto [definition, rows] = tableOf(file);
  EXPECT_EQ(definition.find(" IN ("), std::string::npos) << definition;
  EXPECT_NE(definition.find("type = 'int' OR type = 'float' OR type = 'string'"), std::string::npos)
      << "one table, with the type check kept: " << definition;
  EXPECT_EQ(definition.find("prefs_in_check"), std::string::npos) << definition;
  // 4 + 300 rows: setting Crystals to 501 replaced its row and added none.
  EXPECT_EQ(rows, 304);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // Goes around the store on a plain connection, so it is the table's own CHECK that refuses the
  // row.
  EXPECT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES('Odd', 'blob', 1)", nullptr, nullptr, nullptr),
            SQLITE_CONSTRAINT)
      << "a type the store does not know is still refused";
  sqlite3_close(db);
  auto again = KeyValueStore::openFile(file, log);
  EXPECT_EQ(again->getInt("Crystals", 0), 501);
}

TEST_F(KeyValueStoreTest, AnOlderStoreThatCannotBeChangedNowKeepsWorkingWithItsOldTable) {
  const fs::path file = freshFolder("in-check-busy") / "prefs.sqlite3";
  writeInCheckStore(file);
  // Another program writing: the store can be read, but not rebuilt.
  sqlite3* other = nullptr;
  sqlite3_open(file.c_str(), &other);
  // Unlike HeldLock, this takes only the write lock. In write-ahead mode others can still read, so
  // the open has to succeed although the rebuild cannot.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto s = KeyValueStore::openFile(file, log, nullptr, 100);
  ASSERT_NE(s, nullptr);
  expectInCheckValues(*s);
  // Ends the empty transaction and frees the write lock, so the writes below go through while the
  // store still uses the table it opened with.
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  s->setInt("Crystals", 502);
  s->setString("Name", "Farmhand");
  EXPECT_EQ(s->getInt("Crystals", 0), 502);
  EXPECT_NE(tableOf(file).first.find(" IN ("), std::string::npos) << "the old table is still in use";
  s.reset();
  auto later = KeyValueStore::openFile(file, log);
  EXPECT_EQ(later->getString("Name"), "Farmhand");
  EXPECT_EQ(tableOf(file).first.find(" IN ("), std::string::npos) << "the next open brings it up to date";
  // The 304 rows plus Name, which was written while the old table was in use.
  EXPECT_EQ(tableOf(file).second, 305);
}

// ---- Transactions ----

class StoreTransaction : public KeyValueStoreTest {
 protected:
  StoreTransaction()
      : dir(freshFolder("tx")), file(dir / "prefs.sqlite3"), store(KeyValueStore::openFile(file, log)) {
    // Opened after the store has created the file and its table. It sees only committed data,
    // which makes it the witness for what a transaction has really made lasting.
    sqlite3_open(file.c_str(), &other);
  }
  ~StoreTransaction() override { sqlite3_close(other); }
  /// The value of `key` as another connection sees it (-1 when absent).
  long long seen(const char* key) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr);
    // SQLITE_STATIC means SQLite does not copy the key; the caller's text outlives the statement,
    // which is finalized before returning. Finalizing also ends the read, so the next call sees
    // the newest commit and not an old snapshot.
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    const long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
  }
  // Members are built in this order: the file path needs the folder, the store needs the file
  // path.
  fs::path dir, file;
  std::unique_ptr<KeyValueStore> store;
  sqlite3* other = nullptr;
};

TEST_F(StoreTransaction, WritesInAScopeLandTogetherAtTheOutermostCommit) {
  {
    // Nobody calls commit on outer. Leaving its scope normally commits, while leaving it through
    // an exception undoes the writes, as the next test shows.
    KeyValueStore::Transaction outer(*store);
    store->setInt("PlayerLevel", 3);
    {
      KeyValueStore::Transaction inner(*store);
      store->setInt("HarvestPoints", 30);
      inner.commit();
    }
    EXPECT_EQ(store->getInt("HarvestPoints", 0), 30) << "the scope reads its own writes";
    EXPECT_EQ(seen("PlayerLevel"), -1) << "nothing is visible before the outermost scope ends";
    EXPECT_EQ(seen("HarvestPoints"), -1) << "a joined scope does not commit on its own";
  }
  EXPECT_EQ(seen("PlayerLevel"), 3);
  EXPECT_EQ(seen("HarvestPoints"), 30);
  store->setInt("Crystals", 5);
  EXPECT_EQ(seen("Crystals"), 5) << "after the scope every write commits at once again";
}

TEST_F(StoreTransaction, AnAbandonedScopeLeavesNoneOfItsWrites) {
  // Committed before any scope begins. Each case must bring the store back to this 10 with no
  // PlayerLevel, which is also the state the next case starts from.
  store->setInt("HarvestPoints", 10);
  const struct {
    const char* name;
    std::function<void()> abandon;
  } cases[] = {
      {"an exception",
       [&] {
         try {
           KeyValueStore::Transaction outer(*store);
           store->setInt("HarvestPoints", 40);
           KeyValueStore::Transaction inner(*store);
           store->setInt("PlayerLevel", 2);
           // Unwinds through inner and then outer, and is caught within the lambda so that the
           // checks after abandon() still run.
           throw std::runtime_error("killed halfway");
         } catch (const std::runtime_error&) {
         }
       }},
      {"an explicit rollback",
       [&] {
         KeyValueStore::Transaction outer(*store);
         store->setInt("HarvestPoints", 40);
         store->setInt("PlayerLevel", 2);
         // The scope then ends normally, which must not commit after all.
         outer.rollback();
       }},
      {"a rollback in a joined scope",
       [&] {
         KeyValueStore::Transaction outer(*store);
         store->setInt("HarvestPoints", 40);
         {
           KeyValueStore::Transaction inner(*store);
           store->setInt("PlayerLevel", 2);
           inner.rollback();
         }
         // The joined scope's rollback has already decided the fate of the whole transaction, so
         // this commit must land nothing, not even the 40 written by outer itself.
         outer.commit();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.abandon();
    EXPECT_FALSE(store->inTransaction());
    EXPECT_EQ(store->getInt("HarvestPoints", 0), 10);
    EXPECT_FALSE(store->hasKey("PlayerLevel"));
    // Asks the other connection as well, so a store that merely showed the old value to itself
    // would not pass.
    EXPECT_EQ(seen("HarvestPoints"), 10);
  }
}

TEST_F(StoreTransaction, AWriteThatFailsUndoesTheWholeScope) {
  // RAISE(ABORT) undoes only the failing statement and leaves the transaction open with the
  // HarvestPoints row in it. That this row vanishes too is therefore the store's doing.
  sql(file,
      "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'CrownedCollectorProgress' "
      "BEGIN SELECT RAISE(ABORT, 'no room'); END");
  furrow::LogCapture cap(log);
  {
    KeyValueStore::Transaction tx(*store);
    store->setInt("HarvestPoints", 30);
    // This insert fails without an exception, so the scope ends normally. The store has to
    // remember the failure, or the end of the scope would commit the 30 written before it.
    store->setInt("CrownedCollectorProgress", 30);
  }
  EXPECT_TRUE(cap.contains("undone"));
  EXPECT_EQ(seen("HarvestPoints"), -1);
}

}  // namespace
