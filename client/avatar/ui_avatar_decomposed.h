#pragma once
// A live layered avatar: nine ui_AvatarElement layers (stacking in avatar_layers.h) and a
// local loading panel that stays up while any of their pictures loads.
//
// Rules:
// - With autoUpdate (the default), once configured (from its first frame on) and each time
//   it becomes active again, it draws the manager's preview (when there is one) and follows
//   the manager while active: OnAvatarLoaded -> UpdateAllElements, OnElementChanged ->
//   ChangeElement, OnColorChanged -> ChangeElementColor. It unsubscribes when it becomes
//   inactive. Without autoUpdate it draws only what it is given (another player's avatar).
// - UpdateAllElements clears every layer, then loads the present parts (cloth, eyes and its
//   colour, face, gadget, hair and its colour, mouth and its colour, then the base's body,
//   base hair and head when the base is complete); missing parts stay cleared.
// - ChangeElement(type, url): 0 cloth, 1 eyes, 2 face, 3 gadget, 4 hair, 5 mouth, 6 base
//   body, 7 base hair, 8 base head; other types do nothing. ChangeElementColor recolours the
//   eyes (1), hair (4) or mouth (5) copy; other types do nothing.
#include <string>

#include "client/avatar/ui_avatar_element.h"
#include "client/data/avatar.h"
#include "client/ui/ui_loading.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"

class AvatarManager;

class ui_AvatarDecomposed : public engine::Component {
  ENGINE_COMPONENT(ui_AvatarDecomposed)
 public:
  ui_AvatarDecomposed() = default;
  ui_AvatarDecomposed(const ui_AvatarDecomposed& other);

  // Configured.
  engine::Ref<AvatarManager> avatarManager;
  engine::Ref<ui_Loading> loading;
  bool autoUpdate = true;
  engine::Ref<ui_AvatarElement> faceElement, eyesElement, mouthElement, hairElement, gadgetElement, clothElement,
      baseBodyElement, baseHairElement, baseHeadElement;

  void Initialize();
  void UpdateAllElements(const Avatar* _avatar);
  void ChangeElement(int _type, const std::string& _imgUrl);
  void ChangeElementColor(int _type, const std::string& _colorHexa);
  void Clear();
  // The element of a type 0 to 8; null for any other.
  ui_AvatarElement* ElementOf(int _type) const;

 protected:
  void OnActivate() override;
  void OnStart() override;
  void OnDeactivate() override;

 private:
  void Follow();
  bool started = false;
  engine::ScopedConnection loaded, element, color;
};
