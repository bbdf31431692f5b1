/*
 * Digests every public field, so that the pass notices a change made by plain assignment.
 */
#include "engine/ui/layout/layout_element.h"

namespace engine::ui {

uint64_t LayoutElement::Signature() const {
  uint64_t h = Seed;
  Mix(h, ignoreLayout);
  Mix(h, minWidth);
  Mix(h, minHeight);
  Mix(h, preferredWidth);
  Mix(h, preferredHeight);
  Mix(h, flexibleWidth);
  Mix(h, flexibleHeight);
  Mix(h, layoutPriority);
  return h;
}

}  // namespace engine::ui
