// In-process cost of the month ranking's parts over the full demo seed (400 players).
#include <benchmark/benchmark.h>

#include <chrono>

#include "server/src/ranking.h"
#include "server/src/seed.h"

namespace palmares::server {
namespace {

// The database is built on the first call and shared by every benchmark here, so a benchmark that
// wrote to it would change what later ones measure. Each benchmark calls this before its loop,
// which keeps seeding out of the timings.
Database& Seeded() {
  static Database* db = [] {
    auto* d = new Database(":memory:");
    PrepareDatabase(*d);
    SeedOptions o = DemoSeedOptions();
    o.passwordIterations = 1000;
    SeedOrganisation(*d, o);
    return d;
  }();
  return *db;
}

// Runs from the first of last month to the first of this one, by the UTC date: on 2025-01-15 it
// gives 2024-12-01 and 2025-01-01, as year_month subtraction carries into the year.
Period LastWholeMonth() {
  using namespace std::chrono;
  const year_month_day today{floor<days>(system_clock::now())};
  const year_month thisMonth{today.year(), today.month()};
  auto text = [](year_month ym) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02u-01", static_cast<int>(ym.year()), static_cast<unsigned>(ym.month()));
    return std::string(b);
  };
  return {text(thisMonth - months{1}), text(thisMonth)};
}

void BM_PlayerSumsMonth(benchmark::State& state) {
  Database& db = Seeded();
  const Period p = LastWholeMonth();
  for (auto _ : state) benchmark::DoNotOptimize(PlayerSums(db, 1, p));
}
BENCHMARK(BM_PlayerSumsMonth)->Unit(benchmark::kMicrosecond);

void BM_PlayerSumsDays(benchmark::State& state) {
  Database& db = Seeded();
  Period p = LastWholeMonth();
  // Index 9 is the last digit of YYYY-MM-DD, so 2024-12-01 becomes 2024-12-02.
  p.start[9] = '2';  // the 2nd: the whole period from the daily rows
  for (auto _ : state) benchmark::DoNotOptimize(PlayerSums(db, 1, p));
}
BENCHMARK(BM_PlayerSumsDays)->Unit(benchmark::kMicrosecond);

void BM_OrganisationLoad(benchmark::State& state) {
  Database& db = Seeded();
  for (auto _ : state) benchmark::DoNotOptimize(Organisation::Load(db));
}
BENCHMARK(BM_OrganisationLoad)->Unit(benchmark::kMicrosecond);

// Organisation, sums and gauge are loaded once before the loop, so only the ranking itself is
// timed.
void BM_RankSubjects(benchmark::State& state) {
  Database& db = Seeded();
  const Organisation org = Organisation::Load(db);
  const auto sums = PlayerSums(db, 1, LastWholeMonth());
  const GaugeInfo gauge = *LoadGauge(db, 1);
  for (auto _ : state) benchmark::DoNotOptimize(RankSubjects(org, sums, Scope{}, kPlayer, RankBy::Value, gauge, 30));
}
BENCHMARK(BM_RankSubjects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace palmares::server

BENCHMARK_MAIN();
