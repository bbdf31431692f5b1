/*
 * Plays one randomly chosen clip; a missing source, empty list or null entry plays nothing.
 */
#include "client/ui/play_random_sound.h"

#include "engine/core/random.h"

void PlayRandomSound::PlayRandomClip() {
  if (!Audio || Clips.empty()) return;
  int i = engine::Random::Shared().Range(0, static_cast<int>(Clips.size()));
  if (Clips[i]) Audio->PlayOneShot(Clips[i]);
}
