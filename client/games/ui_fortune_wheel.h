#pragma once
// ui_FortuneWheel: one reel of the fortune wheel, a vertical strip of pictures that scrolls
// behind the pay line. At rest picture MIDDLE_INDEX is on the pay line; with the strip's
// anchored y at parameters.YOffset, picture 1 is.
//
// Rules:
// - StartRotation: after globalDelay the start scroll (LoopDuration), then loops of the same
//   scroll until StopWheel lands the reel; the rotation sound plays from the first loop
//   while the user's sounds are on.
// - StopWheel (frame task): globalDelay, then the loop must have begun, then MinLoopNumbers
//   more completed loops; the landing puts rewardSprite into picture 1 and scrolls in
//   2 x LoopDuration; then the callback, the rotation sound stops, the stop sound plays.
// - Nothing is created or destroyed while spinning: the strip moves as a whole and only
//   picture 1 changes, at the start of the landing.
#include <functional>
#include <memory>
#include <vector>

#include "client/games/games_config.h"
#include "engine/audio/audio_source.h"
#include "engine/core/frame_task.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/transform.h"

class ui_FortuneWheel : public engine::Component {
  ENGINE_COMPONENT(ui_FortuneWheel)
 public:
  static constexpr int MIDDLE_INDEX = 7;

  engine::Ref<engine::ui::Transform> wheelRectTransform;
  std::vector<engine::Ref<engine::ui::Image>> wheelImages;  // strip order, at least 8
  std::unique_ptr<engine::audio::AudioSource> audioSource = std::make_unique<engine::audio::AudioSource>();
  engine::media::Sprite rewardSprite;
  float globalDelay = 0;
  std::shared_ptr<const FortuneWheelParameters> parameters = std::make_shared<FortuneWheelParameters>();

  engine::tween::Tween startRotationTween;
  engine::tween::Tween loopRotationTween;
  engine::ui::Vector2 oldAnchorPosY;

  ui_FortuneWheel() = default;
  ui_FortuneWheel(const ui_FortuneWheel& o);

  engine::ui::Image* middleImage() const;
  void GenerateRandomWheel(const std::vector<engine::media::Sprite>& _rewardSprites);
  void StartRotation(std::function<void()> _onRotationFinished);
  void StopWheelWithResult(const engine::media::Sprite& _rewardSprite);
  engine::FrameTask StopWheel();
  // Every picture of the strip shows this one (the reels without enough prizes).
  void Fill(const engine::media::Sprite& sprite);

  bool IsSpinning() const { return spinning; }
  bool IsLanding() const { return landing; }
  int CompletedLoops() const { return loopRotationTween ? loopRotationTween.CompletedLoops() : 0; }

 protected:
  void OnStart() override;

 private:
  void TakeRest();
  void PutAtRest();
  void Land();
  bool restTaken = false;
  bool spinning = false;
  bool landing = false;
  engine::tween::Tween landTween;
  std::function<void()> onFinished;
  engine::TaskHandle stopTask;
};
