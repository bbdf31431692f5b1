/*
 * Writes one reward line, a single quantity or a range, and puts its picture in the linked images.
 */
#include "client/games/ui_reward_element.h"

void ui_RewardElement::Initialize(const std::string& _name, int64_t _quantityMin, int64_t _quantityMax,
                                  const engine::media::Sprite* _Sprite) {
  if (rewardText) {
    rewardText->SetText(_quantityMin == _quantityMax
                            ? std::to_string(_quantityMax) + " " + _name
                            : std::to_string(_quantityMin) + " à " + std::to_string(_quantityMax) + " " + _name);
  }
  // Without a picture the images keep what they showed before; the text is already updated.
  if (!_Sprite) return;
  for (auto& image : rewardImages)
    if (image) {
      image->SetSprite(*_Sprite);
      image->SetColor(image->GetColor());
    }
}
