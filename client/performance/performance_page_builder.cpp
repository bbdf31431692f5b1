// BuildPerformancePage: the performance panel with its filters, list and popups.
#include "client/avatar/avatar_manager.h"
#include "client/kit/scene_style.h"
#include "client/kit/scene_widgets.h"
#include "client/performance/perf_line_templates.h"
#include "client/performance/perf_widgets.h"
#include "client/performance/performance_analytics.h"
#include "client/performance/performance_pages.h"
#include "client/performance/profile_screens.h"
#include "client/performance/ui_popup_profile.h"
#include "client/performance/ui_panel_home.h"
#include "client/performance/scope_levels.h"
#include "client/performance/ui_panel_performance.h"
#include "client/performance/ui_panel_selection_id.h"
#include "client/performance/ui_search_popup.h"
#include "client/ui/scroll_end_event.h"
#include "engine/ui/layout/horizontal_layout_group.h"
#include "engine/ui/layout/layout_element.h"
#include "engine/ui/mask.h"
#include "engine/ui/toggle_group.h"

using engine::ui::Color;
using engine::ui::TextAnchor;
using scene::Palette;
using ts = scene::TypeSize;

namespace {

// The filter card: two rows of dropdowns, then (ranking view) the ranking row and the two
// chip rows it unfolds.
constexpr float kRowsBottom = 224;
// Height of the folded ranking area. Unfolded, the two chip rows come on top: 100 + 2 * 96 = 292,
// the height of the RankingChoices box.
constexpr float kRankingRowHeight = 100;
// A chip row uses 8 units of space and 72 of chips; the other 16 separate it from what follows.
constexpr float kChipRowHeight = 96;
// Added under the last shown row, so the card without ranking rows is 224 + 12 = 236 high.
constexpr float kCardPadding = 12;

using perfui::TopBox;
using perfui::TopText;

// A one-line text that shrinks to fit its box, then is clipped by it: long job or team names
// stay clear of the buttons beside them.
engine::ui::Text* FittedText(engine::SceneObject* parent, const std::string& name, float x, float top, float w,
                             float h, float size, Color c, bool bold = false, float minSize = 24) {
  // Two objects are made: an outer box that has the position and clips, and the text stretched
  // inside it. To move the text, move its parent box, as the level rows of the information card
  // do.
  auto* box = TopBox(parent, name + "Box", x, top, w, h);
  box->Owner()->AddComponent<engine::ui::RectMask>();
  auto* t = scene::Stretch(name, box->Owner());
  auto* text = scene::AddText(t->Owner(), "", size, c, bold);
  text->raycastTarget = false;
  text->wrap = false;
  auto* fit = box->Owner()->AddComponent<perfui::FitLabel>();
  fit->label = text;
  fit->minSize = minSize;
  return text;
}

// MakeDropdown gives a control of its own default size; this pins it to the parent's top-left
// corner and replaces the width. The caption follows, being stretched inside the control.
engine::ui::Dropdown* TopDropdown(engine::SceneObject* parent, const std::string& name, float x, float top, float w,
                                  const std::vector<std::string>& options) {
  auto* dd = perfui::MakeDropdown(parent, name, options);
  auto* t = dd->GetTransform();
  t->SetAnchors({0, 1}, {0, 1});
  t->SetPivot({0, 1});
  t->SetSizeDelta({w, 88});
  t->SetAnchoredPosition({x, -top});
  return dd;
}

// A caption and a row of level chips (toggles), one per label, left to right.
std::vector<engine::Ref<engine::ui::Toggle>> ChipRow(engine::SceneObject* parent, const std::string& name,
                                                     const std::string& caption, float top,
                                                     const std::vector<std::string>& labels) {
  // The columns meet without overlap: the caption runs from 24 to 194, the chips from 194 to 976,
  // which leaves 24 free at the right of a card 1000 wide.
  TopText(parent, name + "Caption", 24, top + 8, 170, 72, ts::Small, Palette::TextMuted)->SetText(caption);
  auto* row = TopBox(parent, name, 194, top + 8, 782, 72);
  return perfui::MakeChips(row->Owner(), labels, 782);
}

// A full-page popup: scrim, a card, a title and a close button.
engine::SceneObject* Overlay(engine::SceneObject* parent, const std::string& name, const std::string& title,
                             engine::ui::Text** titleText, engine::ui::Button** close) {
  // The overlay starts inactive. What comes back to the caller is the card, where the content
  // goes; the overlay itself, which carries the popup's component, is reached through
  // card->Parent().
  auto* o = scene::Stretch(name, parent, 0, 0, 0, 0, false);
  scene::AddImage(o->Owner(), Palette::Scrim);
  auto* card = scene::Stretch("Card", o->Owner(), 40, 60, 40, 60);
  scene::AddPanel(card->Owner(), Palette::Surface);
  auto* t = TopText(card->Owner(), "TextTitle", 40, 30, 800, 70, ts::Heading, Palette::Text, true);
  t->SetText(title);
  // `titleText` may be null for a popup with a fixed title. `close` may not: it is written without
  // a check.
  if (titleText) *titleText = t;
  auto* closeT = scene::Place("ButtonCloseOverlay", card->Owner(), {1, 1}, {-24, -24}, {88, 88});
  *close = perfui::MakeRoundButton(closeT->Owner(), "Close", "×", Palette::InputFill, Palette::Text);
  closeT->Owner()->GetComponent<engine::ui::Transform>();
  (*close)->GetTransform()->StretchToParent();
  // The button hides the overlay and does not destroy it, so the popup can be shown again with its
  // objects and listeners in place. The reference is tested at the click, in case the overlay is
  // gone by then.
  engine::Ref<engine::SceneObject> self(o->Owner());
  (*close)->onClick.AddListener([self] {
    if (self) self->SetActive(false);
  });
  return card->Owner();
}

// Puts ui_SearchPopup on the overlay and fills its fields from top to bottom: tabs, input, button,
// results. The panel gets the popup at the end, when all its parts are set.
void BuildSearchPopup(engine::SceneObject* root, ui_PanelPerformance* panel) {
  engine::ui::Button* close = nullptr;
  engine::SceneObject* card = Overlay(root, "SearchPopup", "Rechercher", nullptr, &close);
  engine::SceneObject* popupObject = card->Parent();
  auto* popup = popupObject->AddComponent<ui_SearchPopup>();
  popup->searchRequests = popupObject->AddComponent<SearchRequests>();
  auto* tabs = TopBox(card, "Tabs", 40, 130, 920, 88);
  auto* h = tabs->Owner()->AddComponent<engine::ui::HorizontalLayoutGroup>();
  h->spacing = 12;
  auto* group = tabs->Owner()->AddComponent<engine::ui::ToggleGroup>();
  // Both arrays and listToggles share one order, so index i means the same tab in all three.
  // Change them together.
  const char* names[] = {"TabPlayer", "TabTeam", "TabUnit", "TabCenter"};
  const char* labels[] = {"Conseiller", "Équipe", "Unité", "Centre"};
  for (int i = 0; i < 4; ++i) {
    auto* t = engine::ui::CreateUiObject(names[i], tabs->Owner());
    auto* toggle = t->Owner()->AddComponent<engine::ui::Toggle>();
    toggle->targetGraphic = scene::AddPill(t->Owner(), Palette::InputFill);
    auto* on = scene::Stretch("On", t->Owner());
    toggle->graphic = scene::AddPill(on->Owner(), Palette::AccentSoft);
    toggle->graphic->raycastTarget = false;
    scene::Label("Label", t->Owner(), labels[i], ts::Label, Palette::Primary, true, TextAnchor::MiddleCenter)
        ->raycastTarget = false;
    // The first tab is switched on silently and before it joins the group, so the group starts
    // with one tab on and no listener is called.
    toggle->SetIsOnWithoutNotify(i == 0);
    toggle->SetGroup(group);
    popup->listToggles.emplace_back(toggle);
  }
  auto* field = TopBox(card, "searchField", 40, 240, 660, 100);
  popup->searchField = scene::MakeInput(field->Owner(), "Trois lettres au moins", false);
  auto* sb = TopBox(card, "searchButton", 720, 240, 240, 100);
  popup->searchButton = scene::MakeButton(sb->Owner(), "Chercher", scene::ButtonStyle::Primary);
  // The search field ends at 240 + 100 = 340; the results start 30 units lower, at 370.
  auto* listArea = scene::Stretch("Results", card, 20, 20, 20, 370);
  auto* scroll = perfui::MakeScrollList(listArea->Owner(), "resultList", 12, 20);
  // The result list sits on the scroll content, the object whose layout group stacks its children.
  popup->resultList = scroll->content->Owner()->AddComponent<ui_SearchResultList>();
  popup->resultList->rowTemplate = perfui::SearchRowTemplate();
  // Made after the scroll list in the same area, so it draws over it, and inactive until a search
  // finds nothing.
  auto* none = scene::Stretch("noResult", listArea->Owner(), 0, 0, 0, 0, false);
  scene::Label("Text", none->Owner(), "Aucun résultat", ts::Body, Palette::TextMuted, false, TextAnchor::MiddleCenter);
  popup->noResult = none->Owner();
  panel->searchPopup = popup;
}

// The title is left empty here and handed over as TextTitle, since the panel serves more than one
// kind of list. Panel and selection refer to each other, so both must exist before the links are
// set.
void BuildSelectionPanel(engine::SceneObject* root, ui_PanelPerformance* panel) {
  engine::ui::Button* close = nullptr;
  engine::ui::Text* title = nullptr;
  engine::SceneObject* card = Overlay(root, "PanelSelectionID", "", &title, &close);
  auto* sel = card->Parent()->AddComponent<ui_PanelSelectionID>();
  sel->TextTitle = title;
  sel->panelPerformance = panel;
  auto* area = scene::Stretch("List", card, 20, 20, 20, 130);
  auto* scroll = perfui::MakeScrollList(area->Owner(), "Scroll", 12, 20);
  sel->Container = scroll->content->Owner();
  sel->LineTemplate = perfui::SelectionLineTemplate();
  panel->panelSelectionID = sel;
}

// The profile card, over the page.
void BuildProfilePopup(engine::SceneObject* root, ui_PanelPerformance* panel) {
  // The avatar manager need not be inside this page, so the search starts from the topmost object
  // of the tree and includes inactive ones. If there is none, the profile card is built with a
  // null manager.
  engine::SceneObject* top = root;
  while (top->Parent()) top = top->Parent();
  panel->popupProfile = BuildPopupProfile(root, top->GetComponentInChildren<AvatarManager>(true));
}

// The card is 250 high; placed at 200 by the page, it ends at 450, 20 above the filters at 470.
// Those offsets are fixed numbers, so a taller card means moving the filters too.
void BuildInformations(engine::SceneObject* root, ui_PanelPerformance* panel, float top) {
  auto* card = TopBox(root, "PerformanceInformations", 40, top, 1000, 250);
  scene::AddPanel(card->Owner(), Palette::Surface);
  auto* info = card->Owner()->AddComponent<ui_PerformanceInformations>();
  auto* pic = TopBox(card->Owner(), "Thumbnail", 32, 32, 150, 150);
  auto* picImage = pic->Owner()->AddComponent<engine::ui::Image>();
  picImage->sprite = scene::Sprites().softDisc;
  info->Thumbnail = pic->Owner()->AddComponent<ui_LoadingImage>();
  info->Thumbnail->image = picImage;
  info->Thumbnail->defaultSprite = scene::Sprites().softDisc;
  info->DefaultSprite = scene::Sprites().softDisc;
  // The picture doubles as the profile button: image, loader and button share one object, and the
  // button uses that image as its target.
  info->buttonProfil = pic->Owner()->AddComponent<engine::ui::Button>();
  info->buttonProfil->targetGraphic = picImage;
  // The texts end before the search and list buttons (from x = 742).
  constexpr float textWidth = 742 - 210 - 16;
  // The buttons are 230 wide and 28 from the right edge, so they begin at 1000 - 28 - 230 = 742.
  // The texts start at 210 and stop 16 short of that, which makes them 516 wide.
  info->fullName = FittedText(card->Owner(), "fullName", 210, 28, textWidth, 64, ts::Heading, Palette::Text, true, 36);
  info->pseudo = FittedText(card->Owner(), "pseudo", 210, 92, textWidth, 44, ts::Label, Palette::TextMuted);
  info->teamName = FittedText(card->Owner(), "teamName", 210, 138, textWidth, 40, ts::Small, Palette::TextMuted, false, 22);
  info->unitName = FittedText(card->Owner(), "unitName", 210, 172, textWidth, 40, ts::Small, Palette::TextMuted, false, 22);
  info->centerName = FittedText(card->Owner(), "centerName", 210, 206, textWidth, 40, ts::Small, Palette::TextMuted, false, 22);
  // The level rows close up when one is empty (a unit shows its centre under its manager).
  auto* rows = card->Owner()->AddComponent<perfui::StackedRows>();
  // Top and step repeat the positions given above: 138, 172, 206. With all three names present
  // nothing moves.
  rows->top = 138;
  rows->step = 34;
  // What is moved is the clipping box around each text, hence the step to the parent. No layout
  // element is set, so the card keeps its fixed height.
  for (engine::ui::Text* t : {info->teamName.Get(), info->unitName.Get(), info->centerName.Get()})
    rows->rows.push_back({{t->GetTransform()->Owner()->Parent()->GetComponent<engine::ui::Transform>()}, t});
  // The choosing buttons: search, the entity list, and (ranking view) the gauge list.
  auto* searchT = scene::Place("SearchButtonHolder", card->Owner(), {1, 1}, {-28, -20}, {110, 110});
  // Replaces the size passed to Place. The three buttons are 66 high with 8 between them: 20 to
  // 86, 94 to 160, 168 to 234.
  searchT->SetSizeDelta({230, 66});
  searchT->Owner()->SetName("SearchButton");
  panel->SearchButton = scene::MakeButton(searchT->Owner(), "Chercher", scene::ButtonStyle::Primary);
  auto* listT = scene::Place("SelectionButtonHolder", card->Owner(), {1, 1}, {-28, -94}, {230, 66});
  auto* listB = scene::MakeButton(listT->Owner(), "Liste", scene::ButtonStyle::Secondary, "Caption");
  engine::Ref<ui_PanelPerformance> ref(panel);
  listB->onClick.AddListener([ref] {
    if (ref) ref->DisplayPanelSelectionID();
  });
  // Starts hidden; FilterCardLayout shows it in the ranking view. BuildPerformancePage looks it up
  // by this name, so a rename has to be made in both places.
  auto* gaugesT = scene::Place("ButtonGaugeList", card->Owner(), {1, 1}, {-28, -168}, {230, 66}, false);
  auto* gaugesB = scene::MakeButton(gaugesT->Owner(), "Jauges", scene::ButtonStyle::Secondary, "Caption");
  gaugesB->onClick.AddListener([ref] {
    if (ref) ref->DisplayPanelSelectionGaugeID();
  });
  panel->performanceInformations = info;
}

}  // namespace

