/*
 * Computes each UI rectangle from its parent's rectangle, its anchors and its sizeDelta, and
 * derives local and world matrices from that. Sizes are recomputed up the parent chain on each
 * request, while world matrices are cached against one global counter. Setters store the value,
 * call Changed to bump the counters, and then, where the size can differ, call NotifySizeChange
 * with the size read beforehand. That order lets handlers see current geometry. Reparenting is a
 * pair of calls: one saves the world matrix and size, the other restores or re-evaluates them.
 */
#include "engine/ui/transform.h"

#include <cmath>

#include "engine/scene/loop.h"

namespace engine::ui {

namespace {
// Starts at 1 while cachedAt_ starts at 0, so a new transform cannot mistake its unset matrix for
// a cached one.
uint64_t& Global() {
  static uint64_t v = 1;
  return v;
}
}  // namespace

uint64_t Transform::GlobalVersion() { return Global(); }
uint64_t Transform::Version() const { return version_; }

// Looks only at the direct parent. A parent object without a Transform makes this one a root for
// layout, even if there are Transforms higher up.
Transform* Transform::ParentTransform() const {
  auto* o = Owner();
  if (!o || !o->Parent()) return nullptr;
  return o->Parent()->GetComponent<Transform>();
}

Rect Transform::ParentRect() const {
  if (auto* p = ParentTransform()) return p->GetRect();
  return {};
}

void Transform::Changed(bool sizeMayChange) {
  ++version_;
  // A world matrix depends on all ancestors, so any change invalidates every cached matrix instead
  // of tracking descendants.
  ++Global();
  MarkDirty(Owner());
  (void)sizeMayChange;
}

// Setters: a size change is detected by comparing the rectangle before and after.
#define ENGINE_UI_SET(member, value)       \
  do {                                     \
    if (member == value) return;           \
    Vector2 oldSize = Size();              \
    member = value;                        \
    Changed(true);                         \
    NotifySizeChange(oldSize);             \
  } while (0)

// The macro's return leaves the setter itself, so storing an equal value bumps no version and
// calls no handler.
void Transform::SetAnchorMin(Vector2 v) { ENGINE_UI_SET(anchorMin_, v); }
void Transform::SetAnchorMax(Vector2 v) { ENGINE_UI_SET(anchorMax_, v); }
// Sets both anchors in one step, so handlers get at most one notification and never see one new
// anchor paired with an old one.
void Transform::SetAnchors(Vector2 min, Vector2 max) {
  if (anchorMin_ == min && anchorMax_ == max) return;
  Vector2 oldSize = Size();
  anchorMin_ = min;
  anchorMax_ = max;
  Changed(true);
  NotifySizeChange(oldSize);
}
// The size has no pivot term, so no size notification is needed; the rectangle shifts around the
// unchanged anchoredPosition.
void Transform::SetPivot(Vector2 v) {
  if (pivot_ == v) return;
  pivot_ = v;
  Changed(false);
}
void Transform::SetAnchoredPosition(Vector2 v) {
  if (anchoredPosition_ == v) return;
  anchoredPosition_ = v;
  Changed(false);
}
void Transform::SetSizeDelta(Vector2 v) { ENGINE_UI_SET(sizeDelta_, v); }
void Transform::SetLocalScale(Vector2 v) {
  if (localScale_ == v) return;
  localScale_ = v;
  Changed(false);
}
void Transform::SetLocalRotation(float degrees) {
  if (localRotation_ == degrees) return;
  localRotation_ = degrees;
  Changed(false);
}
#undef ENGINE_UI_SET

Vector2 Transform::OffsetMin() const { return anchoredPosition_ - sizeDelta_.Scale(pivot_); }
Vector2 Transform::OffsetMax() const { return anchoredPosition_ + sizeDelta_.Scale(Vector2::One() - pivot_); }

// Moves the lower-left corner and leaves OffsetMax where it is. With pivot 0.5, sizeDelta 100 and
// position 0, OffsetMin is -50; setting -30 gives offset 20, sizeDelta 80 and position 10, so
// OffsetMax is still 10 + 40 = 50.
void Transform::SetOffsetMin(Vector2 v) {
  Vector2 offset = v - OffsetMin();
  Vector2 oldSize = Size();
  sizeDelta_ -= offset;
  anchoredPosition_ += offset.Scale(Vector2::One() - pivot_);
  Changed(true);
  NotifySizeChange(oldSize);
}

void Transform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - OffsetMax();
  Vector2 oldSize = Size();
  sizeDelta_ += offset;
  anchoredPosition_ += offset.Scale(pivot_);
  Changed(true);
  NotifySizeChange(oldSize);
}

