// The start menu's first two windows: automatic login (a splash) and the login form.
#include "client/kit/scene_style.h"
#include "client/scene/scene_parts.h"
#include "client/shell/ui_auto_login_panel.h"
#include "client/shell/ui_dev_settings.h"
#include "client/shell/ui_login_panel.h"
#include "client/ui/string_concat_localize.h"
#include "client/ui/ui_quick_sound.h"
#include "client/ui/ui_simple_window.h"

using namespace scene;
using engine::ui::TextAnchor;
using Root::Modules::UI::ui_SimpleWindow;

namespace {
std::string L(const char* term) { return StringConcatLocalize::Localize(term); }

// A window object toggling one full-screen child (created inactive).
std::pair<engine::SceneObject*, engine::SceneObject*> Window(SceneParts& parts, const char* windowName,
                                                            const char* screenName) {
  // The component sits on the window, not on the screen it toggles, so hiding the screen does not
  // switch the component off with it.
  auto* window = Stretch(windowName, parts.canvas)->Owner();
  auto* screen = Stretch(screenName, window, 0, 0, 0, 0, false)->Owner();
  auto* w = window->AddComponent<ui_SimpleWindow>();
  w->ObjectsToToggle.emplace_back(screen);
  // The window comes first and the screen second: the builders put their content in the screen and
  // return the window.
  return {window, screen};
}

// The brand mark: a disc with the app's initial, over the title.
engine::SceneObject* Brand(engine::SceneObject* parent, float top) {
  // top is measured downwards from the parent's upper edge, hence the minus sign with the anchor
  // at y = 1.
  auto* mark = Place("Logo", parent, {0.5f, 1}, {0, -top}, {220, 220})->Owner();
  AddImage(mark, Palette::Surface)->sprite = Sprites().disc;
  Label("LogoLetter", mark, "P", 130, Palette::Primary, true, TextAnchor::MiddleCenter);
  // A small accent disc at the mark's lower right corner, moved 10 inwards on both axes.
  auto* ring = Place("LogoAccent", mark, {1, 0}, {-10, 10}, {64, 64})->Owner();
  AddImage(ring, Palette::Accent)->sprite = Sprites().disc;
  return mark;
}
}  // namespace

// parts.canvas and parts.startMenu must be set before this call, because the menu pointer is
// handed to the panel here and not looked up later.
engine::SceneObject* BuildAutoLoginWindow(SceneParts& parts, const SceneAssets&) {
  auto [window, screen] = Window(parts, "AutoLoginWindow", "AutoLoginScreen");
  AddImage(screen, Palette::Background);
  Brand(screen, 620);
  auto* title = Row("AutoLoginTitle", screen, 880, 130)->Owner();
  AddText(title, L("LOGIN/TITLE"), TypeSize::Display, Palette::Primary, true, TextAnchor::MiddleCenter);
  auto* status = Row("AutoLoginStatus", screen, 1020, 80)->Owner();
  AddText(status, L("LOGIN/AUTOLOGIN"), TypeSize::Body, Palette::TextMuted, false, TextAnchor::MiddleCenter);
  // Added to the screen, which is still inactive, so the panel has its menu before the screen is
  // first shown.
  auto* panel = screen->AddComponent<ui_AutoLoginPanel>();
  panel->ui_Menu = parts.startMenu;
  return window;
}

