/*
 * Fills gauge and ranking lines from a Result and animates their bars towards the new figures. In
 * the two gauge lines UpdateAll settles gauge and isRatio first, because the slider code and each
 * later tween step read them; the soft ranking line works from rank and line count instead. The
 * tweens last one second, are bound to the line's object and hold a Ref to the line, so a step
 * that comes after its destruction does nothing. Scales differ: the detailed line's bar runs in
 * percent or raw value, the other two from 0 to 1.
 */
#include "client/performance/ui_line_gauge.h"

#include <algorithm>
#include <cmath>

#include "client/data/data_handler.h"
#include "client/performance/gauge_text_format.h"
#include "client/ui/popup_handler.h"
#include "engine/core/log.h"
#include "engine/locale/culture.h"
#include "engine/ui/ui_tweens.h"

namespace {

const engine::locale::Culture& Cul() { return engine::locale::Culture::FrFr(); }

// The ratio of a line in percent, 0 without total (taken in 32-bit float).
float RatioPercent(const Result& r) {
  if (r.Total == 0) return 0;
  // The division runs in double and only the quotient is narrowed: 30 of 40 gives 0.75, then 75.
  return static_cast<float>(r.Value / r.Total) * 100.f;
}

}  // namespace

// Does nothing for a line that has no gauge yet, or while there is no popup handler.
void DisplayGaugeInfos(const Gauge* gauge) {
  if (!gauge) return;
  if (auto* popup = PopupHandler::Instance())
    popup->DisplayPopup(e_PopupType::Ok, gauge->ShortDescription, gauge->Description);
}

// ---- ui_ToggleCoin ----

void ui_ToggleCoin::SetScoreAmount(const std::string& v) {
  scoreAmount = v;
  if (TextToggle) TextToggle->SetText(v);
}

void ui_ToggleCoin::SetMultiplier(e_Periodicity p, const Gauge& gauge) {
  if (multiplier) multiplier->SetText(GaugeTextFormat::CoinMultiplier(p, gauge));
}

void ui_ToggleCoin::OnActivate() { StartTask(AnimateLater()); }

// Animation looks at the toggle only after the wait, so a state set during the delay still counts.
engine::FrameTask ui_ToggleCoin::AnimateLater() {
  co_await engine::Seconds(Delay);
  Animation();
}

void ui_ToggleCoin::Animation() {
  if (!Toggle || !Toggle->IsOn()) return;
  // The "on" overlay (the toggle's graphic), not the ring it sits on.
  engine::ui::Graphic* g = Toggle->graphic.Get();
  // A toggle without a graphic is punched as a whole.
  engine::ui::Transform* t = g ? g->GetComponent<engine::ui::Transform>() : Toggle->GetTransform();
  if (!t) return;
  // Counts the punches really started, not the calls.
  ++punches;
  engine::tween::PunchScale(t, {0.5f, 0.5f}, 0.5, 10, 1);
}

// ---- ui_GaugeDiamonds ----

void ui_GaugeDiamonds::UpdateDiamond(int id, float gaugeTotal, float objective) {
  // The range test has to come before diamonds[id] is read in the same condition.
  if (id < 0 || id >= static_cast<int>(diamonds.size()) || !diamonds[id] || !diamondsContainer) return;
  if (gaugeTotal == 0) return;  // no scale to place it on
  engine::ui::Transform* d = diamonds[id].Get();
  d->Owner()->SetActive(true);
  // With a container 400 wide, an objective of 50 on a total of 200 lands at x = 100. The
  // diamond's height is left as it is.
  const float x = std::fabs(diamondsContainer->Size().x) * objective / gaugeTotal;
  d->SetAnchoredPosition({x, d->AnchoredPosition().y});
}

// ---- ui_LineGauge ----

void ui_LineGauge::SetSliderAmountValue(float v) {
  if (Slider) Slider->SetValue(v);
  const double ratioMultiplier = gauge ? gauge->RatioMultiplier : 1;
  // v is on the bar's scale. Only the text of a ratio is multiplied, so the bar stays in percent
  // whatever the multiplier.
  const float shown = isRatio ? v * static_cast<float>(ratioMultiplier) : v;
  if (TextGaugeValue) TextGaugeValue->SetText(GaugeTextFormat::ValueText(shown, isRatio, ratioMultiplier, Cul()));
}

