#pragma once
// The levels of the organisation a ranking, a message or a challenge is about. The member
// names are wire words: request builders send them unchanged.
#include <optional>
#include <string_view>

enum class e_ScopeEntity : int { none = -1, player = 0, team = 1, unit = 2, center = 3, national = 4 };

// "player", "team", ... ; "none" for none and for values outside the enumeration.
const char* ToString(e_ScopeEntity scope);
std::optional<e_ScopeEntity> ParseScopeEntity(std::string_view name);
