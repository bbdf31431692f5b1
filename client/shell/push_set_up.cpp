#include "client/shell/push_set_up.h"

#include "client/shell/settings_manager.h"
#include "engine/core/log.h"
#include "engine/json/json.h"

void PushSetUp::InitializePush() {
  dataHandler = DataHandler::Instance();
  tokenConnection_ = engine::cloud::PushClient::ConnectTokenReceived([this](const std::string& t) { OnTokenReceived(t); });
  messageConnection_ = engine::cloud::PushClient::ConnectMessageReceived(
      [this](const engine::cloud::PushMessage& m) { OnMessageReceived(m); });
  if (auto* settings = SettingsManager::Instance()) {
    SubscribeNotifications(settings->IsPerfNotificationsOn());
    if (!settingConnection_.Connected())
      settingConnection_ = settings->onSettingNotificationChanged.Connect([this](bool on) { SubscribeNotifications(on); });
  }
}

void PushSetUp::OnDeactivate() {
  tokenConnection_.Disconnect();
  messageConnection_.Disconnect();
}

void PushSetUp::OnTokenReceived(const std::string& token) {
  if (dataHandler) dataHandler->PushToken = token;
}

void PushSetUp::SubscribeNotifications(bool isNotificationOn) {
  if (!dataHandler || !dataHandler->Notifications) return;
  const auto& n = *dataHandler->Notifications;
  std::string topic = n.TopicType + n.Performance;
  if (isNotificationOn) {
    engine::Log::Info("Subscribe to : " + n.TopicType + n.Performance);
    engine::cloud::PushClient::SubscribeToTopic(topic);
  } else {
    engine::Log::Info("Unsubscribe to : " + n.TopicType + n.Performance);
    engine::cloud::PushClient::UnsubscribeFromTopic(topic);
  }
}

void PushSetUp::OnMessageReceived(const engine::cloud::PushMessage& message) {
  auto type = message.data.find("type");
  if (message.data.empty() || type == message.data.end()) return;
  auto object = message.data.find("object");
  std::string body = object != message.data.end() ? object->second : std::string();
  if (type->second == "message") {
    if (auto m = engine::json::Read<Message>(body)) onMessageRecieved.Raise(*m);
  } else if (type->second == "battle" || type->second == "team_battle") {
    if (auto b = engine::json::Read<Battle>(body)) onBattleRecieved.Raise(*b);
  } else if (type->second == "challenge") {
    if (auto c = engine::json::Read<Challenge>(body)) onChallengeRecieved.Raise(*c);
  } else if (type->second == "notification") {
    std::string title = message.notification ? message.notification->title : std::string();
    std::string text = message.notification ? message.notification->body : std::string();
    onNotificationRecieved.Raise(title + " : " + text, 3);
  }
}
