// The SDL host's pieces that need no display: key mapping, SDL events into engine::Input
// and loop notices, frame pacing, display detection, and the headless / offscreen hosts.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/main_thread_queue.h"
#include "engine/media/image_decode.h"
#include "engine/platform/display.h"
#include "engine/platform/event_translator.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/host.h"
#include "engine/platform/key_map.h"
#include "engine/render/draw_list.h"
#include "engine/scene/loop.h"

namespace engine::platform {
namespace {

struct KeyCase {
  SDL_Keycode sdl;
  Key key;
};
class KeyMapTest : public ::testing::TestWithParam<KeyCase> {};
TEST_P(KeyMapTest, MapsToTheEngineKey) { EXPECT_EQ(MapSdlKey(GetParam().sdl), GetParam().key); }
INSTANTIATE_TEST_SUITE_P(Keys, KeyMapTest,
                         ::testing::Values(KeyCase{SDLK_ESCAPE, Key::Escape}, KeyCase{SDLK_AC_BACK, Key::Escape},
                                           KeyCase{SDLK_RETURN, Key::Return}, KeyCase{SDLK_KP_ENTER, Key::Return},
                                           KeyCase{SDLK_TAB, Key::Tab}, KeyCase{SDLK_BACKSPACE, Key::Backspace},
                                           KeyCase{SDLK_LEFT, Key::Left}, KeyCase{SDLK_a, Key::Unknown}));

class Translator : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    events.SetSizes(540, 960, 1080, 1920);  // a high-DPI window: 2 pixels per point
  }
  void TearDown() override { Input::Reset(); }
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  Loop loop;
  EventTranslator events{loop};
};

TEST_F(Translator, MouseBecomesPointerZeroInPixelsFromTheBottomLeft) {
  events.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  events.Handle(Mouse(SDL_MOUSEMOTION, 30, 40));
  events.Handle(Mouse(SDL_MOUSEBUTTONUP, 30, 40));
  auto p = Input::TakePointerEvents();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].phase, PointerPhase::Down);
  EXPECT_EQ(p[0].pointerId, 0);
  EXPECT_FLOAT_EQ(p[0].x, 20);
  EXPECT_FLOAT_EQ(p[0].y, 1920 - 40);
  EXPECT_EQ(p[1].phase, PointerPhase::Move);
  EXPECT_EQ(p[2].phase, PointerPhase::Up);
  EXPECT_FLOAT_EQ(p[2].y, 1920 - 80);
}

TEST_F(Translator, FingersTakeTheLowestFreeIdAndSynthesisedMouseIsDropped) {
  events.Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
  events.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));  // SDL's copy of the finger
  events.Handle(Finger(SDL_FINGERDOWN, 91, 0.1f, 0.1f));
  events.Handle(Finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
  events.Handle(Finger(SDL_FINGERDOWN, 12, 0.2f, 0.2f));  // takes the freed id 0
  events.Handle(Finger(SDL_FINGERMOTION, 555, 0.2f, 0.2f));  // never went down: ignored
  auto p = Input::TakePointerEvents();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].pointerId, 0);
  EXPECT_FLOAT_EQ(p[0].x, 540);
  EXPECT_FLOAT_EQ(p[0].y, 1920 - 480);
  EXPECT_EQ(p[1].pointerId, 1);
  EXPECT_EQ(p[2].pointerId, 0);
  EXPECT_EQ(p[2].phase, PointerPhase::Up);
  EXPECT_EQ(p[3].pointerId, 0);
  EXPECT_EQ(p[3].phase, PointerPhase::Down);
  for (auto& e : p) EXPECT_TRUE(e.touch);  // fingers end their hover on release
}

TEST_F(Translator, KeysTextAndTheBackKey) {
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_AC_BACK;
  events.Handle(k);
  k.type = SDL_KEYUP;
  events.Handle(k);
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_a;  // not an engine key; its letter comes as text
  events.Handle(k);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  std::snprintf(t.text.text, sizeof t.text.text, "%s", "é");
  events.Handle(t);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
  EXPECT_EQ(Input::TakeKeyEvents().size(), 2u);
  EXPECT_EQ(Input::TakeText(), "é");
}

