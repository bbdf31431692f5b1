#include "engine/platform/host.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <atomic>
#include <cmath>
#include <cstdio>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/time.h"
#include "engine/platform/display.h"
#include "engine/platform/event_translator.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/memory_report.h"
#include "engine/render/draw_list.h"
#include "engine/render/offscreen_context.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/scene/loop.h"
#include "engine/ui/draw.h"

namespace engine::platform {

const char* HostModeName(HostMode mode) {
  switch (mode) {
    case HostMode::Auto: return "auto";
    case HostMode::Window: return "window";
    case HostMode::Offscreen: return "offscreen";
    case HostMode::Headless: return "headless";
  }
  return "?";
}

namespace {
// The SDL user event that wakes a sleeping window host when work is posted to the
// MainThreadQueue (from the HTTP worker). One is enough in the queue at a time.
std::atomic<Uint32> wakeEventType{0};
std::atomic<bool> wakeEventQueued{false};

void PushWakeEvent() {
  Uint32 type = wakeEventType.load();
  if (!type || wakeEventQueued.exchange(true)) return;
  SDL_Event e{};
  e.type = type;
  if (SDL_PushEvent(&e) != 1) wakeEventQueued = false;
}
}  // namespace

struct Host::State {
  explicit State(Loop& l) : loop(l), events(l) {}
  ~State() {
    if (wakeType) {
      MainThreadQueue::SetWakeHandler(nullptr);
      wakeEventType = 0;
    }
    if (inputHook) loop.RemoveStepHook(inputHook);
    if (renderHook) loop.RemoveStepHook(renderHook);
    // GL objects go before their context.
    if (glContext) SDL_GL_MakeCurrent(window, glContext);
    if (offscreen) offscreen->MakeCurrent();
    renderer.reset();
    target.reset();
    kept.reset();
    offscreen.reset();
    if (glContext) SDL_GL_DeleteContext(glContext);
    if (window) SDL_DestroyWindow(window);
    if (sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  Loop& loop;
  HostOptions options;
  HostMode mode = HostMode::Headless;
  EventTranslator events;
  FramePacer pacer;
  SDL_Window* window = nullptr;
  SDL_GLContext glContext = nullptr;
  bool sdlVideo = false;
  bool vsync = false;
  std::unique_ptr<render::OffscreenContext> offscreen;
  std::unique_ptr<render::RenderTarget> target;
  std::unique_ptr<render::RenderTarget> kept;  // Window with partialRedraw: the kept frame
  std::unique_ptr<render::Renderer> renderer;
  render::DrawList list;
  DrawCallback draw;
  int pixelW = 0, pixelH = 0;
  int inputHook = 0, renderHook = 0;
  Uint32 wakeType = 0;
  bool onDemand = false;  // inside Run with framesOnDemand
  bool showRedraws = false;
  HostStats stats;

  // Step 1 in a window: SDL events to the loop. Any event but the wake-up and SDL's own poll
  // sentinel marks the picture dirty (input, expose, resize, focus); the wake-up only ends
  // the sleep.
  void InputStep() {
    SDL_PumpEvents();
    // A poll sentinel left by the event wait would end SDL_PollEvent before the events queued
    // behind it, leaving them to the next frame.
    SDL_FlushEvent(SDL_POLLSENTINEL);
    if (wakeType) {
      SDL_FlushEvent(wakeType);
      wakeEventQueued = false;  // work posted from now on pushes a new wake-up
    }
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_POLLSENTINEL - 1) || SDL_HasEvents(SDL_POLLSENTINEL + 1, SDL_LASTEVENT))
      loop.MarkDirty();
    events.PumpAll();
  }

  // Sleeps until an SDL event or posted work (its wake-up event) arrives, at most `seconds`
  // (negative: no limit). True when woken by one.
  bool Wait(double seconds) {
    if (seconds < 0) return SDL_WaitEvent(nullptr) == 1;
    // Rounded up: a deadline is never woken for before it.
    int ms = static_cast<int>(std::ceil(seconds * 1000.0));
    return SDL_WaitEventTimeout(nullptr, std::max(ms, 1)) == 1;
  }

