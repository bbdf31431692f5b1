#pragma once
// ScrollRect: a scroll view. The content (usually a child of the viewport) is moved by
// dragging it, and keeps moving after release (inertia) unless it is at an end.
//
// - viewport: the visible window (default: this object's Transform). The content's
//   bounds are compared with it in the viewport's local space.
// - horizontal / vertical: the axes it scrolls on. The event system gives a drag to the
//   nearest object whose drag handlers accept the drag's dominant axis, and a ScrollRect
//   accepts exactly the axes it scrolls on: a horizontal swipe over a vertical list goes
//   on up to a horizontal ancestor (a PageSnap page view). A ScrollRect with neither axis
//   takes no drag.
// - movementType: Unrestricted (no bounds), Elastic (the content can be pulled past an
//   end with growing resistance and springs back over about `elasticity` seconds),
//   Clamped (never past an end).
// - inertia: after release the content goes on at the drag's speed, the speed falling
//   by decelerationRate per second (0.135: to 13.5 % after one second); it stops under
//   1 unit/s. A press on the view stops it.
// - normalizedPosition: per axis, 0 = left / bottom end in view, 1 = right / top end.
//   Past an end it goes below 0 or above 1 (elastic pull). When the content is no larger
//   than the view, the value is 0 (or 1 when the content's bottom-left lies left/below
//   the view's: on a content whose pivot is at the top, a short vertical list reads 1).
// - onValueChanged(normalizedPosition) runs in OnLateFrame when the content moved or
//   the content or view size changed.
// - Runs in OnLateFrame (step 5, after the tweens, before the layout pass); a content size
//   that the layout pass changes is seen in the next frame.
// - scrollSensitivity scales Scroll(delta), for a wheel or a programmatic nudge.
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/geometry.h"
#include "engine/ui/transform.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  ENGINE_COMPONENT(ScrollRect)
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<Transform> content;
  Ref<Transform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;
  UiEvent<Vector2> onValueChanged;

  ScrollRect() = default;
  ScrollRect(const ScrollRect& o);

  Vector2 NormalizedPosition() const;
  float HorizontalNormalizedPosition() const { return NormalizedOnAxis(0); }
  float VerticalNormalizedPosition() const { return NormalizedOnAxis(1); }
  // Moves the content at once (no clamping: values past 0..1 put it past the end).
  void SetNormalizedPosition(Vector2 value);
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 1); }

  Vector2 Velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool IsDragging() const { return dragging_; }
  // Moves the content by delta * scrollSensitivity (view units; positive y scrolls up
  // towards the top), within the bounds unless Unrestricted.
  void Scroll(Vector2 delta);

  Transform* ViewTransform() const;
  // Bounds in the viewport's local space.
  Rect ViewBounds() const;
  Rect ContentBounds() const;

  // Drag handlers (event system).
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  bool CanDragHorizontally() const override { return horizontal; }
  bool CanDragVertically() const override { return vertical; }

 protected:
  void OnLateFrame() override;
  void OnDeactivate() override;

 private:
  float NormalizedOnAxis(int axis) const;
  void SetNormalizedOnAxis(float value, int axis);
  // What must be added to the content position (moved by delta) to bring it in bounds.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 position);
  static float RubberDelta(float overStretching, float viewSize);

  bool dragging_ = false;
  Vector2 velocity_;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 prevPosition_;
  Rect prevContentBounds_;
  Rect prevViewBounds_;
  bool hasPrev_ = false;
};

}  // namespace engine::ui
