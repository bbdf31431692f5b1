// The games' plays over loopback HTTP: an in-process palmares-server on a WAL database file,
// measured with wrk and plays.lua.
//   1. 8 threads, 64 connections, 30 s, 64 agents (one a connection), red x 1 on the seeded
//      fortune wheel: plays/s and p99 (targets: >= 1,000 plays/s, p99 <= 25 ms);
//   2. the ledger: 2xx answers = prize log rows, and for every agent and counter
//      start - debits + credits = end;
//   3. all connections on one player holding 500 red tokens, a game that never gives red back:
//      exactly 500 plays succeed, the rest are 409, the counter ends at 0.
//
//   server_games_wrk_bench [--threads 8] [--connections 64] [--seconds 30] [--server-threads 64] [--memory 1]
// --memory 1 keeps the database in memory, as palmares-server does without --db.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "server/src/crypto.h"
#include "server/src/server.h"

namespace {

using palmares::server::Database;

bool HaveWrk() { return std::system("command -v wrk >/dev/null 2>&1") == 0; }

struct Ledger {
  int64_t coins = 0, green = 0, blue = 0, red = 0, purple = 0, gold = 0, boosters = 0;
};

std::map<int64_t, Ledger> CountersOf(Database& db, const std::vector<int64_t>& ids) {
  std::map<int64_t, Ledger> out;
  auto s = db.Prepare(
      "SELECT coins, green_tokens, blue_tokens, red_tokens, purple_tokens, gold_tokens, nb_boosters FROM players "
      "WHERE id = ?1");
  for (int64_t id : ids) {
    s.Reset();
    s.Bind(1, id);
    if (s.Step()) out[id] = {s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4), s.Int(5), s.Int(6)};
  }
  return out;
}

struct WrkResult {
  long ok = -1, conflicts = 0, others = 0, tail = 0, errors = 0;
  double seconds = 0, p50 = 0, p99 = 0;
};

// Runs wrk with the script for `seconds` of plays and one or two of tail; the tokens reach wrk's
// argument list only, never the output.
WrkResult RunWrk(int port, int threads, int connections, int seconds, const std::vector<std::string>& tokens,
                 const std::string& game) {
  std::string command = "PALMARES_GAME=" + game + " PALMARES_WRK_THREADS=" + std::to_string(threads) +
                        " PALMARES_PLAY_SECONDS=" + std::to_string(seconds) + " wrk --latency -t" + std::to_string(threads) + " -c" +
                        std::to_string(connections) + " -d" + std::to_string(seconds + 1) + "s -s " PALMARES_GAMES_LUA +
                        " http://127.0.0.1:" + std::to_string(port) + "/api/games/play/ --";
  for (const std::string& t : tokens) command += " " + t;
  command += " 2>&1";
  WrkResult r;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe)) {
    if (std::sscanf(line, "PLAYS ok=%ld conflict=%ld other=%ld tail=%ld errors=%ld seconds=%lf p50_ms=%lf p99_ms=%lf",
                    &r.ok, &r.conflicts, &r.others, &r.tail, &r.errors, &r.seconds, &r.p50, &r.p99) == 8) {
      continue;
    }
  }
  pclose(pipe);
  return r;
}

