#pragma once
// The gauge lines: ui_LineGauge (all-gauges view), ui_LineGaugeRanking (home placement),
// ui_LineRankingSoft (home rank lines), the objective coin ui_ToggleCoin and the marker
// component ui_GaugeDiamonds.
//
// Rules:
// - Bars animate over 1 s with an in-out circular easing; ui_LineGauge always from 0,
//   ui_LineGaugeRanking from where its bar is.
// - A line whose gauge is unknown logs an error and hides itself.
// - A line missing a threshold it needs (a slider threshold, a coin threshold, a bar
//   maximum of 0) stops drawing there: no figure is shown, nothing is divided by zero.
#include <memory>
#include <string>
#include <vector>

#include "client/data/gauge.h"
#include "client/performance/performance_enums.h"
#include "client/performance/result.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

class ui_ToggleCoin : public engine::Component {
  ENGINE_COMPONENT(ui_ToggleCoin)
 public:
  engine::Ref<engine::ui::Toggle> Toggle;
  engine::Ref<engine::ui::Image> ImageToggle;
  engine::Ref<engine::ui::Text> TextToggle;
  engine::Ref<engine::ui::Text> multiplier;
  float Delay = 0;

  const std::string& ScoreAmount() const { return scoreAmount; }
  void SetScoreAmount(const std::string& v);
  void SetMultiplier(e_Periodicity _ePeriodicity, const Gauge& _gauge);
  // A reached coin's graphic gets a punch of its scale.
  void Animation();
  int punches = 0;  // how many punches were played (for tests)

 protected:
  void OnActivate() override;

 private:
  engine::FrameTask AnimateLater();
  std::string scoreAmount;
};

class ui_GaugeDiamonds : public engine::Component {
  ENGINE_COMPONENT(ui_GaugeDiamonds)
 public:
  engine::Ref<engine::ui::Transform> diamondsContainer;
  std::vector<engine::Ref<engine::ui::Transform>> diamonds;
  void UpdateDiamond(int _id, float _gaugeTotal, float _diamonObjective);
};

class ui_LineGauge : public engine::Component {
  ENGINE_COMPONENT(ui_LineGauge)
 public:
  engine::Ref<engine::ui::Text> TextGaugeName;
  engine::Ref<engine::ui::Text> TextGaugeRatio;
  engine::Ref<engine::ui::Text> TextGaugeValue;
  engine::Ref<engine::ui::Text> TextValueDiff;
  engine::Ref<engine::ui::Text> TextGaugeDesc;
  engine::Ref<engine::ui::Slider> Slider;
  std::vector<engine::ui::Color> SpriteSliderColors;  // fill looks by e_GaugeColor
  engine::Ref<engine::ui::Image> ImageSlider;
  engine::Ref<engine::SceneObject> CoinsPanel;
  std::vector<engine::Ref<ui_ToggleCoin>> ToggleCoins;
  engine::Ref<ui_GaugeDiamonds> gaugeDiamonds;
  engine::Ref<engine::ui::Button> GaugeButton;

  void UpdateAll(const Result& _result, std::shared_ptr<Gauge> _gauge, e_GaugeColor _eGaugeColor,
                 e_Periodicity _eCurrentPeriodicity, e_ScopeEntity _eScopeEntity);
  // Each step returns false when the line cannot go on (a threshold is missing).
  bool UpdateCoins(const Result& _result, const Gauge& _gauge, e_Periodicity _ePeriodicity, e_ScopeEntity _entity);
  bool UpdateGaugeSlider(const Result& _result);
  void UpdateValueDiff(const Result& _result);
  void UpdateGaugeColor(e_GaugeColor _eGaugeColor);
  void DisplayMoreInfos();

  float SliderAmountValue() const { return sliderAmountValue; }
  void SetSliderAmountValue(float v);
  const std::shared_ptr<Gauge>& GetGauge() const { return gauge; }
  bool IsRatio() const { return isRatio; }

 private:
  engine::FrameTask UpdateSlider();
  void ClampHandle(float lo);
  std::shared_ptr<Gauge> gauge;
  float sliderAmountValue = 0;
  bool isRatio = false;
};

class ui_LineGaugeRanking : public engine::Component {
  ENGINE_COMPONENT(ui_LineGaugeRanking)
 public:
  engine::Ref<engine::ui::Text> TextGaugeName;
  engine::Ref<engine::ui::Text> TextGaugeValue;
  engine::Ref<engine::ui::Slider> Slider;

  void UpdateAll(const Result& _result, std::shared_ptr<Gauge> _gauge, e_GaugeColor _eGaugeColor,
                 e_Periodicity _eCurrentPeriodicity, e_ScopeEntity _eScopeEntity);
  bool UpdateGaugeSlider(const Result& _result);
  void DisplayMoreInfos();
  float SliderAmountValue() const { return Slider ? Slider->Value() : 0; }
  void SetSliderAmountValue(float v);
  const std::shared_ptr<Gauge>& GetGauge() const { return gauge; }
  float maxValue = 0;

 private:
  std::shared_ptr<Gauge> gauge;
  bool isRatio = false;
};

class ui_LineRankingSoft : public engine::Component {
  ENGINE_COMPONENT(ui_LineRankingSoft)
 public:
  engine::Ref<engine::ui::Slider> Slider;
  engine::Ref<engine::ui::Text> TextValue;
  std::shared_ptr<Gauge> gauge;  // the gauge of the last result (read by the home panel)

  void UpdateAll(const Result& _result);
  void UpdateGaugeSlider(int _value, int _maxValue);
  float SliderAmountValue() const { return Slider ? Slider->Value() : 0; }
  void SetSliderAmountValue(float v) {
    if (Slider) Slider->SetValue(v);
  }

 private:
  int _maxValue = 0, _value = 0;
};

// Shows a gauge's short description and description in the Ok popup.
void DisplayGaugeInfos(const Gauge* gauge);
