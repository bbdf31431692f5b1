/*
 * Drives JobGaugeFilters the way a panel would, without any UI. An answer fills the jobs dropdown,
 * the jobs step then fills the gauges dropdown for the selected job and period, and the gauges
 * step takes up the gauge choice. The last chosen job and gauge are remembered between answers,
 * and the tests check how they are found again when the lists change. Gauge and job details come
 * from two in-memory maps through lookup functions.
 */
#include <gtest/gtest.h>

#include <map>

#include "client/performance/job_gauge_filters.h"

namespace {

SoloJobGauge Entry(int64_t id, const std::string& name, const std::string& tag = "N1") {
  SoloJobGauge g;
  g.Id = id;
  g.Name = name;
  g.Tag = tag;
  return g;
}

JobGauges JobWith(int32_t jobId, std::vector<SoloJobGauge> gauges, const std::string& tag = "N1") {
  JobGauges j;
  j.JobId = jobId;
  j.Tag = tag;
  j.Gauges = std::move(gauges);
  return j;
}

class JobGaugeFiltersTest : public ::testing::Test {
 protected:
  // Against a today of 14 February and a period end of 1 March, gauge 30 is already over and gauge
  // 31 starts too late, on the end date itself. Gauges without dates have no bound on either side.
  void SetUp() override {
    AddGauge(1, "Appels");
    AddGauge(2, "Ventes");
    AddGauge(3, "Qualite");
    AddGauge(21, "Ventes");  // same name, other id (another job's copy)
    AddGauge(30, "Ancienne", std::nullopt, "2024-01-31");
    AddGauge(31, "Future", "2024-03-01T00:00:00Z", std::nullopt);
    jobs[12] = std::make_shared<Job>();
    jobs[12]->Id = 12;
    jobs[12]->Name = "Conseiller";
    jobs[13] = std::make_shared<Job>();
    jobs[13]->Id = 13;
    jobs[13]->Name = "Vendeur";
  }
  void AddGauge(int64_t id, const std::string& name, std::optional<std::string> start = std::nullopt,
                std::optional<std::string> end = std::nullopt) {
    auto g = std::make_shared<Gauge>();
    g->Id = id;
    g->Name = name;
    g->StartDate = start;
    g->EndDate = end;
    gauges[id] = g;
  }
  // The count check keeps an unknown id from being inserted by operator[] and returns null for it
  // instead. The lambda holds this, so it must not outlive the fixture.
  JobGaugeFilters::GaugeLookup GaugeFn() {
    return [this](int64_t id) { return gauges.count(id) ? gauges[id] : nullptr; };
  }
  JobGaugeFilters::JobLookup JobFn() {
    return [this](int64_t id) { return jobs.count(id) ? jobs[id] : nullptr; };
  }
  // A whole filters answer as the panel runs it: apply, then the jobs step.
  void Answer(const std::vector<JobGauges>& answer) {
    // The answer has to be applied first, because the jobs step works on the list it leaves, and
    // the gauges step on the list the jobs step builds.
    f.ApplyAnswer(answer, JobFn());
    auto shown = f.JobsStepBegin();
    f.JobsStepEnd(shown, GaugeFn(), today, "2024-03-01");
    f.GaugesStep();
  }
  // Plays a user's choice: the dropdown value changes between the two halves of the jobs step, so
  // the first half still sees the previous job. The position is an index in the jobs dropdown, not
  // a job id.
  void PickJob(int position) {
    auto shown = f.JobsStepBegin();
    f.JobsDropdown.value = position;
    f.JobsStepEnd(shown, GaugeFn(), today, "2024-03-01");
    f.GaugesStep();
  }

