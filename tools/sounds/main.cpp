// palmares-sounds OUTDIR: writes the interface sounds and the music loop as WAV files.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/sounds/synth.h"

namespace {
// Lowest byte first whatever the host's byte order, as WAV requires: 16 in four bytes becomes 10
// 00 00 00 in hex.
void PutLe(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& pcm) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own field and the tag before it: 1323 samples make 2646 data
  // bytes and 2682 here.
  PutLe(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, palmares::sounds::kRate, 4);
  // Bytes per second, then bytes per sample and bits per sample; these three must change together
  // with the sample format.
  PutLe(out, palmares::sounds::kRate * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out.write("data", 4);
  PutLe(out, dataBytes, 4);
  for (int16_t s : pcm) PutLe(out, static_cast<uint16_t>(s), 2);
  return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: palmares-sounds OUTDIR\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  // The error isn't examined here; without a usable directory, the first WriteWav fails and ends
  // the run.
  std::filesystem::create_directories(dir, ec);
  for (const auto& clip : palmares::sounds::AllClips()) {
    auto path = dir / (clip.name + ".wav");
    // Write beside, then rename: a build interrupted mid-way never leaves half a clip.
    auto tmp = path;
    tmp += ".tmp";
    if (!WriteWav(tmp, clip.pcm)) {
      std::fprintf(stderr, "palmares-sounds: cannot write %s\n", tmp.c_str());
      return 1;
    }
    // WriteWav has closed its stream by now, and an existing clip of that name is replaced.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
      std::fprintf(stderr, "palmares-sounds: cannot rename %s: %s\n", tmp.c_str(), ec.message().c_str());
      return 1;
    }
  }
  return 0;
}
