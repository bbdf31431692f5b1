#pragma once
// Transform: the 2D rectangle every UI object has (anchors, pivot, size).
//
// Conventions (tested in tests/engine/ui/transform_test.cpp):
// - y points up. A root Canvas's transform spans (0,0)..(W,H) in canvas units with its
//   pivot at the bottom-left corner, so the canvas's world origin is its bottom-left
//   corner and "world" coordinates of anything under it are canvas units.
// - anchorMin/anchorMax are fractions of the parent's rectangle; the rectangle's size is
//   (anchorMax - anchorMin) * parentSize + sizeDelta; anchoredPosition is the offset of
//   the pivot from the anchor reference point (the anchors' box, interpolated by pivot).
// - Rect() is in local space relative to the pivot: (-pivot * size, size).
// - Local matrix = translate(pivot position in the parent's local space) * rotate(z) *
//   scale; world = parent world * local. The parent transform is the Transform of the
//   owner's parent object (none: the object is a root; its anchors refer to a
//   zero-sized rectangle at the origin).
// - Sizes authored through these setters are valid at once, from creation; sizes that
//   a layout group drives are valid after the first layout pass (step 5 of the frame).
// - Reparenting with keepWorldPosition keeps the world position of the pivot, the world
//   rotation, the world scale and the rectangle's size; without it, the local values stay.
// - Version(): bumped by every change of this transform's own values and by reparenting;
//   GlobalVersion(): bumped by any transform change anywhere, hierarchy changes of UI
//   objects included (caches of world geometry compare against it).
// - Every change of the values, of the parent or of the children marks the picture dirty
//   (MarkDirty, engine/scene/loop.h): an idle loop draws it.
// - A component on the same object that implements IRectChangedHandler hears about a
//   change of the rectangle's size, immediately, from the setter (also when the change
//   came from a parent's size through stretched anchors).
#include <array>
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

class IRectChangedHandler {
 public:
  virtual ~IRectChangedHandler() = default;
  virtual void OnRectTransformDimensionsChange() = 0;
};

class Transform : public Component {
  ENGINE_COMPONENT(Transform)
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Bottom, Top };

  Vector2 AnchorMin() const { return anchorMin_; }
  Vector2 AnchorMax() const { return anchorMax_; }
  Vector2 Pivot() const { return pivot_; }
  Vector2 AnchoredPosition() const { return anchoredPosition_; }
  Vector2 SizeDelta() const { return sizeDelta_; }
  Vector2 LocalScale() const { return localScale_; }
  float LocalRotation() const { return localRotation_; }  // z, degrees

  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetLocalScale(Vector2 v);
  void SetLocalRotation(float degrees);
  // Offsets of the rectangle's corners from the anchors (as an editor shows them).
  Vector2 OffsetMin() const;
  Vector2 OffsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Stretches to the parent with the given margins (left, bottom, right, top).
  void StretchToParent(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // Size along the axis, whatever the anchors (sizeDelta absorbs the difference).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one parent edge, inset from it, with the given size along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The rectangle in local space (relative to the pivot).
  Rect GetRect() const;
  Vector2 Size() const { return GetRect().Size(); }
  // Position of the pivot in the parent's local space.
  Vector2 LocalPosition() const;

  Matrix2D LocalMatrix() const;
  Matrix2D WorldMatrix() const;
  // World corners: bottom-left, top-left, top-right, bottom-right (canvas units).
  std::array<Vector2, 4> GetWorldCorners() const;
  // Axis-aligned bounds of the world corners.
  Rect WorldRect() const;
  Vector2 WorldPosition() const { return WorldMatrix().Apply({0, 0}); }
  // Moves the pivot to a world point (changes anchoredPosition).
  void SetWorldPosition(Vector2 world);
  Vector2 WorldToLocal(Vector2 world) const { return WorldMatrix().Inverse().Apply(world); }
  Vector2 LocalToWorld(Vector2 local) const { return WorldMatrix().Apply(local); }
  // True when the world point falls inside the rectangle.
  bool ContainsWorldPoint(Vector2 world) const;

  Transform* ParentTransform() const;
  size_t ChildCount() const;
  // Children's transforms in sibling order (children without a Transform are skipped).
  Transform* ChildTransform(size_t i) const;
  std::vector<Transform*> ChildTransforms() const;

  uint64_t Version() const;
  static uint64_t GlobalVersion();

 protected:
  void OnBeforeParentChange() override;
  void OnParentChanged(bool keepWorldPosition) override;
  void OnChildrenChanged() override;

 private:
  Rect ParentRect() const;
  void Changed(bool sizeMayChange);
  void NotifySizeChange(Vector2 oldSize);
  static void NotifyRectHandlers(SceneObject* o);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  Vector2 localScale_{1, 1};
  float localRotation_ = 0;

  uint64_t version_ = 1;
  // Cached world matrix, valid while cachedAt_ == GlobalVersion().
  mutable Matrix2D world_;
  mutable uint64_t cachedAt_ = 0;
  // Saved by OnBeforeParentChange for keepWorldPosition.
  Matrix2D savedWorld_;
  Vector2 savedSize_;
};

// A new child object with a Transform (parent may be null: a root of the current scene).
Transform* CreateUiObject(const std::string& name, SceneObject* parent, bool active = true);
inline Transform* CreateUiObject(const std::string& name, Transform* parent, bool active = true) {
  return CreateUiObject(name, parent ? parent->Owner() : nullptr, active);
}

}  // namespace engine::ui
