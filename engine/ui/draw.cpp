#include "engine/ui/draw.h"

#include <algorithm>
#include <typeinfo>
#include <cstdint>
#include <vector>

#include "engine/core/input.h"
#include "engine/scene/loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/transform.h"

namespace engine::ui {

namespace {

struct Pass {
  render::DrawList& list;
  render::DrawList scratch;
  float scale = 1;
  std::vector<render::Vertex> mapped;  // reused by Emit
  std::vector<uint32_t> local;
};

// Maps the scratch geometry (local space) into the list. Each batch's vertices are the
// range its indices span (a graphic writes its vertices and then the indices that use them).
void Emit(Pass& pass, const Matrix2D& m, float alpha) {
  const auto& verts = pass.scratch.Vertices();
  const auto& idx = pass.scratch.Indices();
  for (const auto& b : pass.scratch.Batches()) {
    if (b.indexCount == 0) continue;
    uint32_t lo = idx[b.firstIndex], hi = lo;
    for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
      lo = std::min(lo, idx[i]);
      hi = std::max(hi, idx[i]);
    }
    pass.mapped.resize(hi - lo + 1);
    for (uint32_t i = lo; i <= hi; ++i) {
      render::Vertex v = verts[i];
      Vector2 p = m.Apply({v.x, v.y});
      v.x = p.x;
      v.y = p.y;
      v.color.a = static_cast<uint8_t>(v.color.a * alpha + 0.5f);
      pass.mapped[i - lo] = v;
    }
    pass.local.resize(b.indexCount);
    for (uint32_t i = 0; i < b.indexCount; ++i) pass.local[i] = idx[b.firstIndex + i] - lo;
    pass.list.AddTriangles(b.texture, pass.mapped, pass.local);
  }
}

bool DrawGraphic(Pass& pass, const Graphic& g, float alpha) {
  auto* t = g.GetTransform();
  if (!t) return false;
  Matrix2D m = Matrix2D::Trs({0, 0}, 0, {pass.scale, pass.scale}) * t->WorldMatrix();
  pass.scratch.Clear();
  DrawContext ctx;
  ctx.canvasScale = pass.scale;
  Vector2 s = m.LossyScale();
  ctx.rasterScale = std::max(std::fabs(s.x), std::fabs(s.y));
  if (!(ctx.rasterScale > 0)) return false;
  g.PopulateMesh(pass.scratch, ctx);
  Emit(pass, m, alpha);
  return true;
}

void DrawOverlays(Pass& pass, const SceneObject& o, float alpha) {
  for (auto* d : o.GetComponents<IOverlayDrawer>()) {
    auto* c = dynamic_cast<Component*>(d);
    if (!c || !c->IsActiveAndEnabled()) continue;
    pass.scratch.Clear();
    DrawContext ctx;
    ctx.canvasScale = pass.scale;
    ctx.rasterScale = pass.scale;
    d->PopulateOverlay(pass.scratch, ctx);
    Emit(pass, Matrix2D::Trs({0, 0}, 0, {pass.scale, pass.scale}), alpha);
  }
}

// What the draw pass looks for on an object, worked out once per component type: most
// objects carry only a transform, a graphic and behaviour, and the many failing
// dynamic_casts of asking each object for every role cost more than drawing the frame.
enum Role : uint8_t {
  kCanvasRole = 1,
  kGroupRole = 2,
  kGraphicRole = 4,
  kMaskRole = 8,
  kRectMaskRole = 16,
  kOverlayRole = 32,
};

uint8_t RolesOf(const Component& c) {
  // A small direct-mapped cache by type: a collision only means working the roles out again.
  struct Slot {
    const std::type_info* type = nullptr;
    uint8_t roles = 0;
  };
  thread_local Slot slots[128];
  const std::type_info* type = &typeid(c);
  Slot& slot = slots[(reinterpret_cast<uintptr_t>(type) >> 4) & 127];
  if (slot.type == type) return slot.roles;
  uint8_t r = 0;
  if (dynamic_cast<const Canvas*>(&c)) r |= kCanvasRole;
  if (dynamic_cast<const CanvasGroup*>(&c)) r |= kGroupRole;
  if (dynamic_cast<const Graphic*>(&c)) r |= kGraphicRole;
  if (dynamic_cast<const Mask*>(&c)) r |= kMaskRole;
  if (dynamic_cast<const RectMask*>(&c)) r |= kRectMaskRole;
  if (dynamic_cast<const IOverlayDrawer*>(&c)) r |= kOverlayRole;
  slot = {type, r};
  return r;
}

// Roles of every component on the object, live or not (the look-ups below keep to live ones).
uint8_t RolesOf(const SceneObject& o) {
  uint8_t r = 0;
  for (auto& c : o.Components()) r |= RolesOf(*c);
  return r;
}

// The first live, enabled graphic. Disabled ones are passed over without a look-up (a
// culled list line disables its graphics); an enabled candidate is confirmed live by the
// object's own look-up, which only lists live components.
Graphic* FirstGraphic(const SceneObject& o) {
  bool anyEnabled = false;
  for (auto& c : o.Components()) {
    if (!(RolesOf(*c) & kGraphicRole) || !c->Enabled()) continue;
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (g && o.GetComponent<Graphic>() == g) return g;
    anyEnabled = true;  // not live, or an earlier disabled one is: take the careful way
    break;
  }
  if (!anyEnabled) return nullptr;
  for (auto* g : o.GetComponents<Graphic>())
    if (g->Enabled()) return g;
  return nullptr;
}

void Walk(Pass& pass, const SceneObject& o, float alpha, const Canvas* start) {
  if (!o.ActiveInHierarchy() || o.IsDestroying()) return;
  const uint8_t roles = RolesOf(o);
  if (roles & kCanvasRole) {
    for (auto* c : o.GetComponents<Canvas>()) {
      if (!c->Enabled()) return;
      if (c != start && c->overrideSorting) return;  // drawn on its own layer
    }
  }
  if (roles & kGroupRole) {
    for (auto* g : o.GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
    }
  }
  Graphic* graphic = roles & kGraphicRole ? FirstGraphic(o) : nullptr;
  Mask* mask = nullptr;
  if (roles & kMaskRole) {
    for (auto* m : o.GetComponents<Mask>())
      if (m->Enabled()) mask = m;
  }
  bool masked = mask && graphic;
  if (masked) {
    pass.list.BeginMask(mask->showMaskGraphic);
    DrawGraphic(pass, *graphic, alpha);
    pass.list.EndMask();
  } else if (graphic) {
    if (graphic->cutout) pass.list.BeginCutout();
    DrawGraphic(pass, *graphic, alpha);
    if (graphic->cutout) pass.list.EndCutout();
  }
  bool clipped = false;
  if (roles & kRectMaskRole) {
    for (auto* r : o.GetComponents<RectMask>())
      if (r->Enabled() && !clipped) {
        if (auto* t = o.GetComponent<Transform>()) {
          Rect w = t->WorldRect();
          pass.list.PushClipRect(Rect(w.x * pass.scale, w.y * pass.scale, w.width * pass.scale, w.height * pass.scale));
          clipped = true;
        }
      }
  }
  for (auto& child : o.Children()) Walk(pass, *child, alpha, start);
  if (roles & kOverlayRole) DrawOverlays(pass, o, alpha);
  if (clipped) pass.list.PopClipRect();
  if (masked) pass.list.PopMask();
}

}  // namespace

