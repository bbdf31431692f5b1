/*
 * Builds one 1080 x 1920 screen out of engine widgets, entirely in code. BuildGalleryScene
 * registers the inline sprites, makes the canvas and event system, then calls one Build function
 * per section. Those share a few small helpers that create an object, place it under its parent
 * and add its graphic or text. Positions are fixed canvas units measured from the bottom-left, so
 * moving one section means checking its neighbours by hand. Creation order matters as well: a
 * later sibling draws over an earlier one. Pointers that tests need are collected in GalleryScene
 * along the way.
 */
#include "engine/testing/gallery.h"

#include <memory>
#include <string>

#include "engine/scene/loop.h"
#include "engine/testing/gallery_list_item.h"
#include "engine/testing/gallery_sprites.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/item_culling.h"
#include "engine/ui/layout/content_size_fitter.h"
#include "engine/ui/layout/grid_layout_group.h"
#include "engine/ui/layout/horizontal_layout_group.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/layout/vertical_layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"

namespace engine::testing {

namespace gallery {

// The graphics are looked up again on each change, so children added after the item was built are
// covered too. Objects stay active and just their graphics are switched, which leaves the item's
// LayoutElement in force and the list's height unchanged. All graphics get the same flag: one
// disabled for another reason would come back on when the item scrolls into view.
void GalleryListItem::OnVisibilityChanged(bool visible) {
  shown_ = visible;
  for (auto* g : Owner()->GetComponentsInChildren<ui::Graphic>(true)) g->SetEnabled(visible);
}

}  // namespace gallery

namespace {

using gallery::Sprites;
using ui::Color;
using ui::TextAnchor;
using ui::Transform;
using ui::Vector2;

const Color kBackground = Color::FromBytes(238, 241, 245);
const Color kPrimary = Color::FromBytes(37, 99, 235);
// The same colour is written out as #01C3EE in the RichText markup (1, 195, 238 in hex). Change
// both together, or the highlighted number no longer matches the avatar ring.
const Color kAccent = Color::FromBytes(1, 195, 238);
const Color kInk = Color::FromBytes(31, 41, 55);
// Also repeated as hex, #6B7280, in the last line of the RichText markup.
const Color kMuted = Color::FromBytes(107, 114, 128);
const Color kLine = Color::FromBytes(209, 213, 219);

// A rectangle anchored at the parent's bottom-left: (x, y) its bottom-left corner.
Transform* Place(const std::string& name, SceneObject* parent, float x, float y, float w, float h) {
  Transform* t = ui::CreateUiObject(name, parent);
  // Both anchors sit on one point, so the size delta below is the size itself and not an addition
  // to the parent's size.
  t->SetAnchors({0, 0}, {0, 0});
  t->SetPivot({0, 0});
  t->SetAnchoredPosition({x, y});
  t->SetSizeDelta({w, h});
  return t;
}

// Fills the parent less `inset` on all four sides. A negative inset grows past the parent: -16 on
// a 240-unit parent gives 272.
Transform* Stretch(const std::string& name, SceneObject* parent, float inset = 0) {
  Transform* t = ui::CreateUiObject(name, parent);
  t->StretchToParent(inset, inset, inset, inset);
  return t;
}

// Returns the image so that a caller can use it at once as a control's targetGraphic or adjust it
// further.
ui::Image* Panel(SceneObject* o, Color c) {
  auto* img = o->AddComponent<ui::Image>();
  img->sprite = Sprites().panel;
  img->type = ui::Image::Type::Sliced;
  img->color = c;
  return img;
}

// The text lives on a child object of its own, stretched over the parent, so a parent can hold
// several labels beside its own graphic.
ui::Text* Label(SceneObject* parent, const std::string& name, const std::string& text, float size, Color c,
                TextAnchor align = TextAnchor::MiddleCenter, bool bold = false, float inset = 0) {
  auto* t = Stretch(name, parent, inset)->Owner()->AddComponent<ui::Text>();
  t->SetText(text);
  t->fontSize = size;
  t->color = c;
  t->alignment = align;
  t->bold = bold;
  // Text lies on top of the control it names. If it took pointer hits, it would stand between the
  // pointer and the graphic underneath.
  t->raycastTarget = false;
  return t;
}

// Sets no position or size: the button is meant for a parent whose layout group arranges its
// children, as ButtonsRow does.
ui::Button* MakeButton(SceneObject* parent, const std::string& name, const std::string& text, Color bg, Color ink) {
  Transform* t = ui::CreateUiObject(name, parent);
  auto* button = t->Owner()->AddComponent<ui::Button>();
  button->targetGraphic = Panel(t->Owner(), bg);
  Label(t->Owner(), "Label", text, 40, ink, TextAnchor::MiddleCenter, true);
  return button;
}

void BuildButtons(SceneObject* root) {
  Transform* row = Place("ButtonsRow", root, 40, 1640, 1000, 120);
  auto* h = row->Owner()->AddComponent<ui::HorizontalLayoutGroup>();
  h->spacing = 24;
  MakeButton(row->Owner(), "ButtonOK", "Valider", kPrimary, Color::White());
  // This one shows its states through an Animator (a press shrinks it) instead of a tint.
  auto* cancel = MakeButton(row->Owner(), "ButtonCancel", "Annuler", Color::White(), kInk);
  // The Animator states below carry the names of the button's selection states. A renamed state
  // would no longer be matched to its button state.
  cancel->transition = ui::Selectable::Transition::Animation;
  auto* animator = cancel->Owner()->AddComponent<ui::Animator>();
  Ref<Transform> face = cancel->GetTransform();
  Ref<ui::Graphic> bg = cancel->targetGraphic;
  // Normal sets both scale and colour, the two properties the other states change, so returning to
  // it undoes a press as well as a tint.
  animator->AddState("Normal", {ui::AnimatorProperty::Scale(face, {1, 1}, 0.08f),
                                ui::AnimatorProperty::GraphicColor(bg, Color::White(), 0.08f)});
  animator->AddState("Highlighted", {ui::AnimatorProperty::GraphicColor(bg, Color::FromBytes(243, 244, 246), 0.08f)});
  animator->AddState("Pressed", {ui::AnimatorProperty::Scale(face, {0.95f, 0.95f}, 0.05f)});
  animator->AddState("Selected", {ui::AnimatorProperty::Scale(face, {1, 1}, 0.08f),
                                  ui::AnimatorProperty::GraphicColor(bg, Color::FromBytes(229, 237, 255), 0.08f)});
  animator->AddState("Disabled", {ui::AnimatorProperty::GraphicColor(bg, kLine)});
  MakeButton(row->Owner(), "ButtonDisabled", "Indisponible", kPrimary, Color::White())->SetInteractable(false);
}

void BuildToggles(SceneObject* root) {
  Transform* row = Place("PeriodToggles", root, 40, 1530, 1000, 80);
  auto* group = row->Owner()->AddComponent<ui::ToggleGroup>();
  const char* labels[] = {"Jour", "Semaine", "Mois"};
  for (int i = 0; i < 3; ++i) {
    // Toggles are 320 wide on a 340 pitch, so they start at 0, 340 and 680, and the last one ends
    // at 1000, the row's full width.
    Transform* t = Place("Toggle" + std::to_string(i + 1), row->Owner(), i * 340.0f, 0, 320, 80);
    auto* toggle = t->Owner()->AddComponent<ui::Toggle>();
    Transform* box = Place("Box", t->Owner(), 0, 10, 60, 60);
    toggle->targetGraphic = Panel(box->Owner(), Color::White());
    auto* check = Stretch("Checkmark", box->Owner(), 12)->Owner()->AddComponent<ui::Image>();
    check->sprite = Sprites().panel;
    check->type = ui::Image::Type::Sliced;
    check->pixelsPerUnitMultiplier = 2;
    check->color = kPrimary;
    toggle->graphic = check;
    auto* label = Label(t->Owner(), "Label", labels[i], 38, kInk, TextAnchor::MiddleLeft);
    // Moves just the left edge of the stretched label: 60 for the box plus a gap of 20. The text
    // keeps the remaining 240 of the toggle's 320 units.
    label->GetTransform()->SetOffsetMin({80, 0});
    // Index 1, "Semaine", is the one that starts on. Exactly one toggle is on before they join the
    // group, and no change callback runs while the scene is being built.
    toggle->SetIsOnWithoutNotify(i == 1);
    toggle->SetGroup(group);
  }
}

void BuildSlider(SceneObject* root) {
  Transform* t = Place("SliderVolume", root, 70, 1450, 940, 50);
  auto* slider = t->Owner()->AddComponent<ui::Slider>();
  Transform* bg = Place("Background", t->Owner(), 0, 13, 940, 24);
  Panel(bg->Owner(), kLine)->pixelsPerUnitMultiplier = 2;
  Transform* area = Stretch("Fill Area", t->Owner());
  // Trims 13 units from the bottom and, on the next line, 13 from the top. The 50-unit slider
  // leaves a band 24 high, lying exactly over the background bar placed at y = 13.
  area->SetOffsetMin({0, 13});
  area->SetOffsetMax({0, -13});
  Transform* fill = Stretch("Fill", area->Owner());
  Panel(fill->Owner(), kPrimary)->pixelsPerUnitMultiplier = 2;
  Transform* handleArea = Stretch("Handle Slide Area", t->Owner());
  Transform* handle = ui::CreateUiObject("Handle", handleArea->Owner());
  handle->SetSizeDelta({60, 10});
  auto* knob = handle->Owner()->AddComponent<ui::Image>();
  knob->sprite = Sprites().disc;
  knob->color = Color::White();
  auto* dot = Stretch("Dot", handle->Owner(), 14)->Owner()->AddComponent<ui::Image>();
  dot->sprite = Sprites().disc;
  dot->color = kPrimary;
  dot->raycastTarget = false;
  // The slider is given its fill and handle before its value, so the parts that show 0.65 are
  // already known when it is set.
  slider->fillRect = fill;
  slider->handleRect = handle;
  slider->targetGraphic = knob;
  slider->SetValueWithoutNotify(0.65f);
}

// The typed text and the placeholder are two labels over the same rectangle with the same inset of
// 24, so the hint sits just where typing will begin. Fields at x = 40 and 550, each 490 wide,
// leave a gap of 20 and end at 1040, which mirrors the left margin.
ui::InputField* MakeInput(SceneObject* root, const std::string& name, float x, const std::string& placeholder) {
  Transform* t = Place(name, root, x, 1330, 490, 96);
  auto* field = t->Owner()->AddComponent<ui::InputField>();
  field->targetGraphic = Panel(t->Owner(), Color::White());
  field->textComponent = Label(t->Owner(), "Text", "", 38, kInk, TextAnchor::MiddleLeft, false, 24);
  auto* ph = Label(t->Owner(), "Placeholder", placeholder, 38, kMuted, TextAnchor::MiddleLeft, false, 24);
  field->placeholder = ph;
  return field;
}

void BuildInputs(SceneObject* root) {
  MakeInput(root, "InputUsername", 40, "Identifiant")->SetTextWithoutNotify("AGENT01");
  auto* pw = MakeInput(root, "InputPassword", 550, "Mot de passe");
  // No text is set on this field, so it is the one that shows its placeholder.
  pw->contentType = ui::InputField::ContentType::Password;
}

void BuildAvatarAndRichText(SceneObject* root) {
  // The ring is a disc drawn only OUTSIDE the avatar's circular mask (a cut-out), so it
  // hugs the picture whatever the picture is.
  Transform* avatar = Place("Avatar", root, 70, 1040, 240, 240);
  auto* shape = avatar->Owner()->AddComponent<ui::Image>();
  shape->sprite = Sprites().disc;
  // The disc on this object only gives the mask its shape; it is not drawn itself. Picture and
  // ring must both be children of this object for the mask to apply to them.
  avatar->Owner()->AddComponent<ui::Mask>()->showMaskGraphic = false;
  auto* picture = Stretch("AvatarPicture", avatar->Owner())->Owner()->AddComponent<ui::Image>();
  picture->sprite = Sprites().avatar;
  picture->raycastTarget = false;
  // The inset of -16 makes the ring 272 across around the 240-unit avatar, leaving a band 16 wide
  // outside the mask. It reaches x = 326, short of the card at 350.
  auto* ring = Stretch("AvatarRing", avatar->Owner(), -16)->Owner()->AddComponent<ui::Image>();
  ring->sprite = Sprites().disc;
  ring->color = kAccent;
  ring->cutout = true;
  ring->raycastTarget = false;

  Transform* card = Place("RichTextCard", root, 350, 1030, 690, 260);
  Panel(card->Owner(), Color::White());
  card->Owner()->AddComponent<ui::CanvasGroup>()->alpha = 0.92f;  // the whole card, text included
  // The sprite numbers are positions in the asset registered by BuildGalleryScene: 0 is the coin,
  // 1 the star. Reordering that list changes the pictures here and in the list's scores.
  auto* rich = Label(card->Owner(), "RichText",
                     "<b>Bravo Camille !</b><br>Vous gagnez <color=#01C3EE><b>250</b></color> <sprite=0> "
                     "et <size=52>3</size> <sprite=1 color=#FFD700><br><size=30><color=#6B7280>Classement : "
                     "2e de l'équipe</color></size>",
                     40, kInk, TextAnchor::MiddleLeft, false, 28);
  rich->raycastTarget = false;
}

ui::Dropdown* BuildDropdown(SceneObject* root) {
  auto* caption = Place("PeriodCaption", root, 40, 930, 480, 80);
  Label(caption->Owner(), "Label", "Période affichée :", 38, kInk, TextAnchor::MiddleLeft, true);

  Transform* t = Place("DropdownPeriod", root, 560, 930, 480, 80);
  auto* dd = t->Owner()->AddComponent<ui::Dropdown>();
  dd->targetGraphic = Panel(t->Owner(), Color::White());
  dd->captionText = Label(t->Owner(), "Label", "", 38, kInk, TextAnchor::MiddleLeft, false, 24);
  auto* arrow = Place("Arrow", t->Owner(), 420, 28, 28, 28)->Owner()->AddComponent<ui::Image>();
  arrow->sprite = Sprites().disc;
  arrow->color = kPrimary;

  // The list template: inactive, below the caption.
  Transform* tmpl = ui::CreateUiObject("Template", t->Owner(), false);
  // Anchored to the bottom edge of the field and hung from its own top, 6 units lower. The height
  // is four rows of 80 plus 6 above and 6 below, 332 in all, so a fifth option needs a taller
  // template. With the field at y = 930 the list covers 592 to 924, which overlaps the page view
  // ending at 900.
  tmpl->SetAnchors({0, 0}, {1, 0});
  tmpl->SetPivot({0.5f, 1});
  tmpl->SetAnchoredPosition({0, -6});
  tmpl->SetSizeDelta({0, 4 * 80 + 12});
  Panel(tmpl->Owner(), Color::White());
  Transform* content = ui::CreateUiObject("Content", tmpl->Owner());
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetAnchoredPosition({0, -6});
  content->SetSizeDelta({0, 80});
  // The model row for an option: its toggle, checkmark and label are what the dropdown is given to
  // work with. It is 12 narrower than the list, leaving 6 units at each side.
  Transform* item = ui::CreateUiObject("Item", content->Owner());
  item->SetAnchors({0, 1}, {1, 1});
  item->SetPivot({0.5f, 1});
  item->SetAnchoredPosition({0, 0});
  item->SetSizeDelta({-12, 80});
  auto* itemToggle = item->Owner()->AddComponent<ui::Toggle>();
  auto* itemBg = item->Owner()->AddComponent<ui::Image>();
  itemBg->color = Color::White();
  itemToggle->targetGraphic = itemBg;
  auto* mark = Place("Checkmark", item->Owner(), 20, 28, 24, 24)->Owner()->AddComponent<ui::Image>();
  mark->sprite = Sprites().disc;
  mark->color = kPrimary;
  itemToggle->graphic = mark;
  auto* itemLabel = Label(item->Owner(), "ItemLabel", "", 36, kInk, TextAnchor::MiddleLeft);
  itemLabel->GetTransform()->SetOffsetMin({64, 0});
  dd->listTemplate = tmpl;
  dd->itemText = itemLabel;
  // The options come before the value, because index 1 ("Semaine") refers to an entry in them.
  dd->AddOptions({"Jour", "Semaine", "Mois", "Année"});
  dd->SetValueWithoutNotify(1);
  return dd;
}

void BuildList(SceneObject* page, GalleryScene& scene) {
  Transform* listT = Stretch("List", page, 0);
  auto* scroll = listT->Owner()->AddComponent<ui::ScrollRect>();
  // The list moves on the vertical axis alone; sideways movement belongs to the PageSnap around
  // it.
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->movementType = ui::ScrollRect::MovementType::Clamped;
  Transform* viewport = Stretch("Viewport", listT->Owner(), 0);
  // A fully transparent graphic: it shows nothing, but gives the viewport a surface of its own
  // behind the items and the 8-unit gaps between them.
  viewport->Owner()->AddComponent<ui::Graphic>()->color = Color::Clear();
  viewport->Owner()->AddComponent<ui::RectMask>();
  Transform* content = ui::CreateUiObject("Content", viewport->Owner());
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetAnchoredPosition({0, 0});
  // The height starts at 0 because the ContentSizeFitter supplies it from the layout group: 200
  // items of 96, 199 gaps of 8 and 32 of padding make 20824 units.
  content->SetSizeDelta({0, 0});
  auto* v = content->Owner()->AddComponent<ui::VerticalLayoutGroup>();
  v->spacing = 8;
  v->padding = {16, 16, 16, 16};
  // Lets the group apply each item's preferredHeight of 96. Without forced expansion, spare height
  // is not shared out among the items.
  v->childControlHeight = true;
  v->childForceExpandHeight = false;
  content->Owner()->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 1; i <= GalleryItemCount; ++i) {
    // Numbered from 1, and tests find items by these names. ListItem7, for example, has a white
    // panel as an odd row and shows 70 followed by a coin.
    Transform* item = ui::CreateUiObject("ListItem" + std::to_string(i), content->Owner());
    Panel(item->Owner(), i % 2 ? Color::White() : Color::FromBytes(246, 248, 251));
    item->Owner()->AddComponent<ui::LayoutElement>()->preferredHeight = 96;
    Label(item->Owner(), "Name", "Élément " + std::to_string(i), 36, kInk, TextAnchor::MiddleLeft, false, 24);
    Label(item->Owner(), "Score", "<b>" + std::to_string(i * 10) + "</b> <sprite=0>", 36, kPrimary,
          TextAnchor::MiddleRight, false, 24);
    item->Owner()->AddComponent<gallery::GalleryListItem>();
  }
  scroll->content = content;
  scroll->viewport = viewport;
  auto* culling = listT->Owner()->AddComponent<ui::ItemCulling>();
  // Culling measures against the same viewport that clips the list, so items hide their graphics
  // only once they are outside the visible area.
  culling->viewport = viewport;
  scene.list = scroll;
  scene.culling = culling;
}

void BuildPages(SceneObject* root, GalleryScene& scene) {
  Transform* view = Place("PageView", root, 40, 40, 1000, 860);
  Panel(view->Owner(), Color::White());
  view->Owner()->AddComponent<ui::RectMask>();
  auto* snap = view->Owner()->AddComponent<ui::PageSnap>();
  Transform* pages = ui::CreateUiObject("Pages", view->Owner());
  pages->SetAnchors({0, 0}, {0, 1});
  pages->SetPivot({0, 0.5f});
  pages->SetAnchoredPosition({0, 0});
  // Three pages of 1000, the width of the view. Adding a page means raising this width by 1000 as
  // well. The vertical anchors span the view, so a height delta of 0 gives its full 860.
  pages->SetSizeDelta({3000, 0});
  auto* h = pages->Owner()->AddComponent<ui::HorizontalLayoutGroup>();
  h->childControlWidth = true;
  h->childControlHeight = true;
  h->childForceExpandWidth = true;
  h->childForceExpandHeight = true;

  // Each page exactly one view wide, whatever its contents prefer.
  auto page = [&](const std::string& name) {
    Transform* t = ui::CreateUiObject(name, pages->Owner());
    auto* e = t->Owner()->AddComponent<ui::LayoutElement>();
    e->minWidth = e->preferredWidth = 1000;
    e->flexibleWidth = 0;
    return t;
  };
  BuildList(page("ListPage")->Owner(), scene);

  Transform* grid = page("GridPage");
  auto* g = grid->Owner()->AddComponent<ui::GridLayoutGroup>();
  g->cellSize = {220, 220};
  g->spacing = {24, 24};
  g->padding = {28, 28, 40, 40};
  g->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 4;
  for (int i = 0; i < 12; ++i) {
    auto* cell = ui::CreateUiObject("Cell" + std::to_string(i + 1), grid->Owner());
    // Dividing by 11 and not 12 makes the blend reach both ends: cell 1 is exactly kPrimary, cell
    // 12 exactly kAccent.
    Panel(cell->Owner(), Color::Lerp(kPrimary, kAccent, static_cast<float>(i) / 11.0f));
    Label(cell->Owner(), "Label", std::to_string(i + 1), 64, Color::White(), TextAnchor::MiddleCenter, true);
  }

  auto* textPage = page("TextPage");
  textPage->Owner()->AddComponent<ui::Graphic>()->color = Color::FromBytes(250, 250, 252);
  Label(textPage->Owner(), "Text",
        "<size=56><b>Troisième page</b></size><br><br>Balayez vers la droite pour revenir à la liste.", 40, kInk,
        TextAnchor::MiddleCenter, false, 60);

  snap->content = pages;
  scene.pages = snap;
}

// Opens the dropdown at the first frame, as a tap would.
class GalleryOpener : public Component {
  ENGINE_COMPONENT(GalleryOpener)
 public:
  Ref<ui::Dropdown> dropdown;

