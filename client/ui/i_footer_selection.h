#pragma once
// IFooterSelection: what ui_WindowGroupHandler needs of the footer (ui_FooterSelection):
// make every footer toggle interactable, or none. The footer component implements it.
namespace Root::Modules::UI {

class IFooterSelection {
 public:
  virtual ~IFooterSelection() = default;
  virtual void EnableSelection() = 0;
  virtual void DisableSelection() = 0;
};

}  // namespace Root::Modules::UI
