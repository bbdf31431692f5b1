// The games page (page 0 of the main window): the game tabs, the bet selection, the
// fortune wheel and the play button; the notice over the game; the reward and loss popups
// over the whole screen.
#include <cmath>
#include <vector>

#include "client/core/app_config.h"
#include "client/games/games_config.h"
#include "client/games/games_requests.h"
#include "client/games/ui_bet_selection.h"
#include "client/games/ui_game_fortune.h"
#include "client/games/ui_game_selection.h"
#include "client/games/ui_games_manager.h"
#include "client/games/ui_play_popup.h"
#include "client/games/ui_reward_popup.h"
#include "client/games/ui_toggle_color.h"
#include "client/kit/scene_style.h"
#include "client/scene/scene_parts.h"
#include "client/scene/shell_config.h"
#include "client/ui/string_concat_localize.h"
#include "client/ui/ui_quick_sound.h"
#include "engine/media/texture.h"
#include "engine/ui/mask.h"
#include "engine/ui/toggle_group.h"

using namespace scene;
using engine::ui::TextAnchor;

namespace {
std::string L(const char* term) { return StringConcatLocalize::Localize(term); }

constexpr float kCell = 170;        // one picture of a reel
constexpr float kPi = 3.14159265f;

// The picture of a prize without one: a gold coin with a white star, drawn once.
engine::media::Sprite DefaultPrizeSprite() {
  // Draws into a 128 by 128 RGBA buffer, taking 4 by 4 samples per pixel to smooth the edges of
  // the coin and the star.
  constexpr int n = 128;
  std::vector<uint8_t> px(n * n * 4, 0);
  auto inStar = [](float x, float y) {
    // Five points: a ray test against the ten edges of the star.
    float vx[10], vy[10];
    // The corners start at 90 degrees and go round in steps of 36, with radius 0.44 for the even
    // ones (the tips) and 0.19 for the odd ones (the notches).
    for (int i = 0; i < 10; ++i) {
      const float r = i % 2 ? 0.19f : 0.44f, a = kPi / 2 + i * kPi / 5;
      vx[i] = r * std::cos(a), vy[i] = r * std::sin(a);
    }
    bool inside = false;
    // Each edge joins corner i to the one before it, with j = 9 closing the star at the start. An
    // odd number of crossings to the right of the point means it is inside. The division is
    // reached when the two ends lie on different sides of y, so a level edge cannot divide by
    // zero.
    for (int i = 0, j = 9; i < 10; j = i++)
      if ((vy[i] > y) != (vy[j] > y) && x < (vx[j] - vx[i]) * (y - vy[i]) / (vy[j] - vy[i]) + vx[i]) inside = !inside;
    return inside;
  };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          // Maps the sample to -1..1 across the image: the first one, at x = 0 and sx = 0, gives
          // (0.125 / 128 - 0.5) * 2, about -0.998.
          const float u = ((x + (sx + 0.5f) / 4) / n - 0.5f) * 2, v = ((y + (sy + 0.5f) / 4) / n - 0.5f) * 2;
          const float d = std::sqrt(u * u + v * v);
          // Samples outside the coin add neither colour nor alpha, which is what makes the rim
          // fade out.
          if (d > 0.97f) continue;
          float cr = 0xF2, cg = 0xB1, cb = 0x34;                          // the coin
          if (d > 0.80f && d < 0.87f) cr = 0xD4, cg = 0x92, cb = 0x1E;    // its rim
          // Scaling by 0.8 enlarges the star: its tips reach 0.44 / 0.8 = 0.55 of the half width,
          // well inside the rim that starts at 0.80.
          if (inStar(u * 0.8f, v * 0.8f)) cr = cg = cb = 0xFF;                // the star
          r += cr, g += cg, b += cb, a += 255;
        }
      const int k = (y * n + x) * 4;
      // `cover` is the number of samples that hit the coin, from 0 to 16. Colour is averaged over
      // those hits alone, so edge pixels keep the coin's colour instead of darkening, while alpha
      // is averaged over all 16. With 8 hits the alpha is 2040 / 16, stored as 127; with none, the
      // tests avoid dividing by zero.
      const float cover = a / 255;
      px[k] = uint8_t(cover ? r / cover : 0), px[k + 1] = uint8_t(cover ? g / cover : 0);
      px[k + 2] = uint8_t(cover ? b / cover : 0), px[k + 3] = uint8_t(a / 16);
    }
  auto texture = engine::media::Texture::CreateRGBA8("DefaultPrize", n, n, std::move(px));
  return engine::media::Sprite(texture, {0, 0, float(n), float(n)}, {0.5f, 0.5f}, 100, {}, "DefaultPrize");
}
constexpr int kStripImages = 10;    // pictures per reel
constexpr float kReelWidth = 250;

