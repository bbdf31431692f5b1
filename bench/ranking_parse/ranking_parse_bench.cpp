// A ranking Page of 1,000 Result lines with every key the server sends, read into the
// client's records (engine::json) and, for reference, parsed into a plain nlohmann DOM.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "client/core/data_loader_module.h"
#include "client/performance/page.h"

namespace {

// Builds the page as a JSON tree and serialises it once at the end. lines must be at least 1: the
// me entry is built whatever the count, and prev_rank takes a remainder by lines.
std::string MakePage(int lines) {
  // The fixed seed gives the same body on each run with a given standard library, so timings can
  // be compared.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> value(0, 5000);
  auto line = [&](int i) {
    // ordered_json keeps insertion order, so the keys reach the text in the order they are
    // assigned here.
    nlohmann::ordered_json r;
    r["center_id"] = 1 + i % 3;
    r["gauge_icon"] = "gauges/icon_" + std::to_string(i % 12) + ".png";
    r["gauge_id"] = 4;
    r["gauge_name"] = "Taux de résolution au premier appel";
    for (const char* k : {"min_total", "min_total_2", "min_total_3", "min_total_4"}) r[k] = 20;
    r["periodicity"] = 2;
    r["player_id"] = 1000 + i;
    r["subject_id"] = 1000 + i;
    r["team_id"] = 10 + i % 40;
    for (const char* k : {"total", "total_2", "total_3", "total_4", "a_total", "a_total_2", "a_total_3", "a_total_4",
                          "value", "value_2", "value_3", "value_4", "a_value", "a_value_2", "a_value_3", "a_value_4"})
      r[k] = value(rng);
    r["type"] = 1;
    r["unit_id"] = 100 + i % 10;
    for (const char* k : {"ratio_rel", "ratio_rel_full", "min_total_rel", "min_total_rel_2", "min_total_rel_3",
                          "min_total_rel_4", "a_min_total_rel", "a_min_total_rel_2", "a_min_total_rel_3",
                          "a_min_total_rel_4", "a_ratio_rel_full"})
      r[k] = value(rng) / 100;
    for (const char* colour : {"blue", "gold", "green", "purple", "red"}) {
      r[std::string("objective_") + colour + "_rng"] = value(rng);
      r[std::string("objective_") + colour + "_rel_rng"] = value(rng);
      // An explicit null, so the reader also meets keys that are present without a number, five
      // per line.
      r[std::string("prev_objective_") + colour + "_rel_rng"] = nullptr;
      r[std::string("objective_") + colour] = value(rng);
      r[std::string("objective_") + colour + "_rel"] = value(rng);
      r[std::string("prev_objective_") + colour + "_rel"] = value(rng);
    }
    r["subject_icon"] = "avatars/thumb_" + std::to_string(1000 + i) + ".png";
    // The accented letter is written as raw UTF-8, since dump() does not escape it by default.
    r["subject_name"] = "Agent " + std::to_string(i) + " Dupré";
    r["rank"] = i + 1;
    r["max_rank"] = lines;
    r["nb_players"] = 1;
    r["nb_rows"] = 21;
    // Stays within 1..lines: with 1000 lines, i = 3 gives 22 and i = 143 wraps to 2.
    r["prev_rank"] = (i * 7) % lines + 1;
    r["prev_value"] = 1200;
    r["prev_total"] = 1500;
    r["prize_icon"] = "";
    r["prize_name"] = "";
    return r;
  };
  nlohmann::ordered_json page;
  page["count"] = lines;
  page["next"] = nullptr;
  page["results"] = nlohmann::ordered_json::array();
  for (int i = 0; i < lines; ++i) page["results"].push_back(line(i));
  // Same ids and rank (4) as the fourth result, but newly drawn random values.
  page["me"] = line(3);
  return page.dump();
}

// Built on the first call and then shared. Both benchmarks call this before their loop, so
// generating the text is not timed.
const std::string& Body() {
  static const std::string body = MakePage(1000);
  return body;
}

// The expected 1000 must match the count passed in Body(). Each iteration also pays for freeing
// the records.
void BM_ReadPageIntoRecords(benchmark::State& state) {
  const std::string& body = Body();
  for (auto _ : state) {
    auto page = Root::Modules::DataLoader::ReadRecord<Page>(body);
    if (!page || page->Results.size() != 1000) state.SkipWithError("page not read");
    benchmark::DoNotOptimize(page);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
  state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ReadPageIntoRecords)->Unit(benchmark::kMillisecond);

// Parses the same bytes, so its throughput compares directly with the record reader's. Building
// and freeing the whole tree are both timed.
void BM_PlainNlohmannParse(benchmark::State& state) {
  const std::string& body = Body();
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(body.begin(), body.end());
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_PlainNlohmannParse)->Unit(benchmark::kMillisecond);

}  // namespace
