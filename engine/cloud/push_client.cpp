/*
 * Connects push backends to the application's handlers through one shared state. Tokens and
 * messages posted by a backend pass through the main-thread queue before their events are raised,
 * while DeliverNow raises at once. Topics are remembered here apart from the backend, so one
 * installed later receives them.
 */
#include "engine/cloud/push_client.h"

#include <mutex>

#include "engine/core/main_thread_queue.h"
#include "engine/core/random.h"

namespace engine::cloud {
namespace {
// Apart from currentToken, these fields have no lock and belong to the main loop.
struct PushState {
  Event<const std::string&> token;
  Event<const PushMessage&> message;
  std::optional<std::string> currentToken;
  std::set<std::string> topics;  // the subscriptions, given to each backend installed
  std::shared_ptr<PushBackend> backend;
  std::mutex mutex;  // guards currentToken against backend threads
};
PushState& S() {
  // Not destroyed at exit, so calls made while other statics are torn down still find it.
  static PushState* s = new PushState();
  return *s;
}
}  // namespace

Connection PushClient::ConnectTokenReceived(std::function<void(const std::string&)> handler) {
  // Shared by the event's listener and the queued call below, so both run the same function object
  // and its state.
  auto alive = std::make_shared<std::function<void(const std::string&)>>(std::move(handler));
  auto c = S().token.Connect([alive](const std::string& t) { (*alive)(t); });
  std::optional<std::string> known;
  {
    std::lock_guard lock(S().mutex);
    known = S().currentToken;
  }
  if (known) {
    // Deliver the token issued before this registration, unless it was taken back.
    MainThreadQueue::Post([alive, c, t = *known] {
      if (c.Connected()) (*alive)(t);
    });
  }
  return c;
}

Connection PushClient::ConnectMessageReceived(std::function<void(const PushMessage&)> handler) {
  return S().message.Connect(std::move(handler));
}

void PushClient::SubscribeToTopic(const std::string& topic) {
  S().topics.insert(topic);
  if (S().backend) S().backend->Subscribe(topic);
}

void PushClient::UnsubscribeFromTopic(const std::string& topic) {
  S().topics.erase(topic);
  if (S().backend) S().backend->Unsubscribe(topic);
}

void PushClient::SetBackend(std::shared_ptr<PushBackend> backend) {
  S().backend = std::move(backend);
  if (!S().backend) return;
  // Topics go in before Start, so the backend already knows them when its token arrives.
  for (const auto& t : S().topics) S().backend->Subscribe(t);
  S().backend->Start();
}

std::set<std::string> PushClient::Topics() { return S().topics; }

std::shared_ptr<PushBackend> PushClient::Backend() { return S().backend; }

void PushClient::PostToken(const std::string& token) {
  {
    std::lock_guard lock(S().mutex);
    // Stored before the post, so CurrentToken() may return the new token before the handlers have
    // been told.
    S().currentToken = token;
  }
  MainThreadQueue::Post([token] { S().token.Raise(token); });
}

void PushClient::PostMessage(PushMessage message) {
  MainThreadQueue::Post([m = std::move(message)] { S().message.Raise(m); });
}

void PushClient::DeliverNow(const PushMessage& message) { S().message.Raise(message); }

void PushClient::Resume() {
  // The local copy keeps the backend alive if it is replaced during the call.
  if (auto b = S().backend) b->Resume();
}

void PushClient::ForgetDevice() {
  {
    std::lock_guard lock(S().mutex);
    // Cleared before the backend is told: it may post a new token during its call, and a later
    // reset would erase that one.
    S().currentToken.reset();
  }
  if (auto b = S().backend) b->ForgetDevice();
}

std::optional<std::string> PushClient::CurrentToken() {
  std::lock_guard lock(S().mutex);
  return S().currentToken;
}

int PushClient::TokenHandlerCount() { return S().token.ListenerCount(); }
int PushClient::MessageHandlerCount() { return S().message.ListenerCount(); }

void PushClient::Reset() {
  S().token.DisconnectAll();
  S().message.DisconnectAll();
  S().backend.reset();
  S().topics.clear();
  std::lock_guard lock(S().mutex);
  S().currentToken.reset();
}

LocalPushBackend::LocalPushBackend(std::string token) : token_(std::move(token)) {
  // An empty argument asks for a random token, fixed from then on for this backend.
  if (token_.empty()) token_ = Random().UuidV4();
}

void LocalPushBackend::Start() { PushClient::PostToken(token_); }

}  // namespace engine::cloud