// Builds the form from top to bottom, then gives its fields to ui_LoginPanel and connects the
// events. As with the automatic login window, parts.canvas and parts.startMenu must be set first.
engine::SceneObject* BuildLoginWindow(SceneParts& parts, const SceneAssets& assets) {
  auto [window, screen] = Window(parts, "LoginWindow", "LoginScreen");
  AddImage(screen, Palette::Background);
  // A band of the brand colour behind the top of the card.
  auto* band = Row("LoginBand", screen, 0, 760)->Owner();
  AddImage(band, Palette::Primary);

  // The returned mark is kept because the tap area added at the end is stretched over it.
  auto* logo = Brand(screen, 150);
  auto* title = Row("LoginTitle", screen, 400, 130)->Owner();
  AddText(title, L("LOGIN/TITLE"), TypeSize::Display, Palette::TextOnPrimary, true, TextAnchor::MiddleCenter);
  auto* subtitle = Row("LoginSubtitle", screen, 530, 70, 80)->Owner();
  AddText(subtitle, L("LOGIN/SUBTITLE"), TypeSize::Body, Color(0.85f, 0.91f, 0.97f), false, TextAnchor::MiddleCenter);

  // Starts at 680 while the band ends at 760, so the card overlaps the band by 80. The tops of the
  // rows inside are relative to the card: the button at 630 with height 150 ends at 780 of 900.
  auto* card = Row("LoginCard", screen, 680, 900, 72)->Owner();
  AddPanel(card, Palette::Surface);
  auto* userLabel = Row("UsernameLabel", card, 90, 60, 72)->Owner();
  AddText(userLabel, L("LOGIN/USERNAME"), TypeSize::Label, Palette::TextMuted, true);
  auto* user = Row("InputUsername", card, 160, 140, 72)->Owner();
  auto* userField = MakeInput(user, L("LOGIN/USERNAME_PLACEHOLDER"), false);
  auto* passLabel = Row("PasswordLabel", card, 340, 60, 72)->Owner();
  AddText(passLabel, L("LOGIN/PASSWORD"), TypeSize::Label, Palette::TextMuted, true);
  auto* pass = Row("InputPassword", card, 410, 140, 72)->Owner();
  auto* passField = MakeInput(pass, L("LOGIN/PASSWORD_PLACEHOLDER"), true);
  auto* login = Row("LoginButton", card, 630, 150, 72)->Owner();
  auto* loginButton = MakeButton(login, L("LOGIN/CONNECT"), ButtonStyle::Primary);
  login->AddComponent<UI_QuickSound>()->soundType = SoundType::Action;

  auto* version = Row("TextVersion", screen, 1700, 60)->Owner();
  // Left empty here; the panel below receives both this text and the version to show.
  auto* versionText = AddText(version, "", TypeSize::Small, Palette::TextMuted, false, TextAnchor::MiddleCenter);

  auto* panel = screen->AddComponent<ui_LoginPanel>();
  panel->Version = assets.shell.Version;
  panel->ui_Menu = parts.startMenu;
  panel->TextVersion = versionText;
  panel->InputUsername = userField;
  panel->InputPassword = passField;
  // Keyboard: Return goes from the user name to the password, then to the button.
  userField->nextOnSubmit = passField;
  // The password field hands over to the button itself, so the button's click listener below is
  // the one place where Login is wired.
  passField->nextOnSubmit = loginButton;
  loginButton->onClick.AddPersistentListener(panel, &ui_LoginPanel::Login);
  // Connected to the user name only, so the password keeps its upper and lower case as typed.
  userField->onValueChanged.AddPersistentListener(panel, &ui_LoginPanel::InputFieldForceUppercase);
  // The hidden wipe sequence: repeated taps on the logo.
  auto* devTap = Stretch("DevTap", logo)->Owner();
  // The image is fully transparent but still gives the button a surface that can receive taps, so
  // the logo looks unchanged.
  AddImage(devTap, Color::Clear());
  auto* devButton = devTap->AddComponent<engine::ui::Button>();
  // The component lives on the screen, while the button that drives it lives on the logo; the
  // listener below joins the two.
  auto* dev = screen->AddComponent<ui_DevSettings>();
  // Both limits come from the DevSettings section of shell.json, or stay at 1 and 7 when that file
  // cannot be read.
  dev->openingDelay = assets.shell.devOpeningDelay;
  dev->tryToOpen = assets.shell.devTryToOpen;
  // The component takes lists of targets; the app's own address object and notification object are
  // the only entries added here.
  dev->urls.push_back(assets.app.Url);
  dev->notifications.push_back(assets.app.Notifications);
  // Each tap just calls TryOpenDevPanel, so the limits must be set on the component and not on the
  // button.
  devButton->onClick.AddPersistentListener(dev, &ui_DevSettings::TryOpenDevPanel);
  return window;
}
