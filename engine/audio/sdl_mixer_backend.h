#pragma once
// Output through SDL2_mixer: 44.1 kHz stereo, 32 channels. A clip is decoded
// (Mix_LoadWAV_RW) at its first play and cached while the clip lives.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace engine::audio {

class SdlMixerBackend final : public AudioBackend {
 public:
  // Null + reason when SDL audio or the device cannot be opened (honours SDL_AUDIODRIVER).
  static std::unique_ptr<SdlMixerBackend> Open(std::string* error = nullptr);
  ~SdlMixerBackend() override;

  const char* Name() const override { return "sdl_mixer"; }
  VoiceId Play(const PlayRequest& request) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;
  void StopAll() override;

 private:
  SdlMixerBackend() = default;
  Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip);
  int ChannelOf(VoiceId voice) const;

  struct Cached {
    std::weak_ptr<AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
  };
  std::map<const AudioClip*, Cached> chunks_;
  std::map<int, VoiceId> channelVoice_;  // what each mixer channel plays
};

}  // namespace engine::audio
