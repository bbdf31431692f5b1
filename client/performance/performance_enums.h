#pragma once
// Enumerations of the performance subsystem (e_ScopeEntity, shared with the data layer,
// is declared there).
#include "client/data/scope_entity.h"

enum class e_Periodicity : int { None = -1, Day = 0, Week = 1, Month = 2, Quater = 3, Year = 4 };

enum class e_DisplayMode : int { GroupGauge = 0, Gauge = 1 };

enum class e_GaugeColor : int { Blue = 0, Red = 1, Yellow = 2 };

const char* ToString(e_DisplayMode mode);
