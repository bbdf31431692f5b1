// The settings screen, opened from the header's gear.
#include "client/kit/scene_style.h"
#include "client/scene/scene_parts.h"
#include "client/shell/ui_settings.h"
#include "client/ui/string_concat_localize.h"
#include "client/ui/ui_quick_sound.h"

using namespace scene;
using engine::ui::TextAnchor;

namespace {
std::string L(const char* term) { return StringConcatLocalize::Localize(term); }

// Builds one line with a label and a switch, and returns the toggle for the caller to hand to
// ui_Settings. The switch object takes the given name, and the row takes it with "Row" added.
engine::ui::Toggle* SettingRow(engine::SceneObject* card, const char* name, const char* term, float top) {
  auto* row = Row(std::string(name) + "Row", card, top, 130, 64)->Owner();
  auto* label = engine::ui::CreateUiObject("Label", row);
  label->SetAnchors({0, 0}, {1, 1});
  label->SetOffsetMin({0, 0});
  // Ends the label 200 before the row's right edge: 150 for the switch and 50 of space.
  label->SetOffsetMax({-200, 0});
  AddText(label->Owner(), L(term), TypeSize::Body, Palette::Text);
  auto* sw = Place(name, row, {1, 0.5f}, {0, 0}, {150, 80})->Owner();
  auto* toggle = MakeSwitch(sw);
  sw->AddComponent<UI_QuickSound>()->soundType = SoundType::Toggle;
  // 128 + 2 reaches the row's bottom at 130. The callers place the rows 130 apart (220, 350, 480),
  // so each divider separates two neighbours without a gap.
  auto* line = Row("Divider", row, 128, 2)->Owner();
  AddImage(line, Palette::Divider);
  return toggle;
}

// Makes a ghost button look like a text link; the caller adds the click action to the returned
// button.
engine::ui::Button* Link(engine::SceneObject* card, const char* name, const char* term, float top) {
  auto* o = Row(name, card, top, 96, 64)->Owner();
  auto* button = MakeButton(o, L(term), ButtonStyle::Ghost);
  // The caption is found by its object name. If no child has that name, the button keeps the look
  // MakeButton gave it.
  if (auto* caption = o->Find("Caption")) {
    auto* t = caption->GetComponent<engine::ui::Text>();
    t->alignment = TextAnchor::MiddleLeft;
    t->fontSize = TypeSize::Label;
    t->color = Palette::Accent;
  }
  return button;
}
}  // namespace

// Needs parts.canvas to be set. The screen starts inactive and is published in
// parts.settingsScreen at the end, when its content is complete.
void BuildSettingsScreen(SceneParts& parts, const SceneAssets& assets) {
  auto* screen = Stretch("SettingsScreen", parts.canvas, 0, 0, 0, 0, false)->Owner();
  AddImage(screen, Palette::Scrim);
  auto* card = Place("SettingsCard", screen, {0.5f, 0.5f}, {0, 0}, {960, 1320})->Owner();
  AddPanel(card, Palette::Surface);
  auto* title = Row("TextSettingsTitle", card, 70, 100, 64)->Owner();
  AddText(title, L("SETTINGS/TITLE"), TypeSize::Title, Palette::Text, true);

  // The component sits on the screen, not on the card, and its toggles and texts are filled in
  // below while the screen is still inactive.
  auto* settings = screen->AddComponent<ui_Settings>();
  settings->musicToggle = SettingRow(card, "MusicToggle", "SETTINGS/MUSIC", 220);
  settings->soundToggle = SettingRow(card, "SoundToggle", "SETTINGS/SOUNDS", 350);
  settings->notificationToggle = SettingRow(card, "NotificationToggle", "SETTINGS/NOTIFICATIONS", 480);

  auto* help = Link(card, "HelpLink", "SETTINGS/HELP", 650);
  // The listener outlives this call, while assets is only a reference, so the address is copied
  // and captured by value. The privacy path below is handled the same way.
  std::string helpUrl = assets.shell.helpUrl;
  help->onClick.AddPersistentListener([settings, helpUrl] { settings->OpenAbsoluteUrl(helpUrl); });
  auto* privacy = Link(card, "PrivacyLink", "SETTINGS/PRIVACY", 750);
  std::string privacyPath = assets.shell.privacyPath;
  // This setting is a path and goes through OpenRelativeUrl, unlike the help link, which holds a
  // complete address.
  privacy->onClick.AddPersistentListener([settings, privacyPath] { settings->OpenRelativeUrl(privacyPath); });

  // The themes: a screen of their own over the card.
  auto* themes = Link(card, "ThemesLink", "SETTINGS/THEMES", 850);
  // Built once here and kept hidden; the link only switches it on. The Ref lets the listener test
  // that the screen still exists when the click comes.
  engine::Ref<engine::SceneObject> themesScreen(BuildThemesScreen(screen));
  themes->onClick.AddPersistentListener([themesScreen] {
    if (themesScreen) themesScreen->SetActive(true);
  });

  // Layout labels: written here, not by the screen's code.
  auto* version = Row("SettingsVersion", card, 980, 56, 64)->Owner();
  settings->versionText = AddText(version, StringConcatLocalize::Localize("LOGIN/KESTRAM_VERSION", assets.shell.Version->ToText()),
                                  TypeSize::Small, Palette::TextMuted);
  auto* server = Row("SettingsServer", card, 1040, 56, 64)->Owner();
  settings->serverText = AddText(server, StringConcatLocalize::Localize("SETTINGS/SERVER", assets.app.Url->jsonUrl),
                                 TypeSize::Small, Palette::TextMuted);

  // Close and validate are anchored to opposite bottom corners with mirrored offsets, 64 from each
  // side of the 960 card, which leaves 960 - 2 * (64 + 380) = 72 between them.
  auto* close = Place("SettingsCloseButton", card, {0, 0}, {64, 72}, {380, 132})->Owner();
  auto* closeButton = MakeButton(close, L("SETTINGS/CLOSE"), ButtonStyle::Secondary);
  engine::Ref<engine::SceneObject> screenRef(screen);
  // Closing without validating discards the changes (reloaded when shown again).
  closeButton->onClick.AddPersistentListener([screenRef] {
    if (screenRef) screenRef->SetActive(false);
  });
  auto* save = Place("SettingsValidateButton", card, {1, 0}, {-64, 72}, {380, 132})->Owner();
  auto* saveButton = MakeButton(save, L("SETTINGS/VALIDATE"), ButtonStyle::Primary);
  // This listener calls only SaveSettings; unlike the close button's, it does not itself switch
  // the screen off.
  saveButton->onClick.AddPersistentListener(settings, &ui_Settings::SaveSettings);
  parts.settingsScreen = screen;
}
