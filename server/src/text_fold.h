// Case- and accent-insensitive matching for search: both sides are folded to lower-case
// unaccented text, then compared literally (so "%", "_" and "&" are plain characters).
#pragma once

#include <string>
#include <string_view>

#include "server/src/database.h"

namespace palmares::server {

std::string FoldText(std::string_view utf8);
// Registers fold(text) on the connection.
void RegisterSqlFunctions(Database& db);

}  // namespace palmares::server
