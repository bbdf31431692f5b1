#pragma once
// Enumerations of the performance subsystem. The e_ScopeEntity member names are wire
// words: request builders send them unchanged.
#include <optional>
#include <string_view>

enum class e_ScopeEntity : int { none = -1, player = 0, team = 1, unit = 2, center = 3, national = 4 };

enum class e_Periodicity : int { None = -1, Day = 0, Week = 1, Month = 2, Quater = 3, Year = 4 };

enum class e_DisplayMode : int { GroupGauge = 0, Gauge = 1 };

enum class e_GaugeColor : int { Blue = 0, Red = 1, Yellow = 2 };

// "player", "team", ... ; "none" for none and for values outside the enumeration.
const char* ToString(e_ScopeEntity scope);
std::optional<e_ScopeEntity> ParseScopeEntity(std::string_view name);
const char* ToString(e_DisplayMode mode);
