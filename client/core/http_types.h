#pragma once
// The transport types as the application sees them: the engine's HTTP client types.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/http_method.h"
#include "engine/net/http_request.h"
#include "engine/net/http_response.h"
#include "engine/net/request_state.h"

using HttpMethod = engine::net::HttpMethod;
using HttpRequest = engine::net::HttpRequest;
using HttpResponse = engine::net::HttpResponse;
using RequestState = engine::net::RequestState;
using RequestException = engine::net::RequestException;

// Headers and fields as the features build them: names in insertion order, each with a
// value that may be missing (a missing value is warned about and left out of the request).
using StringDictionary = std::vector<std::pair<std::string, std::optional<std::string>>>;
