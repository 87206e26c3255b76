#include "platform/storage/key_value_store.h"

#include <sqlite3.h>

#include <charconv>
#include <climits>
#include <cstdlib>
#include <system_error>

#include "platform/core/log.h"

namespace furrow {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, "
    "type TEXT NOT NULL CHECK (type IN ('int','float','string')), value)";

const char* typeName(int t) {
  return t == 0 ? "int" : t == 1 ? "float" : "string";
}

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

/// True when the file passes SQLite's quick check and has (or can get) our table.
bool usable(sqlite3* db, std::string& problem) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
    problem = sqlite3_errmsg(db);
    return false;
  }
  bool ok = sqlite3_step(st) == SQLITE_ROW &&
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
  if (!ok) problem = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  if (!ok) {
    if (problem == "not an error") problem = "the integrity check failed";
    return false;
  }
  if (!exec(db, kSchema)) {
    problem = sqlite3_errmsg(db);
    return false;
  }
  // A foreign table of the same name would make every read fail: treat it as damage.
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs LIMIT 0", -1, &st, nullptr) != SQLITE_OK) {
    problem = sqlite3_errmsg(db);
    return false;
  }
  sqlite3_finalize(st);
  return true;
}

}  // namespace

sqlite3* KeyValueStore::openAndCheck(const std::string& path, Log& log, std::string& problem) {
  (void)log;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    problem = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  if (!exec(db, "PRAGMA journal_mode=WAL") || !exec(db, "PRAGMA synchronous=NORMAL") ||
      !usable(db, problem)) {
    if (problem.empty()) problem = sqlite3_errmsg(db);
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

std::unique_ptr<KeyValueStore> KeyValueStore::openFile(const std::filesystem::path& path, Log& log) {
  std::string problem;
  if (sqlite3* db = openAndCheck(path.string(), log, problem))
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(db, log, false));

  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    // Keep the damaged file (and its journal) for recovery, then start afresh in its place.
    const std::filesystem::path aside = path.string() + ".damaged";
    log.error("the key-value store " + path.string() + " cannot be used (" + problem + "); kept as " +
              aside.string() + ", starting a fresh store");
    std::filesystem::rename(path, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
      const std::filesystem::path side = path.string() + suffix;
      if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, aside.string() + suffix, ec);
    }
    if (!ec)
      if (sqlite3* db = openAndCheck(path.string(), log, problem))
        return std::unique_ptr<KeyValueStore>(new KeyValueStore(db, log, false));
  }
  log.error("the key-value store " + path.string() + " cannot be opened (" + problem +
            "); values are kept in memory for this run only");
  return openInMemory(log);
}

std::unique_ptr<KeyValueStore> KeyValueStore::openInMemory(Log& log) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  exec(db, kSchema);
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(db, log, true));
}

KeyValueStore::KeyValueStore(sqlite3* db, Log& log, bool inMemory) : db_(db), log_(log), inMemory_(inMemory) {
  prepare();
}

KeyValueStore::~KeyValueStore() {
  for (sqlite3_stmt* st : {select_, upsert_, remove_, exists_})
    sqlite3_finalize(st);
  sqlite3_close(db_);
}

bool KeyValueStore::prepare() {
  return sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1 AND type = ?2", -1, &select_,
                            nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_,
                            "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                            -1, &upsert_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "SELECT 1 FROM prefs WHERE key = ?1", -1, &exists_, nullptr) == SQLITE_OK;
}

void KeyValueStore::reportFailure(const char* what) {
  log_.error(std::string("key-value store: ") + what + " failed: " + sqlite3_errmsg(db_));
}

