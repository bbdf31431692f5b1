/*
 * Builds the home page as a tree of UI objects and stores the widgets that change at run time in
 * the ui_PanelHome component on its root. BuildHomePage stacks cards in a scroll list, top to
 * bottom in creation order, then adds the profile popup over them and attaches the button
 * handlers. Texts created empty are left for the panel to fill. Last, it searches the whole tree
 * for a performance panel and links it through ConnectPages, which can also be called later with
 * the page-switch callback.
 */
#include "client/performance/performance_pages.h"

#include "client/avatar/avatar_layers.h"
#include "client/avatar/avatar_manager.h"

#include "client/kit/scene_style.h"
#include "client/kit/scene_widgets.h"
#include "client/performance/perf_line_templates.h"
#include "client/performance/perf_widgets.h"
#include "client/performance/profile_screens.h"
#include "client/performance/ui_panel_home.h"
#include "client/performance/ui_panel_performance.h"
#include <algorithm>

#include "engine/ui/layout/layout_element.h"
#include "engine/ui/layout/layout_rebuilder.h"
#include "engine/ui/layout/vertical_layout_group.h"

using engine::ui::Color;
using engine::ui::TextAnchor;
using scene::Palette;
using ts = scene::TypeSize;

namespace {

// Places an empty text by its distance from the parent's top left corner. `top` counts downwards
// while the UI's y axis points up, hence the minus sign on the position. Raycasts are off so that
// a label doesn't catch clicks meant for what lies under it.
engine::ui::Text* Line(engine::SceneObject* parent, const std::string& name, float x, float top, float w, float h,
                       float size, Color c, bool bold = false, TextAnchor a = TextAnchor::MiddleLeft) {
  auto* t = engine::ui::CreateUiObject(name, parent);
  t->SetAnchors({0, 1}, {0, 1});
  t->SetPivot({0, 1});
  t->SetSizeDelta({w, h});
  t->SetAnchoredPosition({x, -top});
  auto* text = scene::AddText(t->Owner(), "", size, c, bold, a);
  text->raycastTarget = false;
  text->wrap = false;
  return text;
}

// A white card of a vertical list, with a title.
engine::SceneObject* Card(engine::SceneObject* parent, const std::string& name, float height, const std::string& title) {
  auto* t = perfui::LayoutChild(parent, name, height);
  scene::AddPanel(t->Owner(), Palette::Surface);
  // An empty title creates no object at all, which leaves the heading area free for cards that lay
  // out their own content.
  if (!title.empty()) Line(t->Owner(), "Title", 40, 28, 900, 56, ts::Heading, Palette::Text, true)->SetText(title);
  return t->Owner();
}

// The card's height follows the rows its body shows (the body sits 110 under the card's top
// and 30 over its bottom).
void FitCard(engine::SceneObject* card, engine::ui::Transform* body) {
  // `extra` is the sum of the two insets, 110 + 30 = 140, so it has to change together with the
  // insets given to the "Body" objects. The layout element is looked up on the card itself, so
  // pass an object made by Card.
  auto* fit = card->AddComponent<perfui::FitToBody>();
  fit->body = body;
  fit->element = card->GetComponent<engine::ui::LayoutElement>();
  fit->extra = 140;
}

}  // namespace

namespace perfui {

}  // namespace perfui

namespace {

// Climbs to the topmost ancestor, not to a particular match. An object without a parent is
// returned as is, and null gives null.
engine::SceneObject* FindUp(engine::SceneObject* o) {
  while (o && o->Parent()) o = o->Parent();
  return o;
}

}  // namespace

