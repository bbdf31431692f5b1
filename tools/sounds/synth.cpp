/*
 * Synthesises the sound clips as floating-point samples and turns them into 16-bit PCM. Note lists
 * go through Render, and the swipe sound comes from Whoosh's filtered noise. ToPcm then scales
 * each buffer to its own peak, so gains only balance notes within a clip, while the peak given in
 * AllClips sets how loud the clip is.
 */
#include "tools/sounds/synth.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace palmares::sounds {
namespace {
constexpr double kPi = 3.14159265358979323846;

// Equal temperament around A at 440 Hz: twelve steps double the frequency, so note 81 gives 880.
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }
}  // namespace

std::vector<double> Render(const std::vector<Note>& notes, double seconds) {
  std::vector<double> mix(static_cast<size_t>(seconds * kRate), 0.0);
  for (const auto& n : notes) {
    size_t begin = static_cast<size_t>(n.start * kRate);
    size_t count = static_cast<size_t>(n.length * kRate);
    // Whatever runs past the buffer is cut off, so a clip's seconds should cover its last note.
    // Starts must not be negative, as they are cast to an unsigned index.
    for (size_t i = 0; i < count && begin + i < mix.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      // A linear attack times an exponential decay; the floor of 1e-4 avoids dividing by a zero
      // attack.
      double env = std::min(1.0, t / std::max(n.attack, 1e-4)) * std::exp(-n.decay * t);
      // Short release so a note never ends on a click.
      double tail = n.length - t;
      if (tail < 0.01) env *= std::max(0.0, tail / 0.01);
      double w = 2 * kPi * n.frequency * t;
      double s = std::sin(w) + 0.25 * std::sin(2 * w) + 0.08 * std::sin(3 * w);
      mix[begin + i] += n.gain * env * s;
    }
  }
  return mix;
}

std::vector<double> Whoosh(double seconds, double gain) {
  std::vector<double> out(static_cast<size_t>(seconds * kRate), 0.0);
  // The fixed seed makes repeated runs produce the same noise.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  double low = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double p = static_cast<double>(i) / out.size();
    double cutoff = 0.35 * (1 - p) + 0.03;  // one-pole low-pass coefficient, closing
    low += cutoff * (noise(rng) - low);
    // Squared below, this starts at zero and fades almost to zero at the end, so the noise has no
    // hard edges.
    double env = std::sin(kPi * p);
    out[i] = gain * env * env * low * 3;
  }
  return out;
}

std::vector<int16_t> ToPcm(const std::vector<double>& mix, double peak) {
  // The tiny floor keeps a silent or empty buffer from dividing by zero. With a peak of 0.7 the
  // loudest sample becomes 22937; a peak above 1 would overflow 16 bits.
  double max = 1e-9;
  for (double v : mix) max = std::max(max, std::abs(v));
  std::vector<int16_t> pcm(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(mix[i] / max * peak * 32767.0));
  return pcm;
}

std::vector<double> MusicLoop() {
  // 4 bars of 4 s: C, Am, F, G; pads with slow attack plus an arpeggio of eighths.
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  std::vector<Note> notes;
  const double bar = 4.0;
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 3; ++k)
      notes.push_back({c * bar, bar, Midi(chords[c][k] - 12), 0.16, 0.8, 0.35});
    notes.push_back({c * bar, bar, Midi(chords[c][0] - 24), 0.18, 0.4, 0.5});
    for (int e = 0; e < 8; ++e) {
      // Three chord tones, the same three an octave higher, then the first two again: the first
      // bar plays 60, 64, 67, 72, 76, 79, 60, 64.
      int tone = chords[c][e % 3] + ((e / 3) % 2 ? 12 : 0);
      notes.push_back({c * bar + e * 0.5, 0.48, Midi(tone), 0.10, 0.01, 5});
    }
  }
  // The last pads end exactly at 16 s, and Render fades each note out, so the loop point falls on
  // silence.
  return Render(notes, 4 * bar);
}

std::vector<NamedClip> AllClips() {
  std::vector<NamedClip> clips;
  clips.push_back({"music_main", ToPcm(MusicLoop(), 0.5)});
  clips.push_back({"positif", ToPcm(Render({{0, 0.18, Midi(76), 0.5, 0.004, 14}, {0.08, 0.3, Midi(83), 0.5, 0.004, 10}}, 0.4), 0.7)});
  clips.push_back({"negatif", ToPcm(Render({{0, 0.18, Midi(69), 0.5, 0.004, 12}, {0.1, 0.3, Midi(64), 0.5, 0.004, 10}}, 0.42), 0.6)});
  clips.push_back({"action", ToPcm(Render({{0, 0.09, Midi(81), 0.6, 0.002, 40}}, 0.1), 0.6)});
  clips.push_back({"toggle", ToPcm(Render({{0, 0.06, Midi(86), 0.6, 0.001, 60}}, 0.07), 0.5)});
  clips.push_back({"tab", ToPcm(Render({{0, 0.12, Midi(76), 0.6, 0.002, 30}}, 0.13), 0.5)});
  clips.push_back({"swipe", ToPcm(Whoosh(0.25, 0.8), 0.4)});
  clips.push_back({"discreet", ToPcm(Render({{0, 0.05, Midi(91), 0.4, 0.001, 70}}, 0.06), 0.3)});
  clips.push_back({"buy", ToPcm(Render({{0, 0.12, Midi(83), 0.5, 0.002, 18}, {0.07, 0.35, Midi(88), 0.5, 0.002, 9},
                                        {0.07, 0.35, Midi(95), 0.2, 0.002, 9}}, 0.45), 0.7)});
  return clips;
}

}  // namespace palmares::sounds
