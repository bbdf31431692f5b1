/*
 * Assembles the bars, dropdowns, scroll lists, chips and buttons of the performance pages from
 * engine objects, and holds the small components that keep them in shape at run time. A builder
 * creates a child under the given parent, sizes it, attaches its graphics and returns a pointer
 * for the caller to place, fill or connect. The fitting and stacking components work in the late
 * frame: they compare the present text, width or height with what was last applied and write on a
 * difference, so an idle card asks for no layout rebuild. Culling reacts to visibility calls
 * instead.
 */
#include "client/performance/perf_widgets.h"

#include <algorithm>

#include "client/kit/scene_style.h"
#include "client/kit/scene_widgets.h"
#include "client/ui/dropdown_ex.h"
#include "engine/ui/image.h"
#include "engine/ui/layout/content_size_fitter.h"
#include "engine/ui/layout/horizontal_layout_group.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/layout/layout_rebuilder.h"
#include "engine/ui/layout/layout_utility.h"
#include "engine/ui/layout/vertical_layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/toggle.h"

namespace perfui {

using engine::ui::Color;
using engine::ui::TextAnchor;
using engine::ui::Transform;
using scene::Palette;

// Creation order gives the drawing order: track, then fill, then handle. Without a handle,
// handleRect stays unset and the fill alone shows the value.
engine::ui::Slider* MakeBar(engine::SceneObject* parent, const std::string& name, Color fill, float height,
                            bool withHandle) {
  Transform* t = engine::ui::CreateUiObject(name, parent);
  t->SetSizeDelta({600, height});
  auto* slider = t->Owner()->AddComponent<engine::ui::Slider>();
  // The slider is made non-interactable below; with no transition it keeps its own colours instead
  // of taking on a disabled tint.
  slider->transition = engine::ui::Selectable::Transition::None;
  Transform* bg = scene::Stretch("Background", t->Owner());
  scene::AddPill(bg->Owner(), Palette::Divider)->raycastTarget = false;
  Transform* area = scene::Stretch("Fill Area", t->Owner());
  Transform* fillT = scene::Stretch("Fill", area->Owner());
  auto* fillImage = scene::AddPill(fillT->Owner(), fill);
  fillImage->raycastTarget = false;
  slider->fillRect = fillT;
  if (withHandle) {
    Transform* handleArea = scene::Stretch("Handle Slide Area", t->Owner());
    Transform* handle = engine::ui::CreateUiObject("Handle", handleArea->Owner());
    // The handle's width follows the bar's height: the default 28 gives 16.8.
    handle->SetSizeDelta({height * 0.6f, 0});
    auto* knob = handle->Owner()->AddComponent<engine::ui::Image>();
    knob->sprite = scene::Sprites().disc;
    knob->color = Color::White();
    knob->raycastTarget = false;
    slider->handleRect = handle;
  }
  // A bar is read, not dragged: the page's scroll view takes the swipes.
  slider->SetInteractable(false);
  return slider;
}

// Builds the control, then two list templates. The dropdown itself knows the downward one; the
// upward one goes to DropdownEx. With no options given the list starts empty, for callers that
// fill it later.
engine::ui::Dropdown* MakeDropdown(engine::SceneObject* parent, const std::string& name,
                                   const std::vector<std::string>& options) {
  Transform* t = engine::ui::CreateUiObject(name, parent);
  t->SetSizeDelta({440, 88});
  auto* dd = t->Owner()->AddComponent<engine::ui::Dropdown>();
  dd->targetGraphic = scene::AddPanel(t->Owner(), Palette::InputFill);
  // The caption sits in its own clipping box that ends before the dot.
  Transform* clip = scene::Stretch("CaptionClip", t->Owner(), 28, 0, 64, 0);
  clip->Owner()->AddComponent<engine::ui::RectMask>();
  dd->captionText = scene::Label("Label", clip->Owner(), "", scene::TypeSize::Label, Palette::Text, false);
  dd->captionText->GetTransform()->StretchToParent(0, 0, 0, 0);
  dd->captionText->wrap = false;
  // The fitter sits on the clip box but measures the label's own rectangle, which fills that box.
  // At the start width of 440 this is 440 - 28 - 64 = 348 units for the caption before its font
  // steps down.
  clip->Owner()->AddComponent<FitLabel>()->label = dd->captionText;
  // The caption is clipped to the control (the open list draws on its own layer, unclipped).
  t->Owner()->AddComponent<engine::ui::RectMask>();
  auto* arrow = scene::Place("Arrow", t->Owner(), {1, 0.5f}, {-30, 0}, {22, 22});
  auto* dot = arrow->Owner()->AddComponent<engine::ui::Image>();
  dot->sprite = scene::Sprites().disc;
  dot->color = Palette::Accent;
  dot->raycastTarget = false;

  // The list templates: one opening below the control, one above it (DropdownEx shows the
  // copy of the control that opens towards the larger free part of the screen and limits
  // the list's height through the template's scroll view, which is the template itself;
  // the dropdown scrolls its shown list on its own, so that scroll view stays disabled).
  struct ListTemplate {
    Transform* root;
    engine::ui::Text* label;
  };
  // The two templates mirror each other. The downward one is anchored to the control's bottom edge
  // with its pivot at its own top, so it hangs 8 units below; the upward one is anchored to the
  // top edge with its pivot at its bottom, 8 units above.
  auto makeTemplate = [&](const std::string& templateName, bool upward) {
    // Created inactive: it is a pattern for the list and must not show on the closed control.
    Transform* tmpl = engine::ui::CreateUiObject(templateName, t->Owner(), false);
    tmpl->SetAnchors({0, upward ? 1.f : 0.f}, {1, upward ? 1.f : 0.f});
    tmpl->SetPivot({0.5f, upward ? 0.f : 1.f});
    tmpl->SetAnchoredPosition({0, upward ? 8.f : -8.f});
    // Room for six items of 84, 504 units in all. This has to follow the item height set further
    // down.
    tmpl->SetSizeDelta({0, 6 * 84});
    scene::AddPanel(tmpl->Owner(), Palette::Surface);
    // The rounded panel shapes the list: the first and last items stop at its corners.
    tmpl->Owner()->AddComponent<engine::ui::Mask>();
    Transform* viewport = scene::Stretch("Viewport", tmpl->Owner());
    Transform* content = engine::ui::CreateUiObject("Content", viewport->Owner());
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    content->SetSizeDelta({0, 84});
    Transform* item = engine::ui::CreateUiObject("Item", content->Owner());
    item->SetAnchors({0, 1}, {1, 1});
    item->SetPivot({0.5f, 1});
    item->SetAnchoredPosition({0, 0});
    // With a centred pivot, 16 units less than the content's width leaves 8 free on both sides.
    item->SetSizeDelta({-16, 84});
    auto* toggle = item->Owner()->AddComponent<engine::ui::Toggle>();
    toggle->targetGraphic = scene::AddImage(item->Owner(), Palette::Surface);
    auto* mark = scene::Place("Checkmark", item->Owner(), {0, 0.5f}, {26, 0}, {18, 18});
    auto* markImage = mark->Owner()->AddComponent<engine::ui::Image>();
    markImage->sprite = scene::Sprites().disc;
    markImage->color = Palette::Accent;
    toggle->graphic = markImage;
    auto* label = scene::Label("ItemLabel", item->Owner(), "", scene::TypeSize::Label, Palette::Text);
    // The text starts at 64 to stay clear of the check mark at the left edge.
    label->GetTransform()->StretchToParent(64, 0, 16, 0);
    auto* scroll = tmpl->Owner()->AddComponent<engine::ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->viewport = tmpl;
    scroll->content = content;
    scroll->SetEnabled(false);
    return ListTemplate{tmpl, label};
  };
  ListTemplate down = makeTemplate("Template", false);
  ListTemplate up = makeTemplate("TemplateUpward", true);
  dd->listTemplate = down.root;
  dd->itemText = down.label;

  // Shown while the list is open: the dot grows and darkens.
  auto* open = scene::Place("OpenCheckMark", t->Owner(), {1, 0.5f}, {-26, 0}, {30, 30});
  auto* openImage = open->Owner()->AddComponent<engine::ui::Image>();
  openImage->sprite = scene::Sprites().disc;
  openImage->color = Palette::Primary;
  openImage->raycastTarget = false;
  openImage->SetEnabled(false);
  auto* ex = t->Owner()->AddComponent<Root::Modules::UI::DropdownEx>();
  ex->openCheckMark = openImage;
  ex->_upwardTemplate = up.root;
  ex->_upwardTemplateItemText = up.label;
  if (!options.empty()) dd->AddOptions(options);
  return dd;
}

// The viewport clips, the content moves inside it. The content's height comes from its layout
// group and size fitter, so lines can be added or removed without anyone setting that height.
engine::ui::ScrollRect* MakeScrollList(engine::SceneObject* parent, const std::string& name, float spacing,
                                       float padding) {
  Transform* t = scene::Stretch(name, parent);
  auto* scroll = t->Owner()->AddComponent<engine::ui::ScrollRect>();
  scroll->horizontal = false;
  scroll->vertical = true;
  Transform* viewport = scene::Stretch("Viewport", t->Owner());
  // A graphic with a clear colour draws nothing but still gives the viewport a surface, so a swipe
  // that starts in a gap between lines has something to hit.
  viewport->Owner()->AddComponent<engine::ui::Graphic>()->color = Color::Clear();
  viewport->Owner()->AddComponent<engine::ui::RectMask>();
  Transform* content = engine::ui::CreateUiObject("Content", viewport->Owner());
  content->SetAnchors({0, 1}, {1, 1});
  // The pivot at the top makes the content grow downwards when its height changes, which keeps the
  // first line in place.
  content->SetPivot({0.5f, 1});
  content->SetAnchoredPosition({0, 0});
  content->SetSizeDelta({0, 0});
  auto* v = content->Owner()->AddComponent<engine::ui::VerticalLayoutGroup>();
  v->spacing = spacing;
  v->padding = {padding, padding, padding, padding};
  v->childControlHeight = true;
  v->childControlWidth = true;
  // Otherwise a short list would share out its spare height and stretch the lines.
  v->childForceExpandHeight = false;
  content->Owner()->AddComponent<engine::ui::ContentSizeFitter>()->verticalFit =
      engine::ui::ContentSizeFitter::FitMode::PreferredSize;
  scroll->content = content;
  scroll->viewport = viewport;
  return scroll;
}

// Positions run upwards in the engine, so the distance from the top is negated: a top of 120
// becomes y = -120.
Transform* TopBox(engine::SceneObject* parent, const std::string& name, float x, float top, float w, float h,
                  bool active) {
  auto* t = engine::ui::CreateUiObject(name, parent, active);
  t->SetAnchors({0, 1}, {0, 1});
  t->SetPivot({0, 1});
  t->SetSizeDelta({w, h});
  t->SetAnchoredPosition({x, -top});
  return t;
}

// The text starts empty; callers set it through the returned pointer.
engine::ui::Text* TopText(engine::SceneObject* parent, const std::string& name, float x, float top, float w, float h,
                          float size, engine::ui::Color c, bool bold) {
  auto* text = scene::AddText(TopBox(parent, name, x, top, w, h)->Owner(), "", size, c, bold);
  text->raycastTarget = false;
  text->wrap = false;
  return text;
}

// Minimum and preferred height are the same, so a layout group short of room cannot squeeze the
// child below `height`.
Transform* LayoutChild(engine::SceneObject* parent, const std::string& name, float height, bool active) {
  Transform* t = engine::ui::CreateUiObject(name, parent, active);
  t->SetSizeDelta({0, height});
  auto* e = t->Owner()->AddComponent<engine::ui::LayoutElement>();
  e->preferredHeight = height;
  e->minHeight = height;
  return t;
}

// The layout group goes on the parent itself, so pass an object that has no other layout of its
// own. The returned toggles are in label order, and callers rely on that index.
std::vector<engine::Ref<engine::ui::Toggle>> MakeChips(engine::SceneObject* parent,
                                                       const std::vector<std::string>& labels, float width) {
  auto* h = parent->AddComponent<engine::ui::HorizontalLayoutGroup>();
  h->spacing = 10;
  h->childForceExpandWidth = false;  // equal chips from the left, whatever their number
  // The gaps of 10 are taken off before dividing: five labels in 782 give (782 - 40) / 5 = 148.4
  // each. The empty case comes first because size() - 1 would wrap around and the division would
  // be by zero.
  const float chipWidth =
      labels.empty() ? 0 : (width - 10 * (labels.size() - 1)) / static_cast<float>(labels.size());
  std::vector<engine::Ref<engine::ui::Toggle>> toggles;
  for (size_t i = 0; i < labels.size(); ++i) {
    auto* t = engine::ui::CreateUiObject("Toggle" + std::to_string(i), parent);
    t->Owner()->AddComponent<engine::ui::LayoutElement>()->preferredWidth = chipWidth;
    // The soft accent pill is the "on" look; the plain one over it fades in while off.
    auto* toggle = t->Owner()->AddComponent<engine::ui::Toggle>();
    toggle->targetGraphic = scene::AddPill(t->Owner(), Palette::AccentSoft);
    auto* off = scene::AddPill(scene::Stretch("Off", t->Owner())->Owner(), Palette::InputFill);
    // The pill and the label lie over the toggle's own graphic and must let clicks through to it.
    off->raycastTarget = false;
    auto* label = scene::Label("Label", t->Owner(), labels[i], scene::TypeSize::Small, Palette::Primary, true,
                               TextAnchor::MiddleCenter);
    label->raycastTarget = false;
    label->wrap = false;
    auto* fit = t->Owner()->AddComponent<FitLabel>();
    fit->label = label;
    fit->minSize = 22;
    toggle->SetIsOnWithoutNotify(false);
    scene::DressToggle(toggle, off);
    toggles.emplace_back(toggle);
  }
  return toggles;
}

// The 88 by 88 size is a start value; a caller may stretch the button over a holder that it has
// placed.
engine::ui::Button* MakeRoundButton(engine::SceneObject* parent, const std::string& name, const std::string& glyph,
                                    Color bg, Color ink) {
  Transform* t = engine::ui::CreateUiObject(name, parent);
  t->SetSizeDelta({88, 88});
  auto* button = t->Owner()->AddComponent<engine::ui::Button>();
  auto* img = t->Owner()->AddComponent<engine::ui::Image>();
  img->sprite = scene::Sprites().disc;
  img->color = bg;
  button->targetGraphic = img;
  scene::Label("Glyph", t->Owner(), glyph, 40, ink, true, TextAnchor::MiddleCenter)->raycastTarget = false;
  return button;
}

}  // namespace perfui

