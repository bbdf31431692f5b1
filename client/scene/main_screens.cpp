// The main window: header with token counters and the settings button, the five pages
// side by side in a page view, the footer; the first-launch avatar panel over them.
#include "client/avatar/avatar_customization_manager.h"
#include "client/avatar/avatar_manager.h"
#include "client/avatar/ui_footer_avatar.h"
#include "client/data/data_handler.h"
#include "client/kit/scene_style.h"
#include "client/performance/performance_analytics.h"
#include "client/performance/performance_pages.h"
#include "client/performance/ui_panel_focus.h"
#include "client/performance/ui_panel_home.h"
#include "client/performance/ui_panel_performance.h"
#include "client/scene/scene_parts.h"
#include "client/shell/data_refresh.h"
#include "client/shell/push_set_up.h"
#include "client/shell/ui_first_launch.h"
#include "client/shell/ui_footer_panel.h"
#include "client/shell/ui_footer_selection.h"
#include "client/shell/ui_footer_social.h"
#include "client/shell/ui_footer_keys.h"
#include "client/shell/ui_footer_toggle.h"
#include "client/shell/ui_header_panel.h"
#include "client/shell/ui_notification_banner.h"
#include "client/shell/user_properties_setter.h"
#include "client/ui/string_concat_localize.h"
#include "client/ui/ui_option_list_element.h"
#include "client/ui/ui_quick_sound.h"
#include "client/ui/ui_simple_window.h"
#include "client/ui/ui_window_group_handler.h"
#include "engine/ui/layout/horizontal_layout_group.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/mask.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/page_snap.h"
#include "engine/ui/toggle_group.h"

using namespace scene;
using engine::ui::TextAnchor;

namespace {
std::string L(const char* term) { return StringConcatLocalize::Localize(term); }

constexpr float kHeaderHeight = 280;
constexpr float kFooterHeight = 210;
constexpr int kPageCount = 5;
constexpr int kGamesPage = 0;
constexpr int kHomePage = 1;
constexpr int kPerformancePage = 2;
constexpr int kAvatarPage = 3;

struct PageInfo {
  const char* name;
  const char* title;
  const char* empty;
  Color color;
};
const PageInfo kPages[kPageCount] = {
    {"PageGames", "MAIN/PAGE_GAMES", "MAIN/EMPTY_GAMES", Palette::TokenGold},
    {"PageHome", "MAIN/PAGE_HOME", "MAIN/EMPTY_HOME", Palette::Primary},
    {"PagePerformance", "MAIN/PAGE_PERFORMANCE", "MAIN/EMPTY_PERFORMANCE", Palette::Accent},
    {"PageAvatar", "MAIN/PAGE_AVATAR", "MAIN/EMPTY_AVATAR", Palette::TokenPurple},
    {"PageSocial", "MAIN/PAGE_SOCIAL", "MAIN/EMPTY_SOCIAL", Palette::TokenRed},
};

// The greeting in the header, following the logged-in player's record.
class HeaderIdentity : public engine::Component {
  ENGINE_COMPONENT(HeaderIdentity)
 public:
  engine::Ref<engine::ui::Text> label;
  engine::Ref<DataRefresh> dataRefresh;

 protected:
  void OnActivate() override {
    Refresh();
    if (dataRefresh) connection_ = dataRefresh->onDataRefresh.Connect([this] { Refresh(); });
    if (auto* data = DataHandler::Instance()) edited_ = data->OnProfileEdited.Connect([this] { Refresh(); });
  }
  void OnDeactivate() override {
    connection_.Disconnect();
    edited_.Disconnect();
  }

