#pragma once
// The social page's footer button: a pill counting pushed social events since it was
// last cleared, plus events waiting for an action of the user. Showing the social page
// clears it; the sum shown is never below 0 and the pill is hidden at 0.
#include "client/data/social_records.h"
#include "client/shell/push_set_up.h"
#include "engine/scene/component.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/text.h"

class ui_FooterSocial : public engine::Component {
  ENGINE_COMPONENT(ui_FooterSocial)
 public:
  static constexpr int kSocialPage = 4;
  engine::Ref<PushSetUp> pushSetUp;  // configured
  engine::Ref<engine::SceneObject> notificationPill;
  engine::Ref<engine::ui::Text> notificationNumber;
  engine::Ref<engine::ui::PageSnap> horizontalScrollSnap;
  int nbNotifications = 0;
  int nbActionableNotifications = 0;

  void ClearNotificationsPill();
  void AddActionableNotification(int nb);
  void OnMessageRecieve(const Message& _message);
  void OnBattleRecieve(const Battle& _battle);
  void OnChallengeRecieved(const Challenge& _battle);

 protected:
  void OnStart() override { ClearNotificationsPill(); }
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  void OnSocialEvent();
  void Refresh();
  engine::ScopedConnection message_, battle_, challenge_;
  engine::ui::ListenerId pageListener_ = 0;
};