  std::map<int64_t, std::shared_ptr<Gauge>> gauges;
  std::map<int64_t, std::shared_ptr<Job>> jobs;
  DateTime today = DateTime(2024, 2, 14, 10);
  JobGaugeFilters f;
};

TEST_F(JobGaugeFiltersTest, NoJobShowsTheAucuneOptions) {
  f.ApplyAnswer({}, JobFn());
  EXPECT_EQ(f.JobsDropdown.options, (std::vector<std::string>{"Aucune activité disponible"}));
  EXPECT_FALSE(f.JobsDropdown.interactable);
  EXPECT_EQ(f.GaugesDropdown.options, (std::vector<std::string>{"Aucune"}));
  EXPECT_FALSE(f.GaugesDropdown.interactable);
  EXPECT_EQ(f.SelectedJob(), nullptr);
}

TEST_F(JobGaugeFiltersTest, JobWithoutValidGaugeShowsAucuneJaugeDisponible) {
  // Both gauges are known to the lookup but fall outside the period. The dropdown then holds only
  // a placeholder text with no entry behind it, which is why SelectedGauge must be null.
  Answer({JobWith(12, {Entry(30, "Ancienne"), Entry(31, "Future")})});
  EXPECT_EQ(f.JobsDropdown.options, (std::vector<std::string>{"Conseiller N1"}));
  EXPECT_EQ(f.GaugesDropdown.options, (std::vector<std::string>{"Aucune jauge disponible"}));
  EXPECT_TRUE(f.gaugesDropdownList.empty());
  EXPECT_EQ(f.SelectedGauge(), nullptr);
}

TEST_F(JobGaugeFiltersTest, OnlyGaugesValidInThePeriodKnownAndOnceAreOffered) {
  // Of six entries two remain: 30 has ended, 99 is unknown to the lookup, 31 has not started and
  // the second 1 is a duplicate. The answer's order is kept.
  Answer({JobWith(12, {Entry(1, "Appels"), Entry(30, "Ancienne"), Entry(99, "Inconnue"), Entry(31, "Future"),
                       Entry(1, "Appels"), Entry(2, "Ventes")})});
  EXPECT_EQ(f.GaugesDropdown.options, (std::vector<std::string>{"Appels", "Ventes"}));
  EXPECT_TRUE(f.GaugesDropdown.interactable);
  // The last day of a gauge still counts; the day after its end does not.
  Gauge g;
  // Today is set at 10:00, so comparing it directly with midnight of the end date would wrongly
  // reject the gauge on its last day.
  g.EndDate = "2024-02-14";
  EXPECT_TRUE(JobGaugeFilters::IsValidInPeriod(g, today, DateTime(2024, 3, 1)));
  g.EndDate = "2024-02-13";
  EXPECT_FALSE(JobGaugeFilters::IsValidInPeriod(g, today, DateTime(2024, 3, 1)));
}

TEST_F(JobGaugeFiltersTest, JobChangeKeepsTheGaugeByNameThenById) {
  Answer({JobWith(12, {Entry(1, "Appels"), Entry(2, "Ventes")}),
          JobWith(13, {Entry(3, "Qualite"), Entry(21, "Ventes")}, "N2")});
  f.GaugesDropdown.value = 1;  // Ventes (id 2)
  f.GaugesStep();
  PickJob(1);
  ASSERT_NE(f.SelectedGauge(), nullptr);
  // Ventes is second in job 13, so falling back to the first entry would have given 3 instead of
  // 21.
  EXPECT_EQ(f.SelectedGauge()->Id, 21);  // same name, other id
  EXPECT_EQ(f.lastSelectedJobId, 13);
  EXPECT_EQ(f.lastSelectedGaugeId, 21);
  // Back to a job without that name but with that id? By id then; neither: the first entry.
  PickJob(0);
  // Job 12 has no gauge 21, so Ventes is matched by name again and leads back to id 2.
  EXPECT_EQ(f.SelectedGauge()->Id, 2);
}

TEST_F(JobGaugeFiltersTest, NewAnswerKeepsJobByIdAndFallsBackToTheFirst) {
  Answer({JobWith(12, {Entry(1, "Appels")}), JobWith(13, {Entry(3, "Qualite"), Entry(21, "Ventes")})});
  PickJob(1);
  f.GaugesDropdown.value = 1;
  f.GaugesStep();
  // Same jobs in another order: job 13 and gauge 21 stay chosen.
  Answer({JobWith(13, {Entry(3, "Qualite"), Entry(21, "Ventes")}), JobWith(12, {Entry(1, "Appels")})});
  // Job 13 moved from position 1 to 0, so keeping the dropdown position would have selected job
  // 12.
  EXPECT_EQ(f.SelectedJob()->JobId, 13);
  EXPECT_EQ(f.SelectedGauge()->Id, 21);
  // The chosen job is gone: the first job is selected.
  Answer({JobWith(12, {Entry(1, "Appels")})});
  EXPECT_EQ(f.SelectedJob()->JobId, 12);
  // Neither id 21 nor the name Ventes exists in job 12, so its first gauge is taken.
  EXPECT_EQ(f.SelectedGauge()->Id, 1);
}

TEST_F(JobGaugeFiltersTest, LastChoiceSurvivesAnAnswerWithoutSelection) {
  Answer({JobWith(12, {Entry(1, "Appels")}), JobWith(13, {Entry(3, "Qualite"), Entry(21, "Ventes")})});
  PickJob(1);
  f.GaugesDropdown.value = 1;
  f.GaugesStep();
  Answer({});  // nothing selectable
  // An empty answer must not overwrite the remembered job. When the same jobs return, 13 is
  // selected again although 12 comes first.
  EXPECT_EQ(f.lastSelectedJobId, 13);
  Answer({JobWith(12, {Entry(1, "Appels")}), JobWith(13, {Entry(3, "Qualite"), Entry(21, "Ventes")})});
  EXPECT_EQ(f.SelectedJob()->JobId, 13);
}

TEST(DropdownModel, ClearLeavesMinusOneAndAddBringsItBack) {
  DropdownModel d;
  d.AddOptions({"a", "b"});
  d.value = 1;
  d.ClearOptions();
  EXPECT_EQ(d.value, -1);
  d.AddOptions({"a", "b", "c"});
  EXPECT_EQ(d.value, 0);
  // UpdateValue brings an index past the end back to the last option: 5 becomes 2 with three
  // options.
  d.value = 5;
  d.UpdateValue();
  EXPECT_EQ(d.value, 2);
}

}  // namespace
