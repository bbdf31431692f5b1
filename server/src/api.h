// The endpoint handlers, and the route table that binds them to the UrlData paths.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/src/crypto.h"
#include "server/src/router.h"

namespace palmares::server {

struct ApiSettings {
  int passwordIterations = kDefaultPasswordIterations;
  int analyticsPerMinute = 600;  // posts a minute to the collector, for the whole process
};

// Who may call a route: with a session token, without one, or with a token on a reader
// connection beside other requests (GETs that only read), or without one and without the
// database lock, which the handler takes itself (Call::dbMutex).
enum class Access { Session, Public, ReadOnly, PublicUnlocked };

struct RouteSpec {
  std::string method;
  std::string key;      // UrlData key
  std::string pattern;  // what follows the key's path: "" or e.g. "{id}/accept/"
  Access access;
  std::string name;     // the handler's name, for --routes
  Handler handler;
};

// Every route of the server, in one table (routes.cpp).
std::vector<RouteSpec> RouteTable(const ApiSettings& settings);
// Adds the table's routes to the router (routes whose key the configuration lacks are skipped).
void RegisterRoutes(Router& router, const ApiSettings& settings);
// One line per route: key, request path, method and handler name, separated by blanks.
std::string RoutesText(const UrlPaths& urls);

// Level words of the organisation ("player", "team", "unit", "center", "national"); -1 otherwise.
int LevelOf(const std::string& word);
// True when the entity (level, id) lies inside the part of the organisation the player manages
// or belongs to: a boss sees everything, a centre manager their centre, and so on.
bool InScopeOf(Database& db, int64_t playerId, int level, int64_t id);
// Throws 400 for a query parameter that is not in `allowed`.
void CheckQueryKeys(const Call& call, std::initializer_list<const char*> allowed);

// The handlers, by file.
class LoginThrottle;

namespace api {
// api_session.cpp: authentication, the logged-in player, the players collection.
void Authenticate(Call& call, int iterations, LoginThrottle& throttle);
void Me(Call& call);
void ListPlayers(Call& call);
void GetPlayer(Call& call);
void PatchPlayer(Call& call, int iterations);
// api_organisation.cpp: teams, units, centres, gauges, jobs, pokes.
void ListTeams(Call& call);
void GetTeam(Call& call);
void PatchTeam(Call& call);
void ListUnits(Call& call);
void GetUnit(Call& call);
void ListCenters(Call& call);
void GetCenter(Call& call);
void ListGauges(Call& call);
void GetGauge(Call& call);
void ListJobs(Call& call);
void ListPokes(Call& call);
// api_messages.cpp: conversations and messages.
void ListConversations(Call& call);
void ListMessages(Call& call);
void SendMessage(Call& call);
void DeleteConversation(Call& call);
void ReadConversation(Call& call);
// api_battles.cpp: battles and team battles; `action` is accept, reject, cancel or mask.
void ListBattles(Call& call);
void CreateBattle(Call& call, bool team);
void Act(Call& call, bool team, const std::string& action);
// api_challenges.cpp.
void ListChallenges(Call& call);
void CreateChallenge(Call& call);
void MaskChallenge(Call& call);
// themes.cpp: the caller's themes.
void ListThemes(Call& call);
// api_ranking.cpp: the performance ranking, its filters and the gameplay ranking.
void Ranking(Call& call);
void RankingFilters(Call& call);
void RankingGameplay(Call& call);
// api_analytics.cpp: the collector, at most a rate cap's posts a minute.
class RateCap;
std::shared_ptr<RateCap> NewRateCap(int perMinute);
void Collect(Call& call, RateCap& cap);
// api_avatars.cpp: the avatar catalogue, its bases and a random avatar.
void GetCustomizations(Call& call);
void GetBases(Call& call);
void GetRandomAvatar(Call& call);
// api_games.cpp: the prizes of a bet, a play, the answer to a lot (accept or refuse), the
// stores and their purchases, the boosters.
void ListPrizesByBet(Call& call);
void PlayBet(Call& call);
void AnswerPrize(Call& call, bool accept);
void StoreProducts(Call& call);
void BuyProduct(Call& call);
void OpenBooster(Call& call);
}  // namespace api

}  // namespace palmares::server
