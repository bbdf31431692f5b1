// The route table: every endpoint the server answers, with its handler.
#include <sstream>

#include "server/src/api.h"
#include "server/src/login_throttle.h"
#include "server/src/push/push.h"

namespace palmares::server {

// Builds a new table at each call, with its own rate cap and login throttle. The counters that
// matter are therefore those captured by the handlers given to the router. ReadOnly entries need a
// session too, because AddReadOnly asks for a token; only Public and PublicUnlocked do without
// one.
std::vector<RouteSpec> RouteTable(const ApiSettings& settings) {
  using namespace api;
  // Copied into a local so that the lambdas below capture the number and not a reference to
  // `settings`, which may be gone when a request arrives.
  const int iterations = settings.passwordIterations;
  auto cap = NewRateCap(settings.analyticsPerMinute);
  // Shared ownership keeps the throttle alive as long as a copy of the handler exists, and makes
  // all login requests count on the same object.
  auto throttle = std::make_shared<LoginThrottle>();
  std::vector<RouteSpec> routes = {
      {"POST", "authenticate", "", Access::PublicUnlocked, "Authenticate",
       [iterations, throttle](Call& c) { Authenticate(c, iterations, *throttle); }},
      {"GET", "me", "", Access::Session, "Me", Me},
      {"GET", "players", "", Access::Session, "ListPlayers", ListPlayers},
      {"GET", "players", "{id}/", Access::Session, "GetPlayer", GetPlayer},
      {"PATCH", "players", "{id}/", Access::Session, "PatchPlayer", [iterations](Call& c) { PatchPlayer(c, iterations); }},
      {"GET", "teams", "", Access::Session, "ListTeams", ListTeams},
      {"GET", "teams", "{id}/", Access::Session, "GetTeam", GetTeam},
      {"PATCH", "teams", "{id}/", Access::Session, "PatchTeam", PatchTeam},
      {"GET", "units", "", Access::Session, "ListUnits", ListUnits},
      {"GET", "units", "{id}/", Access::Session, "GetUnit", GetUnit},
      {"GET", "centers", "", Access::Session, "ListCenters", ListCenters},
      {"GET", "centers", "{id}/", Access::Session, "GetCenter", GetCenter},
      {"GET", "gauges", "", Access::Session, "ListGauges", ListGauges},
      {"GET", "gauges", "{id}/", Access::Session, "GetGauge", GetGauge},
      {"GET", "jobs", "", Access::Session, "ListJobs", ListJobs},
      {"GET", "pokes", "", Access::Session, "ListPokes", ListPokes},
      {"GET", "themes", "", Access::ReadOnly, "ListThemes", ListThemes},
      {"GET", "getConversations", "", Access::Session, "ListConversations", ListConversations},
      {"GET", "conversationsMessages", "", Access::Session, "ListMessages", ListMessages},
      {"POST", "sendMessage", "", Access::Session, "SendMessage", SendMessage},
      {"DELETE", "sendMessage", "{id}/", Access::Session, "DeleteConversation", DeleteConversation},
      {"POST", "markMessageRead", "{id}/read/", Access::Session, "ReadConversation", ReadConversation},
      {"GET", "allBattles", "", Access::Session, "ListBattles", ListBattles},
      {"GET", "challenges", "", Access::Session, "ListChallenges", ListChallenges},
      {"POST", "challenges", "", Access::Session, "CreateChallenge", CreateChallenge},
      {"POST", "challenges", "{id}/mask/", Access::Session, "MaskChallenge", MaskChallenge},
      // The filters path lies under the ranking path; the router tries longer prefixes first.
      {"GET", "ranking", "", Access::ReadOnly, "Ranking", Ranking},
      {"GET", "rankingFilters", "", Access::ReadOnly, "RankingFilters", RankingFilters},
      {"GET", "rankingGameplay", "", Access::ReadOnly, "RankingGameplay", RankingGameplay},
      {"GET", "getCustomizations", "", Access::ReadOnly, "GetCustomizations", GetCustomizations},
      {"GET", "getBase", "", Access::ReadOnly, "GetBases", GetBases},
      {"GET", "getRandomAvatar", "", Access::ReadOnly, "GetRandomAvatar", GetRandomAvatar},
      {"POST", "analyticsCollector", "", Access::Public, "Collect", [cap](Call& c) { Collect(c, *cap); }},
      // The device's push registration (the channel's own endpoints are in server/src/push).
      {"POST", "sendPushToken", "", Access::Session, "SendPushToken", push::SendPushToken},
  };
  // The games: plays, prize lists and answers are for agents; the stores and boosters for anyone.
  routes.insert(routes.end(), {
      {"GET", "getListItemsByBet", "", Access::ReadOnly, "ListPrizesByBet", ListPrizesByBet},
      {"POST", "getRewardInformations", "", Access::Session, "PlayBet", PlayBet},
      {"POST", "acceptPrize", "", Access::Session, "AcceptPrize", [](Call& c) { AnswerPrize(c, true); }},
      {"POST", "rejectPrize", "", Access::Session, "RejectPrize", [](Call& c) { AnswerPrize(c, false); }},
      {"GET", "game", "{id}/", Access::ReadOnly, "StoreProducts", StoreProducts},
      {"POST", "game", "{id}/{id}/buy/", Access::Session, "BuyProduct", BuyProduct},
      {"POST", "openBooster", "", Access::Session, "OpenBooster", OpenBooster},
  });
  // Player battles and team battles: the same handlers, told which kind they serve.
  for (bool team : {false, true}) {
    // Each turn adds five routes, one to create and four to act on an existing battle, so the loop
    // adds ten in all.
    const std::string key = team ? "teamBattles" : "battles";
    const std::string kind = team ? "TeamBattle" : "Battle";
    routes.push_back({"POST", key, "", Access::Session, "Create" + kind, [team](Call& c) { CreateBattle(c, team); }});
    for (std::string action : {"accept", "reject", "cancel", "mask"}) {
      std::string name = action;
      // Raises the first letter by its ASCII distance, which needs an action that starts with a
      // lower-case letter: "accept" becomes "Accept", and with the kind "AcceptTeamBattle".
      name[0] = static_cast<char>(name[0] - 'a' + 'A');
      // `team` and `action` are captured by value because both loop variables are gone when the
      // handler runs.
      routes.push_back({"POST", key, "{id}/" + action + "/", Access::Session, name + kind,
                        [team, action](Call& c) { Act(c, team, action); }});
    }
  }
  return routes;
}

// Maps each entry's access to one of the router's three ways of adding a route. The handlers are
// moved out of a table made for this call alone, which lives until the loop ends.
void RegisterRoutes(Router& router, const ApiSettings& settings) {
  for (RouteSpec& route : RouteTable(settings)) {
    if (route.access == Access::ReadOnly) {
      // AddReadOnly takes no method and registers a GET, so an entry marked ReadOnly has to be a
      // GET; its method field is not looked at here.
      router.AddReadOnly(route.key, route.pattern, std::move(route.handler));
    } else if (route.access == Access::PublicUnlocked) {
      router.AddUnlocked(route.method, route.key, route.pattern, std::move(route.handler));
    } else {
      // Session and Public entries both run under the router's database lock and differ only in
      // the token check.
      router.Add(route.method, route.key, route.pattern, std::move(route.handler), route.access == Access::Session);
    }
  }
}

// Gives one line per route: key, full path, method and name. With "/api/players/" configured, the
// "{id}/" entry reads "players /api/players/{id}/ GET GetPlayer".
std::string RoutesText(const UrlPaths& urls) {
  std::ostringstream out;
  // Default settings are enough, since the handlers built here are dropped without being called.
  for (const RouteSpec& route : RouteTable(ApiSettings{})) {
    const std::string path = urls.Full(route.key);
    // A key without a configured path is still listed, as "(no path)"; AddRoute skips such a route
    // when the server registers it.
    out << route.key << " " << (path.empty() ? "(no path)" : path + route.pattern) << " " << route.method << " "
        << route.name << "\n";
  }
  return out.str();
}

}  // namespace palmares::server
