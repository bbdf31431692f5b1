/*
 * Keeps a long-poll conversation with the push server going, each completed step launching the
 * next. Start loads the kept token and cursor, or asks for a token; a token leads to the topics
 * being sent and the first Poll, and OnPollAnswer delivers the messages, saves the cursor and
 * polls again. A failed token request or poll goes through Fail, which remembers the step to
 * repeat and waits before calling it. generation_ ties answers and waits to the device they began
 * with, so those of a dropped device are ignored.
 */
#include "engine/cloud/http_push_backend.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/net/http_client.h"
#include "engine/net/secure_address.h"
#include "engine/store/save_store.h"

namespace engine::cloud {

namespace {
constexpr const char* kFile = "push.dat";
constexpr const char* kTokenKey = "device_token";
constexpr const char* kCursorKey = "cursor";

// The message of one envelope {"id", "data": {...}, "notification": {...}}; nullopt when the
// envelope is not of that shape.
std::optional<PushMessage> ToMessage(const nlohmann::json& envelope) {
  if (!envelope.is_object()) return std::nullopt;
  PushMessage m;
  if (auto d = envelope.find("data"); d != envelope.end() && d->is_object()) {
    // Values that are not strings are kept as their JSON text, so the number 5 becomes "5" and
    // true becomes "true".
    for (auto& [k, v] : d->items()) m.data[k] = v.is_string() ? v.get<std::string>() : v.dump();
  }
  if (auto t = envelope.find("sent_ns"); t != envelope.end() && t->is_number_integer()) m.sentNs = *t;
  if (auto n = envelope.find("notification"); n != envelope.end() && n->is_object()) {
    PushNotification notification;
    if (auto t = n->find("title"); t != n->end() && t->is_string()) notification.title = *t;
    if (auto b = n->find("body"); b != n->end() && b->is_string()) notification.body = *b;
    m.notification = notification;
  }
  return m;
}
}  // namespace

HttpPushBackend::HttpPushBackend(std::shared_ptr<net::HttpClient> client, HttpPushOptions options)
    : client_(std::move(client)), options_(std::move(options)) {
  // Paths are appended directly to the base address, so it must end with a slash. An empty address
  // stays empty and leaves allowed_ false.
  if (!options_.baseUrl.empty() && options_.baseUrl.back() != '/') options_.baseUrl.push_back('/');
  allowed_ = !options_.baseUrl.empty() && net::IsSecureOrLoopback(options_.baseUrl);
  store::StoreSettings settings;
  settings.encryption = store::Encryption::Aes;
  settings.password = options_.storePassword;
  store_ = std::make_unique<store::SaveStore>(options_.dataFolder, settings);
}

// The wait task holds a weak pointer only, so this destructor can run while a wait is pending;
// stopping it frees the coroutine early.
HttpPushBackend::~HttpPushBackend() {
  if (!waitTask_.Empty())
    if (auto* s = TaskScheduler::Current()) s->Stop(waitTask_);
}

std::shared_ptr<net::HttpRequest> HttpPushBackend::Request(const std::string& path, int method) {
  // method carries the integer value of a net::HttpMethod, hence the casts here and in the
  // callers.
  auto r = net::HttpRequest::Create(options_.baseUrl + path, static_cast<net::HttpMethod>(method));
  if (!token_.empty()) r->AddHeader("Authorization", "Device " + token_);
  // An empty body, sent with its length: a PUT or DELETE without one leaves some servers waiting.
  if (method != static_cast<int>(net::HttpMethod::Get)) r->SetRawData("");
  r->SetConnectTimeoutSeconds(10);
  r->SetTimeoutSeconds(15);
  return r;
}

void HttpPushBackend::Start() {
  if (started_) return;
  // Set before the address check, so a refused channel logs its warning once however often Start
  // is called.
  started_ = true;
  if (!allowed_) {
    Log::Warning("Push channel not started: its address is neither HTTPS nor this machine");
    return;
  }
  token_ = store_->Load(kTokenKey, std::string(), kFile).value;
  cursor_ = store_->Load(kCursorKey, int64_t{0}, kFile).value;
  if (token_.empty()) {
    RequestToken();
    return;
  }
  // A kept token is reported on each start too, so handlers learn it without a new device being
  // created.
  PushClient::PostToken(token_);
  for (const auto& t : topics_) SendTopic(t, true);
  Poll();
}

// A failed save is only logged: the channel goes on with the values in memory, and the next start
// loads whatever the file still holds.
void HttpPushBackend::Keep() {
  if (auto s = store_->Save(kTokenKey, token_, kFile); !s) Log::Warning("Push token not kept: " + s.error);
  if (auto s = store_->Save(kCursorKey, cursor_, kFile); !s) Log::Warning("Push cursor not kept: " + s.error);
}

void HttpPushBackend::RequestToken() {
  // Cleared before Request builds its headers, so the call for a new device does not carry the old
  // token.
  token_.clear();
  cursor_ = 0;
  // From here on, answers and waits begun under the earlier number are dropped, including a poll
  // still in flight.
  const uint64_t generation = ++generation_;
  auto r = Request("devices/", static_cast<int>(net::HttpMethod::Post));
  // A weak pointer, so a pending request does not keep the backend alive.
  std::weak_ptr<HttpPushBackend> weak = weak_from_this();
  r->SetCallback([weak, generation](net::HttpRequest&, net::HttpResponse* response) {
    auto self = weak.lock();
    if (!self || generation != self->generation_) return;
    std::string token;
    if (response && response->statusCode == 201) {
      auto body = nlohmann::json::parse(response->body, nullptr, false);
      if (body.is_object() && body.contains("token") && body["token"].is_string()) token = body["token"];
    }
    // No answer, a status other than 201, unreadable JSON and a missing or empty token all end
    // here and are retried alike.
    if (token.empty()) {
      self->Fail(&HttpPushBackend::RequestToken);
      return;
    }
    self->backoff_ = 0;
    // The token must be in place before the topics are sent, since SendTopic returns early without
    // one, and before Poll builds its header.
    self->token_ = token;
    self->cursor_ = 0;
    self->Keep();
    PushClient::PostToken(token);
    for (const auto& t : self->topics_) self->SendTopic(t, true);
    self->Poll();
  });
  client_->Send(r);
}

void HttpPushBackend::Poll() {
  const uint64_t generation = generation_;
  auto r = Request("poll/?after=" + std::to_string(cursor_) + "&wait=" + std::to_string(options_.waitSeconds),
                   static_cast<int>(net::HttpMethod::Get));
  // The server may hold a poll for waitSeconds, so the limit set by Request is widened: with the
  // default 25 it becomes 40 seconds.
  r->SetTimeoutSeconds(options_.waitSeconds + 15);
  std::weak_ptr<HttpPushBackend> weak = weak_from_this();
  r->SetCallback([weak, generation](net::HttpRequest&, net::HttpResponse* response) {
    if (auto self = weak.lock()) self->OnPollAnswer(response, generation);
  });
  ++pollsSent_;
  client_->Send(r);
}

void HttpPushBackend::OnPollAnswer(net::HttpResponse* response, uint64_t generation) {
  if (generation != generation_) return;  // the device changed meanwhile
  if (response && response->statusCode == 401) {
    Log::Warning("Push channel: the device token was refused; asking for a new one");
    RequestToken();
    return;
  }
  // Parsing does not throw; bad JSON gives a discarded value, which fails the object test below
  // like any other bad answer.
  auto body = response && response->statusCode == 200 ? nlohmann::json::parse(response->body, nullptr, false)
                                                       : nlohmann::json();
  if (!body.is_object() || !body.contains("messages") || !body["messages"].is_array()) {
    double retryAfter = 0;
    if (response && response->statusCode == 503)
      if (auto h = response->Header("Retry-After")) retryAfter = std::clamp(std::atof(h->c_str()), 0.0, options_.maxBackoff);
    Fail(&HttpPushBackend::Poll, retryAfter);
    return;
  }
  backoff_ = 0;
  for (const auto& envelope : body["messages"]) {
    if (!envelope.is_object() || !envelope.contains("id") || !envelope["id"].is_number_integer()) continue;
    const int64_t id = envelope["id"];
    // Ids must rise within an answer: with the cursor at 7, ids 7, 8, 9 deliver 8 and 9.
    if (id <= cursor_) continue;  // already handled (an answer repeated after a lost acknowledgement)
    auto message = ToMessage(envelope);
    // Moved before delivery because a handler may call ForgetDevice, which sets the cursor to 0;
    // moving it afterwards would overwrite that with the old device's position.
    cursor_ = id;
    if (message) PushClient::DeliverNow(*message);
    if (generation != generation_) return;  // a handler logged out: the rest belongs to no one now
  }
  // last_id can carry the cursor past entries skipped above, and max keeps it from going back.
  if (body.contains("last_id") && body["last_id"].is_number_integer())
    cursor_ = std::max<int64_t>(cursor_, body["last_id"].get<int64_t>());
  // Saved once per answer, after its handlers have run. If the process ends midway, the next start
  // polls from the older cursor.
  Keep();
  Poll();
}

// Static, with its arguments by value: they live in the coroutine's frame, so the wait does not
// touch the backend until it has locked the weak pointer.
FrameTask HttpPushBackend::WaitThen(std::weak_ptr<HttpPushBackend> self, double seconds, uint64_t generation) {
  co_await Seconds(seconds);
  auto backend = self.lock();
  if (!backend || !backend->waiting_ || backend->generation_ != generation) co_return;
  // The wait is cleared before the retry runs, because a retry that fails again records a new wait
  // in these same fields.
  backend->waiting_ = false;
  backend->waitTask_ = {};
  (backend.get()->*backend->retry_)();
}

void HttpPushBackend::Fail(void (HttpPushBackend::*retry)(), double atLeast) {
  // With the defaults the steps are 0.5, 1, 2, 4, 8, 16 and then 30, where doubling 16 meets the
  // cap.
  backoff_ = backoff_ == 0 ? options_.firstBackoff : std::min(backoff_ * 2, options_.maxBackoff);
  // Jitter: many devices cut off at once do not all come back in the same instant.
  const double wait = std::max(atLeast, backoff_ * (1.0 - 0.2 * Random::Shared().Value()));
  retry_ = retry;
  waiting_ = true;
  auto* scheduler = TaskScheduler::Current();
  if (!scheduler) return;  // no loop: Resume() tries again
  waitTask_ = scheduler->Start(WaitThen(weak_from_this(), wait, generation_), this);
}

// Acts only during a wait, so a request in flight is not doubled. backoff_ is kept: if this try
// fails too, the next wait is longer.
void HttpPushBackend::Resume() {
  if (!waiting_) return;
  waiting_ = false;
  if (auto* s = TaskScheduler::Current(); s && !waitTask_.Empty()) s->Stop(waitTask_);
  waitTask_ = {};
  (this->*retry_)();
}

void HttpPushBackend::SendTopic(const std::string& topic, bool subscribe) {
  if (token_.empty()) return;  // sent with the next token
  auto r = Request("topics/" + net::PercentEncode(topic) + "/",
                   static_cast<int>(subscribe ? net::HttpMethod::Put : net::HttpMethod::Delete));
  // A failed update is logged and not retried here; subscribed topics are sent again with the next
  // token or start.
  r->SetCallback([topic](net::HttpRequest&, net::HttpResponse* response) {
    if (!response || !response->IsSuccess())
      Log::Warning("Push channel: topic " + topic + " not updated (" +
                   (response ? std::to_string(response->statusCode) : std::string("no answer")) + ")");
  });
  client_->Send(r);
}

void HttpPushBackend::Subscribe(const std::string& topic) {
  // Recorded even when nothing can be sent yet; the set is replayed once a token arrives.
  topics_.insert(topic);
  if (allowed_) SendTopic(topic, true);
}

void HttpPushBackend::Unsubscribe(const std::string& topic) {
  topics_.erase(topic);
  if (allowed_) SendTopic(topic, false);
}

void HttpPushBackend::ForgetDevice() {
  if (!allowed_ || !started_) return;
  // Sent before token_ is cleared, since the request needs the old token to name the device being
  // deleted.
  if (!token_.empty()) client_->Send(Request("devices/", static_cast<int>(net::HttpMethod::Delete)));
  waiting_ = false;
  if (auto* s = TaskScheduler::Current(); s && !waitTask_.Empty()) s->Stop(waitTask_);
  waitTask_ = {};
  backoff_ = 0;
  token_.clear();
  cursor_ = 0;
  if (auto s = store_->DeleteFile(kFile); !s) Log::Warning("Push token not forgotten: " + s.error);
  RequestToken();
}

}  // namespace engine::cloud