void BuildDrawList(Canvas& canvas, render::DrawList& list) {
  if (!canvas.Owner()) return;
  canvas.UpdateScale();
  Pass pass{list, {}, canvas.ScaleFactor(), {}, {}};
  float alpha = canvas.Owner()->Parent() ? CanvasGroup::GroupAlpha(canvas.Owner()->Parent()) : 1.0f;
  Walk(pass, *canvas.Owner(), alpha, &canvas);
}

void BuildDrawList(render::DrawList& list) {
  list.Clear();
  for (auto* c : Canvas::ShownRootCanvases()) BuildDrawList(*c, list);
}

render::Viewport ScreenViewport(int targetWidth, int targetHeight) {
  int w = Input::ScreenWidth() > 0 ? Input::ScreenWidth() : 1080;
  int h = Input::ScreenHeight() > 0 ? Input::ScreenHeight() : 1920;
  render::Viewport v;
  v.canvasWidth = static_cast<float>(w);
  v.canvasHeight = static_cast<float>(h);
  v.pixelWidth = targetWidth > 0 ? targetWidth : w;
  v.pixelHeight = targetHeight > 0 ? targetHeight : h;
  return v;
}

int InstallRenderHook(Loop& loop, std::function<void(const render::DrawList&)> submit) {
  auto list = std::make_shared<render::DrawList>();
  return loop.AddStepHook(FrameStep::Render, [list, submit = std::move(submit)] {
    BuildDrawList(*list);
    if (submit) submit(*list);
  });
}

}  // namespace engine::ui
