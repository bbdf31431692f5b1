#pragma once
// Small additive synthesiser for the interface sounds: sine partials with envelopes,
// a noise sweep, mixed into 16-bit mono PCM.
#include <cstdint>
#include <string>
#include <vector>

namespace palmares::sounds {

constexpr int kRate = 22050;

struct Note {
  double start = 0;     // seconds
  double length = 0.2;  // seconds
  double frequency = 440;
  double gain = 0.5;
  double attack = 0.005;
  double decay = 8;  // exponential decay rate (1/s)
};

// Mixes notes (each a sine with two soft harmonics) into a buffer of `seconds`.
std::vector<double> Render(const std::vector<Note>& notes, double seconds);
// A band of noise whose brightness sweeps down: a soft "whoosh".
std::vector<double> Whoosh(double seconds, double gain);
// Peak-normalises to `peak` (0..1) and converts to 16-bit PCM.
std::vector<int16_t> ToPcm(const std::vector<double>& mix, double peak);
// The calm music loop: a I-vi-IV-V progression with pads and an arpeggio.
std::vector<double> MusicLoop();
// Every clip the client configures, by file stem.
struct NamedClip {
  std::string name;
  std::vector<int16_t> pcm;
};
std::vector<NamedClip> AllClips();

}  // namespace palmares::sounds
