#pragma once
// The stacked images every avatar view draws, and the builders of the views that draw them.
//
// Stacking order, bottom first (each image stretched over the same square, the pictures
// share one frame):
//   base body (6), cloth (0), base head (8), face (2), eyes (1) + its tinted copy,
//   mouth (5) + its tinted copy, base hair (7), hair (4) + its tinted copy, gadget (3).
// A tinted copy sits right over its plain layer, with the same picture and the part's colour
// (EyesColor, MouthColor, HairColor) as the image colour, so the light greys of those
// pictures take the colour. Images start disabled (nothing drawn) until a picture arrives.
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"

class AvatarManager;
class ui_AvatarDecomposed;
class ui_ProfileAvatar;

struct AvatarLayerImages {
  engine::ui::Image* body = nullptr;
  engine::ui::Image* cloth = nullptr;
  engine::ui::Image* head = nullptr;
  engine::ui::Image* face = nullptr;
  engine::ui::Image* eyes = nullptr;
  engine::ui::Image* eyesTint = nullptr;
  engine::ui::Image* mouth = nullptr;
  engine::ui::Image* mouthTint = nullptr;
  engine::ui::Image* baseHair = nullptr;
  engine::ui::Image* hair = nullptr;
  engine::ui::Image* hairTint = nullptr;
  engine::ui::Image* gadget = nullptr;
};

// Twelve images in the order above, children of `parent`, stretched over it, not raycast.
AvatarLayerImages BuildAvatarLayers(engine::SceneObject* parent);

// A layered avatar filling `parent` with its nine elements and a local loading panel (a
// spinner over the avatar while pictures load). `autoUpdate` follows `manager`.
ui_AvatarDecomposed* BuildAvatarDecomposed(engine::SceneObject* parent, AvatarManager* manager, bool autoUpdate);

// The player's own avatar filling `parent`, shown once loaded (OnLoadComplete), reloaded
// after each OnAvatarLoaded of `manager` (a save, a refresh).
ui_ProfileAvatar* BuildProfileAvatar(engine::SceneObject* parent, AvatarManager* manager);
