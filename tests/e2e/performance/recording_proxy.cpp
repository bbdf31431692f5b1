/*
 * Runs an HTTP server on a loopback port of its own, notes each request it handles, then replays
 * it to the target port and hands the answer back. Handlers run on the server's threads while a
 * test reads from its own, so the list of requests is shared under one mutex and readers get
 * copies. The constructor binds, then starts the listening thread; the destructor stops and joins
 * it.
 */
#include "tests/e2e/performance/recording_proxy.h"

#include <httplib.h>

#include <algorithm>
#include <stdexcept>

namespace perfe2e {

bool RecordedRequest::Has(const std::string& key) const {
  return std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.first == key; });
}

std::string RecordedRequest::Value(const std::string& key) const {
  // The first match wins: for "a=1&a=2", "a" gives "1". A key with an empty value also gives "",
  // so only Has tells it from an absent one.
  for (const auto& f : fields)
    if (f.first == key) return f.second;
  return "";
}

std::vector<std::string> RecordedRequest::Keys() const {
  std::vector<std::string> keys;
  for (const auto& f : fields) keys.push_back(f.first);
  return keys;
}

namespace {

// The query fields in the order they were written (httplib's params are a sorted multimap).
std::vector<std::pair<std::string, std::string>> ParseQuery(const std::string& target) {
  std::vector<std::pair<std::string, std::string>> out;
  const auto q = target.find('?');
  if (q == std::string::npos) return out;
  const std::string query = target.substr(q + 1);
  size_t start = 0;
  // For "a=1&b", start goes 0, 4, 6 and the loop ends past size 5. A trailing '&' leaves one empty
  // part, which is skipped.
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string part = query.substr(start, end - start);
    if (!part.empty()) {
      const auto eq = part.find('=');
      // Without '=', eq is npos and the whole part becomes the key.
      const std::string k = part.substr(0, eq);
      const std::string v = eq == std::string::npos ? "" : part.substr(eq + 1);
      out.emplace_back(httplib::detail::decode_url(k, true), httplib::detail::decode_url(v, true));
    }
    start = end + 1;
  }
  return out;
}

}  // namespace

RecordingProxy::RecordingProxy(int targetPort) : http_(std::make_unique<httplib::Server>()), target_(targetPort) {
  auto forward = [this](const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    r.fields = ParseQuery(req.target);
    {
      // Recorded before forwarding, so a request answered with 502 is listed too. The lock ends
      // before the network call, so a slow answer blocks no reader.
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(r);
    }
    httplib::Client client("127.0.0.1", target_);
    client.set_read_timeout(20, 0);
    httplib::Headers headers;
    for (const auto& [k, v] : req.headers)
      if (k != "Content-Length" && k != "REMOTE_ADDR" && k != "REMOTE_PORT" && k != "LOCAL_ADDR" && k != "LOCAL_PORT")
        headers.emplace(k, v);
    httplib::Request out;
    out.method = req.method;
    // The target, unlike the path, still carries the query.
    out.path = req.target;
    out.headers = headers;
    out.body = req.body;
    auto result = client.send(out);
    if (!result) {
      res.status = 502;
      return;
    }
    res.status = result->status;
    res.body = result->body;
    // The body is already complete here and this server frames its own answer, so the target's
    // framing headers would contradict it.
    for (const auto& [k, v] : result->headers)
      if (k != "Content-Length" && k != "Transfer-Encoding" && k != "Connection") res.set_header(k, v);
  };
  http_->Get(".*", forward);
  http_->Post(".*", forward);
  http_->Put(".*", forward);
  http_->Patch(".*", forward);
  http_->Delete(".*", forward);
  port_ = http_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("recording proxy: no port");
  // Bound already: connections made before the thread listens wait in the backlog.
  thread_ = std::thread([this] { http_->listen_after_bind(); });
}

RecordingProxy::~RecordingProxy() {
  http_->stop();
  if (thread_.joinable()) thread_.join();
}

std::vector<RecordedRequest> RecordingProxy::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<RecordedRequest> RecordingProxy::RequestsTo(const std::string& suffix) const {
  std::vector<RecordedRequest> out;
  // Requests() takes the lock itself; holding the non-recursive mutex here as well would deadlock.
  for (auto& r : Requests())
    if (r.path.size() >= suffix.size() && r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) == 0)
      out.push_back(r);
  return out;
}

void RecordingProxy::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

}  // namespace perfe2e
