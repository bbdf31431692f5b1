#pragma once
// Logs the opening of a gauge's ranking ("screen_open_performance", with the panel's
// display mode at the moment of the click).
#include "client/performance/ui_panel_performance.h"
#include "engine/scene/component.h"

class PerformanceAnalytics : public engine::Component {
  ENGINE_COMPONENT(PerformanceAnalytics)
 public:
  engine::Ref<ui_PanelPerformance> panelPerformance;  // configured

  void TriggerAnalyticEvent();
};
