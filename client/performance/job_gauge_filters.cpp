/*
 * Keeps the job and gauge dropdowns in step with the lists behind them, where a dropdown value is
 * an index into its list. ApplyAnswer swaps in the new jobs while the gauge list is still the old
 * one; JobsStepBegin then notes the shown gauge, and JobsStepEnd rebuilds the gauge list for the
 * selected job and finds the noted gauge in it. GaugesStep records the result, which a later
 * answer falls back on when nothing is selected. Placeholder texts exist only as dropdown options,
 * so they never count as a selection.
 */
#include "client/performance/job_gauge_filters.h"

#include <algorithm>

#include "client/performance/performance_periods.h"
#include "engine/core/log.h"

// The pointer goes into the vector, so it must not be kept once avaibleJobGauges is replaced.
const JobGauges* JobGaugeFilters::SelectedJob() const {
  const int v = JobsDropdown.value;
  return v >= 0 && v < static_cast<int>(avaibleJobGauges.size()) ? &avaibleJobGauges[v] : nullptr;
}

const SoloJobGauge* JobGaugeFilters::SelectedGauge() const {
  const int v = GaugesDropdown.value;
  return v >= 0 && v < static_cast<int>(gaugesDropdownList.size()) ? &gaugesDropdownList[v] : nullptr;
}

// A date that is absent or cannot be parsed excludes nothing. With an end of 31 March 00:00 and a
// current date of 31 March 15:00, Date() drops the hour and the gauge stays valid.
bool JobGaugeFilters::IsValidInPeriod(const Gauge& gauge, const DateTime& currentDate,
                                      const std::optional<DateTime>& dateEnd) {
  // The end date is the gauge's last day: it stays valid through that whole day. The
  // period's end is excluded, so a gauge starting on it has nothing in the period.
  if (gauge.EndDate)
    if (auto end = PerformancePeriods::ParseDate(*gauge.EndDate); end && *end < currentDate.Date()) return false;
  if (gauge.StartDate && dateEnd)
    if (auto start = PerformancePeriods::ParseDate(*gauge.StartDate); start && *start >= *dateEnd) return false;
  return true;
}

int JobGaugeFilters::PositionOfGauge(int64_t id) const {
  for (size_t i = 0; i < gaugesDropdownList.size(); ++i)
    if (gaugesDropdownList[i].Id == id) return static_cast<int>(i);
  return -1;
}

int JobGaugeFilters::PositionOfJob(int64_t jobId) const {
  for (size_t i = 0; i < avaibleJobGauges.size(); ++i)
    if (avaibleJobGauges[i].JobId == jobId) return static_cast<int>(i);
  return -1;
}

// The whole list is searched by name before any id is tried, so a same-named gauge is kept even
// when its id differs.
int JobGaugeFilters::PositionByNameThenId(const std::string& name, int64_t id) const {
  for (size_t i = 0; i < gaugesDropdownList.size(); ++i)
    if (gaugesDropdownList[i].Name == name) return static_cast<int>(i);
  return PositionOfGauge(id);
}

void JobGaugeFilters::ApplyAnswer(const std::vector<JobGauges>& answer, const JobLookup& jobs) {
  int64_t currentJob = 0, currentGauge = 0;
  // Read before the lists change. Unless both a job and a gauge are selected, both ids stay 0 and
  // the remembered ones are used.
  if (!avaibleJobGauges.empty() && SelectedJob() && SelectedGauge()) {
    currentJob = SelectedJob()->JobId;
    currentGauge = SelectedGauge()->Id;
  }
  if (currentJob == 0) currentJob = lastSelectedJobId;
  if (currentGauge == 0) currentGauge = lastSelectedGaugeId;

  avaibleJobGauges = answer;
  SetupJobsDropdown(jobs);
  // PositionOfJob gives -1 for a job that is gone, which max turns into the first entry.
  JobsDropdown.value = std::max(0, PositionOfJob(currentJob));
  GaugesDropdown.value = std::max(0, PositionOfGauge(currentGauge));
}