// Each step that returns false ends the update there: the difference, the colour and the minimum
// text then keep what they had. A missing gauge hides the whole line, and nothing in this method
// shows it again.
void ui_LineGauge::UpdateAll(const Result& r, std::shared_ptr<Gauge> g, e_GaugeColor color, e_Periodicity p,
                             e_ScopeEntity scope) {
  if (!g) {
    engine::Log::Error("Unable to load the gauge by its id : " + std::to_string(r.GaugeId));
    Owner()->SetActive(false);
    return;
  }
  // g is empty after the move, so the rest of the method uses the member.
  gauge = std::move(g);
  isRatio = GaugeTextFormat::IsRatioLine(r, gauge.get());
  if (TextGaugeName) TextGaugeName->SetText(gauge->Name);
  if (TextGaugeDesc) TextGaugeDesc->SetText(gauge->ShortDescription);
  if (!UpdateCoins(r, *gauge, p, scope)) return;
  if (!UpdateGaugeSlider(r)) return;
  UpdateValueDiff(r);
  UpdateGaugeColor(color);
  if (!TextGaugeRatio) return;
  // Cleared first, so that a minimum from an earlier call does not remain when the conditions
  // below fail.
  TextGaugeRatio->SetText("");
  TextGaugeRatio->color = GaugeTextFormat::White();
  if (scope == e_ScopeEntity::player && isRatio && r.Periodicity() == static_cast<int64_t>(p)) {
    if (auto m = GaugeTextFormat::MinTotalText(r, *gauge, Cul())) {
      TextGaugeRatio->SetText(m->text);
      TextGaugeRatio->color = m->below ? GaugeTextFormat::Orange() : GaugeTextFormat::White();
    }
  }
}

bool ui_LineGauge::UpdateCoins(const Result& r, const Gauge& g, e_Periodicity p, e_ScopeEntity entity) {
  // A player's coins need a line of the very period on display; a team's appear for the week only.
  // Hiding them is a normal outcome and returns true, so the rest of the line is still filled.
  const bool shown = (entity == e_ScopeEntity::player && r.Periodicity() == static_cast<int64_t>(p)) ||
                     (p == e_Periodicity::Week && entity == e_ScopeEntity::team);
  if (!shown) {
    if (CoinsPanel) CoinsPanel->SetActive(false);
    return true;
  }
  if (CoinsPanel) CoinsPanel->SetActive(true);
  const bool percent = isRatio && g.RatioMultiplier == 1;
  const std::string suffix = percent ? GaugeTextFormat::PercentSign : "";
  const bool player = entity == e_ScopeEntity::player;
  // Green, blue, red, purple, gold.
  const std::optional<double> raw[5] = {
      player ? r.ObjectiveGreen : r.ObjectiveGreenRelRng, player ? r.ObjectiveBlue : r.ObjectiveBlueRelRng,
      player ? r.ObjectiveRed : r.ObjectiveRedRelRng, player ? r.ObjectivePurple : r.ObjectivePurpleRelRng,
      player ? r.ObjectiveGold : r.ObjectiveGoldRelRng};
  double thresholds[5];
  for (int i = 0; i < 5; ++i) {
    // All five are required although only the last three are drawn: an empty green or blue
    // threshold also ends the update.
    if (!raw[i]) return false;  // a coin cannot be drawn without its threshold
    thresholds[i] = GaugeTextFormat::CoinThreshold(static_cast<float>(*raw[i]), g.RatioMultiplier);
  }
  const float level = isRatio ? RatioPercent(r) : static_cast<float>(r.Value);
  const double totals[4] = {r.Total, r.Total2, r.Total3, r.Total4};
  const int64_t minima[4] = {r.MinTotal, r.MinTotal2, r.MinTotal3, r.MinTotal4};
  bool eligible = false;
  // One column that reaches its minimum is enough for the whole line. With four minimums of 0 no
  // coin lights, however high the value.
  for (int k = 0; k < 4; ++k)
    if (minima[k] >= 1 && totals[k] >= static_cast<double>(minima[k])) eligible = true;
  // One index serves both arrays: 2 is red, 3 purple and 4 gold. A short list or an empty slot is
  // skipped.
  for (int i = 2; i <= 4; ++i) {
    if (i >= static_cast<int>(ToggleCoins.size()) || !ToggleCoins[i]) continue;
    ui_ToggleCoin* coin = ToggleCoins[i].Get();
    coin->SetScoreAmount(GaugeTextFormat::FormatDefault(thresholds[i], Cul()) + suffix);
    coin->SetMultiplier(p, g);
    // With a multiplier of 1, a ratio of 75 lights a coin whose threshold is 70 and not one at 80.
    // Both sides are compared as 32-bit floats. A team's coins show their amounts but stay off.
    const bool on = player && eligible &&
                    static_cast<float>(thresholds[i]) <= level * static_cast<float>(g.RatioMultiplier);
    if (coin->Toggle) coin->Toggle->SetIsOnWithoutNotify(on);
  }
  return true;
}

