/*
 * Plays clips through SDL_mixer: Play decodes a clip into a cached chunk, starts it on a free
 * channel and records which voice id owns that channel. Stop, IsPlaying and SetVolume look the
 * channel up by id. The cache does not keep clips alive; chunks of dead clips are freed during a
 * later Play.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine::audio {

namespace {
constexpr int kChannels = 32;
// MIX_MAX_VOLUME is 128, so 0.5 becomes 64.
int ToMixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    if (error) *error = std::string("SDL_mixer: ") + Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend());
}

SdlMixerBackend::~SdlMixerBackend() {
  // Order matters: channels stop before their chunks are freed, and chunks are freed before the
  // device closes.
  Mix_HaltChannel(-1);
  for (auto& [key, cached] : chunks_) Mix_FreeChunk(cached.chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerBackend::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
  // Free chunks of clips that are gone, unless a channel still plays them.
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    bool inUse = false;
    // Mix_GetChunk still names the last chunk of an idle channel, so Mix_Playing is asked as well.
    for (int c = 0; c < kChannels && !inUse; ++c) inUse = Mix_Playing(c) && Mix_GetChunk(c) == it->second.chunk;
    if (it->second.clip.expired() && !inUse) {
      Mix_FreeChunk(it->second.chunk);
      it = chunks_.erase(it);
    } else {
      ++it;
    }
  }
  auto it = chunks_.find(clip.get());
  // The key is a raw address that a new clip may reuse, so a hit counts only while its own clip is
  // alive.
  if (it != chunks_.end() && !it->second.clip.expired()) return it->second.chunk;
  const auto& body = clip->Body();
  SDL_RWops* rw = SDL_RWFromConstMem(body.data(), int(body.size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    Log::Warning("audio: cannot decode clip \"" + clip->Name() + "\" (" + Mix_GetError() + ")");
    return nullptr;
  }
  chunks_[clip.get()] = {clip, chunk};
  return chunk;
}

VoiceId SdlMixerBackend::Play(const PlayRequest& request) {
  if (!request.clip) return 0;
  Mix_Chunk* chunk = ChunkFor(request.clip);
  if (!chunk) return 0;
  int channel = Mix_PlayChannel(-1, chunk, request.loop ? -1 : 0);
  if (channel < 0) return 0;
  // Set after the start because the mixer picks the channel, which still has the volume of its
  // previous sound.
  Mix_Volume(channel, ToMixVolume(request.volume));
  VoiceId id = NextVoiceId();
  // Replaces a finished voice's entry: if voice 5 ended on channel 3 and voice 9 takes it, Stop(5)
  // finds no channel and leaves 9 playing.
  channelVoice_[channel] = id;
  return id;
}

int SdlMixerBackend::ChannelOf(VoiceId voice) const {
  for (auto& [channel, v] : channelVoice_) {
    if (v == voice) return channel;
  }
  return -1;
}

void SdlMixerBackend::Stop(VoiceId voice) {
  int channel = ChannelOf(voice);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  channelVoice_.erase(channel);
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
  int channel = ChannelOf(voice);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerBackend::SetVolume(VoiceId voice, float volume) {
  int channel = ChannelOf(voice);
  if (channel >= 0) Mix_Volume(channel, ToMixVolume(volume));
}

void SdlMixerBackend::StopAll() {
  Mix_HaltChannel(-1);
  channelVoice_.clear();
}

}  // namespace engine::audio
