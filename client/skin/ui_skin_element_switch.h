#pragma once
// On a themed image: takes its picture, or with colorTint its colour, from the current skin.
//
// Rules:
// - Initialize runs before the first frame, and again on activation while it has no
//   SkinManager yet. It remembers the image's authored sprite, colour and drawing mode,
//   subscribes to onSkinChanged and applies the current skin if there is one.
// - SwitchSkin with colorTint: the image's colour becomes the skin's tint, nothing else.
//   Otherwise the image shows the first element of the skin of its type, in plain white
//   (the picture as drawn) and the remembered drawing mode; a skin without that type gives
//   back the authored sprite and colour.
// - It unsubscribes when destroyed.
#include "client/media/skin_creator.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"

class SkinManager;

class ui_SkinElementSwitch : public engine::Component {
  ENGINE_COMPONENT(ui_SkinElementSwitch)
 public:
  ui_SkinElementSwitch() = default;
  // Copies the configuration only (a copy subscribes on its own).
  ui_SkinElementSwitch(const ui_SkinElementSwitch& other)
      : engine::Component(other), type(other.type), colorTint(other.colorTint) {}

  // Configured.
  SkinElementType type = SkinElementType::Background;
  bool colorTint = false;

  engine::Ref<engine::ui::Image> imageToSwitch;
  engine::ui::Image::Type imageType = engine::ui::Image::Type::Simple;
  engine::Ref<SkinManager> skinManager;

  void Initialize();
  void SwitchSkin(const Skin& _newSkin);

 protected:
  void OnStart() override;
  void OnActivate() override;
  void OnDestroyed() override;

 private:
  bool started_ = false;
  engine::media::Sprite authoredSprite_;
  engine::ui::Color authoredColor_ = engine::ui::Color::White();
  engine::Connection connection_;
};
