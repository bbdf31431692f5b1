// Push latency on loopback: the in-process reference server, and the real app scene on the
// server's push channel stepped at 60 frames a second on this thread. A sender thread writes
// messages to AGENT01 through the REST endpoint (one at a time, then in bursts of 20); each one
// is timed from the commit of its pushed row (the envelope's monotonic time) to the raise of
// PushSetUp's onMessageRecieved. Prints p50, p99 and the slowest of each run.
//
//   push_latency_bench [--messages 2000] [--connections 0] [--seconds 60] 2>/dev/null
//
// With --connections N it then holds N push polls of N devices for --seconds, 10 % of them
// pushed to each second, and samples the process's threads, RSS and descriptors every 10 s
// (the clients' threads included, on glibc's default allocator settings).
//
//   push_latency_bench --connect PORT --server-pid PID --connections 1000 --seconds 600
//
// runs only that soak, against a palmares-server --seed already listening on 127.0.0.1:PORT, so
// the server's figures are its own process's: devices, topics and pushes go through the channel's
// HTTP endpoints (the pushes as DIRECTION's topic notifications). The server's stderr logs
// every request: send it to a file or /dev/null. Needs `ulimit -n` above twice the connections.
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <cstring>
#include <thread>
#include <vector>

#include "client/core/data_loader_module.h"
#include "client/scene/app_scene.h"
#include "client/scene/push_channel.h"
#include "client/shell/push_set_up.h"
#include "engine/cloud/http_push_backend.h"
#include "engine/device/data_folder.h"
#include "engine/scene/loop.h"
#include "server/src/push/push_service.h"
#include "server/src/server.h"

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

int64_t NowNs() { return palmares::server::push::PushService::NowNs(); }

void Report(const char* name, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))]; };
  std::printf("%-28s n=%zu  p50 %.2f ms  p99 %.2f ms  max %.2f ms\n", name, ms.size(), at(0.5), at(0.99), ms.back());
}

std::string gProc = "/proc/self";