  // Between frames of Run: sleeps while the loop wants no frame. Returns the seconds slept.
  double SleepUntilWanted(const std::function<bool()>& keepGoing) {
    double slept = 0;
    for (;;) {
      if (loop.QuitRequested()) return slept;
      auto demand = loop.NextFrameDemand();
      if (demand.now) return slept;
      const bool deadline = std::isfinite(demand.at);
      double wait = deadline ? demand.at - loop.TimeNow() - slept : -1;
      if (deadline && wait <= 0) {
        ++stats.wakes;
        return slept;
      }
      const double start = Time::realtimeSinceStartup();
      // A keepGoing condition is looked at again at least four times a second.
      if (keepGoing) wait = wait < 0 ? 0.25 : std::min(wait, 0.25);
      bool woke = Wait(wait);
      slept += Time::realtimeSinceStartup() - start;
      if (woke) {
        ++stats.wakes;
        return slept;
      }
      if (keepGoing && !keepGoing()) return slept;
    }
  }

  void ReadSizes() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &pixelW, &pixelH);
    events.SetSizes(ww, wh, pixelW, pixelH);
    Input::SetScreenSize(pixelW, pixelH);
  }

  // The framebuffer frames are drawn into: the offscreen one, the window's kept frame (made
  // again at the window's size), or null for the window's own (no partial redraw).
  render::RenderTarget* FrameTarget() {
    if (mode == HostMode::Offscreen) return target.get();
    if (!options.partialRedraw) return nullptr;
    if (!kept || kept->Width() != pixelW || kept->Height() != pixelH) {
      kept.reset();
      kept = render::RenderTarget::Create(pixelW, pixelH);
    }
    return kept.get();
  }

  // Draws the frame into FrameTarget() (only what changed with partialRedraw), or into the
  // bound framebuffer when that is null.
  void DrawFrame(render::RenderTarget* into) {
    list.Clear();
    if (draw) draw(list);
    else ui::BuildDrawList(list);
    if (into && options.partialRedraw) {
      renderer->RenderKept(list, ui::ScreenViewport(pixelW, pixelH), options.clearColor, *into);
    } else {
      if (into) into->Bind();
      renderer->Render(list, ui::ScreenViewport(pixelW, pixelH), options.clearColor);
    }
  }

  // --show-redraws: a translucent wash over what was drawn again (the rectangle a partial
  // redraw drew, or the whole window), on the window only (the kept frame stays clean), its
  // hue changing with every drawn frame, so continuous redrawing flickers and a still screen
  // keeps the colour of its last redraw.
  void DrawRedrawTint(const render::PixelRect& redrawn) {
    static constexpr media::Color32 kHues[] = {{255, 0, 160, 70}, {0, 200, 255, 70}};
    if (redrawn.Empty()) return;
    render::DrawList tint;
    tint.AddRect({float(redrawn.x), float(redrawn.y), float(redrawn.width), float(redrawn.height)},
                 kHues[stats.framesDrawn % 2]);
    renderer->Render(tint, {float(pixelW), float(pixelH), pixelW, pixelH}, std::nullopt);
  }

  void RenderStep() {
    if (onDemand && !loop.FrameDraws()) return;
    if (mode == HostMode::Window) {
      ++stats.framesDrawn;
      SDL_GL_MakeCurrent(window, glContext);
      render::RenderTarget* into = FrameTarget();
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      DrawFrame(into);
      if (into) renderer->Present(*into, 0);
      if (showRedraws)
        DrawRedrawTint(into ? renderer->LastStats().redrawn : render::PixelRect{0, 0, pixelW, pixelH});
      SDL_GL_SwapWindow(window);
    } else if (mode == HostMode::Offscreen && options.renderEveryFrame) {
      ++stats.framesDrawn;
      offscreen->MakeCurrent();
      DrawFrame(target.get());
    }
  }

  bool OpenWindow(std::string* error) {
    // ES contexts through EGL even on X11, the way the renderer's GLES library expects.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(error, std::string("SDL video: ") + SDL_GetError());
    sdlVideo = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.windowWidth, options.windowHeight, flags);
    if (!window) return Fail(error, std::string("SDL window: ") + SDL_GetError());
    glContext = SDL_GL_CreateContext(window);
    if (!glContext) return Fail(error, std::string("GLES 3 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window, glContext);
    vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    std::string why;
    renderer = render::Renderer::Create({}, &why);
    if (!renderer) return Fail(error, "renderer: " + why);
    SDL_DisplayMode dm;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &dm) == 0 && dm.refresh_rate > 0)
      pacer.SetRate(dm.refresh_rate);
    pacer.SetVsync(vsync);
    SDL_StartTextInput();
    wakeType = SDL_RegisterEvents(1);
    if (wakeType == static_cast<Uint32>(-1)) {
      wakeType = 0;  // no wake-up event: posted work is seen at the next deadline or event
    } else {
      wakeEventType = wakeType;
      MainThreadQueue::SetWakeHandler(&PushWakeEvent);
    }
    ReadSizes();
    events.onResize = [this](int, int) { ReadSizes(); };
    mode = HostMode::Window;
    return true;
  }

  bool OpenOffscreen(std::string* error) {
    std::string why;
    offscreen = render::OffscreenContext::Create(&why);
    if (!offscreen) return Fail(error, "offscreen context: " + why);
    offscreen->MakeCurrent();
    target = render::RenderTarget::Create(options.offscreenWidth, options.offscreenHeight, &why);
    if (!target) return Fail(error, "offscreen target: " + why);
    renderer = render::Renderer::Create({}, &why);
    if (!renderer) return Fail(error, "renderer: " + why);
    pixelW = options.offscreenWidth;
    pixelH = options.offscreenHeight;
    Input::SetScreenSize(pixelW, pixelH);
    mode = HostMode::Offscreen;
    return true;
  }

  void OpenHeadless() {
    pixelW = options.offscreenWidth;
    pixelH = options.offscreenHeight;
    Input::SetScreenSize(pixelW, pixelH);
    mode = HostMode::Headless;
  }

  // Undoes a half-made window or offscreen set-up before the next attempt.
  void DropGraphics() {
    renderer.reset();
    target.reset();
    kept.reset();
    offscreen.reset();
    if (glContext) SDL_GL_DeleteContext(glContext);
    glContext = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdlVideo = false;
  }

  static bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
  }
};

