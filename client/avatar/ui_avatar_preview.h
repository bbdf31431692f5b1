#pragma once
// A drawn copy of the player's avatar that can be edited on its own (no screen places it
// yet): twelve images (avatar_layers.h), the tinted copies showing the plain picture in the
// part's colour.
//
// Rules:
// - Before its first frame it loads the session's avatar (LoadServerAvatar): none shows the
//   OK popup "Erreur" / "Impossible de charger l'avatar". Otherwise the nine pictures load as
//   one group (Avatar::LoadAllSprites) into a copy it owns; when all have ended every image
//   takes its part's picture (each copy the same as its plain image, coloured EyesColor,
//   HairColor, MouthColor). A part without picture leaves its image off.
// - ChangeElement(element, colour) puts the element into the copy, downloads its picture and
//   shows it in the images of its type (eyes, hair and mouth also in the copy); only the
//   latest picture of a type is shown. ChangeColor(type, colour) recolours the eyes (1), hair
//   (4) or mouth (5) copy and stores the colour; other types do nothing.
// - Pictures belong to the copy (freed with it, or when replaced); nothing arriving after
//   the widget died is touched.
#include <memory>
#include <string>

#include "client/data/avatar.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"

class ui_AvatarPreview : public engine::Component {
  ENGINE_COMPONENT(ui_AvatarPreview)
 public:
  ui_AvatarPreview() = default;
  ui_AvatarPreview(const ui_AvatarPreview& other);

  // Configured.
  engine::Ref<engine::ui::Image> hairBaseImg, headBaseImg, bodyBaseImg, clothImg, gadgetImg, eyesImg, eyesShadedImg,
      faceImg, hairImg, hairShadedImg, mouthImg, mouthShadedImg;

  std::shared_ptr<Avatar> AvatarPreview = std::make_shared<Avatar>();

  void LoadServerAvatar();
  void ChangeElement(const Customization& _customization, const std::string& _colorHexa);
  void ChangeColor(int _type, const std::string& _colorHexa);
  // Element pictures asked for and not yet arrived.
  int PendingPictures() const { return pending; }

 protected:
  void OnStart() override { LoadServerAvatar(); }

 private:
  void ShowAll();
  void Show(int type, const std::shared_ptr<engine::media::Sprite>& sprite);
  int serial[6] = {0, 0, 0, 0, 0, 0};
  int pending = 0;
};
