/*
 * Fills one ranking line from a Result. UpdateAll looks up the gauge and keeps the rank kind
 * first, because the title and the figure read both; the figure is computed next, because the bar
 * then moves towards that kept value. Text and bar run on separate tweens of 1 s, so the figure
 * can go past the end of the bar. Both buttons get new listeners on each update, so a line can be
 * filled again with another Result.
 */
#include "client/performance/ui_line_player.h"

#include <algorithm>
#include <cmath>

#include "client/data/data_handler.h"
#include "client/performance/gauge_text_format.h"
#include "client/performance/ui_panel_performance.h"
#include "engine/locale/culture.h"
#include "engine/tween/tween.h"

namespace {
const engine::locale::Culture& Cul() { return engine::locale::Culture::FrFr(); }
}  // namespace

std::string ui_LinePlayer::FormatNumber(double n) { return GaugeTextFormat::FormatNumber(n, Cul()); }

void ui_LinePlayer::UpdateAll(const Result& r, float maxValue, e_PrimarySecondaryRank rank,
                              const std::string& aggregateBy, engine::Ref<ui_PopupProfile> popupProfile) {
  DataHandler* data = DataHandler::Instance();
  gauge = data ? data->LoadGaugeById(r.GaugeId) : nullptr;
  e_Rank = rank;
  if (IsGold && PanelImage) PanelImage->color = GoldPanelSprite;
  UpdateRankText(r.Rank, r.maxRank);
  if (!r.SubjectIcon.empty()) UpdateAvatar(r.SubjectIcon);
  UpdateGaugeTitle(r.SubjectName, r);
  UpdateDisplayValue(r);
  UpdateGaugeSlider(r, maxValue);
  UpdateDiffValue(r.PrevRank, r.Rank,
                  r.PrevValue ? std::optional<double>(static_cast<double>(*r.PrevValue)) : std::nullopt);

  const bool isPlayerLine = aggregateBy == "player";
  if (ButtonProfile) {
    ButtonProfile->Owner()->SetActive(isPlayerLine && r.PlayerId.has_value());
    // A line can be updated more than once; without the removal one click would also run the
    // listeners of earlier results.
    ButtonProfile->onClick.RemoveAllListeners();
    const std::optional<int64_t> id = r.PlayerId;
    ButtonProfile->onClick.AddListener([popupProfile, id] {
      if (!popupProfile || !id) return;
      popupProfile->Owner()->SetActive(true);
      popupProfile->Initialize(*id);
    });
  }
  if (ButtonFocus) {
    ButtonFocus->onClick.RemoveAllListeners();
    engine::Ref<ui_LinePlayer> self(this);
    const Result line = r;
    ButtonFocus->onClick.AddListener([self, line, aggregateBy] {
      if (!self) return;
      const auto level = ParseScopeEntity(aggregateBy);
      if (!level) return;
      const auto id = line.GetId(*level);
      if (!id) return;  // the line holds no id for that level
      if (auto* panel = self->Owner()->GetComponentInParent<ui_PanelPerformance>(true))
        panel->SelectID(*id, *level, line.SubjectName);
    });
  }
}

void ui_LinePlayer::UpdateRankText(int rank, int maxRank, const std::string&) {
  if (TextRank) TextRank->SetText(GaugeTextFormat::RankText(rank, maxRank));
  if (!Cup) return;
  // A rank without a cup gives no index and hides the image; the size test below stops a short
  // CupsSprites from being read past its end.
  const auto cup = GaugeTextFormat::CupIndex(rank);
  Cup->Owner()->SetActive(cup.has_value());
  if (cup && *cup < static_cast<int>(CupsSprites.size())) Cup->color = CupsSprites[*cup];
}

void ui_LinePlayer::UpdateAvatar(const std::string& shortUrl) {
  DataHandler* data = DataHandler::Instance();
  if (ImageLogo && data && data->Url) ImageLogo->LoadImage(data->Url->mediaUrl + shortUrl);
}