 private:
  void Refresh() {
    auto* data = DataHandler::Instance();
    auto me = data ? data->LoadMe() : nullptr;
    if (!label || !me) return;
    std::string name = me->Pseudo && !me->Pseudo->empty() ? *me->Pseudo : me->LoadFullName();
    label->SetText(StringConcatLocalize::Localize("MAIN/WELCOME", engine::ui::EscapeRichText(name)));
  }
  engine::ScopedConnection connection_, edited_;
};

engine::ui::Text* TokenChip(engine::SceneObject* parent, const char* name, const char* textName, Color color,
                            float x) {
  auto* chip = Place(name, parent, {0, 0}, {x, 44}, {200, 88})->Owner();
  AddPill(chip, Color(1, 1, 1, 0.14f));
  auto* icon = Place("Icon", chip, {0, 0.5f}, {10, 0}, {64, 64})->Owner();
  AddImage(icon, color)->sprite = Sprites().token;
  auto* value = engine::ui::CreateUiObject(textName, chip);
  value->SetAnchors({0, 0}, {1, 1});
  value->SetOffsetMin({84, 0});
  value->SetOffsetMax({-16, 0});
  return AddText(value->Owner(), "0", TypeSize::Label, Palette::TextOnPrimary, true, TextAnchor::MiddleCenter);
}

void BuildHeader(engine::SceneObject* screen, SceneParts& parts, DataRefresh* refresh) {
  auto* header = Row("Header", screen, 0, kHeaderHeight)->Owner();
  AddImage(header, Palette::Primary);
  auto* panel = header->AddComponent<ui_HeaderPanel>();
  panel->dataRefresh = refresh;

  // Top line: the greeting (the app's name until the record is there) and the gear;
  // lower line: the three token counters.
  auto* welcome = Place("TextWelcome", header, {0, 1}, {56, -40}, {820, 80})->Owner();
  auto* identity = header->AddComponent<HeaderIdentity>();
  identity->label = AddText(welcome, L("LOGIN/TITLE"), TypeSize::Heading, Palette::TextOnPrimary, true);
  identity->dataRefresh = refresh;

  panel->redTokenText = TokenChip(header, "RedToken", "redTokenText", Palette::TokenRed, 56);
  panel->purpleTokenText = TokenChip(header, "PurpleToken", "purpleTokenText", Palette::TokenPurple, 276);
  panel->goldTokenText = TokenChip(header, "GoldToken", "goldTokenText", Palette::TokenGold, 496);
  // Chips sit on the lower line; the settings button on the right of the top line.
  auto* settings = Place("SettingsButton", header, {1, 1}, {-36, -32}, {104, 104})->Owner();
  AddImage(settings, Color::Clear());
  auto* gear = Stretch("Gear", settings, 10, 10, 10, 10)->Owner();
  auto* gearImage = AddImage(gear, Palette::TextOnPrimary);
  gearImage->sprite = Sprites().gear;
  gearImage->raycastTarget = false;
  auto* button = settings->AddComponent<engine::ui::Button>();
  button->targetGraphic = gearImage;
  settings->AddComponent<UI_QuickSound>()->soundType = SoundType::Action;
  engine::Ref<engine::SceneObject> screenRef(parts.settingsScreen);
  button->onClick.AddPersistentListener([screenRef] {
    if (screenRef) screenRef->SetActive(true);
  });
}

engine::SceneObject* BuildPage(engine::SceneObject* pages, int index, bool emptyState) {
  const PageInfo& info = kPages[index];
  auto* page = engine::ui::CreateUiObject(info.name, pages);
  page->SetAnchors({index / float(kPageCount), 0}, {(index + 1) / float(kPageCount), 1});
  page->SetOffsetMin({0, 0});
  page->SetOffsetMax({0, 0});
  // A clear target under the whole page, so a swipe anywhere reaches the page view.
  AddImage(page->Owner(), Color::Clear());
  if (!emptyState) return page->Owner();

  auto* card = Row("EmptyState", page->Owner(), 80, 720, 56)->Owner();
  AddPanel(card, Palette::Surface);
  auto* icon = Place("EmptyIcon", card, {0.5f, 1}, {0, -80}, {180, 180})->Owner();
  AddImage(icon, Color(info.color.r, info.color.g, info.color.b, 0.16f))->sprite = Sprites().disc;
  auto* dot = Place("EmptyDot", icon, {0.5f, 0.5f}, {0, 0}, {84, 84})->Owner();
  AddImage(dot, info.color)->sprite = Sprites().disc;
  auto* title = Row("PageTitle", card, 300, 90, 64)->Owner();
  AddText(title, L(info.title), TypeSize::Title, Palette::Text, true, TextAnchor::MiddleCenter);
  auto* text = Row("EmptyText", card, 410, 240, 80)->Owner();
  auto* t = AddText(text, L(info.empty), TypeSize::Body, Palette::TextMuted, false, TextAnchor::UpperCenter);
  t->lineSpacing = 1.2f;
  return page->Owner();
}

ui_FooterToggle* FooterButton(engine::SceneObject* row, int index, engine::ui::ToggleGroup* group,
                              const SceneAssets& assets) {
  auto* o = engine::ui::CreateUiObject("FooterToggle" + std::to_string(index), row)->Owner();
  auto* bg = AddImage(o, Color::Clear());
  auto* toggle = o->AddComponent<engine::ui::Toggle>();
  toggle->targetGraphic = bg;
  toggle->transition = engine::ui::Selectable::Transition::None;
  toggle->SetGroup(group);
  auto* layout = o->AddComponent<engine::ui::LayoutElement>();
  layout->flexibleWidth = 1;
  layout->preferredWidth = 0;
  o->AddComponent<UI_QuickSound>()->soundType = SoundType::Tab;

  auto* icon = Place("Icon", o, {0.5f, 1}, {0, -34}, {76, 76})->Owner();
  AddImage(icon, Palette::Divider)->sprite = Sprites().disc;
  auto* iconOn = Stretch("IconOn", icon)->Owner();
  auto* on = AddImage(iconOn, kPages[index].color);
  on->sprite = Sprites().disc;
  on->raycastTarget = false;
  toggle->graphic = on;
  auto* glyphObject = Place("Glyph", icon, {0.5f, 0.5f}, {0, 0}, {46, 46})->Owner();
  auto* glyph = AddImage(glyphObject, Palette::Primary);
  glyph->sprite = Sprites().pageGlyph[index];
  glyph->raycastTarget = false;
  auto* label = Row("Label", o, 120, 48)->Owner();
  AddText(label, L(kPages[index].title), TypeSize::Small - 4, Palette::TextMuted, true, TextAnchor::MiddleCenter);
  auto* bar = Place("BotBar", o, {0.5f, 0}, {0, 16}, {96, 8})->Owner();
  AddImage(bar, kPages[index].color);
  auto* barT = bar->GetComponent<engine::ui::Transform>();
  barT->SetLocalScale({0, 1});

  auto* ft = o->AddComponent<ui_FooterToggle>();
  ft->layoutElement = layout;
  ft->botBar = barT;
  ft->parameters = assets.shell.Footer;
  ft->glyph = glyph;
  ft->glyphOn = Palette::TextOnPrimary;
  ft->glyphOff = Palette::Primary;
  return ft;
}
}  // namespace

