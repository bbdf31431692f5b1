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
// Input::SetScreenSize follows the drawable size (window resizes included), so the canvas
// scaler always sees the real pixel size.
// Main thread only. One Host per process.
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
