// The organisation a ranking names and places players by, kept in memory between requests.
//
// Rule: Get() answers the organisation as of the database's `org_version`, which triggers bump
// on every write to players' names, avatars and places and to teams, units and centres (a PATCH,
// the seed, any SQL). Each call reads that one row; only when it moved is the organisation read
// again. Safe from any number of threads, each with its own connection to the same database.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "server/src/ranking.h"

namespace palmares::server {

int64_t OrganisationVersion(Database& db);

class OrganisationCache {
 public:
  std::shared_ptr<const Organisation> Get(Database& db);
  int64_t Loads() const;  // how many times the organisation was read (tests)

 private:
  mutable std::mutex mutex_;
  int64_t version_ = -1;
  int64_t loads_ = 0;
  std::shared_ptr<const Organisation> org_;
};

// What the server shares between its requests (Call::state).
class AvatarThumbnails;
class GameRandom;

namespace push {
class PushService;
}

struct ServerState {
  OrganisationCache organisation;
  // Options::publicUrl's origin followed by the media path: "http://127.0.0.1:8765/media/".
  std::string mediaBase;
  // With a media folder: where saved avatars get their thumbnail drawn (owned by the Server).
  AvatarThumbnails* thumbnails = nullptr;
  // The push channel (owned by the Server); null when there is none.
  push::PushService* push = nullptr;
  // The games' draws (seeded by Options::gameSeed).
  std::shared_ptr<GameRandom> gameRandom;
};

// The caller's organisation: from the server's cache, or read afresh without one.
std::shared_ptr<const Organisation> OrganisationOf(Database& db, ServerState* state);

}  // namespace palmares::server
