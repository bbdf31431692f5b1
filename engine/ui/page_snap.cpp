/*
 * Slides a content transform horizontally so that one page at a time sits in view. Drags move the
 * content directly; their release picks a page and goes through SetPage, as calls from code do,
 * and MoveTo then jumps or starts the tween. Page positions are derived from originX_, so it has
 * to be recorded before the content first moves, which is why several entry points check
 * hasOrigin_.
 */
#include "engine/ui/page_snap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace engine::ui {

// Copies the settings only. Current page, origin, drag state and tween start at their defaults, so
// the copy records its own origin and shares no running slide.
PageSnap::PageSnap(const PageSnap& o)
    : Component(o),
      content(o.content),
      viewport(o.viewport),
      pageCount(o.pageCount),
      pageWidth(o.pageWidth),
      snapDuration(o.snapDuration),
      snapEase(o.snapEase),
      swipeVelocity(o.swipeVelocity),
      minSwipeDistance(o.minSwipeDistance),
      onPageChanged(o.onPageChanged) {}

Transform* PageSnap::ViewTransform() const {
  if (viewport) return viewport.Get();
  return GetComponent<Transform>();
}

int PageSnap::PageCount() const {
  if (pageCount > 0) return pageCount;
  if (!content) return 0;
  int n = 0;
  for (auto* child : content->ChildTransforms())
    if (child->Owner()->ActiveSelf()) ++n;
  return n;
}

float PageSnap::PageWidth() const {
  if (pageWidth > 0) return pageWidth;
  auto* v = ViewTransform();
  return v ? v->Size().x : 0;
}

void PageSnap::ResetOrigin() {
  if (!content) return;
  originX_ = content->AnchoredPosition().x;
  hasOrigin_ = true;
}

void PageSnap::OnCreate() {
  // SetPage may have recorded the origin already; taking it again after a move would shift page 0.
  if (!hasOrigin_) ResetOrigin();
}

void PageSnap::OnDeactivate() {
  dragging_ = false;
  if (snap_.IsActive()) snap_.Complete();
}

void PageSnap::SetPage(int page, bool animate) {
  if (!hasOrigin_) ResetOrigin();
  int count = PageCount();
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. With no pages the result is 0.
  page = std::clamp(page, 0, std::max(0, count - 1));
  bool changed = page != current_;
  current_ = page;
  // A handler may call SetPage itself. MoveTo reads current_ afterwards, so the content ends up at
  // the page the handler chose.
  if (changed) onPageChanged.Invoke(current_);
  MoveTo(current_, animate);
}

void PageSnap::MoveTo(int page, bool animate) {
  if (!content) return;
  snap_.Kill();
  float target = PageX(page);
  Ref<Transform> c = content;
  if (!animate || snapDuration <= 0) {
    Vector2 p = c->AnchoredPosition();
    c->SetAnchoredPosition({target, p.y});
    return;
  }
  // The tween changes x only and reads y afresh on each step, so vertical changes made during the
  // slide survive. The lambdas hold their own Ref and test it before use.
  snap_ = tween::To<float>([c] { return c ? c->AnchoredPosition().x : 0.0f; },
                           [c](float x) {
                             if (c) c->SetAnchoredPosition({x, c->AnchoredPosition().y});
                           },
                           target, snapDuration)
              .SetEase(snapEase)
              .BindTo(c.Get());
}

void PageSnap::OnInitializePotentialDrag(PointerEventData&) {}

void PageSnap::OnBeginDrag(PointerEventData& e) {
  auto* v = ViewTransform();
  if (!IsActiveAndEnabled() || !content || !v) return;
  if (!hasOrigin_) ResetOrigin();
  snap_.Kill();  // the finger takes over from a running slide
  dragging_ = true;
  // Measured in the view's space, because the content moves under the pointer during the drag.
  dragStartX_ = v->WorldToLocal(e.canvasPosition).x;
  contentStartX_ = content->AnchoredPosition().x;
  dragStartTime_ = Time::time();
}

void PageSnap::OnDrag(PointerEventData& e) {
  auto* v = ViewTransform();
  if (!dragging_ || !IsActiveAndEnabled() || !content || !v) return;
  float x = contentStartX_ + (v->WorldToLocal(e.canvasPosition).x - dragStartX_);
  // Resistance past the first and last pages: half the movement.
  float first = PageX(0), last = PageX(std::max(0, PageCount() - 1));
  // With page 0 at x = 0, a drag to 40 shows 20; with the last page at -600, a drag to -700 shows
  // -650.
  if (x > first) x = first + (x - first) * 0.5f;
  if (x < last) x = last + (x - last) * 0.5f;
  content->SetAnchoredPosition({x, content->AnchoredPosition().y});
}

void PageSnap::OnEndDrag(PointerEventData& e) {
  if (!dragging_) return;
  dragging_ = false;
  auto* v = ViewTransform();
  if (!content || !v || PageWidth() <= 0) return;
  float moved = v->WorldToLocal(e.canvasPosition).x - dragStartX_;
  // The floor avoids a division by zero when a drag begins and ends at the same time value.
  double seconds = std::max(Time::time() - dragStartTime_, 1.0 / 120.0);
  float speed = static_cast<float>(std::fabs(moved) / seconds);
  int target;
  if (std::fabs(moved) >= minSwipeDistance && speed >= swipeVelocity) {
    target = current_ + (moved < 0 ? 1 : -1);  // finger to the left: next page
  } else {
    // Nearest page: origin 0, content at -460 and width 300 give 1.53, so page 2. SetPage clamps
    // results past either end.
    target = static_cast<int>(std::lround((originX_ - content->AnchoredPosition().x) / PageWidth()));
  }
  SetPage(target, true);
}

}  // namespace engine::ui
