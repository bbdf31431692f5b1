#pragma once
// The user's avatar as the screens see it: the preview being shown or edited, and the
// notice that it was replaced as a whole. The customisation screens build on it; until
// they exist it only holds the session's own avatar.
//
// Rules:
// - When it is created it loads the session's avatar and raises OnAvatarLoaded once.
// - OnAvatarLoaded is raised with the preview each time UpdateAvatar() runs.
#include "client/data/avatar.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"

class AvatarManager : public engine::Component {
  ENGINE_COMPONENT(AvatarManager)
 public:
  Avatar AvatarPreview;
  engine::Event<const Avatar&> OnAvatarLoaded;

  // The preview := the session's own avatar, then UpdateAvatar().
  void LoadAvatarServer();
  void UpdateAvatar();

 protected:
  void OnCreate() override { LoadAvatarServer(); }
};
