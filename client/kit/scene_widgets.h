#pragma once
// Small builders of the app's widgets, in its look (scene_style.h).
#include <string>

#include "client/ui/stylized_toggle.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/color.h"
#include "engine/ui/geometry.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/transform.h"

namespace scene {

using engine::SceneObject;
using engine::ui::Color;
using engine::ui::Transform;
using engine::ui::Vector2;

// A child with a Transform stretched over its parent (inset by the margins).
Transform* Stretch(const std::string& name, SceneObject* parent, float left = 0, float bottom = 0, float right = 0,
                   float top = 0, bool active = true);
// A child anchored at `anchor` (fractions of the parent), pivot there too, offset by
// `position`, of the given size.
Transform* Place(const std::string& name, SceneObject* parent, Vector2 anchor, Vector2 position, Vector2 size,
                 bool active = true);
// A child spanning the parent's width (with side margins), its top `top` units below
// the parent's top, of the given height.
Transform* Row(const std::string& name, SceneObject* parent, float top, float height, float sideMargin = 0);
// A child of the given size whose top-left corner sits `x` right of and `top` below the
// parent's top-left corner.
Transform* TopLeftBox(const std::string& name, SceneObject* parent, float x, float top, float width, float height,
                      bool active = true);

engine::ui::Image* AddImage(SceneObject* o, Color color);
engine::ui::Image* AddPanel(SceneObject* o, Color color);  // rounded, sliced
engine::ui::Image* AddPill(SceneObject* o, Color color);

engine::ui::Text* AddText(SceneObject* o, const std::string& text, float size, Color color, bool bold = false,
                          engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleLeft);
// A label object stretched over its parent.
engine::ui::Text* Label(const std::string& name, SceneObject* parent, const std::string& text, float size, Color color,
                        bool bold = false, engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleLeft);

enum class ButtonStyle { Primary, Secondary, Ghost };
// A rounded button with its caption as a child Text named captionName (empty: "Caption").
engine::ui::Button* MakeButton(SceneObject* o, const std::string& caption, ButtonStyle style,
                               const std::string& captionName = "");

// A filled text box with its placeholder; the field's Text child is "Text".
engine::ui::InputField* MakeInput(SceneObject* o, const std::string& placeholder, bool password);

// Shows the switch's "on" layer exactly while its toggle is on and its "off" layer while it
// is off (also after a silent set).
class SwitchLook : public engine::Component {
  ENGINE_COMPONENT(SwitchLook)
 public:
  engine::Ref<engine::ui::Toggle> toggle;
  engine::Ref<engine::SceneObject> onLayer;
  engine::Ref<engine::SceneObject> offLayer;

 protected:
  void OnLateFrame() override {
    if (!toggle) return;
    const bool on = toggle->IsOn();
    if (onLayer && onLayer->ActiveSelf() != on) onLayer->SetActive(on);
    if (offLayer && offLayer->ActiveSelf() == on) offLayer->SetActive(!on);
  }
};

// Dresses a toggle with StylizedToggle: `offOverlay` (drawn over the toggle's "on" look)
// fades in while off, and a pale veil named "Ininteractible", the last child so far,
// covers it while it is not interactable.
StylizedToggle* DressToggle(engine::ui::Toggle* toggle, engine::ui::Image* offOverlay);

// An on/off switch, dressed: accent track with the knob on the right while on; the grey
// track fades over it and the knob moves left while off.
engine::ui::Toggle* MakeSwitch(SceneObject* o);

}  // namespace scene
