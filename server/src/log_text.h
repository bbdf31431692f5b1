// Request text made safe for a log line: control characters (a line break most of all),
// DEL, the backslash and bytes that are not UTF-8 text are written as \xHH, so a request
// cannot forge or split the server's log lines. Long text is cut with "...".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace palmares::server {

std::string EscapedForLog(std::string_view text, size_t max = 512);

}  // namespace palmares::server
