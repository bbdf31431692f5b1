/*
 * Drives a running scene from a test: finds objects by name path, feeds synthetic pointer, key and
 * text input, steps the loop and saves pictures. An action resolves a path to a pixel position,
 * queues input and then runs frames so that the loop can consume it. Frames either advance by a
 * fixed step or follow the wall clock, and lastWall_ carries the time of the previous real frame
 * between calls. Failures that have a reason to give store it through Fail.
 */
#include "engine/testing/driver.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/time.h"
#include "engine/platform/host.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/transform.h"

namespace engine::testing {

namespace {

std::string Quote(std::string_view path) { return "\"" + std::string(path) + "\""; }

}  // namespace

// Matching is exact and case-sensitive; an unknown word gives nullopt, so the caller decides how
// to report it.
std::optional<SwipeDirection> ParseSwipeDirection(std::string_view w) {
  if (w == "left") return SwipeDirection::Left;
  if (w == "right") return SwipeDirection::Right;
  if (w == "up") return SwipeDirection::Up;
  if (w == "down") return SwipeDirection::Down;
  return std::nullopt;
}

std::optional<Key> ParseKeyName(std::string_view w) {
  static const std::pair<const char*, Key> names[] = {
      {"Escape", Key::Escape}, {"Return", Key::Return}, {"Tab", Key::Tab},   {"Backspace", Key::Backspace},
      {"Delete", Key::Delete}, {"Left", Key::Left},     {"Right", Key::Right}, {"Up", Key::Up},
      {"Down", Key::Down},     {"Home", Key::Home},     {"End", Key::End},   {"Space", Key::Space}};
  for (auto& [name, key] : names)
    if (w == name) return key;
  return std::nullopt;
}

Driver::Driver(Loop& loop, DriverOptions options) : loop_(loop), options_(std::move(options)) {}

// Both callbacks hold a reference to `host`, so it must outlive this driver or the callbacks must
// be replaced before it goes.
void Driver::AttachHost(platform::Host& host) {
  SetCapture([&host](std::string* error) { return host.Capture(error); });
  SetSaveCapture([&host](const std::string& path, std::string* error) { return host.CaptureToPng(path, error); });
}

// Returning false lets a caller record the message and fail in one statement.
bool Driver::Fail(std::string message) {
  lastError_ = std::move(message);
  return false;
}

// ---- finding ----

SceneObject* Driver::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  SceneObject* best = nullptr;
  auto visit = [&](const SceneObject& o) {
    if (!o.IsLive() || !o.ActiveInHierarchy()) return false;  // children of inactive objects are inactive
    // When several active objects match, the lowest instance id wins, so the result does not
    // depend on traversal order: of ids 12 and 7, 7 is returned. That is also why both root lists
    // are searched to the end.
    if (NamePathEndsWith(o, path) && (!best || o.InstanceId() < best->InstanceId()))
      best = const_cast<SceneObject*>(&o);
    return true;
  };
  for (auto& r : loop_.KeptRoots()) r->VisitSubtree(visit);
  for (auto& r : loop_.Roots()) r->VisitSubtree(visit);
  return best;
}

// One disabled canvas on the object or on any ancestor hides it, and so does a group alpha of
// zero. Position is not considered, so an object outside the screen can still count as visible.
bool Driver::IsVisible(std::string_view path) const {
  SceneObject* o = Find(path);
  if (!o) return false;
  for (const SceneObject* p = o; p; p = p->Parent())
    for (auto* c : p->GetComponents<ui::Canvas>())
      if (!c->Enabled()) return false;
  return ui::CanvasGroup::GroupAlpha(o) > 0;
}

std::optional<ui::Vector2> Driver::ScreenPointOf(std::string_view path) {
  SceneObject* o = Find(path);
  if (!o) {
    Fail("no active object " + Quote(path));
    return std::nullopt;
  }
  auto* t = o->GetComponent<ui::Transform>();
  if (!t) {
    Fail(Quote(path) + " has no ui Transform");
    return std::nullopt;
  }
  ui::Canvas* canvas = ui::Canvas::Of(o);
  if (!canvas) {
    Fail(Quote(path) + " is not under a Canvas");
    return std::nullopt;
  }
  ui::Canvas* root = canvas->RootCanvas();
  root->UpdateScale();
  auto corners = t->GetWorldCorners();
  // The mean of the four corners is the centre even when the rectangle is rotated: (0,0), (0,40),
  // (100,40) and (100,0) give (50,20).
  ui::Vector2 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
  ui::Vector2 px = root->CanvasToScreen(centre);
  // The far edges are exclusive: on a screen 800 wide, x = 799.5 passes and x = 800 fails.
  if (px.x < 0 || px.y < 0 || px.x >= Input::ScreenWidth() || px.y >= Input::ScreenHeight()) {
    Fail(Quote(path) + " is off screen (centre at " + std::to_string(px.x) + ", " + std::to_string(px.y) + " px)");
    return std::nullopt;
  }
  return px;
}

// ---- acting ----

void Driver::TapAt(ui::Vector2 px) {
  // Press and release get a frame each, so the loop sees the pointer held down before it is
  // lifted.
  Input::PushPointer({0, PointerPhase::Down, px.x, px.y});
  GestureFrame();
  Input::PushPointer({0, PointerPhase::Up, px.x, px.y});
  GestureFrame();
  EndGesture();
}

bool Driver::Tap(std::string_view path) {
  auto px = ScreenPointOf(path);
  if (!px) return false;
  TapAt(*px);
  return true;
}

bool Driver::Type(std::string_view path, std::string_view text) {
  // PushText names no target, so the tap on `path` has to succeed first; if it fails, no text is
  // queued.
  if (!Tap(path)) return false;
  Input::PushText(std::string(text));
  Frames(1);
  return true;
}

