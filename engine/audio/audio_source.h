#pragma once
// AudioSource: plays clips on a backend (Audio::Backend() unless one is given).
//   Play()          starts the source's clip from the start (a sound from an
//                   earlier Play of this source stops first); loops when Loop()
//   PlayOneShot(c)  plays c once on top, never looped, not stopped by Play
//   Stop()          stops the Play sound and every one-shot of this source
//   IsPlaying()     true while the Play sound or a one-shot plays (on the silent
//                   backend: until the clip's length has passed on the engine clock)
// Destroying a source stops its sounds. Main loop only.
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine::audio {

class AudioSource {
 public:
  explicit AudioSource(AudioBackend* backend = nullptr) : backend_(backend) {}
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool Loop() const { return loop_; }
  // 0..1; applies at once to the Play sound.
  void SetVolume(float volume);
  float Volume() const { return volume_; }

  void Play();
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
  void Stop();
  bool IsPlaying() const;

 private:
  AudioBackend& Backend() const { return backend_ ? *backend_ : Audio::Backend(); }

  AudioBackend* backend_;
  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  VoiceId voice_ = 0;
  std::vector<VoiceId> oneShots_;
};

}  // namespace engine::audio
