#pragma once
// ui_SelectableOption: a configuration asset describing one choice of an option list or
// a toggle. Concrete options (and their display texts) are supplied by the screens.
// Shared between the elements that show it (std::shared_ptr); IsToggled is written at
// run time by the toggle elements.
#include <string>

namespace Root::Modules::UI {

class ui_SelectableOption {
 public:
  virtual ~ui_SelectableOption() = default;

  bool IsToggled = false;
  bool DefaultToggleValue = false;

  // The text shown for the option.
  virtual std::string GetDisplayableInfo() const = 0;
};

}  // namespace Root::Modules::UI
