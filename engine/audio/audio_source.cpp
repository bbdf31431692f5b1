/*
 * Keeps one main voice and a list of one-shot voices, and passes their ids to the backend, which
 * does the playing. A backend given to the source must outlive it, since the destructor calls Stop
 * on it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

namespace engine::audio {

AudioSource::~AudioSource() { Stop(); }

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (voice_) Backend().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
  if (voice_) Backend().Stop(voice_);
  // Cleared before the clip check, so a source without a clip keeps no stale id.
  voice_ = 0;
  if (!clip_) return;
  voice_ = Backend().Play({clip_, loop_, volume_, false});
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip) return;
  AudioBackend& b = Backend();
  // Ended one-shots are dropped here, which keeps the list short between Stops.
  std::erase_if(oneShots_, [&](VoiceId v) { return !b.IsPlaying(v); });
  if (VoiceId v = b.Play({clip, false, std::clamp(volume_ * volumeScale, 0.0f, 1.0f), true})) oneShots_.push_back(v);
}

void AudioSource::Stop() {
  AudioBackend& b = Backend();
  if (voice_) b.Stop(voice_);
  voice_ = 0;
  for (VoiceId v : oneShots_) b.Stop(v);
  oneShots_.clear();
}

bool AudioSource::IsPlaying() const {
  AudioBackend& b = Backend();
  if (voice_ && b.IsPlaying(voice_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [&](VoiceId v) { return b.IsPlaying(v); });
}

}  // namespace engine::audio
