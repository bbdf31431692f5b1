/*
 * Turns WAV or Ogg Vorbis bytes into clips by reading just the header fields that give length,
 * rate and channel count; no sample is decoded. LoadFile and FromSamples both end in LoadMemory,
 * which picks a parser by the first four bytes and returns a clip only when that parser succeeds.
 * Successful clips enter two process-wide counters, and the destructor takes them out again.
 */
#include "engine/audio/audio_clip.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine::audio {
namespace {

// Relaxed order is enough, as the counters guard no other data. The two may briefly disagree when
// read while another thread loads a clip.
std::atomic<size_t> gLiveClips{0};
std::atomic<size_t> gLiveBytes{0};

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Returns false so that a parser can report and leave in one statement; error may be null.
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

bool ReadWav(const std::vector<uint8_t>& b, double& length, int& frequency, int& channels, std::string* error) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    return Fail(error, "WAV: not a RIFF/WAVE body");
  }
  uint32_t blockAlign = 0, rate = 0;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    uint32_t size = Le32(&b[pos + 4]);
    const uint8_t* body = &b[pos + 8];
    size_t available = b.size() - (pos + 8);
    if (std::memcmp(&b[pos], "fmt ", 4) == 0) {
      if (size < 16 || available < 16) return Fail(error, "WAV: truncated format chunk");
      channels = Le16(body + 2);
      rate = Le32(body + 4);
      blockAlign = Le16(body + 12);
      haveFormat = channels > 0 && rate > 0 && blockAlign > 0;
      if (!haveFormat) return Fail(error, "WAV: bad format chunk");
    } else if (std::memcmp(&b[pos], "data", 4) == 0) {
      if (!haveFormat) return Fail(error, "WAV: data before format");
      // A data chunk that claims more than the body holds is cut short (some writers do that).
      size_t bytes = std::min<size_t>(size, available);
      if (bytes < blockAlign) return Fail(error, "WAV: no samples");
      frequency = int(rate);
      // Whole frames only, a partial last one is dropped: 176400 bytes with blockAlign 4 are 44100
      // frames, 1.0 s at 44100 Hz.
      length = double(bytes / blockAlign) / double(rate);
      return true;
    }
    // Chunks begin at even offsets, so an odd size is followed by a pad byte: size 5 moves pos by
    // 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1);
  }
  return Fail(error, "WAV: no data chunk");
}

// Ogg Vorbis: the rate from the identification header of the first page, the
// length from the last page's granule position (samples per channel).
bool ReadOgg(const std::vector<uint8_t>& b, double& length, int& frequency, int& channels, std::string* error) {
  // 58 is a 27-byte page header, one segment entry and the 30-byte identification packet. The
  // check also keeps b.size() - 27 below from wrapping.
  if (b.size() < 58 || std::memcmp(b.data(), "OggS", 4) != 0) return Fail(error, "OGG: not an Ogg stream");
  uint8_t segments = b[26];
  size_t packet = 27 + segments;
  if (packet + 16 > b.size() || std::memcmp(&b[packet], "\x01vorbis", 7) != 0) {
    return Fail(error, "OGG: not a Vorbis stream");
  }
  channels = b[packet + 11];
  uint32_t rate = Le32(&b[packet + 12]);
  if (channels == 0 || rate == 0) return Fail(error, "OGG: bad identification header");
  // Searches backwards for the last page, starting where a 27-byte header still fits, so the
  // granule bytes are in range. Stops before 0, the identification page, which carries no length.
  // A granule of 88200 at 44100 Hz gives 2.0 s.
  for (size_t pos = b.size() - 27; pos > 0; --pos) {
    if (std::memcmp(&b[pos], "OggS", 4) == 0) {
      uint64_t granule = 0;
      for (int i = 0; i < 8; ++i) granule |= uint64_t(b[pos + 6 + size_t(i)]) << (8 * i);
      if (granule == ~uint64_t(0)) continue;  // page with no finished packet
      frequency = int(rate);
      length = double(granule) / double(rate);
      return true;
    }
  }
  return Fail(error, "OGG: truncated stream (one page only)");
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadMemory(std::string name, std::vector<uint8_t> body, std::string* error) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  bool ok;
  if (body.size() >= 4 && std::memcmp(body.data(), "OggS", 4) == 0) {
    clip->ogg_ = true;
    ok = ReadOgg(body, clip->length_, clip->frequency_, clip->channels_, error);
  } else {
    ok = ReadWav(body, clip->length_, clip->frequency_, clip->channels_, error);
  }
  if (!ok) return nullptr;
  clip->name_ = std::move(name);
  clip->body_ = std::move(body);
  clip->counted_ = true;
  gLiveClips.fetch_add(1, std::memory_order_relaxed);
  // Counts capacity, the memory really held, not size. The destructor subtracts the capacity it
  // finds, so body_ must not change after this point.
  gLiveBytes.fetch_add(clip->body_.capacity(), std::memory_order_relaxed);
  return clip;
}

AudioClip::~AudioClip() {
  if (!counted_) return;  // failed to load: never counted
  gLiveClips.fetch_sub(1, std::memory_order_relaxed);
  gLiveBytes.fetch_sub(body_.capacity(), std::memory_order_relaxed);
}

size_t AudioClip::LiveCount() { return gLiveClips.load(std::memory_order_relaxed); }
size_t AudioClip::LiveBytes() { return gLiveBytes.load(std::memory_order_relaxed); }

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path, std::string* error, std::string name) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    Fail(error, "audio: cannot open " + path);
    return nullptr;
  }
  // One allocation of the file's size (a byte-by-byte read grows the vector by doubling and
  // keeps up to twice the body).
  f.seekg(0, std::ios::end);
  const std::streamoff size = f.tellg();
  f.seekg(0, std::ios::beg);
  // A failed tellg gives -1 and so an empty body, which LoadMemory rejects.
  std::vector<uint8_t> body(size > 0 ? size_t(size) : 0);
  if (size > 0 && !f.read(reinterpret_cast<char*>(body.data()), std::streamsize(size))) {
    Fail(error, "audio: cannot read " + path);
    return nullptr;
  }
  if (name.empty()) name = std::filesystem::path(path).stem().string();
  return LoadMemory(std::move(name), std::move(body), error);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int frequency, int channels,
                                                  const std::vector<int16_t>& samples) {
  // The WAV parser checks the result, so empty samples, zero channels or a zero frequency give
  // null.
  return LoadMemory(std::move(name), EncodeWav(frequency, channels, samples));
}

std::vector<uint8_t> EncodeWav(int frequency, int channels, const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  out.reserve(44 + samples.size() * 2);
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
  auto tag = [&](const char (&t)[5]) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i])); };
  uint32_t dataBytes = uint32_t(samples.size() * 2);
  tag("RIFF");
  // Bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for the data header, then the
  // samples. Six samples are 12 data bytes, giving 48 here and a 56-byte body.
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(uint16_t(channels));
  put32(uint32_t(frequency));
  put32(uint32_t(frequency * channels * 2));
  put16(uint16_t(channels * 2));
  put16(16);
  tag("data");
  put32(dataBytes);
  for (int16_t s : samples) put16(uint16_t(s));
  return out;
}

}  // namespace engine::audio
