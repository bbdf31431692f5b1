#pragma once
// Pointer raycasting against the graphics of the shown canvases, front to back.
// Order: root canvases from the highest sortOrder down; inside a canvas, the graphic
// drawn last (later sibling, deeper child) first. Rules for a graphic to be hit are in
// graphic.h (raycastTarget, enabled, CanvasGroup.blocksRaycasts, masks).
#include <optional>
#include <vector>

#include "engine/ui/geometry.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Canvas;
class Graphic;

struct RaycastHit {
  Graphic* graphic = nullptr;
  SceneObject* object = nullptr;
  Canvas* canvas = nullptr;  // root canvas
  Vector2 canvasPoint;       // the point in that canvas's units
};

// screen: window pixels, origin bottom-left.
std::vector<RaycastHit> RaycastAll(Vector2 screen);
std::optional<RaycastHit> RaycastTop(Vector2 screen);
// Hits of one canvas's subtree at a canvas point, front to back.
std::vector<RaycastHit> RaycastCanvas(Canvas& canvas, Vector2 canvasPoint);

}  // namespace engine::ui