namespace perfui {

// The graphics are switched off, not the object, so the line keeps its place and height in the
// list. Inactive children are included, so a part activated later is in the same state as the
// rest.
void LineCulling::OnVisibilityChanged(bool visible) {
  shown = visible;
  for (auto* g : Owner()->GetComponentsInChildren<engine::ui::Graphic>(true)) g->SetEnabled(visible);
}

}  // namespace perfui

namespace perfui {

// Starts again from baseSize on every call, so a caption that gets shorter grows back. With a base
// of 30 and a minimum of 26, a long text goes 30, 28, 26 and stops there.
void FitLabel::Fit() {
  if (!label) return;
  if (baseSize <= 0) baseSize = label->fontSize;
  const float width = label->GetTransform()->Size().x;
  // Text and width are noted before the early return below, so a label without a width yet is not
  // fitted again until one of them changes.
  fittedText = label->GetText();
  fittedWidth = width;
  label->fontSize = baseSize;
  if (width <= 0) return;
  while (label->fontSize > minSize && label->PreferredWidth() > width) label->fontSize -= 2;
}

// fittedWidth starts at -1, which no laid-out width equals, so the first late frame fits the label
// even if nobody called Fit.
void FitLabel::OnLateFrame() {
  if (label && (label->GetText() != fittedText || label->GetTransform()->Size().x != fittedWidth)) Fit();
}

}  // namespace perfui

