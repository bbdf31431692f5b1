#include "server/src/database.h"

#include <unistd.h>

#include <atomic>
#include <mutex>

namespace palmares::server {

namespace {
[[noreturn]] void Fail(sqlite3* db, const char* what) {
  throw DbError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}
}  // namespace

// The length is passed, so `sql` needs no terminating zero; only its first SQL statement is
// compiled. SQLite leaves the handle null on failure, so throwing here leaks nothing.
Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    Fail(db, "prepare");
  }
}

Statement::~Statement() {
  if (!stmt_) return;
  // Reset ends any open read and clearing drops the bound values, so the next borrower starts with
  // its parameters NULL; only then is the flag cleared.
  if (lent_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    *lent_ = false;
  } else {
    sqlite3_finalize(stmt_);
  }
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_), lent_(other.lent_) {
  other.stmt_ = nullptr;
  other.lent_ = nullptr;
}

Statement& Statement::Bind(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}

Statement& Statement::Bind(int index, double value) {
  if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT has SQLite copy the bytes during the call, so `value` may be a temporary.
  if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK) {
    Fail(db_, "bind");
  }
  return *this;
}

Statement& Statement::Bind(int index, std::optional<int64_t> value) {
  return value ? Bind(index, *value) : BindNull(index);
}

Statement& Statement::BindNull(int index) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(db_, "step");
}

void Statement::Run() {
  while (Step()) {
  }
}

void Statement::Reset() { sqlite3_reset(stmt_); }

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::Real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::Text(int column) const {
  // The text is asked for first because that may convert the column, and the byte count must refer
  // to the converted text. Building by length keeps embedded zero bytes.
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::optional<int64_t> Statement::OptInt(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Int(column);
}

std::optional<std::string> Statement::OptText(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Text(column);
}

namespace {
// The memdb VFS shares a store between the connections of one process that name it with a
// leading '/'; the store lives while one of them is open.
std::string InMemoryUri() {
  // Process id and counter keep the names apart, as in file:/palmares-4242-0?vfs=memdb and then
  // 4242-1, so two in-memory databases do not share a store.
  static std::atomic<int> next{0};
  return "file:/palmares-" + std::to_string(::getpid()) + "-" + std::to_string(next++) + "?vfs=memdb";
}

std::string FileUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    // These characters would start the query, the fragment or an escape in the URI; '?' (0x3F) is
    // written as %3F.
    if (c == '?' || c == '#' || c == '%') {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[(c >> 4) & 15];
      uri += hex[c & 15];
    } else {
      uri += c;
    }
  }
  return uri;
}
}  // namespace

namespace {
// SQLite's memory statistics put one process-wide mutex around every allocation; with readers
// on several threads that lock is where they spend their time. Off before the library starts
// (ignored, harmlessly, when something in the process started it already).
void ConfigureSqliteOnce() {
  static std::once_flag once;
  std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}
}  // namespace

Database::Database(const std::string& path) {
  ConfigureSqliteOnce();
  const bool memory = path.empty() || path == ":memory:";
  uri_ = memory ? InMemoryUri() : FileUri(path);
  const std::string target = uri_;
  if (sqlite3_open_v2(target.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                      nullptr) != SQLITE_OK) {
    // SQLite usually gives a handle even when opening fails. It is closed by hand because the
    // destructor does not run for a throwing constructor, and the message is copied first because
    // it belongs to the handle.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    throw DbError("open " + target + ": " + message);
  }
  sqlite3_busy_timeout(db_, 2000);
  if (!memory) ExecScript("PRAGMA journal_mode = WAL;");
  // recursive_triggers: a REPLACE that removes a daily row runs its delete trigger too.
  ExecScript("PRAGMA foreign_keys = ON; PRAGMA recursive_triggers = ON;");
}

Database::Database(const std::string& uri, ReaderTag) : uri_(uri) {
  if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr) !=
      SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    throw DbError("open reader: " + message);
  }
  sqlite3_busy_timeout(db_, 2000);
  ExecScript("PRAGMA query_only = ON;");
}

std::unique_ptr<Database> Database::OpenReader() const {
  return std::unique_ptr<Database>(new Database(uri_, ReaderTag{}));
}

Database::~Database() {
  // Cached statements go first, since sqlite3_close refuses a connection that still has
  // unfinalized ones.
  for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.stmt);
  if (db_) sqlite3_close(db_);
}

Statement Database::PrepareCached(std::string_view sql) {
  auto it = cache_.find(std::string(sql));
  if (it == cache_.end()) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK) {
      Fail(db_, "prepare");
    }
    it = cache_.emplace(std::string(sql), Cached{stmt, false}).first;
  }
  // A text already on loan, for example in an outer loop, gets an uncached statement that
  // finalizes itself, leaving the outer one's cursor and bindings alone.
  if (it->second.lent) return Statement(db_, sql);
  it->second.lent = true;
  return Statement(db_, it->second.stmt, &it->second.lent);
}

void Database::ExecScript(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown";
    sqlite3_free(error);
    throw DbError("exec: " + message);
  }
}

int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Database::Changes() const { return sqlite3_changes(db_); }

Transaction::Transaction(Database& db) : db_(db) { db_.ExecScript("BEGIN"); }

Transaction::~Transaction() {
  if (!done_) {
    // An exception leaving a destructor would end the program, and SQLite may already have rolled
    // back by itself, which makes this ROLLBACK fail.
    try {
      db_.ExecScript("ROLLBACK");
    } catch (const DbError&) {
    }
  }
}

void Transaction::Commit() {
  // Marked done only after COMMIT succeeds, so a failed one, such as on a busy database, is still
  // rolled back by the destructor.
  db_.ExecScript("COMMIT");
  done_ = true;
}

}  // namespace palmares::server
