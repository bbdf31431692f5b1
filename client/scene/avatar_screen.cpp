// The avatar screen: the live avatar with the gender toggles, the type tabs, the colour
// swatches, the element grid, cancel and save; and the « Avatar » page that shows the
// player's avatar and opens the screen.
#include "client/avatar/avatar_customization_manager.h"
#include "client/avatar/avatar_customization_requests.h"
#include "client/avatar/avatar_layers.h"
#include "client/avatar/avatar_manager.h"
#include "client/avatar/avatar_type_parameters.h"
#include "client/avatar/ui_avatar_color_panel.h"
#include "client/avatar/ui_avatar_color_toggle.h"
#include "client/avatar/ui_avatar_decomposed.h"
#include "client/avatar/ui_avatar_gender_selection.h"
#include "client/avatar/ui_avatar_grid_element.h"
#include "client/avatar/ui_avatar_grid_selection.h"
#include "client/avatar/ui_avatar_type_selection.h"
#include "client/avatar/ui_profile_avatar.h"
#include "client/kit/scene_style.h"
#include "client/media/ui_loading_image.h"
#include "client/scene/scene_parts.h"
#include "client/shell/analytics_manager.h"
#include "client/ui/string_concat_localize.h"
#include "client/ui/ui_quick_sound.h"
#include "engine/ui/layout/content_size_fitter.h"
#include "engine/ui/layout/grid_layout_group.h"
#include "engine/ui/layout/horizontal_layout_group.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/toggle_group.h"

using namespace scene;
using engine::ui::TextAnchor;

