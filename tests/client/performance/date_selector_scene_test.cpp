// The date selector's own scene driven through the real event system on the manual clock:
// the length tabs, the arrows stepping whole periods inside the bounds, the French titles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/performance/ui_date_selector.h"
#include "engine/scene/loop.h"
#include "engine/testing/driver.h"

namespace {

class DateSelectorSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loop.LoadScene([this](engine::Loop& l) {
      selector = BuildDateSelectorScene(l);
      selector->fixedToday = DateTime(2021, 11, 3);
      for (DateVector* min : {&selector->config.AbsoluteMinDay, &selector->config.AbsoluteMinWeek,
                              &selector->config.AbsoluteMinMonth, &selector->config.AbsoluteMinQuater,
                              &selector->config.AbsoluteMinYear})
        *min = DateVector{1, 1, 2020};
      selector->onDateSelected = [this](const std::string& a, const std::string& b) { selected.emplace_back(a, b); };
    });
    driver.Frames(2);
  }
  std::string Title() { return driver.TextOf("DateTitle").value_or("<none>"); }
  void Tap(const std::string& path) { ASSERT_TRUE(driver.Tap(path)) << driver.LastError(); }

  engine::Loop loop;
  engine::testing::Driver driver{loop};
  ui_DateSelector* selector = nullptr;
  std::vector<std::pair<std::string, std::string>> selected;
};

TEST_F(DateSelectorSceneTest, ArrowsStepQuartersInsideTheBounds) {
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.back(), std::make_pair(std::string("2021-11-01"), std::string("2021-12-01")));
  Tap("PeriodQuater");
  EXPECT_EQ(Title(), "Trimestre 4 - 2021");
  EXPECT_EQ(selected.back(), std::make_pair(std::string("2021-10-01"), std::string("2022-01-01")));
  EXPECT_FALSE(driver.IsVisible("DateIncreaseButton"));  // no period after today's
  Tap("DateDecreaseButton");
  EXPECT_EQ(Title(), "Trimestre 3 - 2021");
  EXPECT_EQ(selected.back(), std::make_pair(std::string("2021-07-01"), std::string("2021-10-01")));
  EXPECT_TRUE(driver.IsVisible("DateIncreaseButton"));
  for (int i = 0; i < 6; ++i) Tap("DateDecreaseButton");
  EXPECT_EQ(Title(), "Trimestre 1 - 2020");  // the first quarter of the bounds
  EXPECT_FALSE(driver.IsVisible("DateDecreaseButton"));
  Tap("DateIncreaseButton");
  EXPECT_EQ(Title(), "Trimestre 2 - 2020");
}

TEST_F(DateSelectorSceneTest, WeeksAcrossTheYearEndAreNamedByTheirIsoYear) {
  Tap("PeriodWeek");
  EXPECT_EQ(Title(), "Semaine 44 - 2021");
  EXPECT_EQ(selected.back(), std::make_pair(std::string("2021-11-01"), std::string("2021-11-08")));
  // 2021-11-01 back 44 weeks: 2020-12-28, the Monday of week 53 of 2020.
  for (int i = 0; i < 44; ++i) Tap("DateDecreaseButton");
  EXPECT_EQ(Title(), "Semaine 53 - 2020");
  EXPECT_EQ(selected.back(), std::make_pair(std::string("2020-12-28"), std::string("2021-01-04")));
  Tap("DateIncreaseButton");
  EXPECT_EQ(Title(), "Semaine 1 - 2021");
}

TEST_F(DateSelectorSceneTest, ChangingTheLengthKeepsTheChosenDay) {
  Tap("DateDecreaseButton");  // October 2021
  Tap("PeriodYear");
  EXPECT_EQ(selected.back(), std::make_pair(std::string("2021-01-01"), std::string("2022-01-01")));
  Tap("PeriodDay");
  EXPECT_EQ(selected.back().first.substr(0, 7), "2021-10");
}

}  // namespace
