/*
 * Default behaviour for drawable components: setters request a redraw only when the value really
 * changes, and the owner's Transform supplies the rectangle used for both drawing and hit testing.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/transform.h"

namespace engine::ui {

void Graphic::SetColor(Color c) {
  if (color == c) return;
  color = c;
  MarkDirty(Owner());
}

void Graphic::SetAlpha(float a) {
  if (color.a == a) return;
  color.a = a;
  MarkDirty(Owner());
}

void Graphic::SetTint(Color c) {
  if (tint == c) return;
  tint = c;
  MarkDirty(Owner());
}

Transform* Graphic::GetTransform() const { return GetComponent<Transform>(); }
Canvas* Graphic::GetCanvas() const { return Canvas::Of(Owner()); }

// With no Transform on the object, nothing is drawn, and the hit test below fails too.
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