Host::Host(std::unique_ptr<State> state) : state_(std::move(state)) {}
Host::~Host() {
  if (!MemoryReportRequested()) return;
  MemoryFigures f = CollectMemoryFigures();
  if (state_->target) f.targetBytes = state_->target->Bytes();
  std::fputs(FormatMemoryReport(f).c_str(), stdout);
  std::fflush(stdout);
}

std::unique_ptr<Host> Host::Open(Loop& loop, const HostOptions& options, std::string* error) {
  auto s = std::make_unique<State>(loop);
  s->options = options;
  std::string why;
  switch (options.mode) {
    case HostMode::Window:
      if (!s->OpenWindow(&why)) {
        if (error) *error = why;
        return nullptr;
      }
      break;
    case HostMode::Offscreen:
      if (!s->OpenOffscreen(&why)) {
        if (error) *error = why;
        return nullptr;
      }
      break;
    case HostMode::Headless: s->OpenHeadless(); break;
    case HostMode::Auto:
      if (DisplayNamedInEnvironment()) {
        if (s->OpenWindow(&why)) break;
        Log::Warning("platform: no window (" + why + "), drawing offscreen");
        s->DropGraphics();
      }
      if (s->OpenOffscreen(&why)) break;
      Log::Warning("platform: no offscreen rendering (" + why + "), running headless");
      s->DropGraphics();
      s->OpenHeadless();
      break;
  }
  State* raw = s.get();
  raw->showRedraws = options.showRedraws;
  if (raw->mode == HostMode::Window)
    raw->inputHook = loop.AddStepHook(FrameStep::Input, [raw] { raw->InputStep(); }, InputHookOrder);
  if (raw->mode != HostMode::Headless)
    raw->renderHook = loop.AddStepHook(FrameStep::Render, [raw] { raw->RenderStep(); });
  Log::Info(std::string("platform: ") + HostModeName(raw->mode) + " " + std::to_string(raw->pixelW) + "x" +
            std::to_string(raw->pixelH));
  return std::unique_ptr<Host>(new Host(std::move(s)));
}

