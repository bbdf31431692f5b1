#pragma once
// The push channel of the reference server, by long polling through the app's HttpClient:
// one ordinary request at a time, no thread of its own, every answer a whole JSON document.
//
// Rules (tested in tests/engine/cloud):
// - The device token comes from the server (POST <base>devices/), is kept sealed in the data
//   folder with the poll cursor, and is reported through PushClient's token event; a 401 on
//   any channel request gets a new token, reported again. It travels only in the header
//   "Authorization: Device <token>". Over plain HTTP to a host other than loopback the
//   channel does not start (logged).
// - GET <base>poll/?after=<cursor>&wait=<s>: each answer's messages are raised in order on
//   the main loop (the completion step, frame step 2) as PushClient message events, an id at
//   or below the cursor is dropped as already handled, then the cursor is stored and the next
//   poll leaves at once.
// - On a failure (no answer, or a status other than 200 and 401) the next try waits 0.5 s,
//   doubling up to 30 s, each wait shortened at random by up to a fifth; a success resets it,
//   and Resume() (the app coming back) tries at once. Waits run as frame tasks of the current
//   loop (engine::Seconds, on the loop's clock).
// - Topics: the set subscribed here is the truth: PUT / DELETE <base>topics/<name>/ when it
//   changes, and every topic again after each new token.
// - ForgetDevice() (logout) deletes the device on the server, forgets the token and the
//   cursor and asks for a new device: nothing queued for the previous user reaches the next.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/cloud/push_client.h"
#include "engine/core/frame_task.h"

namespace engine::net {
class HttpClient;
class HttpRequest;
struct HttpResponse;
}  // namespace engine::net
namespace engine::store {
class SaveStore;
}

namespace engine::cloud {

struct HttpPushOptions {
  std::string baseUrl;                // the push service address, ending with "/"
  std::filesystem::path dataFolder;   // where the token is kept
  std::string storePassword;          // seals the kept token (AES); never logged
  int waitSeconds = 25;
  double firstBackoff = 0.5;
  double maxBackoff = 30;
};

class HttpPushBackend final : public PushBackend, public std::enable_shared_from_this<HttpPushBackend> {
 public:
  HttpPushBackend(std::shared_ptr<net::HttpClient> client, HttpPushOptions options);
  ~HttpPushBackend() override;

  void Start() override;
  void Subscribe(const std::string& topic) override;
  void Unsubscribe(const std::string& topic) override;
  void Resume() override;
  void ForgetDevice() override;

  // For tests and benchmarks.
  int64_t Cursor() const { return cursor_; }
  bool HasToken() const { return !token_.empty(); }
  double CurrentBackoff() const { return backoff_; }
  int PollsSent() const { return pollsSent_; }
  bool Waiting() const { return waiting_; }
  const std::set<std::string>& Topics() const { return topics_; }

 private:
  void RequestToken();
  void Poll();
  void OnPollAnswer(net::HttpResponse* response, uint64_t generation);
  void Fail(void (HttpPushBackend::*retry)(), double atLeast = 0);
  void SendTopic(const std::string& topic, bool subscribe);
  void Keep();
  std::shared_ptr<net::HttpRequest> Request(const std::string& path, int method);
  static FrameTask WaitThen(std::weak_ptr<HttpPushBackend> self, double seconds, uint64_t generation);

  std::shared_ptr<net::HttpClient> client_;
  HttpPushOptions options_;
  std::unique_ptr<store::SaveStore> store_;
  bool allowed_ = false;
  bool started_ = false;
  std::string token_;
  int64_t cursor_ = 0;
  std::set<std::string> topics_;
  double backoff_ = 0;
  bool waiting_ = false;
  void (HttpPushBackend::*retry_)() = nullptr;
  TaskHandle waitTask_;
  uint64_t generation_ = 0;  // bumped when the device changes: older answers are ignored
  int pollsSent_ = 0;
};

}  // namespace engine::cloud
