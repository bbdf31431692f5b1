#pragma once
// PageSnap: a horizontal page view. Its content holds equal-width pages side by side
// (page i at x = i * pageWidth from the content's left edge, e.g. laid out by a
// HorizontalLayoutGroup); page i is in view when the content's anchored x is
// startX - i * pageWidth, startX being the content's anchored x at page 0 when the
// component is created (or ResetOrigin is called).
//
// - Pages: pageCount when > 0, else the content's active children. Page width: pageWidth
//   when > 0, else the viewport's width (viewport: this object's Transform by default).
// - Dragging: PageSnap handles horizontal drags only (a vertical list inside a page keeps
//   its vertical drags; horizontal ones come up to here). The content follows the
//   finger, with resistance past the first and last pages. On release: a swipe (moved at
//   least minSwipeDistance and faster than swipeVelocity units/s, measured over the whole
//   drag) goes one page in its direction; otherwise the nearest page is taken. Do not put
//   a ScrollRect on the same object: PageSnap moves the content itself.
// - Page changes: CurrentPage() is updated first, then onPageChanged(page) is raised,
//   once per change, at the moment the change is decided (release or SetPage); the
//   content then slides there over snapDuration (OutQuad by default) or jumps with
//   animate = false. Going to the current page raises nothing (it re-centres).
// - Disabled (component disabled): swipes do nothing (the drag is not taken at all and
//   bubbles further up); SetPage from code still works.
#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/transform.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {

class PageSnap : public Component,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
  ENGINE_COMPONENT(PageSnap)
 public:
  Ref<Transform> content;
  Ref<Transform> viewport;
  int pageCount = 0;
  float pageWidth = 0;
  float snapDuration = 0.25f;
  tween::Ease snapEase = tween::Ease::OutQuad;
  float swipeVelocity = 600;     // canvas units per second
  float minSwipeDistance = 30;   // canvas units
  UiEvent<int> onPageChanged;

  PageSnap() = default;
  PageSnap(const PageSnap& o);

  int CurrentPage() const { return current_; }
  int PageCount() const;
  float PageWidth() const;
  // Clamped to the pages; animate: slide over snapDuration, else jump.
  void SetPage(int page, bool animate = true);
  void NextPage(bool animate = true) { SetPage(current_ + 1, animate); }
  void PreviousPage(bool animate = true) { SetPage(current_ - 1, animate); }
  bool IsMoving() const { return snap_.IsActive(); }
  // Takes the content's current anchored x as the position of page 0.
  void ResetOrigin();

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  bool CanDragHorizontally() const override { return true; }
  bool CanDragVertically() const override { return false; }

 protected:
  void OnCreate() override;
  void OnDeactivate() override;

 private:
  float PageX(int page) const { return originX_ - page * PageWidth(); }
  void MoveTo(int page, bool animate);
  Transform* ViewTransform() const;

  int current_ = 0;
  float originX_ = 0;
  bool hasOrigin_ = false;
  bool dragging_ = false;
  float dragStartX_ = 0;      // pointer, view local
  float contentStartX_ = 0;
  double dragStartTime_ = 0;
  tween::Tween snap_;
};

}  // namespace engine::ui
