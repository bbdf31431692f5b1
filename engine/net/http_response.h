#pragma once
// An answer from the server. Success is a status of 200-299, or 304 (not modified):
// a 304 obtained through the response cache carries the cached body (fromCache true).
#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse {
  int statusCode = 0;
  std::string reasonPhrase;  // empty over HTTP/2, which has none
  std::string body;          // the body bytes; text is UTF-8
  HeaderList headers;        // in the order received
  bool fromCache = false;    // body given back from the response cache after a 304
  std::any prepared;         // what the request's worker step made of the body (http_request.h)

  bool IsSuccess() const { return (statusCode >= 200 && statusCode <= 299) || statusCode == 304; }
  const std::string& DataAsText() const { return body; }
  // First header of that name, compared without case.
  std::optional<std::string> Header(std::string_view name) const;
};

bool HeaderNameEquals(std::string_view a, std::string_view b);

}  // namespace engine::net
