#pragma once
// ui_DynamicTabMenu: a tab menu whose tabs and windows are created at run time from two
// templates.
//   AddTab(name, content): n := the number of windows; CreateTabWindow(content);
//     CreateTabButtton(name, n).
//   CreateTabWindow(content): a copy of tabWindowTemplate under windowParent; content is
//     moved under the copy's first child (taking that parent's coordinate space); the
//     copy's ui_Window is appended to MenuWindows.
//   CreateTabButtton(name, i): a copy of tabButtonTemplate under tabParent; its
//     ui_TabButtonElement is appended to TabButtons and its click runs OpenTab(i); the
//     first text label in the copy shows name.
//   RemoveAllTab(): every child of windowParent destroyed (last first, at the end of the
//     frame), then every child of tabParent (last first, at once); both lists emptied.
#include <string>
#include <vector>

#include "client/ui/ui_tab_menu.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/transform.h"

namespace Root::Modules::UI {

class ui_DynamicTabMenu : public ui_TabMenu {
  ENGINE_COMPONENT(ui_DynamicTabMenu)
 public:
  engine::Template tabButtonTemplate;   // configured
  engine::Template tabWindowTemplate;   // configured
  engine::Ref<engine::ui::Transform> tabParent;     // configured
  engine::Ref<engine::ui::Transform> windowParent;  // configured

  std::vector<engine::Ref<ui_TabButtonElement>>& TabButtons() { return tabButtons; }

  void AddTab(const std::string& _name, engine::SceneObject* _content);
  virtual void CreateTabWindow(engine::SceneObject* _content);
  virtual void CreateTabButtton(const std::string& _name, int _index);
  void RemoveAllTab();
};

}  // namespace Root::Modules::UI