HostMode Host::Mode() const { return state_->mode; }
bool Host::HasRenderer() const { return state_->renderer != nullptr; }
render::Renderer* Host::GetRenderer() const { return state_->renderer.get(); }
int Host::PixelWidth() const { return state_->pixelW; }
int Host::PixelHeight() const { return state_->pixelH; }
bool Host::VsyncActive() const { return state_->vsync; }
void Host::SetDrawCallback(DrawCallback draw) { state_->draw = std::move(draw); }
const HostStats& Host::Stats() const { return state_->stats; }
void Host::SetShowRedraws(bool show) { state_->showRedraws = show; }
bool Host::ShowRedraws() const { return state_->showRedraws; }

std::optional<media::Image> Host::Capture(std::string* error) {
  auto& s = *state_;
  if (!s.renderer) {
    if (error) *error = "no renderer in headless mode: run with a display or with EGL offscreen rendering";
    return std::nullopt;
  }
  if (s.mode == HostMode::Window) {
    SDL_GL_MakeCurrent(s.window, s.glContext);
    render::RenderTarget* into = s.FrameTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    s.DrawFrame(into);  // into the kept frame, or the back buffer (the next frame draws over it)
    if (into) return into->ReadPixels();
    return render::ReadFramebuffer(s.pixelW, s.pixelH);
  }
  s.offscreen->MakeCurrent();
  s.DrawFrame(s.target.get());
  return s.target->ReadPixels();
}

bool Host::CaptureToPng(const std::string& path, std::string* error) {
  auto& s = *state_;
  if (!s.renderer) {
    if (error) *error = "no renderer in headless mode: run with a display or with EGL offscreen rendering";
    return false;
  }
  if (s.mode == HostMode::Window) {
    SDL_GL_MakeCurrent(s.window, s.glContext);
    render::RenderTarget* into = s.FrameTarget();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    s.DrawFrame(into);  // into the kept frame (left bound), or the back buffer
  } else {
    s.offscreen->MakeCurrent();
    s.DrawFrame(s.target.get());
    s.target->Bind();
  }
  const int w = s.pixelW, h = s.pixelH;
  return media::SavePngBands(path, w, h, 64, [w, h](int top, int count, uint8_t* rows) {
    render::ReadFramebufferRowsTopDown(w, h, top, count, rows);
    return true;
  }, error);
}

void Host::Run(const std::function<bool()>& keepGoing) {
  auto& s = *state_;
  RealClock clock;
  FramePacer idle(10);  // while paused (minimised, in the background)
  s.onDemand = s.options.framesOnDemand && s.mode == HostMode::Window;
  double slept = 0;
  while (!s.loop.QuitRequested() && (!keepGoing || keepGoing())) {
    double dt = clock.Step();
    s.loop.Frame(std::max(0.0, dt - slept), slept);
    ++s.stats.framesRun;
    if (s.loop.AppPaused()) idle.EndFrame();
    else s.pacer.EndFrame();
    slept = s.onDemand ? s.SleepUntilWanted(keepGoing) : 0;
  }
  s.onDemand = false;
}

}  // namespace engine::platform
