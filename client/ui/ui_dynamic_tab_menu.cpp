/*
 * Builds tabs at run time by copying templates, and pairs a button with its window by position in
 * MenuWindows. AddTab makes the window, then the button, whose click handler keeps the index it
 * was given. Removing or reordering single windows would therefore make existing buttons open the
 * wrong one; RemoveAllTab clears both sides together.
 */
#include "client/ui/ui_dynamic_tab_menu.h"

#include "engine/core/log.h"
#include "engine/scene/loop.h"
#include "engine/ui/text.h"

namespace Root::Modules::UI {

namespace {
// An unset parent gives null, for which ChildrenOf returns an empty list.
engine::SceneObject* ParentObject(const engine::Ref<engine::ui::Transform>& t) { return t ? t->Owner() : nullptr; }

// Returns a snapshot, so destroying children while walking it does not disturb the iteration.
std::vector<engine::SceneObject*> ChildrenOf(engine::SceneObject* parent) {
  std::vector<engine::SceneObject*> out;
  if (!parent) return out;
  for (auto& c : parent->Children()) out.push_back(c.get());
  return out;
}
}  // namespace

void ui_DynamicTabMenu::AddTab(const std::string& _name, engine::SceneObject* _content) {
  // Read before CreateTabWindow appends: with two windows present, n is 2, the index the new one
  // receives.
  const int n = static_cast<int>(MenuWindows.size());
  CreateTabWindow(_content);
  CreateTabButtton(_name, n);
}

void ui_DynamicTabMenu::CreateTabWindow(engine::SceneObject* _content) {
  if (!tabWindowTemplate.build) {
    engine::Log::Error("ui_DynamicTabMenu: no tab window template on " + Owner()->Name());
    return;
  }
  engine::SceneObject* copy = engine::Instantiate(tabWindowTemplate, ParentObject(windowParent));
  if (!copy) return;
  if (_content && copy->ChildCount() > 0) _content->SetParent(copy->Child(0), false);
  if (auto* window = copy->GetComponent<ui_Window>())
    MenuWindows.push_back(window);
  else
    engine::Log::Error("ui_DynamicTabMenu: the tab window template has no ui_Window");
}

void ui_DynamicTabMenu::CreateTabButtton(const std::string& _name, int _index) {
  if (!tabButtonTemplate.build) {
    engine::Log::Error("ui_DynamicTabMenu: no tab button template on " + Owner()->Name());
    return;
  }
  engine::SceneObject* copy = engine::Instantiate(tabButtonTemplate, ParentObject(tabParent));
  if (!copy) return;
  if (auto* tab = copy->GetComponent<ui_TabButtonElement>()) {
    tabButtons.push_back(tab);
    // A click that arrives after the menu is gone finds an empty Ref and does nothing.
    engine::Ref<ui_DynamicTabMenu> self(this);
    tab->onClick.AddListener([self, _index] {
      if (self) self->OpenTab(_index);
    });
  }
  if (auto* label = copy->GetComponentInChildren<engine::ui::Text>(true)) label->SetText(_name);
}

void ui_DynamicTabMenu::RemoveAllTab() {
  auto windows = ChildrenOf(ParentObject(windowParent));
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) engine::Destroy(*it);
  auto tabs = ChildrenOf(ParentObject(tabParent));
  for (auto it = tabs.rbegin(); it != tabs.rend(); ++it) engine::DestroyNow(*it);
  // Emptied so that no entry refers to a destroyed object and the next AddTab starts again at
  // index 0.
  tabButtons.clear();
  MenuWindows.clear();
}

}  // namespace Root::Modules::UI
