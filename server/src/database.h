// Thin RAII wrapper over SQLite: one connection, prepared statements only.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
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
  // For fixed multi-statement scripts only (schema, pragmas); never with input.
  void ExecScript(const char* sql);
  int64_t LastInsertId() const;
  int Changes() const;
  sqlite3* Handle() { return db_; }

 private:
  struct ReaderTag {};
  Database(const std::string& uri, ReaderTag);
  sqlite3* db_ = nullptr;
  std::string uri_;  // what readers open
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