int64_t Scalar(Database& db, const std::string& sql) {
  auto s = db.Prepare(sql);
  return s.Step() ? s.Int(0) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int threads = 8, connections = 64, seconds = 30, serverThreads = 64, memory = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (flag == "--threads") threads = value;
    if (flag == "--connections") connections = value;
    if (flag == "--seconds") seconds = value;
    if (flag == "--server-threads") serverThreads = value;
    if (flag == "--memory") memory = value;
  }
  if (!HaveWrk()) {
    std::printf("server_games_wrk_bench: skipped: wrk is not installed (tools/setup.sh installs it)\n");
    return 0;
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("palmares-games-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  palmares::server::Options options;
  options.port = 0;
  options.seed = true;
  options.passwordIterations = 1000;
  options.threads = serverThreads;
  options.dbPath = memory ? ":memory:" : (dir / "bench.db").string();
  options.gameSeed = 1;
  auto server = std::make_unique<palmares::server::Server>(options);
  std::string error;
  if (!server->Open(error)) {
    std::fprintf(stderr, "server_games_wrk_bench: %s\n", error.c_str());
    return 1;
  }
  // Everything the bench writes is written before the server starts; afterwards it only reads,
  // on a reader connection of its own.
  Database& setup = server->Db();
  // One agent a connection (the seed's agents AGENT02...), each with a session and tokens for
  // the run, and one more for the last part.
  std::vector<int64_t> agents;
  std::vector<std::string> tokens;
  {
    auto s = setup.Prepare("SELECT id FROM players WHERE role = 1 AND username <> 'AGENT01' ORDER BY id LIMIT ?1");
    s.Bind(1, connections + 1);
    while (s.Step()) agents.push_back(s.Int(0));
    auto session = setup.Prepare("INSERT INTO tokens(token_hash, player_id, created) VALUES (?1, ?2, '2026-01-01')");
    auto fill = setup.Prepare("UPDATE players SET red_tokens = 10000000, gold_tokens = 0 WHERE id = ?1");
    for (int64_t id : agents) {
      const std::string key = "bench" + std::to_string(id) + "x" + std::to_string(::getpid());
      session.Reset();
      session.Bind(1, palmares::server::Sha256Hex(key)).Bind(2, id).Run();
      fill.Reset();
      fill.Bind(1, id).Run();
      tokens.push_back(key);
    }
  }
  if (static_cast<int>(agents.size()) < connections + 1) {
    std::fprintf(stderr, "server_games_wrk_bench: the seed has fewer than %d agents\n", connections + 1);
    return 1;
  }
  const int64_t one = agents.back();
  const std::string oneToken = tokens.back();
  agents.pop_back();
  tokens.pop_back();
  // The last part: 500 red tokens, a game that gives coins or nothing.
  setup.ExecScript(
      "INSERT INTO game_odds(game, token, amount_min, amount_max, prize_id, weight) "
      "SELECT 'bench_drain', 2, 1, 10000, id, 1 FROM prizes WHERE type IN (2, 5)");
  setup.ExecScript(("UPDATE players SET red_tokens = 500 WHERE id = " + std::to_string(one)).c_str());
  if (!server->Start(error)) {
    std::fprintf(stderr, "server_games_wrk_bench: %s\n", error.c_str());
    return 1;
  }
  auto reader = setup.OpenReader();
  Database& db = *reader;
  const unsigned cores = std::thread::hardware_concurrency();
  std::printf("server_games_wrk_bench: red x 1 on the fortune wheel, %s database, %u cores\n",
              memory ? "in-memory" : "WAL file", cores);
  std::printf("  wrk threads %d, connections %d, %d s; server threads %d; %zu agents\n", threads, connections,
              seconds, serverThreads, agents.size());

  // 1. Throughput and latency.
  const auto start = CountersOf(db, agents);
  const int64_t logsBefore = Scalar(db, "SELECT COALESCE(MAX(id), 0) FROM prize_logs");
  const WrkResult run = RunWrk(server->Port(), threads, connections, seconds, tokens, "fortune_wheel");
  if (run.ok < 0) {
    std::fprintf(stderr, "server_games_wrk_bench: wrk gave no summary\n");
    return 1;
  }
  // Plays stop within the last second before `seconds`: the rate is a lower bound.
  const double rate = static_cast<double>(run.ok) / seconds;
  std::printf("  plays: %ld answered 2xx, %ld 409, %ld other, %ld socket errors in %d s (then %ld unaffordable tail bets)\n",
              run.ok, run.conflicts, run.others, run.errors, seconds, run.tail);
  std::printf("  %.0f plays/s (target >= 1000), p50 %.2f ms, p99 %.2f ms (target <= 25 ms)\n", rate, run.p50,
              run.p99);

  if (!memory) {
    std::error_code ec;
    const auto wal = std::filesystem::file_size(options.dbPath + "-wal", ec);
    std::printf("  WAL file after the run: %.1f MB\n", ec ? 0.0 : static_cast<double>(wal) / 1e6);
  }

  // 2. The ledger.
  const auto end = CountersOf(db, agents);
  const int64_t logs = Scalar(db, "SELECT COUNT(*) FROM prize_logs WHERE id > " + std::to_string(logsBefore));
  std::map<int64_t, Ledger> moved;
  {
    auto s = db.Prepare(
        "SELECT player_id, token, token_count, prize_type, quantity, compensation FROM prize_logs WHERE id > ?1");
    s.Bind(1, logsBefore);
    while (s.Step()) {
      Ledger& l = moved[s.Int(0)];
      const int64_t token = s.Int(1), count = s.Int(2), type = s.Int(3), q = s.Int(4);
      (token == 2 ? l.red : token == 3 ? l.purple : l.gold) -= count;
      switch (type) {
        case 0: l.green += q; break;
        case 1: l.blue += q; break;
        case 2: l.coins += q; break;
        case 6: l.red += q; break;
        case 7: l.purple += q; break;
        case 8: l.gold += q; break;
        case 11: l.boosters += q; break;
        default: break;
      }
      l.coins += s.Int(5);
    }
  }
  int wrong = 0;
  for (int64_t id : agents) {
    const Ledger &a = start.at(id), &b = end.at(id), &m = moved[id];
    if (a.coins + m.coins != b.coins || a.green + m.green != b.green || a.blue + m.blue != b.blue ||
        a.red + m.red != b.red || a.purple + m.purple != b.purple || a.gold + m.gold != b.gold ||
        a.boosters + m.boosters != b.boosters) {
      ++wrong;
    }
  }
  std::printf("  ledger: 2xx %ld, prize log rows %lld (%s); players whose counters disagree: %d of %zu (ratio %g)\n",
              run.ok, static_cast<long long>(logs), logs == run.ok ? "equal" : "DIFFERENT", wrong, agents.size(),
              static_cast<double>(wrong) / static_cast<double>(agents.size()));

  // 3. Every connection on one player with 500 red tokens; the game gives coins or nothing.
  const WrkResult drain = RunWrk(server->Port(), threads, connections, 3, {oneToken}, "bench_drain");
  const int64_t left = Scalar(db, "SELECT red_tokens FROM players WHERE id = " + std::to_string(one));
  const int64_t oneRows = Scalar(db, "SELECT COUNT(*) FROM prize_logs WHERE player_id = " + std::to_string(one));
  std::printf("  one player, 500 tokens, %d connections: %ld succeeded, %ld 409, %ld other; %lld prize logs; "
              "red tokens left %lld\n",
              connections, drain.ok, drain.conflicts + drain.tail, drain.others, static_cast<long long>(oneRows),
              static_cast<long long>(left));
  reader.reset();
  server.reset();
  std::filesystem::remove_all(dir);
  const bool good = logs == run.ok && wrong == 0 && run.others == 0 && drain.ok == 500 && drain.others == 0 &&
                    left == 0 && oneRows == 500;
  std::printf("  %s\n", good ? "ledger and drain checks hold" : "CHECK FAILED");
  return good ? 0 : 1;
}
