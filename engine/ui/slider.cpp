/*
 * Keeps a value within a range and shows it through the anchors of a fill and a handle. Value and
 * range setters end in Set, which stores, redraws and then notifies; presses and drags reach it
 * through SetNormalizedValue.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/transform.h"

namespace engine::ui {

float Slider::ClampValue(float v) const {
  // std::clamp needs ordered limits, so a range with min_ above max_ is sorted first.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) return;
  v = ClampValue(v);
  if (v == value_) {
    // The same value can sit elsewhere after a range change: 5 moves from 0.5 to 0.25 when the
    // maximum goes from 10 to 20.
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  if (std::isnan(v) || v == min_) return;
  min_ = v;
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  if (std::isnan(v) || v == max_) return;
  max_ = v;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool v) {
  if (whole_ == v) return;
  whole_ = v;
  Set(value_, true);
}

float Slider::NormalizedValue() const {
  if (max_ == min_) return 0;
  // Also works for a reversed range: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
  if (std::isnan(n)) return;
  SetValue(min_ + (max_ - min_) * std::clamp(n, 0.0f, 1.0f));
}

// At 0.3 the fill spans 0 to 0.3 and the handle sits at 0.3; reversed, they become 0.7 to 1 and
// 0.7.
void Slider::UpdateVisuals() {
  float n = NormalizedValue();
  int axis = Horizontal() ? 0 : 1;
  if (auto* f = fillRect.Get()) {
    Vector2 mn{0, 0}, mx{1, 1};
    if (Reversed())
      mn[axis] = 1 - n;
    else
      mx[axis] = n;
    f->SetAnchors(mn, mx);
  }
  if (auto* h = handleRect.Get()) {
    Vector2 mn{0, 0}, mx{1, 1};
    float at = Reversed() ? 1 - n : n;
    mn[axis] = at;
    mx[axis] = at;
    h->SetAnchors(mn, mx);
  }
}

void Slider::OnActivate() {
  Selectable::OnActivate();
  UpdateVisuals();
}

void Slider::SetFromPointer(const PointerEventData& e) {
  Transform* area = nullptr;
  // Anchors are fractions of the parent, so measuring there puts the handle under the pointer.
  if (auto* h = handleRect.Get()) area = h->ParentTransform();
  if (!area)
    if (auto* f = fillRect.Get()) area = f->ParentTransform();
  if (!area) area = GetTransform();
  if (!area) return;
  Rect r = area->GetRect();
  Vector2 local = area->WorldToLocal(e.canvasPosition);
  int axis = Horizontal() ? 0 : 1;
  float size = axis == 0 ? r.width : r.height;
  if (size <= 0) return;
  // In an area from -100 to 100, a pointer at 50 gives 150 / 200 = 0.75, or 0.25 when reversed.
  // Positions outside are clamped by SetNormalizedValue.
  float n = (local[axis] - r.Min()[axis]) / size;
  if (Reversed()) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // The base handler returns nothing when it refuses a press, so the test is repeated.
  if (!IsInteractable()) return;
  SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (!IsInteractable()) return;
  SetFromPointer(e);
}

}  // namespace engine::ui
