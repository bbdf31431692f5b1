/*
 * Runs the avatar editor from a small selection state (tab, type, gender, colour) while the edited
 * avatar itself stays in the avatar manager's preview. A change of tab, gender or colour updates
 * that state first, then refreshes the panels or sends a request. The catalogue, base and
 * random-avatar callbacks capture the values they were sent with and compare them with the state
 * when the answer comes, so the state must be set before the request starts. The value -1 means
 * not known: without a type neither panel is filled, and without a gender the grid is not.
 */
#include "client/avatar/avatar_customization_manager.h"

#include "client/avatar/avatar_customization_requests.h"
#include "client/avatar/avatar_manager.h"
#include "client/avatar/ui_avatar_color_panel.h"
#include "client/avatar/ui_avatar_gender_selection.h"
#include "client/avatar/ui_avatar_grid_selection.h"
#include "client/data/data_handler.h"
#include "client/data/popup_port.h"

namespace {
bool KnownGender(int gender) { return gender == 0 || gender == 1; }
}  // namespace

void AvatarCustomizationManager::OnActivate() {
  if (logAnalyticEvent) logAnalyticEvent("open_avatar_customization");
  if (avatarManager) {
    engine::Ref<AvatarCustomizationManager> self(this);
    // Both connections are made before LoadAvatarServer, which raises OnAvatarLoaded before it
    // returns; connected later, the handler would miss that load.
    loaded = avatarManager->OnAvatarLoaded.Connect([self](const Avatar&) {
      if (self) self->RefreshMissingText();
    });
    changed = avatarManager->OnElementChanged.Connect([self](int, const std::string&) {
      if (self) self->RefreshMissingText();
    });
    avatarManager->LoadAvatarServer();
  }
  // Runs after the load because it takes the gender from the preview just refreshed.
  Initialize();
}

void AvatarCustomizationManager::OnDeactivate() {
  loaded.Disconnect();
  changed.Disconnect();
}

// The pointer leads to the manager's own preview, not to a copy, so a later load or edit shows
// through it. Null means no avatar has been loaded yet.
const Avatar* AvatarCustomizationManager::Preview() const {
  return avatarManager && avatarManager->HasPreview() ? &avatarManager->AvatarPreview : nullptr;
}

const AvatarTypeParameters* AvatarCustomizationManager::CurrentTypeParameter() const {
  return currentTab >= 0 && currentTab < int(orederdTypesParameters.size()) ? &orederdTypesParameters[size_t(currentTab)]
                                                                            : nullptr;
}

void AvatarCustomizationManager::Initialize() {
  const Avatar* preview = Preview();
  // Assigned directly rather than through SetCurrentGender, which would treat a difference from
  // the preview as a request for a random avatar. A preview gender of 2, for example, becomes -1
  // here and nothing is requested.
  currentGender = preview && KnownGender(preview->Gender) ? preview->Gender : -1;
  if (genderSelection) genderSelection->UpdateToggle();
  RefreshMissingText();
  UpdateColorPanel();
  UpdateSelectionGrid();
}

void AvatarCustomizationManager::SetCurrentGender(int _gender) {
  // Stored before the comparison because GenerateRandomAvatar reads it. With a preview of gender
  // 0, choosing 1 sends a request; choosing 0 again before the answer sends nothing, and the
  // answer for 1 is then dropped because it no longer matches.
  currentGender = _gender;
  const Avatar* preview = Preview();
  if (preview && _gender != preview->Gender) GenerateRandomAvatar();
}

void AvatarCustomizationManager::SetCurrentType(int _tabIndex) {
  if (_tabIndex < 0 || _tabIndex >= int(orederdTypesParameters.size())) return;
  // Tab, type and mixed flag change together before the two updates, which read them: the colour
  // panel finds its palette by tab and its selected colour by type.
  currentTab = _tabIndex;
  const AvatarTypeParameters& p = orederdTypesParameters[size_t(_tabIndex)];
  currentType = static_cast<int>(p.type);
  isMixed = p.isMixed;
  UpdateColorPanel();
  UpdateSelectionGrid();
}

void AvatarCustomizationManager::UpdateSelectionGrid() {
  if (currentType == -1 || currentGender == -1 || !avatarCustomizationRequests) return;
  const int type = currentType;
  // On a mixed tab the captured gender is -1, which also switches off the gender check in the
  // callback: a catalogue shared by both genders stays valid when the gender changes.
  const int gender = isMixed ? -1 : currentGender;
  engine::Ref<AvatarCustomizationManager> self(this);
  avatarCustomizationRequests->RequestCustomizations(type, gender, [self, type, gender](auto group) {
    // A catalogue for a tab or a gender no longer edited is not shown.
    if (!self || !group || type != self->currentType) return;
    if (gender != -1 && gender != self->currentGender) return;
    if (self->gridSelection) self->gridSelection->GenerateGrid(group->Customizations, self.Get());
  });
}

void AvatarCustomizationManager::UpdateColorPanel() {
  const Avatar* preview = Preview();
  const AvatarTypeParameters* p = CurrentTypeParameter();
  if (currentType == -1 || !preview || !p || !colorPanel) return;
  const std::string text = preview->GetTypeColor(currentType);
  std::optional<AvatarColor> selected;
  // A preview without a colour for this type leaves the selection unset, so the palette is offered
  // with nothing preselected.
  if (!text.empty()) selected = ParseColorText(text);
  colorPanel->InitializeColors(p->ColorsFor(currentGender), selected);
}

