#pragma once
// Connects the cloud push client to the app: registers the device's push token with the
// server, subscribes the performance topic while the user's setting allows it, and turns
// each pushed data message into a typed event.
//
// Rules:
// - Active: the token and message handlers are the push client's, and one listener follows
//   the notification setting; all three are taken back on deactivation (and destruction).
// - The token is sent to the server when it is reported, on each activation and each time
//   the session data has loaded; a failed registration is tried again after 5 s, 30 s and
//   2 min while the session is open (a frame task of this component).
// - A message whose "object" does not read as its record, or a "notification" without its
//   notification part, is logged and dropped: no event is raised for it.
// - The app coming back to the foreground tells the push channel to reconnect at once.
#include <string>

#include "client/data/data_handler.h"
#include "client/data/social_records.h"
#include "engine/cloud/push_client.h"
#include "engine/core/event.h"
#include "engine/core/frame_task.h"
#include "engine/scene/component.h"

class PushSetUp : public engine::Component {
  ENGINE_COMPONENT(PushSetUp)
 public:
  // The device type the registration carries.
  static constexpr const char* kDeviceType = "android";
  // Waits before the retries of a failed registration, in seconds.
  static constexpr double kRetryDelays[] = {5, 30, 120};

  engine::Ref<DataHandler> dataHandler;
  engine::Event<const Message&> onMessageRecieved;
  engine::Event<const Battle&> onBattleRecieved;
  engine::Event<const Battle&> onTeamBattleRecieved;  // never raised: team battles arrive as battles
  engine::Event<const Challenge&> onChallengeRecieved;
  engine::Event<const std::string&, int> onNotificationRecieved;

  void InitializePush();
  void SendTokenToServer();
  void SubscribeNotifications(bool isNotificationOn);
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const engine::cloud::PushMessage& message);

 protected:
  void OnActivate() override { InitializePush(); }
  void OnDeactivate() override;
  void OnAppPause(bool paused) override;

 private:
  bool SessionOpen() const;
  engine::FrameTask RetryLater(double seconds);
  engine::ScopedConnection tokenConnection_, messageConnection_, settingConnection_, loadedConnection_;
  engine::TaskHandle retry_;
  int failedAttempts_ = 0;
  std::string sending_;  // the token whose registration awaits its answer
};
