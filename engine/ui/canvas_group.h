#pragma once
// CanvasGroup: alpha, interactable and blocksRaycasts for a whole subtree.
// Each enabled group multiplies alpha into everything below it and can switch off
// interaction (Selectables below are not interactable) and raycasts (graphics below
// are not hit: the pointer passes through to what lies behind). ignoreParentGroups
// stops the effect of groups above it. A disabled CanvasGroup component has no effect.
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace engine::ui {

class CanvasGroup : public Component {
  ENGINE_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float GetAlpha() const { return alpha; }
  // Marks the picture dirty when the alpha changes (graphic.h).
  void SetAlpha(float a);

  // Combined effect of the groups at and above the object.
  static float GroupAlpha(const SceneObject* o);
  static bool GroupsAllowInteraction(const SceneObject* o);
  static bool GroupsBlockRaycasts(const SceneObject* o);
};

}  // namespace engine::ui
