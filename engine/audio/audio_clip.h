#pragma once
// AudioClip: a sound body (WAV or Ogg Vorbis) with its name and length. The
// body is kept encoded; each backend decodes it when it first plays it (the
// SDL_mixer backend through Mix_LoadWAV_RW). The length is read from the
// headers here, so clips load and report their length without an audio device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

class AudioClip {
 public:
  // Null + reason when the body is neither a well-formed WAV nor an Ogg Vorbis stream.
  static std::shared_ptr<AudioClip> LoadMemory(std::string name, std::vector<uint8_t> body,
                                               std::string* error = nullptr);
  // Name defaults to the file name without folder and extension.
  static std::shared_ptr<AudioClip> LoadFile(const std::string& path, std::string* error = nullptr,
                                             std::string name = {});
  // 16-bit PCM samples, interleaved by channel (stored as a WAV body).
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int frequency, int channels,
                                                const std::vector<int16_t>& samples);

  const std::string& Name() const { return name_; }
  double Length() const { return length_; }  // seconds
  int Frequency() const { return frequency_; }
  int Channels() const { return channels_; }
  const std::vector<uint8_t>& Body() const { return body_; }
  bool IsOgg() const { return ogg_; }

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;
  // Clips alive in the process and the bytes of their bodies (thread-safe counters).
  static size_t LiveCount();
  static size_t LiveBytes();

 private:
  AudioClip() = default;
  std::string name_;
  std::vector<uint8_t> body_;
  double length_ = 0;
  int frequency_ = 0;
  int channels_ = 0;
  bool ogg_ = false;
  bool counted_ = false;  // in LiveCount / LiveBytes
};

// A RIFF/WAVE body of 16-bit PCM (for tests and generated sounds).
std::vector<uint8_t> EncodeWav(int frequency, int channels, const std::vector<int16_t>& samples);

}  // namespace engine::audio
