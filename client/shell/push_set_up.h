#pragma once
// Connects the cloud push client to the app: subscribes the performance topic while the
// user's setting allows it, and turns each pushed data message into a typed event.
// (Registering the device token with the server comes with the push channel.)
#include <string>

#include "client/data/data_handler.h"
#include "client/data/social_records.h"
#include "engine/cloud/push_client.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"

class PushSetUp : public engine::Component {
  ENGINE_COMPONENT(PushSetUp)
 public:
  engine::Ref<DataHandler> dataHandler;
  engine::Event<const Message&> onMessageRecieved;
  engine::Event<const Battle&> onBattleRecieved;
  engine::Event<const Battle&> onTeamBattleRecieved;  // never raised: team battles arrive as battles
  engine::Event<const Challenge&> onChallengeRecieved;
  engine::Event<const std::string&, int> onNotificationRecieved;

  void InitializePush();
  void SubscribeNotifications(bool isNotificationOn);
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const engine::cloud::PushMessage& message);

 protected:
  void OnActivate() override { InitializePush(); }
  void OnDeactivate() override;

 private:
  engine::ScopedConnection tokenConnection_, messageConnection_, settingConnection_;
};
