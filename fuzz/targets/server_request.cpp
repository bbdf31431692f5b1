// The server's handling of one request: query strings, form fields and JSON bodies of
// every route, on a seeded in-memory organisation, signed in as a demo agent. The first
// byte picks the route and the id in its path, the first line is the query string (the
// form body too, for POST) and the rest is the body: sent as a form or as JSON by the
// second byte. The answer is any status but 500, and always a JSON body.
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "server/src/server.h"

namespace httplib::detail {
void parse_query_text(const std::string& s, Params& params);
}

namespace {

struct Endpoint {
  const char* method;
  const char* key;
  const char* suffix;  // after the key's path; "#" stands for an id
};
const Endpoint kEndpoints[] = {
    {"POST", "authenticate", ""},       {"GET", "me", ""},
    {"GET", "players", ""},             {"GET", "players", "#/"},
    {"PATCH", "players", "#/"},         {"GET", "teams", ""},
    {"PATCH", "teams", "#/"},           {"GET", "units", "#/"},
    {"GET", "centers", "#/"},           {"GET", "gauges", ""},
    {"GET", "jobs", ""},                {"GET", "pokes", ""},
    {"GET", "themes", ""},              {"GET", "getConversations", ""},
    {"GET", "conversationsMessages", ""}, {"POST", "sendMessage", ""},
    {"DELETE", "sendMessage", "#/"},    {"POST", "markMessageRead", "#/read/"},
    {"GET", "allBattles", ""},          {"GET", "challenges", ""},
    {"POST", "challenges", ""},         {"POST", "challenges", "#/mask/"},
    {"GET", "ranking", ""},             {"GET", "rankingFilters", ""},
    {"GET", "rankingGameplay", ""},     {"GET", "getCustomizations", ""},
    {"GET", "getBase", ""},             {"GET", "getRandomAvatar", ""},
    {"POST", "analyticsCollector", ""}, {"POST", "battles", ""},
    {"POST", "battles", "#/accept/"},   {"POST", "teamBattles", "#/cancel/"},
    {"GET", "getListItemsByBet", ""},   {"POST", "getRewardInformations", ""},
    {"POST", "acceptPrize", ""},        {"POST", "rejectPrize", ""},
    {"POST", "openBooster", ""},
};

struct World {
  std::unique_ptr<palmares::server::Server> server;
  std::string token;
  int64_t me = 0;
};

World& TheWorld() {
  static World world = [] {
    World w;
    palmares::server::Options options;
    options.port = 0;
    options.host = "127.0.0.1";
    options.passwordIterations = 1;
    options.threads = 1;
    w.server = std::make_unique<palmares::server::Server>(options);
    std::string error;
    auto seed = palmares::server::FixtureSeedOptions();
    seed.passwordIterations = 1;
    if (!w.server->Open(error)) std::abort();
    palmares::server::SeedOrganisation(w.server->Db(), seed);
    if (!w.server->Start(error)) std::abort();
    httplib::Request req;
    req.method = "POST";
    req.path = w.server->Urls().Full("authenticate");
    req.params.emplace("username", "AGENT01");
    req.params.emplace("password", "palmares");
    httplib::Response res;
    w.server->Answer("POST", req, res);
    auto body = nlohmann::json::parse(res.body, nullptr, false);
    if (res.status != 200 || !body.contains("token")) std::abort();
    w.token = body["token"].get<std::string>();
    return w;
  }();
  return world;
}

}  // namespace

PALMARES_FUZZ_TARGET(server_request) {
  if (size < 2) return 0;
  World& world = TheWorld();
  const Endpoint& endpoint = kEndpoints[data[0] % (sizeof kEndpoints / sizeof kEndpoints[0])];
  const bool asJson = data[1] & 1;
  // Ids near the seeded ones, and a few hostile ones.
  static const char* const kIds[] = {"1", "2", "3", "7", "40", "0", "-1", "999999", "99999999999999999999", "1e3", "%00"};
  const char* id = kIds[(data[1] >> 1) % (sizeof kIds / sizeof kIds[0])];
  std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t newline = rest.find('\n');
  const std::string query = rest.substr(0, newline);
  const std::string body = newline == std::string::npos ? std::string() : rest.substr(newline + 1);

  httplib::Request req;
  req.method = endpoint.method;
  std::string suffix = endpoint.suffix;
  if (auto hash = suffix.find('#'); hash != std::string::npos) suffix.replace(hash, 1, id);
  req.path = world.server->Urls().Full(endpoint.key) + suffix;
  httplib::detail::parse_query_text(query, req.params);
  req.headers.emplace("Authorization", "Token " + world.token);
  req.headers.emplace("Host", "127.0.0.1");
  if (asJson) {
    req.headers.emplace("Content-Type", "application/json");
    req.body = body;
  } else if (req.method != "GET") {
    req.headers.emplace("Content-Type", "application/x-www-form-urlencoded");
    req.body = body;
    httplib::detail::parse_query_text(body, req.params);
  }
  httplib::Response res;
  world.server->Answer(req.method, req, res);
  if (res.status >= 500) {
    std::fprintf(stderr, "server_request: %s %s answered %d: %s\n", req.method.c_str(), req.path.c_str(), res.status,
                 res.body.c_str());
    std::abort();
  }
  return 0;
}