// A bet colour toggle: the colour while on, grey while off, the white label.
engine::ui::Toggle* BetToggle(SceneObject* row, const char* name, const char* term, Color color, float x,
                              engine::ui::ToggleGroup* group) {
  // The coloured pill is the base and the grey "Off" pill lies over it; DressToggle ties that grey
  // layer to the toggle's state. The icon and the label are made after it so that they stay on top
  // in both states.
  auto* o = Place(name, row, {0, 0.5f}, {x, 0}, {300, 120})->Owner();
  auto* on = AddPill(o, color);
  auto* toggle = o->AddComponent<engine::ui::Toggle>();
  toggle->targetGraphic = on;
  toggle->SetGroup(group);
  auto* off = AddPill(Stretch("Off", o)->Owner(), Color(0.55f, 0.60f, 0.68f, 1));
  off->raycastTarget = false;
  auto* icon = Place("Icon", o, {0, 0.5f}, {22, 0}, {72, 72})->Owner();
  auto* iconImage = AddImage(icon, Color::White());
  iconImage->sprite = Sprites().token;
  iconImage->raycastTarget = false;
  // The left inset of 100 clears the icon, which ends at 22 + 72 = 94.
  auto* label = AddText(Stretch("Label", o, 100, 0, 16, 0)->Owner(), L(term), TypeSize::Label, Palette::TextOnPrimary,
                        true, TextAnchor::MiddleCenter);
  DressToggle(toggle, off);
  // The toggle reports its changes to this component, and BuildGamesPage fetches it again from the
  // same object to hook up the bet value. Removing it would break that lookup.
  auto* look = o->AddComponent<ui_ToggleColor>();
  look->Text = label;
  toggle->onValueChanged.AddPersistentListener(look, &ui_ToggleColor::OnValueChanged);
  o->AddComponent<UI_QuickSound>()->soundType = SoundType::Toggle;
  return toggle;
}

// The caption is shown as given, without going through the localisation table; the callers pass
// symbols.
engine::ui::Button* RoundButton(SceneObject* parent, const char* name, const char* caption, Vector2 anchor, float x,
                                float size) {
  auto* o = Place(name, parent, anchor, {x, 0}, {size, size})->Owner();
  auto* b = MakeButton(o, caption, ButtonStyle::Secondary);
  o->AddComponent<UI_QuickSound>()->soundType = SoundType::Action;
  return b;
}