 protected:
  // Runs once the loop starts the component, after BuildGalleryScene has filled in `dropdown`. The
  // check covers an opener that was given no dropdown.
  void OnStart() override {
    if (dropdown) dropdown->Show();
  }
};

}  // namespace

// Returns plain pointers to components that belong to the scene, so they must not be used after
// that scene is gone.
GalleryScene BuildGalleryScene(Loop& loop) {
  GalleryScene scene;
  const auto& sprites = Sprites();
  auto asset = std::make_shared<ui::SpriteAsset>();
  asset->name = "Default";
  asset->sprites = {sprites.coin, sprites.star};
  // Registered before any label is built, so the sprite tags in their texts have an asset to refer
  // to.
  ui::SpriteAsset::Register(asset);

  ui::Canvas* canvas = ui::CreateCanvas("GalleryCanvas");
  SceneObject* root = canvas->Owner();
  loop.CreateObject("EventSystem")->AddComponent<ui::EventSystem>();
  // First child of the canvas, so it is drawn behind everything added afterwards.
  Stretch("Background", root)->Owner()->AddComponent<ui::Graphic>()->color = kBackground;

  auto* title = Place("TitleBar", root, 0, 1800, 1080, 120);
  title->Owner()->AddComponent<ui::Graphic>()->color = kPrimary;
  Label(title->Owner(), "TextTitle", "Galerie des composants", 56, Color::White(), TextAnchor::MiddleCenter, true);

  BuildButtons(root);
  BuildToggles(root);
  BuildSlider(root);
  BuildInputs(root);
  BuildAvatarAndRichText(root);
  BuildPages(root, scene);
  scene.dropdown = BuildDropdown(root);  // last: its list opens over the page view
  loop.CreateObject("GalleryOpener")->AddComponent<GalleryOpener>()->dropdown = scene.dropdown;
  return scene;
}

}  // namespace engine::testing