void Transform::StretchToParent(float left, float bottom, float right, float top) {
  SetAnchors({0, 0}, {1, 1});
  SetOffsetMin({left, bottom});
  // Right and top are negated because offsets grow rightwards and upwards while margins point
  // inwards. In a parent 200 wide, left 10 and right 20 give sizeDelta -30 and a width of 170.
  SetOffsetMax({-right, -top});
}

void Transform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  Rect pr = ParentRect();
  float parentSize = i == 0 ? pr.width : pr.height;
  Vector2 sd = sizeDelta_;
  // Removes the part the anchors already supply: for size 300 in a parent 400 wide with anchors
  // 0.25 to 0.75, sizeDelta becomes 300 - 200 = 100.
  sd[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(sd);
}

void Transform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  float anchor = fromEnd ? 1.0f : 0.0f;
  Vector2 oldSize = Size();
  anchorMin_[axis] = anchor;
  anchorMax_[axis] = anchor;
  sizeDelta_[axis] = size;
  // Places the pivot so that the near side lies inset from the edge. From the right with inset 10,
  // size 100 and pivot 0.5 it is -10 - 50 = -60, which puts the right side at -10.
  anchoredPosition_[axis] = fromEnd ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
  Changed(true);
  NotifySizeChange(oldSize);
}

