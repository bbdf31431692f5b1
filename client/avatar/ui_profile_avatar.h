#pragma once
// The player's own avatar, drawn from the session's avatar data (the profile's and home
// screen's picture).
//
// Rules:
// - Before its first frame, and again after each OnAvatarLoaded of `avatarManager` that
//   brings a different avatar (a save, a data refresh), it loads: the HTTP response cache
//   is switched on, `Avatar` is hidden, the session's avatar data read. Without data (no
//   session, a missing part) it logs "[DEBUG] Unable to load avatar data, OnLoadError is
//   called", raises OnLoadError and stops. Otherwise the nine pictures download as one
//   group (base hair, base head, base body, face, eyes, mouth, hair, gadget, cloth); each
//   goes into its image (eyes, mouth, hair into the plain image and the tinted copy, which
//   takes the avatar's colour) and OnLoadComplete is raised once all nine have ended.
// - Only the latest load is shown: pictures of an older one are freed as they arrive, and
//   its OnLoadComplete is not raised. A picture that cannot be had leaves its image off.
// - It owns the pictures it downloaded and frees them when a new load starts or it is
//   destroyed; a picture arriving after it died is freed and nothing is touched.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/media/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"

class AvatarManager;

class ui_ProfileAvatar : public engine::Component {
  ENGINE_COMPONENT(ui_ProfileAvatar)
 public:
  ui_ProfileAvatar() = default;
  ui_ProfileAvatar(const ui_ProfileAvatar& other);
  ~ui_ProfileAvatar() override;

  // Configured.
  engine::Ref<engine::SceneObject> Avatar;  // the object holding the drawing
  engine::Ref<engine::ui::Image> HairBaseImg, HeadBaseImg, BodyBaseImg, FaceImg, EyesImg, EyesShadedImg, MouthImg,
      MouthShadedImg, HairImg, HairShadedImg, GadgetImg, ClothImg;
  engine::Ref<AvatarManager> avatarManager;  // optional: reload after its loads
  engine::Event<> OnLoadComplete;
  engine::Event<> OnLoadError;

  void Load();
  // Number of loads started (each one a group of nine downloads).
  int Loads() const { return loads; }

 protected:
  void OnStart() override;
  void OnDestroyed() override;

 private:
  void FreeDownloaded();
  uint64_t latest = 0;
  int loads = 0;
  std::string shownKey;  // the addresses and colours of the avatar last loaded
  std::vector<std::shared_ptr<engine::media::Texture>> downloaded;
  engine::ScopedConnection managerLoaded;
};
