#include "server/src/organisation_cache.h"

namespace palmares::server {

int64_t OrganisationVersion(Database& db) {
  auto s = db.PrepareCached("SELECT version FROM org_version WHERE id = 1");
  return s.Step() ? s.Int(0) : 0;
}

std::shared_ptr<const Organisation> OrganisationCache::Get(Database& db) {
  // The version is read before the organisation: what is loaded is at least that new, and a
  // write in between only costs one more load on the next request.
  const int64_t version = OrganisationVersion(db);
  {
    std::lock_guard lock(mutex_);
    if (org_ && version == version_) return org_;
  }
  auto fresh = std::make_shared<const Organisation>(Organisation::Load(db));
  std::lock_guard lock(mutex_);
  ++loads_;
  if (version >= version_) {
    version_ = version;
    org_ = fresh;
  }
  return fresh;
}

int64_t OrganisationCache::Loads() const {
  std::lock_guard lock(mutex_);
  return loads_;
}

std::shared_ptr<const Organisation> OrganisationOf(Database& db, ServerState* state) {
  if (state) return state->organisation.Get(db);
  return std::make_shared<const Organisation>(Organisation::Load(db));
}

}  // namespace palmares::server
