/*
 * Spins one reel by moving a single transform, with the pictures as its passengers. StartRotation
 * tweens the strip from rest once, and that tween's completion starts an endless loop tween.
 * StopWheelWithResult stores the prize picture and starts the StopWheel task, which watches the
 * loop tween's count and then calls Land. The landing tween's completion clears the flags and
 * fires the callback handed to StartRotation. These scrolls share one rest position, read once,
 * and the strip is put back there before a loop or a landing begins.
 */
#include "client/games/ui_fortune_wheel.h"

#include <algorithm>
#include <utility>

#include "client/ui/sound_settings.h"
#include "client/ui/sounds_player.h"
#include "engine/core/random.h"
#include "engine/ui/ui_tweens.h"

// Copies the configuration alone. Tweens, flags, callback, stop task and rest position start
// fresh, and the copy makes its own audio source, so two reels never share a running spin. The
// parameters object stays shared.
ui_FortuneWheel::ui_FortuneWheel(const ui_FortuneWheel& o)
    : engine::Component(o),
      wheelRectTransform(o.wheelRectTransform),
      wheelImages(o.wheelImages),
      rewardSprite(o.rewardSprite),
      globalDelay(o.globalDelay),
      parameters(o.parameters) {}

// Null when the strip has fewer than eight pictures or the slot is empty, so callers must check.
engine::ui::Image* ui_FortuneWheel::middleImage() const {
  return static_cast<int>(wheelImages.size()) > MIDDLE_INDEX ? wheelImages[MIDDLE_INDEX].Get() : nullptr;
}

void ui_FortuneWheel::OnStart() { TakeRest(); }

void ui_FortuneWheel::TakeRest() {
  // The rest position is read once, because a later read could catch the strip in mid-scroll.
  // Filling or spinning may come before OnStart, which is why those paths ask for it too.
  if (restTaken || !wheelRectTransform) return;
  oldAnchorPosY = wheelRectTransform->AnchoredPosition();
  restTaken = true;
}

void ui_FortuneWheel::PutAtRest() {
  TakeRest();
  if (wheelRectTransform) wheelRectTransform->SetAnchoredPosition(oldAnchorPosY);
}

void ui_FortuneWheel::Fill(const engine::media::Sprite& sprite) {
  PutAtRest();
  for (auto& image : wheelImages)
    if (image) image->sprite = sprite, image->SetColor(image->GetColor());
}

void ui_FortuneWheel::GenerateRandomWheel(const std::vector<engine::media::Sprite>& _rewardSprites) {
  // A strip of fewer than five pictures is left untouched. An empty list passes this test, so that
  // the strip still returns to rest below.
  if (!_rewardSprites.empty() && wheelImages.size() < 5) return;
  PutAtRest();
  if (_rewardSprites.empty()) return;
  // A shuffled copy: a random signed 32-bit key each, sorted by key.
  std::vector<std::pair<int64_t, size_t>> keyed;
  auto& random = engine::Random::Shared();
  for (size_t i = 0; i < _rewardSprites.size(); ++i) keyed.emplace_back(random.Range64(INT32_MIN, INT64_C(2147483648)), i);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < wheelImages.size(); ++i) {
    auto& image = wheelImages[i];
    if (!image) continue;
    // The first pictures use up the shuffled list, the rest are independent draws. With 3 prizes
    // and 8 pictures, pictures 0 to 2 show each prize once, while 3 to 7, the middle one included,
    // may repeat.
    const size_t pick = i < keyed.size() ? keyed[i].second
                                         : keyed[random.Range(0, static_cast<int>(keyed.size()))].second;
    image->sprite = _rewardSprites[pick];
    image->SetColor(image->GetColor());
  }
}