namespace {

std::string L(const std::string& term) { return StringConcatLocalize::Localize(term); }

constexpr int kSwatchCount = 5;

// A picture from the server in `o`, a soft disc until it arrives and when it fails.
ui_LoadingImage* ServerPicture(engine::SceneObject* o) {
  // The white tint leaves the picture's own colours unchanged. The disc is set twice: on the image
  // for the time before a load, and as defaultSprite for the loader to fall back on. With
  // raycastTarget off, a press goes through the picture to the toggle beneath it.
  auto* image = AddImage(o, Color::White());
  image->sprite = Sprites().softDisc;
  image->preserveAspect = true;
  image->raycastTarget = false;
  auto* loading = o->AddComponent<ui_LoadingImage>();
  loading->image = image;
  loading->defaultSprite = Sprites().softDisc;
  return loading;
}

// A toggle over `o` whose "on" look is an accent layer under the content.
engine::ui::Toggle* SelectableCard(engine::SceneObject* o, Color off, Color on, bool pill) {
  // The "On" layer is the first child made here, so content that the caller adds to `o` afterwards
  // is drawn over it. Add the content after this call, or the accent will cover it. With the
  // transition set to None, the accent layer alone shows the state, and the background is not
  // tinted.
  auto* bg = pill ? AddPill(o, off) : AddPanel(o, off);
  auto* onLayer = Stretch("On", o)->Owner();
  auto* onImage = pill ? AddPill(onLayer, on) : AddPanel(onLayer, on);
  onImage->raycastTarget = false;
  auto* toggle = o->AddComponent<engine::ui::Toggle>();
  toggle->targetGraphic = bg;
  toggle->graphic = onImage;
  toggle->transition = engine::ui::Selectable::Transition::None;
  return toggle;
}

// Builder for the grid's element template: it makes one empty cell and returns its root, on which
// ui_AvatarGridElement holds the links to the parts. Which element the cell stands for is not
// decided here.
engine::SceneObject* BuildGridCell(engine::SceneObject* parent) {
  auto* o = engine::ui::CreateUiObject("GridCell", parent)->Owner();
  auto* toggle = SelectableCard(o, Palette::InputFill, Palette::Accent, false);
  // Inset by 8 on each side, so when the accent layer under it is on, it shows as a border 8 wide
  // around the face.
  auto* face = Stretch("Face", o, 8, 8, 8, 8)->Owner();
  AddPanel(face, Palette::Surface)->raycastTarget = false;
  auto* iconObject = Place("ElementIcon", o, {0.5f, 0.5f}, {0, 0}, {150, 150})->Owner();
  auto* picture = ServerPicture(iconObject);
  auto* spinner = Place("CellLoading", o, {0.5f, 0.5f}, {0, 0}, {64, 64}, false)->Owner();
  auto* arc = AddImage(spinner, Palette::Accent);
  arc->sprite = Sprites().arc;
  arc->raycastTarget = false;
  // The picture loader and the cell share this one spinner object, so both of them can switch it.
  // It starts hidden.
  picture->loadingSpinner = spinner;
  // A second icon with the same place and size as the server picture, built hidden. Showing both
  // together would draw one over the other.
  auto* hidden = Place("CustomizationIcon", o, {0.5f, 0.5f}, {0, 0}, {150, 150}, false)->Owner();
  auto* icon = AddImage(hidden, Color::White());
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  o->AddComponent<UI_QuickSound>()->soundType = SoundType::Toggle;
  auto* cell = o->AddComponent<ui_AvatarGridElement>();
  cell->customizationIcon = icon;
  cell->elementImage = picture;
  cell->selectionToggle = toggle;
  cell->loading = spinner;
  return o;
}

void BuildPreviewCard(engine::SceneObject* panel, AvatarManager* manager, AvatarCustomizationManager* controller,
                      engine::ui::ToggleGroup*& genderGroup) {
  // The stage takes x from 36 to 536 (36 + 500) and the text column starts at 572, which leaves a
  // gap of 36. Move both together if the stage changes size.
  auto* card = Row("AvatarPreviewCard", panel, 24, 560, 32)->Owner();
  AddPanel(card, Palette::Surface);
  auto* stage = Place("AvatarStage", card, {0, 0.5f}, {36, 0}, {500, 500})->Owner();
  AddImage(stage, Color::White())->sprite = Sprites().softDisc;
  auto* drawing = Stretch("AvatarDecomposed", stage, 10, 10, 10, 10)->Owner();
  BuildAvatarDecomposed(drawing, manager, true);

  auto* title = Place("AvatarTitle", card, {0, 1}, {572, -40}, {420, 150})->Owner();
  auto* t = AddText(title, L("AVATAR/TITLE"), TypeSize::Heading, Palette::Text, true, TextAnchor::UpperLeft);
  t->lineSpacing = 1.1f;
  auto* genderLabel = Place("AvatarGenderLabel", card, {0, 1}, {572, -210}, {420, 56})->Owner();
  AddText(genderLabel, L("AVATAR/GENDER"), TypeSize::Small, Palette::TextMuted, true);

  auto* genders = card->AddComponent<ui_AvatarGenderSelection>();
  genderGroup = card->AddComponent<engine::ui::ToggleGroup>();
  // Lets both gender toggles be off at the same time; without it the group would insist on one
  // being on.
  genderGroup->allowSwitchOff = true;
  const char* captions[] = {"AVATAR/GENDER_MALE", "AVATAR/GENDER_FEMALE"};
  for (int g = 0; g < 2; ++g) {
    // x is 572 for the first toggle and 780 for the second; at 196 wide, the first ends at 768 and
    // leaves a gap of 12. The toggles are stored in the order of the captions, so index 0 is male
    // and index 1 is female.
    auto* o = Place("GenderToggle" + std::to_string(g), card, {0, 1}, {572.f + g * 208.f, -280}, {196, 100})->Owner();
    auto* toggle = SelectableCard(o, Palette::InputFill, Palette::Accent, true);
    toggle->SetGroup(genderGroup);
    Label("Caption", o, L(captions[g]), TypeSize::Small, Palette::Text, true, TextAnchor::MiddleCenter)->raycastTarget =
        false;
    o->AddComponent<UI_QuickSound>()->soundType = SoundType::Toggle;
    genders->genderToggles.emplace_back(toggle);
  }
  // The gender component and the controller point at each other, so the controller has to exist
  // before this card is built.
  genders->customizationManager = controller;
  genders->avatarManager = manager;
  controller->genderSelection = genders;

  // Starts hidden and empty. The controller receives the text itself, and with it the means to
  // fill and show it.
  auto* missing = Place("AvatarMissingText", card, {0, 0}, {572, 36}, {420, 130}, false)->Owner();
  auto* m = AddText(missing, "", TypeSize::Small, Palette::Danger, true, TextAnchor::LowerLeft);
  m->lineSpacing = 1.1f;
  controller->missingText = m;
}

// Builds one tab per entry of config.tabs. The icons, the toggles and the parameters are stored in
// the same order, so index i means the same tab in all three lists; an entry that is skipped or
// reordered must be so in each of them.
void BuildTabs(engine::SceneObject* panel, AvatarCustomizationManager* controller, const AvatarScreenConfig& config) {
  auto* row = Row("AvatarTabs", panel, 608, 184, 32)->Owner();
  auto* hl = row->AddComponent<engine::ui::HorizontalLayoutGroup>();
  hl->spacing = 12;
  hl->childForceExpandWidth = true;
  hl->childControlWidth = true;
  hl->childControlHeight = true;
  auto* group = row->AddComponent<engine::ui::ToggleGroup>();
  auto* tabs = row->AddComponent<ui_AvatarTypeSelection>();
  for (size_t i = 0; i < config.tabs.size(); ++i) {
    auto* o = engine::ui::CreateUiObject("AvatarTab" + std::to_string(i), row)->Owner();
    // Equal flexible widths make the tabs share the row evenly, however many the configuration
    // lists, with 12 between neighbours.
    o->AddComponent<engine::ui::LayoutElement>()->flexibleWidth = 1;
    auto* toggle = SelectableCard(o, Palette::Surface, Palette::AccentSoft, false);
    toggle->SetGroup(group);
    auto* icon = Place("TabIcon", o, {0.5f, 1}, {0, -14}, {108, 108})->Owner();
    tabs->typeIcons.emplace_back(ServerPicture(icon));
    auto* label = Row("TabLabel", o, 126, 50, 4)->Owner();
    AddText(label, L(config.tabs[i].label), TypeSize::Small - 6, Palette::Text, true, TextAnchor::MiddleCenter)
        ->raycastTarget = false;
    o->AddComponent<UI_QuickSound>()->soundType = SoundType::Tab;
    tabs->typeToggles.emplace_back(toggle);
  }
  // The controller is given this same list in BuildAvatarScreen, so both sides agree on what a tab
  // index means.
  tabs->orederdTypesParameters = config.tabs;
  tabs->currentType = config.firstTab;
  tabs->customizationManager = controller;
  controller->typeSelection = tabs;
}

void BuildColors(engine::SceneObject* panel, AvatarCustomizationManager* controller) {
  // Under the swatches, seen when a type has no colour to pick.
  auto* none = Row("AvatarNoColors", panel, 812, 128, 32)->Owner();
  // This notice has the same place and size as the swatch row made next. The row comes later among
  // the children and has its own panel, so it covers the notice while it is active; hiding the row
  // is enough to reveal the text.
  AddPanel(none, Palette::Surface);
  Label("AvatarNoColorsText", none, L("AVATAR/NO_COLOR"), TypeSize::Small, Palette::TextMuted, false,
        TextAnchor::MiddleCenter);
  auto* row = Row("AvatarColors", panel, 812, 128, 32)->Owner();
  AddPanel(row, Palette::Surface);
  auto* label = Place("AvatarColorsLabel", row, {0, 0.5f}, {36, 0}, {220, 60})->Owner();
  AddText(label, L("AVATAR/COLOR"), TypeSize::Small, Palette::TextMuted, true);
  auto* colors = row->AddComponent<ui_AvatarColorPanel>();
  // The row itself is given as the canvas, and it also carries the panel component.
  colors->canvas = row;
  colors->customizationManager = controller;
  auto* group = row->AddComponent<engine::ui::ToggleGroup>();
  group->allowSwitchOff = true;
  for (int i = 0; i < kSwatchCount; ++i) {
    // The swatches start at x = 280, 420, 560, 700 and 840; at 96 wide they are 44 apart. The
    // label before them ends at 256 (36 + 220), so the first one clears it.
    auto* o = Place("ColorSwatch" + std::to_string(i), row, {0, 0.5f}, {280.f + i * 140.f, 0}, {96, 96})->Owner();
    auto* ring = AddImage(o, Palette::Divider);
    ring->sprite = Sprites().disc;
    auto* onLayer = Stretch("Ring", o)->Owner();
    auto* on = AddImage(onLayer, Palette::Text);
    on->sprite = Sprites().disc;
    on->raycastTarget = false;
    // The fill is 80 wide inside a disc of 96, so a ring 8 wide stays visible around it: divider
    // grey when the swatch is off, the text colour when it is on.
    auto* fill = Stretch("FrameColor", o, 8, 8, 8, 8)->Owner();
    auto* frame = AddImage(fill, Color::White());
    frame->sprite = Sprites().disc;
    frame->raycastTarget = false;
    auto* toggle = o->AddComponent<engine::ui::Toggle>();
    toggle->targetGraphic = ring;
    toggle->graphic = on;
    toggle->transition = engine::ui::Selectable::Transition::None;
    toggle->SetGroup(group);
    auto* swatch = o->AddComponent<ui_AvatarColorToggle>();
    swatch->rectTransform = o->GetComponent<engine::ui::Transform>();
    swatch->toggle = toggle;
    swatch->frameColor = frame;
    colors->colorToggles.emplace_back(swatch);
  }
  controller->colorPanel = colors;
}

void BuildGrid(engine::SceneObject* panel, AvatarManager* manager, AvatarCustomizationManager* controller) {
  auto* area = Row("AvatarGrid", panel, 960, 272, 32)->Owner();
  AddPanel(area, Palette::Surface);
  // The cells scroll up and down when a type has more than one row of them.
  auto* view = Stretch("AvatarGridView", area, 24, 24, 24, 24)->Owner();
  auto* scroll = view->AddComponent<engine::ui::ScrollRect>();
  scroll->horizontal = false;
  scroll->vertical = true;
  auto* viewport = Stretch("Viewport", view);
  // A transparent graphic gives the viewport something to be hit on, so a drag can also start in
  // the gaps between cells. The mask next to it cuts off the rows outside the viewport.
  viewport->Owner()->AddComponent<engine::ui::Graphic>()->color = Color::Clear();
  viewport->Owner()->AddComponent<engine::ui::RectMask>();
  auto* content = engine::ui::CreateUiObject("AvatarGridCells", viewport->Owner());
  // Anchored along the top edge with its pivot at the top, the content takes the viewport's width
  // and grows downwards as the fitter sets its height. Seven cells make two rows, so the height is
  // 2 * 184 + 16 = 384. The viewport is 272 - 2 * 24 = 224 high, which leaves 160 to scroll.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetAnchoredPosition({0, 0});
  content->SetSizeDelta({0, 0});
  content->Owner()->AddComponent<engine::ui::ContentSizeFitter>()->verticalFit =
      engine::ui::ContentSizeFitter::FitMode::PreferredSize;
  scroll->content = content;
  scroll->viewport = viewport;
  auto* cells = content->Owner();
  auto* layout = cells->AddComponent<engine::ui::GridLayoutGroup>();
  layout->cellSize = {176, 184};
  layout->spacing = {16, 16};
  // Five columns need 5 * 176 + 4 * 16 = 944 of width. The count is fixed, so a narrower panel
  // would clip cells instead of wrapping them.
  layout->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = 5;
  auto* group = cells->AddComponent<engine::ui::ToggleGroup>();
  group->allowSwitchOff = true;  // a catalogue without the worn element shows no cell on
  auto* grid = area->AddComponent<ui_AvatarGridSelection>();
  grid->gridElementTemplate = {"AvatarGridElement", BuildGridCell};
  grid->toggleGroup = group;
  grid->avatarManager = manager;
  grid->container = cells;
  controller->gridSelection = grid;
}

}  // namespace

