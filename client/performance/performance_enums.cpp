/*
 * Names a display mode for logging; values other than Gauge read "GroupGauge".
 */
#include "client/performance/performance_enums.h"

const char* ToString(e_DisplayMode mode) { return mode == e_DisplayMode::Gauge ? "Gauge" : "GroupGauge"; }
