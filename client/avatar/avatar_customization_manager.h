#pragma once
// The controller of the avatar screen: the gender and the tab being edited, the catalogue
// shown in the grid, the colours offered, a random avatar, the save and the cancel.
//
// Rules:
// - The screen edits AvatarManager's preview, a copy of the session's avatar: nothing the
//   player does reaches the session or the header before a save has answered.
// - Each time the panel opens (this component becomes active) it logs
//   "open_avatar_customization", reloads the preview from the session and Initialize()s:
//   the gender of the preview is taken as it is (no random avatar), the gender toggles
//   follow it (none on for a gender outside 0-1, which then stays unknown), the colour
//   panel and the grid are filled.
// - SetCurrentGender(g) stores g; a g other than the preview's asks for a random avatar of
//   that gender. When it fails the gender and the toggles go back to the preview's gender.
// - SetCurrentType(tab) opens that tab (an index outside the tabs is ignored): colour panel
//   and grid for its type. The grid asks for the tab's catalogue (without gender on a mixed
//   tab) once both type and gender are known.
// - Only the latest catalogue, base and random-avatar answers are applied; one for a tab no
//   longer open, or for a gender no longer edited, is dropped.
// - Filling the colour panel only highlights the preview's own colour when it is offered;
//   a tap on a swatch calls ChangeColor: on the Face tab it asks for the base of that skin
//   colour and gender (ChangeBase), elsewhere it recolours the preview (nothing sent).
// - SaveAvatar(): a preview missing a part shows "Élément manquant" with the part's text and
//   stays open; otherwise the preview is saved for the session's player, and on success the
//   panel closes and the manager reloads the session's avatar (now the server's).
// - RevertModifications() drops the copy at once (the panel closes, the preview is the
//   session's avatar again) and asks the server for the player's details; a reload copies
//   them into the session's record in place and the preview follows.
// - MissingText() and `missingText` show "Il manque …" while the preview lacks a part.
#include <functional>
#include <string>
#include <vector>

#include "client/avatar/avatar_type_parameters.h"
#include "client/data/avatar.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"

class AvatarCustomizationRequests;
class AvatarManager;
class ui_AvatarColorPanel;
class ui_AvatarGenderSelection;
class ui_AvatarGridSelection;
class ui_AvatarTypeSelection;

class AvatarCustomizationManager : public engine::Component {
  ENGINE_COMPONENT(AvatarCustomizationManager)
 public:
  AvatarCustomizationManager() = default;
  AvatarCustomizationManager(const AvatarCustomizationManager& o)
      : engine::Component(o),
        customizationPanel(o.customizationPanel),
        gridSelection(o.gridSelection),
        genderSelection(o.genderSelection),
        typeSelection(o.typeSelection),
        colorPanel(o.colorPanel),
        avatarCustomizationRequests(o.avatarCustomizationRequests),
        avatarManager(o.avatarManager),
        orederdTypesParameters(o.orederdTypesParameters),
        missingText(o.missingText),
        logAnalyticEvent(o.logAnalyticEvent) {}

  // Configured.
  engine::Ref<engine::SceneObject> customizationPanel;
  engine::Ref<ui_AvatarGridSelection> gridSelection;
  engine::Ref<ui_AvatarGenderSelection> genderSelection;
  engine::Ref<ui_AvatarTypeSelection> typeSelection;
  engine::Ref<ui_AvatarColorPanel> colorPanel;
  engine::Ref<AvatarCustomizationRequests> avatarCustomizationRequests;
  engine::Ref<AvatarManager> avatarManager;
  std::vector<AvatarTypeParameters> orederdTypesParameters;
  engine::Ref<engine::ui::Text> missingText;                     // optional
  std::function<void(const std::string&)> logAnalyticEvent;     // the analytics hook

  // Raised after a save the server accepted, once the preview is the server's avatar.
  engine::Event<> onAvatarSaved;

  int CurrentGender() const { return currentGender; }
  void SetCurrentGender(int _gender);
  int CurrentType() const { return currentType; }
  void SetCurrentType(int _tabIndex);
  bool IsMixed() const { return isMixed; }
  const std::string& CurrentColor() const { return currentColor; }
  const AvatarTypeParameters* CurrentTypeParameter() const;

  void Initialize();
  void UpdateSelectionGrid();
  void UpdateColorPanel();
  void ChangeElement(const Customization& _customization);
  void ChangeColor(const std::string& _color);
  void ChangeBase();
  void GenerateRandomAvatar();
  void RevertModifications();
  void SaveAvatar();

  // "Il manque … à votre avatar !" of a missing part's code (0 to 6); empty for another.
  static std::string MissingElementMessage(int _code);
  // The text of the preview's first missing part; empty when complete.
  std::string MissingText() const;
  // A cancel's reload of the player's details is on its way.
  bool Reloading() const { return reloads > 0; }

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  const Avatar* Preview() const;
  void RefreshMissingText();
  void BackToPreviewGender();

  int currentTab = -1;
  int currentType = -1;
  int currentGender = -1;
  bool isMixed = false;
  std::string currentColor = "FFFFFF";
  int reloads = 0;
  engine::ScopedConnection loaded, changed;
};