// Builds the screen hidden and returns its panel, which BuildAvatarPage takes to open it. `bottom`
// and `top` are the margins kept free at the two ends of the parent. The controller is created
// before the sections because each section builder stores itself, or a part of itself, in it.
engine::SceneObject* BuildAvatarScreen(engine::SceneObject* screen, AvatarManager* manager, float bottom, float top) {
  const AvatarScreenConfig config = LoadAvatarScreenConfig();
  auto* panel = Stretch("AvatarPanel", screen, 0, bottom, 0, top, false)->Owner();
  AddImage(panel, Palette::Background);
  auto* requests = panel->AddComponent<AvatarCustomizationRequests>();
  auto* controller = panel->AddComponent<AvatarCustomizationManager>();
  controller->customizationPanel = panel;
  controller->avatarCustomizationRequests = requests;
  controller->avatarManager = manager;
  controller->orederdTypesParameters = config.tabs;
  // The service is looked up at the moment of the event and not captured here, so without one the
  // event is dropped.
  controller->logAnalyticEvent = [](const std::string& name) {
    if (auto* analytics = AnalyticsManager::Instance()) analytics->LogEvent(name, "avatar");
  };

  engine::ui::ToggleGroup* genderGroup = nullptr;
  BuildPreviewCard(panel, manager, controller, genderGroup);
  BuildTabs(panel, controller, config);
  BuildColors(panel, controller);
  BuildGrid(panel, manager, controller);

  auto* cancel = Place("AvatarPanelClose", panel, {0, 0}, {32, 36}, {490, 132})->Owner();
  auto* cancelButton = MakeButton(cancel, L("AVATAR/CANCEL"), ButtonStyle::Secondary);
  cancel->AddComponent<UI_QuickSound>()->soundType = SoundType::Negatif;
  // The button listeners hold this checked reference instead of the raw pointer, so a click after
  // the controller is gone does nothing.
  engine::Ref<AvatarCustomizationManager> ref(controller);
  cancelButton->onClick.AddPersistentListener([ref] {
    if (ref) ref->RevertModifications();
  });
  auto* save = Place("AvatarSaveButton", panel, {1, 0}, {-32, 36}, {490, 132})->Owner();
  auto* saveButton = MakeButton(save, L("AVATAR/SAVE"), ButtonStyle::Primary);
  save->AddComponent<UI_QuickSound>()->soundType = SoundType::Positif;
  saveButton->onClick.AddPersistentListener([ref] {
    if (ref) ref->SaveAvatar();
  });
  return panel;
}

