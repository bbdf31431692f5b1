/*
 * Runs a period chooser and builds a small scene around it. Its state is a reference day,
 * currentDate, and a length: a tab changes the length, an arrow moves the day, and both end in
 * UpdatePeriodicity, which recomputes the period, the arrows, the reported dates and the titles.
 * The config and the button references must be in place before OnStart, which reads them once.
 */
#include "client/performance/ui_date_selector.h"

#include "client/kit/scene_style.h"
#include "client/kit/scene_widgets.h"
#include "client/performance/perf_widgets.h"
#include "engine/locale/culture.h"
#include "engine/scene/loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout/horizontal_layout_group.h"
#include "engine/ui/toggle_group.h"

namespace {
const engine::locale::Culture& Cul() { return engine::locale::Culture::FrFr(); }
}  // namespace

// today comes first because the bounds and the first period are worked out from it. Changing
// config or fixedToday later does not move the bounds. The closing update also reports the first
// period to onDateSelected.
void ui_DateSelector::OnStart() {
  today = fixedToday ? *fixedToday : DateTime::Now();
  currentDate = today;
  bounds = DateSelectorPeriod::ComputeBounds(config, today, Cul());
  currentPeriodicity = config.StartPeriodicity;
  if (DateIncreaseButton) DateIncreaseButton->onClick.AddListener([this] { IncrementPeriodicity(1); });
  if (DateDecreaseButton) DateDecreaseButton->onClick.AddListener([this] { IncrementPeriodicity(-1); });
  UpdatePeriodicity();
}

// The id must be an e_Periodicity number, since it is cast unchecked. currentDate is kept, so the
// new length starts from the day already reached.
void ui_DateSelector::OnPeriodicityChanged(int id) {
  currentPeriodicity = static_cast<e_Periodicity>(id);
  UpdatePeriodicity();
}

// Moves by n periods of the current length. The limits are not tested here; UpdatePeriodicity
// hides an arrow instead.
void ui_DateSelector::IncrementPeriodicity(int n) {
  currentDate = DateSelectorPeriod::Increment(currentPeriodicity, currentDate, n);
  UpdatePeriodicity();
}

// Update has to run first, as everything after it reads state. The callback is called before the
// titles are written, so it sees the new state with the old texts.
void ui_DateSelector::UpdatePeriodicity() {
  DateSelectorPeriod::Update(currentPeriodicity, currentDate, bounds, Cul(), state);
  if (DateIncreaseButton) DateIncreaseButton->Owner()->SetActive(state.showNext);
  if (DateDecreaseButton) DateDecreaseButton->Owner()->SetActive(state.showPrevious);
  if (onDateSelected) onDateSelected(state.dateStart, state.dateEnd);
  UpdatePeriodicityDisplay();
}

void ui_DateSelector::UpdatePeriodicityDisplay() {
  const auto titles = DateSelectorPeriod::Display(currentPeriodicity, state.dateStart, state.dateEnd, Cul());
  // Without titles the earlier texts stay.
  if (!titles) return;
  if (DateTitle) DateTitle->SetText(titles->title);
  if (DateSubtitle) DateSubtitle->SetText(titles->subtitle);
}

// Returns the component so that the caller can still set fixedToday or onDateSelected before the
// first frame.
ui_DateSelector* BuildDateSelectorScene(engine::Loop& loop) {
  using scene::Palette;
  using engine::ui::TextAnchor;
  engine::ui::Canvas* canvas = engine::ui::CreateCanvas("DateSelectorCanvas");
  engine::SceneObject* root = canvas->Owner();
  loop.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
  scene::AddImage(scene::Stretch("Background", root)->Owner(), Palette::Background);
  auto* card = scene::Place("DateSelector", root, {0.5f, 0.5f}, {0, 200}, {960, 460});
  scene::AddPanel(card->Owner(), Palette::Surface);
  auto* selector = card->Owner()->AddComponent<ui_DateSelector>();
  selector->config.StartPeriodicity = e_Periodicity::Month;
  // All five lengths share one earliest day, 1 January 2022.
  selector->config.AbsoluteMinDay = selector->config.AbsoluteMinWeek = selector->config.AbsoluteMinMonth =
      selector->config.AbsoluteMinQuater = selector->config.AbsoluteMinYear = DateVector{1, 1, 2022};

  // The period lengths as chips, one on at a time.
  auto* tabs = scene::Row("Periods", card->Owner(), 40, 88, 40);
  auto chips = perfui::MakeChips(tabs->Owner(), {"Jour", "Semaine", "Mois", "Trimestre", "Année"}, 880);
  auto* group = tabs->Owner()->AddComponent<engine::ui::ToggleGroup>();
  const char* names[] = {"PeriodDay", "PeriodWeek", "PeriodMonth", "PeriodQuater", "PeriodYear"};
  // The chip's index is also its e_Periodicity number, so labels, names and enum must keep the
  // same order.
  for (int i = 0; i < 5; ++i) {
    chips[i]->Owner()->SetName(names[i]);
    // Set without notifying, because OnStart computes the first period itself.
    chips[i]->SetIsOnWithoutNotify(i == static_cast<int>(selector->config.StartPeriodicity));
    chips[i]->SetGroup(group);
    engine::Ref<ui_DateSelector> s(selector);
    // Choosing a chip also switches the former one off; acting only on `on` gives one update per
    // choice. The Ref lets the listener notice that the selector is gone.
    chips[i]->onValueChanged.AddListener([s, i](bool on) {
      if (s && on) s->OnPeriodicityChanged(i);
    });
  }
  auto* titleRow = scene::Row("TitleRow", card->Owner(), 180, 140, 40);
  selector->DateTitle = scene::Label("DateTitle", titleRow->Owner(), "", scene::TypeSize::Title, Palette::Text, true,
                                     TextAnchor::MiddleCenter);
  auto* subRow = scene::Row("SubtitleRow", card->Owner(), 320, 80, 40);
  selector->DateSubtitle = scene::Label("DateSubtitle", subRow->Owner(), "", scene::TypeSize::Body,
                                        Palette::TextMuted, false, TextAnchor::MiddleCenter);
  auto* prev = scene::Place("DateDecreaseButton", titleRow->Owner(), {0, 0.5f}, {0, 0}, {120, 120});
  selector->DateDecreaseButton = scene::MakeButton(prev->Owner(), "‹", scene::ButtonStyle::Secondary);
  auto* next = scene::Place("DateIncreaseButton", titleRow->Owner(), {1, 0.5f}, {0, 0}, {120, 120});
  selector->DateIncreaseButton = scene::MakeButton(next->Owner(), "›", scene::ButtonStyle::Secondary);
  return selector;
}
