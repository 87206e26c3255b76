#include "platform/storage/key_value_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <system_error>

#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"

namespace furrow {

namespace {

// The type check is an OR of equalities: SQLite checks `type IN (...)` through a temporary table that
// every write opens and frees again, which tripled the cost of a write.
#define FURROW_PREFS_COLUMNS \
  "(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type = 'int' OR type = 'float' OR type = 'string'), value)"
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs" FURROW_PREFS_COLUMNS;
/// The table as stores made before the OR check have it, as SQLite keeps its definition.
constexpr std::string_view kInCheckTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','float','string')), "
    "value)";
/// Moves the rows of such a store into a table with the OR check. One transaction: a failure anywhere
/// (the disk, a lock held elsewhere) leaves the old table as it was, and it keeps working.
constexpr const char* kMoveToOrCheck =
    "BEGIN IMMEDIATE;"
    "ALTER TABLE prefs RENAME TO prefs_in_check;"
    "CREATE TABLE prefs" FURROW_PREFS_COLUMNS ";"
    "INSERT INTO prefs(key, type, value) SELECT key, type, value FROM prefs_in_check;"
    "DROP TABLE prefs_in_check;"
    "COMMIT;";
#undef FURROW_PREFS_COLUMNS

const char* typeName(int t) {
  return t == 0 ? "int" : t == 1 ? "float" : "string";
}

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

/// SQLite's message for the last failure, with the system's reason when there is one ("unable to open
/// database file (Permission denied)").
std::string describe(sqlite3* db) {
  std::string text = db ? sqlite3_errmsg(db) : "out of memory";
  if (const int e = db ? sqlite3_system_errno(db) : 0; e != 0)
    text += std::string(" (") + std::strerror(e) + ")";
  return text;
}

/// Runs `sql` to the end, handing each row's first column to `row`; the result code of the first failure.
template <typename Row>
int run(sqlite3* db, const char* sql, Row row) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  while (rc == SQLITE_OK) {
    const int step = sqlite3_step(st);
    if (step != SQLITE_ROW) {
      rc = step == SQLITE_DONE ? SQLITE_OK : step;
      break;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    row(text ? std::string_view(text) : std::string_view());
  }
  sqlite3_finalize(st);
  return rc;
}

int run(sqlite3* db, const char* sql) {
  return run(db, sql, [](std::string_view) {});
}

/// Gives a store of the IN check the OR check. Empty when there was nothing to do, else a line for
/// the log saying what happened.
std::string moveToOrCheck(sqlite3* db) {
  std::string table;
  run(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
      [&](std::string_view sql) { table = sql; });
  if (table != kInCheckTable) return {};
  char* error = nullptr;
  if (sqlite3_exec(db, kMoveToOrCheck, nullptr, nullptr, &error) == SQLITE_OK)
    return "moved the values into a table with the faster type check";
  std::string line = std::string("kept the old type check (") + (error ? error : "unknown error") + ")";
  sqlite3_free(error);
  if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
  return line;
}

}  // namespace

KeyValueStore::OpenStatus KeyValueStore::openAndCheck(const std::string& path, int busyTimeoutMs,
                                                      sqlite3*& out, std::string& problem, std::string& note) {
  out = nullptr;
  sqlite3* db = nullptr;
  const auto fail = [&](int rc) {
    problem = describe(db);
    sqlite3_close(db);
    switch (rc & 0xff) {
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB:
        return OpenStatus::Damaged;
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        return OpenStatus::Locked;
      default:
        return OpenStatus::Unavailable;
    }
  };
  if (const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
      rc != SQLITE_OK)
    return fail(rc);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busyTimeoutMs);
  // SQLite quietly opens a write-protected file for reading only; every write would then fail.
  if (sqlite3_db_readonly(db, "main") == 1) {
    sqlite3_close(db);
    problem = "the file is read-only";
    return OpenStatus::Unavailable;
  }
  if (const int rc = run(db, "PRAGMA journal_mode=WAL"); rc != SQLITE_OK) return fail(rc);
  if (const int rc = run(db, "PRAGMA synchronous=NORMAL"); rc != SQLITE_OK) return fail(rc);
  std::string check;
  const int checked = run(db, "PRAGMA quick_check", [&](std::string_view line) {
    if (line == "ok") return;
    if (!check.empty()) check += "; ";
    check += line;
  });
  if (checked != SQLITE_OK) return fail(checked);
  if (!check.empty()) {
    sqlite3_close(db);
    problem = "the integrity check found: " + check;
    return OpenStatus::Damaged;
  }
  if (const int rc = run(db, kSchema); rc != SQLITE_OK) return fail(rc);
  note = moveToOrCheck(db);
  // A foreign table of the same name would make every read fail: the file is not a store of ours.
  if (const int rc = run(db, "SELECT key, type, value FROM prefs LIMIT 0"); rc != SQLITE_OK) {
    if ((rc & 0xff) != SQLITE_ERROR) return fail(rc);
    problem = std::string("not a store of this game: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return OpenStatus::Damaged;
  }
  out = db;
  return OpenStatus::Ok;
}

std::unique_ptr<KeyValueStore> KeyValueStore::openFile(const std::filesystem::path& path, Log& log,
                                                       OpenError* error, int busyTimeoutMs) {
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
  const std::string file = path.filename().string();
  const auto refuse = [&](OpenError::Kind kind, std::string message) -> std::unique_ptr<KeyValueStore> {
    if (error) *error = OpenError{kind, std::move(message)};
    return nullptr;
  };
  std::string problem, note;
  sqlite3* db = nullptr;
  OpenStatus status = openAndCheck(path.string(), busyTimeoutMs, db, problem, note);
  if (status == OpenStatus::Damaged) {
    // Keep the damaged file (and its journal) for recovery, then start afresh in its place.
    const std::filesystem::path aside = damagedFileName(path, {"-wal", "-shm"});
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec)
      return refuse(OpenError::Kind::Unavailable, "cannot use the data folder " + folder + ": " + file +
                                                      " is damaged (" + problem +
                                                      ") and cannot be moved aside: " + ec.message());
    for (const char* suffix : {"-wal", "-shm"}) {
      const std::filesystem::path side = path.string() + suffix;
      std::error_code sideEc;
      if (std::filesystem::exists(side, sideEc))
        std::filesystem::rename(side, aside.string() + suffix, sideEc);
    }
    log.error("the key-value store " + path.string() + " is damaged (" + problem + "); kept as " +
              aside.string() + ", starting a fresh store");
    status = openAndCheck(path.string(), busyTimeoutMs, db, problem, note);
  }
  switch (status) {
    case OpenStatus::Ok:
      if (!note.empty()) log.info("the key-value store " + path.string() + ": " + note);
      sqlite3_busy_timeout(db, std::min(busyTimeoutMs, kPlayBusyTimeoutMs));
      return std::unique_ptr<KeyValueStore>(new KeyValueStore(db, log, false));
    case OpenStatus::Locked:
      return refuse(OpenError::Kind::Locked,
                    "the data folder " + folder + " is in use by another program: " + file +
                        " stayed locked for " + std::to_string(busyTimeoutMs / 1000) + "." +
                        std::to_string(busyTimeoutMs % 1000 / 100) + " s");
    case OpenStatus::Damaged:  // a fresh file in its place cannot be damaged: something below us is wrong
    case OpenStatus::Unavailable:
      break;
  }
  // SQLite needs to create its journal beside the store: say so when the folder is what stops it.
  if (::access(folder.c_str(), W_OK) != 0)
    problem += std::string(" (the folder cannot be written: ") + std::strerror(errno) + ")";
  return refuse(OpenError::Kind::Unavailable,
                "cannot use the data folder " + folder + ": " + file + ": " + problem);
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
  std::string line = std::string("key-value store: ") + what + " failed: " + sqlite3_errmsg(db_);
  // Writes that belong together land together or not at all.
  if (transactionDepth_ > 0 && !rollbackOnly_) line += "; the writes that belong with it are undone";
  if (transactionDepth_ > 0) rollbackOnly_ = true;
  log_.error(line);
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
  if (!inMemory_ && transactionDepth_ == 0)
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void KeyValueStore::beginTransaction() {
  if (transactionDepth_++ > 0) return;
  rollbackOnly_ = false;
  if (!exec(db_, "BEGIN")) reportFailure("beginning a transaction");
}

void KeyValueStore::endTransaction(bool keep) {
  if (!keep) rollbackOnly_ = true;
  if (--transactionDepth_ > 0) return;
  if (sqlite3_get_autocommit(db_)) return;  // the begin failed: every write was committed on its own
  if (!rollbackOnly_ && exec(db_, "COMMIT")) return;
  if (!rollbackOnly_) reportFailure("a commit");
  if (!exec(db_, "ROLLBACK")) reportFailure("a rollback");
}

KeyValueStore::Transaction::Transaction(KeyValueStore& store)
    : store_(store), uncaughtAtStart_(std::uncaught_exceptions()) {
  store_.beginTransaction();
}

KeyValueStore::Transaction::~Transaction() {
  // Left by an exception thrown inside the scope: undo; left normally: commit.
  finish(std::uncaught_exceptions() <= uncaughtAtStart_);
}

void KeyValueStore::Transaction::commit() {
  finish(true);
}

void KeyValueStore::Transaction::rollback() {
  finish(false);
}

void KeyValueStore::Transaction::finish(bool keep) {
  if (!open_) return;
  open_ = false;
  store_.endTransaction(keep);
}

}  // namespace furrow