// The wheel: three reels behind one window, the pay line across them.
ui_GameFortune* BuildWheel(SceneObject* panel, const GamesConfig& config) {
  // The window is 3 * 250 + 2 * 24 = 798 wide and 3 * 170 = 510 high. Its mask lets three pictures
  // per reel show out of a strip 1700 high.
  auto* frame = Place("WheelFrame", panel, {0.5f, 1}, {0, -20}, {900, 620})->Owner();
  AddPanel(frame, Palette::Primary);
  auto* window = Place("WheelWindow", frame, {0.5f, 0.5f}, {0, 0}, {3 * kReelWidth + 2 * 24, 3 * kCell})->Owner();
  AddImage(window, Palette::PrimaryDark);
  window->AddComponent<engine::ui::RectMask>();
  auto* game = panel->AddComponent<ui_GameFortune>();
  game->data = config.FortuneWheel;
  for (int r = 0; r < 3; ++r) {
    // The reels are centred at -274, 0 and 274. The left one reaches -274 - 125 = -399, exactly
    // the edge of the 798 window, so the widths and the gap have to change together.
    const float x = (r - 1) * (kReelWidth + 24);
    auto* reel = Place("Reel" + std::to_string(r), window, {0.5f, 0.5f}, {x, 0}, {kReelWidth, 3 * kCell})->Owner();
    AddImage(reel, Palette::Surface);
    auto* strip = Place("Strip", reel, {0.5f, 0.5f}, {0, 0}, {kReelWidth, kStripImages * kCell});
    auto* wheel = reel->AddComponent<ui_FortuneWheel>();
    // The strip is the part the wheel component is given to move; the reel around it stays in
    // place as the backdrop.
    wheel->wheelRectTransform = strip;
    wheel->parameters = config.Wheel;
    // The delays are 0, 0.2 and 0.4 from left to right, which staggers the reels.
    wheel->globalDelay = 0.2f * r;
    // Lower indexes sit higher: picture 6 is at +170, picture 7 at 0 and picture 8 at -170. The
    // images are stored in index order, so wheelImages[i] is the picture placed for i. No sprite
    // is set here.
    for (int i = 0; i < kStripImages; ++i) {
      // Picture 7 on the pay line at rest, picture 1 with the strip 6 pictures lower.
      auto* cell = Place("Picture" + std::to_string(i), strip->Owner(), {0.5f, 0.5f},
                         {0, (ui_FortuneWheel::MIDDLE_INDEX - i) * kCell}, {kCell - 30, kCell - 30})->Owner();
      auto* image = AddImage(cell, Color::White());
      image->preserveAspect = true;
      image->raycastTarget = false;
      wheel->wheelImages.emplace_back(image);
    }
    game->Wheels.emplace_back(wheel);
  }
  // The pay line: a band over the middle pictures, and two marks at its ends.
  auto* line = Place("PayLine", window, {0.5f, 0.5f}, {0, 0}, {3 * kReelWidth + 48, kCell})->Owner();
  AddImage(line, Color(1, 1, 1, 0))->raycastTarget = false;
  // The marks belong to the frame and not the window, so the mask does not cut them. The frame
  // leaves (900 - 798) / 2 = 51 on each side, and a mark takes 10 to 46 of it.
  for (int side = 0; side < 2; ++side) {
    auto* mark = Place(side ? "PayMarkRight" : "PayMarkLeft", frame, {side ? 1.f : 0.f, 0.5f}, {side ? -10.f : 10.f, 0},
                       {36, 36})->Owner();
    auto* m = AddImage(mark, Palette::TokenGold);
    m->sprite = Sprites().disc;
    m->raycastTarget = false;
  }
  // The two shades cover one picture height at the top and at the bottom, which leaves the middle
  // row bright. They are made after the reels so that they are drawn over them.
  auto* shadeTop = Place("ShadeTop", window, {0.5f, 1}, {0, 0}, {3 * kReelWidth + 48, kCell})->Owner();
  AddImage(shadeTop, Color(0.09f, 0.23f, 0.36f, 0.45f))->raycastTarget = false;
  auto* shadeBottom = Place("ShadeBottom", window, {0.5f, 0}, {0, 0}, {3 * kReelWidth + 48, kCell})->Owner();
  AddImage(shadeBottom, Color(0.09f, 0.23f, 0.36f, 0.45f))->raycastTarget = false;
  return game;
}

// A full-screen popup: the scrim and its card.
SceneObject* PopupCard(SceneObject* screen, const char* name, float height, SceneObject** card) {
  // The root starts hidden and covers the whole parent. The scrim keeps its raycast target, unlike
  // the decorative images, so that it catches presses meant for the page behind. The card is
  // handed back through `card` for the caller to fill, and the root is what has to be shown or
  // hidden.
  auto* root = Stretch(name, screen, 0, 0, 0, 0, false)->Owner();
  AddImage(root, Palette::Scrim);
  *card = Place("Card", root, {0.5f, 0.5f}, {0, 0}, {920, height})->Owner();
  AddPanel(*card, Palette::Surface);
  return root;
}

