#pragma once
// Base of the layout components (LayoutElement, layout groups, ContentSizeFitter).
// While active and enabled it is watched by the layout pass (see layout_rebuilder.h);
// becoming active or inactive marks its layout for rebuild, so a disabled component
// stops driving sizes and the group around it lays out again.
// Subclasses that override OnActivate / OnDeactivate call these versions.
#include <cstdint>
#include <cstring>

#include "engine/scene/component.h"
#include "engine/ui/transform.h"

namespace engine::ui {

class LayoutBehaviour : public Component {
 public:
  Transform* GetTransform() const;
  // Marks this object's layout for rebuild.
  void SetDirty();
  // A digest of what this component's layout depends on, besides its children's own
  // layouts: settings, and for a group its own size and its children's sizes.
  virtual uint64_t Signature() const = 0;

  uint64_t lastSignature = 0;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

  // Digest helpers.
  static void Mix(uint64_t& h, uint64_t v) { h = (h ^ v) * 1099511628211ull; }
  static void Mix(uint64_t& h, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Mix(h, static_cast<uint64_t>(bits));
  }
  static void Mix(uint64_t& h, Vector2 v) {
    Mix(h, v.x);
    Mix(h, v.y);
  }
  static void Mix(uint64_t& h, int v) { Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(v))); }
  static void Mix(uint64_t& h, bool v) { Mix(h, static_cast<uint64_t>(v ? 1 : 2)); }
  static void Mix(uint64_t& h, const void* p) { Mix(h, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
  // The live sizes of the sources on `o` that are not layout components themselves
  // (a Text's preferred size changes with its text: no call is needed to relayout).
  static void MixSources(uint64_t& h, const SceneObject* o);
  static constexpr uint64_t Seed = 1469598103934665603ull;
};

}  // namespace engine::ui
