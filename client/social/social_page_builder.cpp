// BuildSocialPage: the three tabs, the thread, the forms and the search popup.
#include "client/kit/scene_style.h"
#include "client/kit/scene_widgets.h"
#include "client/performance/perf_widgets.h"
#include "client/performance/performance_pages.h"
#include "client/performance/ui_date_selector.h"
#include "client/performance/ui_popup_profile.h"
#include "client/performance/ui_search_popup.h"
#include "client/social/social_page.h"
#include "client/social/ui_panel_social.h"
#include "engine/ui/layout/horizontal_layout_group.h"
#include "engine/ui/toggle_group.h"

using engine::ui::Color;
using engine::ui::TextAnchor;
using scene::Palette;
using ts = scene::TypeSize;

namespace {

// The tab row starts at 28 and is 100 high, so it ends at 128; tab bodies begin at 150, which
// leaves 22 between them. Change this together with the SocialTabs row in BuildSocialPage.
constexpr float kTabsHeight = 150;  // the tab row and its margins

// Offsets count from the parent's top left corner, with top growing downwards, so a control's
// lower edge is top + h. The forms below rely on this: a caption at 390 with height 50 ends where
// its field starts, at 440.
engine::ui::Transform* Top(engine::SceneObject* parent, const std::string& name, float x, float top, float w, float h,
                           bool active = true) {
  return scene::TopLeftBox(name, parent, x, top, w, h, active);
}

// The label doesn't catch touches, so it can lie over a control. Rich text stays at its default
// here; callers that will show a user's text turn it off themselves.
engine::ui::Text* TopLabel(engine::SceneObject* parent, const std::string& name, float x, float top, float w, float h,
                           const std::string& text, float size, Color color, bool bold = false) {
  auto* label = scene::AddText(Top(parent, name, x, top, w, h)->Owner(), text, size, color, bold);
  label->raycastTarget = false;
  return label;
}

// The callbacks passed here run long after the builder has returned, so they must capture by
// value; the callers below hold an engine::Ref and test it at each click.
engine::ui::Button* TopButton(engine::SceneObject* parent, const std::string& name, float x, float top, float w,
                              const std::string& caption, scene::ButtonStyle style, std::function<void()> onClick,
                              float h = 100) {
  auto* box = Top(parent, name, x, top, w, h);
  auto* button = scene::MakeButton(box->Owner(), caption, style);
  button->onClick.AddListener(std::move(onClick));
  return button;
}

// A card saying what will appear in an empty list and how to start.
engine::SceneObject* EmptyState(engine::SceneObject* parent, const std::string& title, const std::string& text) {
  auto* card = scene::Row("EmptyState", parent, 150, 520, 40)->Owner();
  card->SetActive(false);
  scene::AddPanel(card, Palette::Surface)->raycastTarget = false;
  auto* icon = scene::Place("EmptyIcon", card, {0.5f, 1}, {0, -50}, {150, 150})->Owner();
  scene::AddImage(icon, Color(Palette::TokenRed.r, Palette::TokenRed.g, Palette::TokenRed.b, 0.16f))->sprite =
      scene::Sprites().disc;
  auto* dot = scene::Place("EmptyDot", icon, {0.5f, 0.5f}, {0, 0}, {70, 70})->Owner();
  scene::AddImage(dot, Palette::TokenRed)->sprite = scene::Sprites().disc;
  auto* t = scene::Row("EmptyTitle", card, 230, 80, 50)->Owner();
  scene::AddText(t, title, ts::Heading, Palette::Text, true, TextAnchor::MiddleCenter);
  auto* body = scene::Row("EmptyText", card, 320, 180, 70)->Owner();
  auto* b = scene::AddText(body, text, ts::Label, Palette::TextMuted, false, TextAnchor::UpperCenter);
  b->lineSpacing = 1.2f;
  return card;
}

// A tab's body: an action row (its button on the right) and the list below it.
struct TabBody {
  engine::SceneObject* root;
  // The scroll view's content object, where rows are added; clearing it leaves the scroll view
  // itself in place.
  engine::SceneObject* list;
  engine::ui::ScrollRect* scroll;
};
TabBody MakeTabBody(engine::SceneObject* page, const std::string& name, const std::string& heading) {
  auto* root = scene::Stretch(name, page, 0, 0, 0, kTabsHeight)->Owner();
  TopLabel(root, "Heading", 48, 10, 560, 100, heading, ts::Heading, Palette::Text, true)->alignment =
      TextAnchor::MiddleLeft;
  auto* area = scene::Stretch("ListArea", root, 16, 0, 16, 130)->Owner();
  auto* scroll = perfui::MakeScrollList(area, "List", 20, 24);
  return {root, scroll->content->Owner(), scroll};
}

// A full-page card over the page (created inactive) with its title.
engine::SceneObject* FormCard(engine::SceneObject* page, const std::string& name, const std::string& title) {
  // This outer object is what opens and closes the form, yet the function returns the inner card,
  // because contents go there. Callers get back to the outer one with card->Parent(), so no level
  // may be inserted between the two.
  auto* o = scene::Stretch(name, page, 0, 0, 0, 0, false)->Owner();
  scene::AddImage(o, Palette::Scrim);
  auto* card = scene::Stretch("Card", o, 30, 24, 30, 24)->Owner();
  scene::AddPanel(card, Palette::Surface);
  TopLabel(card, "TextTitle", 40, 30, 900, 80, title, ts::Heading, Palette::Text, true);
  return card;
}

// Week and month choices (from the current one on), the period's title and its arrows.
ui_DateSelector* DateChooser(engine::SceneObject* card, float top) {
  auto* box = Top(card, "DateSelector", 30, top, 960, 330);
  scene::AddPanel(box->Owner(), Palette::InputFill)->raycastTarget = false;
  auto* selector = box->Owner()->AddComponent<ui_DateSelector>();
  // The start periodicity must agree with the chip switched on below, since that chip is set
  // without notifying the selector.
  selector->config.StartPeriodicity = e_Periodicity::Week;
  // The ranges run forward, from the present week to 12 weeks on and from the present month to 2
  // months on, so today can't be the upper limit.
  selector->config.MaxIsToday = false;
  selector->config.RelativeWeek = true;
  selector->config.RelativeMinWeek = 0;
  selector->config.RelativeMaxWeek = 12;
  selector->config.RelativeMonth = true;
  selector->config.RelativeMinMonth = 0;
  selector->config.RelativeMaxMonth = 2;
  auto* tabs = scene::Row("Periods", box->Owner(), 24, 88, 200);
  auto chips = perfui::MakeChips(tabs->Owner(), {"Semaine", "Mois"}, 560);
  auto* group = tabs->Owner()->AddComponent<engine::ui::ToggleGroup>();
  const char* names[] = {"PeriodWeek", "PeriodMonth"};
  // names, periods and the chip captions are parallel: index 0 is the week, 1 the month. A new
  // choice needs an entry in each and a higher loop bound.
  const int periods[] = {static_cast<int>(e_Periodicity::Week), static_cast<int>(e_Periodicity::Month)};
  for (int i = 0; i < 2; ++i) {
    chips[i]->Owner()->SetName(names[i]);
    chips[i]->SetIsOnWithoutNotify(i == 0);
    chips[i]->SetGroup(group);
    engine::Ref<ui_DateSelector> s(selector);
    const int period = periods[i];
    chips[i]->onValueChanged.AddListener([s, period](bool on) {
      // Choosing one chip of the group also turns the other off, which raises this event too; only
      // the chip turned on reports its period.
      if (s && on) s->OnPeriodicityChanged(period);
    });
  }
  auto* titleRow = scene::Row("TitleRow", box->Owner(), 130, 120, 30);
  selector->DateTitle = scene::Label("DateTitle", titleRow->Owner(), "", ts::Heading, Palette::Text, true,
                                     TextAnchor::MiddleCenter);
  auto* subRow = scene::Row("SubtitleRow", box->Owner(), 250, 60, 30);
  selector->DateSubtitle = scene::Label("DateSubtitle", subRow->Owner(), "", ts::Small, Palette::TextMuted, false,
                                        TextAnchor::MiddleCenter);
  auto* prev = scene::Place("DateDecreaseButton", titleRow->Owner(), {0, 0.5f}, {0, 0}, {110, 110});
  // Neither arrow gets a click handler here: the selector receives the buttons through its fields
  // and has to connect them itself.
  selector->DateDecreaseButton = scene::MakeButton(prev->Owner(), "‹", scene::ButtonStyle::Secondary);
  auto* next = scene::Place("DateIncreaseButton", titleRow->Owner(), {1, 0.5f}, {0, 0}, {110, 110});
  selector->DateIncreaseButton = scene::MakeButton(next->Owner(), "›", scene::ButtonStyle::Secondary);
  return selector;
}

// Builds the conversation view as a full-page layer, created inactive, and hands its parts to the
// panel's thread fields. The layout is a 140 header, the message list, then a 150 strip at the
// bottom that holds either the input row or the read-only notice.
void BuildThread(engine::SceneObject* page, ui_PanelSocial* panel) {
  engine::Ref<ui_PanelSocial> p(panel);
  auto* thread = scene::Stretch("Thread", page, 0, 0, 0, 0, false)->Owner();
  scene::AddImage(thread, Palette::Background);
  auto* header = scene::Row("ThreadHeader", thread, 0, 140)->Owner();
  scene::AddImage(header, Palette::Surface)->raycastTarget = false;
  TopButton(header, "ThreadBack", 24, 20, 200, "‹ Retour", scene::ButtonStyle::Ghost, [p] {
    if (p) p->CloseThread();
  });
  auto* title = TopLabel(header, "ThreadTitle", 240, 20, 560, 100, "", ts::Body, Palette::Text, true);
  title->alignment = TextAnchor::MiddleLeft;
  // The title is filled in later; with rich text off, tags in a name show as plain characters, and
  // without wrapping it stays on one line.
  title->richText = false;
  title->wrap = false;
  panel->threadTitle = title;
  auto* del = TopButton(header, "ThreadDelete", 816, 20, 240, "Supprimer", scene::ButtonStyle::Secondary, [p] {
    if (p) p->AskDeleteConversation();
  });
  panel->threadDelete = del->Owner();
  // Margins of 150 at the top and 170 at the bottom clear the 140 header by 10 and the 150 strip
  // by 20.
  auto* area = scene::Stretch("ThreadArea", thread, 16, 170, 16, 150)->Owner();
  auto* scroll = perfui::MakeScrollList(area, "Messages", 18, 20);
  panel->threadList = scroll->content->Owner();
  panel->threadScroll = scroll;

  auto* input = engine::ui::CreateUiObject("ThreadInputRow", thread);
  input->SetAnchors({0, 0}, {1, 0});
  input->SetPivot({0.5f, 0});
  input->SetSizeDelta({0, 150});
  scene::AddImage(input->Owner(), Palette::Surface);
  auto* field = Top(input->Owner(), "MessageInput", 24, 25, 760, 100);
  panel->threadInput = scene::MakeInput(field->Owner(), "Votre message…", false);
  if (panel->threadInput->textComponent) panel->threadInput->textComponent->richText = false;
  TopButton(input->Owner(), "SendButton", 804, 25, 252, "Envoyer", scene::ButtonStyle::Primary, [p] {
    if (p) p->SendMessage();
  });
  panel->threadInputRow = input->Owner();

  // Takes exactly the place of the input row and starts inactive. The panel has both objects and
  // must keep just one of them active, or the notice and the field would overlap.
  auto* ro = engine::ui::CreateUiObject("ThreadReadOnly", thread, false);
  ro->SetAnchors({0, 0}, {1, 0});
  ro->SetPivot({0.5f, 0});
  ro->SetSizeDelta({0, 150});
  scene::AddImage(ro->Owner(), Palette::InputFill);
  scene::Label("Text", ro->Owner(), "Conversation en lecture seule", ts::Label, Palette::TextMuted, true,
               TextAnchor::MiddleCenter);
  panel->threadReadOnly = ro->Owner();
  panel->thread = thread;
}

void BuildBattleForm(engine::SceneObject* page, ui_PanelSocial* panel) {
  engine::Ref<ui_PanelSocial> p(panel);
  auto* card = FormCard(page, "BattleForm", "Lancer un duel");
  panel->battleForm = card->Parent();
  TopLabel(card, "OpponentCaption", 40, 130, 400, 50, "Adversaire", ts::Small, Palette::TextMuted);
  auto* opponent = TopLabel(card, "OpponentName", 40, 180, 620, 70, "", ts::Body, Palette::Text, true);
  opponent->richText = false;
  opponent->wrap = false;
  panel->battleOpponent = opponent;
  TopButton(card, "ChooseOpponent", 680, 160, 300, "Choisir", scene::ButtonStyle::Secondary, [p] {
    if (p) p->ChooseOpponent();
  });
  auto* teamRow = Top(card, "TeamBattleRow", 40, 280, 940, 90)->Owner();
  TopLabel(teamRow, "Caption", 0, 10, 700, 70, "Duel de mon équipe contre une autre", ts::Label, Palette::Text);
  auto* sw = Top(teamRow, "TeamBattleSwitch", 800, 5, 140, 80);
  panel->battleTeam = scene::MakeSwitch(sw->Owner());
  panel->battleTeam->onValueChanged.AddListener([p](bool) {
    if (!p) return;
    // Turning the switch either way changes the kind of opponent wanted, so the name shown no
    // longer fits and gives way to a prompt.
    if (p->battleOpponent) p->battleOpponent->SetText("Choisissez un adversaire");
  });
  panel->battleTeamRow = teamRow;
  TopLabel(card, "GaugeCaption", 40, 390, 400, 50, "Jauge", ts::Small, Palette::TextMuted);
  auto* dd = perfui::MakeDropdown(card, "BattleGauge");
  // The dropdown is re-anchored to the card's top left corner to match the Top() boxes around it.
  // Anchored y grows upwards, hence -440 for 440 below the top, right under the caption (390 +
  // 50).
  auto* t = dd->GetTransform();
  t->SetAnchors({0, 1}, {0, 1});
  t->SetPivot({0, 1});
  t->SetSizeDelta({940, 88});
  t->SetAnchoredPosition({40, -440});
  panel->battleGauge = dd;
  panel->battleDates = DateChooser(card, 560);
  TopLabel(card, "StakeCaption", 40, 910, 400, 50, "Mise", ts::Small, Palette::TextMuted);
  auto* stakes = Top(card, "Stakes", 40, 960, 940, 88);
  // Captions and names share one order. Indexes 0 to 4 follow the order of the stake colours in
  // BattleCard, and 5 is the choice without a stake; keep the two orders in step.
  auto chips = perfui::MakeChips(stakes->Owner(), {"Vert", "Bleu", "Rouge", "Violet", "Or", "Aucune"}, 940);
  auto* group = stakes->Owner()->AddComponent<engine::ui::ToggleGroup>();
  const char* names[] = {"StakeGreen", "StakeBlue", "StakeRed", "StakePurple", "StakeGold", "StakeNone"};
  for (int i = 0; i < 6; ++i) {
    chips[i]->Owner()->SetName(names[i]);
    // The group makes the choices exclusive. No chip is switched on here, so the initial stake is
    // for the panel to set.
    chips[i]->SetGroup(group);
    panel->battleStakes.push_back(chips[i]);
  }
  auto* buttons = engine::ui::CreateUiObject("FormButtons", card);
  buttons->SetAnchors({0, 0}, {1, 0});
  buttons->SetPivot({0.5f, 0});
  buttons->SetSizeDelta({0, 150});
  // Cancelling only hides the form: the handler needs the form object, not the panel, and leaves
  // what was entered in the fields.
  engine::Ref<engine::SceneObject> form(card->Parent());
  TopButton(buttons->Owner(), "CancelBattle", 40, 20, 450, "Annuler", scene::ButtonStyle::Secondary, [form] {
    if (form) form->SetActive(false);
  });
  TopButton(buttons->Owner(), "CreateBattle", 530, 20, 450, "Lancer le duel", scene::ButtonStyle::Primary, [p] {
    if (p) p->CreateBattle();
  });
}

void BuildChallengeForm(engine::SceneObject* page, ui_PanelSocial* panel) {
  engine::Ref<ui_PanelSocial> p(panel);
  auto* card = FormCard(page, "ChallengeForm", "Nouveau défi");
  panel->challengeForm = card->Parent();
  auto* target = TopLabel(card, "ChallengeTarget", 40, 110, 940, 50, "", ts::Small, Palette::TextMuted);
  target->richText = false;
  panel->challengeTarget = target;
  // Called only while this function runs, so it may capture card by reference, unlike the click
  // handlers, which keep their own Ref. Each field is 100 high with rich text off.
  auto input = [&](const char* name, float x, float top, float w, const char* placeholder) {
    auto* box = Top(card, name, x, top, w, 100);
    auto* field = scene::MakeInput(box->Owner(), placeholder, false);
    if (field->textComponent) field->textComponent->richText = false;
    return field;
  };
  panel->challengeName = input("ChallengeName", 40, 170, 940, "Nom du défi");
  TopLabel(card, "GaugesCaption", 40, 290, 600, 50, "Jauges (1 à 5)", ts::Small, Palette::TextMuted);
  // Two rows of four give eight chips, numbered row * 4 + i: row 1, i 2 is ChallengeGauge6, at top
  // 440. The captions are empty and no ToggleGroup joins the chips, so several can be on at once;
  // naming them and holding the choice to 1 to 5 is left to the panel.
  for (int row = 0; row < 2; ++row) {
    auto* r = Top(card, "GaugeChips" + std::to_string(row), 40, 340 + row * 100.f, 940, 88);
    auto chips = perfui::MakeChips(r->Owner(), {"", "", "", ""}, 940);
    for (int i = 0; i < 4; ++i) {
      chips[i]->Owner()->SetName("ChallengeGauge" + std::to_string(row * 4 + i));
      panel->challengeGauges.push_back(chips[i]);
    }
  }
  panel->challengeDates = DateChooser(card, 550);
  panel->challengeObjective = input("ChallengeObjective", 40, 900, 450, "Objectif (nombre)");
  panel->challengeCoins = input("ChallengeCoins", 530, 900, 450, "Pièces à gagner");
  panel->challengeReward = input("ChallengeReward", 40, 1020, 940, "Autre récompense (facultatif)");
  auto* buttons = engine::ui::CreateUiObject("FormButtons", card);
  buttons->SetAnchors({0, 0}, {1, 0});
  buttons->SetPivot({0.5f, 0});
  buttons->SetSizeDelta({0, 140});
  engine::Ref<engine::SceneObject> form(card->Parent());
  TopButton(buttons->Owner(), "CancelChallenge", 40, 20, 450, "Annuler", scene::ButtonStyle::Secondary, [form] {
    if (form) form->SetActive(false);
  });
  TopButton(buttons->Owner(), "CreateChallenge", 530, 20, 450, "Créer le défi", scene::ButtonStyle::Primary, [p] {
    if (p) p->CreateChallenge();
  });
}

}  // namespace