void Driver::PressKey(Key key) {
  Input::PushKey({key, true});
  Frames(1);
  Input::PushKey({key, false});
  Frames(1);
}

void Driver::Drag(ui::Vector2 from, ui::Vector2 to, int steps) {
  // A count below 1 becomes 1, so there is at least one Move between press and release.
  if (steps < 1) steps = 1;
  Input::PushPointer({0, PointerPhase::Down, from.x, from.y});
  GestureFrame();
  for (int i = 1; i <= steps; ++i) {
    // From x = 100 to 200 in 4 steps the moves go to 125, 150, 175 and 200. The last has f = 1 and
    // so reaches `to`, where the release follows.
    float f = static_cast<float>(i) / static_cast<float>(steps);
    ui::Vector2 p = from + (to - from) * f;
    Input::PushPointer({0, PointerPhase::Move, p.x, p.y});
    GestureFrame();
  }
  Input::PushPointer({0, PointerPhase::Up, to.x, to.y});
  GestureFrame();
  EndGesture();
}

bool Driver::Swipe(std::string_view path, SwipeDirection direction, float fraction, int steps) {
  auto from = ScreenPointOf(path);
  if (!from) return false;
  // ScreenPointOf has just found this object with its Transform and Canvas, and no frame has run
  // since, so the pointers below need no null checks.
  SceneObject* o = Find(path);
  ui::Canvas* root = ui::Canvas::Of(o)->RootCanvas();
  ui::Rect r = o->GetComponent<ui::Transform>()->WorldRect();
  // Canvas units times the scale factor give pixels: width 200, fraction 0.5 and scale 2 make a
  // swipe of 200 px. Only the starting point is checked against the screen, not the end.
  float dx = r.width * fraction * root->ScaleFactor();
  float dy = r.height * fraction * root->ScaleFactor();
  ui::Vector2 delta;
  switch (direction) {
    case SwipeDirection::Left: delta = {-dx, 0}; break;
    case SwipeDirection::Right: delta = {dx, 0}; break;
    // Screen y grows upward here, so Up is positive.
    case SwipeDirection::Up: delta = {0, dy}; break;
    case SwipeDirection::Down: delta = {0, -dy}; break;
  }
  Drag(*from, *from + delta, steps);
  return true;
}

// ---- time ----

void Driver::Frame(bool realTime) {
  if (!realTime) {
    loop_.Frame(options_.step);
    return;
  }
  double now = Time::realtimeSinceStartup();
  // With a step of 0.02 s and the last frame 0.005 s ago, this sleeps for the remaining 0.015 s. A
  // negative lastWall_ means there is no earlier real frame to count from.
  if (lastWall_ >= 0 && now - lastWall_ < options_.step) {
    std::this_thread::sleep_for(std::chrono::duration<double>(options_.step - (now - lastWall_)));
    // The clock is read again because a sleep can overrun; the loop then gets the time that really
    // passed, which may exceed one step.
    now = Time::realtimeSinceStartup();
  }
  double dt = lastWall_ >= 0 ? now - lastWall_ : options_.step;
  lastWall_ = now;
  loop_.Frame(dt);
}

// A gesture's frames are one step apart on the loop's clock in either mode: its speed and
// length are the hand's, not the machine's.
void Driver::GestureFrame() { Frame(false); }

// A real-time frame after a gesture counts from its end, not from before it.
void Driver::EndGesture() {
  if (options_.realTime) lastWall_ = Time::realtimeSinceStartup();
}

void Driver::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame(options_.realTime);
}

void Driver::Advance(double seconds) {
  if (!options_.realTime) {
    loop_.Advance(seconds, options_.step);
    return;
  }
  // The end is tested between frames, so the last frame may run past it.
  double end = Time::realtimeSinceStartup() + seconds;
  while (Time::realtimeSinceStartup() < end) Frame(true);
}

bool Driver::WaitUntil(const std::function<bool()>& condition, double limitSeconds, std::optional<bool> realTime) {
  // The argument overrides the driver's mode for this wait alone, and the limit is measured on the
  // matching clock.
  bool real = realTime.value_or(options_.realTime);
  if (condition()) return true;
  double start = real ? Time::realtimeSinceStartup() : loop_.TimeNow();
  for (;;) {
    Frame(real);
    // The condition is tested before the limit, so becoming true on the last frame still counts.
    // Even a limit of zero runs one frame if the first test fails.
    if (condition()) return true;
    double elapsed = (real ? Time::realtimeSinceStartup() : loop_.TimeNow()) - start;
    // The small tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0 and
    // would otherwise cost an extra frame.
    if (elapsed >= limitSeconds - 1e-9) return false;
  }
}

// ---- pictures ----

bool Driver::Screenshot(std::string_view name) {
  if (!capture_)
    return Fail("no renderer: screenshot " + Quote(name) + " needs a window or EGL offscreen rendering");
  std::string error;
  std::filesystem::path dir(options_.screenshotDir.empty() ? "." : options_.screenshotDir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::string file = (dir / (std::string(name) + ".png")).string();
  // The direct-to-file callback is preferred when set, but capture_ must be set as well, since its
  // absence has already ended the call above.
  if (saveCapture_) {
    if (!saveCapture_(file, &error)) return Fail("screenshot " + file + ": " + error);
    return true;
  }
  auto image = capture_(&error);
  if (!image) return Fail("screenshot " + Quote(name) + ": " + error);
  if (!media::SavePng(*image, file, &error)) return Fail("screenshot " + file + ": " + error);
  return true;
}

}  // namespace engine::testing
