/*
 * Builds the object trees of the profile card and the profile editor in code and wires them to
 * their components. Each builder creates the card, adds the component to the object around it,
 * then stores the created texts, inputs and boxes in the component's fields. The component is
 * returned with those fields filled, and showing real data is left to it. Button handlers keep a
 * Ref to their target and test it at each click, so they do nothing once the target is gone.
 * Positions count from the card's top left corner, on a card 1000 wide with margins of 40.
 */
#include "client/performance/profile_screens.h"

#include "client/avatar/avatar_layers.h"
#include "client/avatar/ui_avatar_decomposed.h"
#include "client/kit/scene_style.h"
#include "client/kit/scene_widgets.h"
#include "client/performance/perf_widgets.h"
#include "client/performance/ui_panel_home.h"
#include "client/performance/ui_popup_profile.h"
#include "client/performance/ui_profil_edition.h"
#include "engine/ui/button.h"
#include "engine/ui/layout/content_size_fitter.h"
#include "engine/ui/layout/horizontal_layout_group.h"
#include "engine/ui/layout/vertical_layout_group.h"

using engine::ui::Color;
using engine::ui::TextAnchor;
using scene::Palette;
using ts = scene::TypeSize;

using perfui::TopBox;
using perfui::TopText;


ui_PopupProfile* BuildPopupProfile(engine::SceneObject* root, AvatarManager* avatarManager) {
  auto* overlay = scene::Stretch("PopupProfile", root, 0, 0, 0, 0, false);
  scene::AddImage(overlay->Owner(), Palette::Scrim);
  // A card near the top: the avatar on the left, the texts beside it, the actions below.
  auto* cardT = scene::Place("Card", overlay->Owner(), {0.5f, 1}, {0, -200}, {1000, 720});
  engine::SceneObject* card = cardT->Owner();
  scene::AddPanel(card, Palette::Surface);
  TopText(card, "TextTitle", 40, 30, 800, 70, ts::Heading, Palette::Text, true)->SetText("Profil");
  auto* closeT = scene::Place("ButtonCloseOverlay", card, {1, 1}, {-24, -24}, {88, 88});
  auto* close = perfui::MakeRoundButton(closeT->Owner(), "Close", "×", Palette::InputFill, Palette::Text);
  close->GetTransform()->StretchToParent();
  engine::Ref<engine::SceneObject> self(overlay->Owner());
  // Closing only deactivates the overlay; the card and its component stay and can be shown again.
  close->onClick.AddListener([self] {
    if (self) self->SetActive(false);
  });

  // The component sits on the overlay, not on the card, so it goes inactive together with the
  // scrim.
  auto* popup = overlay->Owner()->AddComponent<ui_PopupProfile>();
  auto* avatarBox = TopBox(card, "AvatarBox", 40, 130, 320, 320);
  scene::AddPanel(avatarBox->Owner(), Palette::InputFill);
  // An inset of 10 on each side leaves the avatar 300 by 300 inside its 320 box.
  auto* avatarT = scene::Stretch("Avatar", avatarBox->Owner(), 10, 10, 10, 10);
  popup->avatarDecomposed = BuildAvatarDecomposed(avatarT->Owner(), avatarManager, false);

  // The text column starts 30 after the avatar box, which ends at 40 + 320 = 360, and ends at 390
  // + 570 = 960, the right margin.
  constexpr float x = 390, w = 570;
  popup->fullName = TopText(card, "fullName", x, 130, w, 70, ts::Heading, Palette::Text, true);
  popup->pseudo = TopText(card, "pseudo", x, 200, w, 50, ts::Label, Palette::Primary);
  // The caption rows close up when one is empty.
  auto* rows = card->AddComponent<perfui::StackedRows>();
  // Same start and step as in the loop below, where the fifth row lands at 270 + 4 * 54 = 486.
  // Change both places together, or the rows will jump when they are stacked.
  rows->top = 270;
  rows->step = 54;
  // The two arrays run in parallel: the label called names[i] is stored in the popup field that
  // fields[i] points to. A new caption needs an entry in both, and a higher loop bound.
  const char* names[] = {"job", "activity", "teamName", "unitName", "centerName"};
  engine::Ref<engine::ui::Text>* fields[] = {&popup->job, &popup->activity, &popup->teamName, &popup->unitName,
                                             &popup->centerName};
  for (int i = 0; i < 5; ++i) {
    *fields[i] = TopText(card, names[i], x, 270 + i * 54.f, w, 50, ts::Small, Palette::TextMuted);
    // The text is given next to its transform, so the stacking can tell whether the row is empty
    // and which object to move.
    rows->rows.push_back({{(*fields[i])->GetTransform()}, *fields[i]});
  }

  auto* none = TopBox(card, "Unavailable", 40, 480, 920, 80, false);
  popup->unavailableText = scene::AddText(none->Owner(), "Profil indisponible", ts::Body, Palette::TextMuted, false,
                                          TextAnchor::MiddleCenter);

  // Buttons about the player shown, added by other screens, side by side from the right.
  auto* actions = TopBox(card, "Actions", 40, 580, 920, 100, false);
  auto* row = actions->Owner()->AddComponent<engine::ui::HorizontalLayoutGroup>();
  row->spacing = 24;
  row->childAlignment = engine::ui::LayoutGroup::Alignment::MiddleRight;
  // Without forced expansion the buttons keep their own width and gather at the right, instead of
  // sharing the 920 of the row.
  row->childForceExpandWidth = false;
  popup->actions = actions->Owner();
  popup->card = cardT;
  // The two heights add up to the 720 the card is built with: 600 for the content and 120 for the
  // strip of the actions, which starts at 580 and is 100 high.
  popup->cardHeight = 600;
  popup->actionsHeight = 120;
  return popup;
}

