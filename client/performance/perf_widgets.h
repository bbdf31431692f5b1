#pragma once
// Widget builders of the performance pages, in the app's look (client/kit/scene_style.h):
// sliders, dropdowns, cards and scroll lists assembled from engine widgets.
#include <string>
#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/transform.h"

namespace perfui {

// A horizontal bar: grey track, a fill in `fill` colour, a small handle. The slider's
// object is named `name`; its fill image is the child "Fill Area/Fill".
engine::ui::Slider* MakeBar(engine::SceneObject* parent, const std::string& name, engine::ui::Color fill,
                            float height = 28, bool withHandle = true);

// A white rounded dropdown wearing DropdownEx: its list opens below it or, from the lower
// half of the screen, above it (an upward copy of the control beside it, same name), no
// taller than the room there; a darker dot shows while it is open. Screens read and write
// the returned (downward) dropdown: DropdownEx keeps the copy in step with it.
engine::ui::Dropdown* MakeDropdown(engine::SceneObject* parent, const std::string& name,
                                   const std::vector<std::string>& options = {});

// A vertical scroll list over the parent; returns the scroll view. Its content (child
// "Viewport/Content") lays out its children top to bottom and fits their height.
engine::ui::ScrollRect* MakeScrollList(engine::SceneObject* parent, const std::string& name, float spacing = 16,
                                       float padding = 24);

// A child whose height a vertical layout gives (preferred height).
// A child box anchored at the parent's top-left corner, `top` units below it, of the given size.
engine::ui::Transform* TopBox(engine::SceneObject* parent, const std::string& name, float x, float top, float w,
                              float h, bool active = true);
// A one-line, non-raycast text in a TopBox.
engine::ui::Text* TopText(engine::SceneObject* parent, const std::string& name, float x, float top, float w, float h,
                          float size, engine::ui::Color c, bool bold = false);
engine::ui::Transform* LayoutChild(engine::SceneObject* parent, const std::string& name, float height,
                                   bool active = true);

// A row of equal chips (toggles with a pill look), one per label, left to right inside the
// parent's `width`; their labels shrink to fit. The toggles start off and in no group, and
// wear StylizedToggle (an "Off" pill fading over the "on" look, a veil while not interactable).
std::vector<engine::Ref<engine::ui::Toggle>> MakeChips(engine::SceneObject* parent,
                                                       const std::vector<std::string>& labels, float width);

// A small round icon button with a text glyph.
engine::ui::Button* MakeRoundButton(engine::SceneObject* parent, const std::string& name, const std::string& glyph,
                                    engine::ui::Color bg, engine::ui::Color ink);

}  // namespace perfui

#include "engine/ui/item_culling.h"

namespace perfui {

// Hides a list line's graphics while it is out of the scroll view's sight.
class LineCulling : public engine::Component, public engine::ui::ICullable {
  ENGINE_COMPONENT(LineCulling)
 public:
  void OnVisibilityChanged(bool visible) override;
  bool Shown() const { return shown; }

 private:
  bool shown = true;
};

}  // namespace perfui

namespace perfui {

// Keeps a one-line label inside its rectangle: when its text is wider, the font steps down
// (to minSize at most); what still does not fit is clipped by the label's own box, so a long
// caption never runs under a dropdown's dot.
class FitLabel : public engine::Component {
  ENGINE_COMPONENT(FitLabel)
 public:
  engine::Ref<engine::ui::Text> label;
  float baseSize = 0;  // 0: the label's size when first fitted
  float minSize = 26;
  // Fits now (also done each late frame when the text or the width changed).
  void Fit();

 protected:
  void OnLateFrame() override;

 private:
  std::string fittedText;
  float fittedWidth = -1;
};

}  // namespace perfui

#include "engine/ui/layout/layout_element.h"

namespace perfui {

// Keeps a card of a vertical list as tall as what its body shows: the body's preferred height
// plus `extra` (the room around the body). Rows the role rules hide leave no empty band.
class FitToBody : public engine::Component {
  ENGINE_COMPONENT(FitToBody)
 public:
  engine::Ref<engine::ui::Transform> body;
  engine::Ref<engine::ui::LayoutElement> element;
  float extra = 0;

 protected:
  void OnLateFrame() override;
};

}  // namespace perfui

namespace perfui {

// Rows of a card one under the other from `top`, `step` apart, a row whose value text is
// disabled or empty left out (its boxes keep their place and are not moved); with `element`,
// the card is as tall as the rows shown plus `bottom` (at least `minHeight`).
class StackedRows : public engine::Component {
  ENGINE_COMPONENT(StackedRows)
 public:
  struct Row {
    std::vector<engine::Ref<engine::ui::Transform>> boxes;  // moved together
    engine::Ref<engine::ui::Text> value;                   // decides whether the row shows
  };
  std::vector<Row> rows;
  float top = 0, step = 0, bottom = 0, minHeight = 0;
  engine::Ref<engine::ui::LayoutElement> element;

 protected:
  void OnLateFrame() override;
};

}  // namespace perfui
