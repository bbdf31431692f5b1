// Month ranking of one gauge over the 400 players of the full demo seed, over loopback HTTP:
// an in-process palmares-server, measured with wrk (threads, connections, p99, req/s). Each
// request is computed afresh (no answer cache). Without wrk it says so and skips.
//
//   server_ranking_wrk_bench [--threads 4] [--connections 8] [--seconds 10] [--server-threads 8]
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "server/src/server.h"

namespace {

bool HaveWrk() { return std::system("command -v wrk >/dev/null 2>&1") == 0; }

std::string MonthText(int back) {
  using namespace std::chrono;
  const year_month_day today{floor<days>(system_clock::now())};
  const year_month ym = year_month{today.year(), today.month()} - months{back};
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02u-01", static_cast<int>(ym.year()), static_cast<unsigned>(ym.month()));
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  int threads = 4, connections = 8, seconds = 10, serverThreads = 8;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (flag == "--threads") threads = value;
    if (flag == "--connections") connections = value;
    if (flag == "--seconds") seconds = value;
    if (flag == "--server-threads") serverThreads = value;
  }
  if (!HaveWrk()) {
    std::printf("server_ranking_wrk_bench: skipped: wrk is not installed (tools/setup.sh installs it)\n");
    return 0;
  }
  palmares::server::Options options;
  options.port = 0;
  options.seed = true;
  options.passwordIterations = 1000;
  options.threads = serverThreads;
  palmares::server::Server server(options);
  std::string error;
  if (!server.Open(error) || !server.Start(error)) {
    std::fprintf(stderr, "server_ranking_wrk_bench: %s\n", error.c_str());
    return 1;
  }
  httplib::Client client("127.0.0.1", server.Port());
  auto login = client.Post("/api/authenticate/", "username=DIRECTION&password=palmares",
                           "application/x-www-form-urlencoded");
  if (!login || login->status != 200) {
    std::fprintf(stderr, "server_ranking_wrk_bench: login failed\n");
    return 1;
  }
  const std::string token = nlohmann::json::parse(login->body)["token"];
  // Last whole month, previous month before it; the boss sees all 400 players.
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/api/ranking/?date_prev=" +
                          MonthText(2) + "&date_start=" + MonthText(1) + "&date_end=" + MonthText(0) +
                          "&gauges=1&self_value=1&aggr_by=player&rank_by=value&period_aggr=month";
  auto probe = client.Get(url.substr(url.find("/api/")).c_str(), {{"Authorization", "Token " + token}});
  if (!probe || probe->status != 200 || nlohmann::json::parse(probe->body)["count"] != 400) {
    std::fprintf(stderr, "server_ranking_wrk_bench: the ranking did not answer 400 lines\n");
    return 1;
  }
  // The token only reaches wrk's argument list, never the output.
  const std::string command = "wrk --latency -t" + std::to_string(threads) + " -c" + std::to_string(connections) +
                              " -d" + std::to_string(seconds) + "s -H 'Authorization: Token " + token + "' '" + url +
                              "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return 1;
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = pclose(pipe);
  server.Stop();
  // Percentiles are read from the distribution table only ("50%" may also end a stdev column).
  const size_t table = output.find("Latency Distribution");
  auto lineWith = [&](const char* key) {
    const size_t from = key[0] >= '0' && key[0] <= '9' && table != std::string::npos ? table : 0;
    const size_t at = output.find(key, from);
    if (at == std::string::npos) return std::string("?");
    const size_t end = output.find('\n', at);
    return output.substr(at, end - at);
  };
  std::printf("server_ranking_wrk_bench: month ranking, gauge 1, 400 players, page 1 of 15 lines\n");
  std::printf("  wrk threads %d, connections %d, %d s; server threads %d\n", threads, connections, seconds,
              serverThreads);
  std::printf("  %s\n  %s\n  %s\n", lineWith("50%").c_str(), lineWith("99%").c_str(), lineWith("Requests/sec").c_str());
  const std::string errors = lineWith("Non-2xx");
  if (errors != "?") std::printf("  %s\n", errors.c_str());
  std::printf("  target: p99 <= 20 ms and >= 2000 req/s\n");
  return status == 0 ? 0 : 1;
}