// Criteria win over the ratio suffix: the total and minimum are added only when the gauge has no
// criteria, and the criteria text only when the result has a red objective. A gauge with criteria
// but no red objective shows the bare name.
void ui_LinePlayer::UpdateGaugeTitle(const std::string& name, const Result& r) {
  if (!TextTitle) return;
  std::string title = name;
  const bool ratio = GaugeTextFormat::IsRatioLine(r, gauge.get());
  const bool hasCriteria = gauge && !gauge->Criteria.empty();
  if (ratio && !hasCriteria) {
    TextTitle->wrap = false;
    // The minimum is rounded up before it is formatted, so 12.3 is shown as 13.
    title += " <size=80%>(" + FormatNumber(r.Total) + "/" +
             GaugeTextFormat::FormatDefault(std::ceil(r.MinTotalRel), Cul()) + ")";
  }
  if (hasCriteria) {
    TextTitle->wrap = true;
    if (r.ObjectiveRedRel)
      title += "\n<size=80%>" + gauge->GetCriteriaString(e_Rank, {r.Value, r.Value2, r.Value3, r.Value4},
                                                        {r.Total, r.Total2, r.Total3, r.Total4},
                                                        {r.MinTotalRel, r.MinTotalRel2, r.MinTotalRel3, r.MinTotalRel4},
                                                        *r.ObjectiveRedRel, r.NbRows);
  }
  TextTitle->SetText(title);
}

void ui_LinePlayer::UpdateDisplayValue(const Result& r) {
  figure = GaugeTextFormat::PlayerFigure(r, gauge.get(), e_Rank);
  if (!figure) {
    // No figure can be computed (unknown gauge, no red objective): none is shown.
    if (SliderValueLeft) SliderValueLeft->SetText("");
    if (SliderValueRight) SliderValueRight->SetText("");
    return;
  }
  engine::Ref<ui_LinePlayer> self(this);
  engine::tween::To<float>([] { return 0.f; },
                           [self](float v) {
                             if (self) self->SetDisplayValue(v);
                           },
                           *figure, 1.0)
      .BindTo(Owner());
}

void ui_LinePlayer::SetDisplayValue(float x) {
  // The text shows the real figure (250 reads 250); the bar alone is bounded.
  const double ratioMultiplier = gauge ? gauge->RatioMultiplier : 1;
  const std::string text = GaugeTextFormat::PlayerFigureText(x, e_Rank, ratioMultiplier, Cul());
  if (SliderValueLeft) SliderValueLeft->SetText(text);
  if (SliderValueRight) SliderValueRight->SetText(text);
}

void ui_LinePlayer::UpdateGaugeSlider(const Result&, float maxValue) {
  if (!Slider) return;
  Slider->SetMinValue(0);
  // A maximum that is NaN, infinite, zero or negative becomes 0, so the slider gets a finite
  // range.
  Slider->SetMaxValue(std::isfinite(maxValue) && maxValue > 0 ? maxValue : 0);
  const float end = figure.value_or(0);
  // No figure and a figure of 0 are handled alike: the bar is set at once, without a tween, which
  // also picks the visible text.
  if (end == 0) {
    SetSliderAmountValue(0);
    return;
  }
  engine::Ref<ui_LinePlayer> self(this);
  engine::tween::To<float>([self] { return self ? self->sliderAmountValue : 0.f; },
                           [self](float v) {
                             if (self) self->SetSliderAmountValue(v);
                           },
                           end, 1.0)
      .SetEase(engine::tween::Ease::InOutCirc)
      .OnComplete([self] {
        if (!self || !self->Slider || !self->Slider->handleRect) return;
        engine::ui::Transform* h = self->Slider->handleRect.Get();
        // Only x is bounded, from 0.1 to 1: a handle anchored at 0.03 moves to 0.1 and one at 0.5
        // stays.
        auto clampX = [](engine::ui::Vector2 v) { return engine::ui::Vector2{std::clamp(v.x, 0.1f, 1.f), v.y}; };
        h->SetAnchors(clampX(h->AnchorMin()), clampX(h->AnchorMax()));
      })
      .BindTo(Owner());
}

void ui_LinePlayer::SetSliderAmountValue(float v) {
  // A NaN would fail both comparisons below and disable both texts, so it counts as 0.
  if (std::isnan(v)) v = 0;
  if (Slider) Slider->SetValue(v);
  // The middle of the bar decides which text is seen: with a maximum of 200, 150 enables the left
  // text, and 60 or exactly 100 the right one.
  const float half = Slider ? Slider->MaxValue() / 2 : 0;
  if (SliderValueLeft) SliderValueLeft->SetEnabled(v > half);
  if (SliderValueRight) SliderValueRight->SetEnabled(v <= half);
}

// An empty change text clears the label and hides the badge.
void ui_LinePlayer::UpdateDiffValue(int prevRank, int rank, std::optional<double> prevValue) {
  if (!TextValueDiff) return;
  const ChangeText c = GaugeTextFormat::RankDiff(prevRank, rank, prevValue);
  TextValueDiff->SetText(c.text);
  TextValueDiff->color = c.color;
  if (DiffBadge) DiffBadge->SetActive(!c.text.empty());
}
