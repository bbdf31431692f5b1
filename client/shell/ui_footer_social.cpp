#include "client/shell/ui_footer_social.h"

void ui_FooterSocial::OnActivate() {
  if (!pushSetUp) return;
  message_ = pushSetUp->onMessageRecieved.Connect([this](const Message& m) { OnMessageRecieve(m); });
  battle_ = pushSetUp->onBattleRecieved.Connect([this](const Battle& b) { OnBattleRecieve(b); });
  challenge_ = pushSetUp->onChallengeRecieved.Connect([this](const Challenge& c) { OnChallengeRecieved(c); });
}

void ui_FooterSocial::OnDeactivate() {
  message_.Disconnect();
  battle_.Disconnect();
  challenge_.Disconnect();
}

void ui_FooterSocial::OnMessageRecieve(const Message&) { OnSocialEvent(); }
void ui_FooterSocial::OnBattleRecieve(const Battle&) { OnSocialEvent(); }
void ui_FooterSocial::OnChallengeRecieved(const Challenge&) { OnSocialEvent(); }

void ui_FooterSocial::OnSocialEvent() {
  if (horizontalScrollSnap && horizontalScrollSnap->CurrentPage() == kSocialPage) {
    ClearNotificationsPill();
    return;
  }
  nbNotifications += 1;
  Refresh();
}

void ui_FooterSocial::ClearNotificationsPill() {
  nbNotifications = 0;
  Refresh();
}

void ui_FooterSocial::AddActionableNotification(int nb) {
  nbActionableNotifications += nb;
  Refresh();
}

void ui_FooterSocial::Refresh() {
  int total = nbNotifications + nbActionableNotifications;
  if (notificationNumber) notificationNumber->SetText(std::to_string(total));
  if (notificationPill) notificationPill->SetActive(total != 0);
}