void AvatarCustomizationManager::ChangeElement(const Customization& _customization) {
  if (avatarManager) avatarManager->ChangeElement(_customization);
}

void AvatarCustomizationManager::ChangeColor(const std::string& _color) {
  // Stored before the branch because ChangeBase takes its colour from this field, not from a
  // parameter.
  currentColor = _color;
  if (currentType == static_cast<int>(CustomizationType::Face)) {
    ChangeBase();
  } else if (avatarManager) {
    avatarManager->ChangeColor(currentType, _color);
  }
}

void AvatarCustomizationManager::ChangeBase() {
  if (!avatarCustomizationRequests || currentGender == -1) return;
  const int gender = currentGender;
  engine::Ref<AvatarCustomizationManager> self(this);
  avatarCustomizationRequests->RequestBase(currentColor, gender, [self, gender](std::shared_ptr<Base> base) {
    // A base of the gender no longer edited would not fit the body.
    if (!self || gender != self->currentGender || !self->avatarManager) return;
    // A null base can be passed on: the manager ignores it and keeps the current one.
    self->avatarManager->ChangeBase(base.get());
  });
}

void AvatarCustomizationManager::GenerateRandomAvatar() {
  if (!avatarCustomizationRequests || !KnownGender(currentGender)) {
    // Without a usable gender nothing can be requested, so the toggles are put back to match the
    // preview instead of showing a choice that had no effect.
    BackToPreviewGender();
    return;
  }
  const int gender = currentGender;
  engine::Ref<AvatarCustomizationManager> self(this);
  avatarCustomizationRequests->RequestRandomAvatar(
      gender,
      [self, gender](std::shared_ptr<Avatar> avatar) {
        if (!self || !avatar || gender != self->currentGender || !self->avatarManager) return;
        // The preview is replaced first because UpdateColorPanel reads it. The missing-part text
        // follows through OnAvatarLoaded, but the panel and the grid are not connected to that
        // event here and are refreshed by hand.
        self->avatarManager->ReplacePreview(*avatar);
        self->UpdateColorPanel();
        self->UpdateSelectionGrid();
      },
      [self, gender] {
        if (self && gender == self->currentGender) self->BackToPreviewGender();
      });
}

void AvatarCustomizationManager::BackToPreviewGender() {
  const Avatar* preview = Preview();
  currentGender = preview && KnownGender(preview->Gender) ? preview->Gender : -1;
  if (genderSelection) genderSelection->UpdateToggle();
}

void AvatarCustomizationManager::SaveAvatar() {
  const Avatar* preview = Preview();
  // CheckMissingElement gives -1 for a complete avatar, so a code of 0 or more stops the save.
  // Having no preview counts as code 6, the missing base.
  const int missing = preview ? preview->CheckMissingElement() : 6;
  if (missing >= 0) {
    PopupPort::Current().ShowOkPopup("Élément manquant", MissingElementMessage(missing));
    return;
  }
  DataHandler* data = DataHandler::Instance();
  auto me = data ? data->LoadMe() : nullptr;
  if (!me || !avatarCustomizationRequests) return;
  engine::Ref<AvatarCustomizationManager> self(this);
  avatarCustomizationRequests->SaveAvatar(preview, me->Id, [self](bool saved) {
    if (!self || !saved) return;
    if (self->customizationPanel) self->customizationPanel->SetActive(false);
    // The reload comes before the event, so listeners of onAvatarSaved already find the session's
    // saved avatar in the preview.
    if (self->avatarManager) self->avatarManager->LoadAvatarServer();
    self->onAvatarSaved.Raise();
  });
}

void AvatarCustomizationManager::RevertModifications() {
  if (customizationPanel) customizationPanel->SetActive(false);
  if (avatarManager) avatarManager->LoadAvatarServer();
  if (genderSelection) genderSelection->UpdateToggle();
  DataHandler* data = DataHandler::Instance();
  if (!data) return;
  engine::Ref<AvatarCustomizationManager> self(this);
  // A counter rather than a flag, since cancels can overlap: two of them raise it to 2, the first
  // answer lowers it to 1, and Reloading() stays true until the second.
  ++reloads;
  data->ReloadPlayerDetails([self](std::shared_ptr<PlayerDetails> details) {
    // Lowered before the details are checked, so a failed reload also ends the waiting state.
    if (self) --self->reloads;
    if (!self || !details) return;
    if (self->avatarManager) self->avatarManager->LoadAvatarServer();
    if (self->genderSelection) self->genderSelection->UpdateToggle();
  });
}

std::string AvatarCustomizationManager::MissingElementMessage(int _code) {
  switch (_code) {
    case 0: return "Il manque un vêtement à votre avatar !";
    case 1: return "Il manque des yeux à votre avatar !";
    case 2: return "Il manque un visage à votre avatar !";
    case 3: return "Il manque un gadget à votre avatar !";
    case 4: return "Il manque des cheveux à votre avatar !";
    case 5: return "Il manque une bouche à votre avatar !";
    case 6: return "Il manque une base à votre avatar !";
    default: return {};
  }
}

std::string AvatarCustomizationManager::MissingText() const {
  const Avatar* preview = Preview();
  return preview ? MissingElementMessage(preview->CheckMissingElement()) : std::string();
}

void AvatarCustomizationManager::RefreshMissingText() {
  if (!missingText) return;
  const std::string text = MissingText();
  missingText->SetText(text);
  // The text's object is hidden when there is nothing to say, which covers both a complete avatar
  // and no preview at all.
  missingText->Owner()->SetActive(!text.empty());
}
