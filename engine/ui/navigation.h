#pragma once
// Keyboard navigation order, for Tab / Shift+Tab (event_system.h).
//
// Candidates: live Selectables that are active and enabled, interactable (CanBeSelected),
// have a Transform, sit under a shown canvas, and share the given root canvas.
// Reading order: rows from the top down, each row left to right, by world rectangles.
// Candidates are taken by their top edge, highest first; one whose top edge is above the
// vertical middle of the row's first candidate joins that row (so a row of widgets of
// mixed heights, centred on one line, reads as one row). A row reads by left edge
// (ties: higher top first, then hierarchy order).
#include <vector>

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Canvas;
class Selectable;

std::vector<Selectable*> NavigationOrder(Canvas& rootCanvas);

// The Selectable after `from` in the reading order of from's root canvas (backwards: the
// one before), wrapping around at the ends. When `from` is null or not a candidate: the
// first (backwards: the last) candidate of from's root canvas, or, without one, of the
// top-most shown root canvas that has any. Null when there is no candidate.
Selectable* NextInNavigationOrder(SceneObject* from, bool backwards);

}  // namespace engine::ui