ui_PanelSocial* BuildSocialPage(engine::SceneObject* page, PushSetUp* push) {
  auto* root = scene::Stretch("PanelSocial", page)->Owner();
  // The panel is created first, because the builders below store their objects in its fields and
  // the handlers capture a Ref to it.
  auto* panel = root->AddComponent<ui_PanelSocial>();
  panel->pushSetUp = push;
  engine::Ref<ui_PanelSocial> p(panel);

  // The three tabs.
  auto* tabs = scene::Row("SocialTabs", root, 28, 100, 40);
  auto* h = tabs->Owner()->AddComponent<engine::ui::HorizontalLayoutGroup>();
  h->spacing = 16;
  h->childForceExpandWidth = true;
  h->childControlWidth = true;
  h->childControlHeight = true;
  auto* group = tabs->Owner()->AddComponent<engine::ui::ToggleGroup>();
  const char* names[] = {"TabMessages", "TabDuels", "TabDefis"};
  const char* labels[] = {"Messages", "Duels", "Défis"};
  for (int i = 0; i < 3; ++i) {
    auto* t = engine::ui::CreateUiObject(names[i], tabs->Owner());
    t->Owner()->AddComponent<engine::ui::LayoutElement>()->flexibleWidth = 1;
    auto* toggle = t->Owner()->AddComponent<engine::ui::Toggle>();
    // This pill stays visible and takes the touches; the second pill, in On, is the toggle's
    // graphic, shown while the tab is selected.
    toggle->targetGraphic = scene::AddPill(t->Owner(), Palette::Surface);
    auto* on = scene::Stretch("On", t->Owner());
    toggle->graphic = scene::AddPill(on->Owner(), Palette::AccentSoft);
    toggle->graphic->raycastTarget = false;
    scene::Label("Label", t->Owner(), labels[i], ts::Label, Palette::Primary, true, TextAnchor::MiddleCenter)
        ->raycastTarget = false;
    // The first tab is switched on silently and before the listener exists, so ShowTab isn't
    // called while the page is half built. The bodies below agree with it: Messages stays active,
    // the other two are deactivated.
    toggle->SetIsOnWithoutNotify(i == 0);
    toggle->SetGroup(group);
    toggle->onValueChanged.AddListener([p, i](bool isOn) {
      if (p && isOn) p->ShowTab(i);
    });
    panel->tabToggles.emplace_back(toggle);
  }

  // « Messages ».
  TabBody messages = MakeTabBody(root, "MessagesTab", "Conversations");
  TopButton(messages.root, "NewMessage", 600, 10, 440, "Nouveau message", scene::ButtonStyle::Primary, [p] {
    if (p) p->OpenNewMessageSearch();
  });
  panel->conversationList = messages.list;
  panel->conversationScroll = messages.scroll;
  panel->conversationsEmpty =
      EmptyState(messages.root, "Aucune conversation",
                 "Aucune conversation pour le moment. Écrivez à un collègue avec « Nouveau message ».");
  // tabRoots is filled in the order of tabToggles, so that index i given to ShowTab names the same
  // tab in both.
  panel->tabRoots.emplace_back(messages.root);

  // « Duels ».
  TabBody duels = MakeTabBody(root, "DuelsTab", "Vos duels");
  duels.root->SetActive(false);
  TopButton(duels.root, "NewBattle", 600, 10, 440, "Lancer un duel", scene::ButtonStyle::Primary, [p] {
    if (p) p->OpenBattleForm();
  });
  panel->battleList = duels.list;
  panel->battlesEmpty = EmptyState(duels.root, "Aucun duel",
                                   "Vos duels et ceux de votre équipe apparaîtront ici. Défiez un collègue sur une "
                                   "jauge avec « Lancer un duel ».");
  panel->tabRoots.emplace_back(duels.root);

  // « Défis ».
  TabBody defis = MakeTabBody(root, "DefisTab", "Défis en cours");
  defis.root->SetActive(false);
  auto* newChallenge = TopButton(defis.root, "NewChallenge", 600, 10, 440, "Nouveau défi", scene::ButtonStyle::Primary,
                                 [p] {
                                   if (p) p->OpenChallengeForm();
                                 });
  panel->newChallengeButton = newChallenge->Owner();
  // Hidden until the panel activates it, so creating a challenge is offered only when the panel
  // decides so.
  panel->newChallengeButton->SetActive(false);
  panel->challengeList = defis.list;
  panel->challengesEmpty = EmptyState(defis.root, "Aucun défi",
                                      "Les défis lancés pour vous, votre équipe, votre unité ou votre centre "
                                      "apparaîtront ici, avec leurs récompenses.");
  panel->tabRoots.emplace_back(defis.root);

  // These layers are children of the same root, added after the tabs and bodies they have to
  // cover; the search popup comes last, above the forms.
  BuildThread(root, panel);
  BuildBattleForm(root, panel);
  BuildChallengeForm(root, panel);
  panel->searchPopup = BuildEntitySearchPopup(root);
  return panel;
}