void ui_FortuneWheel::StartRotation(std::function<void()> _onRotationFinished) {
  // Earlier tweens are ended first, or two of them would pull the same strip.
  if (startRotationTween) startRotationTween.Kill();
  if (loopRotationTween) loopRotationTween.Kill();
  if (landTween) landTween.Kill();
  startRotationTween = {};
  loopRotationTween = {};
  onFinished = std::move(_onRotationFinished);
  spinning = true;
  landing = false;
  TakeRest();
  if (!wheelRectTransform) return;
  const auto& p = *parameters;
  const engine::ui::Vector2 end{oldAnchorPosY.x, p.YOffset};
  engine::Ref<ui_FortuneWheel> self(this);
  startRotationTween = engine::tween::AnchorPosTo(wheelRectTransform, end, p.LoopDuration)
                           .SetDelay(globalDelay)
                           .SetEase(p.StartEase)
                           .OnComplete([self, end] {
                             if (!self) return;
                             self->startRotationTween = {};
                             const auto& p = *self->parameters;
                             self->audioSource->SetClip(p.soundWheelRotation);
                             self->audioSource->SetLoop(true);
                             auto* settings = SoundSettings::Find();
                             if (p.soundWheelRotation && (!settings || settings->IsSoundsOn())) self->audioSource->Play();
                             // The start scroll ended at YOffset. Without going back to rest, the
                             // loop tween would begin at its own target and the strip would stand
                             // still.
                             self->PutAtRest();
                             // Loops until the reel is told to land (never by themselves: an
                             // outcome that comes late must still stop a looping reel).
                             self->loopRotationTween = engine::tween::AnchorPosTo(self->wheelRectTransform, end, p.LoopDuration)
                                                           .SetEase(p.LoopEase)
                                                           .SetLoops(-1, engine::tween::LoopType::Restart);
                           });
}

void ui_FortuneWheel::StopWheelWithResult(const engine::media::Sprite& _rewardSprite) {
  rewardSprite = _rewardSprite;
  if (stopTask.Running()) StopTask(stopTask);
  stopTask = StartTask(StopWheel());
}

engine::FrameTask ui_FortuneWheel::StopWheel() {
  // The same delay as at the start, so reels with staggered delays also stop staggered.
  co_await engine::Seconds(globalDelay);
  // The loop tween is empty during the start scroll, so an early result waits here. A reel that is
  // not spinning ends the wait too, and leaves below without landing.
  auto looping = [this] { return static_cast<bool>(loopRotationTween) || !spinning; };
  co_await engine::Until(looping);
  if (!spinning) co_return;
  // Loops are counted from this moment: with MinLoopNumbers at 3 and 5 loops already done, the
  // reel lands once 8 are complete.
  const int start = loopRotationTween.CompletedLoops();
  const int minLoops = parameters->MinLoopNumbers;
  auto enough = [this, start, minLoops] { return loopRotationTween.CompletedLoops() >= start + minLoops; };
  co_await engine::Until(enough);
  Land();
}

void ui_FortuneWheel::Land() {
  if (loopRotationTween) loopRotationTween.Kill();
  loopRotationTween = {};
  // Back at rest, picture 7 is on the pay line, so picture 1 can be changed before it scrolls in.
  // The landing covers the usual distance in twice the time.
  PutAtRest();
  landing = true;
  if (wheelImages.size() > 1 && wheelImages[1]) {
    wheelImages[1]->sprite = rewardSprite;
    wheelImages[1]->SetColor(wheelImages[1]->GetColor());
  }
  const auto& p = *parameters;
  engine::Ref<ui_FortuneWheel> self(this);
  landTween = engine::tween::AnchorPosTo(wheelRectTransform, {oldAnchorPosY.x, p.YOffset}, 2 * p.LoopDuration)
                  .SetEase(p.EndEase)
                  .OnComplete([self] {
                    if (!self) return;
                    self->spinning = false;
                    self->landing = false;
                    // The callback is moved out before it runs, because it may start a new
                    // rotation, whose own callback must not be cleared afterwards. It may also
                    // destroy this reel, hence the second check of self.
                    auto done = std::move(self->onFinished);
                    self->onFinished = nullptr;
                    if (done) done();
                    if (!self) return;
                    self->audioSource->Stop();
                    const auto& clip = self->parameters->soundWheelStop;
                    if (clip)
                      if (auto* sounds = SoundsPlayer::Instance()) sounds->PlaySound(clip);
                  });
}
