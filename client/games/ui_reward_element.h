#pragma once
// ui_RewardElement: one reward line: "5 name", or "2 à 5 name" when the quantities differ,
// with the picture in each of its images when one is given.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/media/sprite.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class ui_RewardElement : public engine::Component {
  ENGINE_COMPONENT(ui_RewardElement)
 public:
  std::vector<engine::Ref<engine::ui::Image>> rewardImages;
  engine::Ref<engine::ui::Text> rewardText;

  void Initialize(const std::string& _name, int64_t _quantityMin, int64_t _quantityMax,
                  const engine::media::Sprite* _Sprite);
};
