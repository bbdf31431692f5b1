#include "engine/ui/graphic.h"

#include "engine/ui/canvas.h"
#include "engine/ui/transform.h"

namespace engine::ui {

Transform* Graphic::GetTransform() const { return GetComponent<Transform>(); }
Canvas* Graphic::GetCanvas() const { return Canvas::Of(Owner()); }

void Graphic::PopulateMesh(render::DrawList& out, const DrawContext&) const {
  auto* t = GetTransform();
  if (!t) return;
  out.AddRect(t->GetRect(), DrawColor().ToColor32());
}

bool Graphic::IsRaycastLocationValid(Vector2 world) const {
  auto* t = GetTransform();
  return t && t->ContainsWorldPoint(world);
}

}  // namespace engine::ui