std::optional<KeyValueStore::Stored> KeyValueStore::find(std::string_view key, Type type) {
  sqlite3_reset(select_);
  sqlite3_bind_text(select_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(select_, 2, typeName(int(type)), -1, SQLITE_STATIC);
  const int rc = sqlite3_step(select_);
  std::optional<Stored> out;
  if (rc == SQLITE_ROW) {
    Stored v;
    v.columnType = sqlite3_column_type(select_, 0);
    v.integer = sqlite3_column_int64(select_, 0);
    v.real = sqlite3_column_double(select_, 0);
    if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0)))
      v.text.assign(text, std::size_t(sqlite3_column_bytes(select_, 0)));
    out = std::move(v);
  } else if (rc != SQLITE_DONE) {
    reportFailure("a read");
  }
  // Reset at once so that no read transaction stays open between frames.
  sqlite3_reset(select_);
  return out;
}

namespace {
// Values typed in by hand (the sqlite3 shell stores '5' as text) still count when they are plain numbers.
std::optional<long long> parseInteger(const std::string& s) {
  long long v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || p != end || s.empty()) return std::nullopt;
  return v;
}
std::optional<double> parseReal(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}
}  // namespace

int KeyValueStore::getInt(std::string_view key, int defaultValue) {
  const auto v = find(key, Type::Int);
  if (!v) return defaultValue;
  std::optional<long long> n;
  if (v->columnType == SQLITE_INTEGER)
    n = v->integer;
  else if (v->columnType == SQLITE_FLOAT && v->real == double(v->integer))
    n = v->integer;
  else if (v->columnType == SQLITE_TEXT)
    n = parseInteger(v->text);
  if (!n || *n < INT32_MIN || *n > INT32_MAX) return defaultValue;
  return int(*n);
}

float KeyValueStore::getFloat(std::string_view key, float defaultValue) {
  const auto v = find(key, Type::Float);
  if (!v) return defaultValue;
  if (v->columnType == SQLITE_FLOAT || v->columnType == SQLITE_INTEGER) return float(v->real);
  if (v->columnType == SQLITE_TEXT)
    if (const auto r = parseReal(v->text)) return float(*r);
  return defaultValue;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view defaultValue) {
  const auto v = find(key, Type::String);
  if (!v || v->columnType != SQLITE_TEXT) return std::string(defaultValue);
  return v->text;
}

void KeyValueStore::put(std::string_view key, Type type, const void* value) {
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(upsert_, 2, typeName(int(type)), -1, SQLITE_STATIC);
  switch (type) {
    case Type::Int:
      sqlite3_bind_int64(upsert_, 3, *static_cast<const int*>(value));
      break;
    case Type::Float:
      sqlite3_bind_double(upsert_, 3, double(*static_cast<const float*>(value)));
      break;
    case Type::String: {
      const auto* s = static_cast<const std::string_view*>(value);
      sqlite3_bind_text(upsert_, 3, s->data(), int(s->size()), SQLITE_TRANSIENT);
      break;
    }
  }
  if (sqlite3_step(upsert_) != SQLITE_DONE) reportFailure("a write");
  sqlite3_reset(upsert_);
}

void KeyValueStore::setInt(std::string_view key, int value) {
  put(key, Type::Int, &value);
}
void KeyValueStore::setFloat(std::string_view key, float value) {
  put(key, Type::Float, &value);
}
void KeyValueStore::setString(std::string_view key, std::string_view value) {
  put(key, Type::String, &value);
}

bool KeyValueStore::hasKey(std::string_view key) {
  sqlite3_reset(exists_);
  sqlite3_bind_text(exists_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  const bool found = sqlite3_step(exists_) == SQLITE_ROW;
  sqlite3_reset(exists_);
  return found;
}

void KeyValueStore::deleteKey(std::string_view key) {
  sqlite3_reset(remove_);
  sqlite3_bind_text(remove_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(remove_) != SQLITE_DONE) reportFailure("a delete");
  sqlite3_reset(remove_);
}

void KeyValueStore::deleteAll() {
  if (!exec(db_, "DELETE FROM prefs")) reportFailure("deleting everything");
}

void KeyValueStore::checkpoint() {
  if (!inMemory_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace furrow