// False means the line lacks the figures for a bar and stops UpdateAll. Having no Slider is not a
// failure, so such a line still gets its texts.
bool ui_LineGauge::UpdateGaugeSlider(const Result& r) {
  if (!Slider) return true;
  Slider->SetMinValue(0);
  float end = 0;
  if (isRatio) {
    if (!GaugeTextFormat::HasAllThresholds(r)) return false;
    Slider->SetMaxValue(100);
    end = RatioPercent(r);
  } else {
    const auto max = GaugeTextFormat::FirstThreshold(r);
    if (!max) return false;  // no bar maximum: no figure rather than a division by zero
    Slider->SetMaxValue(static_cast<float>(*max));
    end = static_cast<float>(r.Value);
  }
  if (end != 0) {
    // The tween outlives this call, so its lambdas hold a Ref and test it instead of keeping a
    // bare this.
    engine::Ref<ui_LineGauge> self(this);
    engine::tween::To<float>([self] { return self ? self->sliderAmountValue : 0.f; },
                             [self](float v) {
                               if (!self) return;
                               self->SetSliderAmountValue(v);
                               self->ClampHandle(0.2f);
                             },
                             end, 1.0)
        .SetEase(engine::tween::Ease::InOutCirc)
        .BindTo(Owner());
  } else {
    StartTask(UpdateSlider());
  }
  return true;
}

// Limits only the x of both anchors: with lo 0.2, an x of 0.05 becomes 0.2 and 0.6 stays. lo must
// not exceed 1, because std::clamp is undefined when its bounds are reversed.
void ui_LineGauge::ClampHandle(float lo) {
  if (!Slider || !Slider->handleRect) return;
  engine::ui::Transform* h = Slider->handleRect.Get();
  auto clampX = [lo](engine::ui::Vector2 v) { return engine::ui::Vector2{std::clamp(v.x, lo, 1.f), v.y}; };
  h->SetAnchors(clampX(h->AnchorMin()), clampX(h->AnchorMax()));
}

// Switches the bar off and, at the end of the frame, on again. The object is fetched before the
// wait, so the one switched off is the one switched back on.
engine::FrameTask ui_LineGauge::UpdateSlider() {
  if (!Slider) co_return;
  engine::SceneObject* bar = Slider->Owner();
  bar->SetActive(false);
  co_await engine::EndOfFrame();
  bar->SetActive(true);
}

void ui_LineGauge::UpdateValueDiff(const Result& r) {
  if (!TextValueDiff) return;
  const ChangeText c = GaugeTextFormat::ValueDiff(r, isRatio, Cul());
  TextValueDiff->SetText(c.text);
  TextValueDiff->color = c.color;
}

void ui_LineGauge::UpdateGaugeColor(e_GaugeColor color) {
  // A number past the end of the list keeps the present colour; a negative one turns into a huge
  // size_t and fails the same test.
  const size_t i = static_cast<size_t>(color);
  if (ImageSlider && i < SpriteSliderColors.size()) ImageSlider->color = SpriteSliderColors[i];
}

void ui_LineGauge::DisplayMoreInfos() { DisplayGaugeInfos(gauge.get()); }

// ---- ui_LineGaugeRanking ----

void ui_LineGaugeRanking::SetSliderAmountValue(float v) {
  if (std::isnan(v)) v = 0;
  if (Slider) Slider->SetValue(v);
  const double ratioMultiplier = gauge ? gauge->RatioMultiplier : 1;
  // Here v is a fraction of the full bar, so the text has to scale it back: 0.75 reads 75 for a
  // ratio with multiplier 1, and 150 when maxValue is 200.
  const double shown = isRatio ? v * 100.0 * ratioMultiplier : v * maxValue;
  if (TextGaugeValue) TextGaugeValue->SetText(GaugeTextFormat::ValueText(shown, isRatio, ratioMultiplier, Cul()));
}

