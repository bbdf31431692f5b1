#pragma once
// Canvas: the root of a UI tree, with its scaler.
//
// - A Canvas with no Canvas above it is a root canvas. Its Transform is driven: pivot and
//   anchors at (0,0), position (0,0), size = the canvas size in canvas units. So the
//   canvas's world origin is its bottom-left corner and world coordinates under it are
//   canvas units, y up.
// - Scaler (root canvases): ScaleWithScreenSize maps the reference resolution (portrait
//   phone 1080 x 1920 by default) onto the screen (engine::Input::ScreenWidth/Height):
//   scale = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
//   (0 = match width, 1 = match height); ConstantPixelSize uses constantScaleFactor.
//   Canvas size = screen size / scale; a window pixel p is canvas point p / scale (both
//   with the origin at the bottom-left). With no screen size set (0 x 0) the screen is
//   taken to be the reference resolution.
//   The scale is applied when the canvas is created by CreateCanvas (so sizes authored
//   under it are valid at once), on activation, at every OnFrame (step 4, before the
//   layout pass) and whenever the event system or the draw pass reads it.
// - Disabling the Canvas component (or deactivating its object) hides its whole subtree
//   from drawing and raycasting; a disabled nested canvas hides its own subtree.
// - Sorting canvases (root canvases, and nested ones with overrideSorting) draw in
//   increasing sortOrder (ties: hierarchy order); a higher sortOrder is on top and is
//   raycast first. A nested canvas with overrideSorting is drawn and raycast on its own
//   layer instead of at its place in the hierarchy (a popup list above everything),
//   with its parent's canvas scale and the alpha of the groups above it; masks above it
//   do not clip it. Without overrideSorting a nested canvas draws in place.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

class Transform;

class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  Canvas();
  Canvas(const Canvas& other);
  ~Canvas() override;

  // Configured fields.
  int sortOrder = 0;
  bool overrideSorting = false;  // nested canvases only
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  float constantScaleFactor = 1;

  bool IsRootCanvas() const;
  Canvas* RootCanvas();
  Transform* GetTransform() const;
  // Reads the screen size and drives the root transform. Cheap when nothing changed.
  void UpdateScale();
  float ScaleFactor() const { return scaleFactor_; }
  Vector2 CanvasSize() const { return canvasSize_; }
  Vector2 ScreenSize() const;  // pixels the scale was computed for
  Vector2 ScreenToCanvas(Vector2 pixels) const { return pixels / scaleFactor_; }
  Vector2 CanvasToScreen(Vector2 units) const { return units * scaleFactor_; }
  // Enabled, active, and no disabled Canvas above it.
  bool IsShown() const;

  // Root, or nested with overrideSorting: drawn on its own layer.
  bool IsSortingCanvas() const { return IsRootCanvas() || overrideSorting; }
  // Shown sorting canvases, bottom first (sortOrder, then hierarchy order).
  static std::vector<Canvas*> ShownRootCanvases();
  // The closest Canvas at or above the object (nullptr when none).
  static Canvas* Of(const SceneObject* o);

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnFrame() override;

 private:
  float scaleFactor_ = 1;
  Vector2 canvasSize_{1080, 1920};
  Vector2 screen_{0, 0};
};

// A new root (or nested, under parent) canvas object with a Transform and a Canvas,
// scaled at once.
Canvas* CreateCanvas(const std::string& name, SceneObject* parent = nullptr);

}  // namespace engine::ui
