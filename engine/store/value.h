#pragma once
// The kinds of value a save file holds, and one file's content.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine::store {

using Value = std::variant<bool, int64_t, std::string>;
using Entries = std::map<std::string, Value, std::less<>>;

const char* ValueKindName(const Value& value);  // "a boolean", "an integer", "a string"

}  // namespace engine::store
