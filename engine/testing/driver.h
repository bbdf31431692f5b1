#pragma once
// Driver: works the scene the way a person would, for tests and headless runs.
//
//   engine::testing::Driver d(loop);
//   d.Type("InputUsername", "AGENT01");
//   d.Tap("ButtonOK");
//   ASSERT_TRUE(d.WaitUntil([&] { return d.IsVisible("PopupError"); }, 5)) << d.LastError();
//   EXPECT_EQ(d.TextOf("PopupError/TextMessage"), "...");
//
// Rules:
// - Find(path): the first ACTIVE, live object, in creation order (Object::InstanceId: a
//   copy made by Instantiate comes after what existed before it), whose name path ends
//   with `path` ("Panel/ButtonOK" matches ".../Panel/ButtonOK", whole names only).
// - Pointer actions go through engine::Input and the real UI event system: the driver
//   computes the object's centre from its Transform (world corners, canvas units), maps it
//   to window pixels with its root canvas's scale, and pushes pointer events. Whatever is
//   on top there receives them: a tap on a button under a popup hits the popup.
//   Tap: Down, one frame, Up, one frame. Swipe: Down, `steps` moves one frame apart over
//   `fraction` of the object's width (left/right) or height (up/down), Up, one frame.
//   A tap's and a drag's frames are one fixed step apart on the loop's clock even in
//   real-time mode, so a gesture's speed (which decides whether a drag is a swipe) and
//   length (what can happen between press and release) never depend on the machine's load.
// - Frames run on the loop with a fixed step (manual time; exact in tests). In real-time
//   mode each frame waits for the step to pass on the wall clock and the loop sees the
//   real elapsed time, so work done by other threads (HTTP) can finish; Advance and
//   WaitUntil limits are then wall-clock seconds.
// - Actions return false and set LastError() when their target cannot be found or used.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/input.h"
#include "engine/media/image.h"
#include "engine/ui/geometry.h"

namespace engine {
class Loop;
class SceneObject;
}  // namespace engine
namespace engine::platform {
class Host;
}

namespace engine::testing {

enum class SwipeDirection { Left, Right, Up, Down };
std::optional<SwipeDirection> ParseSwipeDirection(std::string_view word);
// "Escape", "Return", ... (the names of engine::Key); nullopt for others.
std::optional<Key> ParseKeyName(std::string_view word);

struct DriverOptions {
  double step = 1.0 / 60.0;
  bool realTime = false;
  std::string screenshotDir = ".";
};

class Driver {
 public:
  explicit Driver(Loop& loop, DriverOptions options = {});

  Loop& GetLoop() const { return loop_; }
  void SetRealTime(bool realTime) { options_.realTime = realTime; }
  bool RealTime() const { return options_.realTime; }
  void SetScreenshotDir(std::string dir) { options_.screenshotDir = std::move(dir); }
  const std::string& ScreenshotDir() const { return options_.screenshotDir; }

  // Where screenshots come from (row 0 = bottom); none: Screenshot fails with a reason.
  using CaptureFunction = std::function<std::optional<media::Image>(std::string* error)>;
  void SetCapture(CaptureFunction capture) {
    capture_ = std::move(capture);
    saveCapture_ = nullptr;
  }
  // Where set (AttachHost does), screenshots are written by it rather than through a whole
  // captured picture: the host reads the frame back in bands.
  using SaveCaptureFunction = std::function<bool(const std::string& path, std::string* error)>;
  void SetSaveCapture(SaveCaptureFunction save) { saveCapture_ = std::move(save); }
  // Screenshots through the host's renderer (window or offscreen).
  void AttachHost(platform::Host& host);

  // ---- finding and reading ----
  SceneObject* Find(std::string_view path) const;
  // Active in the hierarchy, under shown canvases only, and not under a CanvasGroup whose
  // combined alpha is 0. False when no active object matches.
  bool IsVisible(std::string_view path) const;
  // The text of the object's InputField (as typed, not as bullets), else the plain text of the first active Text at or below it,
  // with rich-text tags removed (ui/rich_text.h; inline sprites leave nothing). nullopt
  // when there is neither.
  std::optional<std::string> TextOf(std::string_view path) const;
  // Centre of the object in window pixels (origin bottom-left).
  std::optional<ui::Vector2> ScreenPointOf(std::string_view path);

  // ---- acting ----
  bool Tap(std::string_view path);
  void TapAt(ui::Vector2 pixels);
  // Taps the field (the event system selects and focuses it), then types the text.
  bool Type(std::string_view path, std::string_view text);
  void PressKey(Key key);
  bool Swipe(std::string_view path, SwipeDirection direction, float fraction = 0.4f, int steps = 8);
  void Drag(ui::Vector2 fromPixels, ui::Vector2 toPixels, int steps = 8);

  // ---- time ----
  void Frames(int count);
  void Advance(double seconds);
  // Runs frames until condition() is true (checked before the first frame, then after
  // each) or limitSeconds have passed. realTime overrides the driver's mode for this wait.
  bool WaitUntil(const std::function<bool()>& condition, double limitSeconds = 10,
                 std::optional<bool> realTime = std::nullopt);

  // ---- pictures ----
  // Writes <screenshotDir>/<name>.png (folders created). False + reason without a renderer.
  bool Screenshot(std::string_view name);

  const std::string& LastError() const { return lastError_; }

 private:
  void Frame(bool realTime);
  void GestureFrame();
  void EndGesture();
  bool Fail(std::string message);

  Loop& loop_;
  DriverOptions options_;
  CaptureFunction capture_;
  SaveCaptureFunction saveCapture_;
  std::string lastError_;
  double lastWall_ = -1;
};

}  // namespace engine::testing
