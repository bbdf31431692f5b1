/*
 * Keeps three things in step under one mutex: a map from URI to entry, a list of URIs in the order
 * they were stored, and a running byte total. Store filters an answer, drops the URI's former
 * entry, evicts from the front of the list and appends the new one. Lookups leave the order alone,
 * so eviction goes by age of storing, not by use.
 */
#include "engine/net/response_cache.h"

#include <algorithm>
#include <cctype>

namespace engine::net {

// Turning the cache off keeps the entries; they can be found again once it is back on.
void ResponseCache::SetEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  enabled_ = enabled;
}

bool ResponseCache::Enabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

void ResponseCache::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  order_.clear();
  bytes_ = 0;
}

void ResponseCache::Forget(const std::string& uri) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(uri);
  if (it == entries_.end()) return;
  bytes_ -= it->second.bytes;
  // The list node is erased through the iterator held in the entry, so this must come before the
  // entry itself goes.
  order_.erase(it->second.position);
  entries_.erase(it);
}

std::optional<CachedResponse> ResponseCache::Find(const std::string& uri) const {
  std::lock_guard lock(mutex_);
  if (!enabled_) return std::nullopt;
  auto it = entries_.find(uri);
  if (it == entries_.end()) return std::nullopt;
  return it->second.cached;
}

namespace {
bool ContainsNoStore(std::string value) {
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return value.find("no-store") != std::string::npos;
}
}  // namespace

void ResponseCache::Store(const std::string& uri, const HttpResponse& response) {
  if (response.statusCode != 200) return;
  auto etag = response.Header("ETag");
  auto lastModified = response.Header("Last-Modified");
  if (!etag && !lastModified) return;
  if (auto cc = response.Header("Cache-Control"); cc && ContainsNoStore(*cc)) return;

  size_t bytes = uri.size() + response.body.size();
  for (const auto& [k, v] : response.headers) bytes += k.size() + v.size();

  std::lock_guard lock(mutex_);
  // An answer larger than the whole capacity stops here; otherwise eviction would empty the cache
  // for it.
  if (!enabled_ || bytes > capacity_) return;
  if (auto it = entries_.find(uri); it != entries_.end()) {
    bytes_ -= it->second.bytes;
    order_.erase(it->second.position);
    entries_.erase(it);
  }
  // Runs before the URI is appended, because eviction expects each listed URI to have a map entry.
  EvictUntilFits(bytes);
  order_.push_back(uri);
  Entry entry{CachedResponse{etag.value_or(""), lastModified.value_or(""), response}, std::prev(order_.end()),
              bytes};
  entry.cached.response.fromCache = false;
  entries_.emplace(uri, std::move(entry));
  bytes_ += bytes;
}

// With capacity 1000, 900 bytes held and 300 incoming, dropping an oldest entry of 250 leaves 650
// + 300 = 950, which fits.
void ResponseCache::EvictUntilFits(size_t incoming) {
  while (!order_.empty() && bytes_ + incoming > capacity_) {
    auto it = entries_.find(order_.front());
    bytes_ -= it->second.bytes;
    entries_.erase(it);
    order_.pop_front();
  }
}

size_t ResponseCache::Size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace engine::net