namespace perfui {

// A body of 180 with an extra of 40 gives a card of 220. The comparison stops the rebuild request
// from repeating each frame once the height is settled.
void FitToBody::OnLateFrame() {
  if (!body || !element) return;
  const float h = engine::ui::LayoutUtility::CalculatePreferredSize(body.Get(), engine::ui::Transform::Axis::Vertical) + extra;
  if (element->preferredHeight == h) return;
  element->preferredHeight = h;
  element->minHeight = h;
  engine::ui::LayoutRebuilder::MarkForRebuild(element->Owner()->GetComponent<engine::ui::Transform>());
}

}  // namespace perfui

namespace perfui {

// A row left out does not advance y, so the next one takes its place: with top 138 and step 34,
// rows stand at 138, 172 and 206, and if the second is empty the third moves up to 172.
void StackedRows::OnLateFrame() {
  float y = top;
  for (const Row& row : rows) {
    if (!row.value || !row.value->Enabled() || row.value->GetText().empty()) continue;
    for (const auto& box : row.boxes)
      if (box && box->AnchoredPosition().y != -y) box->SetAnchoredPosition({box->AnchoredPosition().x, -y});
    y += step;
  }
  // Without an element the rows still close up, but the card keeps its height.
  if (!element) return;
  // Here y is already one step past the last shown row: two rows from 138 with step 34 leave y at
  // 206, to which `bottom` is added.
  const float height = std::max(minHeight, y + bottom);
  if (element->preferredHeight == height) return;
  element->preferredHeight = height;
  element->minHeight = height;
  engine::ui::LayoutRebuilder::MarkForRebuild(element->Owner()->GetComponent<engine::ui::Transform>());
}

}  // namespace perfui
