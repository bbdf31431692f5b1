#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/scene/loop.h"
#include "engine/ui/transform.h"

namespace engine::ui {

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
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    scale = std::exp2(lw + (lh - lw) * m);
  }
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  screen_ = screen;
  scaleFactor_ = scale;
  canvasSize_ = screen / scale;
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
  for (auto* c : loop->FindObjectsOfType<Canvas>())
    if (c->IsSortingCanvas() && c->IsShown()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (auto* c : out) c->UpdateScale();
  return out;
}

Canvas* CreateCanvas(const std::string& name, SceneObject* parent) {
  Transform* t = CreateUiObject(name, parent);
  auto* canvas = t->Owner()->AddComponent<Canvas>();
  canvas->UpdateScale();
  return canvas;
}

}  // namespace engine::ui
