#pragma once
// The job and gauge choices of the performance panel: which jobs and gauges the last
// ranking-filters answer offers, which are selected, and how a choice is kept across
// answers and job changes (the job by id, the gauge by name, then by id).
//
// Rules:
// - A selection counts only while its dropdown value is inside its list.
// - A gauge is offered only while valid in the period: not ended before the chosen date,
//   not starting after the period's end, known in the reference data, listed once.
// - A choice that the new lists no longer hold falls back to their first entry.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/core/date_time.h"
#include "client/data/gauge.h"
#include "client/data/reference_records.h"
#include "client/data/relation_records.h"
#include "client/performance/dropdown_model.h"

class JobGaugeFilters {
 public:
  using GaugeLookup = std::function<std::shared_ptr<Gauge>(int64_t)>;
  using JobLookup = std::function<std::shared_ptr<Job>(int64_t)>;

  static constexpr const char* NoJob = "Aucune activité disponible";
  static constexpr const char* NoGaugeYet = "Aucune";
  static constexpr const char* NoGauge = "Aucune jauge disponible";

  std::vector<JobGauges> avaibleJobGauges;
  std::vector<SoloJobGauge> gaugesDropdownList;
  int32_t lastSelectedJobId = -1;
  int32_t lastSelectedGaugeId = -1;
  DropdownModel JobsDropdown;
  DropdownModel GaugesDropdown;

  const JobGauges* SelectedJob() const;
  const SoloJobGauge* SelectedGauge() const;

  // Whether a gauge may be chosen for a period holding `currentDate` and ending (excluded)
  // at `dateEnd`.
  static bool IsValidInPeriod(const Gauge& gauge, const DateTime& currentDate, const std::optional<DateTime>& dateEnd);

  // A new filters answer: keep the current job and gauge (or the last real choice), take the
  // new job list and select the kept job again (0 when gone) and the kept gauge in the
  // gauge list still shown (0 when gone). The caller then runs the jobs step.
  void ApplyAnswer(const std::vector<JobGauges>& answer, const JobLookup& jobs);
  void SetupJobsDropdown(const JobLookup& jobs);

  // The jobs step, in its two halves around the end-of-frame wait: first note the gauge
  // shown so far, then take the job, rebuild the gauge list and select the noted gauge by
  // name, else by id. The second half returns the gauge to select by id before the rebuild
  // (the panel's SelectGaugeID), if any.
  struct ShownGauge {
    int64_t id = 0;
    std::string name;
  };
  ShownGauge JobsStepBegin();
  std::optional<int64_t> JobsStepEnd(const ShownGauge& shown, const GaugeLookup& gauges, const DateTime& currentDate,
                                     const std::string& dateEnd);
  void SetupGaugesDropdown(const GaugeLookup& gauges, const DateTime& currentDate, const std::string& dateEnd);
  // The gauges step: remember the selected gauge.
  void GaugesStep();

  // Position of the gauge entry with that id in the gauge list, -1 when absent.
  int PositionOfGauge(int64_t id) const;
  // Position of the job with that JobId, -1 when absent.
  int PositionOfJob(int64_t jobId) const;
  // Position of the first entry named so, else the first with that id, else -1.
  int PositionByNameThenId(const std::string& name, int64_t id) const;
};
