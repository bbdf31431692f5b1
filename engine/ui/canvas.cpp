/*
 * Computes each canvas's scale and size from the screen, and lists the shown canvases in drawing
 * order. Constructors and the destructor keep a process-wide list of canvases under a mutex;
 * ShownRootCanvases copies it, filters it for the current loop, sorts it and refreshes each scale
 * before returning. UpdateScale does the scaling work: a root canvas derives its scale and drives
 * its Transform, while a nested one first updates its root and then takes over the scale.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/input.h"
#include "engine/scene/loop.h"
#include "engine/ui/transform.h"

namespace engine::ui {
namespace {

// Every Canvas in the process, so that finding the shown ones does not walk the whole scene
// (a long list holds thousands of objects and a handful of canvases).
std::mutex gCanvasesMutex;
std::vector<Canvas*>& AllCanvases() {
  static std::vector<Canvas*> all;
  return all;
}

// Hierarchy position: kept roots first, then scene roots, then child indices down the path.
std::vector<size_t> HierarchyKey(const SceneObject* o) {
  std::vector<size_t> key;
  for (; o->Parent(); o = o->Parent()) {
    const auto& siblings = o->Parent()->Children();
    for (size_t i = 0; i < siblings.size(); ++i)
      if (siblings[i].get() == o) key.push_back(i);
  }
  const Loop& loop = o->OwnerLoop();
  // Root positions count from 1, so 0 means not found among the kept roots.
  size_t root = 0;
  for (size_t i = 0; i < loop.KeptRoots().size(); ++i)
    if (loop.KeptRoots()[i].get() == o) root = i + 1;
  if (root == 0) {
    for (size_t i = 0; i < loop.Roots().size(); ++i)
      if (loop.Roots()[i].get() == o) root = loop.KeptRoots().size() + i + 1;
  }
  key.push_back(root);
  // Collected from the object upwards, then reversed so that comparison starts at the root. With
  // two kept roots, child 3 of child 0 of the second scene root gets {4, 0, 3}, and a parent's
  // shorter key {4, 0} sorts before it.
  std::reverse(key.begin(), key.end());
  return key;
}

// What FindObjectsOfType<Canvas>() would list: the component and its object live, the
// object active in the hierarchy, no ancestor marked for destruction.
bool IsListed(Canvas* c, const Loop& loop) {
  SceneObject* o = c->Owner();
  // The list spans all loops, so canvases of another loop are ruled out here.
  if (!o || &o->OwnerLoop() != &loop || !o->ActiveInHierarchy()) return false;
  for (const SceneObject* a = o; a; a = a->Parent())
    if (!a->IsLive()) return false;
  for (auto* live : o->GetComponents<Canvas>())
    if (live == c) return true;
  return false;
}

}  // namespace

Canvas::Canvas() {
  std::lock_guard lock(gCanvasesMutex);
  AllCanvases().push_back(this);
}

// Written by hand because a copy must also enter the list; a defaulted copy would never be found
// for drawing. A new field has to be added to the initializers, or copies get its default value.
Canvas::Canvas(const Canvas& o)
    : Component(o),
      sortOrder(o.sortOrder),
      overrideSorting(o.overrideSorting),
      scaleMode(o.scaleMode),
      referenceResolution(o.referenceResolution),
      matchWidthOrHeight(o.matchWidthOrHeight),
      constantScaleFactor(o.constantScaleFactor),
      scaleFactor_(o.scaleFactor_),
      canvasSize_(o.canvasSize_),
      screen_(o.screen_) {
  std::lock_guard lock(gCanvasesMutex);
  AllCanvases().push_back(this);
}

Canvas::~Canvas() {
  std::lock_guard lock(gCanvasesMutex);
  auto& all = AllCanvases();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Transform* Canvas::GetTransform() const { return GetComponent<Transform>(); }

Canvas* Canvas::Of(const SceneObject* o) {
  for (; o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

bool Canvas::IsRootCanvas() const {
  return !Owner() || !Owner()->Parent() || !Of(Owner()->Parent());
}

Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  // Keeps overwriting `root` on the way up, so the outermost canvas wins; with none above, the
  // canvas itself is returned.
  for (auto* o = Owner() ? Owner()->Parent() : nullptr; o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>()) root = c;
  return root;
}

bool Canvas::IsShown() const {
  if (!IsActiveAndEnabled()) return false;
  for (auto* o = Owner()->Parent(); o; o = o->Parent())
    for (auto* c : o->GetComponents<Canvas>())
      if (!c->Enabled()) return false;
  return true;
}

Vector2 Canvas::ScreenSize() const { return screen_; }

void Canvas::UpdateScale() {
  if (!IsRootCanvas()) {
    // A nested canvas shares its root's scale.
    Canvas* root = const_cast<Canvas*>(this)->RootCanvas();
    // Goes one level deep at most, since the outermost canvas has none above it.
    root->UpdateScale();
    scaleFactor_ = root->scaleFactor_;
    if (auto* t = GetTransform()) canvasSize_ = t->Size();
    return;
  }
  Vector2 screen{static_cast<float>(Input::ScreenWidth()), static_cast<float>(Input::ScreenHeight())};
  if (screen.x <= 0 || screen.y <= 0) screen = referenceResolution;
  float scale = 1;
  if (scaleMode == ScaleMode::ConstantPixelSize) {
    scale = constantScaleFactor;
  } else if (referenceResolution.x > 0 && referenceResolution.y > 0) {
    // Blending logarithms makes opposite ratios cancel: at twice the reference width and half its
    // height, lw = 1 and lh = -1, so a match of 0.5 gives scale 1, where a plain average of 2 and
    // 0.5 would give 1.25.
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    scale = std::exp2(lw + (lh - lw) * m);
  }
  // Written as !(scale > 0) so that NaN is caught too; the canvas size below divides by this.
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  screen_ = screen;
  scaleFactor_ = scale;
  canvasSize_ = screen / scale;
  // Rewritten on every call, so other changes to these values on a root canvas last only until the
  // next update.
  if (auto* t = GetTransform()) {
    t->SetAnchors({0, 0}, {0, 0});
    t->SetPivot({0, 0});
    t->SetAnchoredPosition({0, 0});
    t->SetLocalScale({1, 1});
    t->SetLocalRotation(0);
    t->SetSizeDelta(canvasSize_);
  }
}

void Canvas::OnCreate() { UpdateScale(); }
void Canvas::OnActivate() { UpdateScale(); }
void Canvas::OnFrame() { UpdateScale(); }

std::vector<Canvas*> Canvas::ShownRootCanvases() {
  std::vector<Canvas*> out;
  auto* loop = Loop::Current();
  if (!loop) return out;
  std::vector<Canvas*> all;
  {
    // Locked for the copy only: the mutex is not recursive, and the constructors and destructor
    // take it as well.
    std::lock_guard lock(gCanvasesMutex);
    all = AllCanvases();
  }
  std::vector<std::pair<std::vector<size_t>, Canvas*>> shown;
  for (auto* c : all)
    if (IsListed(c, *loop) && c->IsSortingCanvas() && c->IsShown()) shown.emplace_back(HierarchyKey(c->Owner()), c);
  // Hierarchy order, then sortOrder (stable: ties keep the hierarchy order).
  std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [key, c] : shown) out.push_back(c);
  // For example, A, B, C in hierarchy order with sortOrder 0, 1, 0 come out as A, C, B.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (auto* c : out) c->UpdateScale();
  return out;
}

Canvas* CreateCanvas(const std::string& name, SceneObject* parent) {
  // Supplies the Transform before the Canvas is added, so UpdateScale has one to drive.
  Transform* t = CreateUiObject(name, parent);
  auto* canvas = t->Owner()->AddComponent<Canvas>();
  canvas->UpdateScale();
  return canvas;
}

}  // namespace engine::ui
