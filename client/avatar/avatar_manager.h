#pragma once
// The user's avatar as the screens see it: the preview being shown or edited, and what
// changed in it, told through three events.
//
// Rules:
// - The preview is a copy of the session's avatar: edits never reach the session before a
//   save answers. It is empty (HasPreview() false) until the first load.
// - It loads the session's avatar (LoadAvatarServer) when the session data has loaded
//   (DataHandler::OnAllDataLoaded) and each time it becomes active with a logged-in player;
//   these loads run at the end of that frame (OnLateFrame, while active), so every view that
//   subscribes when it starts (OnStart, the same frame) hears them. The scene calls
//   LoadAvatarServer directly after a data refresh or a save. Before any login nothing loads.
// - OnAvatarLoaded is raised with the preview each time UpdateAvatar() runs (every load).
// - ChangeElement puts the element into its slot and raises OnElementChanged(type, image).
// - ChangeBase ignores a null or incomplete base (the current base stays); otherwise the base
//   is replaced and OnElementChanged is raised for head (8), base hair (7), body (6).
// - ChangeColor stores the colour (1 eyes, 2 skin, 4 hair, 5 mouth; others store nothing)
//   and raises OnColorChanged(type, colour) whatever the type.
// - Listeners run synchronously, in the order they connected.
#include <string>

#include "client/data/avatar.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"

class AvatarManager : public engine::Component {
  ENGINE_COMPONENT(AvatarManager)
 public:
  AvatarManager() = default;
  AvatarManager(const AvatarManager& other) : engine::Component(other) {}

  Avatar AvatarPreview;
  engine::Event<const Avatar&> OnAvatarLoaded;
  engine::Event<int, const std::string&> OnElementChanged;
  engine::Event<int, const std::string&> OnColorChanged;

  bool HasPreview() const { return hasPreview; }
  // The preview := a copy of the session's avatar (kept as it is without a session), then
  // UpdateAvatar().
  void LoadAvatarServer();
  // The preview := `avatar` (a random one, say), then UpdateAvatar().
  void ReplacePreview(const Avatar& avatar);
  void UpdateAvatar();
  void ChangeElement(const Customization& _customization);
  void ChangeBase(const Base* _base);
  void ChangeColor(int _type, const std::string& _colorHexa);

 protected:
  void OnActivate() override;
  void OnLateFrame() override;
  void OnDestroyed() override { dataLoaded.Disconnect(); }

 private:
  bool hasPreview = false;
  bool loadPending = false;
  engine::Connection dataLoaded;
};
