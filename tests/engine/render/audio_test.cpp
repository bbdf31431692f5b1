// Audio clips, sources and backends: recording and silent backends on a manual
// clock, backend choice when no device opens, and SDL_mixer on SDL's dummy driver.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_source.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/log.h"

using namespace engine::audio;

namespace {

// Makes a mono square wave with ten samples high and ten low, which at the default rate gives 8000
// / 20 = 400 Hz. The length is seconds times rate, so 0.5 s is 4000 samples.
std::shared_ptr<AudioClip> Tone(const std::string& name, double seconds, int rate = 8000) {
  std::vector<int16_t> samples(size_t(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((i % 20) < 10 ? 8000 : -8000);
  return AudioClip::FromSamples(name, rate, 1, samples);
}

class RecordedAudio : public ::testing::Test {
 protected:
  double now = 0;
  // The backend reads the time through this lambda, so a test moves the clock by assigning to
  // `now` and never has to sleep.
  RecordingBackend backend{[this] { return now; }};
};

}  // namespace

TEST(AudioClip, WavLengthAndCorruptBodies) {
  auto clip = Tone("tap", 0.5);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "tap");
  EXPECT_NEAR(clip->Length(), 0.5, 1e-9);
  EXPECT_EQ(clip->Frequency(), 8000);
  // Stereo samples are interleaved: 44100 * 2 values make 44100 frames, or one second. Counting
  // values instead of frames would give two.
  auto stereo = AudioClip::LoadMemory("st", EncodeWav(44100, 2, std::vector<int16_t>(44100 * 2)));
  ASSERT_TRUE(stereo);
  EXPECT_NEAR(stereo->Length(), 1.0, 1e-9);

  auto wav = EncodeWav(8000, 1, std::vector<int16_t>(800));
  // 30 bytes end inside the 44-byte header of a plain PCM WAV, so the body starts correctly but
  // has no sample data.
  std::vector<uint8_t> headerOnly(wav.begin(), wav.begin() + 30);
  // Begins with the Ogg page marker and continues with zeros, so recognising the format is not
  // enough to accept the body.
  std::vector<uint8_t> ogg = {'O', 'g', 'g', 'S', 0, 2};
  ogg.resize(80, 0);
  for (auto& body : {std::vector<uint8_t>{}, std::vector<uint8_t>(100, 7), headerOnly, ogg}) {
    std::string error;
    EXPECT_FALSE(AudioClip::LoadMemory("bad", body, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(RecordedAudio, RecordsPlaysLoopsOneShotsAndStops) {
  auto music = Tone("music", 2.0), click = Tone("click", 0.1);
  AudioSource source(&backend);
  source.SetClip(music);
  source.SetLoop(true);
  source.SetVolume(0.5f);
  source.Play();
  now = 0.5;
  source.PlayOneShot(click);
  // The one-shot's own volume is multiplied by the source's: 0.5 * 0.5 = 0.25, as checked on the
  // third event.
  source.PlayOneShot(click, 0.5f);
  now = 10;  // far past the clip: a looped sound still plays
  EXPECT_TRUE(source.IsPlaying());
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());

  const auto& ev = backend.Events();
  // An ASSERT, because the lines below index the first four events and must not run on a shorter
  // list.
  ASSERT_GE(ev.size(), 4u);
  EXPECT_EQ(ev[0].kind, AudioEvent::Kind::Play);
  EXPECT_EQ(ev[0].clip, "music");
  EXPECT_TRUE(ev[0].loop);
  EXPECT_FLOAT_EQ(ev[0].volume, 0.5f);
  EXPECT_EQ(ev[0].time, 0);
  // A one-shot does not inherit the loop flag of its source and does not stop the music, so no
  // Stop event appears before the explicit one.
  EXPECT_TRUE(ev[1].oneShot);
  EXPECT_FALSE(ev[1].loop);
  EXPECT_EQ(ev[1].time, 0.5);
  EXPECT_FLOAT_EQ(ev[2].volume, 0.25f);
  EXPECT_EQ(backend.PlayCount("click"), 2);
  EXPECT_EQ(ev[3].kind, AudioEvent::Kind::Stop);
  EXPECT_EQ(ev[3].clip, "music");
  EXPECT_EQ(ev[3].time, 10);
}

TEST_F(RecordedAudio, IsPlayingFollowsTheClipLengthOnTheClock) {
  AudioSource source(&backend);
  source.SetClip(Tone("jingle", 1.0));
  EXPECT_FALSE(source.IsPlaying());
  source.Play();
  now = 0.99;
  EXPECT_TRUE(source.IsPlaying());
  // The end is exclusive: a sound of 1.0 s started at 0 no longer plays at exactly 1.0.
  now = 1.0;
  EXPECT_FALSE(source.IsPlaying());
  // Play again restarts: the earlier sound is stopped first.
  source.Play();
  now = 1.5;
  source.Play();
  EXPECT_EQ(backend.PlayCount("jingle"), 3);
  EXPECT_EQ(backend.Events().back().kind, AudioEvent::Kind::Play);
  EXPECT_EQ(backend.Events()[backend.Events().size() - 2].kind, AudioEvent::Kind::Stop);
  // The last Play was at 1.5 and runs to 2.5. The one before, started at 1.0, would have ended at
  // 2.0, so playing at 2.4 proves the restart.
  now = 2.4;
  EXPECT_TRUE(source.IsPlaying());
  // Nothing to play: no event, not playing.
  AudioSource empty(&backend);
  empty.Play();
  empty.PlayOneShot(nullptr);
  EXPECT_FALSE(empty.IsPlaying());
  EXPECT_EQ(backend.PlayCount(""), 0);
}

TEST(AudioBackendChoice, NoDeviceGivesTheSilentBackendAndADummyDeviceGivesSdlMixer) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied into a string because a later setenv may invalidate the pointer from getenv.
  std::string saved = old ? old : "";
  {
    // SDL reads this variable when audio is initialised, so it has to be set before the backend is
    // opened.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    engine::LogCapture log;
    auto backend = OpenDefaultBackend();
    EXPECT_STREQ(backend->Name(), "silent");
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Warning, "audio: no output device"), 1);
    AudioSource source(backend.get());
    source.SetClip(Tone("t", 0.2));
    source.Play();  // plays nothing, never crashes
  }
  {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto sdl = SdlMixerBackend::Open(&error);
    if (!sdl) GTEST_SKIP() << "SDL dummy audio driver unavailable: " << error;
    AudioSource source(sdl.get());
    source.SetClip(Tone("loop", 0.5));
    source.SetLoop(true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    // Despite its name this is a well-formed WAV, only ten samples long: it must load, and Play
    // must return a nonzero value for it.
    auto bad = AudioClip::LoadMemory("bad-data", EncodeWav(8000, 1, std::vector<int16_t>(10)));
    ASSERT_TRUE(bad);
    EXPECT_NE(sdl->Play({bad}), 0);
  }
  // An empty saved value is treated the same as a variable that was not set.
  if (saved.empty()) unsetenv("SDL_AUDIODRIVER"); else setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

TEST(AudioDefaultBackend, SourcesUseTheProcessBackend) {
  double now = 0;
  auto rec = std::make_unique<RecordingBackend>([&] { return now; });
  // Audio takes ownership in SetBackend, so this pointer is kept to read the events and is usable
  // only until the backend is replaced.
  RecordingBackend* raw = rec.get();
  Audio::SetBackend(std::move(rec));
  {
    // Built without a backend argument, the source uses the one installed in Audio.
    AudioSource source;
    source.SetClip(Tone("ui", 0.3));
    source.Play();
    EXPECT_EQ(raw->PlayCount("ui"), 1);
  }  // destroying the source stops its sound
  EXPECT_EQ(raw->Events().back().kind, AudioEvent::Kind::Stop);
  // Passing null brings back the silent backend. It also retires the recording one while `now`,
  // which its clock captures by reference, still exists.
  Audio::SetBackend(nullptr);
  EXPECT_STREQ(Audio::Backend().Name(), "silent");
}