// Creates the layout and stores its parts in the popup component; the texts and the icon stay
// empty until a reward is known. The links to the manager, the bet, the requests and the refresh
// are set by BuildGamesPage.
ui_RewardPopup* BuildRewardPopup(SceneObject* screen) {
  SceneObject* card = nullptr;
  auto* root = PopupCard(screen, "RewardPopup", 1060, &card);
  auto* popup = root->AddComponent<ui_RewardPopup>();
  auto* content = Stretch("content", card)->Owner();
  popup->content = content;
  Label("RewardTitle", Row("TitleRow", content, 56, 90, 48)->Owner(), L("GAME/GAME_POPUP_WIN_TITLE"), TypeSize::Title,
        Palette::Text, true, TextAnchor::MiddleCenter);
  auto* halo = Place("RewardHalo", content, {0.5f, 1}, {0, -170}, {400, 400})->Owner();
  AddImage(halo, Color(Palette::TokenGold.r, Palette::TokenGold.g, Palette::TokenGold.b, 0.18f))->sprite = Sprites().disc;
  auto* icon = Place("rewardIcon", halo, {0.5f, 0.5f}, {0, 0}, {300, 300})->Owner();
  popup->rewardIcon = AddImage(icon, Color::White());
  popup->rewardIcon->preserveAspect = true;
  popup->rewardText = Label("rewardText", Row("RewardRow", content, 600, 120, 56)->Owner(), "", TypeSize::Heading,
                            Palette::Text, true, TextAnchor::MiddleCenter);
  // Shares its band with the conditions text, which also starts 730 down, so the two are meant to
  // take turns. This one starts hidden.
  auto* convert = Place("convertPanel", content, {0.5f, 1}, {0, -730}, {800, 100}, false)->Owner();
  AddPill(convert, Palette::AccentSoft);
  popup->convertPanel = convert;
  popup->convertText =
      Label("convertText", convert, "", TypeSize::Label, Palette::Primary, false, TextAnchor::MiddleCenter);
  auto* conditions = Row("conditions", content, 730, 120, 72)->Owner();
  auto* c = AddText(conditions, L("GAME/GAME_POPUP_CONDITIONS"), TypeSize::Small, Palette::TextMuted, false,
                    TextAnchor::MiddleCenter);
  c->lineSpacing = 1.15f;
  popup->conditions = conditions;
  // The claim button spans 180 to 740 of the 920 wide card, while refuse spans 64 to 434 and
  // accept 486 to 856. They overlap, so the popup has to show either the claim button or the other
  // pair.
  auto* claim = Place("buttonClaim", content, {0.5f, 0}, {0, 64}, {560, 140})->Owner();
  popup->buttonClaim = MakeButton(claim, L("GAME/GAME_POPUP_CLAIM"), ButtonStyle::Primary);
  auto* refuse = Place("buttonRefuse", content, {0, 0}, {64, 64}, {370, 140})->Owner();
  popup->buttonRefuse = MakeButton(refuse, L("GAME/GAME_POPUP_REFUSE"), ButtonStyle::Secondary);
  auto* accept = Place("buttonAccept", content, {1, 0}, {-64, 64}, {370, 140})->Owner();
  popup->buttonAccept = MakeButton(accept, L("GAME/GAME_POPUP_ACCEPT"), ButtonStyle::Primary);
  return popup;
}

// Two results come back: the root, which the manager keeps in order to show the popup, and through
// `out` the component whose manager and bet selection the caller still has to set. The texts are
// fixed, so nothing needs filling in per game.
SceneObject* BuildLossPopup(SceneObject* screen, ui_NothingPopup** out) {
  SceneObject* card = nullptr;
  auto* root = PopupCard(screen, "LoosePopup", 760, &card);
  auto* icon = Place("LossIcon", card, {0.5f, 1}, {0, -60}, {180, 180})->Owner();
  AddImage(icon, Color(Palette::TokenPurple.r, Palette::TokenPurple.g, Palette::TokenPurple.b, 0.16f))->sprite =
      Sprites().disc;
  auto* dot = Place("LossDot", icon, {0.5f, 0.5f}, {0, 0}, {84, 84})->Owner();
  AddImage(dot, Palette::TokenPurple)->sprite = Sprites().disc;
  Label("LossTitle", Row("TitleRow", card, 270, 90, 48)->Owner(), L("GAME/GAME_POPUP_LOOSE_TITLE"), TypeSize::Title,
        Palette::Text, true, TextAnchor::MiddleCenter);
  auto* t = Label("LossText", Row("TextRow", card, 370, 150, 72)->Owner(), L("GAME/GAME_POPUP_LOOSE"), TypeSize::Body,
                  Palette::TextMuted, false, TextAnchor::UpperCenter);
  t->lineSpacing = 1.15f;
  auto* close = Place("ButtonCloseLoose", card, {0.5f, 0}, {0, 64}, {520, 132})->Owner();
  auto* button = MakeButton(close, L("GAME/GAME_POPUP_CLOSE"), ButtonStyle::Primary);
  auto* nothing = root->AddComponent<ui_NothingPopup>();
  button->onClick.AddPersistentListener(nothing, &ui_NothingPopup::Close);
  *out = nothing;
  return root;
}
}  // namespace