void BuildHomePage(engine::SceneObject* page) {
  scene::RegisterTextSprites();
  auto* panelT = scene::Stretch("PanelHome", page);
  engine::SceneObject* root = panelT->Owner();
  scene::AddImage(root, Palette::Background)->raycastTarget = false;
  auto* home = root->AddComponent<ui_PanelHome>();
  auto* scroll = perfui::MakeScrollList(root, "HomeScroll", 28, 40);
  engine::SceneObject* content = scroll->content->Owner();

  // Identity.
  engine::SceneObject* id = Card(content, "IdentityCard", 420, "");
  home->LabelNameFull = Line(id, "LabelNameFull", 40, 30, 500, 70, ts::Title, Palette::Text, true);
  home->LabelPseudo = Line(id, "LabelPseudo", 40, 104, 500, 48, ts::Label, Palette::TextMuted);
  // These four arrays run in parallel: index i names the caption object, the value object and the
  // two panel fields that receive them. Keep their order identical when adding or moving a row.
  const char* pre[] = {"LabelPreActivity", "LabelPreTeam", "LabelPreUnity", "LabelPreCenter"};
  const char* val[] = {"LabelActivity", "LabelTeam", "LabelUnity", "LabelCenter"};
  engine::Ref<engine::ui::Text>* preRefs[] = {&home->LabelPreActivity, &home->LabelPreTeam, &home->LabelPreUnity,
                                              &home->LabelPreCenter};
  engine::Ref<engine::ui::Text>* valRefs[] = {&home->LabelActivity, &home->LabelTeam, &home->LabelUnity,
                                              &home->LabelCenter};
  // The caption rows one under the other, those without a value left out; the card as tall
  // as the rows shown.
  auto* identityRows = id->AddComponent<perfui::StackedRows>();
  identityRows->element = id->GetComponent<engine::ui::LayoutElement>();
  // `top` and `step` repeat the 172 and 58 used to place the rows in the loop below, where the
  // fourth row starts at 172 + 3 * 58 = 346. Change them together.
  identityRows->top = 172;
  identityRows->step = 58;
  identityRows->bottom = 16;
  identityRows->minHeight = 220;
  for (int i = 0; i < 4; ++i) {
    *preRefs[i] = Line(id, pre[i], 40, 172 + i * 58.f, 300, 52, ts::Label, Palette::TextMuted);
    *valRefs[i] = Line(id, val[i], 340, 172 + i * 58.f, 600, 52, ts::Label, Palette::Text, true);
    // Caption and value form one row so that they move or disappear together; the value text is
    // passed as well because an empty value is what leaves the row out.
    identityRows->rows.push_back({{(*preRefs[i])->GetTransform(), (*valRefs[i])->GetTransform()}, *valRefs[i]});
  }
  // The player's own avatar, beside the date badge.
  auto* avatar = scene::Place("ProfileAvatar", id, {1, 1}, {-306, -10}, {160, 160})->Owner();
  // The search for the manager starts at the top of the tree because it need not be under this
  // page.
  BuildProfileAvatar(avatar, FindUp(page)->GetComponentInChildren<AvatarManager>(true));
  // Offsets run inwards from the card's top right corner. The badge takes 40 to 290 from the right
  // edge, and the avatar starts at 306, which leaves a gap of 16.
  auto* date = scene::Place("DateBadge", id, {1, 1}, {-40, -30}, {250, 150});
  scene::AddPanel(date->Owner(), Palette::Primary);
  home->LabelDateDay = Line(date->Owner(), "LabelDateDay", 0, 10, 250, 80, ts::Title, Color::White(), true,
                            TextAnchor::MiddleCenter);
  home->LabelDateMonthYear = Line(date->Owner(), "LabelDateMonthYear", 0, 90, 250, 44, ts::Small, Color::White(),
                                  false, TextAnchor::MiddleCenter);

  // The gauge choice.
  engine::SceneObject* chooser = Card(content, "GaugeChooser", 140, "");
  Line(chooser, "Caption", 40, 26, 360, 88, ts::Body, Palette::Text, true)->SetText("Ma jauge");
  auto* dd = perfui::MakeDropdown(chooser, "DropdownSelector");
  auto* ddt = dd->GetTransform();
  // Anchor and pivot both sit at the middle of the right edge, so the dropdown stays centred in
  // the card. The caption has the same centre line: 26 + 88 / 2 = 70, half of the card's 140.
  ddt->SetAnchors({1, 0.5f}, {1, 0.5f});
  ddt->SetPivot({1, 0.5f});
  ddt->SetSizeDelta({600, 88});
  ddt->SetAnchoredPosition({-40, 0});
  home->DropdownSelector = dd;

  // Placement.
  engine::SceneObject* placement = Card(content, "PlacementCard", 330, "Mon résultat du mois");
  auto* placementBody = scene::Stretch("Body", placement, 40, 30, 40, 110);
  // Rows keep their own height instead of being stretched over the body, since the card's height
  // is derived from the rows and not the other way round.
  placementBody->Owner()->AddComponent<engine::ui::VerticalLayoutGroup>()->childForceExpandHeight = false;
  home->PlacementGauge = perfui::MakePlacementLine(placementBody->Owner(), "PlacementGauge");
  FitCard(placement, placementBody);
  auto* moreP = scene::Place("ButtonMainPerformance", placement, {1, 1}, {-40, -26}, {300, 64});
  auto* morePb = scene::MakeButton(moreP->Owner(), "Détails", scene::ButtonStyle::Secondary);
  // The gauge's information popup, as on the performance page's lines.
  auto* infoT = scene::Place("ButtonPlacementInfos", placement, {1, 1}, {-356, -26}, {64, 64});
  auto* info = perfui::MakeRoundButton(infoT->Owner(), "Infos", "i", Palette::InputFill, Palette::Primary);
  info->GetTransform()->StretchToParent();
  // The handler holds a Ref and tests it at click time, so a click does nothing once the gauge is
  // gone.
  engine::Ref<ui_LineGaugeRanking> placementRef(home->PlacementGauge);
  info->onClick.AddListener([placementRef] {
    if (placementRef) placementRef->DisplayMoreInfos();
  });

  // Personal ranks.
  engine::SceneObject* personal = Card(content, "personalGaugesRankingContainer", 520, "Mon classement");
  home->personalGaugesRankingContainer = personal;
  auto* pBody = scene::Stretch("Body", personal, 40, 30, 40, 110);
  auto* pv = pBody->Owner()->AddComponent<engine::ui::VerticalLayoutGroup>();
  pv->spacing = 16;
  pv->childForceExpandHeight = false;
  FitCard(personal, pBody);
  const char* personalLabels[] = {"Dans mon équipe", "Dans mon centre", "National"};
  // The position in PersonalRankingGauges follows the labels: 0 is the team, 1 the centre, 2 the
  // national rank. The object names carry the same index.
  for (int i = 0; i < 3; ++i)
    home->PersonalRankingGauges.emplace_back(
        perfui::MakeRankingSoftLine(pBody->Owner(), "PersonalRanking" + std::to_string(i), personalLabels[i]));
  auto* moreR = scene::Place("ButtonPersonalRanking", personal, {1, 1}, {-40, -26}, {300, 64});
  auto* moreRb = scene::MakeButton(moreR->Owner(), "Classement", scene::ButtonStyle::Secondary);

  // Entity ranks.
  engine::SceneObject* team = Card(content, "teamGaugesRankingContainer", 520, "");
  home->teamGaugesRankingContainer = team;
  // The card gets no fixed title because this heading is a panel field whose text is set at run
  // time. It sits where Card would put a title, but is 600 wide instead of 900.
  home->LabelChildren = Line(team, "LabelChildren", 40, 28, 600, 56, ts::Heading, Palette::Text, true);
  auto* tBody = scene::Stretch("Body", team, 40, 30, 40, 110);
  auto* tv = tBody->Owner()->AddComponent<engine::ui::VerticalLayoutGroup>();
  tv->spacing = 16;
  tv->childForceExpandHeight = false;
  FitCard(team, tBody);
  const char* teamLabels[] = {"Dans mon unité", "Dans mon centre", "National"};
  // Same indexing as the personal ranks, except that 0 stands for the unit.
  for (int i = 0; i < 3; ++i)
    home->TeamRankingGauges.emplace_back(
        perfui::MakeRankingSoftLine(tBody->Owner(), "TeamRanking" + std::to_string(i), teamLabels[i]));
  auto* moreT = scene::Place("ButtonTeamRanking", team, {1, 1}, {-40, -26}, {300, 64});
  auto* moreTb = scene::MakeButton(moreT->Owner(), "Classement", scene::ButtonStyle::Secondary);

  // Nothing to show.
  engine::SceneObject* none = Card(content, "LineNoGauge", 200, "");
  scene::Label("Text", none, "Aucune jauge ce mois-ci", ts::Body, Palette::TextMuted, false, TextAnchor::MiddleCenter);
  // Built hidden; the panel receives the object so that it can be shown when there is no gauge.
  none->SetActive(false);
  home->LineNoGauge = none;

  // Disconnect.
  auto* outT = perfui::LayoutChild(content, "ButtonDisconnect", 110);
  auto* out = scene::MakeButton(outT->Owner(), "Se déconnecter", scene::ButtonStyle::Ghost);

  // Profile edition popup.
  auto* edit = scene::Stretch("PopupEditProfile", root, 0, 0, 0, 0, false);
  scene::AddImage(edit->Owner(), Palette::Scrim);
  home->PopupEditProfile = edit->Owner();
  BuildProfilEdition(edit->Owner(), home);
  // Under the caption rows (the card keeps room for it at its foot).
  identityRows->bottom = 104;
  auto* editT = scene::Place("ButtonEditProfile", id, {1, 0}, {-40, 28}, {440, 68});
  auto* editB = scene::MakeButton(editT->Owner(), "Modifier mon profil", scene::ButtonStyle::Secondary);

  // Each handler below copies this Ref and checks it before calling the panel, so the buttons
  // don't depend on a raw pointer staying valid.
  engine::Ref<ui_PanelHome> ref(home);
  morePb->onClick.AddListener([ref] {
    if (ref) ref->RequestMainPerformancePanel();
  });
  moreRb->onClick.AddListener([ref] {
    if (ref) ref->RequestPersonalRankingPerformancePanel();
  });
  moreTb->onClick.AddListener([ref] {
    if (ref) ref->RequestTeamRankingPersonalPanel();
  });
  out->onClick.AddListener([ref] {
    if (ref) ref->DisplayPopupDisconnect();
  });
  editB->onClick.AddListener([ref] {
    if (ref) ref->DisplayProfileEdition(true);
  });

  // Links the pages only if a performance panel is already in the tree. The empty callback leaves
  // `showPerformancePage` untouched.
  if (engine::SceneObject* top = FindUp(page))
    if (auto* perf = top->GetComponentInChildren<ui_PanelPerformance>(true)) ConnectPages(home, perf, {});
}

// A null `home` is ignored, whereas a null `performance` is stored and so clears an earlier link.
void ConnectPages(ui_PanelHome* home, ui_PanelPerformance* performance, std::function<void()> showPerformancePage) {
  if (!home) return;
  home->panelPerformance = performance;
  // Only a non-empty callback replaces the stored one, so linking the panels again without one
  // keeps the way to switch pages that was given before.
  if (showPerformancePage) home->showPerformancePage = std::move(showPerformancePage);
}
