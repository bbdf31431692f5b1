// Reading a ranking page of 1,000 result lines (82 keys each) into records, against a plain
// parse of the same bytes into nlohmann's document. Read streams parser events into the
// records; ReadViaDocument parses first and binds after; the lexer alone is the floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/json/json.h"
#include "client/performance/page.h"

namespace {

// Deterministic values shaped like a real page: ids, a few nulls, fractional totals.
std::string MakePage(int lines) {
  // A fixed starting value makes each run build the same page, so timings from two runs cover the
  // same bytes.
  uint64_t seed = 12345;
  // Linear congruential step on 64 bits, where unsigned overflow wraps and is intended. The shift
  // keeps the top 31 bits because the low bits of such a generator repeat quickly. A line draws
  // ten values, or eight when i is a multiple of 4, so adding a draw changes all later values.
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed >> 33;
  };
  Page page;
  page.Count = 12034;
  page.Next = "https://palmares.example/api/ranking/?gauge=7&level=player&page=3";
  for (int i = 0; i < lines; ++i) {
    Result r;
    r.CenterId = 3 + static_cast<int64_t>(next() % 3);
    r.UnitId = 10 + static_cast<int64_t>(next() % 10);
    r.TeamId = 100 + static_cast<int64_t>(next() % 40);
    r.PlayerId = 100000 + i;
    r.SubjectId = r.PlayerId;
    r.GaugeId = 7;
    r.GaugeName = "Taux de résolution au premier appel";
    r.GaugeIcon = "gauges/icons/resolution.png";
    r.periodicity = 2;
    if (i % 3) r.Type = 1;
    r.MinTotal = 20;
    // Dividing by 7 mostly gives endless decimals, such as 10 / 7 = 1.428571..., so number parsing
    // meets long fractions instead of short ones.
    r.Value = static_cast<double>(next() % 10000) / 7.0;
    r.Total = r.Value + static_cast<double>(next() % 500);
    r.Value2 = static_cast<double>(next() % 300);
    r.Total2 = 400;
    r.AValue = r.Value * 0.9;
    r.ATotal = r.Total * 0.9;
    r.RatioRel = static_cast<float>(next() % 1000) / 1000.0f;
    r.MinTotalRel = 18.5f;
    r.ObjectiveRedRel = 0.82;
    r.ObjectiveGoldRel = 0.95;
    r.ObjectiveBlueRel = 0.7;
    if (i % 5 == 0) r.ObjectiveGreenRelRng = 0.75;
    r.SubjectName = "Agent " + std::to_string(i) + " Dupré";
    r.SubjectIcon = "avatars/" + std::to_string(100000 + i) + ".png";
    r.Rank = i + 1;
    r.maxRank = 12034;
    r.NbPlayers = 1;
    r.NbRows = 21;
    r.PrevRank = static_cast<int32_t>(next() % 12034);
    // Empty for i = 0, 4, 8..., under the same condition as PrevTotal, so a line has both or
    // neither.
    if (i % 4) r.PrevValue = static_cast<int64_t>(next() % 10000);
    if (i % 4) r.PrevTotal = static_cast<int64_t>(next() % 12000);
    page.Results.push_back(std::move(r));
  }
  // Needs at least 43 lines, since index 42 is read without a bounds check.
  page.Me = page.Results[42];
  return engine::json::Write(page);
}

// The page is built on the first call and kept until exit. Benchmarks call this before their loop,
// so building it is not timed and they all read the same bytes.
const std::string& Body() {
  static const std::string body = MakePage(1000);
  return body;
}

void BM_ReadPageIntoRecords(benchmark::State& state) {
  const std::string& body = Body();
  for (auto _ : state) {
    auto page = engine::json::Read<Page>(body);
    // The null test comes first, so Results is only reached on a page that was read. The count
    // catches a read that succeeds but loses lines.
    if (!page || page->Results.size() != 1000) state.SkipWithError("page did not read");
    benchmark::DoNotOptimize(page);
  }
  // Total bytes over all iterations, which the library divides by the elapsed time to report a
  // rate.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  state.counters["body_kB"] = static_cast<double>(body.size()) / 1024.0;
}

void BM_ReadPageViaDocument(benchmark::State& state) {
  const std::string& body = Body();
  for (auto _ : state) {
    auto page = engine::json::ReadViaDocument<Page>(body);
    benchmark::DoNotOptimize(page);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

// The document is destroyed at the end of each iteration, so freeing its nodes is part of the
// measured time.
void BM_PlainNlohmannParse(benchmark::State& state) {
  const std::string& body = Body();
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(body);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void BM_BindParsedDocument(benchmark::State& state) {
  // Parsed once outside the loop, so only the binding is timed.
  const auto doc = nlohmann::json::parse(Body());
  for (auto _ : state) {
    auto page = engine::json::ReadDocument<Page>(doc);
    benchmark::DoNotOptimize(page);
  }
  // Counts the source text although the loop reads none of it, which keeps the rate comparable
  // with the other benchmarks.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Body().size()));
}

// The lexer alone (no document built): the floor of any reader on nlohmann.
struct NoopSax : nlohmann::json_sax<nlohmann::json> {
  // Returning true tells the parser to go on; a false from one of these callbacks would end the
  // parse early and make the floor look too low.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

void BM_NlohmannSaxLexOnly(benchmark::State& state) {
  const std::string& body = Body();
  for (auto _ : state) {
    NoopSax sax;
    // The parser still checks the grammar, unescapes strings and converts numbers before each
    // callback, so that work is included in the floor.
    benchmark::DoNotOptimize(nlohmann::json::sax_parse(body, &sax));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

}  // namespace

BENCHMARK(BM_NlohmannSaxLexOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPageIntoRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPageViaDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainNlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BindParsedDocument)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
