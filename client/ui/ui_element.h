#pragma once
// ui_Element: a focusable piece of a window (ui_window.h). The window tells it to take
// or lose the focus through Select(bool); the variants decide what that looks like.
#include "engine/scene/component.h"

namespace Root::Modules::UI {

class ui_Element : public engine::Component {
  ENGINE_COMPONENT(ui_Element)
 public:
  bool isValid = true;

  bool IsValidated() const { return isValid; }
  void SetIsValidated(bool value) { isValid = value; }

  // Virtual slots, in order. true: take the focus and highlight; false: lose it.
  virtual void Select(bool _select) {}
  virtual void SetInteractable(bool _isInteractable) {}
};

}  // namespace Root::Modules::UI