engine::SceneObject* BuildMainWindow(SceneParts& parts, const SceneAssets& assets) {
  auto* window = Stretch("MainWindow", parts.canvas)->Owner();
  auto* screen = Stretch("MainScreen", window, 0, 0, 0, 0, false)->Owner();
  window->AddComponent<Root::Modules::UI::ui_SimpleWindow>()->ObjectsToToggle.emplace_back(screen);
  AddImage(screen, Palette::Background);
  auto* refresh = parts.refresh;

  // The page view between header and footer.
  auto* view = engine::ui::CreateUiObject("PageView", screen);
  view->SetAnchors({0, 0}, {1, 1});
  view->SetOffsetMin({0, kFooterHeight});
  view->SetOffsetMax({0, -kHeaderHeight});
  view->Owner()->AddComponent<engine::ui::RectMask>();
  auto* pages = engine::ui::CreateUiObject("Pages", view->Owner());
  pages->SetAnchors({0, 0}, {0, 1});
  pages->SetPivot({0, 0.5f});
  pages->SetSizeDelta({1080.f * kPageCount, 0});
  pages->SetAnchoredPosition({0, 0});
  // Page 0 is the games, page 1 the home panel, page 2 the performance panel and page 3 the
  // player's avatar; the others say what will appear there.
  engine::SceneObject* gamesPage = nullptr;
  engine::SceneObject* homePage = nullptr;
  engine::SceneObject* performancePage = nullptr;
  engine::SceneObject* avatarPage = nullptr;
  for (int i = 0; i < kPageCount; ++i) {
    auto* page = BuildPage(pages->Owner(), i,
                           i != kGamesPage && i != kHomePage && i != kPerformancePage && i != kAvatarPage);
    if (i == kGamesPage) gamesPage = page;
    if (i == kHomePage) homePage = page;
    if (i == kPerformancePage) performancePage = page;
    if (i == kAvatarPage) avatarPage = page;
  }
  auto* avatarManager = screen->AddComponent<AvatarManager>();
  BuildHomePage(homePage);
  BuildPerformancePage(performancePage);
  auto* snap = view->Owner()->AddComponent<engine::ui::PageSnap>();
  snap->content = pages;
  snap->pageCount = kPageCount;
  engine::Ref<engine::ui::PageSnap> snapRef(snap);
  ConnectPages(homePage->GetComponentInChildren<ui_PanelHome>(true),
               performancePage->GetComponentInChildren<ui_PanelPerformance>(true), [snapRef] {
                 if (snapRef) snapRef->SetPage(kPerformancePage, true);
               });

  BuildHeader(screen, parts, refresh);

  auto* footer = engine::ui::CreateUiObject("Footer", screen);
  footer->SetAnchors({0, 0}, {1, 0});
  footer->SetPivot({0.5f, 0});
  footer->SetSizeDelta({0, kFooterHeight});
  AddImage(footer->Owner(), Palette::Surface);
  auto* divider = Row("FooterDivider", footer->Owner(), 0, 3)->Owner();
  AddImage(divider, Palette::Divider);
  footer->Owner()->AddComponent<ui_FooterPanel>();
  auto* row = Stretch("FooterButtons", footer->Owner(), 16, 0, 16, 0)->Owner();
  auto* hl = row->AddComponent<engine::ui::HorizontalLayoutGroup>();
  hl->childForceExpandWidth = true;
  hl->childControlWidth = true;
  hl->childControlHeight = true;
  auto* group = row->AddComponent<engine::ui::ToggleGroup>();
  auto* selection = footer->Owner()->AddComponent<ui_FooterSelection>();
  selection->horizontalScrollSnap = snap;
  for (int i = 0; i < kPageCount; ++i) selection->uiFooterToggles.emplace_back(FooterButton(row, i, group, assets));
  // Page 1 is the one shown first; its button starts on without notice, so the group
  // does not switch the first one on.
  selection->uiFooterToggles[1]->GetComponent<engine::ui::Toggle>()->SetIsOnWithoutNotify(true);
  snap->onPageChanged.AddPersistentListener(selection, &ui_FooterSelection::SwitchToggle);
  // The switch that freezes the pages and the footer while a game is in play or a
  // full-screen popup is shown. The page view has no scroll view of its own: PageSnap
  // takes the swipes.
  auto* windowGroup = window->AddComponent<Root::Modules::UI::ui_WindowGroupHandler>();
  windowGroup->horizontalScrollSnap = snap;
  windowGroup->footer = selection;
  // The keyboard (a desktop window's): the arrows step through the pages as an option list
  // of the footer, the main window's one element, focused when the window opens.
  auto* keys = footer->Owner()->AddComponent<ui_FooterKeys>();
  auto* pageList = footer->Owner()->AddComponent<Root::Modules::UI::ui_OptionListElement>();
  keys->footer = selection;
  keys->list = pageList;
  keys->eventSystem = parts.eventSystem;
  auto* mainWindow = window->GetComponent<Root::Modules::UI::ui_SimpleWindow>();
  mainWindow->Nav_EventSystem = parts.eventSystem;
  mainWindow->Elements.emplace_back(pageList);
  mainWindow->SelectElement(pageList, false);

  // The performance page follows the data refresh, and a stay of a second on it is logged.
  if (auto* perf = performancePage->GetComponentInChildren<ui_PanelPerformance>(true)) {
    perf->dataRefresh = refresh;
    auto* focus = perf->Owner()->AddComponent<ui_PanelFocus>();
    focus->pageId = kPerformancePage;
    engine::Ref<ui_PanelFocus> focusRef(focus);
    snap->onPageChanged.AddPersistentListener([focusRef](int page) {
      if (focusRef) focusRef->OnPanelFocus(page);
    });
    engine::Ref<PerformanceAnalytics> analytics(perf->performanceAnalytic);
    focus->onFocusDelayed.Connect([analytics] {
      if (analytics) analytics->TriggerAnalyticEvent();
    });
  }

  // The « Avatar » button shows the avatar's thumbnail over its icon.
  {
    auto* icon = selection->uiFooterToggles[3]->Owner()->Find("Icon");
    auto* thumb = Stretch("AvatarThumbnail", icon)->Owner();
    auto* image = AddImage(thumb, Color::White());
    image->raycastTarget = false;
    image->preserveAspect = true;
    image->SetEnabled(false);
    auto* footerAvatar = thumb->AddComponent<ui_FooterAvatar>();
    footerAvatar->avatarManager = avatarManager;
    footerAvatar->ImageProfil = image;
  }

  // The social button's pill.
  auto* social = selection->uiFooterToggles[4]->Owner();
  auto* pill = Place("NotificationPill", social, {0.5f, 1}, {44, -22}, {64, 52})->Owner();
  // The pill shows over the button: a tap on it is the button's.
  AddPill(pill, Palette::Danger)->raycastTarget = false;
  auto* number = Label("notificationNumber", pill, "0", TypeSize::Small - 4, Palette::TextOnPrimary, true,
                       TextAnchor::MiddleCenter);
  number->raycastTarget = false;
  auto* fs = social->AddComponent<ui_FooterSocial>();
  fs->pushSetUp = parts.push;
  fs->notificationPill = pill;
  fs->notificationNumber = number;
  fs->horizontalScrollSnap = snap;

  // Pushed plain notifications: a banner under the header for a few seconds.
  {
    auto* place = Place("NotificationBanner", screen, {0.5f, 1}, {0, -kHeaderHeight - 24}, {1000, 150});
    place->SetPivot({0.5f, 1});
    auto* banner = place->Owner();
    AddPanel(banner, Palette::PrimaryDark);
    auto* text = Label("NotificationBannerText", banner, "", TypeSize::Body, Palette::TextOnPrimary, true,
                       TextAnchor::MiddleCenter);
    banner->SetActive(false);
    auto* notices = screen->AddComponent<ui_NotificationBanner>();
    notices->pushSetUp = parts.push;
    notices->banner = banner;
    notices->bannerText = text;
  }

  // The games page; its popups cover the header and the footer.
  BuildGamesPage(gamesPage, screen, refresh);

  // The avatar screen: over the pages at the first launch, and each time page 3 (« Avatar »)
  // comes into view; leaving page 3 cancels what it holds.
  auto* avatar = BuildAvatarScreen(screen, avatarManager, kFooterHeight, kHeaderHeight);
  BuildAvatarPage(avatarPage, avatarManager, avatar);
  // A data refresh reloads the avatar (new thumbnail, a record replaced), unless the avatar
  // screen is open: its edits stay, and it reloads when it opens next.
  engine::Ref<AvatarManager> managerRef(avatarManager);
  engine::Ref<engine::SceneObject> editing(avatar);
  if (refresh) refresh->onDataRefresh.Connect([managerRef, editing] {
    if (managerRef && !(editing && editing->ActiveSelf())) managerRef->LoadAvatarServer();
  });
  {
    engine::Ref<engine::SceneObject> avatarRef(avatar);
    auto shown = std::make_shared<int>(kHomePage);
    snap->onPageChanged.AddPersistentListener([avatarRef, shown](int page) {
      const bool left = *shown == kAvatarPage && page != kAvatarPage;
      *shown = page;
      if (!avatarRef) return;
      if (page == kAvatarPage) {
        avatarRef->SetActive(true);
      } else if (left && avatarRef->ActiveSelf()) {
        if (auto* controller = avatarRef->GetComponent<AvatarCustomizationManager>()) controller->RevertModifications();
      }
    });
  }
  screen->AddComponent<UserPropertiesSetter>();
  auto* first = screen->AddComponent<ui_FirstLaunch>();
  first->AvatarPanel = avatar;
  AddThemedImages(screen);
  return window;
}