// The page shows the saved avatar through its own profile drawing, separate from the one on the
// customisation screen. `avatarPanel` is the panel that BuildAvatarScreen returned.
void BuildAvatarPage(engine::SceneObject* page, AvatarManager* manager, engine::SceneObject* avatarPanel) {
  auto* card = Row("AvatarPageCard", page, 80, 1180, 56)->Owner();
  AddPanel(card, Palette::Surface);
  auto* title = Row("AvatarPageTitle", card, 56, 90, 64)->Owner();
  AddText(title, L("AVATAR/PAGE_TITLE"), TypeSize::Title, Palette::Text, true, TextAnchor::MiddleCenter);
  auto* stage = Place("AvatarPageStage", card, {0.5f, 1}, {0, -180}, {620, 620})->Owner();
  AddImage(stage, Color::White())->sprite = Sprites().softDisc;
  auto* drawing = Stretch("AvatarPageDrawing", stage, 20, 20, 20, 20)->Owner();
  auto* profile = BuildProfileAvatar(drawing, manager);
  auto* missing = Row("AvatarPageMissingText", card, 820, 90, 64)->Owner();
  auto* missingText = AddText(missing, "", TypeSize::Body, Palette::Danger, true, TextAnchor::MiddleCenter);
  missing->SetActive(false);
  engine::Ref<engine::SceneObject> missingRef(missing);
  engine::Ref<engine::ui::Text> missingTextRef(missingText);
  engine::Ref<AvatarManager> managerRef(manager);
  // The session's avatar lacks a part: say which.
  profile->OnLoadError.Connect([missingRef, missingTextRef, managerRef] {
    if (!missingRef || !missingTextRef || !managerRef) return;
    // A code below zero means there is no preview, or that the check named no element; message 6
    // is then used. A code of 2 gives message 2, and -1 gives message 6.
    const int code = managerRef->HasPreview() ? managerRef->AvatarPreview.CheckMissingElement() : -1;
    missingTextRef->SetText(AvatarCustomizationManager::MissingElementMessage(code < 0 ? 6 : code));
    missingRef->SetActive(true);
  });
  // A later successful load takes away the message left by an earlier failure.
  profile->OnLoadComplete.Connect([missingRef] {
    if (missingRef) missingRef->SetActive(false);
  });
  auto* open = Place("AvatarCustomizeButton", card, {0.5f, 0}, {0, 72}, {620, 132})->Owner();
  auto* button = MakeButton(open, L("AVATAR/CUSTOMIZE"), ButtonStyle::Primary);
  open->AddComponent<UI_QuickSound>()->soundType = SoundType::Action;
  // Opening the screen is no more than activating its panel.
  engine::Ref<engine::SceneObject> panelRef(avatarPanel);
  button->onClick.AddPersistentListener([panelRef] {
    if (panelRef) panelRef->SetActive(true);
  });
}
