// What the REST endpoints use of the push channel: queueing pushes for players, the
// registration endpoint, and the HTTP endpoints of the channel itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/src/call.h"
#include "server/src/push/push_service.h"

namespace httplib {
class Server;
}

namespace palmares::server {
class Router;
}

namespace palmares::server::push {

// Pushes `object` (a record as its endpoint answers it) as data {"type", "object" = its JSON
// text} to every active registration of each player, never to the caller. No-op without a
// push service (tests that build a Call by hand).
void NotifyPlayers(const Call& call, const std::vector<int64_t>& players, const std::string& type,
                   const Json& object, const std::optional<Notice>& notice = std::nullopt);
// The players of an entity: level 0 a player, 1 a team, 2 a unit, 3 a centre, 4 everyone.
std::vector<int64_t> PlayersOf(Database& db, int level, int64_t id);
// Both sides of a battle record (players, or the players of both teams), as "battle" or
// "team_battle" by the record's kind.
void NotifyBattle(const Call& call, const Json& battle);

// POST SendPushToken: "registration_id" (a token of this channel), "type", "active", "device_id".
void SendPushToken(Call& call);

// The channel's endpoints under `prefix` ("/push/"): devices, poll, topics and topic notify.
// Installed on the HTTP server before the REST routes; held polls never take the database
// lock of the REST endpoints. Faults set on the router for these paths are answered too.
void InstallEndpoints(httplib::Server& http, PushService& service, Router& router, Database& sessions,
                      const std::string& prefix);

}  // namespace palmares::server::push