TEST_F(Translator, MinimiseAndBackgroundPauseRestoreResumesQuitRequestsQuit) {
  events.Handle(Window(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_TRUE(loop.AppPaused());
  events.Handle(Window(SDL_WINDOWEVENT_RESTORED));
  EXPECT_FALSE(loop.AppPaused());
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  events.Handle(e);
  EXPECT_TRUE(loop.AppPaused());
  e.type = SDL_APP_DIDENTERFOREGROUND;
  events.Handle(e);
  EXPECT_FALSE(loop.AppPaused());
  EXPECT_FALSE(loop.QuitRequested());
  e.type = SDL_QUIT;
  events.Handle(e);
  EXPECT_TRUE(loop.QuitRequested());
}

TEST_F(Translator, ResizeReachesTheHost) {
  int w = 0, h = 0;
  events.onResize = [&](int nw, int nh) { w = nw, h = nh; };
  SDL_Event e = Window(SDL_WINDOWEVENT_SIZE_CHANGED);
  e.window.data1 = 600;
  e.window.data2 = 800;
  events.Handle(e);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 800);
}

TEST(FramePacerTest, SleepsOutTheIntervalWithoutVsync) {
  FramePacer pacer(200);
  pacer.EndFrame();
  EXPECT_GT(pacer.EndFrame(), 0.0);  // an instant frame waits for the rest of its 5 ms
  pacer.SetVsync(true);
  EXPECT_GT(pacer.EndFrame(), 0.0);  // a swap that did not wait is not trusted
  FramePacer odd(0);
  EXPECT_NEAR(odd.Interval(), 1.0 / 60, 1e-12);  // unknown rate: 60 Hz
}

TEST(DisplayTest, NoDisplayNamedMeansNoWindow) {
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  ::unsetenv("DISPLAY");
  ::setenv("WAYLAND_DISPLAY", "", 1);
  EXPECT_FALSE(DisplayNamedInEnvironment());
  EXPECT_FALSE(DisplayAvailable());
  ::setenv("WAYLAND_DISPLAY", "wayland-9", 1);
  EXPECT_TRUE(DisplayNamedInEnvironment());
  if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
  if (wayland.empty()) ::unsetenv("WAYLAND_DISPLAY");
  else ::setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

TEST(HostTest, HeadlessRunsTheLoopAndExplainsWhyThereIsNoPicture) {
  Loop loop;
  auto host = Host::Open(loop, {.mode = HostMode::Headless, .offscreenWidth = 720, .offscreenHeight = 1280});
  ASSERT_TRUE(host);
  EXPECT_EQ(host->Mode(), HostMode::Headless);
  EXPECT_EQ(Input::ScreenWidth(), 720);
  EXPECT_EQ(Input::ScreenHeight(), 1280);
  std::string error;
  EXPECT_FALSE(host->Capture(&error));
  EXPECT_NE(error.find("no renderer"), std::string::npos);
  int frames = 0;
  host->Run([&] { return ++frames <= 2; });
  EXPECT_EQ(loop.FrameCount(), 2);
}

TEST(HostTest, OffscreenDrawsWhatTheCallbackGives) {
  Loop loop;
  std::string error;
  auto host = Host::Open(loop, {.mode = HostMode::Offscreen, .offscreenWidth = 64, .offscreenHeight = 32}, &error);
  if (!host) GTEST_SKIP() << "no EGL offscreen context: " << error;
  EXPECT_EQ(host->Mode(), HostMode::Offscreen);
  EXPECT_EQ(Input::ScreenWidth(), 64);
  host->SetDrawCallback([](render::DrawList& list) { list.AddRect({0, 0, 32, 16}, {255, 0, 0, 255}); });
  auto image = host->Capture(&error);
  ASSERT_TRUE(image) << error;
  ASSERT_EQ(image->width, 64);
  ASSERT_EQ(image->height, 32);
  EXPECT_EQ(image->At(4, 4).r, 255);   // bottom-left quarter: the red rectangle
  EXPECT_EQ(image->At(60, 28).r, 0);   // top-right: the black clear colour
  Input::Reset();
  Input::SetScreenSize(1080, 1920);
}

// Screenshots are written a band of rows at a time: the file holds the same picture as a
// whole capture, rows in the right order across band edges (150 rows: bands of 64, 64, 22).
TEST(HostTest, ScreenshotWrittenInBandsIsTheCapturedPicture) {
  Loop loop;
  std::string error;
  auto host = Host::Open(loop, {.mode = HostMode::Offscreen, .offscreenWidth = 40, .offscreenHeight = 150}, &error);
  if (!host) GTEST_SKIP() << "no EGL offscreen context: " << error;
  host->SetDrawCallback([](render::DrawList& list) {
    list.AddRect({0, 0, 20, 63}, {255, 0, 0, 255});      // across the first band edge
    list.AddRect({10, 60, 30, 10}, {0, 255, 0, 255});
    list.AddRect({5, 120, 10, 30}, {0, 0, 255, 128});    // in the short last band
  });
  auto whole = host->Capture(&error);
  ASSERT_TRUE(whole) << error;
  const auto path = std::filesystem::temp_directory_path() / ("palmares-bands-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(host->CaptureToPng(path.string(), &error)) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(media::ReadFileBytes(path.string(), bytes, &error)) << error;
  std::filesystem::remove(path);
  auto written = media::DecodeImage(bytes, &error);
  ASSERT_TRUE(written) << error;
  EXPECT_EQ(media::CompareImages(*whole, *written, 0).differingPixels, 0u);

  EXPECT_FALSE(host->CaptureToPng("/nonexistent-dir/shot.png", &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  Input::Reset();
  Input::SetScreenSize(1080, 1920);
}

// SDL's "offscreen" video driver gives a real SDL window with an EGL context and no
// display server: the window path end to end, events pushed through SDL's own queue.
TEST(HostTest, WindowPumpsSdlEventsIntoInputAndDraws) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Loop loop;
  std::string error;
  auto host = Host::Open(loop, {.mode = HostMode::Window, .clearColor = {0, 0, 1, 1}}, &error);
  ::unsetenv("SDL_VIDEODRIVER");
  if (!host) GTEST_SKIP() << "no SDL window: " << error;
  EXPECT_EQ(host->Mode(), HostMode::Window);
  EXPECT_EQ(Input::ScreenWidth(), host->PixelWidth());
  const int h = host->PixelHeight();

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 20;
  SDL_PushEvent(&e);
  e = {};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  loop.Frame(1.0 / 60);
  auto pointer = Input::TakePointerEvents();
  ASSERT_EQ(pointer.size(), 1u);
  EXPECT_FLOAT_EQ(pointer[0].y, static_cast<float>(h - 20));
  EXPECT_TRUE(loop.QuitRequested());

  auto image = host->Capture(&error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->At(5, 5).b, 255);  // the clear colour
  Input::Reset();
}

// Frames on demand in a window: once still, Run sleeps (keepGoing is asked again while no
// frame runs) and draws nothing; a window event and work posted from another thread each
// wake it for exactly one drawn frame.
TEST(HostTest, StillWindowSleepsAndEachEventOrPostDrawsOneFrame) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Loop loop;
  std::string error;
  auto host = Host::Open(loop, {.mode = HostMode::Window}, &error);
  ::unsetenv("SDL_VIDEODRIVER");
  if (!host) GTEST_SKIP() << "no SDL window: " << error;
  const std::vector<std::function<void()>> wakes = {
      [] {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&e);
      },
      [&loop] {
        std::thread worker([&loop] { MainThreadQueue::Post([&loop] { loop.MarkDirty(); }); });
        worker.join();
      },
  };
  std::vector<int64_t> drawnWhenStill;
  int64_t lastRun = -1;
  size_t next = 0;
  int calls = 0;
  bool woken = false;  // a wake was sent and its frame has not run yet
  // keepGoing runs before every frame and, while the host sleeps, between its waits: the same
  // frame count twice in a row (and no wake in flight) means the window went still.
  bool done = false;
  host->Run([&] {
    if (done || ++calls > 2000) return false;
    const HostStats& st = host->Stats();
    if (st.framesRun != lastRun) {
      lastRun = st.framesRun;
      woken = false;
      return true;
    }
    if (woken) return true;
    drawnWhenStill.push_back(st.framesDrawn);
    if (next == wakes.size()) return !(done = true);
    wakes[next++]();
    woken = true;
    return true;
  });
  ASSERT_EQ(drawnWhenStill.size(), wakes.size() + 1) << "the window never went still";
  for (size_t i = 0; i < wakes.size(); ++i) EXPECT_EQ(drawnWhenStill[i + 1] - drawnWhenStill[i], 1) << "wake " << i;
  MainThreadQueue::Clear();
  Input::Reset();
}

}  // namespace
}  // namespace engine::platform
