// Thin RAII wrapper over SQLite: one connection, prepared statements only.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace palmares::server {

// Raised on any SQLite failure; the HTTP layer turns it into a 500 answer
// without leaking the message to the client.
class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;

  // Parameters are 1-based, as in SQLite.
  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
  Statement& Bind(int index, double value);
  Statement& Bind(int index, std::string_view value);
  Statement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
  Statement& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }
  Statement& Bind(int index, std::optional<int64_t> value);
  Statement& BindNull(int index);

  // Returns true while a row is available.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();
  // Makes the statement ready to run again; bound values stay until re-bound.
  void Reset();

  bool IsNull(int column) const;
  int64_t Int(int column) const;
  double Real(int column) const;
  std::string Text(int column) const;
  std::optional<int64_t> OptInt(int column) const;
  std::optional<std::string> OptText(int column) const;

 private:
  friend class Database;
  // A statement lent from the connection's cache: reset, unbound and given back when destroyed.
  Statement(sqlite3* db, sqlite3_stmt* stmt, bool* lent) : db_(db), stmt_(stmt), lent_(lent) {}
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  bool* lent_ = nullptr;
};

class Database {
 public:
  // path ":memory:" (or empty) opens an in-memory database private to this process (and to
  // the readers opened from this connection). A file is put in WAL mode so readers run
  // alongside the writer.
  explicit Database(const std::string& path);
  // Another connection to the same database, for read-only requests on other threads
  // (query_only: a write through it fails).
  std::unique_ptr<Database> OpenReader() const;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  Statement Prepare(std::string_view sql) { return Statement(db_, sql); }
  // The same, compiled once per connection and reused, for the fixed SQL of hot paths (never
  // SQL built from input: the cache keeps every text it sees). While one is in use, the same
  // text gets a fresh statement, so nesting is safe.
  Statement PrepareCached(std::string_view sql);
  // For fixed multi-statement scripts only (schema, pragmas); never with input.
  void ExecScript(const char* sql);
  int64_t LastInsertId() const;
  int Changes() const;
  sqlite3* Handle() { return db_; }

 private:
  struct ReaderTag {};
  Database(const std::string& uri, ReaderTag);
  struct Cached {
    sqlite3_stmt* stmt = nullptr;
    bool lent = false;
  };
  sqlite3* db_ = nullptr;
  std::string uri_;  // what readers open
  std::unordered_map<std::string, Cached> cache_;  // nodes stay put: `lent` is pointed to
};

// Commits on Commit(); rolls back when destroyed without it.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  void Commit();

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace palmares::server
