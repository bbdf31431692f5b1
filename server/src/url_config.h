// The endpoint table shared with the client: UrlData of assets/config/app.json.
#pragma once

#include <map>
#include <string>

namespace palmares::server {

struct UrlPaths {
  // UrlData key -> endpoint path without leading '/' (e.g. "jobs" -> "api/jobs/").
  std::map<std::string, std::string> paths;
  // Path part of jsonUrl and mediaUrl, always starting and ending with '/'.
  std::string basePath = "/";
  std::string mediaPath = "/media/";

  // basePath + the endpoint of `key`, e.g. "/api/jobs/"; empty when the key is unknown.
  std::string Full(const std::string& key) const;
};

// Reads the "UrlData" object; false with a reason when the file or a key is missing.
bool LoadUrlPaths(const std::string& file, UrlPaths& out, std::string& error);
// The defaults of assets/config/app.json, for tests that run without the file.
UrlPaths DefaultUrlPaths();

}  // namespace palmares::server
