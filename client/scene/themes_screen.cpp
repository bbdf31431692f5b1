// The theme selector, opened from the settings screen's « Thèmes »: one button per theme
// of the player, the chosen one marked.
#include "client/kit/scene_style.h"
#include "client/scene/scene_parts.h"
#include "client/skin/ui_themes_selector.h"
#include "client/ui/string_concat_localize.h"
#include "client/ui/ui_quick_sound.h"
#include "engine/ui/layout/grid_layout_group.h"

using namespace scene;
using engine::ui::TextAnchor;

namespace {

// Builds the clickable panel first and lays the mark, the face, the icon and the name over it. The
// order matters: the overlay must come before the face, which is inset by 8 on each side, so that
// just an 8-unit rim of accent shows. The overlay, face and icon refuse raycasts, so they don't
// take the press from the panel that is the button's target graphic.
engine::SceneObject* BuildThemeButton(engine::SceneObject* parent) {
  auto* o = engine::ui::CreateUiObject("Theme", parent)->Owner();
  auto* bg = AddPanel(o, Palette::InputFill);
  auto* button = o->AddComponent<engine::ui::Button>();
  button->targetGraphic = bg;
  o->AddComponent<UI_QuickSound>()->soundType = SoundType::Action;

  // The mark of the chosen theme: an accent frame behind the face.
  auto* overlay = Stretch("SelectedOverlay", o, 0, 0, 0, 0, false)->Owner();
  AddPanel(overlay, Palette::Accent)->raycastTarget = false;
  auto* face = Stretch("Face", o, 8, 8, 8, 8)->Owner();
  AddPanel(face, Palette::Surface)->raycastTarget = false;

  auto* iconObject = Place("ThemeIcon", o, {0.5f, 1}, {0, -28}, {170, 170})->Owner();
  auto* icon = AddImage(iconObject, Color::White());
  icon->sprite = Sprites().softDisc;
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  auto* loading = iconObject->AddComponent<ui_LoadingImage>();
  // The disc is both the icon's first sprite and the loader's default, so the icon has something
  // to draw before a theme picture is set.
  loading->image = icon;
  loading->defaultSprite = Sprites().softDisc;

  auto* nameRow = Row("ThemeNameRow", o, 210, 70, 12)->Owner();
  auto* name = AddText(nameRow, "", TypeSize::Small, Palette::Text, true, TextAnchor::MiddleCenter);

  auto* theme = o->AddComponent<ui_ThemeButton>();
  theme->themeIcon = loading;
  theme->themeName = name;
  theme->button = button;
  theme->selectedOverlay = overlay;
  return o;
}

}  // namespace

engine::SceneObject* BuildThemesScreen(engine::SceneObject* settingsScreen) {
  auto* screen = Stretch("ThemesScreen", settingsScreen, 0, 0, 0, 0, false)->Owner();
  AddImage(screen, Palette::Scrim);
  // The settings card's own size, so that it covers it whole.
  auto* card = Place("ThemesCard", screen, {0.5f, 0.5f}, {0, 0}, {960, 1320})->Owner();
  AddPanel(card, Palette::Surface);
  auto* title = Row("TextThemesTitle", card, 70, 100, 64)->Owner();
  AddText(title, StringConcatLocalize::Localize("SETTINGS/THEMES"), TypeSize::Title, Palette::Text, true);

  auto* list = Stretch("ThemesContainer", card, 48, 240, 48, 210)->Owner();
  auto* grid = list->AddComponent<engine::ui::GridLayoutGroup>();
  // Three columns need 3 × 272 + 2 × 20 = 856 units, and the card leaves 960 - 2 × 48 = 864. A
  // wider cell, spacing or side inset must keep within that.
  grid->cellSize = {272, 300};
  grid->spacing = {20, 24};
  grid->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;

  auto* selector = card->AddComponent<ui_ThemesSelector>();
  selector->container = list;
  // The template is a name and a function, not a built object: BuildThemeButton runs when it is
  // called with a parent.
  selector->themeButtonTemplate = {"ThemeButton", BuildThemeButton};

  auto* close = Place("ThemesCloseButton", card, {0.5f, 0}, {0, 72}, {420, 132})->Owner();
  auto* closeButton = MakeButton(close, StringConcatLocalize::Localize("SETTINGS/CLOSE"), ButtonStyle::Secondary);
  engine::Ref<engine::SceneObject> screenRef(screen);
  // Closing hides the screen and keeps it, so it can be shown again. The listener holds a Ref and
  // tests it, as the screen may be gone by then.
  closeButton->onClick.AddPersistentListener([screenRef] {
    if (screenRef) screenRef->SetActive(false);
  });
  return screen;
}
