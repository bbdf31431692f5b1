// Registration of the endpoint handlers, grouped by area.
#pragma once

#include "server/src/router.h"

namespace palmares::server {

struct ApiSettings {
  int passwordIterations;
};

void RegisterSessionApi(Router& router, const ApiSettings& settings);  // authenticate, me, players
void RegisterOrganisationApi(Router& router);  // teams, units, centers, gauges, jobs, pokes
void RegisterMessageApi(Router& router);       // conversations and messages
void RegisterBattleApi(Router& router);        // battles and team battles
void RegisterChallengeApi(Router& router);     // challenges
void RegisterRankingApi(Router& router);
void RegisterAvatarApi(Router& router);       // avatar catalogue, bases, random avatar       // ranking, ranking filters, gameplay ranking
// The analytics collector (no session); at most postsPerMinute posts a minute per process.
void RegisterAnalyticsApi(Router& router, int postsPerMinute);

// Level words of the organisation ("player", "team", "unit", "center", "national"); -1 otherwise.
int LevelOf(const std::string& word);
// True when the entity (level, id) lies inside the part of the organisation the player manages
// or belongs to: a boss sees everything, a centre manager their centre, and so on.
bool InScopeOf(Database& db, int64_t playerId, int level, int64_t id);
// Throws 400 for a query parameter that is not in `allowed`.
void CheckQueryKeys(const Call& call, std::initializer_list<const char*> allowed);

}  // namespace palmares::server