// Builds the page and links its parts. The manager comes first because the bet selection, the
// wheel and the popups point back at it. `page` holds the game itself, while `screen` receives the
// popups that must cover more than the page.
void BuildGamesPage(SceneObject* page, SceneObject* screen, DataRefresh* refresh) {
  // Static, so games.json is read on the first call and kept when the scene is rebuilt after a
  // logout. A change to the file needs a restart of the application.
  static const GamesConfig config = LoadGamesConfig(AssetsFolder() / "config" / "games.json", SoundsFolder());
  auto* manager = page->AddComponent<ui_GamesManager>();
  manager->dataRefresh = refresh;
  // Also static: the coin is drawn once per run and shared by later builds of the page.
  static const engine::media::Sprite defaultPrize = DefaultPrizeSprite();
  manager->defaultSprite = defaultPrize;
  manager->gamesRequests = page->AddComponent<GamesRequests>();

  // The game tabs with their arrows.
  auto* tabs = Row("GameSelection", page, 28, 120, 40)->Owner();
  auto* selection = tabs->AddComponent<ui_GameSelection>();
  auto* tabGroup = tabs->AddComponent<engine::ui::ToggleGroup>();
  selection->SelectionToggleGroup = tabGroup;
  auto* previous = RoundButton(tabs, "ButtonPreviousGame", "‹", {0, 0.5f}, 0, 112);
  auto* next = RoundButton(tabs, "ButtonNextGame", "›", {1, 0.5f}, 0, 112);
  previous->onClick.AddPersistentListener(selection, &ui_GameSelection::PreviousGame);
  next->onClick.AddPersistentListener(selection, &ui_GameSelection::NextGame);
  // Index 0 is the previous button and index 1 the next one.
  selection->Buttons = {previous, next};
  auto* tab = Place("GameToggle0", tabs, {0.5f, 0.5f}, {0, 0}, {640, 112})->Owner();
  auto* tabBg = AddPill(tab, Palette::Primary);
  auto* tabToggle = tab->AddComponent<engine::ui::Toggle>();
  tabToggle->targetGraphic = tabBg;
  tabToggle->SetGroup(tabGroup);
  Label("Label", tab, L("GAME/GAME_FORTUNE_WHEEL"), TypeSize::Label, Palette::TextOnPrimary, true,
        TextAnchor::MiddleCenter);
  // There is one game, so Toggles, GamesPanels and the manager's games hold one entry apiece, all
  // for the wheel. Another game needs an entry in each of the three.
  selection->Toggles = {tabToggle};

  // The bet: colour and amount.
  auto* bet = Row("BetSelection", page, 176, 360, 40)->Owner();
  AddPanel(bet, Palette::Surface);
  Label("BetTitle", Row("BetTitleRow", bet, 24, 70, 48)->Owner(), L("GAME/GAME_BET_TITLE"), TypeSize::Label,
        Palette::TextMuted, true, TextAnchor::MiddleLeft);
  auto* colours = Row("BetColours", bet, 100, 120, 30)->Owner();
  auto* betGroup = colours->AddComponent<engine::ui::ToggleGroup>();
  // Allows the state where no colour is chosen.
  betGroup->allowSwitchOff = true;
  auto* betSelection = bet->AddComponent<ui_BetSelection>();
  struct Colour {
    const char* name;
    const char* term;
    Color color;
    int bet;
  };
  // The last number is the value passed to ChangeBetValue for that colour: red 2, purple 3, gold
  // 4.
  const Colour kColours[3] = {{"ToggleRed", "GAME/GAME_BET_RED", Palette::TokenRed, 2},
                              {"TogglePurple", "GAME/GAME_BET_PURPLE", Palette::TokenPurple, 3},
                              {"ToggleGold", "GAME/GAME_BET_GOLD", Palette::TokenGold, 4}};
  // The toggles start at x = 10, 330 and 650; at 300 wide they are 20 apart. They are stored as
  // red, purple, gold, so a toggle's index is its bet value minus 2.
  for (int i = 0; i < 3; ++i) {
    auto* t = BetToggle(colours, kColours[i].name, kColours[i].term, kColours[i].color, 10 + i * 320.f, betGroup);
    engine::Ref<ui_BetSelection> sel(betSelection);
    const int value = kColours[i].bet;
    // The listener goes on the colour component's own event, not on the toggle's onValueChanged.
    // It captures a checked reference and its own copy of the value, since the loop variables are
    // gone by the time it runs.
    t->Owner()->GetComponent<ui_ToggleColor>()->uEvent.AddPersistentListener([sel, value] {
      if (sel) sel->ChangeBetValue(value);
    });
    betSelection->betToggles.emplace_back(t);
  }
  auto* amount = Row("BetAmount", bet, 236, 110, 30)->Owner();
  auto* minus = RoundButton(amount, "ButtonMinus", "−", {0, 0.5f}, 10, 110);
  auto* plus = RoundButton(amount, "ButtonPlus", "+", {1, 0.5f}, -10, 110);
  auto* field = Place("betAmountInput", amount, {0.5f, 0.5f}, {0, 0}, {560, 110})->Owner();
  auto* input = MakeInput(field, "0", false);
  // Restricts typing to whole numbers. The lines after it restyle the text that MakeInput created.
  input->contentType = engine::ui::InputField::ContentType::IntegerNumber;
  input->textComponent->alignment = TextAnchor::MiddleCenter;
  input->textComponent->fontSize = TypeSize::Heading;
  input->textComponent->bold = true;
  input->textComponent->font = "Bold";
  // The placeholder is a separate text and needs the same centring, or the "0" would not line up
  // with a typed amount. This relies on MakeInput naming that child "Placeholder" and giving it a
  // Text.
  field->Find("Placeholder")->GetComponent<engine::ui::Text>()->alignment = TextAnchor::MiddleCenter;
  betSelection->betAmountInput = input;
  betSelection->plusButton = plus;
  betSelection->minusButton = minus;
  betSelection->GamesManager = manager;
  plus->onClick.AddPersistentListener(betSelection, &ui_BetSelection::IncreaseBet);
  minus->onClick.AddPersistentListener(betSelection, &ui_BetSelection::DecreaseBet);

  // The game panel.
  auto* panel = Row("PanelGame", page, 560, 660, 40)->Owner();
  panel->AddComponent<ui_PanelGame>();
  auto* wheelPanel = Stretch("GameFortune", panel)->Owner();
  // The wheel component lives on the "GameFortune" object. The lines below link it both ways with
  // the manager and the tab selection, which is why both were created earlier.
  auto* game = BuildWheel(wheelPanel, config);
  game->gameManager = manager;
  game->GameSelection = selection;
  selection->GamesPanels = {game};
  selection->GamesManager = manager;
  manager->games = {game};
  manager->gameSelection = selection;
  manager->betSelection = betSelection;

  // The notice in place of the game.
  auto* notice = Stretch("PlayPopup", panel, 0, 0, 0, 0, false)->Owner();
  AddPanel(notice, Palette::Surface);
  auto* noticeIcon = Place("NoticeIcon", notice, {0.5f, 1}, {0, -90}, {160, 160})->Owner();
  AddImage(noticeIcon, Color(Palette::TokenGold.r, Palette::TokenGold.g, Palette::TokenGold.b, 0.2f))->sprite =
      Sprites().disc;
  auto* noticeDot = Place("NoticeDot", noticeIcon, {0.5f, 0.5f}, {0, 0}, {76, 76})->Owner();
  AddImage(noticeDot, Palette::TokenGold)->sprite = Sprites().token;
  auto* info = Row("InformationRow", notice, 300, 260, 72)->Owner();
  auto* playPopup = notice->AddComponent<ui_PlayPopup>();
  playPopup->InformationText = AddText(info, "", TypeSize::Body, Palette::Text, false, TextAnchor::UpperCenter);
  playPopup->InformationText->lineSpacing = 1.2f;
  manager->playPopup = playPopup;

  // The play button.
  auto* play = Place("PlayButton", page, {0.5f, 0}, {0, 40}, {700, 150})->Owner();
  manager->playButton = MakeButton(play, L("GAME/GAME_PLAY"), ButtonStyle::Primary);
  // Relies on MakeButton naming its text child "Caption"; a rename there has to be followed here.
  manager->playButton->Owner()->Find("Caption")->GetComponent<engine::ui::Text>()->fontSize = TypeSize::Title;
  manager->playButton->onClick.AddPersistentListener(manager, &ui_GamesManager::StartGame);
  play->AddComponent<UI_QuickSound>()->soundType = SoundType::Action;

  // The popups, over the header and the footer too.
  auto* reward = BuildRewardPopup(screen);
  reward->gamesManager = manager;
  reward->betSelection = betSelection;
  // Reuses the manager's request component, so this line needs the one added at the start of the
  // function.
  reward->gamesRequests = manager->gamesRequests;
  reward->dataRefresh = refresh;
  manager->rewardPopup = reward;
  // Filled in by BuildLossPopup. The manager keeps the popup's object, while the component on it
  // gets its links back to the manager and the bet here.
  ui_NothingPopup* nothing = nullptr;
  manager->loosePopup = BuildLossPopup(screen, &nothing);
  nothing->gamesManager = manager;
  nothing->betSelection = betSelection;
}
