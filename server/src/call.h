// One request as a handler sees it, and the helpers every handler shares.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/src/database.h"
#include "server/src/url_config.h"

namespace palmares::server {

using Json = nlohmann::json;

// Thrown by handlers and helpers; the router answers {"detail": message} with the status.
struct HttpError {
  int status;
  std::string detail;
};

struct ServerState;  // server.cpp

struct Call {
  const httplib::Request& req;
  httplib::Response& res;
  Database& db;
  const UrlPaths& urls;
  std::string selfAuthority;  // "host:port" of this server, for absolute page links
  int64_t me = 0;             // authenticated player; 0 on the authentication endpoint
  int meRole = 0;
  std::vector<std::string> args;  // the "{id}" segments of the route, in order
  ServerState* state = nullptr;
  // Set only on routes that lock the database themselves (the login, whose password hash
  // runs outside the lock): the handler holds it around each use of `db`. On every other
  // route the router holds the lock for the whole handler and this is null.
  std::mutex* dbMutex = nullptr;

  // A form field (URL-encoded or multipart body) or a query parameter.
  std::optional<std::string> Field(const std::string& name) const;
  std::string RequireField(const std::string& name) const;  // 400 when absent
  // Parsers that answer 400 naming the field when the text is not what they need.
  int64_t IntField(const std::string& name) const;
  std::optional<int64_t> OptIntField(const std::string& name) const;
  std::string DateField(const std::string& name) const;
  // The i-th "{id}" of the path: a positive decimal id, else 400.
  int64_t IdArg(size_t i = 0) const;

  void Send(int status, const Json& body) const;
  void Ok(const Json& body) const { Send(200, body); }
  // A body already written as JSON text (JsonWriter).
  void SendText(int status, std::string json) const;
};

// Strict parsers shared by fields and query parameters.
std::optional<int64_t> ParseInt64(const std::string& text);
std::optional<double> ParseDouble(const std::string& text);
// "YYYY-MM-DD" with a real calendar date.
bool IsDate(const std::string& text);
// "YYYY-MM-DD" -> "YYYY-MM-DDT00:00:00Z"; nullopt -> null.
Json DateTimeJson(const std::optional<std::string>& day);
Json OptJson(const std::optional<int64_t>& v);
Json OptJson(const std::optional<std::string>& v);
// Current UTC time as "YYYY-MM-DDTHH:MM:SSZ".
std::string NowIso();

// Items a page of every paged list (players, conversations, messages, battles, challenges).
constexpr int kPageSize = 50;

// The page number of the "page" parameter (1 when absent; 400 when not a positive integer).
int PageNumber(const Call& call);
// {"count", "next", "previous", "results"} with absolute next/previous links that carry the
// request's whole query with "page" replaced.
Json PageEnvelope(const Call& call, int64_t count, int page, int pageSize, Json results);
// The envelope's links alone (404 past the end, as PageEnvelope); nullopt for null.
struct PageLinks {
  std::optional<std::string> next, previous;
};
PageLinks PageLinksOf(const Call& call, int64_t count, int page, int pageSize);
std::string PercentEncode(const std::string& text);

}  // namespace palmares::server
