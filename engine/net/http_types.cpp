/*
 * Turns methods and states into fixed text and looks up response headers by name. Header relies on
 * HeaderNameEquals, so its lookups ignore case.
 */
#include <cctype>

#include "engine/net/http_method.h"
#include "engine/net/http_response.h"
#include "engine/net/request_state.h"

namespace engine::net {

const char* HttpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Head: return "HEAD";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Delete: return "DELETE";
    case HttpMethod::Patch: return "PATCH";
    case HttpMethod::Merge: return "MERGE";
    case HttpMethod::Options: return "OPTIONS";
  }
  // Reached only by a number outside the enum, such as one cast from an integer; the switch covers
  // the named values.
  return "GET";
}

const char* RequestStateName(RequestState state) {
  switch (state) {
    case RequestState::Initial: return "Initial";
    case RequestState::Queued: return "Queued";
    case RequestState::Processing: return "Processing";
    case RequestState::Finished: return "Finished";
    case RequestState::Error: return "Error";
    case RequestState::Aborted: return "Aborted";
    case RequestState::ConnectionTimedOut: return "ConnectionTimedOut";
    case RequestState::TimedOut: return "TimedOut";
  }
  return "Initial";
}

bool HeaderNameEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Returns a copy, so it outlives the response. A header present with an empty value gives an empty
// string, while a missing one gives nullopt.
std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (HeaderNameEquals(k, name)) return v;
  return std::nullopt;
}

}  // namespace engine::net
