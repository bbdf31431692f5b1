#pragma once
// One line of the ranking view: a ranked player, team, unit or centre on one gauge.
//
// Rules:
// - The figure's text shows the real value; only the bar is bounded by the panel's maximum.
// - The profile button shows only on lines that are players: a team, unit or centre line
//   never opens the player who happens to share that entity's id.
// - The focus button asks the performance panel above the line to focus the subject; a
//   line holding no id for the ranking's level does nothing.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/data/gauge.h"
#include "client/performance/performance_enums.h"
#include "client/media/ui_loading_image.h"
#include "client/performance/ui_popup_profile.h"
#include "engine/ui/image.h"
#include "client/performance/result.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

class ui_LinePlayer : public engine::Component {
  ENGINE_COMPONENT(ui_LinePlayer)
 public:
  engine::Ref<engine::ui::Image> PanelImage;
  engine::ui::Color GoldPanelSprite = engine::ui::Color::FromBytes(0xFF, 0xF3, 0xD1);  // the gold look
  engine::Ref<ui_LoadingImage> ImageLogo;
  engine::Ref<engine::ui::Button> ButtonProfile;
  engine::Ref<engine::ui::Button> ButtonFocus;
  engine::Ref<engine::ui::Image> Cup;
  std::vector<engine::ui::Color> CupsSprites;  // ranks 1, 2, 3
  engine::Ref<engine::ui::Slider> Slider;
  engine::Ref<engine::ui::Text> SliderValueRight;
  engine::Ref<engine::ui::Text> SliderValueLeft;
  engine::Ref<engine::ui::Text> TextTitle;
  engine::Ref<engine::ui::Text> TextRank;
  engine::Ref<engine::ui::Text> TextValueDiff;
  engine::Ref<engine::SceneObject> DiffBadge;  // optional: the change's badge, hidden without a change

  bool IsGold = false;

  void UpdateAll(const Result& _result, float _maxValue, e_PrimarySecondaryRank _rank, const std::string& _aggregateBy,
                 engine::Ref<ui_PopupProfile> _popupProfile);
  void UpdateRankText(int _rank, int _maxRank, const std::string& _prizeUrl = "");
  void UpdateAvatar(const std::string& _shortSpriteUrl);
  void UpdateGaugeTitle(const std::string& _gaugeName, const Result& _result);
  void UpdateDisplayValue(const Result& _result);
  void UpdateGaugeSlider(const Result& _result, float _maxValue);
  void UpdateDiffValue(int _prevRank, int _currentRank, std::optional<double> prevValue);
  void SetSliderAmountValue(float v);
  void SetDisplayValue(float x);
  static std::string FormatNumber(double n);

  const std::shared_ptr<Gauge>& GetGauge() const { return gauge; }
  // The figure the line reaches (none when it cannot be computed).
  std::optional<float> Figure() const { return figure; }

 private:
  std::shared_ptr<Gauge> gauge;
  e_PrimarySecondaryRank e_Rank = e_PrimarySecondaryRank::Value;
  std::optional<float> figure;
  float sliderAmountValue = 0;
};
