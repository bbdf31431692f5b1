/*
 * Keeps two counters, pushed events and pending actions, and shows their sum in the pill. The
 * three push handlers all lead to OnSocialEvent, and the methods that change a counter end in
 * Refresh, which writes the number and shows or hides the pill. Events pushed while the component
 * is inactive are not counted, since the connections last only from OnActivate to OnDeactivate.
 */
#include "client/shell/ui_footer_social.h"

#include <algorithm>

void ui_FooterSocial::OnActivate() {
  // The social page on screen means its news were seen.
  if (horizontalScrollSnap)
    pageListener_ = horizontalScrollSnap->onPageChanged.AddListener([this](int page) {
      if (page == kSocialPage) ClearNotificationsPill();
    });
  // Checked after the page listener is attached, so the social page clears the count even without
  // a push source.
  if (!pushSetUp) return;
  message_ = pushSetUp->onMessageRecieved.Connect([this](const Message& m) { OnMessageRecieve(m); });
  battle_ = pushSetUp->onBattleRecieved.Connect([this](const Battle& b) { OnBattleRecieve(b); });
  challenge_ = pushSetUp->onChallengeRecieved.Connect([this](const Challenge& c) { OnChallengeRecieved(c); });
}

void ui_FooterSocial::OnDeactivate() {
  message_.Disconnect();
  battle_.Disconnect();
  challenge_.Disconnect();
  // This listener is known by an id and is not a scoped connection, so it must be removed by hand;
  // 0 means none.
  if (horizontalScrollSnap && pageListener_) horizontalScrollSnap->onPageChanged.RemoveListener(pageListener_);
  pageListener_ = 0;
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
  // Pending actions stay: with 3 pushed and 2 actionable, the pill goes from 5 to 2.
  nbNotifications = 0;
  Refresh();
}

void ui_FooterSocial::AddActionableNotification(int nb) {
  // Actions taken can only take back what was counted: the sum never reads below 0.
  nbActionableNotifications = std::max(0, nbActionableNotifications + nb);
  Refresh();
}

void ui_FooterSocial::Refresh() {
  const int total = std::max(0, nbNotifications + nbActionableNotifications);
  if (notificationNumber) notificationNumber->SetText(std::to_string(total));
  if (notificationPill) notificationPill->SetActive(total != 0);
}