ui_ProfilEdition* BuildProfilEdition(engine::SceneObject* popup, ui_PanelHome* home) {
  // The card is as tall as the rows it shows (the team row only for a team leader).
  auto* cardT = scene::Place("EditionCard", popup, {0.5f, 1}, {0, -30}, {1000, 1200});
  engine::SceneObject* card = cardT->Owner();
  scene::AddPanel(card, Palette::Surface);
  // The layout group places the rows one below the other and the size fitter sets the card's
  // height from them, so the 1200 given above is only a starting value. Rows keep their own
  // heights because expansion is off.
  auto* column = card->AddComponent<engine::ui::VerticalLayoutGroup>();
  column->padding = {40, 40, 24, 40};
  column->spacing = 14;
  column->childForceExpandHeight = false;
  card->AddComponent<engine::ui::ContentSizeFitter>()->verticalFit =
      engine::ui::ContentSizeFitter::FitMode::PreferredSize;

  auto* edition = popup->AddComponent<ui_ProfilEdition>();
  edition->uiPanelHome = home;
  engine::Ref<ui_PanelHome> homeRef(home);
  auto* head = perfui::LayoutChild(card, "Head", 96)->Owner();
  scene::Label("TextTitle", head, "Modifier mon profil", ts::Heading, Palette::Text, true);
  auto* closeT = scene::Place("ButtonCloseEdition", head, {1, 0.5f}, {16, 0}, {88, 88});
  auto* close = perfui::MakeRoundButton(closeT->Owner(), "Close", "×", Palette::InputFill, Palette::Text);
  close->GetTransform()->StretchToParent();
  // Closing goes through the home panel, which owns the display of the editor, rather than hiding
  // the card here. Cancel below takes the same way.
  close->onClick.AddListener([homeRef] {
    if (homeRef) homeRef->DisplayProfileEdition(false);
  });

  // A caption over its field.
  auto row = [&](const std::string& name, const std::string& caption, bool password) {
    // The row height is the sum of its parts: 42 for the caption, a gap of 4 and 96 for the field
    // make 142. Both the row object and its input are returned, as the team row needs the two.
    auto* r = perfui::LayoutChild(card, name + "Row", 142)->Owner();
    TopText(r, name + "Caption", 0, 0, 920, 42, ts::Label, Palette::TextMuted)->SetText(caption);
    auto* box = TopBox(r, name, 0, 46, 920, 96);
    return std::pair{r, scene::MakeInput(box->Owner(), "", password)};
  };
  edition->PseudoInput = row("PseudoInput", "Pseudo", false).second;
  edition->BirthdayInput = row("BirthdayInput", "Date de naissance", false).second;
  auto [teamRow, teamField] = row("teamInput", "Nom de l'équipe", false);
  // The row was created as "teamInputRow" and is renamed here. The edition gets the whole row as
  // teamName, so that hiding it takes the caption and the field away together.
  teamRow->SetName("teamName");
  edition->teamName = teamRow;
  edition->teamInput = teamField;
  edition->OldPasswordInput = row("OldPasswordInput", "Mot de passe actuel", true).second;
  edition->NewPasswordInput = row("NewPasswordInput", "Nouveau mot de passe", true).second;
  edition->ReNewPasswordInput = row("ReNewPasswordInput", "Répétez le nouveau mot de passe", true).second;
  edition->PseudoInput->SetCharacterLimit(30);
  edition->teamInput->SetCharacterLimit(40);
  edition->BirthdayInput->SetCharacterLimit(10);

  auto* buttons = perfui::LayoutChild(card, "Buttons", 130)->Owner();
  // Two buttons of 440 with a gap of 40 fill the 920 left between the card's paddings.
  auto* cancelT = TopBox(buttons, "ButtonCancel", 0, 20, 440, 110);
  auto* cancel = scene::MakeButton(cancelT->Owner(), "Annuler", scene::ButtonStyle::Ghost);
  cancel->onClick.AddListener([homeRef] {
    if (homeRef) homeRef->DisplayProfileEdition(false);
  });
  auto* saveT = TopBox(buttons, "ButtonSave", 480, 20, 440, 110);
  auto* save = scene::MakeButton(saveT->Owner(), "Enregistrer", scene::ButtonStyle::Primary);
  engine::Ref<ui_ProfilEdition> ref(edition);
  save->onClick.AddListener([ref] {
    // The click only starts the save; this handler does not close the editor.
    if (ref) ref->SaveEdition();
  });
  return edition;
}