void JobGaugeFilters::SetupJobsDropdown(const JobLookup& jobs) {
  JobsDropdown.ClearOptions();
  std::vector<std::string> texts;
  for (const auto& entry : avaibleJobGauges) {
    // A job the lookup does not know still gets a row, showing only its tag, because option i must
    // stand for avaibleJobGauges[i].
    auto job = jobs ? jobs(entry.JobId) : nullptr;
    texts.push_back((job ? job->Name : std::string()) + " " + entry.Tag);
  }
  JobsDropdown.AddOptions(texts);
  JobsDropdown.interactable = JobsDropdown.options.size() > 1;
  if (JobsDropdown.options.empty()) JobsDropdown.AddOptions({NoJob});
  GaugesDropdown.interactable = GaugesDropdown.options.size() > 1;
  if (GaugesDropdown.options.empty()) GaugesDropdown.AddOptions({NoGaugeYet});
}

// Returns copies of the id and name, since JobsStepEnd clears the list they come from. Id 0 with
// an empty name means no gauge was shown.
JobGaugeFilters::ShownGauge JobGaugeFilters::JobsStepBegin() {
  if (JobsDropdown.value >= static_cast<int>(avaibleJobGauges.size())) JobsDropdown.value = 0;
  ShownGauge shown;
  if (SelectedJob() && SelectedGauge()) shown = {SelectedGauge()->Id, SelectedGauge()->Name};
  return shown;
}

std::optional<int64_t> JobGaugeFilters::JobsStepEnd(const ShownGauge& shown, const GaugeLookup& gauges,
                                                   const DateTime& currentDate, const std::string& dateEnd) {
  if (const JobGauges* job = SelectedJob()) lastSelectedJobId = job->JobId;
  if (GaugesDropdown.value >= static_cast<int>(gaugesDropdownList.size())) GaugesDropdown.value = 0;
  std::optional<int64_t> select;
  // Taken from the old list, before the rebuild, so the returned id may not be in the new one.
  if (const SoloJobGauge* g = SelectedGauge()) select = g->Id;
  SetupGaugesDropdown(gauges, currentDate, dateEnd);
  int position = 0;
  if (!gaugesDropdownList.empty() && (shown.id != 0 || !shown.name.empty()))
    position = std::max(0, PositionByNameThenId(shown.name, shown.id));
  GaugesDropdown.value = position;
  return select;
}

void JobGaugeFilters::SetupGaugesDropdown(const GaugeLookup& gauges, const DateTime& currentDate,
                                          const std::string& dateEnd) {
  gaugesDropdownList.clear();
  const auto end = PerformancePeriods::ParseDate(dateEnd);
  const JobGauges* job = SelectedJob();
  if (!job) return;
  std::vector<std::string> names;
  for (const auto& entry : job->Gauges) {
    auto gauge = gauges ? gauges(entry.Id) : nullptr;
    if (!gauge) {
      // Not in the reference data: nothing to show or rank by; the other gauges stay offered.
      engine::Log::Warning("Gauge " + std::to_string(entry.Id) + " of the filters is not in the reference data");
      continue;
    }
    if (!IsValidInPeriod(*gauge, currentDate, end)) continue;
    // The list being built also serves as the record of ids already seen; the first entry with an
    // id wins.
    if (PositionOfGauge(entry.Id) >= 0) continue;
    // Both lists grow together, so the option index and the list index stay equal.
    gaugesDropdownList.push_back(entry);
    names.push_back(gauge->Name);
  }
  GaugesDropdown.ClearOptions();
  GaugesDropdown.AddOptions(names);
  GaugesDropdown.interactable = names.size() > 1;
  if (names.empty()) {
    GaugesDropdown.value = 0;
    GaugesDropdown.AddOptions({NoGauge});
  }
}

void JobGaugeFilters::GaugesStep() {
  // With only a placeholder shown there is no selected gauge, and the earlier choice stays
  // remembered.
  if (const SoloJobGauge* g = SelectedGauge()) lastSelectedGaugeId = static_cast<int32_t>(g->Id);
}