// Colour, period and scope are accepted but not used. The slider's result is ignored, as it is
// true on every path.
void ui_LineGaugeRanking::UpdateAll(const Result& r, std::shared_ptr<Gauge> g, e_GaugeColor, e_Periodicity,
                                    e_ScopeEntity) {
  if (!g) {
    engine::Log::Error("Unable to load the gauge by its id : " + std::to_string(r.GaugeId));
    Owner()->SetActive(false);
    return;
  }
  gauge = std::move(g);
  isRatio = GaugeTextFormat::IsRatioLine(r, gauge.get());
  if (TextGaugeName) TextGaugeName->SetText(gauge->ShortDescription);
  UpdateGaugeSlider(r);
}

bool ui_LineGaugeRanking::UpdateGaugeSlider(const Result& r) {
  if (!Slider) return true;
  Slider->SetMinValue(0);
  Slider->SetMaxValue(1);
  float end = 0;
  if (isRatio) {
    end = r.Total == 0 ? 0 : static_cast<float>(r.Value / r.Total);
  } else {
    const auto max = GaugeTextFormat::FirstThreshold(r);
    // Kept in the member because SetSliderAmountValue needs it on each tween step to turn the
    // fraction back into a value. Without a threshold it is 0, which gives an empty bar.
    maxValue = max ? static_cast<float>(*max) : 0;
    end = maxValue == 0 ? 0 : static_cast<float>(r.Value / maxValue);
  }
  // Catches figures that were not finite to begin with; the zero divisors are already handled
  // above.
  if (std::isnan(end) || std::isinf(end)) end = 0;
  if (end == 0) {
    Slider->SetValue(0);
    return true;
  }
  engine::Ref<ui_LineGaugeRanking> self(this);
  engine::tween::To<float>([self] { return self ? self->SliderAmountValue() : 0.f; },
                           [self](float v) {
                             if (self) self->SetSliderAmountValue(v);
                           },
                           end, 1.0)
      .SetEase(engine::tween::Ease::InOutCirc)
      .BindTo(Owner());
  return true;
}

void ui_LineGaugeRanking::DisplayMoreInfos() { DisplayGaugeInfos(gauge.get()); }

// ---- ui_LineRankingSoft ----

void ui_LineRankingSoft::UpdateAll(const Result& r) {
  if (auto* data = DataHandler::Instance()) gauge = data->LoadGaugeById(r.GaugeId);
  UpdateGaugeSlider(r.Rank, r.maxRank);
}

void ui_LineRankingSoft::UpdateGaugeSlider(int value, int maxValue) {
  engine::Ref<ui_LineRankingSoft> self(this);
  if (Slider && maxValue > 0) {
    Slider->SetMinValue(0);
    Slider->SetMaxValue(1);
    // Counts places from the bottom, so a better rank fills more: 3 of 10 gives (10 - 2) / 10 =
    // 0.8, and the last of 10 still gets 0.1.
    const float end = static_cast<float>(maxValue - (value - 1)) / static_cast<float>(maxValue);
    engine::tween::To<float>([self] { return self ? self->SliderAmountValue() : 0.f; },
                             [self](float v) {
                               if (self) self->SetSliderAmountValue(v);
                             },
                             end, 1.0)
        .SetEase(engine::tween::Ease::InOutCirc)
        .BindTo(Owner());
  }
  // Runs even when the bar was skipped. Its setter only stores the rank and draws nothing.
  engine::tween::To<int>([self] { return self ? self->_value : 0; },
                         [self](int v) {
                           if (self) self->_value = v;
                         },
                         value, 1.0)
      .SetEase(engine::tween::Ease::InOutCirc)
      .BindTo(Owner());
  // This tween alone writes the text, joining its own count with whatever rank the tween above has
  // reached.
  engine::tween::To<int>([self] { return self ? self->_maxValue : 0; },
                         [self](int v) {
                           if (!self) return;
                           self->_maxValue = v;
                           if (self->TextValue)
                             self->TextValue->SetText("<size=120%><b>" + std::to_string(self->_value) +
                                                      "</b></size>/" + std::to_string(v));
                         },
                         maxValue, 1.0)
      .SetEase(engine::tween::Ease::InOutCirc)
      .BindTo(Owner());
}
