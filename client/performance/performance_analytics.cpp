/*
 * Logs the opening of a ranking with the panel's current display mode; without a panel or
 * analytics manager it does nothing.
 */
#include "client/performance/performance_analytics.h"

#include "client/shell/analytics_manager.h"

void PerformanceAnalytics::TriggerAnalyticEvent() {
  if (!panelPerformance) return;
  if (auto* analytics = AnalyticsManager::Instance())
    analytics->LogEvent("screen_open_performance", "performance", "display_mode",
                        ToString(panelPerformance->DisplayMode()));
}
