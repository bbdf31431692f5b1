/*
 * Moves a content transform inside a view, driven by drags, Scroll, the normalized setters and a
 * per-frame step that springs, coasts or clamps. Positions are judged in the view's local space:
 * CalculateOffset compares the content's bounds after a proposed move with the view's and returns
 * the correction. Drags, Scroll and the frame step then write through SetContentPosition, which
 * holds an axis that does not scroll. OnDrag needs an accepted OnBeginDrag first, because it works
 * from the start positions saved there. OnLateFrame also measures the drag's velocity, which
 * carries the content on after release, and reports changes last.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/time.h"

namespace engine::ui {
namespace {

// Critically damped spring towards target (the usual game-engine SmoothDamp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when elasticity is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates e^-x: for x = 1 it gives 1 / 2.715 = 0.368.
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // No overshoot past the target.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = dt > 0 ? (output - target) / dt : 0;
  }
  return output;
}

}  // namespace

// Copies the settings only. Drag, velocity and the previous frame's values start fresh, so the
// copy's first OnLateFrame records its state without notifying.
ScrollRect::ScrollRect(const ScrollRect& o)
    : Component(o),
      content(o.content),
      viewport(o.viewport),
      horizontal(o.horizontal),
      vertical(o.vertical),
      movementType(o.movementType),
      elasticity(o.elasticity),
      inertia(o.inertia),
      decelerationRate(o.decelerationRate),
      scrollSensitivity(o.scrollSensitivity),
      onValueChanged(o.onValueChanged) {}

Transform* ScrollRect::ViewTransform() const {
  if (viewport) return viewport.Get();
  return GetComponent<Transform>();
}

Rect ScrollRect::ViewBounds() const {
  auto* v = ViewTransform();
  return v ? v->GetRect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
  auto* v = ViewTransform();
  if (!content || !v) return {};
  auto corners = content->GetWorldCorners();
  // Starts inside out so that the first corner replaces both limits. Taking all corners gives an
  // upright box even for a rotated content.
  Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vector2 mx{-mn.x, -mn.y};
  for (auto c : corners) {
    Vector2 p = v->WorldToLocal(c);
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  Rect bounds = Rect::MinMax(mn, mx);
  // A content smaller than the view counts as the view's size, grown around its pivot,
  // so a short list stays where its pivot puts it (top for a top-pivoted list).
  Rect view = ViewBounds();
  Vector2 pivot = content->Pivot();
  for (int axis = 0; axis < 2; ++axis) {
    float size = axis == 0 ? bounds.width : bounds.height;
    float viewSize = axis == 0 ? view.width : view.height;
    if (size >= viewSize) continue;
    // View 400 high, content 100, pivot.y 1: grow is 300 and y drops by 300, so the top edge stays
    // put. With pivot.y 0.5 it grows 150 each way.
    float grow = viewSize - size;
    if (axis == 0) {
      bounds.x -= grow * pivot.x;
      bounds.width = viewSize;
    } else {
      bounds.y -= grow * pivot.y;
      bounds.height = viewSize;
    }
  }
  return bounds;
}

// The delta is a move not yet applied. View 0..400, content -600..400, delta -50: the content's
// top would fall to 350, so the offset is +50.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Rect c = ContentBounds();
  Rect v = ViewBounds();
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    float mn = c.Min()[axis] + delta[axis];
    float mx = c.Max()[axis] + delta[axis];
    float maxOffset = v.Max()[axis] - mx;
    float minOffset = v.Min()[axis] - mn;
    // The 0.001 margin keeps rounding errors from counting as an overshoot and waking the spring.
    if (minOffset < -0.001f)
      offset[axis] = minOffset;
    else if (maxOffset > 0.001f)
      offset[axis] = maxOffset;
  }
  return offset;
}

// Returns how much of an overshoot stays visible, approaching viewSize but not reaching it. In a
// view of 400, pulling 100 past the end shows about 48.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  float sign = overStretching < 0 ? -1.0f : 1.0f;
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

void ScrollRect::SetContentPosition(Vector2 position) {
  if (!content) return;
  Vector2 current = content->AnchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  content->SetAnchoredPosition(position);
}

float ScrollRect::NormalizedOnAxis(int axis) const {
  Rect c = ContentBounds();
  Rect v = ViewBounds();
  float contentSize = c.Size()[axis], viewSize = v.Size()[axis];
  float hidden = contentSize - viewSize;
  if (hidden <= 0.001f) return v.Min()[axis] > c.Min()[axis] + 0.001f ? 1.0f : 0.0f;
  // View 0..400 and content -600..400 hide 600 units, so this is 600 / 600 = 1, the top end.
  return (v.Min()[axis] - c.Min()[axis]) / hidden;
}

Vector2 ScrollRect::NormalizedPosition() const { return {NormalizedOnAxis(0), NormalizedOnAxis(1)}; }

// Inverse of NormalizedOnAxis: with 600 hidden, 0.5 puts the content's low edge 300 below the
// view's. It writes the position directly, so it also works on an axis that does not scroll.
void ScrollRect::SetNormalizedOnAxis(float value, int axis) {
  if (!content) return;
  Rect c = ContentBounds();
  Rect v = ViewBounds();
  float hidden = c.Size()[axis] - v.Size()[axis];
  float contentMin = v.Min()[axis] - value * hidden;
  Vector2 p = content->AnchoredPosition();
  float moved = contentMin - c.Min()[axis];
  if (std::fabs(moved) < 0.0001f) return;
  p[axis] += moved;
  content->SetAnchoredPosition(p);
  // Leftover speed would carry the content away from the position just set.
  velocity_[axis] = 0;
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetNormalizedOnAxis(value.x, 0);
  SetNormalizedOnAxis(value.y, 1);
}

void ScrollRect::Scroll(Vector2 delta) {
  if (!content) return;
  // Scrolling up (positive y) shows what is above: the content moves down.
  Vector2 move{delta.x * scrollSensitivity, -delta.y * scrollSensitivity};
  Vector2 position = content->AnchoredPosition() + move;
  // Elastic is held to the bounds here too; only a drag can pull past an end.
  if (movementType != MovementType::Unrestricted) position += CalculateOffset(position - content->AnchoredPosition());
  SetContentPosition(position);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  auto* v = ViewTransform();
  if (!IsActiveAndEnabled() || !content || !v) return;
  // Measured in the view's space, which stays still while the content moves under the pointer.
  pointerStart_ = v->WorldToLocal(e.canvasPosition);
  contentStart_ = content->AnchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  auto* v = ViewTransform();
  if (!dragging_ || !IsActiveAndEnabled() || !content || !v) return;
  Vector2 local = v->WorldToLocal(e.canvasPosition);
  // Worked out from the drag's start rather than the last event, so the resistance applied below
  // does not build up from event to event.
  Vector2 position = contentStart_ + (local - pointerStart_);
  Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
  // First goes back to the end exactly, then the elastic branch lets part of the pull through: 100
  // past the end of a 400 view becomes about 48.
  position += offset;
  if (movementType == MovementType::Elastic) {
    Rect view = ViewBounds();
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDeactivate() {
  // Ends the drag here as well, so a later OnDrag is ignored until a new drag begins.
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::OnLateFrame() {
  if (!content) return;
  float dt = static_cast<float>(Time::deltaTime());
  Vector2 offset = CalculateOffset({});
  if (!dragging_ && dt > 0 && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 position = content->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      if (!(axis == 0 ? horizontal : vertical)) {
        velocity_[axis] = 0;
        continue;
      }
      if (movementType == MovementType::Elastic && offset[axis] != 0) {
        float speed = velocity_[axis];
        // The target is the nearest position in bounds. The current velocity goes in, so a fling
        // runs into the spring without a jolt.
        position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        velocity_[axis] = speed;
      } else if (inertia) {
        // Raising to dt makes the decay independent of frame rate: at 60 frames per second 1000
        // falls to about 967 in one frame, and to 135 after a second.
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      Vector2 o = CalculateOffset(position - content->AnchoredPosition());
      position += o;
      // Only the axis that hit an end loses its speed; the other coasts on.
      if (o.x != 0) velocity_.x = 0;
      if (o.y != 0) velocity_.y = 0;
    }
    SetContentPosition(position);
  }
  // Must run before prevPosition_ is updated below. At 60 frames per second k is about 1/6, so one
  // jerky frame does not decide the release speed.
  if (dragging_ && inertia && dt > 0) {
    Vector2 now = (content->AnchoredPosition() - prevPosition_) / dt;
    float k = std::min(1.0f, dt * 10);
    velocity_ = velocity_ + (now - velocity_) * k;
  }
  Rect cb = ContentBounds(), vb = ViewBounds();
  Vector2 pos = content->AnchoredPosition();
  if (!hasPrev_ || cb != prevContentBounds_ || vb != prevViewBounds_ || pos != prevPosition_) {
    // The first pass only records a baseline. The state is stored before the call, so a listener
    // that moves the content causes another notification next frame.
    bool notify = hasPrev_;
    hasPrev_ = true;
    prevContentBounds_ = cb;
    prevViewBounds_ = vb;
    prevPosition_ = pos;
    if (notify) onValueChanged.Invoke(NormalizedPosition());
  }
}

}  // namespace engine::ui
