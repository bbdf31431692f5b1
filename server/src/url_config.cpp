/*
 * Builds the table of endpoint paths from the UrlData object of a JSON file, or from built-in
 * defaults when there is no file. LoadUrlPaths sorts the entries into base path, media path and
 * endpoints, and Full later joins the base path with one endpoint. The join needs no separator:
 * PathOf makes the base end in '/', and the loader strips leading slashes from the endpoints.
 */
#include "server/src/url_config.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace palmares::server {

namespace {

// "http://127.0.0.1:8765/x/" -> "/x/"
std::string PathOf(const std::string& url) {
  size_t scheme = url.find("://");
  size_t start = scheme == std::string::npos ? 0 : url.find('/', scheme + 3);
  std::string path = start == std::string::npos ? "/" : url.substr(start);
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  if (path.back() != '/') path.push_back('/');
  return path;
}

}  // namespace

std::string UrlPaths::Full(const std::string& key) const {
  auto it = paths.find(key);
  return it == paths.end() ? std::string() : basePath + it->second;
}

bool LoadUrlPaths(const std::string& file, UrlPaths& out, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file;
    return false;
  }
  // The false turns parse exceptions off; malformed text comes back as a discarded value, which
  // the next test catches.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("UrlData") || !doc["UrlData"].is_object()) {
    error = file + " has no UrlData object";
    return false;
  }
  UrlPaths result;
  for (auto& [key, value] : doc["UrlData"].items()) {
    if (!value.is_string()) continue;
    std::string text = value.get<std::string>();
    if (key == "jsonUrl") {
      result.basePath = PathOf(text);
    } else if (key == "mediaUrl") {
      result.mediaPath = PathOf(text);
    } else {
      while (!text.empty() && text.front() == '/') text.erase(text.begin());
      result.paths[key] = text;
    }
  }
  // The caller's table is replaced only here, so a failed load leaves it as it was.
  out = std::move(result);
  return true;
}

UrlPaths DefaultUrlPaths() {
  UrlPaths p;
  p.paths = {
      {"authenticate", "api/authenticate/"}, {"me", "api/me/"},
      {"players", "api/players/"}, {"teams", "api/teams/"},
      {"units", "api/units/"}, {"centers", "api/centers/"},
      {"gauges", "api/gauges/"}, {"jobs", "api/jobs/"},
      {"ranking", "api/ranking/"}, {"rankingFilters", "api/ranking/filters/"},
      {"pokes", "api/pokes/"}, {"getConversations", "api/conversations/"},
      {"conversationsMessages", "api/conversations/messages/"}, {"sendMessage", "api/messages/"},
      {"markMessageRead", "api/messages/read/"}, {"battles", "api/battles/"},
      {"allBattles", "api/battles/all/"}, {"teamBattles", "api/team-battles/"},
      {"challenges", "api/challenges/"}, {"rankingGameplay", "api/ranking/gameplay/"},
      {"analyticsCollector", "api/analytics/events/"}, {"themes", "api/themes/"},
      {"getListItemsByBet", "api/games/prizes/"}, {"getRewardInformations", "api/games/play/"},
      {"acceptPrize", "api/games/prizes/accept/"}, {"rejectPrize", "api/games/prizes/reject/"},
      {"game", "api/store/"}, {"openBooster", "api/boosters/open/"},
  };
  return p;
}

}  // namespace palmares::server
