#pragma once
/// The persistent key-value store: int, float and string values by key, with a default on read.
///
/// Backed by SQLite, one row per key in
///   prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','float','string')), value)
/// Every set is its own committed transaction (WAL journal, synchronous NORMAL), so nothing written is
/// lost when the game is killed. A value stored under another type than the one asked for reads as the
/// default. A file that cannot be used as a database is moved aside (".damaged" suffix) with a log line
/// and a fresh store is started; if no file can be used at all the store lives in memory for this run.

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
  /// Opens (or creates) the store file at `path`. Never fails: see the class comment.
  static std::unique_ptr<KeyValueStore> openFile(const std::filesystem::path& path, Log& log);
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

 private:
  KeyValueStore(sqlite3* db, Log& log, bool inMemory);
  static sqlite3* openAndCheck(const std::string& path, Log& log, std::string& problem);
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
};

}  // namespace furrow
