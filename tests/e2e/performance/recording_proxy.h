#pragma once
// A loopback HTTP proxy in front of the reference server that records each request's path
// and query fields, so a test reads what the client really put on the wire.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace perfe2e {

struct RecordedRequest {
  std::string method;
  std::string path;                                     // without the query
  std::vector<std::pair<std::string, std::string>> fields;  // query fields, in wire order
  bool Has(const std::string& key) const;
  std::string Value(const std::string& key) const;      // "" when absent
  std::vector<std::string> Keys() const;
};

class RecordingProxy {
 public:
  // Forwards to 127.0.0.1:targetPort, keeping the Host header, so absolute URLs the server
  // builds from it (the pages' "next") lead back through the proxy.
  explicit RecordingProxy(int targetPort);
  ~RecordingProxy();
  int Port() const { return port_; }
  std::vector<RecordedRequest> Requests() const;
  // Requests whose path ends with `suffix`, in arrival order.
  std::vector<RecordedRequest> RequestsTo(const std::string& suffix) const;
  void Clear();

 private:
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
  int target_ = 0;
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace perfe2e