// Meant to be called once per card, as each call adds two more buttons. The panel isn't checked
// here; with an empty one the buttons are built but do nothing.
void AddProfileActions(ui_PopupProfile* card, ui_PanelSocial* panel) {
  if (!card || !card->actions) return;
  engine::Ref<ui_PopupProfile> c(card);
  engine::Ref<ui_PanelSocial> p(panel);
  auto add = [&](const char* name, const char* caption, scene::ButtonStyle style, bool duel) {
    auto* box = engine::ui::CreateUiObject(name, card->actions.Get());
    box->SetSizeDelta({340, 100});
    auto* layout = box->Owner()->AddComponent<engine::ui::LayoutElement>();
    layout->preferredWidth = 340;
    layout->preferredHeight = 100;
    auto* button = scene::MakeButton(box->Owner(), caption, style);
    button->onClick.AddListener([c, p, duel] {
      if (!c || !p) return;
      // The player is read at the click, not when the button is built, so the same two buttons
      // serve whichever player the card shows by then.
      auto player = c->Shown();
      if (!player) return;
      const std::string name = player->LoadFullName();
      c->Owner()->SetActive(false);
      if (duel) {
        p->DuelWith(player->Id, name);
      } else {
        p->WriteTo(player->Id, name);
      }
    });
  };
  add("ButtonWrite", "Écrire", scene::ButtonStyle::Secondary, false);
  add("ButtonDuel", "Lancer un duel", scene::ButtonStyle::Primary, true);
}