long ReadStatus(const char* key) {
  std::ifstream in(gProc + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return -1;
}

long OpenDescriptors() {
  long n = 0;
  for (auto& e : std::filesystem::directory_iterator(gProc + "/fd")) (void)e, ++n;
  return n;
}


// Holds `connections` push polls of as many devices for `seconds`, a tenth of them pushed to
// each second, and samples the server's threads, RSS and descriptors every 10 s.
template <class NewDevice, class Subscribe, class PushTo, class Held, class StopServer>
void Soak(int port, const std::string& agent, int connections, int seconds, NewDevice newDevice, Subscribe subscribe,
          PushTo pushTo, Held held, StopServer stopServer) {
  const std::string base = "127.0.0.1";
  // Many devices, each with a held poll on its own connection (one client thread each).
  std::vector<std::string> tokens;
  for (int i = 0; i < connections; ++i) {
    auto [token, device] = newDevice();
    subscribe(token, device, "device" + std::to_string(i + 1));
    tokens.push_back(token);
  }
  std::atomic<bool> stop{false};
  std::atomic<long> got{0}, doubled{0};
  std::vector<std::thread> pollers;
  for (int i = 0; i < connections; ++i)
    pollers.emplace_back([&, i] {
      httplib::Client c(base, port);
      c.set_read_timeout(40);
      int64_t after = 0;
      std::set<int64_t> seen;
      while (!stop) {
        auto r = c.Get("/push/poll/?after=" + std::to_string(after) + "&wait=25", {{"Authorization", "Device " + tokens[static_cast<size_t>(i)]}});
        if (!r || r->status != 200) {
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          continue;
        }
        auto body = Json::parse(r->body);
        for (auto& m : body["messages"]) {
          if (!seen.insert(m["id"].get<int64_t>()).second) ++doubled;
          ++got;
        }
        after = body["last_id"];
      }
    });
  std::mt19937 rng(1);
  long pushed = 0;
  const auto start = Clock::now();
  auto sampleAt = start;
  std::printf("%d held push connections for %d s, 10%% pushed each second, %u hardware threads\n", connections,
              seconds, std::thread::hardware_concurrency());
  std::thread meClient([&] {
    httplib::Client c(base, port);
    std::vector<double> ms;
    while (!stop) {
      auto t0 = Clock::now();
      c.Get("/api/me/", {{"Authorization", "Token " + agent}});
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Report("Me meanwhile", ms);
  });
  auto tick = start;
  while (Clock::now() - start < std::chrono::seconds(seconds)) {
    // A tenth of the devices get a push each second.
    for (int k = 0; k < connections / 10; ++k)
      pushed += pushTo("device" + std::to_string(1 + rng() % static_cast<unsigned>(connections)));
    if (Clock::now() >= sampleAt) {
      std::printf("  t=%3lds  threads %ld  RSS %ld kB  fds %ld  held %d  delivered %ld/%ld\n",
                  static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count()),
                  ReadStatus("Threads:"), ReadStatus("VmRSS:"), OpenDescriptors(), held(), got.load(), pushed);
      std::fflush(stdout);
      sampleAt += std::chrono::seconds(10);
    }
    tick += std::chrono::seconds(1);
    std::this_thread::sleep_until(tick);
  }
  // What was pushed last is delivered before the count.
  const auto drain = Clock::now() + std::chrono::seconds(10);
  while (got < pushed && Clock::now() < drain) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::printf("  end   threads %ld  RSS %ld kB  fds %ld\n", ReadStatus("Threads:"), ReadStatus("VmRSS:"),
              OpenDescriptors());
  stop = true;
  stopServer();
  for (auto& t : pollers) t.join();
  meClient.join();
  std::printf("  delivered %ld of %ld pushes, %ld doubled\n", got.load(), pushed, doubled.load());
}

// The soak against a server in its own process.
int SoakOverHttp(int port, int connections, int seconds) {
  const std::string base = "127.0.0.1";
  auto login = [&](const char* user) {
    httplib::Client c(base, port);
    auto r = c.Post("/api/authenticate/", httplib::Params{{"username", user}, {"password", "palmares"}});
    if (!r || r->status != 200) return std::string();
    return Json::parse(r->body)["token"].get<std::string>();
  };
  const std::string direction = login("DIRECTION"), agent = login("AGENT01");
  if (direction.empty() || agent.empty()) return std::fprintf(stderr, "login failed\n"), 1;
  httplib::Client setup(base, port);
  auto newDevice = [&] {
    auto r = setup.Post("/push/devices/");
    return std::pair{Json::parse(r->body)["token"].get<std::string>(), int64_t{0}};
  };
  auto subscribe = [&](const std::string& token, int64_t, const std::string& topic) {
    setup.Put("/push/topics/" + topic + "/", {{"Authorization", "Device " + token}}, "", "text/plain");
  };
  httplib::Client pusher(base, port);
  pusher.set_keep_alive(true);
  pusher.set_tcp_nodelay(true);  // a POST goes out as two writes: no waiting on the delayed ACK
  const httplib::Headers auth{{"Authorization", "Token " + direction}};
  auto pushTo = [&](const std::string& topic) {
    auto r = pusher.Post("/push/topics/" + topic + "/notify/", auth, httplib::Params{{"title", "t"}, {"body", "b"}});
    return r && r->status == 202 ? Json::parse(r->body)["delivered"].get<int>() : 0;
  };
  Soak(port, agent, connections, seconds, newDevice, subscribe, pushTo, [] { return -1; }, [] {});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int messages = 2000, connections = 0, seconds = 60, connect = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--messages") messages = std::max(20, std::atoi(argv[i + 1]));
    if (a == "--connections") connections = std::max(0, std::atoi(argv[i + 1]));
    if (a == "--seconds") seconds = std::max(10, std::atoi(argv[i + 1]));
    if (a == "--connect") connect = std::atoi(argv[i + 1]);
    if (a == "--server-pid") gProc = std::string("/proc/") + argv[i + 1];
  }
  if (connect > 0) return SoakOverHttp(connect, std::max(1, connections), seconds);
  palmares::server::Options options;
  options.port = 0;
  options.passwordIterations = 1000;
  options.maxPushConnections = std::max(1024, connections + 16);
  palmares::server::Server server(options);
  std::string error;
  if (!server.Open(error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
  palmares::server::SeedOrganisation(server.Db(), palmares::server::FixtureSeedOptions());
  if (!server.Start(error)) return std::fprintf(stderr, "%s\n", error.c_str()), 1;
  const std::string base = "127.0.0.1";
  auto login = [&](const char* user) {
    httplib::Client c(base, server.Port());
    auto r = c.Post("/api/authenticate/", httplib::Params{{"username", user}, {"password", "palmares"}});
    return Json::parse(r->body)["token"].get<std::string>();
  };
  const std::string unit = login("UNITE01"), agent = login("AGENT01");
  int64_t agentId = 0;
  {
    httplib::Client c(base, server.Port());
    agentId = Json::parse(c.Get("/api/me/", {{"Authorization", "Token " + agent}})->body)["id"];
  }

  // The app, logged out, on the server's push channel; this device registered for AGENT01.
  const auto dataDir = std::filesystem::temp_directory_path() / ("palmares-push-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  engine::device::SetDataFolder(dataDir);
  auto assets = LoadSceneAssets(server.BaseUrl());
  engine::Loop loop;
  InstallAppServices(assets, false);
  auto backend = InstallPushChannel(assets->app, std::nullopt);
  loop.LoadScene([assets](engine::Loop& l) { BuildAppScene(l, *assets); });
  auto* push = loop.FindObjectOfType<PushSetUp>(true);
  std::map<int, int64_t> raisedAt;  // message id -> raise time
  std::vector<double> latencies;
  std::atomic<int> received{0};
  engine::ScopedConnection onMessage = push->onMessageRecieved.Connect([&](const Message& m) { raisedAt[m.Id] = NowNs(); });
  // Connected after PushSetUp's own handler: runs once onMessageRecieved was raised.
  engine::ScopedConnection timing = engine::cloud::PushClient::ConnectMessageReceived([&](const engine::cloud::PushMessage& m) {
    auto object = Json::parse(m.data.count("object") ? m.data.at("object") : "{}", nullptr, false);
    if (!object.is_object() || !object.contains("id")) return;
    auto it = raisedAt.find(object["id"].get<int>());
    if (it == raisedAt.end() || m.sentNs == 0) return;
    latencies.push_back(static_cast<double>(it->second - m.sentNs) / 1e6);
    raisedAt.erase(it);
    received.fetch_add(1);
  });
  const double frame = 1.0 / 60;
  auto next = Clock::now();
  auto step = [&] {
    loop.Frame(frame);
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
    if (Clock::now() > next + std::chrono::milliseconds(100)) next = Clock::now();
  };
  while (!engine::cloud::PushClient::CurrentToken()) step();
  server.Push()->Register(agentId, *engine::cloud::PushClient::CurrentToken(), "bench-device", "android", true, "");
  for (int i = 0; i < 30; ++i) step();  // the first poll is held by now

  auto run = [&](const char* name, int burst) {
    latencies.clear();
    received = 0;
    std::atomic<bool> done{false};
    std::atomic<int> sent{0};
    std::thread sender([&] {
      httplib::Client c(base, server.Port());
      const httplib::Headers auth{{"Authorization", "Token " + unit}};
      while (sent < messages) {
        const int target = std::min(messages, sent.load() + burst);
        while (sent < target) {
          c.Post("/api/messages/", auth,
                 httplib::Params{{"recipient_id", std::to_string(agentId)}, {"recipient_type", "player"},
                                 {"message_text", "m" + std::to_string(sent.load())}});
          ++sent;
        }
        while (received < target) std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Sent when the previous ones are in, at a random point of the frame.
        std::this_thread::sleep_for(std::chrono::microseconds(std::rand() % 16667));
      }
      done = true;
    });
    while (!done) step();
    sender.join();
    Report(name, latencies);
  };
  std::printf("push latency, %d messages, app at 60 frames/s, %u hardware threads\n", messages,
              std::thread::hardware_concurrency());
  run("one at a time", 1);
  run("bursts of 20", 20);

  if (connections > 0) {
    auto newDevice = [&] {
      std::string t = server.Push()->NewDevice();
      const int64_t d = *server.Push()->DeviceOfToken(t);
      return std::pair{t, d};
    };
    auto subscribe = [&](const std::string&, int64_t device, const std::string& topic) {
      server.Push()->SetTopic(device, topic, true);
    };
    auto pushTo = [&](const std::string& topic) { return server.Push()->QueueForTopic(topic, {"t", "b"}); };
    auto held = [&] { return server.Push()->Held(); };
    Soak(server.Port(), agent, connections, seconds, newDevice, subscribe, pushTo, held, [&] { server.Stop(); });
  }
  engine::cloud::PushClient::SetBackend(nullptr);
  backend.reset();
  std::filesystem::remove_all(dataDir);
  return 0;
}
