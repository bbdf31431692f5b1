/*
 * Runs transfers on one worker thread and hands each outcome to the function chosen when the
 * request was started. Start claims the request, builds a CurlTransfer on the calling thread and
 * puts it in incoming. Run moves it to its own active table, drives libcurl, and passes the result
 * to Deliver, which leads either to a completion posted on the main-thread queue or to a promise
 * that the sender waits on. The mutex guards what the two sides share, and Wake cuts the worker's
 * sleep short.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/net/curl_transfer.h"
#include "engine/net/response_cache.h"

namespace engine::net {

struct HttpClient::Impl {
  explicit Impl(HttpClientOptions o) : options(std::move(o)), cache(options.cacheCapacityBytes) {
    static std::once_flag globalInit;
    // libcurl's global set-up has to come before its other calls and is shared by the process, so
    // several clients run it once between them.
    std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    maxBodyBytes.store(options.maxBodyBytes);
    cache.SetEnabled(options.cacheEnabled);
    multi = curl_multi_init();
    // Keep a few connections per host for reuse across requests, and open at most six to
    // one host at once (the others wait their turn): a server serving a kept-alive
    // connection per thread is never left with all its threads on idle connections while
    // a screen's dozen pictures load side by side.
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, 16L);
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    // Started last: Run uses multi, the options and the cache at once, so they must be ready.
    worker = std::thread([this] { Run(); });
  }

  ~Impl() { Shutdown(); }

  void Shutdown() {
    {
      std::lock_guard lock(mutex);
      // The destructor of HttpClient and that of Impl both come here; the second call finds stop
      // set and leaves.
      if (stop) return;
      stop = true;
    }
    Wake();
    // Joined without the mutex held, because Run takes it in every round and could not reach its
    // exit otherwise.
    if (worker.joinable()) worker.join();
    std::lock_guard lock(mutex);
    curl_multi_cleanup(multi);
    multi = nullptr;
  }

  void Wake() {
    // Shutdown clears multi under this same lock, so an Abort that comes late finds null here and
    // does nothing.
    std::lock_guard lock(mutex);
    if (multi) curl_multi_wakeup(multi);
  }

  void Enqueue(std::unique_ptr<CurlTransfer> t) {
    ++inFlight;
    {
      std::lock_guard lock(mutex);
      incoming.push_back(std::move(t));
    }
    // A wake-up sent while the worker is not polling is kept by libcurl and ends the next poll at
    // once, so a new transfer does not wait out the sleep.
    Wake();
  }

  void Deliver(CurlTransfer& t, TransferOutcome outcome) {
    if (options.logUris) {
      std::string line = std::string("[net] ") + HttpMethodName(t.Method()) + " " + t.Uri() + " -> ";
      line += outcome.response ? std::to_string(outcome.response->statusCode) : RequestStateName(outcome.state);
      Log::Info(line);
    }
    // Runs before the outcome is moved on, so whatever the step leaves in the response travels
    // with it to the callback.
    if (outcome.response && t.Request()->GetWorkerStep()) t.Request()->GetWorkerStep()(*outcome.response);
    --inFlight;
    t.DeliverOutcome(std::move(outcome));
  }

  void Run() {
    std::unordered_map<CURL*, std::unique_ptr<CurlTransfer>> active;
    for (;;) {
      std::vector<std::unique_ptr<CurlTransfer>> fresh;
      bool stopping;
      {
        std::lock_guard lock(mutex);
        // Takes the whole batch and the stop flag under one lock, then works without it: Deliver
        // calls outside code, which may call Wake and need the mutex.
        fresh.swap(incoming);
        stopping = stop;
      }
      for (auto& t : fresh) {
        if (stopping || t->Request()->AbortRequested()) {
          Deliver(*t, CurlTransfer::AbortedOutcome(stopping ? "the HTTP client shut down" : "aborted by the caller"));
          continue;
        }
        t->Request()->MarkProcessing();
        curl_multi_add_handle(multi, t->Easy());
        active.emplace(t->Easy(), std::move(t));
      }
      for (auto it = active.begin(); it != active.end();) {
        if (stopping || it->second->Request()->AbortRequested()) {
          // The handle must leave multi before erase destroys the transfer it belongs to.
          curl_multi_remove_handle(multi, it->first);
          Deliver(*it->second,
                  CurlTransfer::AbortedOutcome(stopping ? "the HTTP client shut down" : "aborted by the caller"));
          it = active.erase(it);
        } else {
          ++it;
        }
      }
      // Both fresh and active have been emptied as Aborted by now, so no sender in them is left
      // waiting.
      if (stopping) break;

      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = active.find(msg->easy_handle);
        if (it == active.end()) continue;
        // Copied first, because msg is no longer valid once its handle is removed from multi.
        const CURLcode code = msg->data.result;
        curl_multi_remove_handle(multi, it->first);
        CurlTransfer& t = *it->second;
        TransferOutcome outcome = t.Finish(code);
        // Stored before Deliver, which lets the worker step change the response and then moves the
        // outcome away. An answer that came from the cache is not stored again.
        if (outcome.response && t.Method() == HttpMethod::Get && !outcome.response->fromCache)
          cache.Store(t.Uri(), *outcome.response);
        Deliver(t, std::move(outcome));
        active.erase(it);
      }
      // Sleeps until a socket is ready, libcurl's next time-out, or Wake().
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }

  HttpClientOptions options;
  ResponseCache cache;
  std::atomic<size_t> maxBodyBytes{0};
  std::atomic<size_t> inFlight{0};
  CURLM* multi = nullptr;
  std::mutex mutex;  // guards incoming, stop and multi's lifetime
  std::vector<std::unique_ptr<CurlTransfer>> incoming;
  bool stop = false;
  std::thread worker;
};

HttpClient::HttpClient(HttpClientOptions options) : impl_(std::make_shared<Impl>(std::move(options))) {}

HttpClient::~HttpClient() {
  // Join here, not in whatever thread drops the last reference later.
  impl_->Shutdown();
}

void HttpClient::Send(const std::shared_ptr<HttpRequest>& request) { Start(request, false); }

void HttpClient::SendAndWait(const std::shared_ptr<HttpRequest>& request) { Start(request, true); }

void HttpClient::Start(const std::shared_ptr<HttpRequest>& request, bool wait) {
  if (!request) return;
  if (!request->MarkQueued()) {
    Log::Warning("[net] a request can be sent only once; this one was already sent or ended");
    return;
  }
  std::shared_ptr<std::promise<TransferOutcome>> promise;
  CurlTransfer::Deliver deliver;
  if (wait) {
    // Held by shared_ptr because std::function needs a callable that can be copied, and a promise
    // can only be moved.
    promise = std::make_shared<std::promise<TransferOutcome>>();
    deliver = [promise](TransferOutcome o) { promise->set_value(std::move(o)); };
  } else {
    deliver = [request](TransferOutcome o) {
      auto shared = std::make_shared<TransferOutcome>(std::move(o));
      MainThreadQueue::Post([request, shared] {
        request->Complete(shared->state, std::move(shared->response), std::move(shared->exception));
      });
    };
  }

  std::optional<CachedResponse> cached;
  if (request->Method() == HttpMethod::Get) cached = impl_->cache.Find(request->Uri());
  TransferSettings settings{impl_->maxBodyBytes.load(), impl_->options.maxRedirects, impl_->options.userAgent,
                            impl_->options.caBundle};
  auto transfer = std::make_unique<CurlTransfer>(request, settings, std::move(cached), deliver);
  if (!transfer->SetupError().empty()) {
    TransferOutcome o;
    o.state = RequestState::Error;
    o.exception = RequestException{transfer->SetupError(), "HttpClient::Send"};
    // Deliver counts down once per transfer. This one skips Enqueue, so it is counted here;
    // otherwise the unsigned counter would wrap below zero.
    ++impl_->inFlight;
    impl_->Deliver(*transfer, std::move(o));
  } else {
    // A weak reference, so a request kept by its caller does not keep the client's internals
    // alive. An Abort that comes before SetWake is still seen, as Run checks the flag when it
    // takes the transfer.
    std::weak_ptr<Impl> weak = impl_;
    request->SetWake([weak] {
      if (auto impl = weak.lock()) impl->Wake();
    });
    impl_->Enqueue(std::move(transfer));
  }

  if (wait) {
    // A set-up error has already filled the promise, so get returns at once in that case.
    TransferOutcome o = promise->get_future().get();
    request->Complete(o.state, std::move(o.response), std::move(o.exception));
  }
}

void HttpClient::SetCacheEnabled(bool enabled) { impl_->cache.SetEnabled(enabled); }
bool HttpClient::CacheEnabled() const { return impl_->cache.Enabled(); }
void HttpClient::ClearCache() { impl_->cache.Clear(); }
void HttpClient::ForgetCached(const std::string& uri) { impl_->cache.Forget(uri); }
void HttpClient::SetMaxBodyBytes(size_t bytes) { impl_->maxBodyBytes.store(bytes); }
size_t HttpClient::MaxBodyBytes() const { return impl_->maxBodyBytes.load(); }
// Counted down before delivery, so this can be 0 while completions still wait in the main-thread
// queue.
size_t HttpClient::InFlight() const { return impl_->inFlight.load(); }

}  // namespace engine::net
