#pragma once
// A period chooser: a length (day to year), arrows to the previous and next period inside
// configured bounds, the period's French title, and the period's first day and the first
// day after it ("yyy-MM-dd") handed to onDateSelected. No screen of the app uses it; it
// has a small scene of its own (BuildDateSelectorScene).
#include <functional>
#include <optional>
#include <string>

#include "client/performance/date_selector_period.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace engine {
class Loop;
}

class ui_DateSelector : public engine::Component {
  ENGINE_COMPONENT(ui_DateSelector)
 public:
  DateSelectorConfig config;
  // The day the bounds and the first period count from; empty: the real day (set before the
  // first frame, e.g. to show a fixed period in a demo or a test).
  std::optional<DateTime> fixedToday;
  engine::Ref<engine::ui::Text> DateTitle, DateSubtitle;
  engine::Ref<engine::ui::Button> DateIncreaseButton, DateDecreaseButton;
  std::function<void(const std::string&, const std::string&)> onDateSelected;

  void OnPeriodicityChanged(int _periodicityId);
  void IncrementPeriodicity(int _increaseDecrease);
  void UpdatePeriodicity();
  void UpdatePeriodicityDisplay();

  DateTime today, currentDate;
  e_Periodicity currentPeriodicity = e_Periodicity::Month;
  DateSelectorPeriodState state;
  DateSelectorBounds bounds;

 protected:
  void OnStart() override;
};

// The date selector's own scene: a canvas with length tabs, the title and the arrows.
// Names: DateSelector, DateTitle, DateSubtitle, DateIncreaseButton, DateDecreaseButton,
// PeriodDay, PeriodWeek, PeriodMonth, PeriodQuater, PeriodYear.
ui_DateSelector* BuildDateSelectorScene(engine::Loop& loop);
