/*
 * Assembles the app's widgets from scene objects and engine components. The placement helpers
 * create a child and hand back its Transform, whose Owner() then goes to the Add functions, which
 * put one component on an object that already exists. The Make functions combine both and wire the
 * parts to each other, taking colours, type sizes and shared sprites from scene_style.h. Children
 * are created from back to front, so the order of calls decides what covers what.
 */
#include "client/kit/scene_widgets.h"

#include "client/kit/scene_style.h"
#include "engine/ui/selectable.h"

namespace scene {

Transform* Stretch(const std::string& name, SceneObject* parent, float left, float bottom, float right, float top,
                   bool active) {
  auto* t = engine::ui::CreateUiObject(name, parent, active);
  t->StretchToParent(left, bottom, right, top);
  return t;
}

// With anchor and pivot at the same point, the position is the gap between the two: anchor {1,
// 0.5} and position {-8, 0} put the child's right edge 8 units inside the parent's.
Transform* Place(const std::string& name, SceneObject* parent, Vector2 anchor, Vector2 position, Vector2 size,
                 bool active) {
  auto* t = engine::ui::CreateUiObject(name, parent, active);
  t->SetAnchors(anchor, anchor);
  t->SetPivot(anchor);
  t->SetSizeDelta(size);
  t->SetAnchoredPosition(position);
  return t;
}

// The anchors span the parent's width, so the size delta is what is added to it: in a parent 1000
// wide, a sideMargin of 40 gives -80, a row of 920 centred with 40 on each side. y grows upward,
// hence -top.
Transform* Row(const std::string& name, SceneObject* parent, float top, float height, float sideMargin) {
  auto* t = engine::ui::CreateUiObject(name, parent);
  t->SetAnchors({0, 1}, {1, 1});
  t->SetPivot({0.5f, 1});
  t->SetSizeDelta({-2 * sideMargin, height});
  t->SetAnchoredPosition({0, -top});
  return t;
}

Transform* TopLeftBox(const std::string& name, SceneObject* parent, float x, float top, float width, float height,
                      bool active) {
  auto* t = engine::ui::CreateUiObject(name, parent, active);
  t->SetAnchors({0, 1}, {0, 1});
  t->SetPivot({0, 1});
  t->SetSizeDelta({width, height});
  t->SetAnchoredPosition({x, -top});
  return t;
}

engine::ui::Image* AddImage(SceneObject* o, Color color) {
  auto* img = o->AddComponent<engine::ui::Image>();
  img->color = color;
  return img;
}

// Sliced keeps the corners at their own size while the middle stretches; drawn as one plain
// picture they would distort with the box.
engine::ui::Image* AddPanel(SceneObject* o, Color color) {
  auto* img = AddImage(o, color);
  img->sprite = Sprites().panel;
  img->type = engine::ui::Image::Type::Sliced;
  return img;
}

engine::ui::Image* AddPill(SceneObject* o, Color color) {
  auto* img = AddImage(o, color);
  img->sprite = Sprites().pill;
  img->type = engine::ui::Image::Type::Sliced;
  return img;
}

engine::ui::Text* AddText(SceneObject* o, const std::string& text, float size, Color color, bool bold,
                          engine::ui::TextAnchor alignment) {
  auto* t = o->AddComponent<engine::ui::Text>();
  t->SetText(text);
  t->fontSize = size;
  t->color = color;
  t->bold = bold;
  t->font = bold ? "Bold" : "Regular";
  t->alignment = alignment;
  // Text takes no pointer hits, so a tap on a caption reaches the button's graphic behind it.
  t->raycastTarget = false;
  return t;
}

engine::ui::Text* Label(const std::string& name, SceneObject* parent, const std::string& text, float size, Color color,
                        bool bold, engine::ui::TextAnchor alignment) {
  return AddText(Stretch(name, parent)->Owner(), text, size, color, bold, alignment);
}

engine::ui::Button* MakeButton(SceneObject* o, const std::string& caption, ButtonStyle style,
                               const std::string& captionName) {
  Color fill = style == ButtonStyle::Primary     ? Palette::Primary
               : style == ButtonStyle::Secondary ? Palette::InputFill
                                                 : Color::Clear();
  Color ink = style == ButtonStyle::Primary ? Palette::TextOnPrimary : Palette::Primary;
  // A ghost button still gets an image, fully transparent, because the button needs a target
  // graphic.
  auto* bg = style == ButtonStyle::Ghost ? AddImage(o, fill) : AddPill(o, fill);
  auto* button = o->AddComponent<engine::ui::Button>();
  button->targetGraphic = bg;
  // Colours not set here keep the defaults of ColorBlock.
  engine::ui::ColorBlock colors;
  colors.highlightedColor = Color(0.96f, 0.96f, 0.96f);
  colors.pressedColor = Color(0.82f, 0.84f, 0.88f);
  colors.selectedColor = Color::White();
  button->SetColors(colors);
  Label(captionName.empty() ? "Caption" : captionName, o, caption, TypeSize::Body, ink, true,
        engine::ui::TextAnchor::MiddleCenter);
  return button;
}

engine::ui::InputField* MakeInput(SceneObject* o, const std::string& placeholder, bool password) {
  auto* bg = AddPanel(o, Palette::InputFill);
  auto* field = o->AddComponent<engine::ui::InputField>();
  field->targetGraphic = bg;
  engine::ui::ColorBlock colors;
  colors.highlightedColor = Color(0.97f, 0.98f, 1.0f);
  colors.selectedColor = Color(1.03f, 1.03f, 1.03f);
  colors.pressedColor = Color(0.95f, 0.96f, 0.98f);
  field->SetColors(colors);
  field->contentType = password ? engine::ui::InputField::ContentType::Password
                                : engine::ui::InputField::ContentType::Standard;
  auto* ph = AddText(Stretch("Placeholder", o, 40, 0, 40, 0)->Owner(), placeholder, TypeSize::Body, Palette::TextMuted);
  auto* text = AddText(Stretch("Text", o, 40, 0, 40, 0)->Owner(), "", TypeSize::Body, Palette::Text);
  // Markup that a user types, such as <b>, has to appear as typed.
  text->richText = false;
  text->wrap = false;
  field->placeholder = ph;
  field->textComponent = text;
  return field;
}

engine::ui::Toggle* MakeSwitch(SceneObject* o) {
  // The accent track is the "on" look; the grey track over it fades in while off.
  auto* track = AddPill(o, Palette::Accent);
  auto* toggle = o->AddComponent<engine::ui::Toggle>();
  toggle->targetGraphic = track;
  auto* off = AddPill(Stretch("TrackOff", o)->Owner(), Palette::SwitchOff);
  off->raycastTarget = false;
  // Both knobs exist from the start, each 8 units from its own end; SwitchLook leaves one of them
  // active.
  auto knob = [&](const char* name, Vector2 anchor, float x) {
    auto* k = Place(name, o, anchor, {x, 0}, {64, 64})->Owner();
    auto* image = AddImage(k, Palette::Surface);
    image->sprite = Sprites().disc;
    image->raycastTarget = false;
    return k;
  };
  auto* knobOff = knob("KnobOff", {0, 0.5f}, 8);
  auto* knobOn = knob("KnobOn", {1, 0.5f}, -8);
  auto* look = o->AddComponent<SwitchLook>();
  look->toggle = toggle;
  look->onLayer = knobOn;
  look->offLayer = knobOff;
  // Comes last so that the veil it adds lies over the track and both knobs.
  DressToggle(toggle, off);
  return toggle;
}

StylizedToggle* DressToggle(engine::ui::Toggle* toggle, engine::ui::Image* offOverlay) {
  SceneObject* o = toggle->Owner();
  // Created inactive, so a new toggle starts without the veil.
  auto* grey = AddPill(Stretch("Ininteractible", o, 0, 0, 0, 0, false)->Owner(), Color(0.95f, 0.96f, 0.98f, 0.6f));
  grey->raycastTarget = false;
  auto* dress = o->AddComponent<StylizedToggle>();
  dress->_toggle = toggle;
  // The field's name says on, but it receives the overlay that is visible while the toggle is off.
  dress->_onImage = offOverlay;
  dress->_ininteractibleImage = grey;
  return dress;
}

}  // namespace scene
