#pragma once
// Which gauges may be chosen for which job, in both directions (ranking-filters answer).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/data/gauge.h"
#include "client/data/reference_records.h"

class DataHandler;

// One gauge inside a JobGauges.
struct SoloJobGauge : SerializedRecord<SoloJobGauge> {
  PALMARES_RECORD(SoloJobGauge)
  std::string Name;  // the server spells the key "full_gaue"
  int64_t Id = 0;
  std::string Tag;
  template <class V> void Visit(V& v) {
    v("Name", "full_gaue", Name);
    v("Id", "gauge_id", Id);
    v("Tag", "tag", Tag);
  }
  // The loaded gauge, or none.
  std::shared_ptr<Gauge> ToGauge(DataHandler& dataHandler) const;
};

// One selectable job with its gauges, in the server's order.
struct JobGauges : SerializedRecord<JobGauges> {
  PALMARES_RECORD(JobGauges)
  int32_t JobId = 0;
  std::string Tag;
  std::vector<SoloJobGauge> Gauges;
  template <class V> void Visit(V& v) {
    v("JobId", "job_id", JobId);
    v("Tag", "tag", Tag);
    v("Gauges", "gauges", Gauges);
  }
  // The loaded job, or a placeholder (Id -1).
  std::shared_ptr<Job> GetJob(DataHandler& dataHandler) const;
};

// One job inside a GaugeJobs.
struct SoloGaugeJob : SerializedRecord<SoloGaugeJob> {
  PALMARES_RECORD(SoloGaugeJob)
  std::string Name;
  int64_t Id = 0;
  std::string Tag;
  template <class V> void Visit(V& v) {
    v("Name", "full_job", Name);
    v("Id", "job_id", Id);
    v("Tag", "tag", Tag);
  }
};

// One gauge with the jobs for which it applies.
struct GaugeJobs : SerializedRecord<GaugeJobs> {
  PALMARES_RECORD(GaugeJobs)
  int32_t GaugeId = 0;
  std::vector<SoloGaugeJob> Jobs;
  template <class V> void Visit(V& v) {
    v("GaugeId", "gauge_id", GaugeId);
    v("Jobs", "jobs", Jobs);
  }
};
