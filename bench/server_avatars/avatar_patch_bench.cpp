// The avatar save (PATCH players/<id>/ with the eleven keys) over loopback HTTP on the full demo
// seed: one client, sequential requests alternating two avatars, so each one writes. With the
// demo media (a copy in a temporary folder) each save has its own hair colour and composes and
// writes its thumbnail from the layers.
// Then the revalidation of that thumbnail under /media/ (If-None-Match: its tag -> 304).
// Prints p50, p99 and the slowest of each.
//
//   server_avatar_patch_bench [--requests 2000] 2>/dev/null   (the server logs each request on stderr)
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/src/server.h"

using Json = nlohmann::json;

int main(int argc, char** argv) {
  int requests = 2000;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--requests") requests = std::max(10, std::atoi(argv[i + 1]));
  palmares::server::Options options;
  options.port = 0;
  options.seed = true;
  options.passwordIterations = 1000;
  std::filesystem::path media;
#ifdef PALMARES_DEMO_MEDIA_DIR
  media = std::filesystem::temp_directory_path() / ("palmares-avatar-bench-" + std::to_string(::getpid()));
  std::filesystem::copy(PALMARES_DEMO_MEDIA_DIR, media, std::filesystem::copy_options::recursive);
  options.mediaDir = media.string();
#endif
  palmares::server::Server server(options);
  std::string error;
  if (!server.Open(error) || !server.Start(error)) {
    std::fprintf(stderr, "server_avatar_patch_bench: %s\n", error.c_str());
    return 1;
  }
  httplib::Client client("127.0.0.1", server.Port());
  auto login =
      client.Post("/api/authenticate/", "username=AGENT01&password=palmares", "application/x-www-form-urlencoded");
  if (!login || login->status != 200) {
    std::fprintf(stderr, "server_avatar_patch_bench: login failed\n");
    return 1;
  }
  const httplib::Headers auth{{"Authorization", "Token " + nlohmann::json::parse(login->body)["token"].get<std::string>()}};
  auto me = client.Get("/api/me/", auth);
  const Json avatar = Json::parse(me->body)["avatar"];
  const std::string path = "/api/players/" + std::to_string(Json::parse(me->body)["id"].get<int64_t>()) + "/";
  Json patch = {{"gender", avatar["gender"]},          {"face_id", avatar["face"]["id"]},
                {"eyes_id", avatar["eyes"]["id"]},      {"mouth_id", avatar["mouth"]["id"]},
                {"hair_id", avatar["hair"]["id"]},      {"gadget_id", avatar["gadget"]["id"]},
                {"cloth_id", avatar["cloth"]["id"]},    {"eyes_color", avatar["eyes_color"]},
                {"mouth_color", avatar["mouth_color"]}, {"hair_color", avatar["hair_color"]},
                {"base_id", avatar["base"]["id"]}};
  const std::string bodies[2] = {Json{{"avatar", patch}}.dump(),
                                 [&] {
                                   Json other = patch;
                                   other["hair_color"] = "A52A2A";
                                   return Json{{"avatar", other}}.dump();
                                 }()};
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(requests));
  std::string thumbnail;
  for (int i = 0; i < requests; ++i) {
    const auto start = std::chrono::steady_clock::now();
    // With the media folder every save has a hair colour of its own, so each one composes and
    // writes a new thumbnail (the server keeps the address of a layer list it already drew).
    std::string body = bodies[i % 2];
    if (!media.empty()) {
      Json other = patch;
      char colour[8];
      std::snprintf(colour, sizeof colour, "%06X", unsigned(i * 2654435761u) & 0xFFFFFFu);
      other["hair_color"] = colour;
      body = Json{{"avatar", other}}.dump();
    }
    auto r = client.Patch(path, auth, body, "application/json");
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!r || r->status != 200) {
      std::fprintf(stderr, "server_avatar_patch_bench: request %d answered %d\n", i, r ? r->status : 0);
      return 1;
    }
    if (i == 0) thumbnail = Json::parse(r->body)["avatar"].value("thumbnail", "");
  }
  auto report = [&](std::vector<double>& v, const char* what) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))]; };
    std::printf("  %s: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", what, at(0.5), at(0.99), v.back());
  };
  std::printf("server_avatar_patch_bench: %d sequential requests each, one client, full demo seed\n", requests);
  report(ms, media.empty() ? "avatar save (no media folder: thumbnail address only)" : "avatar save, thumbnail composed");
  std::printf("  target: p99 <= 50 ms\n");

  // The thumbnail's revalidation: a GET with its tag answers 304 without a body.
  if (!thumbnail.empty()) {
    // A media address, absolute or under the media folder.
    const size_t media = thumbnail.find("/media/");
    const std::string file = media != std::string::npos ? thumbnail.substr(media) : "/media/" + thumbnail;
    auto first = client.Get(file);
    if (!first || first->status != 200) {
      std::fprintf(stderr, "server_avatar_patch_bench: %s answered %d\n", file.c_str(), first ? first->status : 0);
      return 1;
    }
    const httplib::Headers tag{{"If-None-Match", first->get_header_value("ETag")}};
    ms.clear();
    for (int i = 0; i < requests; ++i) {
      const auto start = std::chrono::steady_clock::now();
      auto r = client.Get(file, tag);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (!r || r->status != 304) {
        std::fprintf(stderr, "server_avatar_patch_bench: revalidation %d answered %d\n", i, r ? r->status : 0);
        return 1;
      }
    }
    report(ms, "thumbnail revalidation (304)");
    std::printf("  target: p99 <= 2 ms\n");
  }
  server.Stop();
  if (!media.empty()) std::filesystem::remove_all(media);
  return 0;
}