// Recurses to the root through ParentRect. Without a parent transform the anchors contribute
// nothing and the size equals sizeDelta.
Rect Transform::GetRect() const {
  Rect pr = ParentRect();
  Vector2 size{pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
               pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 Transform::LocalPosition() const {
  Rect pr = ParentRect();
  Vector2 aMin = pr.Min() + anchorMin_.Scale(pr.Size());
  Vector2 aMax = pr.Min() + anchorMax_.Scale(pr.Size());
  return aMin + (aMax - aMin).Scale(pivot_) + anchoredPosition_;
}

Matrix2D Transform::LocalMatrix() const { return Matrix2D::Trs(LocalPosition(), localRotation_, localScale_); }

Matrix2D Transform::WorldMatrix() const {
  // Valid only if no transform has changed anywhere since; otherwise the parent chain is refreshed
  // first.
  if (cachedAt_ == Global()) return world_;
  Matrix2D local = LocalMatrix();
  if (auto* p = ParentTransform())
    world_ = p->WorldMatrix() * local;
  else
    world_ = local;
  cachedAt_ = Global();
  return world_;
}

std::array<Vector2, 4> Transform::GetWorldCorners() const {
  Rect r = GetRect();
  Matrix2D m = WorldMatrix();
  return {m.Apply({r.XMin(), r.YMin()}), m.Apply({r.XMin(), r.YMax()}), m.Apply({r.XMax(), r.YMax()}),
          m.Apply({r.XMax(), r.YMin()})};
}

// Takes the extremes of all four corners, since rotation can make any of them outermost: a 100 by
// 100 square turned 45 degrees has bounds about 141 wide.
Rect Transform::WorldRect() const {
  auto c = GetWorldCorners();
  Vector2 mn = c[0], mx = c[0];
  for (auto& p : c) {
    mn = {std::fmin(mn.x, p.x), std::fmin(mn.y, p.y)};
    mx = {std::fmax(mx.x, p.x), std::fmax(mx.y, p.y)};
  }
  return Rect::MinMax(mn, mx);
}

void Transform::SetWorldPosition(Vector2 world) {
  Vector2 local = world;
  if (auto* p = ParentTransform()) local = p->WorldToLocal(world);
  // LocalPosition is anchoredPosition plus a part that does not depend on it, so adding the
  // difference lands the pivot exactly on the target.
  SetAnchoredPosition(anchoredPosition_ + (local - LocalPosition()));
}

bool Transform::ContainsWorldPoint(Vector2 world) const {
  Matrix2D m = WorldMatrix();
  // A zero scale on an axis flattens the rectangle and leaves no inverse to map the point with.
  if (m.Determinant() == 0) return false;
  return GetRect().Contains(m.Inverse().Apply(world));
}

size_t Transform::ChildCount() const { return ChildTransforms().size(); }

// Builds the whole child list on each call; for a loop, fetch ChildTransforms once.
Transform* Transform::ChildTransform(size_t i) const {
  auto all = ChildTransforms();
  return i < all.size() ? all[i] : nullptr;
}

std::vector<Transform*> Transform::ChildTransforms() const {
  std::vector<Transform*> out;
  if (!Owner()) return out;
  for (auto& c : Owner()->Children())
    if (c->IsAlive() && !c->IsDestroying())
      if (auto* t = c->GetComponent<Transform>()) out.push_back(t);
  return out;
}

void Transform::NotifyRectHandlers(SceneObject* o) {
  for (auto* h : o->GetComponents<IRectChangedHandler>()) h->OnRectTransformDimensionsChange();
}

void Transform::NotifySizeChange(Vector2 oldSize) {
  if (!Owner()) return;
  Vector2 newSize = Size();
  if (newSize == oldSize) return;
  NotifyRectHandlers(Owner());
  bool w = newSize.x != oldSize.x, h = newSize.y != oldSize.y;
  // Children stretched along a changed axis change size too.
  for (auto* child : ChildTransforms()) {
    bool stretchedW = child->anchorMin_.x != child->anchorMax_.x;
    bool stretchedH = child->anchorMin_.y != child->anchorMax_.y;
    if ((w && stretchedW) || (h && stretchedH)) {
      // The child already reports its new size, so the old one is worked back. If the parent grew
      // from 200 to 300, a child with anchors 0 to 1 and sizeDelta -20 is now 280 and was 280 -
      // 100 = 180.
      Vector2 childNew = child->Size();
      Vector2 childOld = childNew;
      if (w && stretchedW) childOld.x = childNew.x - (newSize.x - oldSize.x) * (child->anchorMax_.x - child->anchorMin_.x);
      if (h && stretchedH) childOld.y = childNew.y - (newSize.y - oldSize.y) * (child->anchorMax_.y - child->anchorMin_.y);
      child->NotifySizeChange(childOld);
    }
  }
}

// Has to run while the old parent is still attached, because both values depend on it.
void Transform::OnBeforeParentChange() {
  savedWorld_ = WorldMatrix();
  savedSize_ = Size();
}

void Transform::OnParentChanged(bool keepWorldPosition) {
  ++Global();
  ++version_;
  if (!keepWorldPosition) {
    if (Size() != savedSize_) NotifySizeChange(savedSize_);
    return;
  }
  Matrix2D parentWorld = ParentTransform() ? ParentTransform()->WorldMatrix() : Matrix2D::Identity();
  // Solves parentWorld * local = savedWorld_ for the local matrix under the new parent.
  Matrix2D local = parentWorld.Inverse() * savedWorld_;
  localRotation_ = local.RotationDegrees();
  // Snaps rounding noise from the matrix round trip to an exact zero.
  if (std::fabs(localRotation_) < 1e-4f) localRotation_ = 0;
  localScale_ = local.LossyScale();
  // Keep the rectangle's size: stretched anchors would otherwise resize it.
  Rect pr = ParentRect();
  sizeDelta_ = {savedSize_.x - pr.width * (anchorMax_.x - anchorMin_.x),
                savedSize_.y - pr.height * (anchorMax_.y - anchorMin_.y)};
  // With the position zeroed, LocalPosition returns the bare anchor reference point. If that is 50
  // and the target 80, anchoredPosition becomes 30.
  anchoredPosition_ = {0, 0};
  Vector2 target{local.tx, local.ty};
  anchoredPosition_ = target - LocalPosition();
  Changed(false);
}

// Only the global counter moves; this transform's own values, and so its Version, are unchanged.
void Transform::OnChildrenChanged() {
  ++Global();
  MarkDirty(Owner());
}

// Without a parent the object is created in the current Loop, so one has to exist at that point.
Transform* CreateUiObject(const std::string& name, SceneObject* parent, bool active) {
  SceneObject* o = parent ? parent->CreateChild(name, active) : Loop::Current()->CreateObject(name, nullptr, active);
  return o->AddComponent<Transform>();
}

}  // namespace engine::ui
