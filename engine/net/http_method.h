#pragma once
// HTTP verbs a request may use (the numbers are stable).
namespace engine::net {

enum class HttpMethod { Get = 0, Head = 1, Post = 2, Put = 3, Delete = 4, Patch = 5, Merge = 6, Options = 7 };

// "GET", "HEAD", ... as sent on the wire.
const char* HttpMethodName(HttpMethod method);

}  // namespace engine::net
