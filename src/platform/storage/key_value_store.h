#pragma once
/// The persistent key-value store: int, float and string values by key, with a default on read.
///
/// Backed by SQLite, one row per key in
///   prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type = 'int' OR ... 'string'), value)
/// Stores made with the earlier check, `type IN (...)`, get this table on open, their rows moved over in
/// one transaction; when that cannot be done (a lock held elsewhere, a full disk) the old table is used
/// as it is, which works the same, only slower.
/// Every set is its own committed transaction (WAL journal, synchronous NORMAL), so nothing written is
/// lost when the game is killed, unless a Transaction is open: then the writes commit together when the
/// outermost one ends. A value stored under another type than the one asked for reads as the default.
///
/// Opening tells damage apart from a file that is merely out of reach. A damaged file (SQLite finds it
/// corrupt or not a database, its quick check fails, or its "prefs" table is not ours) is moved aside
/// under the first free name of ".damaged", ".damaged.1", ... with a log line, and a fresh store starts.
/// A file that stays locked, cannot be read or written, sits in a read-only folder or on a full disk is
/// left exactly as it is and the open fails with a message for the player.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace furrow {

class Log;

class KeyValueStore {
 public:
  /// How long an open waits for another program's lock before it gives up, in milliseconds. Our own
  /// writes hold the lock for microseconds; anything longer is another program (a second copy of the
  /// game, a backup tool, the sqlite3 shell inside a transaction).
  static constexpr int kBusyTimeoutMs = 10000;
  /// How long a write during play waits for another program's lock, in milliseconds: short, since the
  /// frame waits with it; a write that gives up is logged and the value stays in memory.
  static constexpr int kPlayBusyTimeoutMs = 2000;

  /// Why a store file could not be opened. Damage is never a reason: it is handled by moving aside.
  struct OpenError {
    enum class Kind {
      Locked,       ///< another program held the lock for longer than the busy timeout
      Unavailable,  ///< permissions, a read-only folder or file, a full disk, another I/O error
    };
    Kind kind = Kind::Unavailable;
    /// One line for the player that names the folder and the cause.
    std::string message;
  };

  /// Opens (or creates) the store file at `path`, waiting up to `busyTimeoutMs` for a lock. Returns
  /// null with `error` filled when the file cannot be used and is not damaged (see the class comment).
  static std::unique_ptr<KeyValueStore> openFile(const std::filesystem::path& path, Log& log,
                                                 OpenError* error = nullptr,
                                                 int busyTimeoutMs = kBusyTimeoutMs);
  /// A store that lives in memory only (tests, and the fallback).
  static std::unique_ptr<KeyValueStore> openInMemory(Log& log);
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  int getInt(std::string_view key, int defaultValue = 0);
  float getFloat(std::string_view key, float defaultValue = 0.f);
  std::string getString(std::string_view key, std::string_view defaultValue = {});
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  /// True when the key holds a value of any type.
  bool hasKey(std::string_view key);
  void deleteKey(std::string_view key);
  void deleteAll();

  /// True when the store is only in memory.
  bool inMemory() const { return inMemory_; }
  /// Moves the write-ahead log into the main file; call at moments when a short stall does not show.
  void checkpoint();
  /// True while a Transaction is open.
  bool inTransaction() const { return transactionDepth_ > 0; }

  /// Writes that belong together: begun on construction, committed by commit() or by the destructor,
  /// rolled back when the scope is left by an exception. A scope opened inside another joins it: only
  /// the outermost one commits, and a rollback anywhere undoes the whole of it. Reads inside the scope
  /// see its writes; other connections see none of them until the commit.
  class Transaction {
   public:
    explicit Transaction(KeyValueStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    /// Ends the scope now, committing (or, for a joined scope, leaving the commit to the outer one).
    void commit();
    /// Ends the scope now, undoing every write of the outermost scope.
    void rollback();

   private:
    void finish(bool keep);
    KeyValueStore& store_;
    int uncaughtAtStart_ = 0;
    bool open_ = true;
  };

 private:
  enum class OpenStatus { Ok, Damaged, Locked, Unavailable };
  KeyValueStore(sqlite3* db, Log& log, bool inMemory);
  /// `note` receives a line for the log about an older table brought up to date.
  static OpenStatus openAndCheck(const std::string& path, int busyTimeoutMs, sqlite3*& out,
                                 std::string& problem, std::string& note);
  void beginTransaction();
  void endTransaction(bool keep);
  bool prepare();
  enum class Type { Int, Float, String };
  struct Stored {
    int columnType = 0;
    long long integer = 0;
    double real = 0;
    std::string text;
  };
  /// The stored value of `key` when it was stored as `type`.
  std::optional<Stored> find(std::string_view key, Type type);
  void put(std::string_view key, Type type, const void* value);
  void reportFailure(const char* what);

  sqlite3* db_ = nullptr;
  Log& log_;
  bool inMemory_ = false;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* exists_ = nullptr;
  int transactionDepth_ = 0;
  bool rollbackOnly_ = false;
};

}  // namespace furrow
