#pragma once
// Cache of GET answers for revalidation, keyed by URI. Thread-safe. Bounded in bytes:
// the oldest entries go first when a new one does not fit.
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/net/http_response.h"

namespace engine::net {

struct CachedResponse {
  std::string etag;
  std::string lastModified;
  HttpResponse response;
};

class ResponseCache {
 public:
  explicit ResponseCache(size_t capacityBytes) : capacity_(capacityBytes) {}

  void SetEnabled(bool enabled);
  bool Enabled() const;
  void Clear();
  void Forget(const std::string& uri);

  std::optional<CachedResponse> Find(const std::string& uri) const;
  // Keeps a 200 answer that carries a validator (ETag or Last-Modified) and allows storing.
  void Store(const std::string& uri, const HttpResponse& response);
  size_t Size() const;

 private:
  void EvictUntilFits(size_t incoming);

  mutable std::mutex mutex_;
  bool enabled_ = false;
  size_t capacity_;
  size_t bytes_ = 0;
  std::list<std::string> order_;  // oldest first
  struct Entry {
    CachedResponse cached;
    std::list<std::string>::iterator position;
    size_t bytes;
  };
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine::net