namespace perfui {

// Keeps the filter card around its shown rows and the line list under the card: the ranking
// row and its chevron exist in the ranking view only, and the card follows the unfolding.
class FilterCardLayout : public engine::Component {
  ENGINE_COMPONENT(FilterCardLayout)
 public:
  engine::Ref<ui_PanelPerformance> panel;
  // The card and the list are required, and without them the component does nothing. The chevron
  // is optional.
  engine::Ref<engine::ui::Transform> card, chevron, list;
  engine::Ref<engine::SceneObject> rankingOnly;  // shown in the ranking view only

 protected:
  void OnLateFrame() override;
};

// Works from top to bottom: which parts are shown, then the card's height, then the list's top
// edge, since each result feeds the next. The values are compared before they are written, so a
// settled page is left untouched.
void FilterCardLayout::OnLateFrame() {
  if (!panel || !card || !list) return;
  const bool ranking = panel->DisplayMode() == e_DisplayMode::Gauge;
  engine::ui::Transform* container = panel->RankingDropdownContainer.Get();
  if (container && container->Owner()->ActiveSelf() != ranking) container->Owner()->SetActive(ranking);
  if (chevron && chevron->Owner()->ActiveSelf() != ranking) chevron->Owner()->SetActive(ranking);
  if (rankingOnly && rankingOnly->ActiveSelf() != ranking) rankingOnly->SetActive(ranking);
  // Without ranking the rows end at 224. With it the container's present height is added: 224 +
  // 100 = 324 folded, 224 + 292 = 516 unfolded. Reading the size each frame lets the card follow
  // the unfolding.
  const float rows = ranking && container ? kRowsBottom + container->Size().y : kRowsBottom;
  const float height = rows + kCardPadding;
  if (card->Size().y != height) card->SetSizeWithCurrentAnchors(engine::ui::Transform::Axis::Vertical, height);
  // The chevron hangs half out of the card.
  const float listTop = -card->AnchoredPosition().y + height + (ranking ? 52 : 24);
  // With the card at 470 and 236 high, the list starts at 470 + 236 + 24 = 730. In a folded
  // ranking it is 470 + 336 + 52 = 858: the chevron, 64 high and centred on the edge, takes 32 of
  // the 52.
  if (list->OffsetMax().y != -listTop) list->SetOffsetMax({list->OffsetMax().x, -listTop});
}

}  // namespace perfui

