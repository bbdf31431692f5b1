#include "engine/ui/draw.h"

#include <unordered_map>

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
};

// Maps the scratch geometry (local space) into the list.
void Emit(Pass& pass, const Matrix2D& m, float alpha) {
  const auto& verts = pass.scratch.Vertices();
  const auto& idx = pass.scratch.Indices();
  std::vector<render::Vertex> mapped;
  std::vector<uint32_t> local;
  std::unordered_map<uint32_t, uint32_t> remap;
  for (const auto& b : pass.scratch.Batches()) {
    mapped.clear();
    local.clear();
    remap.clear();
    for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
      uint32_t src = idx[i];
      auto [it, inserted] = remap.try_emplace(src, static_cast<uint32_t>(mapped.size()));
      if (inserted) {
        render::Vertex v = verts[src];
        Vector2 p = m.Apply({v.x, v.y});
        v.x = p.x;
        v.y = p.y;
        v.color.a = static_cast<uint8_t>(v.color.a * alpha + 0.5f);
        mapped.push_back(v);
      }
      local.push_back(it->second);
    }
    if (!local.empty()) pass.list.AddTriangles(b.texture, mapped, local);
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

Graphic* FirstGraphic(const SceneObject& o) {
  for (auto* g : o.GetComponents<Graphic>())
    if (g->Enabled()) return g;
  return nullptr;
}

void Walk(Pass& pass, const SceneObject& o, float alpha, const Canvas* start) {
  if (!o.ActiveInHierarchy() || o.IsDestroying()) return;
  for (auto* c : o.GetComponents<Canvas>()) {
    if (!c->Enabled()) return;
    if (c != start && c->overrideSorting) return;  // drawn on its own layer
  }
  for (auto* g : o.GetComponents<CanvasGroup>()) {
    if (!g->Enabled()) continue;
    alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
  }
  Graphic* graphic = FirstGraphic(o);
  Mask* mask = nullptr;
  for (auto* m : o.GetComponents<Mask>())
    if (m->Enabled()) mask = m;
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
  for (auto* r : o.GetComponents<RectMask>())
    if (r->Enabled() && !clipped) {
      if (auto* t = o.GetComponent<Transform>()) {
        Rect w = t->WorldRect();
        pass.list.PushClipRect(Rect(w.x * pass.scale, w.y * pass.scale, w.width * pass.scale, w.height * pass.scale));
        clipped = true;
      }
    }
  for (auto& child : o.Children()) Walk(pass, *child, alpha, start);
  DrawOverlays(pass, o, alpha);
  if (clipped) pass.list.PopClipRect();
  if (masked) pass.list.PopMask();
}

}  // namespace

void BuildDrawList(Canvas& canvas, render::DrawList& list) {
  if (!canvas.Owner()) return;
  canvas.UpdateScale();
  Pass pass{list, {}, canvas.ScaleFactor()};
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
