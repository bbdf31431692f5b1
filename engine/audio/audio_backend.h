#pragma once
// The mixer behind AudioSource. Three backends:
//   SdlMixerBackend  real output through SDL2_mixer (sdl_mixer_backend.h)
//   SilentBackend    no device: plays nothing, but IsPlaying follows the clip's
//                    length on the engine clock (engine::Time::time(), manual in
//                    tests), and a looped voice plays until stopped
//   RecordingBackend a SilentBackend that also records every call, for tests
// OpenDefaultBackend() picks SDL_mixer when a device opens, else the silent one.
// Main loop only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::audio {

// Identifies one playing sound; 0 is "none". Never reused within a process.
using VoiceId = int64_t;

struct PlayRequest {
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  float volume = 1.0f;   // 0..1
  bool oneShot = false;  // AudioSource::PlayOneShot (informational for recording)
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  // 0 when the clip cannot be played (none, undecodable, no free channel).
  virtual VoiceId Play(const PlayRequest& request) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void StopAll() = 0;

 protected:
  static VoiceId NextVoiceId();
};

class SilentBackend : public AudioBackend {
 public:
  using ClockFn = std::function<double()>;
  // clock: seconds; defaults to engine::Time::time().
  explicit SilentBackend(ClockFn clock = {});
  const char* Name() const override { return "silent"; }
  VoiceId Play(const PlayRequest& request) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;
  void StopAll() override;
  double Now() const { return clock_(); }

 private:
  struct Voice {
    double start = 0;
    double length = 0;
    bool loop = false;
  };
  ClockFn clock_;
  std::map<VoiceId, Voice> voices_;
};

struct AudioEvent {
  enum class Kind { Play, Stop, SetVolume, StopAll };
  Kind kind = Kind::Play;
  VoiceId voice = 0;
  std::string clip;  // clip name (Play), or the stopped voice's clip name
  double time = 0;   // on the backend's clock
  bool loop = false;
  bool oneShot = false;
  float volume = 1.0f;
};

class RecordingBackend final : public SilentBackend {
 public:
  explicit RecordingBackend(ClockFn clock = {}) : SilentBackend(std::move(clock)) {}
  const char* Name() const override { return "recording"; }
  VoiceId Play(const PlayRequest& request) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void StopAll() override;

  const std::vector<AudioEvent>& Events() const { return events_; }
  // Plays (one-shots included) of the named clip.
  int PlayCount(const std::string& clip) const;
  void Clear() { events_.clear(); }

 private:
  std::map<VoiceId, std::string> names_;
  std::vector<AudioEvent> events_;
};

// SDL_mixer when an output device opens, otherwise SilentBackend (with a warning
// naming the reason). Never fails, never crashes.
std::unique_ptr<AudioBackend> OpenDefaultBackend();

// The backend AudioSources use when none is given: a SilentBackend until SetBackend.
class Audio {
 public:
  static AudioBackend& Backend();
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
};

}  // namespace engine::audio
