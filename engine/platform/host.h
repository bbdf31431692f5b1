#pragma once
// The SDL2 host: the process's window (or an offscreen target, or nothing) around one
// engine::Loop.
//
// Modes:
//   Window     an SDL window with a GLES 3 context (portrait, 540 x 960 points by default:
//              a half-scale view of the 1080 x 1920 reference canvas; resizable)
//   Offscreen  no display: an EGL context (engine/render) drawing into a framebuffer of
//              offscreenWidth x offscreenHeight pixels
//   Headless   no GL at all: the loop runs, nothing is drawn, Capture() fails
//   Auto       Window when a display is available, else Offscreen, else Headless
//
// While a Host lives it owns two loop hooks:
//   FrameStep::Input, order InputHookOrder (before the UI EventSystem's): SDL events ->
//     engine::Input (pointer, keys, text), pause / resume and quit (event_translator.h).
//   FrameStep::Render: clears, draws every shown canvas (ui/draw.h) and swaps (Window);
//     draws into the framebuffer (Offscreen, only with renderEveryFrame); nothing (Headless).
// With partialRedraw (the default) frames are drawn by Renderer::RenderKept, only where they
// changed: into a kept target of the window's size that is then copied to the window
// (Window), or into the offscreen framebuffer itself, which Capture reads (Offscreen).
// Input::SetScreenSize follows the drawable size (window resizes included), so the canvas
// scaler always sees the real pixel size.
//
// Frames on demand (Run in a window, with framesOnDemand): after each frame the host asks
// the loop whether another is wanted (Loop::NextFrameDemand, engine/scene/loop.h). When none
// is, it sleeps on SDL_WaitEventTimeout up to the next deadline (rounded up to the next
// millisecond, so never before it; no deadline: no limit). Any SDL event (input, expose,
// resize, focus) marks the picture dirty and runs a frame at once; work posted to the
// MainThreadQueue (the HTTP worker's completions) wakes the wait with an SDL user event.
// The time slept is handed to the next frame as idle time (Loop::Frame). Frames that the
// loop says need no drawing (Loop::FrameDraws) skip the render step, swap included.
// Headless and offscreen Run, and whoever steps Loop::Frame itself (tests, the test driver,
// benchmarks), run every frame on their own clock and every render step draws as before.
// Main thread only. One Host per process.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/media/geometry.h"
#include "engine/media/image.h"

namespace engine {
class Loop;
}
namespace engine::render {
class DrawList;
class Renderer;
}  // namespace engine::render

namespace engine::platform {

enum class HostMode { Auto, Window, Offscreen, Headless };
const char* HostModeName(HostMode mode);

struct HostOptions {
  HostMode mode = HostMode::Auto;
  std::string title = "Palmarès";
  int windowWidth = 540;  // points
  int windowHeight = 960;
  bool resizable = true;
  bool vsync = true;
  int offscreenWidth = 1080;  // pixels (also the screen size in Headless mode)
  int offscreenHeight = 1920;
  // Offscreen: draw at every frame's render step (benchmarks, previews). Off, frames are
  // only drawn when Capture() asks, which keeps software-rendered test runs fast.
  bool renderEveryFrame = false;
  media::Color clearColor = media::Color::Black();
  // Redraw only what changed since the last frame (renderer.h, RenderKept); off, every
  // frame is drawn whole.
  bool partialRedraw = true;
  // Window: Run() sleeps while no frame is wanted (see above). Off, and in the other modes:
  // a frame every display interval on the real clock.
  bool framesOnDemand = true;
  // Debug (Window): a translucent wash over what each drawn frame drew again, its hue
  // alternating from one drawn frame to the next; a still screen keeps its last wash.
  bool showRedraws = false;
};

// Counters of Run() (benchmarks).
struct HostStats {
  int64_t framesRun = 0;    // Loop::Frame calls
  int64_t framesDrawn = 0;  // render steps that drew (and swapped, in a window)
  int64_t wakes = 0;        // sleeps ended by an event, posted work or a deadline
};

class Host {
 public:
  static constexpr int InputHookOrder = -100;

  // Opens the host in the asked mode. Window and Offscreen fail (null + reason) when they
  // cannot be had; Auto falls back step by step and logs why.
  static std::unique_ptr<Host> Open(Loop& loop, const HostOptions& options = {}, std::string* error = nullptr);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  HostMode Mode() const;  // Window, Offscreen or Headless (never Auto)
  bool HasRenderer() const;
  render::Renderer* GetRenderer() const;
  int PixelWidth() const;
  int PixelHeight() const;
  bool VsyncActive() const;
  const HostStats& Stats() const;
  // The --show-redraws wash (HostOptions::showRedraws), switchable at run time.
  void SetShowRedraws(bool show);
  bool ShowRedraws() const;

  // What the render step draws; the default draws every shown root canvas (ui/draw.h).
  // The list's coordinates are window pixels, origin bottom-left.
  using DrawCallback = std::function<void(render::DrawList&)>;
  void SetDrawCallback(DrawCallback draw);

  // Draws the scene as it is now and reads it back (row 0 = bottom, see media/image.h).
  // Does not run a frame. nullopt + reason without a renderer.
  std::optional<media::Image> Capture(std::string* error = nullptr);
  // The same picture written to a PNG file, read back a band of rows at a time (about 0.3 MB)
  // instead of the whole frame at once (8 MB at 1080 x 1920), so a screenshot adds little to
  // the process's peak memory. False + reason without a renderer or when the file cannot be
  // written.
  bool CaptureToPng(const std::string& path, std::string* error = nullptr);

  // Runs the loop on the real clock, paced to the display rate, until a quit is requested
  // or keepGoing() returns false.
  void Run(const std::function<bool()>& keepGoing = {});

 private:
  struct State;
  explicit Host(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace engine::platform
