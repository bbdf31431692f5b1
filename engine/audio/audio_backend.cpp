/*
 * Tracks playing sounds by voice id without a device, logs calls for tests, and holds the
 * process-wide current backend. Play hands out an id that the later calls take; the silent table
 * works out from start time and length whether that voice still sounds. The recording variant runs
 * the silent behaviour first, then adds an event. Ids come from one shared counter, so an id kept
 * across SetBackend cannot name a voice of the new backend.
 */
#include "engine/audio/audio_backend.h"

#include <algorithm>

#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine::audio {

VoiceId AudioBackend::NextVoiceId() {
  static VoiceId next = 1;
  return next++;
}

SilentBackend::SilentBackend(ClockFn clock) : clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return Time::time(); };
}

VoiceId SilentBackend::Play(const PlayRequest& request) {
  if (!request.clip) return 0;
  // Forget finished voices so the table stays small.
  double now = clock_();
  // The reverse of the test in IsPlaying: a 2 s clip started at 10 s plays at 11.9 and is over at
  // 12.0. Looped voices stay until stopped.
  std::erase_if(voices_, [&](const auto& kv) { return !kv.second.loop && now - kv.second.start >= kv.second.length; });
  VoiceId id = NextVoiceId();
  voices_[id] = {now, request.clip->Length(), request.loop};
  return id;
}

void SilentBackend::Stop(VoiceId voice) { voices_.erase(voice); }

bool SilentBackend::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  return it->second.loop || clock_() - it->second.start < it->second.length;
}

void SilentBackend::SetVolume(VoiceId, float) {}
void SilentBackend::StopAll() { voices_.clear(); }

VoiceId RecordingBackend::Play(const PlayRequest& request) {
  VoiceId id = SilentBackend::Play(request);
  // A refused request leaves no event, so PlayCount counts started sounds only.
  if (!id) return 0;
  names_[id] = request.clip->Name();
  events_.push_back({AudioEvent::Kind::Play, id, request.clip->Name(), Now(), request.loop, request.oneShot,
                     request.volume});
  return id;
}

void RecordingBackend::Stop(VoiceId voice) {
  SilentBackend::Stop(voice);
  // The name outlives the sound's natural end, so the first Stop of a finished voice is still
  // logged; a second one is not.
  auto it = names_.find(voice);
  if (it == names_.end()) return;
  events_.push_back({AudioEvent::Kind::Stop, voice, it->second, Now(), false, false, 0});
  names_.erase(it);
}

void RecordingBackend::SetVolume(VoiceId voice, float volume) {
  auto it = names_.find(voice);
  if (it != names_.end()) events_.push_back({AudioEvent::Kind::SetVolume, voice, it->second, Now(), false, false, volume});
}

void RecordingBackend::StopAll() {
  SilentBackend::StopAll();
  names_.clear();
  events_.push_back({AudioEvent::Kind::StopAll, 0, {}, Now(), false, false, 0});
}

int RecordingBackend::PlayCount(const std::string& clip) const {
  return int(std::count_if(events_.begin(), events_.end(),
                           [&](const AudioEvent& e) { return e.kind == AudioEvent::Kind::Play && e.clip == clip; }));
}

std::unique_ptr<AudioBackend> OpenDefaultBackend() {
  std::string error;
  if (auto sdl = SdlMixerBackend::Open(&error)) return sdl;
  Log::Warning("audio: no output device (" + error + "), sounds are silent");
  return std::make_unique<SilentBackend>();
}

namespace {
std::unique_ptr<AudioBackend>& Current() {
  static std::unique_ptr<AudioBackend> backend;
  return backend;
}
}  // namespace

AudioBackend& Audio::Backend() {
  auto& b = Current();
  if (!b) b = std::make_unique<SilentBackend>();
  return *b;
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  // Silences the old backend before it is destroyed; references taken from Backend() end here.
  // After a null backend, the next Backend() call creates a silent one.
  if (Current()) Current()->StopAll();
  Current() = std::move(backend);
}

}  // namespace engine::audio
