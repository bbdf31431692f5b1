/*
 * Joins the push client, the session data and the notification setting. Activation makes the
 * connections; a reported token, a finished data load and a due retry then all lead to
 * SendTokenToServer. There, sending_ prevents a second request for the token already under way,
 * and retry_ holds the one planned retry. Incoming messages take their own path, from their type
 * to an event.
 */
#include "client/shell/push_set_up.h"

#include "client/shell/settings_manager.h"
#include "engine/core/log.h"
#include "engine/json/json.h"

void PushSetUp::InitializePush() {
  // Set before the connections are made, because the handlers read it.
  dataHandler = DataHandler::Instance();
  tokenConnection_ = engine::cloud::PushClient::ConnectTokenReceived([this](const std::string& t) { OnTokenReceived(t); });
  messageConnection_ = engine::cloud::PushClient::ConnectMessageReceived(
      [this](const engine::cloud::PushMessage& m) { OnMessageReceived(m); });
  if (dataHandler) {
    // A token reported before the session opened is registered once the session data is in.
    loadedConnection_ = dataHandler->OnAllDataLoaded.Connect([this] {
      failedAttempts_ = 0;
      SendTokenToServer();
    });
    if (!dataHandler->PushToken.empty()) SendTokenToServer();
  }
  if (auto* settings = SettingsManager::Instance()) {
    // The listener below only hears later changes, so the current setting is applied here.
    SubscribeNotifications(settings->IsPerfNotificationsOn());
    settingConnection_ = settings->onSettingNotificationChanged.Connect([this](bool on) { SubscribeNotifications(on); });
  }
}

void PushSetUp::OnDeactivate() {
  tokenConnection_.Disconnect();
  messageConnection_.Disconnect();
  settingConnection_.Disconnect();
  loadedConnection_.Disconnect();
}

void PushSetUp::OnAppPause(bool paused) {
  if (!paused) engine::cloud::PushClient::Resume();
}

void PushSetUp::OnTokenReceived(const std::string& token) {
  if (!dataHandler) return;
  dataHandler->PushToken = token;
  // A new token starts again with the full set of retry delays.
  failedAttempts_ = 0;
  SendTokenToServer();
}

bool PushSetUp::SessionOpen() const {
  // A missing token and an empty one both count as a closed session.
  return dataHandler && !dataHandler->GameData().Token.token.value_or("").empty();
}

void PushSetUp::SendTokenToServer() {
  if (!dataHandler || dataHandler->PushToken.empty() || !SessionOpen()) return;
  const std::string token = dataHandler->PushToken;
  if (sending_ == token) return;  // that registration is under way: one answer, one retry plan
  // This send replaces the planned retry, which would otherwise send the token a second time.
  if (!retry_.Empty()) {
    StopTask(retry_);
    retry_ = {};
  }
  // Set before the request, so that the callback finds it however soon it runs.
  sending_ = token;
  engine::Ref<PushSetUp> self(this);
  dataHandler->RequestSendPushToken(token, std::string(kDeviceType), [self, token](HttpResponse* response) {
    if (!self) return;
    // If token B was sent while A was waiting, sending_ holds B, and A's answer must not clear it.
    if (self->sending_ == token) self->sending_.clear();
    if (response && response->IsSuccess()) {
      self->failedAttempts_ = 0;
      return;
    }
    engine::Log::Warning("PushSetUp: sending the token to the server failed");
    // Another token came meanwhile: its own registration is under way.
    if (!self->dataHandler || self->dataHandler->PushToken != token) return;
    // The count before the increment picks the delay: failures 1, 2 and 3 wait 5, 30 and 120
    // seconds. The fourth reads 3, the size of the table, and plans nothing.
    const int attempt = self->failedAttempts_++;
    if (attempt < static_cast<int>(std::size(kRetryDelays)) && self->SessionOpen() && self->Owner()->ActiveInHierarchy())
      self->retry_ = self->StartTask(self->RetryLater(kRetryDelays[attempt]));
  });
}

engine::FrameTask PushSetUp::RetryLater(double seconds) {
  co_await engine::Seconds(seconds);
  // Cleared before sending; otherwise SendTokenToServer would find a planned retry and stop the
  // very task it is running in.
  retry_ = {};
  if (SessionOpen()) SendTokenToServer();
}

void PushSetUp::SubscribeNotifications(bool isNotificationOn) {
  // The topic's name comes from the session data, so without it there is nothing to subscribe to
  // or leave.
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

namespace {
// The record of a push's "object", or none with the reason logged.
template <class T>
std::optional<T> ReadObject(const std::string& type, const std::string& body) {
  auto record = engine::json::Read<T>(body);
  if (!record) engine::Log::Warning("Push \"" + type + "\" dropped: its object does not read");
  return record;
}
}  // namespace

void PushSetUp::OnMessageReceived(const engine::cloud::PushMessage& message) {
  auto type = message.data.find("type");
  if (message.data.empty() || type == message.data.end()) return;
  auto object = message.data.find("object");
  // A missing "object" is read as an empty body and goes through the same record check as a
  // present one.
  std::string body = object != message.data.end() ? object->second : std::string();
  if (type->second == "message") {
    if (auto m = ReadObject<Message>(type->second, body)) onMessageRecieved.Raise(*m);
  } else if (type->second == "battle" || type->second == "team_battle") {
    if (auto b = ReadObject<Battle>(type->second, body)) onBattleRecieved.Raise(*b);
  } else if (type->second == "challenge") {
    if (auto c = ReadObject<Challenge>(type->second, body)) onChallengeRecieved.Raise(*c);
  } else if (type->second == "notification") {
    if (!message.notification) {
      engine::Log::Warning("Push \"notification\" dropped: it has no notification part");
      return;
    }
    onNotificationRecieved.Raise(message.notification->title + " : " + message.notification->body, 3);
  }
}
