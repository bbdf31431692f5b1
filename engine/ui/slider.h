#pragma once
// Slider: a value between minValue and maxValue, shown through the anchors of the fill
// and handle rectangles (fill: from the start edge to the value; handle: at the value).
// - The value is clamped to [min(minValue, maxValue), max(...)] and rounded when
//   wholeNumbers. A NaN value is refused (the value stays); maxValue == minValue gives
//   a normalized value of 0, never a division by zero.
// - SetValue raises onValueChanged(value) only when the stored value changes;
//   SetValueWithoutNotify is silent. Changing min/max re-clamps (notifying).
// - Pointer: a press or a drag along the slider's axis sets the value from the pointer
//   position in the handle's (else the fill's, else the slider's own) parent area. It
//   drags only along its own axis, so a cross-axis swipe goes to the scroll view above.
#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/transform.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  ENGINE_COMPONENT(Slider)
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<Transform> fillRect;
  Ref<Transform> handleRect;
  Direction direction = Direction::LeftToRight;
  UiEvent<float> onValueChanged;

  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool WholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool v);
  float Value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float NormalizedValue() const;
  void SetNormalizedValue(float n);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData&) override {}
  bool CanDragHorizontally() const override { return Horizontal(); }
  bool CanDragVertically() const override { return !Horizontal(); }

 protected:
  void OnActivate() override;
  void OnStart() override { UpdateVisuals(); }

 private:
  bool Horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
  bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  float ClampValue(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(const PointerEventData& e);

  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
};

}  // namespace engine::ui
