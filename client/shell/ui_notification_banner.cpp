/*
 * Turns each notification event into a visible banner and a timed task that hides it again. The
 * task handle ties the two together, so that a newer text can cancel the older countdown.
 */
#include "client/shell/ui_notification_banner.h"

void ui_NotificationBanner::OnActivate() {
  if (pushSetUp)
    notification_ = pushSetUp->onNotificationRecieved.Connect([this](const std::string& text, int seconds) {
      Show(text, seconds);
    });
}

void ui_NotificationBanner::OnDeactivate() {
  notification_.Disconnect();
  if (banner) banner->SetActive(false);
}

void ui_NotificationBanner::Show(const std::string& text, int seconds) {
  if (!banner) return;
  if (bannerText) bannerText->SetText(text);
  banner->SetActive(true);
  // Left running, the earlier countdown would hide the newer text too soon.
  if (!hide_.Empty()) StopTask(hide_);
  hide_ = StartTask(HideAfter(seconds > 0 ? seconds : 3));
}

engine::FrameTask ui_NotificationBanner::HideAfter(double seconds) {
  co_await engine::Seconds(seconds);
  hide_ = {};
  if (banner) banner->SetActive(false);
}