// Builds the page from top to bottom under one ui_PanelPerformance and stores each control in the
// panel's fields, so that user input goes from a listener to a panel method. The order matters in
// places: the information card comes before the layout that looks up its gauge button, and the
// popups come before the links to them. Listeners hold a checked reference to the panel instead of
// the raw pointer.
void BuildPerformancePage(engine::SceneObject* page) {
  // Comes before the first text with a sprite tag, the main title below.
  scene::RegisterTextSprites();
  auto* panelT = scene::Stretch("PanelPerformance", page);
  engine::SceneObject* root = panelT->Owner();
  scene::AddImage(root, Palette::Background)->raycastTarget = false;
  auto* panel = root->AddComponent<ui_PanelPerformance>();
  engine::Ref<ui_PanelPerformance> ref(panel);

  // Title row.
  panel->MainTitle = TopText(root, "MainTitle", 40, 24, 1000, 90, ts::Title, Palette::Text, true);
  panel->MainTitle->SetText("<sprite=13>Performance");
  auto* closeT = scene::Place("ButtonClose", root, {1, 1}, {-40, -24}, {90, 90});
  auto* close = perfui::MakeRoundButton(closeT->Owner(), "Close", "×", Palette::InputFill, Palette::Text);
  close->GetTransform()->StretchToParent();
  // This button does not close the page: it leaves the ranking and goes back to the grouped
  // gauges. It starts hidden, and the panel receives its holder, so showing or hiding acts on the
  // whole button.
  close->onClick.AddListener([ref] {
    if (ref) ref->SetDisplayMode(e_DisplayMode::GroupGauge);
  });
  closeT->Owner()->SetActive(false);
  panel->ButtonClose = closeT->Owner();

  // Focus row.
  panel->textFocus = TopText(root, "textFocus", 40, 120, 820, 64, ts::Body, Palette::Primary, true);
  auto* quitT = scene::Place("buttonQuitFocus", root, {1, 1}, {-40, -116}, {200, 70});
  panel->buttonQuitFocus = scene::MakeButton(quitT->Owner(), "Quitter", scene::ButtonStyle::Secondary);
  quitT->Owner()->SetActive(false);

  BuildInformations(root, panel, 200);

  // Filters.
  auto* filters = TopBox(root, "Filters", 40, 470, 1000, kRowsBottom + kCardPadding);
  scene::AddPanel(filters->Owner(), Palette::Surface);
  engine::SceneObject* f = filters->Owner();
  panel->EntityDropdown = TopDropdown(f, "EntityDropdown", 24, 24, 310, {"National", "Centre", "Unité", "Équipe", "Conseiller"});
  panel->ScopeDropdown = TopDropdown(f, "ScopeDropdown", 24, 24, 310, {"Équipe", "Unité", "Centre", "National"});
  // Both dropdowns occupy the same spot, so one of them has to be hidden. The page starts with
  // EntityDropdown.
  panel->ScopeDropdown->Owner()->SetActive(false);
  // The first row is three controls with gaps of 12: 24 to 334, 346 to 646, 658 to 976.
  panel->PeriodicityRankingDropdown = TopDropdown(f, "PeriodicityRankingDropdown", 346, 24, 300, {"Jour", "Mois", "Année"});
  // Index 1 is "Mois" in this list of three, whereas e_Periodicity::Month is 2. The dropdown's
  // index is therefore not an e_Periodicity value and cannot be cast to one.
  panel->PeriodicityRankingDropdown->SetValueWithoutNotify(1);
  // This dropdown and the next two get no options here; their content depends on data the page
  // does not have while it is being built.
  panel->DateDropdown = TopDropdown(f, "DateDropdown", 658, 24, 318, {});
  panel->jobsDropdownView = TopDropdown(f, "JobsDropdown", 24, 124, 560, {});
  panel->gaugesDropdownView = TopDropdown(f, "GaugesDropdown", 596, 124, 380, {});
  // Ranking choices: the line level and the rank, then, unfolded under the chevron, the
  // level chips.
  auto* container = TopBox(f, "RankingDropdownContainer", 0, kRowsBottom, 1000, kRankingRowHeight);
  // The mask does the folding: the choices box inside keeps its full 292 units, and a container
  // 100 high shows its first row and cuts off the chips.
  container->Owner()->AddComponent<engine::ui::RectMask>();
  auto* choices = TopBox(container->Owner(), "RankingChoices", 0, 0, 1000, kRankingRowHeight + 2 * kChipRowHeight);
  panel->EntityRankingDropdown =
      TopDropdown(choices->Owner(), "EntityRankingDropdown", 24, 0, 470, {"National", "Centre", "Unité", "Équipe", "Conseiller"});
  panel->ValueDropdown = TopDropdown(choices->Owner(), "ValueDropdown", 506, 0, 470, {});
  panel->EntityRankingDropdown->Owner()->SetActive(false);
  panel->ValueDropdown->Owner()->SetActive(false);
  panel->ScopeEntityToggles = ChipRow(choices->Owner(), "ScopeEntityToggles", "Périmètre", kRankingRowHeight,
                                      {"Conseiller", "Équipe", "Unité", "Centre", "National"});
  // Hidden instead of left out, so the chip indices stay the same: 1 is still "Équipe" when the
  // listener below asks for its level.
  panel->ScopeEntityToggles.front()->Owner()->SetActive(false);  // a ranking is never one player's
  // Same order as the scope chips, without "National", so both rows can use the same LevelAtChip
  // lookup: index 3 is the centre in either.
  panel->ExtendedLineToggles = ChipRow(choices->Owner(), "ExtendedLineToggles", "Lignes",
                                       kRankingRowHeight + kChipRowHeight, {"Conseillers", "Équipes", "Unités", "Centres"});
  // The index is captured by value, since the listener runs long after the loop has ended.
  for (size_t i = 0; i < panel->ScopeEntityToggles.size(); ++i)
    panel->ScopeEntityToggles[i]->onValueChanged.AddListener([ref, i](bool on) {
      const auto level = ScopeLevels::LevelAtChip(static_cast<int>(i));
      // A chip switched off also reports a change; it is ignored, so moving from one chip to
      // another leads to one update. An index without a level does nothing.
      if (ref && on && level) ref->UpdateScopeEntity(*level);
    });
  for (size_t b = 0; b < panel->ExtendedLineToggles.size(); ++b)
    panel->ExtendedLineToggles[b]->onValueChanged.AddListener([ref, b](bool on) {
      const auto level = ScopeLevels::LevelAtChip(static_cast<int>(b));
      if (ref && on && level) ref->UpdateAggregateBy(*level);
    });
  // FilterCardLayout reads this container's height through the panel, so the card grows when the
  // container does.
  panel->RankingDropdownContainer = container;
  // Anchored to the middle of the card's bottom edge, so it moves down by itself when the card
  // gets taller.
  auto* chevronT = scene::Place("RankingDropdownChevron", f, {0.5f, 0}, {0, 0}, {64, 64});
  chevronT->SetPivot({0.5f, 0.5f});  // it turns about its centre, on the card's edge
  auto* chevron = perfui::MakeRoundButton(chevronT->Owner(), "Chevron", "v", Palette::Primary, Color::White());
  chevron->GetTransform()->StretchToParent();
  panel->RankingDropdownChevron = chevronT;
  chevron->onClick.AddListener([ref] {
    if (ref) ref->ToggleRankingDropdown();
  });

  // The listeners are added after the options and start values are set, so setting up the controls
  // does not run them. This dropdown and ScopeDropdown lead to the same method, which takes no
  // index.
  panel->EntityDropdown->onValueChanged.AddListener([ref](int) {
    if (ref) ref->UpdateEntityDropdown();
  });
  panel->ScopeDropdown->onValueChanged.AddListener([ref](int) {
    if (ref) ref->UpdateEntityDropdown();
  });
  panel->EntityRankingDropdown->onValueChanged.AddListener([ref](int v) {
    if (ref) ref->UpdateAggregateByFromDropdown(v);
  });
  panel->PeriodicityRankingDropdown->onValueChanged.AddListener([ref](int) {
    if (ref) ref->UpdatePeriodicityDropdown(true);
  });
  panel->DateDropdown->onValueChanged.AddListener([ref](int v) {
    if (ref) ref->OnDateDropdownUpdate(v);
  });
  panel->ValueDropdown->onValueChanged.AddListener([ref](int) {
    if (ref) ref->SwitchRank();
  });
  // The chosen index is copied into the panel's filter first, because UpdateJobsDropdown takes no
  // argument. The reverse order would leave it working with the previous choice.
  panel->jobsDropdownView->onValueChanged.AddListener([ref](int v) {
    if (!ref) return;
    ref->filters.JobsDropdown.value = v;
    ref->UpdateJobsDropdown();
  });
  // Same order as for the jobs: store the index in the filter, then update.
  panel->gaugesDropdownView->onValueChanged.AddListener([ref](int v) {
    if (!ref) return;
    ref->filters.GaugesDropdown.value = v;
    ref->UpdateGaugesDropdown();
  });

  // The list.
  auto* listArea = scene::Stretch("LineList", root, 40, 0, 40, 840);
  // The 840 given to the list area is a start value. From the first late frame this component sets
  // the list's top from the card's real height.
  auto* stack = root->AddComponent<perfui::FilterCardLayout>();
  stack->panel = panel;
  stack->card = filters;
  stack->chevron = chevronT;
  stack->list = listArea;
  // Finds the button that BuildInformations made under the same root, so it has to run after that
  // call. If the name is not found, rankingOnly stays unset and the layout skips it.
  if (engine::SceneObject* gaugeList = root->Find("ButtonGaugeList")) stack->rankingOnly = gaugeList;
  auto* scroll = perfui::MakeScrollList(listArea->Owner(), "Scroll", 20, 0);
  panel->ContentLineParent = scroll->content->Owner();
  panel->scrollOcclusion = scroll->Owner()->AddComponent<engine::ui::ItemCulling>();
  panel->scrollOcclusion->viewport = scroll->viewport;
  panel->scrollOcclusion->margin = 200;
  // Paging is driven by scrolling: the vertical end event asks the panel for the next page of
  // lines.
  auto* end = scroll->Owner()->AddComponent<Root::Modules::UI::ScrollEndEvent>();
  end->ScrollRect = scroll;
  end->VerticalEvent.AddListener([ref] {
    if (ref) ref->RequestNextPage();
  });
  // The panel gets recipes, not finished lines, and can build as many lines under
  // ContentLineParent as its data needs.
  panel->GaugeLineTemplate = perfui::GaugeLineTemplate();
  panel->PlayerLineTemplate = perfui::PlayerLineTemplate();
  panel->LineNoGaugeTemplate = perfui::LineNoGaugeTemplate();

  // Popups.
  BuildSearchPopup(root, panel);
  BuildSelectionPanel(root, panel);
  BuildProfilePopup(root, panel);
  // The information card was built before the popup existed, so its link to the profile card is
  // set here.
  if (panel->performanceInformations) panel->performanceInformations->popupProfil = panel->popupProfile;
  auto* analytics = root->AddComponent<PerformanceAnalytics>();
  analytics->panelPerformance = panel;
  panel->performanceAnalytic = analytics;

  // The home page and the avatar manager are looked for in the whole tree, inactive objects
  // included. Without a home page the connecting step is skipped and the performance page stands
  // alone.
  engine::SceneObject* top = page;
  while (top && top->Parent()) top = top->Parent();
  if (top) {
    // Left until the end so that ConnectPages receives a panel with its controls, list and popups
    // in place.
    if (auto* home = top->GetComponentInChildren<ui_PanelHome>(true)) ConnectPages(home, panel, {});
    panel->avatarManager = top->GetComponentInChildren<AvatarManager>(true);
  }
}
