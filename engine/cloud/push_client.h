#pragma once
// The push-messaging client of the cloud service. Handlers registered here always run
// on the main loop (backends post through engine::MainThreadQueue, drained at frame
// step 2). A handler connected for the token after the token was issued gets it too,
// at the next drain, as a push client does on registration.
//
// Backends: LocalPushBackend (in-process: issues a random token, records topic
// subscriptions, and delivers what Deliver() is given — tests use it) and
// HttpPushBackend (http_push_backend.h), the reference server's channel.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/event.h"

namespace engine::cloud {

struct PushNotification {
  std::string title;
  std::string body;
};

struct PushMessage {
  std::map<std::string, std::string> data;
  std::optional<PushNotification> notification;
  // When the channel's server committed it (steady-clock nanoseconds), if it says: benchmarks.
  int64_t sentNs = 0;
};

class PushBackend {
 public:
  virtual ~PushBackend() = default;
  virtual void Start() = 0;  // begin issuing the token / receiving messages
  virtual void Subscribe(const std::string& topic) = 0;
  virtual void Unsubscribe(const std::string& topic) = 0;
  // The app came back to the foreground: a channel waiting to reconnect tries at once.
  virtual void Resume() {}
  // The user logged out: the device is forgotten, and gets a new token (reported again).
  virtual void ForgetDevice() {}
};

class PushClient {
 public:
  static Connection ConnectTokenReceived(std::function<void(const std::string& token)> handler);
  static Connection ConnectMessageReceived(std::function<void(const PushMessage& message)> handler);
  static void SubscribeToTopic(const std::string& topic);
  static void UnsubscribeFromTopic(const std::string& topic);

  // Installs a backend, gives it the topics subscribed so far and starts it (nullptr: none;
  // subscriptions are then only recorded).
  static void SetBackend(std::shared_ptr<PushBackend> backend);
  static std::shared_ptr<PushBackend> Backend();

  // Called by backends from any thread; handlers run on the main loop.
  static void PostToken(const std::string& token);
  static void PostMessage(PushMessage message);
  // Main loop only: raises the message event at once (a backend completing on the main loop).
  static void DeliverNow(const PushMessage& message);
  // Forwarded to the backend (main loop).
  static void Resume();
  static void ForgetDevice();

  static std::optional<std::string> CurrentToken();
  static std::set<std::string> Topics();
  static int TokenHandlerCount();
  static int MessageHandlerCount();
  static void Reset();  // forgets handlers, token and backend (tests)
};

class LocalPushBackend final : public PushBackend {
 public:
  explicit LocalPushBackend(std::string token = {});
  void Start() override;
  void Subscribe(const std::string& topic) override { topics_.insert(topic); }
  void Unsubscribe(const std::string& topic) override { topics_.erase(topic); }
  // Delivers a message as if it had been pushed (thread-safe).
  void Deliver(PushMessage message) { PushClient::PostMessage(std::move(message)); }
  const std::set<std::string>& Topics() const { return topics_; }
  const std::string& Token() const { return token_; }

 private:
  std::string token_;
  std::set<std::string> topics_;
};

}  // namespace engine::cloud
