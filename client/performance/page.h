#pragma once
// The envelope of a ranking or ranking-filters answer (a plain record, no common base).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/data/relation_records.h"
#include "client/performance/result.h"

struct Page {
  PALMARES_RECORD(Page)
  int64_t Count = 0;
  std::string Next;  // empty on the last page (null reads as empty)
  std::vector<Result> Results;
  std::optional<Result> Me;  // the user's own entity, or none
  std::vector<::GaugeJobs> GaugeJobs;
  std::optional<std::vector<::JobGauges>> JobGauges;  // none when the answer carries no "jobs_gauges"

  bool IsLastPage() const { return Next.empty(); }
  bool IsEmptyRanking() const { return Count <= 0; }

  template <class V> void Visit(V& v) {
    v("Count", "count", Count);
    v("Next", "next", Next);
    v("Results", "results", Results);
    v("Me", "me", Me);
    v("GaugeJobs", "gauges_jobs", GaugeJobs);
    v("JobGauges", "jobs_gauges", JobGauges);
  }
};
